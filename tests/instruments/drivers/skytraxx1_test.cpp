// The Skytraxx 1: identity and waypoints at connection, the flight list sent from the highest
// index down with a flight outside the dates holding its place, the tracks of the listed
// flights one after the other with the line speeds of every request, flights whose number
// does not fit the request, damaged answers, and the upload and delete sentences.

#include <gtest/gtest.h>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/transport/serial_parameters.h"
#include "mlr_dump_source.h"
#include "mlr_line_speeds.h"

namespace vs {
namespace {

using mlrtest::Fix;

QByteArray nmea(const QByteArray& body) {
    quint8 x = 0;
    for (qsizetype i = 1; i < body.size(); ++i) x ^= static_cast<quint8>(body[i]);
    return body + "*" + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

const QByteArray kStop(Mlr24Family::kStopTransmission);
const QByteArray kTrackList = "$PSTTL,*63\r\n";

Fix skytraxxFixAt(const QString& utc, double lat, double lon) {
    Fix f;
    f.utc = QDateTime::fromString(utc, Qt::ISODate);
    f.utc.setTimeZone(QTimeZone::utc());
    f.lat = lat;
    f.lon = lon;
    f.gpsAlt = 1500;
    return f;
}

// A track of n fixes a second apart, from the UTC time on.
QList<Fix> track(const QString& utc, int n) {
    QList<Fix> out;
    for (int i = 0; i < n; ++i)
        out << skytraxxFixAt(QDateTime::fromString(utc, Qt::ISODate).addSecs(i).toString(Qt::ISODate), 47.1 + i * 0.001,
                             11.2 - i * 0.001);
    return out;
}

struct Skytraxx1Test : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<Skytraxx1> driver = std::make_shared<Skytraxx1>(true);

    void SetUp() override {
        loadLanguage("ENG");
        dialog.utcOffsetValue = "02:00";
        dialog.utcOffsetModeValue = 1;
        dialog.vonValue = QDate(2012, 1, 1);
        dialog.bisValue = QDate(2012, 12, 31);
        script.on(Mlr24Family::kDeviceInfo, nmea("$PMLR,01,02,SKY,TRAXX,4711,3.43"));
        script.on("$PSTWPS\r\n", nmea("$PSTWPS,4730.123,N,01130.456,E, ABC ,1234") +
                                     nmea("$PSTWPS,0012.000,S,07700.500,W,LIMA,80"));
    }
    void settle() {
        for (int i = 0; i < 10; ++i) clock.processEvents();
    }
    void connect() {
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/rfcomm0"));
        settle();
    }
    QList<mlrtest::Speeds> speeds() const {
        QList<mlrtest::Speeds> out;
        for (const auto& w : port->writes) out.append({w.bytes, w.line.baud});
        return out;
    }
};

TEST_F(Skytraxx1Test, IdentityThenWaypoints) {
    connect();
    EXPECT_EQ(driver->model(), "SKYTRAXX");
    EXPECT_EQ(driver->serial(), 4711);
    EXPECT_EQ(driver->owner(), "");
    EXPECT_EQ(driver->firmware(), "3.43");
    EXPECT_TRUE(driver->readMode());
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    ASSERT_EQ(driver->locationCount(), 2u);
    const LocationPtr abc = placeRecord(*driver->wptList()[0]), lima = placeRecord(*driver->wptList()[1]);
    EXPECT_EQ(abc->shortName, "ABC");
    EXPECT_EQ(abc->breite, 4750205);
    EXPECT_EQ(abc->laenge, 1150760);
    EXPECT_EQ(abc->hoehe, 1234);
    EXPECT_EQ(lima->breite, -20000);
    EXPECT_EQ(lima->laenge, -7700833);
    EXPECT_TRUE(dialog.log.textValue().contains("\r\n\r\n" + pdbTxt(13223) + " = ABC    " + QString(18, ' ') + "  1234 MSL"));
    EXPECT_EQ(speeds(), (QList<mlrtest::Speeds>{
                            {kStop, 9600}, {QByteArray(Mlr24Family::kDeviceInfo), 38400}, {"$PSTWPS\r\n", 38400}}));
    EXPECT_EQ(driver->symRequest(), "WPTINFO");
}

TEST_F(Skytraxx1Test, DescendingListWithAPlaceholderThenEveryTrack) {
    const QList<Fix> first = track("2012-06-15T10:15:30", 25), second = track("2012-06-16T09:00:00", 7);
    script.on(kTrackList, nmea("$PSTTL,2,2,15.06.12,10:15:30,01:20:00") +
                              nmea("$PSTTL,2,1,01.01.11,08:00:00,00:30:00") +
                              nmea("$PSTTL,2,0,16.06.12,09:00:00,00:10:00"));
    script.on("$PSTTR,02\r\n", mlrtest::dump(first, 10, 3));
    script.on("$PSTTR,00\r\n", mlrtest::dump(second, 10));
    connect();
    port->writes.clear();
    driver->requestInfo();  // read mode: the list
    settle();
    ASSERT_EQ(dialog.flights().size(), 2);
    const RawFlightPtr a = dialog.flights()[0], b = dialog.flights()[1];
    EXPECT_EQ(a->number(), 3);
    EXPECT_EQ(b->number(), 1);
    EXPECT_EQ(a->timeStart(), "12:15");
    EXPECT_EQ(a->minutes(), 80);
    EXPECT_EQ(a->timeLand(), "13:35");
    EXPECT_EQ(a->device(), "SKYTRAXX");
    EXPECT_FALSE(a->extFileName().isEmpty());
    ASSERT_EQ(a->trackPoints().size(), 25);
    ASSERT_EQ(b->trackPoints().size(), 7);
    EXPECT_EQ(a->trackPoints().first()->trackTime, "10:15:30");
    EXPECT_NEAR(a->trackPoints().last()->breite, 47.1 + 24 * 0.001, 0.00002);
    EXPECT_NEAR(a->trackPoints().last()->laenge, 11.2 - 24 * 0.001, 0.00002);
    EXPECT_EQ(speeds(), (QList<mlrtest::Speeds>{{kTrackList, 38400},
                                                {"$PSTTR,02\r\n", 38400},
                                                {kStop, 9600},
                                                {"$PSTTR,00\r\n", 38400},
                                                {kStop, 9600}}));
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt2(14551, "2", "2 " + driver->filterDateText())));
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
    EXPECT_FALSE(driver->readIgcMode());
    // Later bytes do not report or commit the read once more.
    port->deliver(nmea("$PSTWPS,4730.123,N,01130.456,E,XYZ,1"));
    settle();
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
}

