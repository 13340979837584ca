// GlobalSat packets and the GH-625 driver: requests, identification, time zone, waypoints,
// the track list, lap and point packets, end of track, time-outs and damaged packets.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/globalsat_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/serial_port.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// ---- packet decoding -------------------------------------------------------------------------

TEST(GlobalSatPacket, DecodingTable) {
    struct Case {
        const char* bytes;
        const char* text;  // globalSatReceivedString
        GlobalSatPacketState state;
    };
    using S = GlobalSatPacketState;
    const Case cases[] = {
        {"0200014141", "20", S::Damaged},     // wrong checksum: the single blank
        {"0200014140", "0241", S::Complete},  // 00 ^ 01 ^ 41 = 40
        {"8000014140", "8041", S::Complete},  // any first byte
        {"02000000", "02", S::Complete},      // no payload
        {"02000007", "02", S::Complete},      // ... whatever the checksum
        {"0200000000", "02", S::Complete},
        {"020000", "", S::Incomplete},        // three bytes
        {"02000A0102030405060708", "20", S::Incomplete},  // 8 of 10 payload bytes
        {"02000A0102030405060708090A01", "020102030405060708090A", S::Complete},
        {"02000A0102030405060708090A0100", "20", S::Damaged},  // more than announced
        {"028000010203", "02", S::Damaged},   // a length that can never be met
    };
    for (const Case& c : cases) {
        EXPECT_EQ(globalSatReceivedString(hex(c.bytes)), hex(c.text)) << c.bytes;
        EXPECT_EQ(globalSatReceived(hex(c.bytes)).state, c.state) << c.bytes;
    }
    EXPECT_EQ(globalSatReceived(hex("02000A0102030405060708090A01")).packet, hex("020102030405060708090A"));
    EXPECT_EQ(globalSatBin2I(hex("0102")), 258);
    EXPECT_EQ(globalSatBin2I(hex("FFFF")), 65535);
    EXPECT_EQ(globalSatBin2I(hex("01")), 256);
    EXPECT_EQ(globalSatBin2L(hex("00000100")), 256);
    EXPECT_EQ(globalSatBin2L(hex("FFFFFFFE")), -2);
    EXPECT_EQ(globalSatBin2L(hex("0100")), 16777216);
    EXPECT_EQ(globalSatSendString(hex("78")), hex("00017879"));
    EXPECT_EQ(globalSatI2Bin(-1), hex("FFFF"));
    EXPECT_EQ(globalSatL2Bin(-2), hex("FFFFFFFE"));
}

// ---- the driver -------------------------------------------------------------------------------

QByteArray answer(quint8 id, const QByteArray& payload) {
    const QByteArray framed = globalSatSendString(payload);  // length, payload, checksum
    return QByteArray(1, static_cast<char>(id)) + framed;
}
QByteArray commandPacket(const QByteArray& commandAndParameters) {
    return QByteArray(1, '\x02') + globalSatSendString(commandAndParameters);
}

QByteArray identityPayload(int waypoints, int tracks, const QByteArray& model = "GH-625XT",
                           const QByteArray& owner = "PILOT") {
    QByteArray p(65, '\0');
    p.replace(0, model.size(), model);
    p.replace(25, 5, "V1.10");
    p.replace(42, owner.size(), owner);
    p[63] = static_cast<char>(waypoints);
    p[64] = static_cast<char>(tracks);
    return p;
}

QByteArray zone(int code, int halfHours, int summer) {
    QByteArray p(29, '\0');
    p[26] = static_cast<char>(code);
    p[27] = static_cast<char>(halfHours);
    p[28] = static_cast<char>(summer);
    return p;
}

QByteArray trackEntry(int yy, int mm, int dd, int h, int mi, int s, qint32 tenths, int number) {
    QByteArray e(31, '\0');
    const char head[] = {char(yy), char(mm), char(dd), char(h), char(mi), char(s)};
    e.replace(0, 6, QByteArray(head, 6));
    e.replace(7, 4, globalSatL2Bin(tenths));
    e.replace(27, 2, globalSatI2Bin(number));
    return e;
}

QByteArray pointRecord(double lat, double lon, qint16 alt, int tenths) {
    return globalSatL2Bin(static_cast<qint32>(std::llround(lat * 1e6))) +
           globalSatL2Bin(static_cast<qint32>(std::llround(lon * 1e6))) + globalSatI2Bin(alt) + QByteArray(3, '\0') +
           globalSatI2Bin(tenths);
}

