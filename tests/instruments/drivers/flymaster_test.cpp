// The Flymaster drivers: requests, identity, waypoints, the flight list, binary track
// downloads with their recovery, and the upload sentences.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <random>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "geo/distance.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_port.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

const QByteArray kB1("\xB1", 1), kB2("\xB2", 1), kB3("\xB3", 1);

QByteArray binaryPacket(quint8 kind, const QByteArray& cargo) {
    QByteArray p(2, static_cast<char>(kind));
    p += static_cast<char>(cargo.size());
    p += cargo;
    quint8 sum = static_cast<quint8>(cargo.size());
    for (char c : cargo) sum ^= static_cast<quint8>(c);
    return p + static_cast<char>(sum);
}

// The packets of the recorded track (tests/data/instruments/flymaster_track.transcript).
const QByteArray kInfo = binaryPacket(0xA0, QByteArray("B1NAV\x00\x01\x02", 8));
const QByteArray kPosition = QByteArray::fromHex("A1A11180D07C2B0048B3F5FFD2041E236E910000F3");
const QByteArray kDeltas = QByteArray::fromHex("A2A20C803CFF05FF0100FF01FB01FF4F");
const QByteArray kEnd = QByteArray::fromHex("A3A3010001");

const QByteArray kListRequest = "$PFMDNL,LST,*56\r\n";
const QByteArray kFlightRequest = "$PFMDNL,120615102030,*1C\r\n";
const QByteArray kOneFlight = "$PFMLST,001,000,15.06.2012,10:20:30,00:05:00*3B\r\n";

QByteArray damaged(QByteArray p) {
    p[5] = static_cast<char>(p[5] ^ 0x40);
    return p;
}

struct FlymasterTest : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<FlymasterB1Nav> driver = std::make_shared<FlymasterB1Nav>(true);

    void SetUp() override {
        loadLanguage("ENG");
        resetFlymasterTrackState();
        driverSettings().igcCode = "XXX";
        dialog.utcOffsetValue = "02:00";
        dialog.utcOffsetModeValue = 1;
    }
    void TearDown() override {
        driverSettings().igcCode.clear();
        instrumentTrace().lenientChecksums = false;
    }
    void connect(bool readFlights) {
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0", readFlights));
        settle();
    }
    void settle() {
        for (int i = 0; i < 6; ++i) clock.processEvents();
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
    RawFlightPtr onlyFlight() { return dialog.flights().size() == 1 ? dialog.flights().first() : nullptr; }
};

TEST_F(FlymasterTest, RequestsAreExactSentencesAndBytes) {
    connect(false);
    auto flight = RawFlight::create();
    flight->setFlightDate(QDate(2012, 6, 15));
    flight->setTimeStartRaw("10:20:30");
    clock.clearSleeps();
    driver->requestSingleFlight(flight);
    EXPECT_EQ(clock.sleeps().first(), 500);  // the instrument needs a pause first
    EXPECT_TRUE(driver->binaryMode());
    driver->requestWptInfo();
    EXPECT_FALSE(driver->binaryMode());
    driver->requestFlightMemory();
    dialog.clearCalls();
    driver->requestNextBlock();
    EXPECT_FALSE(dialog.called("registerTimer(2,1)"));
    driver->requestSameBlock();
    EXPECT_TRUE(dialog.called("registerTimer(2,1)"));
    driver->requestStopTransmission();
    driver->clearWaypoints();
    EXPECT_EQ(written(), (QList<QByteArray>{"$PFMSNP,*3A\r\n", kFlightRequest, "$PFMWPL,*3C\r\n", kListRequest, kB1,
                                            kB2, kB3, "$PFMWPD,LST,*53\r\n"}));
    EXPECT_EQ(driver->symRequest(), "CLEARWPT");
}

