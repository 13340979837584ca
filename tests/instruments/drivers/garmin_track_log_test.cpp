// The Garmin track log: track points with Garmin times, flights cut at date changes and
// gaps, handed to the dialog in local time, and the read error log.

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/texts.h"
#include "garmin_unit.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/garmin_driver.h"
#include "persistence/program_log.h"
#include "test_support.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

// Plays a unit with D301 track points to a connected driver and checks the points kept, the
// flights handed to the dialog and the read error log. The temporary folder keeps that log apart
// from other tests, and the chooser collects the message boxes instead of showing them.
struct GarminTrackLog : ::testing::Test {
    test::TempProgramFolder folder;
    kit::ScriptedChooser ui;
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    std::shared_ptr<Garmin> driver = std::make_shared<Garmin>(true);

    void SetUp() override {
        loadLanguage("ENG");
        // This code becomes part of each flight's file name, as name() below builds it.
        driverSettings().igcCode = QStringLiteral("XY");
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        knows({"A010", "A300", "D301"});
        // Drops the calls recorded while connecting, so that the checks see just what the track
        // log caused.
        dialog.clearCalls();
    }
    void feed(quint8 id, const QByteArray& data) {
        GarminPacket p;
        p.setData(id, data);
        driver->evalGarminPacket(p);
    }
    void knows(const QStringList& protocols) { feed(garmin::kPidProtocolArray, garmintest::protocolArray(protocols)); }
    // A whole track log transfer.
    void trackLog(const QList<QByteArray>& points) {
        // The request has to come first: it opens the read, and the closing packet at the end
        // turns the collected points into flights.
        driver->requestFlightMemory();
        // One more than the points, because the header packet 99 counts as a record too.
        feed(27, garmin::uint16Bytes(static_cast<quint16>(points.size() + 1)));
        feed(99, garmintest::bytes({1, 0xFF, 0}) + QByteArray("ACTIVE LOG\0", 11));
        for (const QByteArray& p : points) feed(34, p);
        feed(12, garmintest::bytes({6, 0}));
    }
    // Points one minute apart stay within one flight, and count points last count - 1 minutes: 11
    // points from 10:00 end at 10:10.
    static QList<QByteArray> everyMinute(const QString& startUtc, int count) {
        QList<QByteArray> points;
        const QDateTime start = QDateTime::fromString(startUtc, Qt::ISODate);
        for (int i = 0; i < count; ++i)
            points << garmintest::d301(47.1 + i * 0.001, 11.2, garmintest::garminTime(start.addSecs(60 * i)),
                                       1000 + 10 * i);
        return points;
    }
    // The number counts the flights of one day, so it starts again at 1 on the next date.
    QString name(const QDate& date, int ofDay) const {
        return date2Igc(date) + QStringLiteral("XY") + QString::number(ofDay) + QStringLiteral(".IGC");
    }
};

// The functions take seconds counted from noon, so each case subtracts 43200, half a day, from a
// count that starts at midnight. The cases 86399 and 86400 lie on both sides of the first date
// change, and the last one needs more than 32 signed bits.
TEST(GarminTime, CountsFromTheLastDayOf1989) {
    const struct {
        qint64 t;
        const char* date;
        const char* time;
    } cases[] = {{1000000000, "2021-09-08", "01:46:40"}, {0, "1989-12-31", "00:00:00"},
                 {100, "1989-12-31", "00:01:40"},        {86399, "1989-12-31", "23:59:59"},
                 {86400, "1990-01-01", "00:00:00"},      {0xFFFFFFFE, "2126-02-06", "06:28:14"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Garmin::garminSeconds2Date(c.t - 43200), QDate::fromString(c.date, Qt::ISODate)) << c.t;
        EXPECT_EQ(Garmin::garminSeconds2Time(c.t - 43200), QLatin1String(c.time)) << c.t;
    }
}