// A points packet: 46 bytes before the first point.
QByteArray pointsPayload(const QList<QByteArray>& list) {
    QByteArray p(46, '\x11');
    for (const QByteArray& one : list) p += one;
    return p;
}

const QByteArray kIdentityRequest = hex("0200018584");
const QByteArray kZoneRequest = commandPacket(hex("86"));
const QByteArray kWaypointRequest = commandPacket(hex("77"));
const QByteArray kTrackListRequest = hex("0200017879");
const QByteArray kNext = commandPacket(hex("81"));
QByteArray trackPointsRequest(int number) { return commandPacket(hex("800001") + globalSatI2Bin(number)); }
const QByteArray kLap = answer(0x80, QByteArray(20, '\x33'));
const QByteArray kEndOfTrack = answer(0x8A, QByteArray());

struct Gh625Test : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<Gh625> driver = std::make_shared<Gh625>(true);

    void SetUp() override {
        loadLanguage("ENG");
        dialog.utcOffsetValue = "02:00";
        dialog.utcOffsetModeValue = 1;
    }
    void connect(bool readFlights = false) {
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0", readFlights));
        settle();
    }
    void settle() {
        for (int i = 0; i < 6; ++i) clock.processEvents();
    }
    void deliver(const QByteArray& bytes) {
        port->deliver(bytes);
        settle();
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
    // Connected and told the unit's offset, with a list of the given tracks.
    void listed(const QByteArray& entries, int tracks) {
        script.on(kIdentityRequest, answer(0x85, identityPayload(0, tracks)), 0, 1);
        script.on(kZoneRequest, answer(0x86, zone(18, 0, 1)), 0, 1);  // India with summer time
        script.on(kWaypointRequest, answer(0x77, QByteArray()), 0, 1);
        script.on(kTrackListRequest, answer(0x78, entries), 0, 1);
        connect();
        ASSERT_EQ(driver->utcOffsetMinutes(), 390);
        driver->requestInfo();
        settle();
    }
};

// The owner's name in its field of 11 bytes, in UTF-8: the letter its end cut off goes, the
// rest reads as written.
TEST_F(Gh625Test, TheOwnerReadsInTheCodeTheUnitWroteIt) {
    script.on(kIdentityRequest, answer(0x85, identityPayload(0, 0, "GH-625XT", "\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x81\xC4")));
    script.on(kZoneRequest, answer(0x86, zone(18, 0, 1)));
    script.on(kWaypointRequest, answer(0x77, QByteArray()));
    connect();
    EXPECT_EQ(driver->owner(), QString::fromUtf8("Łódź Á"));
}

TEST_F(Gh625Test, RequestsAreExactPackets) {
    connect();
    auto flight = RawFlight::create();
    flight->setRecLen(3);
    driver->requestSingleFlight(flight);
    driver->clearWaypoints();
    driver->requestFlightMemory();
    clock.clearSleeps();
    driver->requestNext();
    EXPECT_EQ(clock.sleeps().first(), 250);
    EXPECT_EQ(written(), (QList<QByteArray>{kIdentityRequest, hex("020005800001000387"), hex("02000375006412"),
                                            kTrackListRequest, hex("0200018180")}));
    EXPECT_TRUE(dialog.called("registerTimer(2,1)"));

    const SerialParameters& p = *driver->serialParameters();
    EXPECT_EQ(p.baudRate, 57600);
    EXPECT_EQ(p.dcbFlags, 0x20);
    EXPECT_EQ(p.xonLim, 49152);
    EXPECT_TRUE(driver->hasNoDirect() && driver->hasEditTrackPoints() && driver->wptEnabled());
    EXPECT_EQ(driver->sentenceDelay(), 250);
    EXPECT_EQ(driver->modelCaption(), "GlobalSAT GH-625/615");
    EXPECT_TRUE(driver->defaultInfoText().startsWith("Instrument: GlobalSAT GH-625/615\r\n----"));
    EXPECT_EQ(Gh625::timeZoneOffsets().size(), 76);
    registerGlobalSatDrivers();
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("GH625", "GLOBALSAT"));
    for (const char* c : {"GH625", "GLOBALSAT"}) DriverRegistry::instance().remove(c);
}

