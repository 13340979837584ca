// The IQ Basic driver: its commands, settings and firmware rules, the identity chain, the
// waypoint list, the flight list (ending at "DONE" or after two quiet seconds, however slowly
// it comes), track downloads of our own and of real IGC files, the upload lines, and a session
// over a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/transport/serial_port.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

const QByteArray kList = "ACT_20_00\r\n";

QByteArray crlf(QByteArray text) {
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of an IGC file the driver keeps: B records with a possible time, the I line, and
// the HF lines but pilot, glider type and glider id.
QString keptLines(const QByteArray& file) {
    QString kept;
    for (const QByteArray& line : crlf(file).split('\n')) {
        if (line.isEmpty()) continue;
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        bool keep = l.startsWith('I') || (l.startsWith("HF") && !QByteArray("PLT,GTY,GID").contains(l.mid(2, 3)));
        if (l.startsWith('B'))
            keep = l.mid(1, 2).toInt() <= 23 && l.mid(3, 2).toInt() <= 59 && l.mid(5, 2).toInt() <= 59;
        if (keep) kept += QString::fromLatin1(l) + "\r\n";
    }
    return kept;
}

struct IqBasicTest : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<IqBasic> driver = std::make_shared<IqBasic>(true);

    void SetUp() override {
        loadLanguage("ENG");
        driverSettings().igcCode = "XXX";
        dialog.utcOffsetValue = "02:00";
        dialog.utcOffsetModeValue = 1;
    }
    void TearDown() override { driverSettings().igcCode.clear(); }
    // An instrument with firmware 1.1.07, serial number 12345 and pilot PILOT.
    void identity(const QByteArray& firmware = "RPA_02_5304") {
        script.on("ACT_BD_00\r\n", "IQ-BASIC GPS  \r\n");
        script.on("RPA_02\r\n", firmware + "\r\n");
        script.on("RPA_00\r\n", "RPA_00_3930\r\n");
        script.on("RFA_00\r\n", "RFA_00 50494C4F54\r\n");
    }
    void connect() {
        // An instrument without waypoints still ends their list (a test's own list comes first).
        script.on("ACT_31_00\r\n", " Done\r\n");
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        settle();
        driver->setReadMode(true);
    }
    void settle(int rounds = 8) {
        for (int i = 0; i < rounds; ++i) clock.processEvents();
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
};

TEST_F(IqBasicTest, CommandsAreExactBytes) {
    connect();
    auto flight = RawFlight::create();
    const struct {
        std::function<void()> command;
        QByteArray bytes;
        QString symbol;
        QList<int> pauses;
    } cases[] = {
        {[&] { driver->requestModel(); }, "RPA_01\r\n", "SERIALNO", {}},
        {[&] { driver->requestFirmware(); }, "RPA_02\r\n", "SERIALNO", {}},
        {[&] { driver->requestSerial(); }, "RPA_00\r\n", "SERIALNO", {}},
        {[&] { driver->requestOwner(); }, "RFA_00\r\n", "SERIALNO", {}},
        {[&] { driver->requestFlightMemory(); }, kList, "FLIGHTLIST", {}},
        {[&] { driver->requestWptInfo(); }, "ACT_31_00\r\n", "WPTINFO", {}},
        {[&] { flight->setNumber(1); driver->requestSingleFlight(flight); }, "ACT_21_00\r\n", "SINGLEFLIGHT", {}},
        {[&] { flight->setNumber(16); driver->requestSingleFlight(flight); }, "ACT_21_0F\r\n", "SINGLEFLIGHT", {}},
        {[&] { flight->setNumber(17); driver->requestSingleFlight(flight); }, "ACT_21_10\r\n", "SINGLEFLIGHT", {}},
        {[&] { flight->setNumber(256); driver->requestSingleFlight(flight); }, "ACT_21_FF\r\n", "SINGLEFLIGHT", {}},
        {[&] { driver->clearWaypoints(); }, "ACT_30_00\r\n", "CLEARWAYPOINTS", {200, 1500}},
        {[&] { driver->clearRoutes(); }, "ACT_40_00\r\n", "CLEARROUTES", {500, 500}},
        {[&] { driver->requestDeviceInfo(); }, "ACT_BD_00\r\n", "SERIALNO", {}},
    };
    for (const auto& c : cases) {
        port->writes.clear();
        clock.clearSleeps();
        c.command();
        ASSERT_EQ(port->writes.size(), 1) << c.symbol.toStdString();
        EXPECT_EQ(port->writes.first().bytes, c.bytes);
        EXPECT_TRUE(port->writes.first().purgeFirst);
        EXPECT_EQ(driver->symRequest(), c.symbol);
        EXPECT_EQ(clock.sleeps().mid(1), c.pauses);
    }
    // An index beyond two hex digits is never sent cut (257 would fetch flight 1).
    port->writes.clear();
    flight->setNumber(257);
    driver->requestSingleFlight(flight);
    EXPECT_TRUE(port->writes.isEmpty());
    EXPECT_EQ(IqBasic::trackIndex(0), "");
}

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(IqBasicTest, FirmwareDecidesWaypointsAndRoutes) {
    connect();
    EXPECT_TRUE(driver->defaultInfoText().startsWith("Instrument: Bräuniger IQ Basic GPS\r\n---"));
    const struct {
        const char* firmware;
        bool waypoints, routes;
    } cases[] = {{"1.1.07", true, false}, {"1.2.00", true, false}, {"1.1.06", false, false},
                 {"", false, false},      {"1.2.10", true, true},  {"1.22", true, true}};
    for (const auto& c : cases) {
        driver->setFirmware(c.firmware);
        EXPECT_EQ(driver->wptEnabled(), c.waypoints) << c.firmware;
        EXPECT_EQ(driver->canDeleteRoutes(), c.routes) << c.firmware;
    }
    IqBasic6015 twin;
    EXPECT_EQ(twin.modelCaption(), "FlyTec 6015");
    EXPECT_EQ(twin.className(), "IQBASIC6015");
    registerIqBasicDrivers();
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("IQBASIC6015", "COMPETINO_FAMILY"));
    for (const char* c : {"IQBASIC6015", "IQBASIC", "COMPETINO_BRAEUNIGER", "COMPETINO_FLYTEC", "COMPETINO_FAMILY"})
        DriverRegistry::instance().remove(c);
}

