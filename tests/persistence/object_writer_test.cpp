// The object-serialising parser and the object writer: type names, IDs, flags, the text
// writer's rules, the walk over objects with the class hooks, and failed writes.

#include <gtest/gtest.h>

#include <iostream>

#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/codec.h"
#include "foundation/trace.h"
#include "persistence/json.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "persistence/persistent.h"
#include "persistence/xml_parser3.h"
#include "test_support.h"
#include "xml_check.h"

namespace vs {
namespace {

using test::expectWellFormed;

// Both links own their target, so a test that builds a cycle has to reset them itself.
class WriterNode : public SerializableBusinessObject {
public:
    VS_PERSISTENT(WriterNode)
    QString name;
    std::shared_ptr<WriterNode> left;
    std::shared_ptr<WriterNode> right;
};

const ClassInfo& WriterNode::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<WriterNode>("WRITERNODE")
                                      .field("NAME", &WriterNode::name)
                                      .field("LEFT", &WriterNode::left)
                                      .field("RIGHT", &WriterNode::right);
    return info;
}

// Stores its points as one text through a property and leaves its cache out.
class WriterHooks : public SerializableBusinessObject {
public:
    VS_PERSISTENT(WriterHooks)
    QVariantList points;
    // Left out by serialize(), so it is empty again after loading.
    QString cache;
    QString label;
    // Makes serialize() supply LABEL with an empty text, to show that such an entry wins over the
    // field of the same name.
    bool emptyExtra = false;