// The line, delays and offers of the B1 Nav are in line_and_offers_test.cpp.
TEST_F(FlymasterTest, PortNamesFamilyAndRegistration) {
    connect(false);
    driverSettings().additionalPortNamesFdti = "CP210";
    EXPECT_EQ(driver->comNameMask(), "VCP;SERIAL INTF;FDTI;CP210");
    driverSettings().additionalPortNamesFdti.clear();

    Flymaster family;
    FlymasterLive live;
    EXPECT_EQ(family.modelCaption(), family.className());  // never offered
    EXPECT_EQ(family.sentenceDelay(), 2000);
    EXPECT_EQ(live.airspaceSentenceDelay(), 2000);
    EXPECT_EQ(live.modelCaption(), "FlyMaster GPS/NAV/LIVE");
    EXPECT_TRUE(live.canDeleteWaypoints() && live.wptEnabled() && live.airspaceSupport() && live.canFilterDate());
    EXPECT_TRUE(driver->defaultInfoText().startsWith("Instrument: FlyMaster B1 Nav\r\n----"));

    registerFlymasterDrivers();
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("FLYMASTERLIVE", "VARIOMITGPS"));
    EXPECT_EQ(DriverRegistry::instance().create("FLYMASTERB1NAV")->modelCaption(), "FlyMaster B1 Nav");
    for (const char* c : {"FLYMASTERLIVE", "FLYMASTERB1NAV", "FLYMASTER"}) DriverRegistry::instance().remove(c);
}

TEST_F(FlymasterTest, IdentityThenWaypointsOnConnecting) {
    script.on("$PFMSNP,*3A\r\n", "$PFMSNP,B1NAV,Hans Muster,4711,1.23f,x*2F\r\n");
    script.on("$PFMWPL,*3C\r\n",
              "$PFMWPL,4730.500,N,01115.000,E,0950,KOESSEN,1*71\r\n$PFMWPL,0730.000,S,07000.250,W,3200,ANDES,0*60\r\n");
    connect(false);
    EXPECT_EQ(driver->model(), "B1NAV");
    EXPECT_EQ(driver->owner(), "Hans Muster");
    EXPECT_EQ(driver->serial(), 4711);
    EXPECT_EQ(driver->firmware(), "1.23f");
    EXPECT_TRUE(driver->readMode());
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    ASSERT_EQ(driver->locationCount(), 2u);
    const LocationPtr koessen = placeRecord(*driver->wptList()[0]);
    EXPECT_EQ(koessen->breite, 4750833);  // 47°30.5' = 47.508333
    EXPECT_EQ(koessen->laenge, 1125000);
    EXPECT_EQ(koessen->hoehe, 950);
    EXPECT_EQ(koessen->name, "KOESSEN");
    EXPECT_EQ(koessen->shortName, "KOE095");
    const LocationPtr andes = placeRecord(*driver->wptList()[1]);
    EXPECT_EQ(andes->breite, -750000);
    EXPECT_EQ(andes->laenge, -7000417);
    EXPECT_TRUE(dialog.log.textValue().endsWith("\r\n\r\nWaypoints = KOE095 KOESSEN              950 MSL\r\n"
                                                "            AND320 ANDES               3200 MSL"));
}

TEST_F(FlymasterTest, EmptyOwnerKeepsTheFieldsInPlace) {
    script.on("$PFMSNP,*3A\r\n", "$PFMSNP,B1NAV,,4711,1.23f*47\r\n");
    connect(false);
    EXPECT_EQ(driver->owner(), "");
    EXPECT_EQ(driver->serial(), 4711);
    EXPECT_EQ(driver->firmware(), "1.23f");
}

// The owner's name in the code the instrument wrote it in (UTF-8 here).
TEST_F(FlymasterTest, TheOwnerReadsInTheCodeTheInstrumentWroteIt) {
    const QByteArray sentence = "$PFMSNP,B1NAV,\xC5\x81\xC3\xB3" "d\xC5\xBA,4711,1.23f";
    quint8 sum = 0;
    for (const char c : sentence.mid(1)) sum ^= static_cast<quint8>(c);
    script.on("$PFMSNP,*3A\r\n", sentence + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n");
    connect(false);
    EXPECT_EQ(driver->owner(), QString::fromUtf8("Łódź"));
    EXPECT_EQ(driver->serial(), 4711);
}

TEST_F(FlymasterTest, FlightListArrivesSortedNumberedAndNamed) {
    script.on(kListRequest,
              "$PFMLST,003,000,20.06.2012,09:00:00,01:10:00*33\r\n"
              "$PFMLST,003,001,15.06.2012,14:00:00,00:30:00*3B\r\n"
              "$PFMLST,003,002,15.06.2012,10:20:30,00:05:00*3B\r\n");
    connect(true);
    ASSERT_EQ(dialog.flights().size(), 3);
    const QString day = date2Igc(QDate(2012, 6, 15)) + "XXX";
    const auto& f = dialog.flights();
    EXPECT_EQ(f[0]->number(), 1);
    EXPECT_EQ(f[0]->timeStartRaw(), "10:20:30");
    EXPECT_EQ(f[0]->timeStart(), "12:20");  // the dialog's offset of two hours
    EXPECT_EQ(f[0]->timeLand(), "12:25");
    EXPECT_EQ(f[0]->minutes(), 5);
    EXPECT_EQ(f[0]->extFileName(), day + "1.IGC");
    EXPECT_EQ(f[1]->number(), 2);
    EXPECT_EQ(f[1]->extFileName(), day + "2.IGC");
    EXPECT_EQ(f[2]->flightDate(), QDate(2012, 6, 20));
    EXPECT_EQ(f[2]->extFileName(), date2Igc(QDate(2012, 6, 20)) + "XXX1.IGC");
    EXPECT_EQ(f[2]->minutes(), 70);
    EXPECT_EQ(dialog.count("addFlight(3,last)"), 1);
    EXPECT_TRUE(dialog.log.textValue().startsWith("Erkenne Flug 3 von 3...")) << dialog.log.textValue().toStdString();
    // The earliest flight's track is asked for first.
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kFlightRequest}));
    EXPECT_TRUE(driver->binaryMode());
}

