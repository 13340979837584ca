// The object file format end to end: golden documents, the value forms, the reader's
// tolerance, decimals, metadata and placeholders. The classes here stand in for classes of
// later subsystems, to show the hooks they rely on.

#include <gtest/gtest.h>

#include <iostream>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/codec.h"
#include "foundation/value_text.h"
#include "persistence/json.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "persistence/persistent.h"

namespace vs {
namespace {

// Carries plain scalar fields only, which keeps the golden documents short. A field left at its
// default does not appear in the file.
class SerialParameters : public SerializableBusinessObject {
public:
    VS_PERSISTENT(SerialParameters)
    int baudRate = 0;
    int dataBits = 0;
    int parity = 0;
    int stopBits = 0;
    bool handshake = false;
    QString port;
};

// Ties the names used in the file to the members. The static local is built on the first call and
// lives until the program ends, so the returned reference stays valid. A member left out of such a
// list is neither written nor read.
const ClassInfo& SerialParameters::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<SerialParameters>("SERIALPARAMETERS")
                                      .field("BAUDRATE", &SerialParameters::baudRate)
                                      .field("DATABITS", &SerialParameters::dataBits)
                                      .field("PARITY", &SerialParameters::parity)
                                      .field("STOPBITS", &SerialParameters::stopBits)
                                      .field("HANDSHAKE", &SerialParameters::handshake)
                                      .field("PORT", &SerialParameters::port);
    return info;
}

// A place list: written with 5 decimals, and refused on reading when the document already
// holds two place lists.
class LocationList : public SerializableBusinessObject {
public:
    VS_PERSISTENT(LocationList)
    double lat = 0;
    QString name;
    QVariantList lists;

    // The count of decimals is global, so it is raised for this one write and put to the usual 2
    // afterwards. The result is held in ok so that the reset also happens when the write fails.
    bool writeToFile(const QString& file, bool oneLine) override {
        setDecimalCount(5);
        const bool ok = SerializableBusinessObject::writeToFile(file, oneLine);
        setDecimalCount(2);
        return ok;
    }
    // Asked for an object while a document is being read, with the objects met so far. The object
    // asking is not yet among them, so the answer turns true for the third list. An entry may have
    // no object, hence the null test; the local count hides the member of the same name.
    bool unserializableOnRead(const KnownObjects& known) const override {
        int lists = 0;
        for (const KnownObjects::Entry& e : known)
            if (e.object && e.object->className() == QLatin1String("LOCATIONLIST")) ++lists;
        return lists >= 2;
    }
};

const ClassInfo& LocationList::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<LocationList>("LOCATIONLIST")
                                      .field("LAT", &LocationList::lat)
                                      .field("NAME", &LocationList::name)
                                      .field("LISTS", &LocationList::lists);
    return info;
}

// A settings-like object: floats keep the usual 2 decimals.
class Settings : public SerializableBusinessObject {
public:
    // Has one field for each kind of value the format writes, with a list that can hold any mix of
    // them.
    VS_PERSISTENT(Settings)
    double value = 0;
    QString text;
    QDate date;
    Symbol symbol;
    QVariantList list;
    // Not among the registered fields, so it is not stored: it only steers oem() while writing,
    // and an object read back has it false.
    bool oemFlag = false;
    bool oem() const override { return oemFlag; }
};

const ClassInfo& Settings::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<Settings>("CONFIGTEST")
                                      .field("VALUE", &Settings::value)
                                      .field("TEXT", &Settings::text)
                                      .field("DATE", &Settings::date)
                                      .field("SYMBOL", &Settings::symbol)
                                      .field("LIST", &Settings::list);
    return info;
}

// The logbook supplies the metadata line.
class MetadataLogbuch : public SerializableBusinessObject {
public:
    VS_PERSISTENT(MetadataLogbuch)
    int count = 0;
    // The order of the set calls is the order in the written line, so VERSION comes before COUNT.
    ObjectPtr metadata() const override {
        auto j = std::make_shared<Json>();
        j->set(QStringLiteral("VERSION"), QStringLiteral("1.8.067"));
        j->set(QStringLiteral("COUNT"), count);
        return j;
    }
};

const ClassInfo& MetadataLogbuch::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<MetadataLogbuch>("LOGBUCH").field("COUNT", &MetadataLogbuch::count);
    return info;
}

