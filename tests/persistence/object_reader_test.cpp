// The object reader: identity of shared and cyclic references, the order of deserialize(),
// what it skips, the deep copy, and documents that were not written by this program.

#include <gtest/gtest.h>

#include <iostream>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/codec.h"
#include "foundation/trace.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "persistence/persistent.h"
#include "xml_check.h"

namespace vs {
namespace {

using test::expectWellFormed;

// Every deserialize() call, in order: the name, and whether the partner field was set.
QStringList gDeserialized;

// The two node classes point at each other; the forward declaration suffices because a shared_ptr
// member accepts an incomplete type.
class NodeB;

// One half of a pair that can own each other: b here and NodeB::a are both shared_ptr, so two
// linked nodes keep each other alive until one link is reset. unlink() does that for the tests
// that build or load such a pair.
class NodeA : public SerializableBusinessObject {
public:
    VS_PERSISTENT(NodeA)
    QString name;
    std::shared_ptr<NodeB> b;
    int number = 0;
    QVariantList items;
    int defaulted = 0;  // empty values are not stored: deserialize() sets the default
    void deserialize() override;
};

class NodeB : public SerializableBusinessObject {
public:
    VS_PERSISTENT(NodeB)
    QString name;
    std::shared_ptr<NodeA> a;
    // Weak, so it adds no ownership: lock() gives the node only while something else still holds
    // it.
    std::weak_ptr<NodeA> owner;
    void deserialize() override;
};

// Logs the name with "+" if b is set and "-" if not, so a node named A with a partner leaves "A+".
// The entry shows what was loaded by the time of this call.
void NodeA::deserialize() {
    gDeserialized << name + (b ? QStringLiteral("+") : QStringLiteral("-"));
    // A loaded non-zero value is kept. A field that was absent, or whose value was refused, is
    // still 0 here and becomes 42.
    if (defaulted == 0) defaulted = 42;
}

// Logs one entry without a partner and two with one. The partner's name is read at the moment of
// the call, so "partner:unset" means that NodeA existed but its name was not filled in yet.
void NodeB::deserialize() {
    gDeserialized << name + (a ? QStringLiteral("+") : QStringLiteral("-"));
    if (a) gDeserialized << QStringLiteral("partner:") + (a->name.isEmpty() ? "unset" : a->name);
}

const ClassInfo& NodeA::staticClassInfo() {
    // Built once, on the first call. The strings are the names written to and looked up in the
    // NAME attribute of IVAR elements, so the documents spelled out in the tests depend on them.
    static const ClassInfo info = ClassBuilder<NodeA>("NODEA")
                                      .field("NAME", &NodeA::name)
                                      .field("B", &NodeA::b)
                                      .field("NUMBER", &NodeA::number)
                                      .field("ITEMS", &NodeA::items)
                                      .field("DEFAULTED", &NodeA::defaulted);
    return info;
}

const ClassInfo& NodeB::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<NodeB>("NODEB")
                                      .field("NAME", &NodeB::name)
                                      .field("A", &NodeB::a)
                                      .field("OWNER", &NodeB::owner);
    return info;
}

// A subclass of NodeA with one field of its own.
class NodeC : public NodeA {
public:
    VS_PERSISTENT(NodeC)
    QString extra;
};

const ClassInfo& NodeC::staticClassInfo() {
    // Passing the base class's info puts the inherited fields ahead of EXTRA; the round-trip test
    // checks that order in the written text.
    static const ClassInfo info =
        ClassBuilder<NodeC>("NODEC", NodeA::staticClassInfo()).field("EXTRA", &NodeC::extra);
    return info;
}

// Breaks the owning cycles a test built, so that the leak checker sees none.
void unlink(const std::shared_ptr<NodeA>& a) {
    // Callers pass the result of a cast that may have failed, so null has to be accepted.
    if (!a) return;
    // The back link is reached through a->b, so it is cut before a->b itself is dropped.
    if (a->b) a->b->a.reset();
    a->b.reset();
    // as_const keeps the loop from detaching the implicitly shared list. Elements that are no
    // NodeA give a null cast and are passed over; nested lists are not searched.
    for (const QVariant& v : std::as_const(a->items))
        if (auto x = std::dynamic_pointer_cast<NodeA>(toObject(v))) x->b.reset();
}

const QString kIsoDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

// Wraps hand-written elements in a document that declares the compact form: flag __CPC__ is 1 and
// __OEM__ is 0. The caller supplies what stands between the flags and the closing root tag.
QString compactDoc(const QString& items) {
    return kIsoDecl + QStringLiteral("<SERIALIZEDOBJECT><__OEM__>0</__OEM__><__CPC__>1</__CPC__>") +
           items + QStringLiteral("</SERIALIZEDOBJECT>");
}

class ObjectReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader creates instances from the CLASSNAME attribute, so each class a test loads
        // has to be registered first. The name GONE is left unregistered on purpose by the tests
        // that use it.
        registerClass<NodeA>();
        registerClass<NodeB>();
        registerClass<NodeC>();
        // The log is global and would otherwise still hold the entries of the test before.
        gDeserialized.clear();
        // Read before the switch is turned on, so that TearDown() can put the earlier state back.
        savedSwitch_ = traceSwitch();
        setTraceSwitch(true);
        // The sink captures this fixture and must not outlive it; TearDown() replaces it.
        setTraceSink([this](const QString& line) { trace_ << line; });
    }
    void TearDown() override {
        setTraceSink({});
        setTraceSwitch(savedSwitch_);
    }
    bool traced(const QString& text) const { return trace_.join('\n').contains(text); }

    QStringList trace_;
    bool savedSwitch_ = false;
};

