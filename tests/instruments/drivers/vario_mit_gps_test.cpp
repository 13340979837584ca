// The GPS driver base: IGC short names, elapsed time, the read-mode limit and the job cycle.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "instrument_kit.h"
#include "instruments/drivers/driver_settings.h"
#include "ping_driver.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

using test::PingDriver;

class FlightFolder : public RawFlightLogbook {
public:
    FlightFolder() { setRawFlightLogbook(this); }
    ~FlightFolder() override { setRawFlightLogbook(nullptr); }
    QString extDataDir() override { return dir.path() + "/"; }
    int getFlightIndexByIgc(const QString&) override { return 0; }
    void touch(const QString& name) {
        QFile f(extDataDir() + name);
        f.open(QIODevice::WriteOnly);
    }
    QTemporaryDir dir;
};

RawFlightPtr flightOn(const QDate& date, const QString& start, int number = 1) {
    auto f = RawFlight::create();
    f->setFlightDate(date);
    f->setTimeStart(start);
    f->setNumber(number);
    return f;
}

struct Names : ::testing::Test {
    FlightFolder folder;
    PingDriver driver;
    const QDate day{2021, 5, 1};
    void SetUp() override { driverSettings().igcCode = "XXX"; }
    void TearDown() override { driverSettings().igcCode.clear(); }
    QString base() const { return date2Igc(day) + "XXX"; }
};

TEST_F(Names, FlightsOfOneDayCountUp) {
    auto a = flightOn(day, "10:00"), b = flightOn(day, "14:00");
    driver.read() = {a, b};
    driver.setValidIgcName(a, 1, false);
    driver.setValidIgcName(b, 2, false);
    EXPECT_EQ(a->extFileName(), base() + "1.IGC");
    EXPECT_EQ(b->extFileName(), base() + "2.IGC");
    // Named a second time, a flight clashes with its own earlier name.
    driver.setValidIgcName(a, 1, false);
    EXPECT_EQ(a->extFileName(), base() + "3.IGC");
}

TEST_F(Names, ExistingFileCountsOnlyWhenFilesAreChecked) {
    folder.touch(base() + "1.IGC");
    auto a = flightOn(day, "10:00");
    driver.read() = {a};
    driver.setValidIgcName(a, 1, false);
    EXPECT_EQ(a->extFileName(), base() + "1.IGC");
    EXPECT_TRUE(a->hasValidFile());  // so its track is not read again
    auto b = flightOn(day, "12:00");
    driver.read() = {b};
    driver.setValidIgcName(b, 1, true);
    EXPECT_EQ(b->extFileName(), base() + "2.IGC");
    EXPECT_FALSE(b->hasValidFile());
}

TEST_F(Names, NoNameIsReusedWhenAllThirtyFiveAreTaken) {
    kit::RecordingCommDialog dialog;
    driver.setCommControl(&dialog.log);
    QList<RawFlightPtr> flights;
    for (int i = 0; i < 36; ++i) flights.append(flightOn(day, "10:00", i + 1));
    driver.read() = flights;
    for (int i = 0; i < 35; ++i) ASSERT_TRUE(driver.setValidIgcNameChecked(flights[i], i + 1, false));
    EXPECT_EQ(flights[34]->extFileName(), base() + "Z.IGC");
    EXPECT_FALSE(driver.setValidIgcNameChecked(flights[35], 36, false));
    EXPECT_TRUE(flights[35]->extFileName().isEmpty());
    EXPECT_EQ(flights[35]->igcBuffer(), "ERROR");
    EXPECT_FALSE(dialog.log.textValue().isEmpty());
}

TEST(VarioMitGps, ElapsedTimeAtBRecords) {
    PingDriver d;
    kit::RecordingCommDialog dialog;
    auto f = RawFlight::create();
    d.setTimeStart("11:30:00");
    EXPECT_EQ(d.getElapTimeFromBRecordSet(f, "B1200004730000N01130000EA0100001000", &dialog), "00:30:00");
    EXPECT_EQ(dialog.progressValue, 1800);
    d.setTimeStart("23:50:00");
    EXPECT_EQ(d.getElapTimeFromBRecordSet(f, "B0005004730000N01130000EA0100001000", nullptr), "00:15:00");
    dialog.progressValue = 7;
    EXPECT_TRUE(d.getElapTimeFromBRecordSet(f, "B" + QString(60, 'x'), &dialog).isEmpty());
    d.setTimeStart(QString());
    f->setTimeStartRaw("12:00:00");
    EXPECT_EQ(d.getElapTimeFromBRecordSet(f, "xxB120100", nullptr), "00:01:00");
    EXPECT_EQ(d.timeStart(), "12:00:00");
}