    // The length of an entry decides its meaning: a name alone keeps that field out of the
    // document, a name with a value adds the value. POINTS and CACHE are excluded and CSV is
    // added. The name may be a symbol or a string, and the lower-case "cache" matches the field
    // CACHE.
    std::optional<QVariantList> serialize() const override {
        QVariantList entries{QVariantList{makeSymbol(QStringLiteral("POINTS"))},
                             QVariantList{QStringLiteral("cache")},
                             QVariantList{makeSymbol(QStringLiteral("CSV")), csv()}};
        // The inner list is wrapped in a QVariant because append() also has an overload for a
        // list, which would add the symbol and the text as two separate entries.
        if (emptyExtra)
            entries.append(QVariant(QVariantList{makeSymbol(QStringLiteral("LABEL")), QString()}));
        return entries;
    }
    // Gives the points as comma-separated text, so 1, 2 and 3 become "1,2,3". setCsv() is the
    // reverse, and both serialize() and the property's read access go through here.
    QString csv() const {
        QStringList parts;
        for (const QVariant& p : points) parts << QString::number(p.toLongLong());
        return parts.join(QLatin1Char(','));
    }
    // Replaces the points rather than adding to them. Empty parts are skipped, so an empty text
    // gives no points instead of a single 0.
    void setCsv(const QString& text) {
        points.clear();
        for (const QString& p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            points.append(p.toLongLong());
    }
};

const ClassInfo& WriterHooks::staticClassInfo() {
    // CSV has no member behind it; it is a pair of functions over points. The writer gets its
    // value from serialize(), and the reader passes the loaded text to the second function.
    static const ClassInfo info =
        ClassBuilder<WriterHooks>("WRITERHOOKS")
            .field("POINTS", &WriterHooks::points)
            .field("CACHE", &WriterHooks::cache)
            .field("LABEL", &WriterHooks::label)
            .property(
                "CSV", [](const WriterHooks& o) { return QVariant(o.csv()); },
                [](WriterHooks& o, const QVariant& v) { o.setCsv(v.toString()); });
    return info;
}

// Stands for a window: written as a mere placeholder when another object refers to it, unless
// force makes forceSerialize() return true.
class WriterWindow : public SerializableBusinessObject {
public:
    VS_PERSISTENT(WriterWindow)
    int x = 0;
    bool force = false;
    bool isWindowLike() const override { return true; }
    bool forceSerialize() const override { return force; }
};

const ClassInfo& WriterWindow::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<WriterWindow>("WRITERWINDOW").field("X", &WriterWindow::x);
    return info;
}

// Fields of every visibility, one of which cannot be read.
class WriterMixed : public SerializableBusinessObject {
public:
    VS_PERSISTENT(WriterMixed)
    int hidden = 1;
    int instance = 2;
    int exported = 3;
    QVariantList misc;
    // Can hold a value of any kind, which lets the tests put a text or a list into the same field.
    QVariant any;
    // writeTo() still gives the long form for this class, as its test shows.
    bool compact() const override { return true; }
};

const ClassInfo& WriterMixed::staticClassInfo() {
    // Three visibilities decide what an export contains and how the dump labels a field.
    // ASSIGNONLY has a write function but no read function, so it must not turn up in the output.
    static const ClassInfo info =
        ClassBuilder<WriterMixed>("WRITERMIXED")
            .field("HIDDEN", &WriterMixed::hidden, visibility::kHidden)
            .field("INSTANCE", &WriterMixed::instance, visibility::kInstance)
            .field("EXPORTED", &WriterMixed::exported)
            .field("MISC", &WriterMixed::misc)
            .field("ANY", &WriterMixed::any)
            .property("ASSIGNONLY", nullptr, [](WriterMixed&, const QVariant&) {});
    return info;
}

class WriterBroken : public SerializableBusinessObject {
public:
    VS_PERSISTENT(WriterBroken)
    int good = 4;
};

const ClassInfo& WriterBroken::staticClassInfo() {
    // The lambda runs once, when the static is initialised. BAD is added by hand because its read
    // function has to throw, and it is put in front of GOOD so that a writer that stopped at the
    // failure would lose GOOD as well.
    static const ClassInfo info = [] {
        ClassInfo i = ClassBuilder<WriterBroken>("WRITERBROKEN").field("GOOD", &WriterBroken::good);
        FieldInfo bad;
        bad.name = QStringLiteral("BAD");
        bad.visibility = visibility::kHidden;
        bad.get = [](const PersistentObject&) -> QVariant { throw Error(QStringLiteral("no")); };
        i.fields.prepend(bad);
        return i;
    }();
    return info;
}

class ObjectWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader needs the registration to create an instance from a class name; the round
        // trip of WriterHooks depends on it.
        registerClass<WriterNode>();
        registerClass<WriterHooks>();
        registerClass<WriterWindow>();
        registerClass<WriterMixed>();
        registerClass<WriterBroken>();
        savedSwitch_ = traceSwitch();
        setTraceSwitch(true);
        // The sink writes into this fixture, so TearDown() has to detach it before the fixture
        // goes away.
        setTraceSink([this](const QString& line) { trace_ << line; });
    }
    void TearDown() override {
        setTraceSink({});
        setTraceSwitch(savedSwitch_);
    }
    // Writes an object without line breaks and checks that the result is well-formed, so the tests
    // that go through here get that check along with their own.
    static QString oneLine(const ObjectPtr& o, bool compact, bool exportOnly = false) {
        const QString doc =
            objectToXmlSerializedString(o, false, false, 1, exportOnly, false, compact);
        expectWellFormed(doc);
        return doc;
    }
    // Skips the declaration, the root tag and the flags. 10 is the length of the closing flag tag;
    // without that tag indexOf() gives -1 and the text starts at position 9, which fails the
    // comparison.
    static QString body(const QString& doc) {
        // what follows the two flag elements
        return doc.mid(doc.indexOf(QStringLiteral("</__CPC__>")) + 10);
    }

    QStringList trace_;
    bool savedSwitch_ = false;
};