// A barogram read from an IGC file is normally not stored: a placeholder stands for it.
class BarogramFromIgc : public SerializableBusinessObject {
public:
    VS_PERSISTENT(BarogramFromIgc)
    int points = 5;
    bool rereading = false;
    // True asks the writer for a placeholder in place of the object. The flag is inverted, so the
    // default state is the unstored one.
    QVariant unserializableProperty() const override { return !rereading; }
};

const ClassInfo& BarogramFromIgc::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<BarogramFromIgc>("BAROGRAMFROMIGC").field("POINTS", &BarogramFromIgc::points);
    return info;
}

// Works the other way round from the barogram: it is stored by default and becomes a placeholder
// while rereading is set. Together the two cover both answers in one document.
class Thermal : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Thermal)
    int climb = 0;
    bool rereading = false;
    QVariant unserializableProperty() const override { return rereading; }
};

const ClassInfo& Thermal::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<Thermal>("THERMAL").field("CLIMB", &Thermal::climb);
    return info;
}

// Holds objects in a typed pointer and in a list, because a placeholder read back affects the two
// differently: the pointer stays null, the list gets shorter.
class Holder : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Holder)
    std::shared_ptr<BarogramFromIgc> barogram;
    QVariantList thermals;
};

const ClassInfo& Holder::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<Holder>("FORMATHOLDER")
                                      .field("BAROGRAM", &Holder::barogram)
                                      .field("THERMALS", &Holder::thermals);
    return info;
}

// An unreadable file and an empty one both give empty bytes, so callers have to check the content.
QByteArray readXmlBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reports an empty or missing golden file under its name. The check does not stop the test, so the
// comparison that follows still runs.
QByteArray fixture(const QString& name) {
    const QByteArray bytes = readXmlBytes(QStringLiteral(VS_TEST_DATA "/xml/") + name);
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    return bytes;
}

// Well-formed for an independent XML parser. The metadata line is a comment before the
// declaration, which XML does not allow, so it is left out of the check.
void expectBytesWellFormed(QByteArray doc) {
    // Static, so the search path is looked through once per run and not for every document.
    static const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        static bool told = false;
        if (!told) std::cout << "[ SKIPPED  ] xmllint not installed: no well-formedness check\n";
        told = true;
        return;
    }
    // The metadata comment takes exactly the first line, so everything up to and including its CR
    // LF is cut and the text then begins with the declaration.
    if (doc.startsWith("<!--")) doc = doc.mid(doc.indexOf("\r\n") + 2);
    QProcess p;
    // The dash makes xmllint read standard input, and noout keeps it from echoing the document, so
    // only error messages and the exit code count.
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForStarted());
    p.write(doc);
    // Closing the channel marks the end of the input. Without it xmllint would go on waiting for
    // more and waitForFinished would run into its timeout.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << doc.toStdString();
}