// Checks that a document with a cycle loads as one A and one B that refer to each other, through
// the owning and the weak field, in the compact and in the long form.
TEST_F(ObjectReaderTest, CycleComesBackAsTheSameInstances) {
    auto a = std::make_shared<NodeA>();
    a->name = QStringLiteral("A");
    a->b = std::make_shared<NodeB>();
    a->b->name = QStringLiteral("B");
    a->b->a = a;
    a->b->owner = a;
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact);
        // Each pass compares the whole log, so the entries of the first form must not run into the
        // second.
        gDeserialized.clear();
        const QString text = objectToXmlSerializedString(a, true, false, 1, false, false, compact);
        expectWellFormed(text);
        auto back = std::dynamic_pointer_cast<NodeA>(objectFromXmlSerializedString(text, false));
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->b);
        EXPECT_EQ(back->b->a, back);
        EXPECT_EQ(back->b->owner.lock(), back);
        EXPECT_NE(back, a);
        // B is complete before A's fields are set: A is still bare while B repairs itself
        EXPECT_EQ(gDeserialized, (QStringList{"B+", "partner:unset", "A+"}));
        EXPECT_EQ(back->defaulted, 42);
        // The loaded pair is a cycle of its own, separate from the original, and has to be broken
        // in each pass before back goes out of scope.
        unlink(back);
    }
    unlink(a);
}

TEST_F(ObjectReaderTest, OneInstanceInTwoArraysStaysOne) {
    auto shared = std::make_shared<NodeB>();
    shared->name = QStringLiteral("S");
    // Two inner lists with one element each, both holding the same instance. Identity therefore
    // has to survive across separate arrays, not just inside one.
    const QVariantList array{QVariantList{makeObject(shared)}, QVariantList{makeObject(shared)}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    ASSERT_TRUE(arrayToXmlSerializedFile(array, path, true, false, false, 1, false, true));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file holds bytes in an 8-bit encoding, so they are decoded before the text is
        // checked.
        expectWellFormed(fromWin1252(f.readAll()));
    }
    const QVariantList back = arrayFromXmlSerializedFile(path);
    ASSERT_EQ(back.size(), 2);
    // value(0) gives an invalid QVariant on an empty list, where an index would read out of range.
    // The check that first is set matters because two null pointers would compare equal below.
    const ObjectPtr first = toObject(back[0].toList().value(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, toObject(back[1].toList().value(0)));
    EXPECT_NE(first, shared);
}

TEST_F(ObjectReaderTest, SubclassFieldsAndBaseFieldsRoundTrip) {
    auto c = std::make_shared<NodeC>();
    c->name = QStringLiteral("c");
    c->number = 5;
    c->extra = QStringLiteral("x");
    const QString text = objectToXmlSerializedString(c, false, false, 1, false, false, true);
    expectWellFormed(text);
    // The three fields are expected side by side. B, ITEMS and DEFAULTED are empty or 0 and are
    // not stored, so nothing may stand between NUMBER and EXTRA.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<IVAR NAME=\"NAME\" TYPE=\"ST\">c</IVAR><IVAR NAME=\"NUMBER\" TYPE=\"DW\">5</IVAR>"
        "<IVAR NAME=\"EXTRA\" TYPE=\"ST\">x</IVAR>")));
    auto back = std::dynamic_pointer_cast<NodeC>(objectFromXmlSerializedString(text, false));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "c");
    EXPECT_EQ(back->number, 5);
    EXPECT_EQ(back->extra, "x");
}