TEST_F(IqBasicTest, IdentityChainThenWaypoints) {
    identity();
    script.on("ACT_31_00\r\n",
              "WP ALPHA        ;N  47'12.345;E  11'22.333;  1234;   100\r\n"
              "S03             ;N   4'25.130;W  76'07.610;   950;   400\r\n"
              "WP NEAR0       ;S    '12.000;W 123'30.000;     5;   100\r\n"
              "WP SHORT        ;N  47'12.345;E  11'22.333\r\n"
              "WP FAR          ;N  91'00.000;E  11'22.333;  1234;   100\r\n"
              " Done\r\n");
    connect();
    EXPECT_EQ(written(), (QList<QByteArray>{"ACT_BD_00\r\n", "RPA_02\r\n", "RPA_00\r\n", "RFA_00\r\n", "ACT_31_00\r\n"}));
    EXPECT_EQ(driver->model(), "IQ-BASIC GPS");
    EXPECT_EQ(driver->firmware(), "1.1.07");
    EXPECT_EQ(driver->serial(), 12345);
    EXPECT_EQ(driver->owner(), "PILOT");
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    EXPECT_TRUE(dialog.log.textValue().contains(pdbTxt(97612)));  // in the pilot's language
    EXPECT_EQ(driver->symRequest(), "");  // "Done" ended the list
    ASSERT_EQ(driver->locationCount(), 3u);
    const LocationPtr alpha = placeRecord(*driver->wptList()[0]);
    EXPECT_EQ(alpha->name, "ALPHA");
    EXPECT_EQ(alpha->breite, 4720575);  // 47 degrees 12.345 minutes
    EXPECT_EQ(alpha->laenge, 1137222);
    EXPECT_EQ(alpha->hoehe, 1234);
    const LocationPtr s03 = placeRecord(*driver->wptList()[1]);  // entered at the instrument
    EXPECT_EQ(s03->name, "S03");
    EXPECT_EQ(s03->breite, 441883);
    EXPECT_EQ(s03->laenge, -7612683);
    const LocationPtr near = placeRecord(*driver->wptList()[2]);
    EXPECT_EQ(near->breite, -20000);
    EXPECT_EQ(near->laenge, -12350000);
    EXPECT_TRUE(dialog.log.textValue().contains("Waypoints =        ALPHA               1234 MSL"))
        << dialog.log.textValue().toStdString();
}