class ObjectFormatTest : public ::testing::Test {
protected:
    // The reader builds objects from the class names in a document, so the classes have to be
    // registered before any test reads one. It runs before each test, so registering a class again
    // must do no harm.
    void SetUp() override {
        registerClass<SerialParameters>();
        registerClass<LocationList>();
        registerClass<Settings>();
        registerClass<MetadataLogbuch>();
        registerClass<BarogramFromIgc>();
        registerClass<Thermal>();
        registerClass<Holder>();
        ASSERT_TRUE(dir_.isValid());
    }
    // The count of decimals outlives a test, so it is put back here even when an assertion ended
    // the test early.
    void TearDown() override { setDecimalCount(2); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Writes and checks the document; answers its bytes.
    QByteArray written(const QString& path) {
        const QByteArray bytes = readXmlBytes(path);
        expectBytesWellFormed(bytes);
        return bytes;
    }

    // A new folder for each test, removed with its files when the fixture object goes. Tests can
    // therefore use the same file names without meeting each other's output.
    QTemporaryDir dir_;
};

TEST_F(ObjectFormatTest, WorkedExampleInBothFormsAndLayouts) {
    auto p = std::make_shared<SerialParameters>();
    p->baudRate = 57600;
    p->dataBits = 8;
    struct Case {
        const char* fixture;
        bool compact;
        bool readable;
    };
    // All four combinations of the compact and long form with the readable and one-line layout,
    // each against its own golden file.
    const Case cases[] = {{"serial_parameters_compact_readable.xml", true, true},
                          {"serial_parameters_compact_oneline.xml", true, false},
                          {"serial_parameters_long_readable.xml", false, true},
                          {"serial_parameters_long_oneline.xml", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = file(QString::fromLatin1(c.fixture));
        ASSERT_TRUE(
            objectToXmlSerializedFile(p, path, c.readable, false, false, 1, false, c.compact));
        // Compared byte for byte, so indentation, line ends and the order of fields are part of
        // what is fixed here.
        EXPECT_EQ(written(path), fixture(QString::fromLatin1(c.fixture)));

        // The reader is not told the form or the layout: it has to find both out from the
        // document.
        auto back = std::dynamic_pointer_cast<SerialParameters>(objectFromXmlSerializedFile(path));
        ASSERT_TRUE(back);
        // Reading must build a new object and not hand out the one that was just written.
        EXPECT_NE(back.get(), p.get());
        EXPECT_EQ(back->baudRate, 57600);
        EXPECT_EQ(back->dataBits, 8);
        EXPECT_EQ(back->parity, 0);
        EXPECT_FALSE(back->handshake);
        EXPECT_TRUE(back->port.isEmpty());
    }
    // The base's own save takes the class's switches: compact, readable.
    ASSERT_TRUE(p->writeToFile(file("w.xml"), false));
    EXPECT_EQ(readXmlBytes(file("w.xml")), fixture("serial_parameters_compact_readable.xml"));
}

TEST_F(ObjectFormatTest, ArrayFileExample) {
    const QVariantList array{QStringLiteral("a b"), -3, true, QVariantList{1, 2}};
    const QString path = file("array.xml");
    ASSERT_TRUE(arrayToXmlSerializedFile(array, path, true, false, false, 1, false, true));
    EXPECT_EQ(written(path), fixture("array_compact_readable.xml"));

    const QVariantList back = arrayFromXmlSerializedFile(path);
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(back[0], QVariant(QStringLiteral("a b")));
    EXPECT_EQ(back[1].toLongLong(), -3);
    EXPECT_EQ(back[2], QVariant(true));
    const QVariantList nested = back[3].toList();
    ASSERT_EQ(nested.size(), 2);
    EXPECT_EQ(nested[0].toLongLong(), 1);
    EXPECT_EQ(nested[1].toLongLong(), 2);
    // An array file holds no single object.
    EXPECT_EQ(objectFromXmlSerializedFile(path), nullptr);
}

TEST_F(ObjectFormatTest, ValueFormsRoundTripInBothForms) {
    auto s = std::make_shared<Settings>();
    // Blanks at both ends, the five characters XML reserves, and a euro sign that ISO-8859-1
    // lacks, all in one text.
    s->text = QStringLiteral("  a&b <c> 'd' \"e\" äß€  ");
    s->date = QDate(2024, 5, 3);
    s->symbol = Symbol(QStringLiteral("thermik"));
    s->list = {QStringLiteral("x"),
               QVariant(),
               7,
               -1,
               2.5,
               QDate(2001, 2, 3),
               false,
               QVariantList{QVariantList{}},
               makeSymbol(QStringLiteral("s"))};
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "long");
        const QString path = file(compact ? "c.xml" : "l.xml");
        ASSERT_TRUE(objectToXmlSerializedFile(s, path, true, false, false, 1, false, compact));
        const QByteArray bytes = written(path);
        EXPECT_TRUE(bytes.contains("a&amp;b &lt;c&gt; &apos;d&apos; &quot;e&quot;"));
        // Dates are written as year, month and day without separators, so 3 May 2024 becomes
        // 20240503. The compact form names the type in an attribute, the long form in an element
        // of its own.
        EXPECT_TRUE(bytes.contains(compact ? "TYPE=\"DT\">20240503<" : "<DATE>20240503</DATE>"));
        EXPECT_TRUE(bytes.contains(compact ? "<NIL/>" : "<NIL></NIL>"));
        // List elements have no IVAR around them to carry a type, so the type is the element name.
        // A negative whole number uses LONGINT in both forms.
        EXPECT_TRUE(bytes.contains("<LONGINT>-1</LONGINT>"));

        auto back = std::dynamic_pointer_cast<Settings>(objectFromXmlSerializedFile(path));
        ASSERT_TRUE(back);
        // leading and trailing blanks are lost, everything else comes back
        EXPECT_EQ(back->text, s->text.trimmed());
        EXPECT_EQ(back->date, s->date);
        // Symbols ignore the case they were made with: thermik compares equal to THERMIK after the
        // round trip.
        EXPECT_EQ(back->symbol, Symbol(QStringLiteral("THERMIK")));
        const QVariantList l = back->list;
        // The empty value in second place keeps its slot, so all nine elements come back at their
        // old positions.
        ASSERT_EQ(l.size(), 9);
        EXPECT_EQ(l[0].toString(), "x");
        EXPECT_FALSE(l[1].isValid());
        EXPECT_EQ(l[2].toLongLong(), 7);
        EXPECT_EQ(l[3].toLongLong(), -1);
        EXPECT_DOUBLE_EQ(l[4].toDouble(), 2.5);
        EXPECT_EQ(l[5].toDate(), QDate(2001, 2, 3));
        EXPECT_EQ(l[6], QVariant(false));
        EXPECT_EQ(l[7].toList().size(), 1);
        EXPECT_TRUE(l[7].toList()[0].toList().isEmpty());
        EXPECT_EQ(l[8].value<Symbol>(), Symbol(QStringLiteral("S")));
    }
}

