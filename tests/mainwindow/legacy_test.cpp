// The legacy logbook import's guards and the tracks dropped from memory: only tracks their
// IGC file can bring back go, and the quiet form asks its question until answered yes.

#include <QDir>
#include <QtEndian>
#include <iostream>

#include "app/config.h"
#include "app/memory_stats.h"
#include "foundation/texts.h"
#include "logbook/flight_from_raw.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight.h"
#include "window_fixture.h"

namespace vs {
namespace {

class Legacy : public test::WindowFixture {};

TEST_F(Legacy, AMissingLegacyFileImportsNothingSilently) {
    EXPECT_EQ(window->importFlg({program.path() + "none.FLG", program.path() + "other.FLG"}), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(logbook->count(), 0);
    // Dropped: the same path, no not-implemented box; too short to be a logbook.
    ASSERT_TRUE(test::writeFile(program.path() + "bad.FLG", "not a logbook"));
    window->drop({program.path() + "bad.FLG"}, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98763));
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_EQ(currentConfig()->flgPath + "/", program.path());
}

// One record of the older logbook as it lies in the file: day, month, year, the times as
// hhmm, the rest zero but pilot and take-off.
QByteArray legacyRecord(int number, int day, int month, int year, int start, int land) {
    QByteArray r(1356, '\0');
    const auto put16 = [&r](int offset, int value) {
        qToLittleEndian<qint16>(static_cast<qint16>(value), r.data() + offset);
    };
    put16(0, number);
    r[4] = char(day);
    r[5] = char(month);
    put16(6, year);
    r.replace(12, 10, "Hans Huber");
    r.replace(780, 9, "Tegelberg");
    put16(908, start);
    put16(1044, land);
    return r;
}

QByteArray legacyLogbook(const QList<QByteArray>& records) {
    QByteArray f("FLUGBUCH2.0\0", 12);
    QByteArray n(4, '\0');
    qToLittleEndian<qint16>(static_cast<qint16>(records.size()), n.data());
    return f + n + records.join();
}

// An IGC file renamed, or any other file, is refused before anything changes; a record
// whose date or time cannot be is named and left out, the others come in.
TEST_F(Legacy, AnotherFileIsRefusedAndImpossibleRecordsAreLeftOut) {
    const FlightPtr own = addFlight(QDate(2023, 5, 1));
    const auto unchanged = [&] {
        EXPECT_EQ(logbook->count(), 1);
        EXPECT_EQ(own->index(), 1);
        EXPECT_EQ(own->flightDate(), QDate(2023, 5, 1));
    };
    QStringList others;
    ASSERT_TRUE(test::writeFile(program.path() + "fake.FLG",
                                test::igcFlight(QDate(2023, 7, 14), QTime(12, 0), 47.68, 11.57)));
    others << program.path() + "fake.FLG";
    const QString shared = QStringLiteral(VS_SHARED_DATA "/igc/napret.igc");
    if (QFileInfo::exists(shared)) {
        QFile::copy(shared, program.path() + "napret.FLG");
        others << program.path() + "napret.FLG";
    } else {
        std::cout << "[ info ] " << shared.toStdString() << " absent: the own IGC fixture only\n";
    }
    // A count of records that holds no record that can be: zeros after the count.
    ASSERT_TRUE(test::writeFile(program.path() + "zeros.FLG", legacyLogbook({QByteArray(1356, '\0')})));
    others << program.path() + "zeros.FLG";
    for (const QString& other : others) {
        SCOPED_TRACE(other.toStdString());
        ui.boxes.clear();
        EXPECT_EQ(window->importFlg({other}), 0);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99210, QDir::toNativeSeparators(other)));
        EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98763));
        unchanged();
    }

    // An empty logbook of that kind is one: nothing to take, nothing to say.
    ui.boxes.clear();
    ASSERT_TRUE(test::writeFile(program.path() + "empty.FLG", legacyLogbook({})));
    EXPECT_EQ(window->importFlg({program.path() + "empty.FLG"}), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
    unchanged();

    struct Case {
        int day, month, year, start, land;
        bool possible;
    };
    const QList<Case> cases = {
        {12, 6, 2005, 1230, 1435, true},   {12, 6, 2005, 1261, 1435, false},  // minute 61
        {31, 2, 2005, 1200, 1300, false},  {0, 0, 0, 1200, 1300, false},      // no such day
        {13, 6, 2005, 2400, 2410, false},  {1, 1, 2200, 1000, 1100, false},   // hour 24, ahead
        {14, 6, 2005, 0, 5, true},
    };
    QList<QByteArray> records;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        records << legacyRecord(int(i) + 40, c.day, c.month, c.year, c.start, c.land);
    }
    const QString file = program.path() + "old.FLG";
    ASSERT_TRUE(test::writeFile(file, legacyLogbook(records)));
    ui.boxes.clear();
    EXPECT_EQ(window->importFlg({file}), 2);
    ASSERT_EQ(logbook->count(), 3);
    const FlightPtr first = logbook->getFlight(logbook->getFlightIndexById("20050612123000143500"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->flightDate(), QDate(2005, 6, 12));
    EXPECT_EQ(first->timeStart(), "12:30");
    const FlightPtr second = logbook->getFlight(logbook->getFlightIndexById("20050614000000000500"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->timeLand(), "00:05");
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString text = ui.boxes[0].text;
    EXPECT_TRUE(text.startsWith(pdbTxt1(99211, QDir::toNativeSeparators(file)))) << text.toStdString();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString named = pdbTxt3(99212, QString::number(i + 1), QString::number(i + 40), {});
        EXPECT_EQ(text.contains(named), !cases[i].possible) << i << " " << text.toStdString();
    }
    EXPECT_TRUE(text.contains(pdbTxt3(99212, "2", "41", "12.06.2005, 12:61 - 14:35"))) << text.toStdString();
    EXPECT_TRUE(text.contains(pdbTxt3(99212, "4", "43", "00.00.0, 12:00 - 13:00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(pdbTxt(98762).left(10)));
}

// A file of sixteen zero bytes holds neither a header nor a record: refused as the other
// files are. Without a logbook file open nothing comes in at all, so a new logbook
// afterwards has nothing to ask about.
TEST_F(Legacy, ZerosAreNoLogbookAndNothingComesInWithoutALogbookFile) {
    const QString zeros = program.path() + "zeros16.FLG";
    ASSERT_TRUE(test::writeFile(zeros, QByteArray(16, '\0')));
    window->drop({zeros}, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99210, QDir::toNativeSeparators(zeros)));
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_FALSE(window->changed());

    const QString old = program.path() + "old.FLG";
    ASSERT_TRUE(test::writeFile(old, legacyLogbook({legacyRecord(1, 12, 6, 2005, 1230, 1435)})));
    logbook->setActualPath(QString());
    for (const bool dropped : {true, false}) {
        SCOPED_TRACE(dropped ? "dropped" : "menu");
        ui.boxes.clear();
        ui.fileNames = {old};
        if (dropped)
            window->drop({old}, false);
        else
            window->runCommand("ImportFLG");
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, pdbTxt(12079));
        EXPECT_EQ(logbook->count(), 0);
        EXPECT_FALSE(window->changed());
    }
    ui.boxes.clear();
    ui.fileDialogs.clear();
    ui.fileNames = {dataDir() + "Neu.XML"};
    window->runCommand("New");
    EXPECT_EQ(ui.fileDialogs.size(), 1);  // the new logbook's name, no save-as
    EXPECT_FALSE(ui.boxTexts().join("\n").contains(pdbTxt(97104))) << ui.boxTexts().join("\n").toStdString();
    EXPECT_EQ(mainLogbuch()->actualPath(), dataDir() + "Neu.XML");
}

TEST_F(Legacy, OnlyTracksThatTheirFileBringsBackLeaveMemory) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr track = logbook->flights().first();
    updateBarogram(*track, false);
    ASSERT_TRUE(hasFlightBaro(*track));
    const FlightPtr instrument = addFlight(QDate(2023, 5, 1));
    // An instrument's flight: its barogram came with the raw data, no file brings it back.
    auto raw = std::make_shared<RawFlight>();
    auto baro = std::make_shared<Barogram>();
    raw->setBaro(baro);
    instrument->setRawFlight(raw);
    instrument->setBarogram(baro);

    ui.answers = {mb::kIdYes};
    window->runCommand("RemoveAllIGCRawData");
    EXPECT_FALSE(hasFlightBaro(*track));
    EXPECT_TRUE(instrument->hasBaro());

    // Quiet: the note until it is once answered yes.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->removeAllIgcRawData(true);
    ui.answers = {mb::kIdYes};
    window->removeAllIgcRawData(true);
    window->removeAllIgcRawData(true);
    EXPECT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(currentConfig()->flagSuspendEmptyCacheWarning);
}