TEST_F(Skytraxx1Test, ListWithoutFullReadAndAnUnreadableEntry) {
    dialog.fullReadValue = false;
    script.on(kTrackList, nmea("$PSTTL,4,4,15.06.12,10:00:00,00:10:00") +
                              nmea("$PSTTL,4,3,kein Datum,10:00:00,00:10:00") +
                              nmea("$PSTTL,4,2,16.06.12,10:00:00,00:10:00"));
    connect();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 1);  // the unreadable entry ended the list
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt1(14476, driver->filterDateText())));
    EXPECT_FALSE(dialog.called("enableExit(1)"));
    EXPECT_FALSE(dialog.called("exitButton"));
}

TEST_F(Skytraxx1Test, AFlightBeyondTheTwoDigitIndexIsListedButNotAskedFor) {
    // 102 flights; all but the newest lie outside the dates.
    QByteArray list = nmea("$PSTTL,101,101,15.06.12,10:00:00,00:10:00");
    for (int i = 100; i >= 0; --i) list += nmea("$PSTTL,101," + QByteArray::number(i) + ",01.01.10,10:00:00,00:10:00");
    script.on(kTrackList, list);
    connect();
    port->writes.clear();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights()[0]->number(), 102);
    ASSERT_EQ(port->writes.size(), 1);  // the list request only: "$PSTTR,01" would fetch flight 2
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt1(14641, "102")));

    auto far = RawFlight::create();
    far->setNumber(100);
    EXPECT_EQ(Skytraxx1::flightIndex(far), "99");
    far->setNumber(1);
    EXPECT_EQ(Skytraxx1::flightIndex(far), "00");
    far->setNumber(101);
    EXPECT_EQ(Skytraxx1::flightIndex(far), "");
    port->writes.clear();
    driver->requestSingleFlight(far);
    EXPECT_TRUE(port->writes.isEmpty());  // never a cut number
}

TEST_F(Skytraxx1Test, AListNumberPastEveryNumberIsNeverAskedFor) {
    script.on(kTrackList, nmea("$PSTTL,99999999999,99999999999,15.06.12,10:00:00,00:10:00") +
                              nmea("$PSTTL,99999999999,5,,10:00:00,00:10:00"));
    connect();
    port->writes.clear();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_GT(dialog.flights()[0]->number(), 100);
    EXPECT_EQ(Skytraxx1::flightIndex(dialog.flights()[0]), "");
    EXPECT_EQ(port->writes.size(), 1);  // the list request only
}

// A duration of 900,000 hours (found by fuzzing) is held in range, also for the progress of
// the flight's download.
TEST_F(Skytraxx1Test, ADurationPastAnyFlightIsHeldInRange) {
    script.on(kTrackList, nmea("$PSTTL,0,0,15.06.12,10:00:00,900000:10:00"));
    script.on("$PSTTR,00\r\n", mlrtest::dump(track("2012-06-15T10:00:00", 3), 10));
    connect();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights()[0]->minutes(), 1000000);
    EXPECT_EQ(dialog.flights()[0]->trackPoints().size(), 3);
    EXPECT_EQ(dialog.rangeMax, 1000000 * 60 + 60);
}