TEST_F(GarminTrackLog, PointsOverTwoMinutesApartStartANewSegment) {
    driver->requestFlightMemory();
    feed(27, garmintest::bytes({44, 1}));
    EXPECT_EQ(dialog.rangeMax, 300);
    // The gaps are 1:59, 2:00, 2:01 and a day. Exactly two minutes still belongs to the segment;
    // one second more starts a new one. The first point starts one as well.
    const QList<QByteArray> points = {
        garmintest::d301At("2021-05-01T10:00:00Z"), garmintest::d301At("2021-05-01T10:01:59Z"),
        garmintest::d301At("2021-05-01T10:03:59Z"), garmintest::d301At("2021-05-01T10:06:00Z"),
        garmintest::d301At("2021-05-02T10:06:10Z")};
    for (const QByteArray& p : points) feed(34, p);
    const QList<GarminTrackPointPtr>& kept = driver->receivedTrackPoints();
    ASSERT_EQ(kept.size(), 5);
    const bool expected[] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kept[i]->newTrackSegment, expected[i]) << i;
    EXPECT_EQ(kept[0]->trackTime, QStringLiteral("10:00:00"));
    EXPECT_EQ(kept[0]->trackDate, QDate(2021, 5, 1));
    // Track points hold degrees, not the whole-number steps of the places. A semicircle is about
    // 0.00000008 degree, so rounding stays within this tolerance.
    EXPECT_NEAR(kept[0]->breite, 47.0, 1e-7);
    EXPECT_EQ(kept[0]->hoehe, 1000);
    // Progress counts the points received, while the range comes from the announced 300.
    EXPECT_EQ(dialog.progressValue, 5);
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt1(14474, "300")));
}

TEST_F(GarminTrackLog, PointsWithoutATimeAreNotKept) {
    driver->requestFlightMemory();
    feed(27, garmintest::bytes({3, 0}));
    // None of these four times gives a point, but they are treated differently: two are dropped
    // without a word and two leave an entry in the log.
    feed(34, garmintest::d301(47, 11, 0x7FFFFFFF, 1000));
    feed(34, garmintest::d301(47, 11, 0, 1000));
    feed(34, garmintest::d301(47, 11, 0xFFFFFFFF, 1000));
    feed(34, garmintest::d301(47, 11, 0x80000001, 1000));
    EXPECT_TRUE(driver->receivedTrackPoints().isEmpty());
    feed(12, garmintest::bytes({6, 0}));
    // The two out of range were logged, and the pilot is told where.
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(14473, garminLogPath()));
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Garmin"));
    QFile log(garminLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("- invalid timestamp; modified: "));
    // The time 0x80000001 as it arrived, low byte first.
    EXPECT_TRUE(text.contains("01 00 00 80 "));
    EXPECT_TRUE(text.contains("Read date "));
    EXPECT_EQ(text.count("invalid timestamp"), 2);
}

TEST_F(GarminTrackLog, ADateChangeAndAGapGiveThreeFlightsInLocalTime) {
    // Two hours ahead of UTC: the first flight starts at 10:00 UTC and is listed with 12:00. The
    // track points themselves keep their UTC times.
    dialog.utcOffsetValue = QStringLiteral("02:00");
    dialog.utcOffsetModeValue = 1;
    QList<QByteArray> log = everyMinute("2021-05-01T10:00:00Z", 11);  // 10:00 to 10:10
    // From 10:10 to 10:13 is more than two minutes, so a second flight starts on the same day.
    log += everyMinute("2021-05-01T10:13:00Z", 18);                   // 3 minutes later, to 10:30
    log += everyMinute("2021-05-02T09:00:00Z", 21);                   // the next day
    trackLog(log);
    const QList<RawFlightPtr>& flights = dialog.flights();
    ASSERT_EQ(flights.size(), 3);
    const struct {
        QDate date;
        const char* start;
        const char* land;
        int minutes;
        int points;
        int ofDay;
        const char* firstUtc;
    } expected[] = {{QDate(2021, 5, 1), "12:00", "12:10", 10, 11, 1, "10:00:00"},
                    {QDate(2021, 5, 1), "12:13", "12:30", 17, 18, 2, "10:13:00"},
                    {QDate(2021, 5, 2), "11:00", "11:20", 20, 21, 1, "09:00:00"}};
    for (int i = 0; i < 3; ++i) {
        const RawFlight& f = *flights[i];
        EXPECT_EQ(f.flightDate(), expected[i].date) << i;
        EXPECT_EQ(f.timeStart(), QLatin1String(expected[i].start)) << i;
        EXPECT_EQ(f.timeLand(), QLatin1String(expected[i].land)) << i;
        EXPECT_EQ(f.minutes(), expected[i].minutes) << i;
        EXPECT_EQ(f.trackPoints().size(), expected[i].points) << i;
        EXPECT_EQ(f.extFileName(), name(expected[i].date, expected[i].ofDay)) << i;
        // This number runs on over all flights, unlike the one in the file name, which starts
        // again with each day.
        EXPECT_EQ(f.number(), i + 1);
        EXPECT_NE(f.igcBuffer(), QStringLiteral("ERROR"));
        EXPECT_EQ(f.trackPoints().first()->trackTime, QLatin1String(expected[i].firstUtc)) << i;
    }
    // Each flight is handed over with a note whether another follows, so the last one has to be
    // known before it is passed on.
    EXPECT_EQ(dialog.calls().filter("addFlight"),
              (QStringList{"addFlight(1,more)", "addFlight(2,more)", "addFlight(3,last)"}));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt2(14475, "3 " + pdbTxt(10060) + " 3", QString())));
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(GarminTrackLog, EveryFlightLandsAtItsOwnLastPointAndShortOnesAreMarked) {
    QList<QByteArray> log = everyMinute("2021-05-01T10:00:00Z", 11);
    // Flights that are too short stay in the list, with "ERROR" in place of their IGC text. Two
    // minutes are too few; the ten of the first flight are enough.
    log += everyMinute("2021-05-01T11:00:00Z", 3);  // two minutes: too short
    log += garmintest::d301At("2021-05-01T12:00:00Z");  // a lone last point
    trackLog(log);
    const QList<RawFlightPtr>& flights = dialog.flights();
    ASSERT_EQ(flights.size(), 3);
    // The landing is the last point before the gap, not the first one after it, which would be
    // 11:00.
    EXPECT_EQ(flights[0]->timeLand(), QStringLiteral("10:10"));
    EXPECT_EQ(flights[0]->trackPoints().size(), 11);
    EXPECT_EQ(flights[1]->igcBuffer(), QStringLiteral("ERROR"));
    EXPECT_EQ(flights[1]->timeLand(), QStringLiteral("11:02"));
    EXPECT_EQ(flights[2]->igcBuffer(), QStringLiteral("ERROR"));
    EXPECT_EQ(flights[2]->trackPoints().size(), 1);
    EXPECT_TRUE(flights[2]->displayRed());
}