// A measure of the memory in use that the test sets; the rest is the process's own.
class MeasuredMemory : public MemorySource {
public:
    explicit MeasuredMemory(int* percent) : percent_(percent) {}
    qint64 setSize(qint64 pages) override { return pages; }
    qint64 size() const override { return 2048; }
    qint64 setMaximum(qint64 bytes) override { return bytes; }
    qint64 maximumBytes() const override { return 4096 * kMemoryPage; }
    qint64 usedBytes() const override { return 0; }
    qint64 freeBytes() const override { return 0; }
    int usedPercent() const override { return *percent_; }
    int collectCount() const override { return collections_; }
    void collect() override { ++collections_; }

private:
    int* percent_;
    int collections_ = 0;
};

// Leaving a row is the list's safe point: above 60 % of the memory in use, the tracks their
// IGC file brings back leave memory without a question first; the note after it comes until
// answered yes, and the move itself lands where the pilot went.
TEST_F(Legacy, LeavingARowOverSixtyPercentDropsTheTracksQuietly) {
    int percent = 60;
    struct Restore {
        ~Restore() { resetMemoryTuning(); }
    } restore;
    setMemorySource(std::make_unique<MeasuredMemory>(&percent));
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                         flightFile("b.igc", QDate(2023, 7, 15), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 2);
    const FlightPtr a = logbook->flights().at(0);
    const FlightPtr b = logbook->flights().at(1);
    const int collections = memorySource().collectCount();
    const auto loaded = [&] {
        updateBarogram(*a, false);
        updateBarogram(*b, false);
        return hasFlightBaro(*a) && hasFlightBaro(*b);
    };
    const auto questions = [&] {
        int n = 0;
        for (const test::ShownBox& box : ui.boxes) {
            EXPECT_NE(box.text, pdbTxt(12046)) << "the quiet form asks nothing first";
            n += box.text == pdbTxt(12048) ? 1 : 0;
        }
        return n;
    };

    // 60 % is not more than 60 %: the tracks stay.
    ASSERT_TRUE(loaded());
    listPane()->gotoFlight(a);
    listPane()->gotoFlight(b);
    EXPECT_GT(memorySource().collectCount(), collections);
    EXPECT_TRUE(hasFlightBaro(*a) && hasFlightBaro(*b));
    EXPECT_EQ(questions(), 0);

    percent = 61;
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    listPane()->gotoFlight(a);
    EXPECT_FALSE(hasFlightBaro(*a));
    EXPECT_FALSE(hasFlightBaro(*b));
    EXPECT_EQ(listPane()->currentFlight(), a);
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(currentConfig()->flagSuspendEmptyCacheWarning);

    ASSERT_TRUE(loaded());
    ui.answers = {mb::kIdYes};
    listPane()->gotoFlight(b);
    EXPECT_FALSE(hasFlightBaro(*a));
    EXPECT_EQ(listPane()->currentFlight(), b);
    EXPECT_EQ(questions(), 2);
    EXPECT_TRUE(currentConfig()->flagSuspendEmptyCacheWarning);
    listPane()->gotoFlight(a);
    EXPECT_EQ(questions(), 2);  // answered yes: not asked again
}

}  // namespace
}  // namespace vs