TEST_F(Skytraxx1Test, DamagedAnswersAreDropped) {
    script.on(kTrackList, nmea("$PSTTL,0,0,15.06.12,10:00:00,00:10:00").replace("10:00:00", "10:00:01"));
    connect();
    driver->requestInfo();
    settle();
    EXPECT_TRUE(dialog.flights().isEmpty());  // checksum of the other text
    port->deliver(nmea("$PSTTL,0,0,15.06.12,10:00:00,00:10:00"));
    settle();
    EXPECT_EQ(dialog.flights().size(), 1);
}

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(Skytraxx1Test, LimitsFirmwareAndPlacesDecideWhatItOffers) {
    connect();
    EXPECT_EQ(driver->taste(), "Page/Menu");
    EXPECT_EQ(driver->airspaceCount(), 999u);
    EXPECT_EQ(driver->maxWaypointsAtOnce(), 0);  // no limit
    struct Case {
        const char* firmware;
        bool canDelete;
    };
    for (const Case c : {Case{"3.43", true}, Case{"3,43a", true}, Case{"3.42", false}, Case{"V3.50", false}}) {
        driver->setFirmware(c.firmware);
        EXPECT_EQ(driver->canDeleteWaypoints(), c.canDelete) << c.firmware;
        EXPECT_EQ(driver->canDeleteAirspaces(), c.canDelete) << c.firmware;
    }
    driverSettings().placeCount = {};
    EXPECT_FALSE(driver->wptEnabled());
    driverSettings().placeCount = [] { return 1; };
    EXPECT_TRUE(driver->wptEnabled());
    driverSettings().placeCount = {};
}

TEST_F(Skytraxx1Test, UploadSentencesAreExact) {
    auto place = std::make_shared<Location>();
    place->name = "Meduno";
    place->area = "IT";
    place->breite = -4550000;
    place->laenge = -25000;
    place->hoehe = 1200;
    Skytraxx1 s;
    EXPECT_EQ(s.location2WaypointSequence(LocationUploadPlace(place)),
              nmea("$GPWPL,4530.000,S,00015.000,W," + place->waypointName().toLatin1() + ",1200"));
    place->breite = 0;
    place->laenge = 0;
    place->hoehe = -5;
    EXPECT_EQ(s.location2WaypointSequence(LocationUploadPlace(place)),
              nmea("$GPWPL,0000.000,N,00000.000,E," + place->waypointName().toLatin1() + ",-5"));

    auto airspace = std::make_shared<Airspace>();
    airspace->name = QStringLiteral("Überlingen Segelflug CTR");
    airspace->setFloor("GND");
    airspace->setCeiling("FL100");
    airspace->setPoints({std::make_shared<AirspacePoint>(47.5, 9.25), std::make_shared<AirspacePoint>(47.75, 9.5),
                         std::make_shared<AirspacePoint>(-0.5, -9.0)});
    const LocationUploadPlace upload(airspace);
    EXPECT_EQ(s.airspace2WaypointSequence(upload),
              (QList<QByteArray>{nmea("$PBRCTRW,005,000,UEberlingen Segel,1000"), nmea("$PBRCTRW,005,001,GND>FL100        "),
                                 nmea("$PBRCTRW,005,002,P,4730.000,N,00915.000,E"),
                                 nmea("$PBRCTRW,005,003,P,4745.000,N,00930.000,E"),
                                 nmea("$PBRCTRW,005,004,P,0030.000,S,00900.000,W")}));
    EXPECT_EQ(s.getAirspaceSentences(upload), 5);
    airspace->hoehe = 150;
    EXPECT_TRUE(s.airspace2WaypointSequence(upload).first().contains(",0150*"));
    airspace->hoehe = 2500;
    EXPECT_TRUE(s.airspace2WaypointSequence(upload).first().contains(",2500*"));
    EXPECT_TRUE(s.airspace2WaypointSequence(LocationUploadPlace(place)).isEmpty());
    EXPECT_EQ(s.getAirspaceSentences(LocationUploadPlace(place)), 1);
}

TEST_F(Skytraxx1Test, DeleteCommands) {
    connect();
    port->writes.clear();
    clock.clearSleeps();
    driver->clearWaypoints();
    EXPECT_EQ(driver->symRequest(), "CLEARWAYPOINTS");
    driver->clearAirspaces();
    EXPECT_EQ(driver->symRequest(), "CLEARAIRSPACES");
    QList<QByteArray> sent;
    for (const auto& w : port->writes) sent << w.bytes;
    EXPECT_EQ(sent, (QList<QByteArray>{"$PSTAWPD*55\r\n", "$PSTAWPD*55\r\n", "$PSTASPD*51\r\n"}));
    int waited = 0;
    for (int ms : clock.sleeps()) waited += ms == 100 ? 0 : ms;  // the purges aside
    EXPECT_EQ(waited, 200 + 200 + 500 + 500);
}

}  // namespace
}  // namespace vs