// Has a NUL near its start, so the string made from it needs an explicit length: the size of the
// array less one for the closing NUL. Without a length the text would end after its first letter.
constexpr char16_t kControls[] = u"a\u0000b\u0001c\u0008d\u000Be\u001Ff\tg\r\nh\u007Fi";

// Texts beyond what the declared ISO-8859-1 holds: names of other alphabets, emoji, the
// characters Windows-1252 keeps at 0x80-0x9F, control characters and NUL.
const QString kWorldTexts[] = {
    QStringLiteral("\u0141ukasz \u015Aliwa"),
    QStringLiteral("\u0413\u043E\u0440\u0430"),
    QStringLiteral("\u039F\u03BB\u03C5\u03BC\u03C0\u03BF\u03C2 \u2192 \U0001FA82"),
    QStringLiteral("\u20AC 5 \u2013 \u201Cquoted\u201D \u0080\u009F \u00E4\u00DF\u00FF"),
    QString::fromUtf16(kControls, std::size(kControls) - 1),
    QStringLiteral("&#65; stays as typed, &amp; too"),
};

// The texts travel by three routes: as elements of a list, as a field of a nested object and as a
// field of the outer object. Each route has to escape them in the same way.
TEST_F(ObjectFormatTest, AnyTextRoundTripsAndTheFileStaysWellFormed) {
    auto s = std::make_shared<Settings>();
    auto places = std::make_shared<LocationList>();
    for (const QString& t : kWorldTexts) s->list.append(t);
    s->text = kWorldTexts[0];
    places->name = kWorldTexts[1];
    places->lists = {makeObject(s)};
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "long");
        const QString path = file(compact ? "c.xml" : "l.xml");
        ASSERT_TRUE(
            objectToXmlSerializedFile(places, path, true, false, false, 1, false, compact));
        const QByteArray bytes = written(path);
        // Only printable ISO-8859-1 bytes and the three line characters are in the file.
        for (const char c : bytes) {
            // Plain char may be signed, and then bytes from 0x80 upwards would be negative and
            // fail the range checks below. The cast brings them back to 128 to 255.
            const auto b = static_cast<unsigned char>(c);
            EXPECT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0xA0 || b == '\t' || b == '\n' ||
                        b == '\r')
                << int(b);
        }
        auto back = std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(path));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, places->name);
        ASSERT_EQ(back->lists.size(), 1);
        auto inner = std::dynamic_pointer_cast<Settings>(toObject(back->lists[0]));
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->text, s->text);
        ASSERT_EQ(inner->list.size(), std::size(kWorldTexts));
        // Compared one by one with the index in the message, since control characters would make a
        // failing text hard to recognise in the output.
        for (qsizetype i = 0; i < inner->list.size(); ++i)
            EXPECT_EQ(inner->list[i].toString(), kWorldTexts[i]) << i;
    }
}

