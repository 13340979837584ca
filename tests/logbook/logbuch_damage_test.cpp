// A logbook read only in part is reported and kept before it is written over; texts of any
// alphabet survive a save and a load of the logbook.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "logbook/logbuch.h"
#include "persistence/damaged_file.h"
#include "persistence/file_list.h"
#include "test_support.h"
#include "xml_check.h"

namespace vs {
namespace {

QByteArray logbookBytes(const QString& path) {
    return file2String(path);
}

void writeAll(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(string2File(bytes, path));
}

FlightPtr flightWithRemarks(const QString& id, const QDate& date) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(date);
    f->setTimeStart(QStringLiteral("11:00"));
    f->setTimeLand(QStringLiteral("12:30"));
    f->setPilot(QStringLiteral("Anna"));
    f->setRemarks(QStringLiteral("Ridge soaring"));
    return f;
}

class LogbuchDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        savedTexts = currentTexts();
        ASSERT_TRUE(loadLanguage(QStringLiteral("ENG")));
        logbuchSettings().startupDate = QDate::currentDate();
        logbuchServices() = LogbuchServices();
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        setCurrentTexts(savedTexts);
    }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QStringList damagedCopies() const {
        return QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    }

    // A saved logbook of three flights.
    QString savedLogbook() {
        auto logbook = Logbuch::create();
        logbook->flights() = {flightWithRemarks("A", QDate(2023, 5, 1)),
                              flightWithRemarks("B", QDate(2023, 6, 1)),
                              flightWithRemarks("C", QDate(2023, 7, 1))};
        const QString path = file("Flugbuch.XML");
        EXPECT_TRUE(logbook->writeToFile(path, false));
        return path;
    }

    test::TempProgramFolder program;
    QTemporaryDir dir;
    test::ScriptedUi ui;
    TextTable savedTexts;
};

// Every field the writer stores takes its value back: a whole file never counts as damaged.
TEST_F(LogbuchDamageTest, EveryStoredFieldReadsBack) {
    auto logbook = Logbuch::create();
    logbook->flights() = {flightWithRemarks("A", QDate(2023, 5, 1))};
    // Loading counts the tandem rules again on today's date.
    logbook->checkTandem(QDate::currentDate());
    const QString path = file("Flugbuch.XML");
    ASSERT_TRUE(logbook->writeToFile(path, false));
    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->count(), 1);
    EXPECT_TRUE(damagedCopies().isEmpty());
    const std::pair<std::shared_ptr<SerializableBusinessObject>,
                    std::shared_ptr<SerializableBusinessObject>>
        pairs[] = {{logbook, loaded}, {logbook->flights()[0], loaded->flights()[0]}};
    for (const auto& [written, read] : pairs) {
        for (const FieldInfo* f : written->classInfo().allFields()) {
            // The flights themselves are compared field by field as the second pair.
            if (f->visibility >= visibility::kProperty || f->name == "_AFLIGHTS") continue;
            SCOPED_TRACE(f->name.toStdString());
            const QVariant value = f->get(*written);
            EXPECT_EQ(f->get(*read), value) << value.toString().toStdString();
            // Setting a field to its own value changes nothing.
            f->set(*written, value);
            EXPECT_EQ(f->get(*written), value);
        }
    }
}

TEST_F(LogbuchDamageTest, AWholeLogbookLoadsWithoutAWord) {
    const QString path = savedLogbook();
    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count(), 3);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(damagedCopies().isEmpty());
}

