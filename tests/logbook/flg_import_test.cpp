// The older binary logbook: records decoded field by field, the sink taken from the
// remarks, barogram steps skipped, short files read up to their last complete record, and
// the records taken into logbook flights.

#include "logbook/flg_import.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "logbook/logbuch.h"
#include "tracks/barogram.h"
#include "test_support.h"

namespace vs {
namespace {

// One record of the file, built field by field at its offsets.
struct Record {
    int number = 1;
    QDate date = QDate(2005, 6, 12);
    QByteArray pilot = "Hans Huber";
    QByteArray remarks;
    QByteArray glider = "Nova Mentor";
    QByteArray area = "Tegelberg";
    QByteArray start = "Branderschrofen";  // code page 850
    // Times hold hour and minute as decimal digits: 1230 stands for 12:30 and decodes to
    // "12:30:00", 905 decodes to "09:05:00".
    int startTime = 1230;
    int startAltitude = 1700;
    QByteArray landing = "Schwangau";
    int landingTime = 1435;
    int landingAltitude = 800;
    int maxA1 = 2450;
    int maxA2 = 750;
    int climb = 35;  // 0.1 m/s
    int sink = -28;
    int distance = 12;
    QByteArray weather = "sonnig";
    int windSpeed = 15;
    int wind = 270;
    // Barogram steps appended behind the fixed part. bytes() also stores this number at offset
    // 1340, since the record's length depends on it.
    int steps = 0;