// The unit confirms a waypoint deletion: the pilot reads that it was done once it did, and
// that it failed when no confirmation came.
TEST_F(Gh625Test, AWaypointDeletionIsReportedOnlyOnceTheUnitConfirmsIt) {
    const QByteArray clear = commandPacket(hex("75") + globalSatI2Bin(100));
    script.on(clear, answer(0x75, QByteArray()), 0, 1);  // the first deletion only
    connect();
    driver->wptList() << std::make_shared<kit::FakePlace>("Brauneck", "DE");
    kit::ScriptedChooser ui;
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "silent");
        ui.choices = {2};
        driver->clearInstrument(&dialog);
        EXPECT_EQ(written().last(), clear);
        const QString log = dialog.log.textValue();
        EXPECT_EQ(log.startsWith(pdbTxt1(14421, "1")), confirmed) << log.toStdString();
        EXPECT_EQ(log.contains("no confirmation from the instrument within 2 seconds"), !confirmed) << log.toStdString();
        EXPECT_FALSE(driver->busy());
    }
}

TEST_F(Gh625Test, WaypointPackets) {
    auto place = std::make_shared<Location>();
    place->breite = 4750000;   // 47.5 N
    place->laenge = -1125000;  // 11.25 W
    place->hoehe = 950;
    place->name = "Wallberg";
    place->shortName = "WALLBERGKOPF";  // the instrument name takes three letters of it
    const QByteArray packet = driver->location2WaypointSequence(LocationUploadPlace(place));
    const QByteArray record = QByteArray("WAL095", 6) + QByteArray(2, '\0') + hex("03B6") + hex("02D4CAE0") + hex("FF5456B0");
    EXPECT_EQ(packet, commandPacket(hex("76") + globalSatI2Bin(1) + record));
    // The name takes seven bytes, filled with 0x00, and one 0x00 more.
    place->shortName.clear();
    place->area = "ABCDEFGHIJ";
    place->hoehe = 0;
    EXPECT_EQ(driver->location2WaypointSequence(LocationUploadPlace(place)).mid(6, 8), QByteArray("ABCDWA\0\0", 8));
    EXPECT_TRUE(driver->location2WaypointSequence(LocationUploadPlace(std::make_shared<Airspace>())).isEmpty());
    place->hoehe = 40000;  // beyond 16 bits: the nearest the unit can hold
    EXPECT_EQ(driver->location2WaypointSequence(LocationUploadPlace(place)).mid(14, 2), hex("7FFF"));
}

TEST_F(Gh625Test, IdentificationTimeZoneAndWaypoints) {
    QByteArray waypoints = QByteArray("TOP\0\0\0\0\0", 8) + globalSatI2Bin(1500) + globalSatL2Bin(47500000) +
                           globalSatL2Bin(-11250000);
    waypoints += QByteArray("LOW\0\0\0\0\0", 8) + globalSatI2Bin(-20) + globalSatL2Bin(-1000000) + globalSatL2Bin(0);
    script.on(kIdentityRequest, answer(0x85, identityPayload(12, 3) + "256813"));
    script.on(kZoneRequest, answer(0x86, zone(18, 0, 1)));
    script.on(kWaypointRequest, answer(0x77, waypoints));
    connect();
    EXPECT_EQ(driver->model(), "GH-625XT (TCM)");
    EXPECT_EQ(driver->firmware(), "V1.10");
    EXPECT_EQ(driver->owner(), "PILOT");
    EXPECT_EQ(driver->waypointCount(), 12);
    EXPECT_EQ(driver->trackCount(), 3);
    EXPECT_TRUE(driver->readMode());
    EXPECT_EQ(driver->utcOffsetMinutes(), 390);  // 5.5 h and an hour of summer time
    ASSERT_EQ(driver->locationCount(), 2u);      // 12 announced, two sent
    const LocationPtr top = placeRecord(*driver->wptList()[0]);
    EXPECT_EQ(top->name, "TOP");
    EXPECT_EQ(top->hoehe, 1500);
    EXPECT_EQ(top->breite, 4750000);
    EXPECT_EQ(top->laenge, -1125000);
    EXPECT_EQ(placeRecord(*driver->wptList()[1])->hoehe, -20);
    EXPECT_TRUE(driver->symRequest().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().contains(pdbTxt(97612) + "\r\n\r\nInstrument: GlobalSAT"));
    EXPECT_TRUE(dialog.log.textValue().contains("Waypoints = TOP150 TOP"));
    EXPECT_EQ(written(), (QList<QByteArray>{kIdentityRequest, kZoneRequest, kWaypointRequest}));
    // The request timer stays armed and ends the wait; late answers are dropped.
    clock.advance(2000);
    settle();
    EXPECT_EQ(driver->symRequest(), "ENDWAIT");
    deliver(answer(0x85, identityPayload(1, 1, "OTHER")));
    EXPECT_EQ(driver->model(), "GH-625XT (TCM)");
}