TEST_F(IqBasicTest, OldFirmwareListsNoWaypointsAndAModelAnswerRestartsTheChain) {
    identity("RPA_02_5204");  // 1.1.06
    connect();
    EXPECT_EQ(driver->firmware(), "1.1.06");
    EXPECT_EQ(written().last(), "RFA_00\r\n");
    EXPECT_EQ(driver->symRequest(), "");
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    driver->setSymRequest("SERIALNO");
    port->deliver("RPA_01 IQ-BASIC 6015 \r\nnoise\r\n");
    settle();
    EXPECT_EQ(driver->model(), "RPA_01 IQ-BASIC 6015");
    EXPECT_EQ(written().count("RPA_02\r\n"), 2);  // the chain starts over from the firmware
    // A notification of a failed wait changes nothing.
    const int before = static_cast<int>(port->writes.size());
    driver->readDataSet(0x80);
    EXPECT_EQ(port->writes.size(), before);
}

TEST_F(IqBasicTest, FlightListEndsAtDoneInTheSameCall) {
    identity();
    script.on(kList, "FLIGHTS\r\n"
                     "0;24.07.13;10:15:30;x;01:30:45;x;2100;x;3.5;-4.2;55\r\n"
                     "1;24.07.12;08:00:00;x;00:20:00;x;1500;x;1.0;-1.5;40\r\n"
                     "2;99.12.30;08:00:00;x;00:20:00;x;1500;x;1.0;-1.5;40\r\n"
                     "3;24.07.12;09:00:00;x;00:20:00;x;1500;x;1.0;-1.5\r\n"
                     " Done\r\n");
    connect();
    dialog.fullReadValue = false;
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 3);
    const auto& f = dialog.flights();
    EXPECT_EQ(f[0]->number(), 2);
    EXPECT_EQ(f[0]->flightDate(), QDate(2024, 7, 12));  // year, month, day
    EXPECT_EQ(f[1]->number(), 1);
    EXPECT_EQ(f[1]->flightDate(), QDate(2024, 7, 13));
    EXPECT_EQ(f[1]->timeStart(), "12:15");
    EXPECT_EQ(f[1]->minutes(), 90);
    EXPECT_EQ(f[1]->timeLand(), "13:45");
    EXPECT_EQ(f[1]->maxA1(), 2100);
    EXPECT_DOUBLE_EQ(f[1]->maxAscent(), 3.5);
    EXPECT_DOUBLE_EQ(f[1]->maxDescent(), -4.2);
    EXPECT_EQ(f[1]->vMax(), 55);
    EXPECT_EQ(f[1]->device(), "IQ-BASIC GPS");
    EXPECT_EQ(f[2]->igcBuffer(), "ERROR");  // dated in the future
    EXPECT_EQ(driver->flightListCount(), 4u);  // the short line counts, the heading does not
    EXPECT_TRUE(driver->flightListString().isEmpty());
    EXPECT_EQ(dialog.calls().filter("addFlight").join(' '), "addFlight(2,more) addFlight(1,more) addFlight(3,last)");
    EXPECT_FALSE(dialog.called("timer"));
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
    // Later notifications do not finish the read again.
    port->deliver("stray\r\n");
    settle();
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
}

TEST_F(IqBasicTest, ASlowListIsReadWholeAndAQuietOneEndsTwoSecondsAfterItsLastLine) {
    identity();
    kit::ScriptRule& rule = script.on(kList, "0;24.07.12;08:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n", 0, 1);
    for (int i = 1; i < 4; ++i) {
        rule.answers << QString::asprintf("%d;24.07.12;%02d:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n", i, 8 + i).toLatin1();
        rule.delaysMs << 1500 * i;
    }
    rule.answers << " Done\r\n";
    rule.delaysMs << 6000;
    script.on(kList, "0;24.07.12;08:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n1;24.07.12;09:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n");
    connect();
    dialog.fullReadValue = false;
    driver->requestInfo();
    for (int t = 0; t < 12; ++t) {
        clock.advance(500);
        settle(3);
    }
    EXPECT_EQ(dialog.flights().size(), 4);
    EXPECT_EQ(dialog.count("addFlight(4,last)"), 1);
    // The instrument falls silent without "Done": two seconds after its last line.
    driver->requestFlightMemory();
    settle();
    EXPECT_TRUE(dialog.flights().isEmpty());
    clock.advance(1900);
    settle();
    EXPECT_TRUE(dialog.flights().isEmpty());
    clock.advance(100);
    settle();
    EXPECT_EQ(dialog.flights().size(), 2);
}