TEST_F(ObjectFormatTest, OemDocumentsHoldStringsInCodePage850) {
    auto s = std::make_shared<Settings>();
    s->oemFlag = true;
    s->text = QStringLiteral("Grüße");
    const QString path = file("oem.xml");
    ASSERT_TRUE(s->writeToFile(path, false));
    const QByteArray bytes = written(path);
    // The flag stands in the document itself, which is how the reader knows that it must decode
    // the strings from code page 850.
    EXPECT_TRUE(bytes.contains("<__OEM__>1</__OEM__>"));
    EXPECT_TRUE(bytes.contains(toCp850(QStringLiteral("Grüße"))));
    // The two code pages differ for these letters: ü is 0x81 in code page 850 and 0xFC in
    // Windows-1252. Finding the latter would mean that the text was written without conversion.
    EXPECT_FALSE(bytes.contains(toWin1252(QStringLiteral("Grüße"))));
    auto back = std::dynamic_pointer_cast<Settings>(objectFromXmlSerializedFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, QStringLiteral("Grüße"));
}

TEST_F(ObjectFormatTest, FloatsCarryTheGlobalCountOfDecimals) {
    auto s = std::make_shared<Settings>();
    s->value = 1.23456;
    ASSERT_TRUE(s->writeToFile(file("cfg.xml"), false));
    EXPECT_TRUE(written(file("cfg.xml")).contains("TYPE=\"R8\">1.23<"));
    auto cfg = std::dynamic_pointer_cast<Settings>(objectFromXmlSerializedFile(file("cfg.xml")));
    ASSERT_TRUE(cfg);
    // The digits beyond the second decimal are not in the file, so 1.23456 comes back as 1.23.
    EXPECT_DOUBLE_EQ(cfg->value, 1.23);

    auto places = std::make_shared<LocationList>();
    places->lat = 1.23456;
    ASSERT_TRUE(places->writeToFile(file("places.xml"), false));
    // Checked before anything else is written: the five decimals of the place list must not leak
    // into the next document.
    EXPECT_EQ(decimalCount(), 2);
    EXPECT_TRUE(written(file("places.xml")).contains("TYPE=\"R8\">1.23456<"));
    auto back =
        std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(file("places.xml")));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->lat, 1.23456);
}

// A number too small for the decimals written stands as 0.00 and reads back as 0: the next
// file, and a copy made through the long form, hold it again. A field that no file held
// stays out of the file as before.
TEST_F(ObjectFormatTest, AValueReadIsWrittenAgainAlsoWhenItReadsAsZero) {
    const QByteArray kept = "<IVAR NAME=\"VALUE\" TYPE=\"R8\">0.00</IVAR>";
    auto s = std::make_shared<Settings>();
    // Not zero in memory, so the field is written, but two decimals leave only 0.00 of it.
    s->value = 0.001;
    ASSERT_TRUE(s->writeToFile(file("first.xml"), false));
    ASSERT_TRUE(written(file("first.xml")).contains(kept));
    auto back = std::dynamic_pointer_cast<Settings>(objectFromXmlSerializedFile(file("first.xml")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value, 0.0);
    // Changes a neighbouring field first, to show that the zero is kept for its own sake and not
    // because the object is unchanged.
    back->text = QStringLiteral("another field changed");
    ASSERT_TRUE(back->writeToFile(file("second.xml"), false));
    EXPECT_TRUE(written(file("second.xml")).contains(kept));
    // The clone never came from a file directly, so it has to take over from its source that the
    // field was present.
    auto clone = std::dynamic_pointer_cast<Settings>(safeClone(back));
    ASSERT_TRUE(clone);
    ASSERT_TRUE(clone->writeToFile(file("clone.xml"), false));
    EXPECT_TRUE(written(file("clone.xml")).contains(kept));
    auto again = std::dynamic_pointer_cast<Settings>(objectFromXmlSerializedFile(file("second.xml")));
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->writeToFile(file("third.xml"), false));
    // From the second file on, reading and writing must reach a fixed point. Equal bytes also show
    // that no other field appears or vanishes on the way.
    EXPECT_EQ(written(file("third.xml")), written(file("second.xml")));

    // Holds the same 0 in memory as the object read above. Only the fact that no file supplied it
    // keeps the field out.
    auto fresh = std::make_shared<Settings>();
    fresh->text = QStringLiteral("no value set");
    ASSERT_TRUE(fresh->writeToFile(file("fresh.xml"), false));
    EXPECT_FALSE(written(file("fresh.xml")).contains("VALUE"));
}