TEST_F(Gh625Test, TimeZoneCodes) {
    struct Case {
        int code, halfHours, summer, minutes;
    };
    for (const Case& c : {Case{18, 0, 1, 390}, Case{18, 0, 0, 330}, Case{118, 33, 1, 120}, Case{118, 20, 0, -240},
                          Case{100, 40, 1, 0}, Case{75, 0, 0, 240}, Case{48, 0, 0, -210}}) {
        driver = std::make_shared<Gh625>(true);
        script = kit::InstrumentScript();
        script.on(kIdentityRequest, answer(0x85, identityPayload(0, 0)));
        script.on(kZoneRequest, answer(0x86, zone(c.code, c.halfHours, c.summer)));
        connect();
        EXPECT_EQ(driver->utcOffsetMinutes(), c.minutes) << c.code << " " << c.halfHours;
    }
}

TEST_F(Gh625Test, TrackListGivesRawFlightsInLocalTime) {
    dialog.fullReadValue = false;
    // 62 bytes hold two entries; a third announced one is not there.
    const QByteArray entries = trackEntry(21, 7, 4, 9, 5, 0, 36000, 7) + trackEntry(21, 7, 3, 15, 0, 0, 6000, 8);
    listed(entries, 3);
    ASSERT_EQ(dialog.flights().size(), 2);
    const RawFlightPtr second = dialog.flights()[1];  // sorted by date
    EXPECT_EQ(second->flightDate(), QDate(2021, 7, 4));
    EXPECT_EQ(second->timeStartRaw(), "09:05:00");
    // 09:05 at the unit (UTC+6:30) is 02:35 UTC, 04:35 at the dialog's UTC+2.
    EXPECT_EQ(second->timeStart(), "04:35");
    EXPECT_EQ(second->minutes(), 60);
    EXPECT_EQ(second->timeLand(), "05:35");
    EXPECT_EQ(second->recLen(), 7);
    EXPECT_EQ(second->number(), 1);
    EXPECT_EQ(second->device(), "GH-625XT");
    EXPECT_EQ(dialog.flights()[0]->recLen(), 8);
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_FALSE(dialog.called("exitButton"));  // no automatic commit
}

TEST_F(Gh625Test, FutureOrMissingDatesAreMarked) {
    dialog.fullReadValue = false;
    const QDate next = QDate::currentDate().addYears(1);
    listed(trackEntry(next.year() - 2000, next.month(), next.day(), 10, 0, 0, 600, 1) +
               trackEntry(21, 13, 40, 10, 0, 0, 600, 2),
           2);
    ASSERT_EQ(dialog.flights().size(), 2);
    for (const RawFlightPtr& f : dialog.flights()) EXPECT_EQ(f->igcBuffer(), "ERROR");
}

TEST_F(Gh625Test, LapAndPointPacketsBecomeTrackPoints) {
    listed(trackEntry(21, 7, 4, 9, 5, 0, 36000, 7), 1);
    EXPECT_EQ(written().last(), trackPointsRequest(7));
    deliver(kLap);
    // The lap gives the start once in UTC: the unit's 09:05:00 less its 6:30.
    EXPECT_EQ(driver->currentFixTime(), "02:35:00");
    EXPECT_EQ(written().last(), kNext);
    // 76 bytes: two points (at 47 and 62), 1.5 s each, summed in tenths and rounded to whole
    // seconds for the records; the first point has no fix, which costs only that point.
    deliver(answer(0x80, pointsPayload({pointRecord(0, 0, 0, 15), pointRecord(47.5, 11.25, 1200, 15)})));
    deliver(answer(0x80, pointsPayload({pointRecord(47.501, 11.2501, 1210, 25)})));  // 61 bytes: one point
    deliver(answer(0x80, pointsPayload({})));                                        // 46 bytes: no point
    const RawFlightPtr flight = dialog.flights().first();
    ASSERT_EQ(flight->trackPoints().size(), 2);
    EXPECT_EQ(flight->trackPoints()[0]->trackTime, "02:35:03");
    EXPECT_NEAR(flight->trackPoints()[0]->breite, 47.5, 1e-9);
    EXPECT_NEAR(flight->trackPoints()[0]->laenge, 11.25, 1e-9);
    EXPECT_EQ(flight->trackPoints()[0]->hoehe, 1200);
    EXPECT_EQ(flight->trackPoints()[1]->trackTime, "02:35:06");  // 5.5 s after the start
    EXPECT_EQ(driver->timeStart(), "02:35:03");
    EXPECT_EQ(dialog.progressValue, 3);  // seconds from the first record
    deliver(kEndOfTrack);
    EXPECT_TRUE(dialog.called("updateFlightList(1)"));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_FALSE(driver->readIgcMode());
    EXPECT_EQ(written().count(kNext), 4);
}