// What answers the flight request is a flight list only when it is one: the last lines of
// a waypoint list with their "Done" never give "no flights". The list that follows them is
// read; an instrument that sends none is asked once more, and then the pilot is told.
TEST_F(IqBasicTest, AnAnswerThatIsNoFlightListNeverGivesNoFlights) {
    identity();
    const QByteArray waypointTail = "WP BETA         ;N  47'13.000;E  11'23.000;  1500;   100\r\n Done\r\n";
    const QByteArray list = "0;24.07.12;08:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n Done\r\n";
    kit::ScriptRule& late = script.on(kList, waypointTail, 0, 1);  // the list comes after the tail
    late.answers << list;
    late.delaysMs << 500;
    script.on(kList, waypointTail, 0, 1);  // nothing follows the tail ...
    script.on(kList, list, 0, 1);          // ... and asked again, the list
    script.on(kList, waypointTail, 0, 2);  // never a list
    connect();
    dialog.fullReadValue = false;
    const QString noFlights = pdbTxt1(14476, QString());
    driver->requestInfo();
    settle();
    EXPECT_FALSE(dialog.log.textValue().contains(noFlights));
    clock.advance(500);
    settle();
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);

    driver->requestFlightMemory();
    settle();
    clock.advance(2000);
    settle();
    EXPECT_EQ(written().count(kList), 3);
    EXPECT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.count("enableExit(1)"), 2);

    driver->requestFlightMemory();
    for (int i = 0; i < 2; ++i) {
        settle();
        clock.advance(2000);
    }
    settle();
    EXPECT_EQ(written().count(kList), 5);
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt(96500))) << dialog.log.textValue().toStdString();
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_EQ(dialog.count("enableExit(1)"), 2);
    EXPECT_EQ(driver->symRequest(), "");
}

TEST_F(IqBasicTest, AFlightBeyondTheIndexRangeIsListedButNotDownloaded) {
    identity();
    script.on(kList, "256;24.07.12;08:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n"
                     "255;24.07.12;07:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n Done\r\n");
    script.on("ACT_21_FF\r\n", "");
    connect();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_EQ(dialog.flights()[1]->number(), 257);
    EXPECT_EQ(dialog.flights()[1]->igcBuffer(), "ERROR");
    EXPECT_EQ(written().last(), "ACT_21_FF\r\n");  // only the one that can be asked for
    EXPECT_TRUE(dialog.log.textValue().contains("Flight 257 cannot be downloaded")) << dialog.log.textValue().toStdString();
}

// An index past every number (found by fuzzing) or below zero: listed, never asked for.
TEST_F(IqBasicTest, AnIndexPastEveryNumberOrBelowZeroIsNeverAskedFor) {
    identity();
    script.on(kList, "99999999999;24.07.12;08:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n"
                     "-3;24.07.12;07:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n"
                     "2;24.07.12;06:00:00;x;00:20:00;x;1500;x;1;-1;40\r\n Done\r\n");
    script.on("ACT_21_02\r\n", "");
    connect();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_EQ(dialog.flights()[0]->number(), 3);
    EXPECT_EQ(dialog.flights()[1]->number(), 0);
    EXPECT_EQ(dialog.flights()[2]->number(), 1000001);
    EXPECT_EQ(dialog.flights()[1]->igcBuffer(), "ERROR");
    EXPECT_EQ(dialog.flights()[2]->igcBuffer(), "ERROR");
    EXPECT_EQ(written().last(), "ACT_21_02\r\n");
    const QList<QByteArray> out = written();
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const QByteArray& w) { return w.startsWith("ACT_21_"); }), 1);
}