TEST_F(ObjectFormatTest, AnObjectWithEmptyFieldsIsAnEmptyElement) {
    auto p = std::make_shared<SerialParameters>();
    // Latin-1 is enough for these bytes, as the document holds nothing beyond ASCII.
    expectBytesWellFormed(
        objectToXmlSerializedString(p, false, false, 1, false, false, true).toLatin1());
    EXPECT_TRUE(
        objectToXmlSerializedString(p, false, false, 1, false, false, true)
            .endsWith(QStringLiteral("<OBJECT CLASSNAME=\"SERIALPARAMETERS\" ID=\"R0000000001\"/>"
                                     "</SERIALIZEDOBJECT>")));
    // The long form keeps separate start and end tags even with nothing between them, whereas the
    // compact form above closes the element at once.
    const QString text = objectToXmlSerializedString(p, true, false, 1, false, false, false);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\t<OBJECT CLASSNAME=\"SERIALPARAMETERS\" ID=\"R0000000001\">\r\n\t</OBJECT>")));
    expectBytesWellFormed(text.toLatin1());
}

TEST_F(ObjectFormatTest, ReaderAcceptsTheVariantsOfTheFormat) {
    const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    const QString obj =
        QStringLiteral("<OBJECT CLASSNAME=\"serialParameters\" ID=\"R0000000001\">");
    struct Case {
        const char* what;
        QString doc;
        int baud;  // -1: no object
        QString port;
    };
    // The __CPC__ flag makes the reader look at the TYPE attribute. With the flag, an IVAR may
    // still hold a typed element, as in the first case. Without it, only typed elements count, so
    // a bare 4800 is passed over and the baud rate stays 0 although the object itself is built.
    // Element, attribute, class and field names match in any case, and the name of the root does
    // not matter.
    const Case cases[] = {
        {"long IVARs in a compact document",
         QStringLiteral("<SERIALIZEDOBJECT><__CPC__>1</__CPC__>") + obj +
             "<IVAR NAME=\"baudrate\"><DWORD>9600</DWORD></IVAR>"
             "<IVAR NAME=\"PORT\"><STRING>/dev/ttyUSB0</STRING></IVAR></OBJECT></SERIALIZEDOBJECT>",
         9600, QStringLiteral("/dev/ttyUSB0")},
        {"no flags: long form",
         QStringLiteral("<SERIALIZEDOBJECT>") + obj +
             "<IVAR NAME=\"BAUDRATE\"><DW>4800</DW></IVAR></OBJECT></SERIALIZEDOBJECT>",
         4800, QString()},
        {"compact form without flags reads nothing typed",
         QStringLiteral("<SERIALIZEDOBJECT>") + obj +
             "<IVAR NAME=\"BAUDRATE\" TYPE=\"DW\">4800</IVAR></OBJECT></SERIALIZEDOBJECT>",
         0, QString()},
        {"lower-case element names, single quotes, any root",
         QStringLiteral("<whatever><__cpc__>1</__cpc__>"
                        "<object classname='SERIALPARAMETERS' id='R0000000001'>"
                        "<ivar name='BAUDRATE' type='dw'>1200</ivar></object></whatever>"),
         1200, QString()},
        {"an array file with one object",
         QStringLiteral("<SERIALIZEDARRAY><__CPC__>1</__CPC__>") + obj +
             "<IVAR NAME=\"BAUDRATE\" TYPE=\"DW\">300</IVAR></OBJECT></SERIALIZEDARRAY>",
         300, QString()},
        {"two values",
         QStringLiteral("<SERIALIZEDOBJECT>") + obj + "</OBJECT><ST>x</ST></SERIALIZEDOBJECT>", -1,
         QString()},
        {"a value that is no object",
         QStringLiteral("<SERIALIZEDOBJECT><ST>x</ST></SERIALIZEDOBJECT>"), -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto back = std::dynamic_pointer_cast<SerialParameters>(
            objectFromXmlSerializedString(decl + c.doc, false));
        // The cast gives null both for no object and for one of another class, so these cases only
        // ask that no SerialParameters comes out.
        if (c.baud < 0) {
            EXPECT_EQ(back, nullptr);
            continue;
        }
        ASSERT_TRUE(back);
        EXPECT_EQ(back->baudRate, c.baud);
        EXPECT_EQ(back->port, c.port);
    }
    // The array entry points return all values.
    EXPECT_EQ(arrayFromXmlSerializedString(cases[5].doc, false).size(), 2);
}

TEST_F(ObjectFormatTest, ReaderTakesBothNameSetsAndSinglePrecision) {
    // Thirteen elements go in and twelve values come out: UNKNOWN is skipped without leaving a
    // gap, so the string after it lands at index 11.
    const QVariantList v = arrayFromXmlSerializedString(
        QStringLiteral("<SERIALIZEDARRAY><REAL4>1.5</REAL4><R4>2.25</R4><R8>3.125</R8>"
                       "<LOGIC>yes</LOGIC><LO>TRUE</LO><LO>no</LO><DT>20240230</DT><DATE></DATE>"
                       "<SYMBOL> a b\t</SYMBOL><DW>4294967296</DW><LONGINT>-2147483649</LONGINT>"
                       "<UNKNOWN>1</UNKNOWN><STRING>&#65;&amp;lt;</STRING></SERIALIZEDARRAY>"),
        false);
    ASSERT_EQ(v.size(), 12);
    EXPECT_DOUBLE_EQ(v[0].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(v[1].toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(v[2].toDouble(), 3.125);
    EXPECT_EQ(v[3], QVariant(true));
    EXPECT_EQ(v[4], QVariant(true));
    EXPECT_EQ(v[5], QVariant(false));
    // 30 February does not exist, and the next date is empty. Both become invalid dates but still
    // take their places in the list.
    EXPECT_FALSE(v[6].toDate().isValid());
    EXPECT_FALSE(v[7].toDate().isValid());
    // Blanks and tabs are removed from a symbol even between its letters, and the rest compares as
    // upper case.
    EXPECT_EQ(v[8].value<Symbol>(), Symbol(QStringLiteral("AB")));
    // wider numbers than 32 bits are kept, not wrapped
    EXPECT_EQ(v[9].toLongLong(), 4294967296LL);
    EXPECT_EQ(v[10].toLongLong(), -2147483649LL);
    // References are decoded once only: &#65; becomes A, while &amp;lt; stops at &lt; and does not
    // go on to a less-than sign.
    EXPECT_EQ(v[11].toString(), "A&lt;");
}

TEST_F(ObjectFormatTest, MetadataLineComesFirstAndReadsAlone) {
    auto book = std::make_shared<MetadataLogbuch>();
    book->count = 3;
    const QString path = file("Logbuch.xml");
    ASSERT_TRUE(book->writeToFile(path, false));
    const QByteArray bytes = written(path);
    // The comment must come before the XML declaration and end with CR LF, because both the
    // metadata reader and the check above take it as one whole line.
    EXPECT_TRUE(bytes.startsWith("<!--{\"VERSION\":\"1.8.067\",\"COUNT\":3}-->\r\n<?xml "));

    const std::shared_ptr<Json> meta = metadataFromXmlSerializedFile(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->get(QStringLiteral("COUNT")).toLongLong(), 3);
    EXPECT_EQ(meta->get(QStringLiteral("VERSION")).toString(), "1.8.067");
    // the object itself reads past the comment
    auto back = std::dynamic_pointer_cast<MetadataLogbuch>(objectFromXmlSerializedFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count, 3);

    // No metadata line: no object; a first line of 2048 characters is read, a longer one not.
    EXPECT_EQ(metadataFromXmlSerializedFile(file("missing.xml")), nullptr);
    auto serial = std::make_shared<SerialParameters>();
    ASSERT_TRUE(serial->writeToFile(file("plain.xml"), false));
    // The file exists and can be read, but its first line is no metadata comment, so the answer is
    // null as for a missing file.
    EXPECT_EQ(metadataFromXmlSerializedFile(file("plain.xml")), nullptr);
    // Pads the value so that the line is exactly as long as asked. The head has 10 characters and
    // the tail 5, so a line of 2048 holds 2033 times x. The CR LF is added later and does not
    // count.
    const auto lineOf = [](int length) {
        const QByteArray head = "<!--{\"A\":\"";
        const QByteArray tail = "\"}-->";
        return head + QByteArray(length - head.size() - tail.size(), 'x') + tail;
    };
    for (const int length : {2048, 2049}) {
        QFile f(file("long.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A complete document follows the long line, so only the length of that first line can
        // decide the outcome.
        f.write(lineOf(length) + "\r\n" + readXmlBytes(file("plain.xml")));
        f.close();
        const auto m = metadataFromXmlSerializedFile(file("long.xml"));
        if (length == 2048) {
            ASSERT_TRUE(m);
            EXPECT_EQ(m->get(QStringLiteral("A")).toString().size(), 2048 - 15);
        } else {
            EXPECT_EQ(m, nullptr);
        }
    }
}

TEST_F(ObjectFormatTest, UnstoredObjectsArePlaceholders) {
    auto h = std::make_shared<Holder>();
    h->barogram = std::make_shared<BarogramFromIgc>();
    auto stored = std::make_shared<Thermal>();
    stored->climb = 3;
    auto rereading = std::make_shared<Thermal>();
    rereading->rereading = true;
    // One thermal to be stored, one that asks for a placeholder, and one null pointer, so that the
    // list shows each way an element can be written.
    h->thermals = {makeObject(stored), makeObject(rereading), makeObject(nullptr)};
    const QString text = objectToXmlSerializedString(h, false, false, 1, false, false, true);
    // A placeholder holds the class name as a symbol inside the element and has neither the
    // CLASSNAME nor the ID attribute, by which a stored object is told apart.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<IVAR NAME=\"BAROGRAM\"><OBJECT><SY>BAROGRAMFROMIGC</SY></OBJECT></IVAR>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<OBJECT><SY>THERMAL</SY></OBJECT>")));
    // A null object has no class to name, so its symbol is empty.
    EXPECT_TRUE(text.contains(QStringLiteral("<OBJECT><SY/></OBJECT>")));
    expectBytesWellFormed(toWin1252(text));

    auto back = std::dynamic_pointer_cast<Holder>(objectFromXmlSerializedString(text, false));
    ASSERT_TRUE(back);
    // The holder itself still loads: a placeholder leaves the field null and does not make the
    // read fail.
    EXPECT_EQ(back->barogram, nullptr);
    // the placeholders leave the array shorter
    ASSERT_EQ(back->thermals.size(), 1);
    auto t = std::dynamic_pointer_cast<Thermal>(toObject(back->thermals[0]));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->climb, 3);

    // While an IGC file is re-read the barogram is stored like any object.
    h->barogram->rereading = true;
    // The same holder is written again after only the flag has changed, so the answer is asked for
    // at each write and not remembered.
    EXPECT_TRUE(objectToXmlSerializedString(h, false, false, 1, false, false, true)
                    .contains(QStringLiteral("CLASSNAME=\"BAROGRAMFROMIGC\"")));
}

TEST_F(ObjectFormatTest, ThirdPlaceListInADocumentIsDiscarded) {
    auto outer = std::make_shared<LocationList>();
    outer->name = QStringLiteral("outer");
    auto a = std::make_shared<LocationList>();
    a->name = QStringLiteral("a");
    auto b = std::make_shared<LocationList>();
    b->name = QStringLiteral("b");
    // The order matters, as the lists are judged one by one while reading. When a is met only
    // outer is known, a count of 1, so a stays; b then finds 2.
    outer->lists = {makeObject(a), makeObject(b)};
    const QString text = objectToXmlSerializedString(outer, true, false, 1, false, false, true);
    expectBytesWellFormed(text.toLatin1());
    auto back = std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedString(text, false));
    // Refusing an inner object must not spoil the document: the outer list is returned with what
    // was accepted.
    ASSERT_TRUE(back);
    // outer and a are known when b is met: b is discarded
    ASSERT_EQ(back->lists.size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<LocationList>(toObject(back->lists[0]))->name, "a");
}

}  // namespace
}  // namespace vs