// One object carries a field for each kind of failure. Each is dropped on its own, and the object
// still loads and still gets its deserialize() call.
TEST_F(ObjectReaderTest, WhatCannotBeSetIsSkippedAndTheRestLoads) {
    const QString doc = compactDoc(QStringLiteral(
        "<OBJECT CLASSNAME=\"NODEA\" ID=\"R0000000001\">"
        "<IVAR NAME=\"NAME\" TYPE=\"XX\">lost</IVAR>"              // unknown type: no value
        "<IVAR NAME=\"NOSUCHFIELD\" TYPE=\"ST\">x</IVAR>"          // unknown field
        "<IVAR NAME=\"NUMBER\" TYPE=\"ST\">seven</IVAR>"           // wrong kind
        "<IVAR NAME=\"DEFAULTED\" TYPE=\"DW\">99999999999</IVAR>"  // does not fit an int
        "<IVAR TYPE=\"ST\">nameless</IVAR>"                        // no name, with type
        "<IVAR><ST>dropped</ST></IVAR>"                            // no name, no type
        "<IVAR NAME=\"B\"><OBJECT CLASSNAME=\"GONE\" ID=\"R0000000002\"/></IVAR>"
        "<IVAR NAME=\"ITEMS\"><ARRAY><DW>1</DW><OBJECT><SY>PLACEHOLDER</SY></OBJECT>"
        "<OBJECT CLASSNAME=\"GONE\" ID=\"R0000000003\"></OBJECT><DW>2</DW></ARRAY></IVAR>"
        "</OBJECT>"));
    auto a = std::dynamic_pointer_cast<NodeA>(objectFromXmlSerializedString(doc, false));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->name.isEmpty());
    EXPECT_EQ(a->number, 0);
    // 99999999999 is above the int maximum of 2147483647, so the field stays 0 and deserialize()
    // then sets 42.
    EXPECT_EQ(a->defaulted, 42);
    EXPECT_EQ(a->b, nullptr);
    // Of four array elements two remain: the placeholder and the object of the unknown class are
    // left out without a nil in their place.
    EXPECT_EQ(a->items, (QVariantList{1LL, 2LL}));
    EXPECT_TRUE(traced(QStringLiteral("error deserializing NODEA:NOSUCHFIELD => 'x'")));
    EXPECT_TRUE(traced(QStringLiteral("error deserializing NODEA:NUMBER => 'seven'")));
    EXPECT_TRUE(traced(QStringLiteral("error deserializing NODEA:DEFAULTED => 99999999999")));
    EXPECT_TRUE(traced(QStringLiteral("error deserializing NODEA: => 'nameless'")));
    // Without name and type the value is dropped silently, whereas the nameless field that has a
    // type leaves a trace line.
    EXPECT_FALSE(traced(QStringLiteral("dropped")));
    EXPECT_TRUE(traced(QStringLiteral("object of unknown class skipped: GONE")));
    EXPECT_FALSE(traced(QStringLiteral("PLACEHOLDER")));
}

TEST_F(ObjectReaderTest, ObjectsWithoutIdAreNewObjectsEachTime) {
    const QString doc =
        kIsoDecl +
        QStringLiteral(
            "<SERIALIZEDARRAY><OBJECT CLASSNAME=\"NODEB\"><IVAR "
            "NAME=\"NAME\"><ST>one</ST></IVAR></OBJECT>"
            "<OBJECT CLASSNAME=\"NODEB\"/><OBJECT CLASSNAME=\"NODEA\"/></SERIALIZEDARRAY>");
    // The document has no flag elements and gives the type as a child element, yet the short name
    // ST is still understood.
    const QVariantList v = arrayFromXmlSerializedString(doc, false);
    ASSERT_EQ(v.size(), 3);
    auto first = std::dynamic_pointer_cast<NodeB>(toObject(v[0]));
    auto second = std::dynamic_pointer_cast<NodeB>(toObject(v[1]));
    ASSERT_TRUE(first && second);
    // Two elements of one class without an ID must not be merged into one instance.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name, "one");
    EXPECT_TRUE(second->name.isEmpty());
    EXPECT_TRUE(std::dynamic_pointer_cast<NodeA>(toObject(v[2])));
}