TEST_F(IqBasicTest, TrackKeepsTheLinesTheDialogBuildsTheFileFrom) {
    const QByteArray file = readFile(QStringLiteral(VS_TEST_DATA "/instruments/iq_basic_track.igc"));
    ASSERT_FALSE(file.isEmpty());
    identity();
    script.on(kList, "0;13.07.24;10:30:00;x;00:01:00;x;1500;x;1;-1;40\r\n Done\r\n");
    script.on("ACT_21_00\r\n", "ACT_21_00 answer\r\n$PBR noise\r\n" + file);
    connect();
    dialog.autoCommitValue = true;
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 1);
    const RawFlightPtr flight = dialog.flights().first();
    EXPECT_EQ(flight->igcBuffer(),
              "AXXX test\r\nHFDTE130724\r\nHFFXA035\r\nHFRFWFIRMWAREVERSION:1.22\r\nI013638FXA\r\n"
              "B1030004730000N01115000EA0150001550012\r\nB1030054730100N01115100EA0151001560012\r\n"
              "B1030104730200N01115200EA0152001570012\r\n");
    EXPECT_EQ(flight->igcBuffer().mid(11), keptLines(file));
    EXPECT_EQ(driver->serial(), 1234);
    EXPECT_EQ(flight->serial(), 1234);
    EXPECT_EQ(driver->firmware(), "1.22");
    EXPECT_EQ(flight->firmware(), "1.22");
    EXPECT_EQ(dialog.rangeMax, 120);
    EXPECT_TRUE(dialog.called("setValue(10)"));
    EXPECT_EQ(dialog.count("exitButton"), 1);
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
}

TEST_F(IqBasicTest, ThreeRealFlightsDownloadedOneAfterTheOther) {
    const QString folder = QStringLiteral(VS_SHARED_DATA "/igc/");
    const QStringList names{"napret.igc", "20180427.igc", "new_zealand.igc"};
    QList<QByteArray> files;
    for (const QString& name : names) files << readFile(folder + name);
    for (const QByteArray& f : files)
        if (f.isEmpty()) GTEST_SKIP() << "shared IGC files not found in " << folder.toStdString();
    identity();
    script.on(kList, "0;16.04.03;12:00:00;x;01:29:39;x;1100;x;1;-1;40\r\n"
                     "1;18.04.27;13:35:15;x;02:28:10;x;600;x;1;-1;40\r\n"
                     "2;09.11.06;23:48:08;x;04:20:22;x;1800;x;1;-1;40\r\n Done\r\n");
    for (int i = 0; i < 3; ++i)
        script.on(QString::asprintf("ACT_21_%02X\r\n", i).toLatin1(), crlf(files[i]) + "G0123456789ABCDEF\r\n");
    connect();
    dialog.autoCommitValue = true;
    driver->requestInfo();
    for (int i = 0; i < 60 && !dialog.called("exitButton"); ++i) settle(1);
    ASSERT_EQ(dialog.flights().size(), 3);
    // Sorted by date: the New Zealand flight of 2009 first.
    const int order[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const RawFlightPtr f = dialog.flights()[i];
        EXPECT_EQ(f->number(), order[i] + 1);
        EXPECT_EQ(f->igcBuffer(), "AXXX test\r\n" + keptLines(files[order[i]])) << names[order[i]].toStdString();
    }
    EXPECT_EQ(dialog.flights()[0]->firmware(), "2.1");  // from the New Zealand file's header
    EXPECT_EQ(written().mid(5), (QList<QByteArray>{kList, "ACT_21_02\r\n", "ACT_21_00\r\n", "ACT_21_01\r\n"}));
    EXPECT_EQ(dialog.count("exitButton"), 1);
    EXPECT_TRUE(dialog.log.textValue().contains("3 flights read"));
}

// ---- upload --------------------------------------------------------------------------------

LocationPtr iqBasicLocation(const QString& name, double lat, double lon, int alt) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    p->hoehe = alt;
    return p;
}