TEST_F(FlymasterTest, FlightOutsideTheDatesIsLeftOut) {
    script.on(kListRequest,
              "$PFMLST,002,000,20.06.2012,09:00:00,01:10:00*32\r\n"
              "$PFMLST,002,001,15.06.2012,14:00:00,00:30:00*3A\r\n");
    dialog.fullReadValue = false;
    dialog.vonValue = QDate(2012, 6, 18);
    dialog.bisValue = QDate(2012, 6, 30);
    connect(true);
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights().first()->flightDate(), QDate(2012, 6, 20));
    // Without a full read no track is asked for and the read ends at once.
    EXPECT_EQ(written().size(), 1);
    EXPECT_TRUE(dialog.log.textValue().startsWith("1 flight read.")) << dialog.log.textValue().toStdString();
    EXPECT_TRUE(dialog.called("enableExit(1)"));
}

// A listed flight of less than a minute has equal take-off and landing times (red in the
// list): its track is never asked for, neither as the first job nor as a later one.
const QByteArray kShortFlight = "$PFMLST,003,001,15.06.2012,11:00:10,00:00:40*38\r\n";
const QByteArray kShortRequest = "$PFMDNL,120615110010,*1D\r\n";
const QByteArray kLateRequest = "$PFMDNL,120615140000,*19\r\n";

TEST_F(FlymasterTest, FlightShorterThanAMinuteIsNotDownloadedFirst) {
    script.on(kListRequest, "$PFMLST,002,000,15.06.2012,11:00:10,00:00:40*38\r\n"
                            "$PFMLST,002,001,15.06.2012,14:00:00,00:30:00*3A\r\n");
    connect(true);
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_TRUE(dialog.flights()[0]->displayRed());
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kLateRequest}));
}

TEST_F(FlymasterTest, FlightShorterThanAMinuteIsSkippedAfterATrack) {
    script.on(kListRequest, "$PFMLST,003,000,15.06.2012,10:20:30,00:05:00*39\r\n" + kShortFlight +
                                "$PFMLST,003,002,15.06.2012,14:00:00,00:30:00*38\r\n");
    script.on(kFlightRequest, kInfo, 0, 1);
    script.on(kB1, kPosition, 0, 1);
    script.on(kB1, kDeltas, 0, 1);
    script.on(kB1, kEnd, 0, 1);
    connect(true);
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_FALSE(dialog.flights()[0]->trackPoints().isEmpty());
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kFlightRequest, kB1, kB1, kB1, kLateRequest}));
    EXPECT_FALSE(written().contains(kShortRequest));
}

TEST_F(FlymasterTest, RecordedTrackBecomesTrackPoints) {
    QFile file(QStringLiteral(VS_TEST_DATA) + "/instruments/flymaster_track.transcript");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto transcript = kit::parseTranscript(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(transcript);
    script = kit::fromTranscript(*transcript);
    connect(true);
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kFlightRequest, kB1, kB1, kB1}));
    const RawFlightPtr flight = onlyFlight();
    ASSERT_TRUE(flight);
    ASSERT_EQ(flight->trackPoints().size(), 3);
    const GarminTrackPoint& first = *flight->trackPoints()[0];
    EXPECT_EQ(first.trackTime, "10:20:30");
    EXPECT_NEAR(first.breite, 47.5, 1e-9);
    EXPECT_NEAR(first.laenge, 11.25, 1e-9);
    EXPECT_EQ(first.hoehe, 1234);
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(flight->trackPoints()[1]->trackTime, "10:20:31");
    EXPECT_NEAR(flight->trackPoints()[1]->breite, 47.501, 1e-9);
    EXPECT_EQ(flight->trackPoints()[2]->trackTime, "10:24:46");
    EXPECT_FALSE(flight->trackPoints()[2]->valid);
    EXPECT_EQ(driver->timeStart(), "10:20:30");  // from the first B record
    EXPECT_TRUE(flight->igcBuffer().isEmpty());  // the program builds the IGC text
    EXPECT_FALSE(dialog.timerRunning());
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_FALSE(driver->readIgcMode());
}