TEST_F(ObjectWriterTest, TypeNames) {
    XmlParser3 p;
    p.setup(1);
    EXPECT_EQ(p.typeSymbol(QStringLiteral("STRING")), "STRING");
    // The second argument asks for the short name even though the parser is not in compact mode
    // yet.
    EXPECT_EQ(p.typeSymbol(QStringLiteral("REAL4"), true), "R4");
    p.setCompact(true);
    // The two lists are parallel. LONGINT, ARRAY, IVAR and OBJECT have no shorter form and stand
    // for themselves.
    const QStringList longNames{"STRING", "DWORD",   "DATE",  "LOGIC", "REAL8", "REAL4",
                                "SYMBOL", "LONGINT", "ARRAY", "IVAR",  "OBJECT"};
    const QStringList shortNames{"ST", "DW",      "DT",    "LO",   "R8",    "R4",
                                 "SY", "LONGINT", "ARRAY", "IVAR", "OBJECT"};
    for (int i = 0; i < longNames.size(); ++i) {
        EXPECT_EQ(p.typeSymbol(longNames[i]), shortNames[i]);
        // The second argument is the long name; the first may be either form, so a reader can take
        // both kinds of document without knowing the mode.
        EXPECT_TRUE(XmlParser3::isTypeSymbol(shortNames[i], longNames[i]));
        EXPECT_TRUE(XmlParser3::isTypeSymbol(longNames[i], longNames[i]));
    }
    EXPECT_FALSE(XmlParser3::isTypeSymbol(QStringLiteral("ST"), QStringLiteral("SYMBOL")));
}

TEST_F(ObjectWriterTest, KnownObjectTableGoesByInstance) {
    XmlParser3 p;
    p.setup(1);
    p.resetRefs();
    EXPECT_EQ(p.getNextObjectId(), "R0000000001");
    auto a = std::make_shared<WriterNode>();
    auto twin = std::make_shared<WriterNode>();  // equal, but another instance
    // Asking for the next ID does not use it up: the call above already gave number 1, and this
    // one gives it again. Adding the object is what moves the counter on.
    EXPECT_EQ(p.addKnownObject(p.getNextObjectId(), {}, a), 1);
    EXPECT_EQ(p.getNextObjectId(), "R0000000002");
    EXPECT_EQ(p.getKnownObjectsIdByHandle(a.get()), "R0000000001");
    // The lookup compares addresses, so an equal but separate instance is unknown.
    EXPECT_TRUE(p.getKnownObjectsIdByHandle(twin.get()).isEmpty());
    EXPECT_FALSE(p.isKnownObjectByHandle(twin.get()));
    // The call returns false here although the entry's data is replaced, as the next check shows.
    EXPECT_FALSE(p.updateKnownObjectByHandle(a.get(), {1}));
    EXPECT_EQ(p.knownObjects().at(0).data, QVariantList{1});
    p.updateKnownObject(QStringLiteral("R0000000001"), {2});
    EXPECT_EQ(p.knownObjects().at(0).data, QVariantList{2});
    p.resetRefs();
    // A reset forgets the objects as well as the numbering.
    EXPECT_FALSE(p.isKnownObjectByHandle(a.get()));
}

TEST_F(ObjectWriterTest, FlagsComeFromTheFirstFlagElements) {
    XmlParser3 p;
    p.setup(1);
    // Each flag occurs twice with opposite values, so the result tells which one counts. The first
    // __CPC__ is 1 and switches compact on; the first __OEM__ is the word "true", which does not
    // count as set, and the 1 after it is ignored.
    ASSERT_TRUE(p.loadFileFromString(
        QStringLiteral("<R><__OEM__>true</__OEM__><__CPC__>1</__CPC__><__CPC__>0</"
                       "__CPC__><__OEM__>1</__OEM__></R>")));
    EXPECT_TRUE(p.compact());
    EXPECT_FALSE(p.oem());
}

TEST_F(ObjectWriterTest, StringValues) {
    XmlParser3 p;
    p.setup(1);
    XmlElement* r = p.addEmptyElement(nullptr, QStringLiteral("R"));
    XmlElement* s = p.addStringElement(r, QStringLiteral("ST"), QStringLiteral("a<b\r\n\tc"));
    // The internal value is the escaped text as it stands in the document; stringValue() undoes
    // the escaping.
    EXPECT_EQ(p.stringValueInternal(s), "a&lt;b\r\n\tc");
    EXPECT_EQ(p.stringValue(s), "a<b\r\n\tc");
    // Here the line break and what follows it are gone, and "a<b" is left.
    EXPECT_EQ(p.stringValueTrimmed(s), "a<b");
    p.setOem(true);
    XmlElement* o = p.addStringElement(r, QStringLiteral("ST"), QStringLiteral("\tä"));
    // With the OEM flag on, the umlaut is held as the single byte 0x84 of the OEM code page.
    // Reading converts it back, so callers see the same text as without the flag.
    EXPECT_EQ(p.rawValue(o), QByteArrayView("\t\x84"));
    EXPECT_EQ(p.stringValue(o), "\tä");
    EXPECT_EQ(p.stringValueTrimmed(o), "\tä");  // no line break: TABs stay
}