TEST_F(GarminTrackLog, TheLastFlightHandedOverEndsTheList) {
    dialog.vonValue = QDate(2021, 5, 1);
    dialog.bisValue = QDate(2021, 5, 1);
    QList<QByteArray> log = everyMinute("2021-05-01T10:00:00Z", 11);
    log += everyMinute("2021-05-01T14:00:00Z", 11);
    log += everyMinute("2021-05-03T09:00:00Z", 11);  // outside the dialog's dates
    trackLog(log);
    // The third flight lies outside the dates and is not handed over, so the second one must carry
    // the end mark. Going by the number of flights read, the dialog would wait for a third.
    EXPECT_EQ(dialog.calls().filter("addFlight"), (QStringList{"addFlight(1,more)", "addFlight(2,last)"}));
    // The date filter affects just the handing over; the driver still holds all the flights it
    // read.
    EXPECT_EQ(driver->read().size(), 3);
}

TEST_F(GarminTrackLog, AnEmptyLogAndAnUnknownPointType) {
    // The transfer still has its header packet, so the announced count is 1 and not 0.
    trackLog({});
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt1(14476, driver->filterDateText())));
    EXPECT_FALSE(dialog.called("enableExit(1)"));

    knows({"A010", "A300", "D300"});
    trackLog(everyMinute("2021-05-01T10:00:00Z", 3));
    EXPECT_TRUE(driver->receivedTrackPoints().isEmpty());
    // One message for the whole read, although each of the three points left its own entry in the
    // log.
    ASSERT_EQ(ui.boxes.size(), 1);
    QFile log(garminLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("- unknown Trackpoint type (must be 300)"), 3);
}

TEST_F(GarminTrackLog, AReadCutShortIsReportedWhenTheNextBegins) {
    driver->requestFlightMemory();
    feed(27, garmintest::bytes({2, 0}));
    // This time is out of range and opens the error log, but the message waits for the end of the
    // read, which never comes here.
    feed(34, garmintest::d301(47, 11, 0x90000000, 1000));
    // No transfer-complete packet: the next read finds the log still open.
    EXPECT_TRUE(ui.boxes.isEmpty());
    trackLog(everyMinute("2021-05-01T10:00:00Z", 5));
    // The box belongs to the first read and appears when the second one begins. The second read
    // has no errors and adds none.
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(dialog.flights().size(), 1);
    // The clean read started a log of its own.
    QFile log(garminLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("invalid timestamp"));
}

}  // namespace
}  // namespace vs
