#include "persistence/xml_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "persistence/xml_document.h"
#include "test_support.h"

namespace vs {
namespace {

const QString kDecl = QString::fromLatin1(kXmlDeclaration);

QByteArray readWrittenXml(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(XmlWriterTest, OneLineDocument) {
    XmlParser2 doc;
    doc.setup(1);
    XmlElement* r = doc.addEmptyElement(nullptr, "R");
    doc.addAttributeFromFile(r, "A", "1");
    doc.addElement(r, "D", QStringLiteral("x"));
    EXPECT_EQ(doc.save2String(), kDecl + "<R A=\"1\"><D>x</D></R>");
}

TEST(XmlWriterTest, EmptyDocumentGivesNoText) {
    XmlParser2 doc;
    doc.setup(1);
    EXPECT_EQ(doc.save2String(), QString());
}

TEST(XmlWriterTest, MetadataLineComesBeforeTheDeclaration) {
    XmlParser2 doc;
    doc.setup(1, QStringLiteral("{\"a\":1,\"b\":\"x\"}"));
    doc.addEmptyElement(nullptr, "R");
    EXPECT_EQ(doc.save2String(), "<!--{\"a\":1,\"b\":\"x\"}-->\r\n" + kDecl + "<R></R>");
}

TEST(XmlWriterTest, ValuesAreTrimmedOfBlanksAndCutAtNul) {
    XmlParser2 doc;
    doc.setup(1);
    XmlElement* r = doc.addEmptyElement(nullptr, "R");
    doc.addElement(r, "B", QStringLiteral("  two words  "));
    doc.addElement(r, "L", QStringLiteral("line1\r\nline2"));
    doc.addEmptyElement(r, "E");
    doc.addElement(r, "N", QByteArrayView("ab\0cd", 5));
    EXPECT_EQ(doc.save2String(), kDecl +
                                     "<R><B>two words</B><L>line1\r\nline2</L><E></E>"
                                     "<N>ab</N></R>");
}

TEST(XmlWriterTest, ReadableLayoutPutsStartTagsOnTabbedLines) {
    XmlParser2 doc;
    doc.setup(1);
    XmlElement* r = doc.addEmptyElement(nullptr, "R");
    XmlElement* a = doc.addEmptyElement(r, "A");
    doc.addElement(a, "B", QStringLiteral("1"));
    doc.addElement(r, "C", QStringLiteral("2"));
    EXPECT_EQ(doc.save2String(XmlLayout::Readable), kDecl +
                                                        "\r\n<R>"
                                                        "\r\n\t<A>"
                                                        "\r\n\t\t<B>1</B>"
                                                        "\r\n\t</A>"
                                                        "\r\n\t<C>2</C>"
                                                        "\r\n</R>");
    // Both layouts read back to the same tree.
    XmlParser2 back;
    back.setup(1);
    ASSERT_TRUE(back.loadFileFromString(doc.save2String(XmlLayout::Readable)));
    EXPECT_EQ(back.save2String(), doc.save2String());
}

TEST(XmlWriterTest, EscapingRoundTrip) {
    QString text = QStringLiteral("& < > ' \" plain");
    convertCharToXmlString(text);
    EXPECT_EQ(text, "&amp; &lt; &gt; &apos; &quot; plain");
    convertXmlStringToChar(text);
    EXPECT_EQ(text, "& < > ' \" plain");

    // One pass: the text of an entity survives escaping and decoding as text.
    QString entity = QStringLiteral("&amp;lt;");
    convertCharToXmlString(entity);
    convertXmlStringToChar(entity);
    EXPECT_EQ(entity, "&amp;lt;");
}

TEST(XmlWriterTest, DecodingTable) {
    const struct {
        const char* in;
        QString out;
    } cases[] = {
        {"&amp;lt;", "&lt;"},
        {"a & b &am; &", "a & b &am; &"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#8364;", QStringLiteral("€")},
        {"&#x1F600;", QString::fromUcs4(U"\U0001F600", 1)},
        {"&#0; &#xD800; &#1114112; &#65 &#; &#x;", "&#0; &#xD800; &#1114112; &#65 &#; &#x;"},
        {"&#00065;", "A"},
        {"&amp;#65;", "&#65;"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.in);
        convertXmlStringToChar(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(XmlWriterTest, LoadedPrologIsWrittenAgainWithoutItsComment) {
    XmlParser2 doc;
    doc.setup(1);
    ASSERT_TRUE(doc.loadFileFromString(
        QStringLiteral("<!--{\"x\":1}-->\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>v</R>")));
    EXPECT_EQ(doc.encoding(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(doc.save2String(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>v</R>");
}

class XmlSaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        doc_.setup(1);
        XmlElement* r = doc_.addEmptyElement(nullptr, "R");
        doc_.addStringElement(r, "S", QStringLiteral("Zürich €"));
    }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir_;
    XmlParser2 doc_;
};

TEST_F(XmlSaveFileTest, WritesLatin1BytesAndReferencesForTheRest) {
    const QString path = file("doc.xml");
    ASSERT_TRUE(doc_.saveFile(path, XmlLayout::Readable));
    EXPECT_EQ(readWrittenXml(path),
              QByteArray(kXmlDeclaration) + "\r\n<R>\r\n\t<S>Z\xFCrich &#8364;</S>\r\n</R>");

    XmlParser2 back;
    back.setup(1);
    ASSERT_TRUE(back.loadFile(path));
    EXPECT_EQ(back.stringValue(back.getElementOnName(back.rootElement(), "S")),
              QStringLiteral("Zürich €"));
}

TEST_F(XmlSaveFileTest, EmptyDocumentWritesNothing) {
    XmlParser2 empty;
    empty.setup(1);
    const QString path = file("old.xml");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    EXPECT_FALSE(empty.saveFile(path));
    EXPECT_EQ(readWrittenXml(path), "old content");
    EXPECT_FALSE(empty.saveFile(file("new.xml")));
    EXPECT_FALSE(QFile::exists(file("new.xml")));
}

TEST_F(XmlSaveFileTest, FailedWriteKeepsTheOldFile) {
    EXPECT_FALSE(doc_.saveFile(file("missing/folder/doc.xml")));

    const QString folder = file("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/doc.xml";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    if (!test::makeFolderReadOnly(folder)) GTEST_SKIP() << "no read-only folder here";
    const bool saved = doc_.saveFile(path);
    test::makeFolderWritable(folder);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readWrittenXml(path), "old content");
}

}  // namespace
}  // namespace vs