TEST(IqBasicUpload, WaypointLines) {
    IqBasic driver;
    EXPECT_EQ(driver.location2WaypointSequence(LocationUploadPlace(iqBasicLocation("ALPHA", 47.20575, 11.37222, 1234))),
              "ACT_32_00\r\nWP ALPHA        ;N  47'12.345;E  11'22.333;  1234;   100\r\n");
    EXPECT_EQ(IqBasic::placeLine("WP ", *iqBasicLocation("BRAVO", -47.20575, -11.37222, 5), 100),
              "WP BRAVO        ;S  47'12.345;W  11'22.333;     5;   100\r\n");
    EXPECT_EQ(IqBasic::placeLine("WP ", *iqBasicLocation("A VERY LONG NAME;X", 0, 0, 0), 100).left(16),
              "WP A VERY LONG N");
    EXPECT_EQ(IqBasic::coordinateText(975000), "  9'45.000");
    EXPECT_EQ(IqBasic::coordinateText(20000), "   '12.000");
    EXPECT_EQ(IqBasic::coordinateText(4705000), " 47'03.000");
    EXPECT_EQ(IqBasic::coordinateText(-12350000), "123'30.000");
    auto airspace = std::make_shared<Airspace>();
    EXPECT_TRUE(driver.location2WaypointSequence(LocationUploadPlace(airspace)).isEmpty());
    // What the driver writes, it reads back.
    EXPECT_EQ(iqBasicCoordinate("N " + IqBasic::coordinateText(4720575), QLatin1Char('N'), 90), 4720575);
    EXPECT_EQ(iqBasicCoordinate("S " + IqBasic::coordinateText(20000), QLatin1Char('N'), 90), -20000);
    EXPECT_EQ(iqBasicCoordinate("N 4712.345", QLatin1Char('N'), 90), 4720575);
    EXPECT_FALSE(iqBasicCoordinate("N 47'61.000", QLatin1Char('N'), 90));
    EXPECT_FALSE(iqBasicCoordinate("N", QLatin1Char('N'), 90));
}

TEST(IqBasicUpload, RouteFromFirmware121WithCylinders) {
    IqBasic driver;
    QList<SelectionEntry> route;
    for (int i = 0; i < 120; ++i) {
        auto info = std::make_shared<UploadRoutePoint>();
        info->cylinder = i == 0 ? 400 : 0;
        route << SelectionEntry{
            "", std::make_shared<LocationUploadPlace>(iqBasicLocation(QString("TP%1").arg(i), 47, 11, 900)), info};
    }
    driver.setFirmware("1.1.07");
    QList<RouteStep> steps = driver.getRouteSequence(route, "");
    ASSERT_EQ(steps.size(), 1);
    EXPECT_TRUE(steps.first().isText() && steps.first().text.isEmpty());
    driver.setFirmware("1.2.10");
    EXPECT_EQ(driver.getRouteSequence({}, "x").size(), 1);
    steps = driver.getRouteSequence(route, "");
    ASSERT_EQ(steps.size(), 2 + 98);
    EXPECT_EQ(steps[0].text, "ACT_40_00\r\n");
    EXPECT_FALSE(steps[1].isText());
    EXPECT_EQ(steps[1].pauseMs, 1200);
    EXPECT_EQ(steps[2].text, "ACT_42_00\r\nRP TP0          ;N  47'00.000;E  11'00.000;   900;   400\r\n\r\n");
    EXPECT_EQ(steps[3].text, "ACT_42_00\r\nRP TP1          ;N  47'00.000;E  11'00.000;   900;   100\r\n\r\n");
    EXPECT_TRUE(steps.last().text.contains("RP TP97 "));
}

// ---- over a pseudo-terminal -----------------------------------------------------------------

TEST(IqBasicPty, ConnectListAndDownloadOverARealPort) {
    loadLanguage("ENG");
    driverSettings().igcCode = "XXX";
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.on("ACT_BD_00\r\n", "IQ-BASIC GPS\r\n");
    script.on("RPA_02\r\n", "RPA_02_5304\r\n");
    script.on("RPA_00\r\n", "RPA_00_3930\r\n");
    script.on("RFA_00\r\n", "RFA_00 50494C4F54\r\n");
    script.on("ACT_31_00\r\n", "WP ALPHA        ;N  47'12.345;E  11'22.333;  1234;   100\r\n Done\r\n");
    script.on(kList, "0;13.07.24;10:30:00;x;00:01:00;x;1500;x;1;-1;40\r\n Done\r\n");
    const QByteArray file = readFile(QStringLiteral(VS_TEST_DATA "/instruments/iq_basic_track.igc"));
    script.on("ACT_21_00\r\n", file);
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<IqBasic6015>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    ASSERT_TRUE(instrument.waitFor([&] { return driver->locationCount() == 1 && driver->symRequest().isEmpty(); }));
    EXPECT_EQ(instrument.lineSettings().baud, 57600u);
    driver->requestInfo();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.called("enableExit(1)"); }));
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights().first()->igcBuffer(), "AXXX test\r\n" + keptLines(file));
    driver->closeDevice();
    driverSettings().igcCode.clear();
}

}  // namespace
}  // namespace vs