struct FlymasterDownload : FlymasterTest {
    void SetUp() override {
        FlymasterTest::SetUp();
        script.on(kListRequest, kOneFlight);
        script.on(kFlightRequest, kInfo, 0, 1);
    }
};

TEST_F(FlymasterDownload, DamagedPacketIsAskedForAgain) {
    script.on(kB1, damaged(kPosition), 0, 1);
    script.on(kB2, kPosition, 0, 1);
    script.on(kB1, kDeltas, 0, 1);
    script.on(kB1, kEnd, 0, 1);
    connect(true);
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kFlightRequest, kB1, kB2, kB1, kB1}));
    ASSERT_TRUE(onlyFlight());
    EXPECT_EQ(onlyFlight()->trackPoints().size(), 3);
    EXPECT_TRUE(onlyFlight()->igcBuffer().isEmpty());
}

TEST_F(FlymasterDownload, PacketThatStaysDamagedEndsTheFlightNotTheDownload) {
    script.on(kB1, damaged(kPosition), 0, 1);
    script.on(kB2, damaged(kPosition));
    connect(true);
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kFlightRequest, kB1, kB2, kB2, kB2, kB3}));
    ASSERT_TRUE(onlyFlight());
    EXPECT_EQ(onlyFlight()->igcBuffer(), "ERROR");
    EXPECT_TRUE(onlyFlight()->trackPoints().isEmpty());
    EXPECT_FALSE(driver->readIgcMode());
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().startsWith("Flight 1 could not be read: its data kept arriving damaged."));
    EXPECT_TRUE(dialog.log.textValue().contains("No flight arrived whole: none can be taken."));
    EXPECT_FALSE(dialog.timerRunning());
    clock.advance(10000);  // nothing waits any more
    EXPECT_EQ(port->writes.size(), 7);
}

TEST_F(FlymasterDownload, PacketThatStopsHalfWayIsAskedForAfterTwoSeconds) {
    script.on(kB1, kPosition.left(10), 0, 1);
    script.on(kB2, kPosition, 0, 1);
    script.on(kB1, kEnd, 0, 1);
    connect(true);
    EXPECT_EQ(written().size(), 3);
    clock.advance(1999);
    settle();
    EXPECT_EQ(written().size(), 3);
    clock.advance(1);
    settle();
    EXPECT_EQ(written(), (QList<QByteArray>{kListRequest, kFlightRequest, kB1, kB2, kB1}));
    ASSERT_TRUE(onlyFlight());
    EXPECT_EQ(onlyFlight()->trackPoints().size(), 1);
    EXPECT_FALSE(driver->readIgcMode());
}

TEST_F(FlymasterTest, DamagedSentenceIsDroppedUnlessChecksumsAreLenient) {
    script.on("$PFMSNP,*3A\r\n", "$PFMSNP,B1NAV,Hans Muster,4711,1.23f,x*2E\r\n", 0, 1);
    connect(false);
    EXPECT_TRUE(driver->model().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().startsWith("A damaged answer"));
    // The conversation starts over when nothing else comes.
    port->instrument().script() = kit::InstrumentScript();
    port->instrument().script().on("$PFMSNP,*3A\r\n", "$PFMSNP,B1NAV,Hans Muster,4711,1.23f,x*2F\r\n");
    clock.advance(2000);
    settle();
    EXPECT_EQ(written().count("$PFMSNP,*3A\r\n"), 2);
    EXPECT_EQ(driver->model(), "B1NAV");

    instrumentTrace().lenientChecksums = true;
    driver->setModel(QString());
    driver->setSymRequest("SERIALNO");
    port->deliver("$PFMSNP,B2NAV,Hans Muster,4711,1.23f,x*00\r\n");
    settle();
    EXPECT_EQ(driver->model(), "B2NAV");
}