// Intervals in tenths of a second add up over the whole track: 400 points 1.2 s apart end
// 8 minutes after the start, the records in whole seconds.
TEST_F(Gh625Test, TenthsOfASecondAddUpOverTheTrack) {
    listed(trackEntry(21, 7, 4, 9, 5, 0, 6000, 7), 1);
    deliver(kLap);
    for (int packet = 0; packet < 4; ++packet) {
        QList<QByteArray> list;
        for (int i = 0; i < 100; ++i) list.append(pointRecord(47.5 + (packet * 100 + i) * 1e-4, 11.25, 1200, 12));
        deliver(answer(0x80, pointsPayload(list)));
    }
    const RawFlightPtr flight = dialog.flights().first();
    ASSERT_EQ(flight->trackPoints().size(), 400);
    EXPECT_EQ(flight->trackPoints()[0]->trackTime, "02:35:01");
    EXPECT_EQ(flight->trackPoints()[1]->trackTime, "02:35:02");   // 2.4 s
    EXPECT_EQ(flight->trackPoints()[2]->trackTime, "02:35:04");   // 3.6 s
    EXPECT_EQ(flight->trackPoints()[99]->trackTime, "02:37:00");  // 120 s
    EXPECT_EQ(flight->trackPoints()[399]->trackTime, "02:43:00");
}

TEST_F(Gh625Test, TrackThatFallsSilentIsAskedAgainThenGivenUpAndTheNextOneRead) {
    listed(trackEntry(21, 7, 4, 9, 5, 0, 6000, 7) + trackEntry(21, 7, 4, 14, 0, 0, 6000, 9), 2);
    deliver(kLap);
    deliver(answer(0x80, pointsPayload({pointRecord(47.5, 11.25, 1200, 10)})));
    const int before = static_cast<int>(written().size());
    for (int i = 0; i < 2; ++i) {
        clock.advance(2000);
        settle();
        EXPECT_EQ(written().last(), kNext);  // asked again
    }
    EXPECT_EQ(written().size(), before + 2);
    clock.advance(2000);
    settle();
    const RawFlightPtr first = dialog.flights()[0];
    EXPECT_EQ(first->igcBuffer(), "ERROR");
    EXPECT_TRUE(first->trackPoints().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().startsWith("Flight 1 could not be read: the instrument stopped answering."));
    EXPECT_EQ(written().last(), trackPointsRequest(9));  // the next flight
    deliver(kLap);
    deliver(answer(0x80, pointsPayload({pointRecord(47.6, 11.3, 1300, 10)})));
    deliver(kEndOfTrack);
    EXPECT_EQ(dialog.flights()[1]->trackPoints().size(), 1);
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    // Still reported when the read is over; only the flight that came whole counts as read.
    EXPECT_TRUE(dialog.log.textValue().startsWith("Flight 1 could not be read"));
    EXPECT_TRUE(dialog.log.textValue().contains("1 flight read."));
    EXPECT_FALSE(driver->readIgcMode());
}