    QByteArray bytes() const {
        // The buffer starts as zeros, so ranges that no field is written to, such as 524 to 651
        // between glider and area, read as zero, and a text shorter than its field is followed by
        // a zero byte.
        QByteArray r(FlgFlight::kRecordSize + steps * FlgFlight::kBytesPerStep, '\0');
        const auto put16 = [&r](int offset, int value) {
            qToLittleEndian<qint16>(static_cast<qint16>(value), r.data() + offset);
        };
        const auto text = [&r](int offset, int length, const QByteArray& t) {
            // Overwrites as many bytes as it inserts, so the array keeps its length and the later
            // offsets stay right. "Hans Huber" replaces 10 bytes at offset 12; a text longer than
            // its field is cut to the field.
            r.replace(offset, qMin<qsizetype>(t.size(), length), t.left(length));
        };
        put16(0, number);
        r[4] = char(date.day());
        r[5] = char(date.month());
        put16(6, date.year());
        put16(8, 5);
        text(12, 128, pilot);
        text(140, 256, remarks);
        text(396, 128, glider);
        text(652, 128, area);
        text(780, 128, start);
        put16(908, startTime);
        put16(912, startAltitude);
        text(916, 128, landing);
        put16(1044, landingTime);
        put16(1048, landingAltitude);
        put16(1052, maxA1);
        put16(1056, maxA2);
        put16(1060, climb);
        put16(1064, sink);
        put16(1072, distance);
        text(1076, 256, weather);
        put16(1332, windSpeed);
        put16(1336, wind);
        put16(1340, steps);
        // A value other than zero makes a wrong skip visible: a reader that starts the next record
        // inside the steps gets 0xEE bytes instead of harmless zeros.
        for (int i = 0; i < steps * FlgFlight::kBytesPerStep; ++i)
            r[FlgFlight::kRecordSize + i] = char(0xEE);
        return r;
    }
};

// A negative count writes the real number of records. A given count goes into the header as it is,
// which lets a test promise more records than follow.
QByteArray flgFile(const QList<Record>& records, int count = -1) {
    // The explicit length keeps the zero byte: 11 characters and the terminator make 12. With the
    // 4 bytes of the count, the first record starts at offset 16.
    QByteArray f("FLUGBUCH2.0\0", 12);
    QByteArray n(4, '\0');
    qToLittleEndian<qint16>(static_cast<qint16>(count < 0 ? records.size() : count), n.data());
    f += n;
    for (const Record& r : records) f += r.bytes();
    return f;
}

class FlgImportTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a test can write several logbooks in turn. The QFile
    // is closed when the function returns, which puts the bytes on disk before the caller's
    // FlgFlightSet opens the path.
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath("Old.FLG");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(FlgImportTest, RecordsAreDecodedFieldByField) {
    Record a;
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the c of "ckenkopf" would become part of the number.
    a.start = "Br\x81" "ckenkopf";  // ü in code page 850
    a.remarks = "Sch\xf6n";          // ö as stored (Windows-1252)
    a.steps = 100;
    Record b;
    b.number = 2;
    b.date = QDate(2005, 6, 13);
    b.startTime = 905;
    b.climb = 20;
    // A stored sink of 0 makes the reader look into the remarks, where "-2,8 m/s" gives -2.8.
    // Record a keeps its -28 and gets the same value from the field.
    b.sink = 0;
    b.remarks = "Thermik, -2,8 m/s";
    // With no zero byte to stop at, the text has to end at the field's 128 bytes; reading on would
    // run into the remarks at offset 140.
    b.pilot = QByteArray(128, 'P');  // the whole field, no zero byte
    EXPECT_EQ(a.bytes().size(), 2156);

    const FlgFlightSet set(write(flgFile({a, b})));
    ASSERT_EQ(set.flightCount(), 2);
    EXPECT_TRUE(set.complete());
    const FlgFlight& r = set.flights()[0];
    EXPECT_EQ(r.cStartZeit, "12:30:00");
    // The id joins date, start and landing time with seconds: 20050612, 123000 and 143500. cId
    // instead joins the date, the start time with colons and the pilot in capitals without the
    // space.
    EXPECT_EQ(r.id(), "20050612123000143500");
    EXPECT_EQ(r.cId, "2005061212:30:00HANSHUBER");
    EXPECT_EQ(r.cStart, "Br\u00fcckenkopf");
    EXPECT_EQ(r.cRemarks, "Sch\u00f6n");
    EXPECT_DOUBLE_EQ(r.nMaxSteigen, 3.5);
    EXPECT_DOUBLE_EQ(r.nMaxSinken, -2.8);
    EXPECT_EQ(r.nBaroSteps, 100);
    EXPECT_EQ(r.property("WINDBEARING").toInt(), 270);
    EXPECT_EQ(r.property("SPEED").toInt(), 0);
    EXPECT_FALSE(r.property("BARO").isValid());
    // The second record starts right after the first one's steps.
    const FlgFlight& s = set.flights()[1];
    EXPECT_EQ(s.nFlightNumber, 2);
    EXPECT_EQ(s.cStartZeit, "09:05:00");
    EXPECT_EQ(s.cPilot, QString(128, 'P'));
    EXPECT_DOUBLE_EQ(s.nMaxSteigen, 2.0);
    EXPECT_DOUBLE_EQ(s.nMaxSinken, -2.8);  // from the remarks
}

TEST_F(FlgImportTest, SinkFromRemarksOnlyWithItsUnit) {
    struct Case {
        const char* remarks;
        double sink;
    };
    // Comma and point both work as decimal sign, and text may follow the unit. "-2,8" without m/s
    // is not taken as a sink, so the 0 of the record stays.
    for (const Case c : {Case{"Thermik, -2,8 m/s", -2.8}, Case{"-2,8", 0},
                         Case{"Sinken -3.5 m/s und mehr", -3.5}, Case{"ohne", 0}}) {
        Record r;
        r.sink = 0;
        r.remarks = c.remarks;
        const FlgFlightSet set(write(flgFile({r})));
        ASSERT_EQ(set.flightCount(), 1);
        EXPECT_DOUBLE_EQ(set.flights()[0].nMaxSinken, c.sink) << c.remarks;
    }
}

TEST_F(FlgImportTest, ShortFilesKeepTheirCompleteRecords) {
    Record a;
    Record b;
    // Gives the second record a tail of steps, so that chopping 5 bytes off the file below cuts
    // into the steps and leaves the record's fixed part whole.
    b.steps = 10;
    // The count promises three records; the third is missing.
    FlgFlightSet three(write(flgFile({a, b}, 3)));
    EXPECT_EQ(three.flightCount(), 2);
    EXPECT_EQ(three.declaredCount(), 3);
    EXPECT_FALSE(three.complete());
    // A last record cut inside its barogram steps is not taken.
    FlgFlightSet cut(write(flgFile({a, b}).chopped(5)));
    EXPECT_EQ(cut.flightCount(), 1);
    // Missing or empty files leave the set empty.
    EXPECT_EQ(FlgFlightSet(dir.filePath("missing.FLG")).flightCount(), 0);
    EXPECT_EQ(FlgFlightSet(write(QByteArray())).flightCount(), 0);
    // 14 bytes are fewer than the 16 that come before the first record, so not even the count is
    // complete.
    EXPECT_EQ(FlgFlightSet(write(QByteArray(14, 'x'))).flightCount(), 0);
}

TEST_F(FlgImportTest, FlightsTakeTheRecordsValues) {
    registerLogbookClasses();
    test::TempProgramFolder program;
    test::ScriptedUi ui;
    auto logbook = Logbuch::create();
    Record a;
    Record b;
    b.date = QDate(2005, 6, 13);
    b.sink = 0;
    const FlgFlightSet set(write(flgFile({a, b})));

    auto flight = Flight::create();
    // Set beforehand to show that the record's speed of 0 overwrites a value the flight already
    // has.
    flight->setSpeed(44);
    readFromFlgFlight(*flight, set.flights()[0]);
    EXPECT_EQ(flight->id(), "20050612123000143500");
    EXPECT_EQ(flight->timeStart(), "12:30");
    EXPECT_EQ(flight->timeLand(), "14:35");
    EXPECT_EQ(flight->flightDate(), QDate(2005, 6, 12));
    EXPECT_EQ(flight->pilot(), "Hans Huber");
    EXPECT_EQ(flight->wing(), "Nova Mentor");
    EXPECT_EQ(flight->start(), "Branderschrofen");
    EXPECT_EQ(flight->land(), "Schwangau");
    EXPECT_EQ(flight->altStart(), 1700);
    EXPECT_EQ(flight->maxA1(), 2450);
    EXPECT_DOUBLE_EQ(flight->maxAscent(), 3.5);
    EXPECT_DOUBLE_EQ(flight->maxDescent(), -2.8);
    EXPECT_EQ(flight->windBearing(), 270);
    EXPECT_EQ(flight->climate(), "sonnig");
    EXPECT_EQ(flight->speed(), 0);

    // Into a logbook: a second import replaces the flights of the same identity and keeps
    // their barograms.
    EXPECT_EQ(importFlgFlights(*logbook, set), 2);
    ASSERT_EQ(logbook->count(), 2);
    // The pointer is held across the second import. That the remarks change on this same object
    // shows that the import refills the existing flight and does not put a new one in its place.
    const FlightPtr first = logbook->getFlight(logbook->getFlightIndexById("20050612123000143500"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index(), 1);
    const auto baro = Barogram::create();
    first->setBarogram(baro);
    first->setRemarks("edited");
    // Replaced flights count as imported too: the result is 2 again while the logbook still holds
    // 2 flights.
    EXPECT_EQ(importFlgFlights(*logbook, set), 2);
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_EQ(first->barogram(), baro);
    EXPECT_EQ(first->remarks(), "");
}

}  // namespace
}  // namespace vs