TEST_F(ObjectReaderTest, AnIdOfAnotherClassIsRefused) {
    // B's field A names the ID of the B itself: the reference is refused, not cast.
    const QString doc = compactDoc(QStringLiteral(
        "<OBJECT CLASSNAME=\"NODEB\" ID=\"R0000000001\"><IVAR NAME=\"NAME\" TYPE=\"ST\">b</IVAR>"
        "<IVAR NAME=\"A\"><OBJECT CLASSNAME=\"NODEA\" ID=\"R0000000001\"/></IVAR></OBJECT>"));
    // The B is already known under its ID while its own fields are read, so the reference in A
    // finds an object, but one of class NODEB where NODEA is asked for.
    auto b = std::dynamic_pointer_cast<NodeB>(objectFromXmlSerializedString(doc, false));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(b->a, nullptr);
    EXPECT_TRUE(traced(QStringLiteral("object ID of another class refused: R0000000001 NODEA")));

    // The same ID under the right class resolves; a field of the wrong class is not set.
    const QString wrongField = compactDoc(QStringLiteral(
        "<OBJECT CLASSNAME=\"NODEA\" ID=\"R0000000001\">"
        "<IVAR NAME=\"B\"><OBJECT CLASSNAME=\"NODEA\" ID=\"R0000000001\"/></IVAR></OBJECT>"));
    auto a = std::dynamic_pointer_cast<NodeA>(objectFromXmlSerializedString(wrongField, false));
    ASSERT_TRUE(a);
    // The reference resolves to the A that is being loaded, but field B holds a NodeB, so it stays
    // null.
    EXPECT_EQ(a->b, nullptr);
}

TEST_F(ObjectReaderTest, SafeCloneIsADeepCopy) {
    auto a = std::make_shared<NodeA>();
    a->name = QStringLiteral("A");
    a->number = 3;
    auto shared = std::make_shared<NodeA>();
    shared->name = QStringLiteral("S");
    // The same instance twice: the copy must hold one new object in both places, neither two
    // objects nor the original.
    a->items = {makeObject(shared), makeObject(shared)};
    auto copy = std::dynamic_pointer_cast<NodeA>(safeClone(a));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->name, "A");
    EXPECT_EQ(copy->number, 3);
    ASSERT_EQ(copy->items.size(), 2);
    EXPECT_EQ(toObject(copy->items[0]), toObject(copy->items[1]));
    EXPECT_NE(toObject(copy->items[0]), shared);

    // All fields empty: a bare instance of the class after its deserialize()
    auto bare = std::dynamic_pointer_cast<NodeA>(safeClone(std::make_shared<NodeA>()));
    ASSERT_TRUE(bare);
    // The source never ran deserialize() and still has 0, so the 42 shows that cloning calls it on
    // the copy.
    EXPECT_EQ(bare->defaulted, 42);
    EXPECT_EQ(safeClone(nullptr), nullptr);
}

TEST_F(ObjectReaderTest, MissingFileGivesNoObjectAndATimingLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.xml"));
    EXPECT_EQ(objectFromXmlSerializedFile(path, 5), nullptr);
    // The second argument, 5, comes back at the end of the timing line, which is traced even
    // though nothing could be loaded.
    EXPECT_TRUE(traced(QStringLiteral("s : ") + path + QStringLiteral(" / 5")));
    EXPECT_TRUE(arrayFromXmlSerializedFile(path).isEmpty());
    EXPECT_EQ(objectFromXmlSerializedFile(dir.path()), nullptr);  // a folder
}