TEST_F(Gh625Test, DamagedPacketHasTheTrackReadAgain) {
    listed(trackEntry(21, 7, 4, 9, 5, 0, 6000, 7), 1);
    deliver(kLap);
    deliver(answer(0x80, pointsPayload({pointRecord(47.5, 11.25, 1200, 10)})));
    QByteArray bad = answer(0x80, pointsPayload({pointRecord(47.6, 11.3, 1300, 10)}));
    bad[20] = static_cast<char>(bad[20] ^ 0x01);
    deliver(bad);
    EXPECT_EQ(written().last(), trackPointsRequest(7));  // from its start again
    EXPECT_TRUE(dialog.flights().first()->trackPoints().isEmpty());
    deliver(kLap);
    deliver(answer(0x80, pointsPayload({pointRecord(47.5, 11.25, 1200, 10)})));
    deliver(answer(0x80, pointsPayload({pointRecord(47.6, 11.3, 1300, 10)})));
    deliver(kEndOfTrack);
    EXPECT_EQ(dialog.flights().first()->trackPoints().size(), 2);
    EXPECT_TRUE(dialog.flights().first()->igcBuffer().isEmpty());

    // Damaged every time: given up and reported.
    driver = std::make_shared<Gh625>(true);
    script = kit::InstrumentScript();
    listed(trackEntry(21, 7, 4, 9, 5, 0, 6000, 7), 1);
    for (int i = 0; i < Gh625::kTrackAttempts; ++i) {
        deliver(kLap);
        deliver(bad);
    }
    EXPECT_EQ(dialog.flights().first()->igcBuffer(), "ERROR");
    EXPECT_TRUE(dialog.log.textValue().startsWith("Flight 1 could not be read: its data kept arriving damaged."));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
}

TEST_F(Gh625Test, DamagedOrUnexpectedAnswersOutsideATrack) {
    script.on(kIdentityRequest, hex("85000A0102030405060708090A0B"));  // wrong checksum
    connect();
    EXPECT_TRUE(driver->model().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().startsWith("A damaged answer of the instrument was dropped."));
    // A track packet while the list is awaited is not taken for one.
    driver->setSymRequest("FLIGHTLIST");
    deliver(answer(0x80, pointsPayload({pointRecord(47.5, 11.25, 1200, 10)})));
    EXPECT_EQ(driver->symRequest(), "FLIGHTLIST");
    EXPECT_TRUE(driver->buffer().isEmpty());
}

TEST_F(Gh625Test, GarbageNeitherCrashesNorPilesUp) {
    listed(trackEntry(21, 7, 4, 9, 5, 0, 6000, 7) + trackEntry(21, 7, 4, 14, 0, 0, 6000, 9), 2);
    std::mt19937 random(625);
    for (int round = 0; round < 200; ++round) {
        QByteArray noise;
        for (int i = 0; i < 300; ++i) noise += static_cast<char>(random() & 0xFF);
        if (round % 3 == 0) noise[1] = noise[2] = 0;  // short announced lengths now and then
        deliver(noise);
        clock.advance(700);
        settle();
        ASSERT_LE(driver->buffer().size(), 32771);
    }
    EXPECT_TRUE(dialog.called("enableExit(1)") || driver->readIgcMode());
}

TEST(Gh625Pty, ConnectReadAndDownloadOverARealPort) {
    loadLanguage("ENG");
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.on(kIdentityRequest, answer(0x85, identityPayload(0, 1)));
    script.on(kZoneRequest, answer(0x86, zone(18, 0, 1)));
    script.on(kWaypointRequest, answer(0x77, QByteArray()));
    script.on(kTrackListRequest, answer(0x78, trackEntry(21, 7, 4, 9, 5, 0, 6000, 7)));
    script.on(trackPointsRequest(7), kLap, 0, 1);
    script.on(kNext,
              answer(0x80, pointsPayload({pointRecord(47.5, 11.25, 1200, 10), pointRecord(47.5001, 11.2501, 1201, 10)})),
              0, 1);
    script.on(kNext, kEndOfTrack, 0, 1);
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<Gh625>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    ASSERT_TRUE(instrument.waitFor([&] { return driver->utcOffsetMinutes() == 390 && driver->symRequest().isEmpty(); }));
    driver->requestInfo();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.called("enableExit(1)"); }));
    ASSERT_EQ(dialog.flights().size(), 1);
    const RawFlightPtr flight = dialog.flights().first();
    ASSERT_EQ(flight->trackPoints().size(), 2);
    EXPECT_EQ(flight->trackPoints()[0]->trackTime, "02:35:01");
    EXPECT_EQ(instrument.received(), kIdentityRequest + kZoneRequest + kWaypointRequest + kTrackListRequest +
                                         trackPointsRequest(7) + kNext + kNext);
    driver->closeDevice();
}

}  // namespace
}  // namespace vs