TEST(VarioMitGps, ReadModeEndsAfterFiveMinutesAlsoAcrossTheTickWrap) {
    for (quint32 start : {1000u, 0xFFFFFFFFu - 1000u}) {
        kit::TestClock clock(start);
        PingDriver d;
        EXPECT_FALSE(d.readIgcModeTimeout());
        d.setReadIgcMode(true);
        clock.advance(300000);
        EXPECT_FALSE(d.readIgcModeTimeout());
        clock.advance(1);
        EXPECT_TRUE(d.readIgcModeTimeout());
        d.setReadIgcMode(false);
        EXPECT_FALSE(d.readIgcModeTimeout());
    }
}

struct JobCycle : ::testing::Test {
    FlightFolder folder;
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<PingDriver> driver = std::make_shared<PingDriver>();
    std::shared_ptr<kit::FakePort> port;
    void connect() {
        driver->messageMode = true;  // answers reach the driver at once
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0", true));
    }
    void TearDown() override { setGlobalSerialMessageMode(false); }
};

TEST_F(JobCycle, ListThenEveryTrackThenTheEndStepOnce) {
    script.on("$LIST\r\n",
              "$FL,2,2021-05-01,14:00,30\r\n$FL,1,2021-05-01,10:00,60\r\n$FL,3,2021-04-01,09:00,10\r\n$END\r\n");
    script.on("$GET,1\r\n", "B1000004730000N01130000EA0100001000\r\nB1001004730000N01130000EA0100001000\r\n$EOT\r\n",
              50);
    script.on("$GET,2\r\n", "B1400004730000N01130000EA0100001000\r\n$EOT\r\n", 50);
    script.on("$GET,3\r\n", "B0900004730000N01130000EA0100001000\r\n$EOT\r\n", 50);
    folder.touch(date2Igc(QDate(2021, 4, 1)) + "1.IGC");  // flight 3 is in the logbook already
    dialog.autoCommitValue = true;
    connect();
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_EQ(dialog.flights()[1]->extFileName(), date2Igc(QDate(2021, 5, 1)) + "1.IGC");
    EXPECT_EQ(dialog.flights()[2]->extFileName(), date2Igc(QDate(2021, 5, 1)) + "2.IGC");
    EXPECT_TRUE(dialog.called("addFlight(3,last)") || dialog.called("addFlight(2,last)"));
    // The first job without a file is flight 1 (sorted by date and time).
    EXPECT_EQ(port->writes.last().bytes, "$GET,1\r\n");
    EXPECT_TRUE(driver->readIgcMode());
    clock.advance(50);
    EXPECT_EQ(dialog.rangeMax, 60 * 60 + 60);
    EXPECT_TRUE(dialog.flights()[1]->igcBuffer().contains("B1001004730000N"));
    EXPECT_EQ(port->writes.last().bytes, "$GET,2\r\n");
    clock.advance(50);
    EXPECT_EQ(dialog.count("exitButton"), 1);
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
    EXPECT_FALSE(driver->readIgcMode());
    EXPECT_FALSE(port->writes.last().bytes.startsWith("$GET,3"));
    // Later answers do not end the read a second time.
    port->deliver("$NOISE\r\n");
    EXPECT_EQ(dialog.count("exitButton"), 1);
}

TEST_F(JobCycle, EmptyListNeitherCommitsNorEnablesTheExit) {
    script.on("$LIST\r\n", "$END\r\n");
    dialog.autoCommitValue = true;
    connect();
    EXPECT_FALSE(dialog.called("exitButton"));
    EXPECT_FALSE(dialog.called("enableExit(1)"));
    EXPECT_FALSE(dialog.log.textValue().isEmpty());
}

TEST_F(JobCycle, WithoutFullReadOnlyTheListIsRead) {
    script.on("$LIST\r\n", "$FL,1,2021-05-01,10:00,60\r\n$END\r\n");
    dialog.fullReadValue = false;
    connect();
    EXPECT_EQ(port->writes.size(), 1);
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
}

}  // namespace
}  // namespace vs