TEST_F(ObjectReaderTest, HostileDocumentsNeverCrashAndLeaveTheFileAlone) {
    auto a = std::make_shared<NodeA>();
    a->name = QStringLiteral("A");
    a->b = std::make_shared<NodeB>();
    a->items = {1, QStringLiteral("x"), QVariantList{2.5}};
    const QString good = objectToXmlSerializedString(a, false, false, 1, false, false, true);
    expectWellFormed(good);
    // The text is already written, so the partner is no longer needed.
    a->b.reset();

    // Every cut of a sound document: no crash, and no object from a broken text.
    for (int n = 0; n < good.size(); ++n) {
        // n runs from the empty text up to one character short of the whole document.
        const ObjectPtr o = objectFromXmlSerializedString(good.left(n), false);
        if (o) unlink(std::dynamic_pointer_cast<NodeA>(o));
    }
    // The cut takes 10 of the 19 characters of the closing root tag and leaves "</SERIALI", so all
    // the content is there but the root is never closed.
    EXPECT_EQ(objectFromXmlSerializedString(good.left(good.size() - 10), false), nullptr);

    // Nesting as deep as the parser takes, and deeper.
    for (const int depth : {400, 998, 999, 1001}) {
        SCOPED_TRACE(depth);
        QString arrays = QStringLiteral("<ARRAY>").repeated(depth) + "<DW>1</DW>" +
                         QStringLiteral("</ARRAY>").repeated(depth);
        const QVariantList v = arrayFromXmlSerializedString(
            kIsoDecl + "<SERIALIZEDARRAY>" + arrays + "</SERIALIZEDARRAY>", false);
        // The root and the DW add two levels to the arrays: depth 998 makes 1000 and loads, 999
        // makes 1001 and gives an empty list.
        EXPECT_EQ(v.size(), depth < 999 ? 1 : 0);
        QString objects;
        for (int i = 0; i < depth / 2; ++i)
            objects +=
                QStringLiteral("<OBJECT CLASSNAME=\"NODEA\" ID=\"R%1\"><IVAR NAME=\"ITEMS\">")
                    .arg(i);
        for (int i = 0; i < depth / 2; ++i) objects += QStringLiteral("</IVAR></OBJECT>");
        const ObjectPtr o = objectFromXmlSerializedString(
            kIsoDecl + "<SERIALIZEDOBJECT>" + objects + "</SERIALIZEDOBJECT>", false);
        // Each round nests an OBJECT and an IVAR below the root. Depth 999 gives 2 * 499 + 1 = 999
        // levels and loads; 1001 gives 2 * 500 + 1 = 1001 and is refused.
        EXPECT_EQ(o != nullptr, 2 * (depth / 2) + 1 <= 1000);
        unlink(std::dynamic_pointer_cast<NodeA>(o));
    }

    // Huge values load or are refused field by field.
    const QString big(4 * 1024 * 1024, QLatin1Char('x'));
    // A text of 4 MiB, an integer of 5000 digits, a real beyond the range of double and a negative
    // integer of 400 digits, all in well-formed XML.
    const QString doc =
        compactDoc("<OBJECT CLASSNAME=\"NODEA\" ID=\"R1\"><IVAR NAME=\"NAME\" TYPE=\"ST\">" + big +
                   "</IVAR><IVAR NAME=\"NUMBER\" TYPE=\"DW\">" + QString(5000, QLatin1Char('9')) +
                   "</IVAR><IVAR NAME=\"ITEMS\" TYPE=\"ARRAY\"><R8>1e999999</R8><LONGINT>-" +
                   QString(400, QLatin1Char('9')) + "</LONGINT></IVAR></OBJECT>");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.xml"));
    {
        // The inner block closes the file, so the content is on disk before the time stamp is
        // taken.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc.toLatin1());
    }
    // Loading has to work on a file without write permission, and the checks at the end show that
    // content, time stamp and permissions stayed as they were.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    const QDateTime stamp = QFileInfo(path).lastModified();
    auto back = std::dynamic_pointer_cast<NodeA>(objectFromXmlSerializedFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name.size(), big.size());
    // The number does not fit and is refused, while the fields before and after it still load.
    EXPECT_EQ(back->number, 0);
    EXPECT_EQ(back->items.size(), 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc.toLatin1());
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
    EXPECT_EQ(QFileInfo(path).permissions() & QFile::WriteOwner, 0);
}

}  // namespace
}  // namespace vs