TEST_F(ObjectWriterTest, CompactTextWriterRules) {
    XmlParser3 p;
    p.setup(1);
    p.setCompact(true);
    XmlElement* r = p.addEmptyElement(nullptr, QStringLiteral("SERIALIZEDARRAY"));
    // An empty OBJECT is dropped altogether, while an empty ST further down is kept as a short
    // tag, since an empty text is still an array element.
    p.addEmptyElement(r, QStringLiteral("OBJECT"));  // leaves no trace
    XmlElement* a = p.addEmptyElement(r, QStringLiteral("ARRAY"));
    p.addStringElement(a, QStringLiteral("ST"), QString());
    XmlElement* ivar = p.addEmptyElement(r, QStringLiteral("IVAR"));
    // With no element name the text goes straight into the IVAR. The blanks around it are gone in
    // the output.
    p.addStringElement(ivar, QString(), QStringLiteral("  text  "));
    p.setReadable(false);
    expectWellFormed(p.save2String());
    EXPECT_TRUE(p.save2String().endsWith(QStringLiteral(
        "<SERIALIZEDARRAY><ARRAY><ST/></ARRAY><IVAR>text</IVAR></SERIALIZEDARRAY>")));
    p.setReadable(true);
    expectWellFormed(p.save2String());
    // Readable output puts a CR LF before each element and one TAB per level. An IVAR that holds
    // just text stays on one line, so no line break gets into its value.
    EXPECT_TRUE(p.save2String().endsWith(QStringLiteral(
        "\r\n<SERIALIZEDARRAY>\r\n\t<ARRAY>\r\n\t\t<ST/>\r\n\t</ARRAY>\r\n\t<IVAR>text</IVAR>"
        "\r\n</SERIALIZEDARRAY>")));
    // writing twice gives the same text: the depth counter is back at 0
    EXPECT_EQ(p.save2String(), p.save2String());
}

TEST_F(ObjectWriterTest, SharedInstancesAndSelfReferencesAreWrittenOnce) {
    auto root = std::make_shared<WriterNode>();
    root->name = QStringLiteral("root");
    auto child = std::make_shared<WriterNode>();
    child->name = QStringLiteral("child");
    // The child is reached three times, twice from the root and once from itself. It has to be
    // known before its own fields are walked, or the walk would not end.
    root->left = child;
    root->right = child;
    child->left = root;  // a cycle back to the root
    child->right = child;
    const QString text = body(oneLine(root, true));
    // The text is complete by now, so the cycles can be cut; otherwise the two nodes would keep
    // each other alive.
    root->left.reset();
    root->right.reset();
    child->left.reset();
    child->right.reset();
    // IDs follow the first visit: the root is 1, and the child, met under LEFT, is 2. Later
    // references are empty OBJECT elements that carry the class and the ID.
    EXPECT_EQ(text,
              "<OBJECT CLASSNAME=\"WRITERNODE\" ID=\"R0000000001\">"
              "<IVAR NAME=\"NAME\" TYPE=\"ST\">root</IVAR>"
              "<IVAR NAME=\"LEFT\"><OBJECT CLASSNAME=\"WRITERNODE\" ID=\"R0000000002\">"
              "<IVAR NAME=\"NAME\" TYPE=\"ST\">child</IVAR>"
              "<IVAR NAME=\"LEFT\"><OBJECT CLASSNAME=\"WRITERNODE\" ID=\"R0000000001\"/></IVAR>"
              "<IVAR NAME=\"RIGHT\"><OBJECT CLASSNAME=\"WRITERNODE\" ID=\"R0000000002\"/></IVAR>"
              "</OBJECT></IVAR>"
              "<IVAR NAME=\"RIGHT\"><OBJECT CLASSNAME=\"WRITERNODE\" ID=\"R0000000002\"/></IVAR>"
              "</OBJECT></SERIALIZEDOBJECT>");
}

