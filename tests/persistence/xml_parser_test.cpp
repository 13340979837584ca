#include "persistence/xml_parser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "persistence/xml_document.h"
#include "persistence/xml_writer.h"
#include "xml_check.h"

namespace vs {
namespace {

using test::expectWellFormed;

class XmlParserTest : public ::testing::Test {
protected:
    void SetUp() override { doc_.setup(1); }
    bool load(const QString& text) { return doc_.loadFileFromString(text); }
    XmlElement* child(const XmlElement* e, const char* name) {
        return doc_.getElementOnName(e, QString::fromLatin1(name));
    }
    QString value(const XmlRecord* r) { return doc_.stringValueInternal(r); }
    XmlParser2 doc_;
};

TEST_F(XmlParserTest, ElementsAttributesAndValues) {
    ASSERT_TRUE(load("<a x=\"1\" y = \"2\"><B>t</B><e/></a>"));
    XmlElement* a = doc_.rootElement();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(doc_.name(a), "A");
    EXPECT_EQ(doc_.aantalAttributen(a), 2u);
    EXPECT_EQ(doc_.name(doc_.getAttributeOnPosition(a, 1)), "X");
    EXPECT_EQ(value(doc_.getAttributeOnPosition(a, 1)), "1");
    EXPECT_EQ(doc_.name(doc_.getAttributeOnPosition(a, 2)), "Y");
    EXPECT_EQ(value(doc_.getAttributeOnPosition(a, 2)), "2");
    EXPECT_EQ(doc_.aantalSubElementen(a), 2u);
    EXPECT_EQ(value(child(a, "B")), "t");
    ASSERT_NE(child(a, "E"), nullptr);
    EXPECT_EQ(value(child(a, "E")), QString());
}

TEST_F(XmlParserTest, ValueIsTheRawTextAfterTheStartTag) {
    ASSERT_TRUE(
        load("<R><S>  in side  </S><W>\r\n   \t</W><M>first<C/>second</M>"
             "<N>a &lt; b &amp;lt;</N></R>"));
    XmlElement* r = doc_.rootElement();
    EXPECT_EQ(value(child(r, "S")), "  in side  ");
    EXPECT_EQ(value(child(r, "W")), QString());
    EXPECT_EQ(value(child(r, "M")), "first");  // text after a child is not kept
    EXPECT_EQ(doc_.aantalSubElementen(child(r, "M")), 1u);
    EXPECT_EQ(value(child(r, "N")), "a &lt; b &amp;lt;");
    EXPECT_EQ(doc_.stringValue(child(r, "N")), "a < b &lt;");
}

TEST_F(XmlParserTest, NamesAreUpperCasedUnlessSwitchedOff) {
    ASSERT_TRUE(load("<Doc><Placemark/></Doc>"));
    EXPECT_EQ(doc_.name(doc_.rootElement()), "DOC");

    XmlParser2 asWritten;
    asWritten.setup(1);
    asWritten.upperCaseNames(false);
    ASSERT_TRUE(asWritten.loadFileFromString(QStringLiteral("<Doc><Placemark/></Doc>")));
    EXPECT_EQ(asWritten.name(asWritten.rootElement()), "Doc");
    EXPECT_EQ(asWritten.getElementOnName(asWritten.rootElement(), "PLACEMARK"), nullptr);
    EXPECT_NE(asWritten.getElementOnName(asWritten.rootElement(), "Placemark"), nullptr);
}

TEST_F(XmlParserTest, ClosingTagNamesAreNotCompared) {
    ASSERT_TRUE(load("<A><B>1</X><C>2</Y></Z>"));
    XmlElement* a = doc_.rootElement();
    EXPECT_EQ(doc_.aantalSubElementen(a), 2u);
    EXPECT_EQ(value(child(a, "C")), "2");
}

TEST_F(XmlParserTest, PrologOfDeclarationsAndCommentsWithAnyLineEnds) {
    ASSERT_TRUE(
        load("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"s\"?>\n"
             "<!-- a > b <B>not an element</B> -->\r\n<R><C/></R>"));
    XmlElement* r = doc_.rootElement();
    EXPECT_EQ(doc_.name(r), "R");
    EXPECT_EQ(doc_.aantalSubElementen(r), 1u);
    EXPECT_EQ(doc_.encoding(), "<?xml-stylesheet href=\"s\"?>");
}

TEST_F(XmlParserTest, QuestionMarkGreaterInsideTheRootIsText) {
    ASSERT_TRUE(load("<?xml version=\"1.0\"?>\n<R><B>a ?> b</B><C>c</C></R>"));
    XmlElement* r = doc_.rootElement();
    EXPECT_EQ(doc_.name(r), "R");
    EXPECT_EQ(value(child(r, "B")), "a ?> b");
    EXPECT_EQ(value(child(r, "C")), "c");
    EXPECT_EQ(doc_.encoding(), "<?xml version=\"1.0\"?>");
}

TEST_F(XmlParserTest, WhiteSpaceSeparatesNamesAndAttributesAndBothQuotesWork) {
    ASSERT_TRUE(
        load("<gpx>\n<trkpt\n lat=\"47.5\"\tlon='8.25'\r\n><ele>500</ele></trkpt>"
             "<wpt name='say \"hi\"' desc=\"it's\"/></gpx>"));
    XmlElement* gpx = doc_.rootElement();
    XmlElement* pt = child(gpx, "TRKPT");
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(value(doc_.getAttributeOnName(pt, "LAT")), "47.5");
    EXPECT_EQ(value(doc_.getAttributeOnName(pt, "LON")), "8.25");
    EXPECT_EQ(value(child(pt, "ELE")), "500");
    XmlElement* wpt = child(gpx, "WPT");
    ASSERT_NE(wpt, nullptr);
    EXPECT_EQ(value(doc_.getAttributeOnName(wpt, "NAME")), "say \"hi\"");
    EXPECT_EQ(value(doc_.getAttributeOnName(wpt, "DESC")), "it's");
}

TEST_F(XmlParserTest, EntitiesAreNeverExpandedFromADocumentTypeDeclaration) {
    ASSERT_TRUE(load("<R><V>&e;&#x26;</V></R>"));
    EXPECT_EQ(doc_.stringValue(child(doc_.rootElement(), "V")), "&e;&");

    // A document type declaration is not understood at all: it becomes an element of an odd
    // name that swallows the root, and the document fails.
    XmlParser2 withDtd;
    withDtd.setup(1);
    EXPECT_FALSE(withDtd.loadFileFromString(
        QStringLiteral("<!DOCTYPE R [<!ENTITY e \"boom\">]><R><V>&e;</V></R>")));
}

TEST_F(XmlParserTest, EmptyOrElementlessText) {
    EXPECT_FALSE(load(QString()));
    EXPECT_EQ(doc_.rootElement(), nullptr);
    XmlParser2 other;
    other.setup(1);
    EXPECT_FALSE(other.loadFileFromString(QStringLiteral("just text, no tags")));
    EXPECT_EQ(other.rootElement(), nullptr);
}

TEST_F(XmlParserTest, MalformedTextFailsTheWholeDocument) {
    const char* cases[] = {
        "<A><B",                   // truncated tag
        "<A><B>t",                 // value without end
        "<A><B>t</B>",             // root never closed
        "<A></A",                  // truncated closing tag
        "<!-- never closed <A/>",  // unclosed comment
        "<?xml version=\"1.0\"",   // unclosed declaration
        "<A>1 < 2</A>",            // stray "<"
        "<A><</A>",                // stray "<" before a closing tag
        "<A><B>x</B><",            // "<" as the last byte
    };
    for (const char* text : cases) {
        XmlParser2 doc;
        doc.setup(1);
        EXPECT_FALSE(doc.loadFileFromString(QString::fromLatin1(text))) << text;
        EXPECT_EQ(doc.rootElement(), nullptr) << text;
        EXPECT_EQ(doc.save2String(), QString()) << text;
    }
}

TEST_F(XmlParserTest, EveryTruncationOfADocumentFailsCleanly) {
    const QByteArray full =
        "<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n<R a=\"1\" b='2'><S>x &amp; y</S>"
        "<E/><T>\r\n\t<U>u</U></T></R>";
    for (qsizetype n = 0; n < full.size(); ++n) {
        XmlParser2 doc;
        doc.setup(1);
        EXPECT_FALSE(doc.loadFileFromString(full.left(n))) << n;
        EXPECT_EQ(doc.rootElement(), nullptr) << n;
    }
    XmlParser2 doc;
    doc.setup(1);
    EXPECT_TRUE(doc.loadFileFromString(full));
}

QByteArray nested(int depth) {
    QByteArray text;
    for (int i = 0; i < depth; ++i) text += "<ARRAY>";
    text += "<STRING>deep</STRING>";
    for (int i = 0; i < depth; ++i) text += "</ARRAY>";
    return text;
}

TEST_F(XmlParserTest, NestingIsBoundedAndTheDeepestAllowedDocumentWorks) {
    // The string element adds one level below the arrays.
    ASSERT_TRUE(doc_.loadFileFromString(nested(kXmlMaxDepth - 1)));
    EXPECT_EQ(doc_.save2Bytes(), QByteArray(kXmlDeclaration) + nested(kXmlMaxDepth - 1));
    EXPECT_FALSE(doc_.save2String(XmlLayout::Readable).isEmpty());
    QVariant v = QVariant(doc_.getElements(nullptr));
    for (int i = 0; i < kXmlMaxDepth - 1; ++i) v = v.toList().value(0);
    EXPECT_EQ(v, QVariant(QStringLiteral("deep")));

    XmlParser2 tooDeep;
    tooDeep.setup(1);
    EXPECT_FALSE(tooDeep.loadFileFromString(nested(kXmlMaxDepth)));
    EXPECT_EQ(tooDeep.rootElement(), nullptr);

    XmlParser2 hostile;
    hostile.setup(1);
    EXPECT_FALSE(hostile.loadFileFromString(QByteArray(200000, '<') + "<A>"));
    EXPECT_FALSE(hostile.loadFileFromString(nested(100000)));
}

TEST_F(XmlParserTest, HugeAttributeAndValueAreKeptWhole) {
    const QByteArray big(3 * 65536 + 7, 'v');
    ASSERT_TRUE(doc_.loadFileFromString("<R a=\"" + big + "\">" + big + "<C/></R>"));
    XmlElement* r = doc_.rootElement();
    EXPECT_EQ(doc_.rawValue(doc_.getAttributeOnName(r, "A")), QByteArrayView(big));
    EXPECT_EQ(doc_.rawValue(r), QByteArrayView(big));
}

TEST_F(XmlParserTest, WrittenDocumentsReadBackToTheSameTree) {
    XmlParser2 out;
    out.setup(1);
    XmlElement* r = out.addEmptyElement(nullptr, "R");
    out.addAttribute(r, "NAME", "a \"b\" <c>");
    out.addStringElement(r, "S", "  padded & <odd>  ");
    XmlElement* a = out.addEmptyElement(r, "ARRAY");
    out.addDwordElement(a, "DW", 3);
    out.addEmptyElement(a, "EMPTY");

    ASSERT_TRUE(doc_.loadFileFromString(out.save2Bytes(XmlLayout::Readable)));
    XmlElement* back = doc_.rootElement();
    EXPECT_EQ(doc_.stringValue(doc_.getAttributeOnName(back, "NAME")), "a \"b\" <c>");
    EXPECT_EQ(doc_.stringValue(child(back, "S")), "padded & <odd>");
    EXPECT_EQ(doc_.aantalSubElementen(child(back, "ARRAY")), 2u);
    EXPECT_EQ(doc_.save2Bytes(), out.save2Bytes());
}

TEST_F(XmlParserTest, SingleQuotedValuesWithDoubleQuotesAreWrittenBackEscaped) {
    ASSERT_TRUE(load(QStringLiteral("<R a='say \"hi\"' b=\"2\"><S q='1\"'/></R>")));
    const QByteArray saved = doc_.save2Bytes();
    EXPECT_TRUE(saved.contains("A=\"say &quot;hi&quot;\" B=\"2\"")) << saved.constData();
    XmlParser2 again;
    again.setup(1);
    ASSERT_TRUE(again.loadFileFromString(saved)) << saved.constData();
    XmlElement* r = again.rootElement();
    EXPECT_EQ(again.stringValue(again.getAttributeOnName(r, "A")), "say \"hi\"");
    EXPECT_EQ(again.stringValue(again.getAttributeOnName(r, "B")), "2");
    EXPECT_EQ(again.aantalAttributen(r), 2u);
    EXPECT_EQ(again.stringValue(again.getAttributeOnName(child(r, "S"), "Q")), "1\"");
    expectWellFormed(QString::fromLatin1(saved.mid(saved.indexOf("<R"))));
}

// A subclass sees every element as it is built, parents before their children.
class RecordingParser : public XmlParser2 {
public:
    QStringList seen;

protected:
    void elementCreated(XmlElement* e) override {
        seen << name(e) + QLatin1Char('=') + stringValueInternal(e) +
                    QString::number(aantalAttributen(e)) + QString::number(aantalSubElementen(e));
    }
};

TEST_F(XmlParserTest, SubclassesSeeEachElementBeforeItsChildren) {
    RecordingParser p;
    p.setup(1);
    ASSERT_TRUE(p.loadFileFromString(QStringLiteral("<A k=\"1\">a<B>b<C/></B><D/></A>")));
    EXPECT_EQ(p.seen, QStringList({"A=a10", "B=b00", "C=00", "D=00"}));
}

class XmlLoadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        doc_.setup(1);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
    XmlParser2 doc_;
};

TEST_F(XmlLoadFileTest, ReadsAWholeFile) {
    const QString path = write("a.xml", "<?xml version=\"1.0\"?><R><S>gr\xFC\xDF</S></R>");
    doc_.setLoadFileInSharedMode(true);
    ASSERT_TRUE(doc_.loadFile(path));
    EXPECT_EQ(doc_.stringValue(doc_.getElementOnName(doc_.rootElement(), "S")),
              QStringLiteral("grüß"));
}

TEST_F(XmlLoadFileTest, FailuresAndEmptyFiles) {
    EXPECT_FALSE(doc_.loadFile(dir_.path() + "/missing.xml"));
    EXPECT_FALSE(doc_.loadFile(dir_.path()));  // a folder

    EXPECT_TRUE(doc_.loadFile(write("empty.xml", {})));
    EXPECT_EQ(doc_.rootElement(), nullptr);

    XmlParser2 broken;
    broken.setup(1);
    EXPECT_FALSE(broken.loadFile(write("broken.xml", "<R><S>cut")));
    EXPECT_EQ(broken.rootElement(), nullptr);
}

TEST_F(XmlLoadFileTest, EncipheredFilesAreRefused) {
    QByteArray header(24, '\0');
    header[0] = 1;
    header += "#ENCRYPTED#DATA@&^";
    header += QByteArray(8, 'x');
    header += "<R>looks plain</R>";
    EXPECT_FALSE(doc_.loadFile(write("enc.xml", header)));
    EXPECT_EQ(doc_.rootElement(), nullptr);
}

}  // namespace
}  // namespace vs