TEST_F(FlymasterTest, UnansweredClearingStartsOverWithTheDevice) {
    connect(false);
    driver->clearWaypoints();
    clock.advance(2000);
    settle();
    EXPECT_EQ(written().last(), "$PFMSNP,*3A\r\n");
    EXPECT_EQ(driver->symRequest(), "SERIALNO");
}

TEST_F(FlymasterTest, InstrumentTextsAreCleaned) {
    script.on("$PFMSNP,*3A\r\n", QByteArray("$PFMSNP,B1/NAV\x01,Hans\\Muster,4711,1.23\x7F*") + "00\r\n");
    instrumentTrace().lenientChecksums = true;
    connect(false);
    EXPECT_EQ(driver->model(), "B1NAV");
    EXPECT_EQ(driver->owner(), "HansMuster");
    EXPECT_EQ(driver->firmware(), "1.23");
}

TEST_F(FlymasterDownload, GarbageNeitherCrashesNorPilesUp) {
    connect(true);
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        QByteArray noise;
        for (int i = 0; i < 257; ++i) noise += static_cast<char>(random() & 0xFF);
        port->deliver(noise);
        settle();
        clock.advance(700);
        settle();
        ASSERT_LE(driver->buffer().size(), 1024);
        ASSERT_LE(driver->runningBuffer()->content().size(), 259);
    }
    // The instrument's garbage ended the flight one way or another; the dialog can go on.
    EXPECT_TRUE(dialog.called("enableExit(1)") || driver->readIgcMode());
}

// ---- upload ----------------------------------------------------------------------------------

LocationPtr flymasterLocation(double lat, double lon, qint32 alt, const QString& name, bool land = false) {
    auto p = std::make_shared<Location>();
    p->breite = static_cast<qint32>(std::llround(lat * 100000));
    p->laenge = static_cast<qint32>(std::llround(lon * 100000));
    p->hoehe = alt;
    p->name = name;
    p->land = land;
    return p;
}

TEST(FlymasterUpload, PlaceSentences) {
    FlymasterB1Nav driver;
    const auto sentence = [&](const LocationPtr& p) {
        return driver.location2WaypointSequence(LocationUploadPlace(p));
    };
    EXPECT_EQ(sentence(flymasterLocation(47.5, 11.25, 950, "TEST")),
              "$PFMWPR,4730.000,N,01115.000,E,,TEST            ,0950,*2B\r\n");
    const QByteArray south = sentence(flymasterLocation(-7.5, -70.00417, 3200, "Andes", true));
    EXPECT_TRUE(south.startsWith("$PFMWPR,0730.000,S,07000.250,W,,Andes           ,3200,1,*")) << south.toStdString();
    // Minutes are rounded in thousandths and never reach 60.000.
    EXPECT_TRUE(sentence(flymasterLocation(47.99999, 11.0, 0, "X")).startsWith("$PFMWPR,4759.999,N,01100.000,E,,"));
    // Nothing in a name can end the field or the sentence; accents go, other letters become "_".
    const QByteArray odd = sentence(flymasterLocation(47.5, 11.25, 950, QString::fromUtf8("Évian,*$\r\nСочи")));
    EXPECT_TRUE(odd.startsWith("$PFMWPR,4730.000,N,01115.000,E,,Evian     ____  ,0950,*")) << odd.toStdString();
    driverSettings().flymasterWaypointsAsLanding = true;
    EXPECT_TRUE(sentence(flymasterLocation(47.5, 11.25, 950, "TEST")).contains(",0950,1,*"));
    driverSettings().flymasterWaypointsAsLanding = false;
    auto airspace = std::make_shared<Airspace>();
    EXPECT_TRUE(driver.location2WaypointSequence(LocationUploadPlace(airspace)).isEmpty());
    EXPECT_TRUE(driver.airspace2WaypointSequence(LocationUploadPlace(flymasterLocation(47, 11, 0, "x"))).isEmpty());
    EXPECT_EQ(driver.openAirspaceSequence(3), "$PFMCTR,*32");
    EXPECT_EQ(driver.closeAirspaceSequence(), "$PFMCTT,*34");
}