TEST_F(ObjectWriterTest, SerializeHookExcludesAndAddsEntries) {
    auto o = std::make_shared<WriterHooks>();
    o->points = {1, 2, 3};
    o->cache = QStringLiteral("derived");
    o->label = QStringLiteral("L");
    // CSV, which serialize() adds, comes before the remaining field LABEL. POINTS and CACHE do not
    // appear although both have a value.
    EXPECT_EQ(body(oneLine(o, true)),
              "<OBJECT CLASSNAME=\"WRITERHOOKS\" ID=\"R0000000001\">"
              "<IVAR NAME=\"CSV\" TYPE=\"ST\">1,2,3</IVAR>"
              "<IVAR NAME=\"LABEL\" TYPE=\"ST\">L</IVAR></OBJECT></SERIALIZEDOBJECT>");
    // an entry the class supplies is written even when empty; the field is not taken again
    o->emptyExtra = true;
    EXPECT_TRUE(
        oneLine(o, true).contains(QStringLiteral("<IVAR NAME=\"LABEL\" TYPE=\"ST\"></IVAR>")));
    // The field still holds "L", but its name was already used by the supplied entry.
    EXPECT_FALSE(oneLine(o, true).contains(QStringLiteral(">L<")));
    // Switched off again, since the round trip below expects the label "L" and not the empty
    // entry.
    o->emptyExtra = false;

    // the reader hands the property's value to its write access
    auto back = std::dynamic_pointer_cast<WriterHooks>(
        objectFromXmlSerializedString(oneLine(o, false), false));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->points, (QVariantList{1LL, 2LL, 3LL}));
    EXPECT_TRUE(back->cache.isEmpty());
    EXPECT_EQ(back->label, "L");
}

TEST_F(ObjectWriterTest, EmptyValuesAndValueKinds) {
    auto m = std::make_shared<WriterMixed>();
    // 0 in HIDDEN and INSTANCE and the empty text in ANY count as empty, so these fields must be
    // missing from the document.
    m->hidden = 0;
    m->instance = 0;
    m->exported = -1;
    // Inside an array nil is kept as an element of its own, because dropping it would shift the
    // others. A QPoint has no form in the document and is left out, so three elements become two.
    m->misc = {QVariant(), QVariant(QPoint(1, 2)), 7};
    m->any = QString();
    // The sign picks the type: -1 is written as LONGINT and 7 as DW.
    EXPECT_EQ(body(oneLine(m, true)),
              "<OBJECT CLASSNAME=\"WRITERMIXED\" ID=\"R0000000001\">"
              "<IVAR NAME=\"EXPORTED\" TYPE=\"LONGINT\">-1</IVAR>"
              "<IVAR NAME=\"MISC\"><ARRAY><NIL/><DW>7</DW></ARRAY></IVAR>"
              "</OBJECT></SERIALIZEDOBJECT>");
    // The long form puts the type into a child element instead of an attribute and writes nil as
    // an opening and a closing tag.
    EXPECT_EQ(body(oneLine(m, false)),
              "<OBJECT CLASSNAME=\"WRITERMIXED\" ID=\"R0000000001\">"
              "<IVAR NAME=\"EXPORTED\"><LONGINT>-1</LONGINT></IVAR>"
              "<IVAR NAME=\"MISC\"><ARRAY><NIL></NIL><DWORD>7</DWORD></ARRAY></IVAR>"
              "</OBJECT></SERIALIZEDOBJECT>");
    // nil inside a field in the compact form, and a field of any kind
    m->misc.clear();
    // A list with one nil is not an empty list, so the field is written.
    m->any = QVariantList{QVariant()};
    EXPECT_TRUE(oneLine(m, true).contains(
        QStringLiteral("<IVAR NAME=\"ANY\"><ARRAY><NIL/></ARRAY></IVAR>")));
}