TEST_F(LogbuchDamageTest, FlightsOfAnUnknownClassAreReportedAndTheFileIsKept) {
    const QString path = savedLogbook();
    QByteArray bytes = logbookBytes(path);
    // Two of the three flights name a class this version does not know.
    const QByteArray known = "CLASSNAME=\"FLIGHT\"";
    ASSERT_EQ(bytes.count(known), 3);
    for (int i = 0; i < 2; ++i)
        bytes.replace(bytes.indexOf(known), known.size(), "CLASSNAME=\"FLIGHTJAR\"");
    writeAll(path, bytes);

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count(), 1);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(path)) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt3(90040, path, "1", "3"))) << ui.boxes[0].text.toStdString();
    ASSERT_EQ(damagedCopies().size(), 1);
    const QString copy = file(damagedCopies()[0]);
    EXPECT_TRUE(ui.boxes[0].text.contains(copy));
    EXPECT_EQ(logbookBytes(copy), bytes);

    // The pilot goes on: a new flight, a save over the file. The original stays kept.
    setMainLogbuch(loaded);
    loaded->setActualPath(path);
    loaded->addFlight(flightWithRemarks("D", QDate(2024, 1, 5)), false, 0, true, true);
    ASSERT_TRUE(loaded->writeToFile(QString(), false));
    EXPECT_EQ(logbookBytes(copy), bytes);

    // Opening the same damaged file again keeps no second copy.
    writeAll(path, bytes);
    ASSERT_TRUE(Logbuch::readFile(path));
    EXPECT_EQ(damagedCopies().size(), 1);
    EXPECT_EQ(ui.boxes.size(), 2);
}

TEST_F(LogbuchDamageTest, UnknownFieldsAndUnreadableValuesAreCountedToo) {
    const QString path = savedLogbook();
    QByteArray bytes = logbookBytes(path);
    const QByteArray pilot = "NAME=\"_CPILOT\"";
    ASSERT_TRUE(bytes.contains(pilot)) << bytes.left(2000).constData();
    bytes.replace(bytes.indexOf(pilot), pilot.size(), "NAME=\"_CPILOTX\"");
    writeAll(path, bytes);

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count(), 3);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(damagedCopies().size(), 1);

    ReadLosses losses;
    ASSERT_TRUE(readUserObjectFile(path, 100, &losses));
    EXPECT_EQ(losses.fields, 1);
    EXPECT_EQ(losses.objects, 0);
}

TEST_F(LogbuchDamageTest, FileListsAreReadTheSameWay) {
    FileList list;
    list.init();
    list.addFile(file("a.jpg"));
    const QString path = file("F1.extimages");
    ASSERT_TRUE(list.writeToFile(path, false));
    ReadLosses losses;
    ASSERT_TRUE(readUserObjectFile(path, 1, &losses));
    EXPECT_FALSE(losses.any());
    EXPECT_TRUE(ui.boxes.isEmpty());

    QByteArray bytes = logbookBytes(path);
    bytes.replace("<R8>", "<R9>");
    bytes.replace("<DW>", "<DX>");
    bytes.replace("TYPE=\"ST\"", "TYPE=\"SX\"");
    writeAll(path, bytes);
    ASSERT_TRUE(readUserObjectFile(path, 1, &losses));
    EXPECT_TRUE(losses.any());
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(damagedCopies().size(), 1);
}

TEST_F(LogbuchDamageTest, NamesOfAnyAlphabetSurviveSaveAndLoad) {
    auto logbook = Logbuch::create();
    auto f = flightWithRemarks("A", QDate(2023, 5, 1));
    f->setPilot(QStringLiteral("\u0141ukasz \u015Aliwa"));
    f->setStart(QStringLiteral("\u0413\u043E\u0440\u0430"));
    f->setRemarks(QString::fromUtf16(u"\u039F\u03BB\u03CD\u03BC\u03C0\u03BF\u03C2 \U0001FA82 "
                                     u"\u20AC\u0000\u0007end\r\nline 2"));
    logbook->flights() = {f};
    const QString path = file("World.XML");
    ASSERT_TRUE(logbook->writeToFile(path, false));
    test::expectWellFormedFile(path);

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->count(), 1);
    const FlightPtr back = loaded->flights()[0];
    EXPECT_EQ(back->pilot(), f->pilot());
    EXPECT_EQ(back->start(), f->start());
    EXPECT_EQ(back->remarks(), f->remarks());
    EXPECT_TRUE(ui.boxes.isEmpty());

    // And again: the second save writes what the first one did.
    ASSERT_TRUE(loaded->writeToFile(file("World2.XML"), false));
    const LogbuchPtr again = Logbuch::readFile(file("World2.XML"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->flights()[0]->pilot(), f->pilot());
}

}  // namespace
}  // namespace vs