QByteArray withChecksum(const QString& text) {
    quint8 sum = 0;
    for (QChar c : text.mid(1)) sum ^= static_cast<quint8>(c.unicode());
    return text.toLatin1() + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

TEST(FlymasterUpload, AirspaceSentencesInRadians) {
    FlymasterB1Nav driver;
    auto ctr = std::make_shared<Airspace>();
    ctr->name = "Test CTR";
    ctr->setKlasse("CTR");
    ctr->setFloor("GND");
    ctr->setCeiling("4500 MSL");
    ctr->addPoint(std::make_shared<AirspacePoint>(47.5, 11.0));
    ctr->addPoint(std::make_shared<AirspacePoint>(47.6, 11.5));
    ctr->addPoint(std::make_shared<AirspacePoint>(47.4, 11.2));
    ctr->recalc();
    EXPECT_EQ(driver.airspace2WaypointSequence(LocationUploadPlace(ctr)),
              (QList<QByteArray>{withChecksum("$PFMCTD,0,4500,9,0.1919862177,0.2007128640,Test CTR,"),
                                 withChecksum("$PFMCTP,0.8290313947,0.1919862177,"),
                                 withChecksum("$PFMCTP,0.8307767239,0.2007128640,"),
                                 withChecksum("$PFMCTP,0.8272860654,0.1954768762,")}));

    auto round = std::make_shared<Airspace>();
    round->setKlasse("GP");
    auto circle = std::make_shared<AirspaceArc>(47.045, 11.25);
    circle->zentrum = std::make_shared<AirspacePoint>(47.0, 11.25);
    circle->endpunkt = std::make_shared<AirspacePoint>(47.045, 11.25);
    circle->radius = 5000;
    round->addPoint(circle);
    auto arc = std::make_shared<AirspaceArc>(47.05, 11.0);
    arc->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    arc->endpunkt = std::make_shared<AirspacePoint>(47.0, 11.07);
    arc->drehrichtung = -1;
    round->addPoint(arc);
    round->recalc();
    const QList<QByteArray> s = driver.airspace2WaypointSequence(LocationUploadPlace(round));
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[0].startsWith("$PFMCTD,0,0,8,"));
    EXPECT_EQ(s[1], withChecksum("$PFMCTC,0.8203047484,0.1963495408,5000"));
    // An arc gets its radius from the centre to its start; turning left, the end comes first.
    const QString radius = QString::number(std::llround(distBtwn(11.0, 47.0, 11.0, 47.05, 2) * 1000));
    const auto rad = [](double d) { return QString::number(d * 3.141592653589793 / 180, 'f', 10); };
    EXPECT_EQ(s[2], withChecksum("$PFMCTC,0.8203047484,0.1919862177," + radius + "," + rad(arc->endHeading()) + "," +
                                 rad(arc->startHeading()) + ","));
    EXPECT_GT(radius.toInt(), 5000);

    const auto code = [](const QString& klasse) {
        Airspace a;
        a.setKlasse(klasse);
        return FlymasterB1Nav::airspaceClass(a);
    };
    EXPECT_EQ(code("R"), "1");
    EXPECT_EQ(code("W"), "10");
    EXPECT_EQ(code("E"), "2");
    EXPECT_EQ(code("ctr"), "2");  // exact comparison
}

// ---- over a pseudo-terminal -----------------------------------------------------------------

TEST(FlymasterPty, IdentityListAndTrackOverARealPort) {
    loadLanguage("ENG");
    resetFlymasterTrackState();
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.on("$PFMSNP,*3A\r\n", "$PFMSNP,B1NAV,Hans Muster,4711,1.23f,x*2F\r\n");
    script.on("$PFMWPL,*3C\r\n", "$PFMWPL,4730.500,N,01115.000,E,0950,KOESSEN,1*71\r\n");
    script.on(kListRequest, kOneFlight);
    script.on(kFlightRequest, kInfo, 0, 1);
    script.on(kB1, kPosition, 0, 1);
    script.on(kB1, kDeltas, 0, 1);
    script.on(kB1, kEnd, 0, 1);
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<FlymasterB1Nav>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    ASSERT_TRUE(instrument.waitFor([&] { return driver->locationCount() == 1; }));
    EXPECT_EQ(driver->model(), "B1NAV");
    EXPECT_EQ(instrument.writes().first().line.baud, 57600u);
    driver->requestInfo();  // read mode: the flight list
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.called("enableExit(1)"); }));
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights().first()->trackPoints().size(), 3);
    EXPECT_EQ(instrument.received(), "$PFMSNP,*3A\r\n$PFMWPL,*3C\r\n" + kListRequest + kFlightRequest + kB1 + kB1 + kB1);
    driver->closeDevice();
}

}  // namespace
}  // namespace vs