TEST_F(ObjectWriterTest, ExportOnlyWritesExportedFields) {
    auto m = std::make_shared<WriterMixed>();
    const QString all = oneLine(m, true);
    EXPECT_TRUE(all.contains(QStringLiteral("NAME=\"HIDDEN\"")));
    EXPECT_TRUE(all.contains(QStringLiteral("NAME=\"INSTANCE\"")));
    EXPECT_FALSE(all.contains(QStringLiteral("ASSIGNONLY")));  // a property needs serialize()
    // The third argument limits the output to exported fields; HIDDEN and INSTANCE have values
    // here and would be written otherwise.
    const QString exported = oneLine(m, true, true);
    EXPECT_FALSE(exported.contains(QStringLiteral("NAME=\"HIDDEN\"")));
    EXPECT_FALSE(exported.contains(QStringLiteral("NAME=\"INSTANCE\"")));
    EXPECT_TRUE(exported.contains(QStringLiteral("NAME=\"EXPORTED\"")));

    // serialize() entries are written all the same
    auto h = std::make_shared<WriterHooks>();
    h->points = {5};
    EXPECT_TRUE(oneLine(h, true, true).contains(QStringLiteral("NAME=\"CSV\"")));
}

TEST_F(ObjectWriterTest, WindowsAndForeignObjectsArePlaceholders) {
    auto holder = std::make_shared<WriterMixed>();
    auto window = std::make_shared<WriterWindow>();
    window->x = 9;
    // Two reasons for a placeholder: one object is window-like, the other is a Json object and not
    // a persistent class. In both cases the class name as a symbol is what remains.
    holder->misc = {makeObject(window), makeObject(std::make_shared<Json>())};
    EXPECT_TRUE(oneLine(holder, true)
                    .contains(QStringLiteral("<ARRAY><OBJECT><SY>WRITERWINDOW</SY></"
                                             "OBJECT><OBJECT><SY>JSON</SY></OBJECT></ARRAY>")));
    window->force = true;
    // The window now gets a full OBJECT element. Its ID is number 2 because the holder was met
    // first and has number 1.
    EXPECT_TRUE(
        oneLine(holder, true)
            .contains(QStringLiteral("<OBJECT CLASSNAME=\"WRITERWINDOW\" ID=\"R0000000002\">")));
}

TEST_F(ObjectWriterTest, UnreadableFieldIsSkippedWithATraceLine) {
    auto b = std::make_shared<WriterBroken>();
    const QString text = oneLine(b, true);
    // BAD comes first and its read function throws, so finding GOOD shows that the writer went on
    // after the failure.
    EXPECT_TRUE(text.contains(QStringLiteral("<IVAR NAME=\"GOOD\" TYPE=\"DW\">4</IVAR>")));
    EXPECT_FALSE(text.contains(QStringLiteral("BAD")));
    EXPECT_TRUE(trace_.join('\n').contains(
        QStringLiteral("WRITERBROKEN:BAD (0) unavailable - is this an ASSIGN?")));
}

TEST_F(ObjectWriterTest, WriteToIsTheLongFormText) {
    auto m = std::make_shared<WriterMixed>();
    const QString text = m->writeTo();
    expectWellFormed(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<__CPC__>0</__CPC__>")));
    // writeTo() gives readable text, and the type is written out as DWORD. The value is 3 and not
    // negative, hence not LONGINT.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\r\n\t\t<IVAR NAME=\"EXPORTED\">\r\n\t\t\t<DWORD>3</DWORD>\r\n\t\t</IVAR>")));
    // an object not held by a shared pointer writes too
    WriterMixed onStack;
    // The text has no address in it and numbering starts at 1 for each document, so two instances
    // with the same default values give identical texts.
    EXPECT_EQ(onStack.writeTo(), text);
}

TEST_F(ObjectWriterTest, FailedWritesReportFalseAndKeepTheOldFile) {
    QTemporaryDir dir;
    auto m = std::make_shared<WriterMixed>();
    // Missing folders are not created on the way; the write simply reports false.
    EXPECT_FALSE(m->writeToFile(dir.filePath(QStringLiteral("no/such/folder/x.xml")), false));
    EXPECT_FALSE(m->writeToFile(QString(), false));

    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/x.xml");
    ASSERT_TRUE(m->writeToFile(path, false));
    // The lambda closes its file handle on return, before the folder is made read-only. If the
    // file could not be opened, the result is an empty array.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    if (!test::makeFolderReadOnly(folder)) GTEST_SKIP() << "cannot make a folder read-only here";
    // Without a changed value a write that succeeded would leave the same bytes, and the
    // comparison at the end would prove nothing.
    m->exported = 77;
    // The result is kept and checked later, so that the folder is writable again before any check
    // can report and the temporary directory can be removed.
    const bool written = m->writeToFile(path, false);
    test::makeFolderWritable(folder);
    EXPECT_FALSE(written);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ObjectWriterTest, DebugDump) {
    auto n = std::make_shared<WriterNode>();
    n->name = QStringLiteral("n");
    n->left = n;
    const QString dump = *n->toStringDump(false);
    // The node owns itself through left; the dump is already a text of its own, so the link can
    // go.
    n->left.reset();
    const QStringList lines = dump.split(QStringLiteral("\r\n"));
    // Three fields, the heading and the empty piece after the last line break make five. The test
    // stops here on another count because the lines are indexed below.
    ASSERT_EQ(lines.size(), 5) << dump.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1.WRITERNODE {WRITERNODE 0x")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("}:")));
    // object fields first (by name), each label and name padded to 40 characters
    EXPECT_EQ(lines[1], QStringLiteral("   EXP LEFT (OBJECT)").leftJustified(43) +
                            QStringLiteral(": 1.WRITERNODE (known)"));
    EXPECT_EQ(lines[2], QStringLiteral("   EXP NAME (STRING,PSZ*)").leftJustified(43) +
                            QStringLiteral(": 'n'"));
    EXPECT_EQ(lines[3],
              QStringLiteral("   EXP RIGHT (NIL)").leftJustified(43) + QStringLiteral(": NIL"));
    EXPECT_EQ(lines[4], QString());
    // a second dump numbers from 1 again
    EXPECT_TRUE(n->toStringDump(false)->startsWith(QStringLiteral("1.WRITERNODE")));

    auto b = std::make_shared<WriterBroken>();
    auto m = std::make_shared<WriterMixed>();
    m->misc = {1, 2};
    // The read function throws, yet the dump goes on and lists the field as ASS with a nil value.
    EXPECT_TRUE(b->toStringDump(false)->contains(QStringLiteral("   ASS BAD (NIL)")));
    const QString mixed = *m->toStringDump(true);
    // The label follows the visibility: PRO for hidden, INS for instance and, as seen above, EXP
    // for exported fields.
    EXPECT_TRUE(mixed.contains(QStringLiteral("   PRO HIDDEN (BYTE,WORD,INT)")));
    EXPECT_TRUE(mixed.contains(QStringLiteral("   INS INSTANCE (BYTE,WORD,INT)")));
    EXPECT_TRUE(mixed.contains(QStringLiteral(": Array[2]")));
    EXPECT_FALSE(mixed.contains(QStringLiteral("ASSIGNONLY")));
}

TEST_F(ObjectWriterTest, JsonListsTheExportedFields) {
    auto m = std::make_shared<WriterMixed>();
    m->any = QStringLiteral("x");
    // Names become lower case, and HIDDEN and INSTANCE are left out although they hold 1 and 2.
    // Unlike the XML writer, JSON keeps the empty MISC, as an empty array.
    EXPECT_EQ(NamedArray::usualAsToken(makeObject(m)),
              "{\"exported\":3,\"misc\":[],\"any\":\"x\"}");
}

}  // namespace
}  // namespace vs
