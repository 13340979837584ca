// The Competino family drivers: requests and their checksums, the model and firmware rules,
// identity, airspace memory and waypoints, the flight list, whole IGC files, the fallback of
// the extended list, damaged answers, the upload sentences and the clearing choices; a whole
// session over a pseudo-terminal with XON/XOFF around every answer.

#include <gtest/gtest.h>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_port.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

// The instrument's side of the frame, computed here on its own.
QByteArray framed(const QString& body) {
    // The checksum is the exclusive or of the characters between the dollar sign and the asterisk,
    // as two upper-case hex digits. For "$PBRCTRI," it comes to 60, as in kCtri below. The body
    // must begin with the dollar sign, which is skipped, and must not contain the asterisk, which
    // is added here.
    quint8 sum = 0;
    for (const QChar c : body.mid(1)) sum ^= static_cast<quint8>(c.unicode());
    return body.toLatin1() + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// The requests are written out with fixed checksums, so a mistake in framed() cannot hide the same
// mistake in the driver.
const QByteArray kSnp = "$PBRSNP,*21\r\n";
const QByteArray kCtri = "$PBRCTRI,*60\r\n";
const QByteArray kWps = "$PBRWPS,*38\r\n";
const QByteArray kTle = "$PBRTLE,*31\r\n";
const QByteArray kTl = "$PBRTL,*74\r\n";

// The index counts from 0 while flights are numbered from 1: flight 6 is asked for as 05.
QByteArray trackRequest(int index) { return framed(QString::asprintf("$PBRTR,%02d", index)); }

// An IGC file as a Competino sends it: B records of 38 characters, four G lines.
QByteArray igcFile(const QString& date, int hour, int fixes, char salt) {
    QByteArray text = "AFLY06125\r\nHFDTE" + date.toLatin1() + "\r\nHFPLTPILOT:Hans Muster\r\nI013638FXA\r\n";
    // One fix a minute, with the loop counter as the minute, so fixes must stay at 60 or fewer.
    // The counter also moves the latitude by thousandths of a minute, which makes each B record
    // different.
    for (int i = 0; i < fixes; ++i)
        text += QString::asprintf("B%02d%02d%02d4730%03dN01130456EA0150001550012\r\n", hour, i, 0, i).toLatin1();
    text += "LFLYNOTE\r\n";
    // Each G line is 33 characters: the G, its own number and 31 times the salt. Different salts
    // make the signatures of two files differ, so mixed-up files would be noticed.
    for (int g = 0; g < 4; ++g) text += "G" + QByteArray(32, salt).replace(0, 1, QByteArray::number(g)) + "\r\n";
    return text;
}

// Base of the tests that run against a scripted port. A test adds its answers to script, calls
// connect() and then drives the driver through settle() and the clock. Nothing moves on its own,
// so time limits can be tested to the tenth of a second.
struct CompetinoTest : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<CompetinoBraeuniger> driver = std::make_shared<CompetinoBraeuniger>(true);

    void SetUp() override {
        loadLanguage("ENG");
        driverSettings().igcCode = "XXX";
        dialog.utcOffsetValue = "02:00";
        dialog.utcOffsetModeValue = 1;
    }
    // These settings belong to the whole program and not to the fixture. They are put back so that
    // no place count, file code or lenient switch reaches the next test.
    void TearDown() override {
        driverSettings().igcCode.clear();
        driverSettings().placeCount = nullptr;
        instrumentTrace().lenientChecksums = false;
    }
    // An instrument that says who it is, with its airspace memory and no waypoints.
    void identity(const QString& model, const QString& firmware, int serialNumber = 4711) {
        script.on(kSnp, framed("$PBRSNP," + model + ",Hans Muster," + QString::number(serialNumber) + "," + firmware));
        script.on(kCtri, framed("$PBRCTRI,12,100,3456"));
    }
    // Opens the session and lets the chain of identity, airspace memory and waypoints run to its
    // end. Without a scripted identity the chain stops at the first request, and the clock is left
    // alone. With one, three requests have been written on return, which is why later checks skip
    // them with mid(3).
    void connect(bool readFlights = false) {
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0", readFlights));
        settle();
        // The waypoint list that follows the identity has no end line: it ends when quiet.
        if (driver->symRequest() == "WPTINFO") {
            clock.advance(CompetinoFamily::kWaypointQuietSeconds * 1000);
            settle();
        }
    }
    void settle() {
        // Several passes are needed because one answer can lead to the next request, whose answer
        // is then handled in a later pass. The clock is not advanced here.
        for (int i = 0; i < 8; ++i) clock.processEvents();
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
};

TEST_F(CompetinoTest, RequestsAreFramedWithTheirChecksums) {
    // The script is empty, so the driver stays at its unanswered identity request and the cases
    // below can be sent one at a time.
    connect();
    auto flight = RawFlight::create();
    const struct {
        std::function<void()> request;
        QByteArray bytes;
        QString symbol;
        QList<int> pauses;
    } cases[] = {
        {[&] { driver->requestCtrInfo(); }, kCtri, "CTRINFO", {}},
        {[&] { driver->requestFlightMemory(); }, kTl, "FLIGHTLIST", {}},
        {[&] { driver->requestWptInfo(); }, kWps, "WPTINFO", {}},
        {[&] { flight->setNumber(1); driver->requestSingleFlight(flight); }, "$PBRTR,00*6A\r\n", "SINGLEFLIGHT", {}},
        {[&] { flight->setNumber(6); driver->requestSingleFlight(flight); }, "$PBRTR,05*6F\r\n", "SINGLEFLIGHT", {}},
        {[&] { driver->clearWaypoints(); }, "$PBRWPX,,*1F\r\n", "CLEARWAYPOINTS", {200, 500}},
        {[&] { driver->clearRoutes(); }, "$PBRRTX,,*1E\r\n", "CLEARROUTES", {200, 500}},
        {[&] { driver->clearAirspaces(); }, "$PBRCTRD,,*41\r\n", "CLEARAIRSPACES", {2500}},
    };
    EXPECT_EQ(port->writes.first().bytes, kSnp);
    for (const auto& c : cases) {
        port->writes.clear();
        clock.clearSleeps();
        c.request();
        ASSERT_EQ(port->writes.size(), 1) << c.symbol.toStdString();
        EXPECT_EQ(port->writes.first().bytes, c.bytes);
        // Old input is thrown away before each request, so that a late answer to an earlier one is
        // not taken for the new answer.
        EXPECT_TRUE(port->writes.first().purgeFirst);
        EXPECT_EQ(driver->symRequest(), c.symbol);
        EXPECT_EQ(clock.sleeps().mid(1), c.pauses);  // after the purge's own 100 ms
    }
    // A track index beyond two digits is never sent cut.
    port->writes.clear();
    // Flight 101 has index 100, which needs three digits.
    flight->setNumber(101);
    driver->requestSingleFlight(flight);
    EXPECT_TRUE(port->writes.isEmpty());
}

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(CompetinoTest, PlacesDecideWaypointsAndRegistration) {
    connect();
    EXPECT_FALSE(driver->blockTransfer());
    EXPECT_TRUE(driver->defaultInfoText().startsWith("Instrument: Bräuniger Competino[+]/Compeo[+]\r\n---"));
    EXPECT_FALSE(driver->wptEnabled());  // an empty place list
    // Places are counted through this function. With none set, as after TearDown, uploading
    // waypoints is not offered.
    driverSettings().placeCount = [] { return 1; };
    EXPECT_TRUE(driver->wptEnabled());

    // The classes are registered for these checks alone and taken out again below, because the
    // registry outlives the test.
    registerCompetinoDrivers();
    DriverRegistry& registry = DriverRegistry::instance();
    EXPECT_TRUE(registry.derivesFrom("COMPETINO_FLYTEC", "VARIOMITGPS"));
    EXPECT_EQ(registry.create("COMPETINO_FLYTEC")->modelCaption(), "FlyTec 5020/5030/6020/6030");
    EXPECT_EQ(registry.create("COMPETINO_FAMILY")->modelCaption(), "COMPETINO_FAMILY");  // never offered
    for (const char* c : {"COMPETINO_BRAEUNIGER", "COMPETINO_FLYTEC", "COMPETINO_FAMILY"}) registry.remove(c);
}

TEST(CompetinoRules, ExtendedListAndRouteDeletionByModelAndFirmware) {
    // The cases sit on both sides of each limit. The extended list starts at 3.07 for the
    // Competino+ and 6020 but at 3.28 for the 6030. Route deletion starts at 3.09 for the
    // Competino+. A Compeo+ has it at 3.34, or already at 3.30 with serial number 6125. A plain
    // Competino has neither, even at 9.99. Upper and lower case make no difference.
    const struct {
        const char* model;
        const char* firmware;
        qint32 serial;
        bool extended, routes;
    } cases[] = {
        {"Competino+", "3.06", 1, false, false}, {"COMPETINO+", "3.07", 1, true, false},
        {"competino+ x", "3.09", 1, true, true}, {"Flytec 6020", "3.07", 1, true, false},
        {"6030", "3.27", 1, false, false},       {"Flytec 6030", "3.28", 1, true, false},
        {"Compeo+", "3.30", 1, true, false},     {"Compeo+", "3.30", 6125, true, true},
        {"Compeo+", "3.34", 1, true, true},      {"Competino", "9.99", 6125, false, false},
        {"5020", "3.40", 1, false, false},
    };
    for (const auto& c : cases) {
        // One class serves for models of both makes, since the rules go by the model text and not
        // by the driver class.
        CompetinoFlytec driver;
        driver.setModel(c.model);
        driver.setFirmware(c.firmware);
        driver.setSerial(c.serial);
        EXPECT_EQ(driver.extendedFlightRecord(), c.extended) << c.model << " " << c.firmware;
        EXPECT_EQ(driver.canDeleteRoutes(), c.routes) << c.model << " " << c.firmware;
    }
}

TEST_F(CompetinoTest, IdentityAirspaceMemoryAndWaypoints) {
    identity("Competino+", "3.09", 6125);
    // Four places in one answer, each testing a rule: the ordinary case, a southern place with
    // blanks around its name, a latitude letter that is neither N nor S, and minutes of 99 that
    // make the last one invalid. The invalid place is left out without stopping the list.
    script.on(kWps, framed("$PBRWPS,4730.123,N,01130.456,E,BRA,Brauneck,1555") +
                        framed("$PBRWPS,3351.417,S,15112.917,E,SYD, Sydney Opera ,5") +
                        framed("$PBRWPS,0730.000,X,07000.250,W,AND,Andes,3200") +
                        framed("$PBRWPS,4799.000,N,01130.456,E,BAD,Minutes beyond 60,1"));
    connect();
    EXPECT_EQ(written(), (QList<QByteArray>{kSnp, kCtri, kWps}));
    EXPECT_EQ(driver->model(), "Competino+");
    EXPECT_EQ(driver->owner(), "Hans Muster");
    EXPECT_EQ(driver->serial(), 6125);
    EXPECT_EQ(driver->firmware(), "3.09");
    EXPECT_EQ(driver->airspaceCount(), 12u);
    EXPECT_EQ(driver->airspacesAllowed(), 100u);
    EXPECT_TRUE(driver->readMode());
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    // 3456 points shown as 6.9 % means that a memory of about 50000 points is taken as full.
    EXPECT_TRUE(dialog.log.textValue().contains("Airspaces = 12 of 100 with 3456 points (6.9 %) used"))
        << dialog.log.textValue().toStdString();
    ASSERT_EQ(driver->locationCount(), 3u);
    const LocationPtr brauneck = placeRecord(*driver->wptList()[0]);
    // Places are kept in hundred-thousandths of a degree. 4730.123 is 47 degrees and 30.123
    // minutes; 30.123 / 60 is 0.50205, which gives 4750205.
    EXPECT_EQ(brauneck->breite, 4750205);
    EXPECT_EQ(brauneck->laenge, 1150760);
    EXPECT_EQ(brauneck->hoehe, 1555);
    EXPECT_EQ(brauneck->shortName, "BRA");
    const LocationPtr sydney = placeRecord(*driver->wptList()[1]);
    EXPECT_EQ(sydney->name, "Sydney Opera");
    EXPECT_EQ(sydney->breite, -3385695);
    EXPECT_EQ(sydney->laenge, 15121528);
    const LocationPtr andes = placeRecord(*driver->wptList()[2]);
    EXPECT_EQ(andes->breite, -750000);  // any other text than N is south
    // West is negative, and the result is rounded: 70 degrees and 0.250 minutes are 70.0041667
    // degrees, so 7000417 and not 7000416.
    EXPECT_EQ(andes->laenge, -7000417);
    EXPECT_TRUE(dialog.log.textValue().contains("\r\n\r\nWaypoints = BRA    Brauneck            1555 MSL"));
}

TEST_F(CompetinoTest, ShortAnswersAndDamagedOnesDoNotAdvance) {
    // A short identity is dropped; a damaged one is asked for again.
    QByteArray damaged = framed("$PBRSNP,Competino,Pilot,4711,3.01");
    // The third byte from the end is the last checksum digit, ahead of the carriage return and
    // line feed. Changing it leaves the sentence readable but its checksum wrong.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == '0' ? '1' : '0';
    // This answer is given once, so the repeated request gets the short one of the next rule.
    script.on(kSnp, damaged, 0, 1);
    script.on(kSnp, framed("$PBRSNP,Competino,Pilot,4711"), 0, 1);
    connect();
    // Two requests and no more: the damaged answer caused a second one, but the short answer,
    // whose checksum is right, did not cause a third. The driver still waits for its identity.
    EXPECT_EQ(written(), (QList<QByteArray>{kSnp, kSnp}));
    EXPECT_EQ(driver->model(), "");
    EXPECT_EQ(driver->symRequest(), "SERIALNO");
    EXPECT_TRUE(dialog.log.textValue().contains("damaged answer"));
    // A short airspace answer still connects, with counts of 0.
    port->deliver(framed("$PBRSNP,Competino,Pilot,4711,3.01"));
    settle();
    EXPECT_EQ(driver->model(), "Competino");
    EXPECT_EQ(written().last(), kCtri);
    port->deliver(framed("$PBRCTRI,12"));
    settle();
    EXPECT_EQ(driver->airspaceCount(), 0u);
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    // With the lenient switch a damaged answer counts all the same.
    instrumentTrace().lenientChecksums = true;
    // Puts the driver back to waiting for an identity, so that the same damaged bytes can be
    // judged again under the lenient switch.
    driver->setSymRequest("SERIALNO");
    port->deliver(damaged);
    settle();
    EXPECT_EQ(driver->firmware(), "3.01");
    EXPECT_EQ(written().last(), kCtri);
}

TEST_F(CompetinoTest, FlightListSortedInLocalTimeWithTheExtendedValues) {
    identity("Competino", "3.20");
    // The lines differ on purpose: a plain one, an extended one, text that is no sentence, and a
    // date with a four-digit year. The driver reads both kinds of list line whichever list it
    // asked for.
    script.on(kTl, framed("$PBRTL,3,0,20.06.12,09:00:00,01:10:00") +
                       framed("$PBRTLE,3,1,14.06.12,09:00:00,01:23:45,2100,1200,800,0,3.5,-4.2,55") + "noise\r\n" +
                       framed("$PBRTL,3,2,14.06.2012,23:30:00,00:45:30"));
    connect();
    dialog.fullReadValue = false;
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 3);
    const auto& f = dialog.flights();
    EXPECT_EQ(f[0]->number(), 3);  // the instrument's own numbers stay
    EXPECT_EQ(f[0]->flightDate(), QDate(2012, 6, 14));
    // The date stays that of the UTC start while the time is shown in local time. The flight of
    // 23:30 UTC therefore counts as 01:30 on the 14th and sorts before the one at 11:00 of the
    // same day.
    EXPECT_EQ(f[0]->timeStart(), "01:30");  // 23:30 UTC + 2 h
    EXPECT_EQ(f[0]->timeLand(), "02:15");
    EXPECT_EQ(f[0]->minutes(), 45);
    EXPECT_EQ(f[1]->number(), 2);
    EXPECT_EQ(f[1]->timeStart(), "11:00");
    EXPECT_EQ(f[1]->timeLand(), "12:23");
    // 1:23:45 is 83 whole minutes; the seconds are cut off, as they are in the landing time of
    // 12:23.
    EXPECT_EQ(f[1]->minutes(), 83);
    EXPECT_EQ(f[1]->maxA1(), 2100);
    EXPECT_EQ(f[1]->maxA2(), 1200);
    EXPECT_EQ(f[1]->gewinn(), 800);
    EXPECT_DOUBLE_EQ(f[1]->maxAscent(), 3.5);
    EXPECT_DOUBLE_EQ(f[1]->maxDescent(), -4.2);
    EXPECT_EQ(f[1]->vMax(), 55);
    EXPECT_EQ(f[1]->ignoreBaroValues().size(), 2);
    EXPECT_EQ(f[1]->ignoreBaroValues().value(1).toList().size(), 4);
    EXPECT_EQ(f[2]->number(), 1);
    EXPECT_EQ(f[2]->maxA1(), 0);  // a plain line carries no values
    EXPECT_TRUE(f[2]->ignoreBaroValues().isEmpty());
    // The number in the file name counts the flights of one day in sorted order. It is not the
    // instrument's number: flight 3 becomes the first file of the 14th.
    const QString day = date2Igc(QDate(2012, 6, 14)) + "XXX";
    EXPECT_EQ(f[0]->extFileName(), day + "1.IGC");
    EXPECT_EQ(f[1]->extFileName(), day + "2.IGC");
    // The dialog is given the flights after sorting, and just the final one is marked as the last.
    EXPECT_EQ(dialog.calls().filter("addFlight").join(' '), "addFlight(3,more) addFlight(2,more) addFlight(1,last)");
    // Without a full read nothing is downloaded; the read is over and can be taken once.
    EXPECT_EQ(written().last(), kTl);
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
    driver->readDataSet(1);
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
}

TEST_F(CompetinoTest, AFlightLeftOutByDateNeverEndsTheListEarly) {
    identity("Competino", "3.20");
    dialog.vonValue = QDate(2012, 6, 1);
    dialog.bisValue = QDate(2012, 6, 30);
    // The instrument announces three flights and one falls outside June. The end of the list has
    // to be found from the lines received: counting the two flights kept against the three
    // announced would leave the driver waiting.
    script.on(kTl, framed("$PBRTL,3,0,15.06.12,10:00:00,00:10:00") + framed("$PBRTL,3,1,15.07.12,10:00:00,00:10:00") +
                       framed("$PBRTL,3,2,16.06.12,10:00:00,00:10:00"));
    connect();
    dialog.fullReadValue = false;
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_EQ(dialog.flights()[1]->number(), 3);
}

// The track request has two digits: a flight whose index does not fit, however large or below
// zero, is listed but never asked for under a cut index.
struct CompetinoIndexCase {
    // A text and not a number, so that an index too large for an int can be put into the line as
    // it is.
    const char* index;
    // The flight number expected from that index, normally one more. The huge index is held at
    // 1000000 and gives 1000001; the negative one gives 0.
    int number;
    // How many flights the list ends with. With 101 announced, index 100 is the last, so an index
    // of 100 or more closes the list at the second line. The negative one leaves it open for the
    // third.
    int listed;
};
struct CompetinoIndexTest : CompetinoTest, ::testing::WithParamInterface<CompetinoIndexCase> {};

TEST_P(CompetinoIndexTest, AFlightWhoseIndexDoesNotFitIsListedButNeverAskedFor) {
    const CompetinoIndexCase c = GetParam();
    identity("Competino", "3.20");
    // The dates rise from line to line, so sorting keeps this order and the odd flight is always
    // the second in the dialog.
    script.on(kTl, framed("$PBRTL,101,0,15.06.12,10:00:00,00:02:00") +
                       framed(QStringLiteral("$PBRTL,101,%1,16.06.12,10:00:00,00:02:00").arg(c.index)) +
                       framed("$PBRTL,101,100,17.06.12,10:00:00,00:02:00"));
    script.on(trackRequest(0), igcFile("150612", 10, 2, 'A'));
    connect();
    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), c.listed);
    const RawFlightPtr odd = dialog.flights()[1];
    EXPECT_EQ(odd->number(), c.number);
    EXPECT_EQ(odd->igcBuffer(), "ERROR");
    EXPECT_FALSE(dialog.flights()[0]->igcBuffer().isEmpty());
    // Just the flight with index 0 is asked for. The others get the text ERROR without a request,
    // and the read still comes to its end.
    EXPECT_EQ(written().mid(3), (QList<QByteArray>{kTl, trackRequest(0)}));
    // Still told when the read is over.
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().contains("Flight " + QString::number(c.number) + " cannot be downloaded"))
        << dialog.log.textValue().toStdString();
}

// The last: an index past every number (found by fuzzing) and one below zero, whose list goes on.
INSTANTIATE_TEST_SUITE_P(Indices, CompetinoIndexTest,
                         ::testing::Values(CompetinoIndexCase{"100", 101, 2}, CompetinoIndexCase{"99999999999", 1000001, 2},
                                           CompetinoIndexCase{"-7", 0, 3}));

TEST_F(CompetinoTest, FullReadKeepsEachInstrumentFileAsItCame) {
    identity("Competino", "3.20");
    const QByteArray first = igcFile("140612", 9, 5, 'A'), second = igcFile("150612", 10, 3, 'B');
    script.on(kTl, framed("$PBRTL,2,0,15.06.12,10:00:00,00:02:00") + framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    // The second flight of the list is the earlier one: it is asked for first. A B record of
    // the wrong length makes its flight damaged: named, not kept, not counted as read. The
    // first G line is taken before its line end.
    QByteArray sentFirst = first;
    sentFirst.insert(sentFirst.indexOf("LFLY"), "B0905004730000N01130000EA00150\r\n");
    // The line in front of the file must be ignored until the A record begins it.
    script.on(trackRequest(1), "junk before the file\r\n" + sentFirst);
    script.on(trackRequest(0), second);
    connect();
    driver->requestInfo();
    settle();
    EXPECT_EQ(written().mid(3), (QList<QByteArray>{kTl, trackRequest(1), trackRequest(0)}));
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_EQ(dialog.flights()[0]->igcBuffer(), "ERROR");
    // The 10 is the record's line in the file: four header lines and five fixes come before it.
    // The junk line in front is not counted.
    EXPECT_TRUE(dialog.log.textValue().contains(pdbTxt2(99900, "10", "B0905004730000N01130000EA00150")))
        << dialog.log.textValue().toStdString();
    // The text must match to the byte, line ends and G lines included, because a file signed by
    // the instrument loses its validity when it is changed.
    EXPECT_EQ(dialog.flights()[1]->igcBuffer(), QString::fromLatin1(second));
    // The file is not built anew from its B records, as that would lose the instrument's own
    // signature.
    EXPECT_FALSE(dialog.called("makeIgcFromBRecords(2)"));
    EXPECT_EQ(dialog.count("updateFlightList(2)"), 1);
    EXPECT_EQ(dialog.rangeMax, 3);  // the minutes of the flight + 1
    // Progress runs in minutes: the last fix, at 10:02, is two minutes after the start.
    EXPECT_TRUE(dialog.called("setValue(2)"));
    EXPECT_EQ(dialog.count("enableExit(1)"), 1);
    EXPECT_TRUE(dialog.log.textValue().contains("1 flight read")) << dialog.log.textValue().toStdString();
}

TEST_F(CompetinoTest, AnUnansweredExtendedListFallsBackToThePlainOneAfterTwoSeconds) {
    identity("Competino+", "3.07");
    // There is an answer for the plain list alone. The extended request stays unanswered, which
    // starts the two seconds.
    script.on(kTl, framed("$PBRTL,1,0,15.06.12,10:00:00,00:10:00"));
    connect();
    dialog.fullReadValue = false;
    driver->requestInfo();
    settle();
    EXPECT_EQ(written().last(), kTle);
    EXPECT_TRUE(dialog.called("registerTimer(2,1)"));
    clock.advance(1800);  // the request's purge took 100 ms of the two seconds
    settle();
    EXPECT_EQ(written().last(), kTle);
    // Together with the 100 ms of the purge and the 1800 ms above this makes 2000 ms, the moment
    // at which the plain list is asked for.
    clock.advance(100);
    settle();
    EXPECT_EQ(written().last(), kTl);
    EXPECT_TRUE(driver->noExtendedFlightRecord());
    EXPECT_EQ(dialog.flights().size(), 1);
    // The same driver never asks for the extended list again.
    QStringList trace;
    setTraceSwitch(true);
    setTraceSink([&](const QString& line) { trace << line; });
    driver->requestFlightMemory();
    // The sink writes to the local list trace and is taken away before that list goes out of
    // scope.
    setTraceSink({});
    setTraceSwitch(false);
    EXPECT_EQ(written().last(), kTl);
    EXPECT_TRUE(trace.join('\n').contains("ExtLogbuchEcord durch Programm verboten")) << trace.join('\n').toStdString();
}

TEST_F(CompetinoTest, ADamagedListLineHasTheListAskedForAgain) {
    identity("Competino", "3.20");
    QByteArray bad = framed("$PBRTL,2,1,15.06.12,11:00:00,00:10:00");
    // The second line is the damaged one, so a good flight has already been received when the
    // error shows. That flight must not appear, or it would be listed twice after the repetition.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    script.on(kTl, framed("$PBRTL,2,0,15.06.12,10:00:00,00:10:00") + bad, 0, 1);
    script.on(kTl, framed("$PBRTL,2,0,15.06.12,10:00:00,00:10:00") + framed("$PBRTL,2,1,15.06.12,11:00:00,00:10:00"));
    connect();
    dialog.fullReadValue = false;
    driver->requestInfo();
    settle();
    EXPECT_TRUE(dialog.flights().isEmpty());  // not taken half
    // The repetition comes after a wait of two seconds and not at once.
    clock.advance(2000);
    settle();
    EXPECT_EQ(written().count(kTl), 2);
    EXPECT_EQ(dialog.flights().size(), 2);
}

// "Flüge" while the waypoint list still arrives: the flight list is asked for only once the
// waypoints have been quiet for two seconds, so the extended list's own two seconds never
// run out over them.
TEST_F(CompetinoTest, AFlightListAskedWhileTheWaypointsArriveWaitsForTheirEnd) {
    identity("Competino+", "3.07");
    kit::ScriptRule& waypoints = script.on(kWps, framed("$PBRWPS,4730.123,N,01130.456,E,W0,Place 0,1555"));
    for (int i = 1; i <= 3; ++i) {
        waypoints.answers << framed(QString("$PBRWPS,4730.123,N,01130.456,E,W%1,Place %1,1555").arg(i));
        // The places arrive after 0, 1.5, 3 and 4.5 seconds. Each gap is shorter than the two
        // quiet seconds, so the list must not be taken as ended between them.
        waypoints.delaysMs << 1500 * i;
    }
    script.on(kTle, framed("$PBRTLE,1,0,15.06.12,10:00:00,00:10:00,1500,1400,700,x,2.5,-3.1,45"));
    // The port is connected by hand here, because connect() would move the clock over the quiet
    // time and end the waypoint list too early for this test.
    port = std::make_shared<kit::FakePort>(script, &clock);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    settle();
    dialog.fullReadValue = false;
    driver->requestInfo();
    settle();
    EXPECT_TRUE(driver->flightListWaiting());
    // Goes forward in steps of 100 ms and handles what is due after each. One large step would let
    // the quiet time run out before the places due in between were delivered.
    const auto pass = [&](int ms) {
        for (; ms > 0; ms -= 100) {
            clock.advance(100);
            settle();
        }
    };
    pass(4500);  // every place arrives, the last one 4.5 s after the first
    EXPECT_EQ(driver->locationCount(), 4u);
    // 1.8 seconds after the last place the driver is still waiting. The 300 ms below take it past
    // two seconds, and the flight list is sent.
    pass(1800);
    EXPECT_EQ(written().last(), kWps);
    pass(300);
    EXPECT_EQ(written().last(), kTle);
    EXPECT_FALSE(driver->flightListWaiting());
    EXPECT_FALSE(driver->noExtendedFlightRecord());
    EXPECT_EQ(dialog.flights().size(), 1);
}

// ---- upload --------------------------------------------------------------------------------

class RoutePlace : public LocationUploadPlace {
public:
    using LocationUploadPlace::LocationUploadPlace;
    UploadRoutePointPtr routePointInfo() const override { return info; }
    UploadRoutePointPtr info;
};

LocationPtr competinoLocation(const QString& name, const QString& area, double lat, double lon, int alt) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->area = area;
    // Hundred-thousandths of a degree, as in the places read from the instrument. Rounding matters
    // because a product such as 47.50205 * 100000 may lie just below the whole number, and cutting
    // it off would lose a unit.
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    p->hoehe = alt;
    return p;
}

std::shared_ptr<Airspace> circleAirspace() {
    auto ctr = std::make_shared<Airspace>();
    ctr->name = "Innsbruck";
    ctr->setKlasse("CTR");
    ctr->setFloor("GND");
    ctr->setCeiling("FL125");
    // Start and end are the same point, which makes the arc a full circle. It goes out as a single
    // C sentence with centre and radius instead of the three sentences of an arc.
    auto circle = std::make_shared<AirspaceArc>(47.305, 11.35);
    circle->zentrum = std::make_shared<AirspacePoint>(47.26, 11.35);
    circle->endpunkt = std::make_shared<AirspacePoint>(47.305, 11.35);
    circle->radius = 5000;
    ctr->addPoint(circle);
    ctr->recalc();
    return ctr;
}

std::shared_ptr<Airspace> arcAirspace() {
    auto r = std::make_shared<Airspace>();
    r->name = "Arc";
    r->setKlasse("R");
    r->setFloor("GND");
    r->setCeiling("2000 ft MSL");
    r->setTelefon("123.45");
    r->hoehe = 2500;
    r->addPoint(std::make_shared<AirspacePoint>(47.1, 11.1));
    // A quarter circle around 47.0, 11.0 from the north point to the east point, so clockwise. The
    // upload writes it as centre (X), start (T) and end (Z), with a plus sign on the last two for
    // the direction.
    auto arc = std::make_shared<AirspaceArc>(47.05, 11.0);
    arc->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    arc->endpunkt = std::make_shared<AirspacePoint>(47.0, 11.07);
    r->addPoint(arc);
    r->recalc();
    return r;
}

TEST(CompetinoUpload, CoordinateTexts) {
    // Degrees and minutes in one number, degrees times 100 plus minutes: 0.50205 degrees are
    // 30.123 minutes, so 4730.123. The sign is kept here and becomes a letter in the text
    // functions.
    EXPECT_NEAR(CompetinoFamily::grad2AirspaceGrad(47.50205), 4730.123, 1e-6);
    EXPECT_NEAR(CompetinoFamily::grad2AirspaceGrad(-11.5076), -1130.456, 1e-6);
    EXPECT_EQ(CompetinoFamily::breite2AirspaceString(47.50205), "4730.123,N,");
    EXPECT_EQ(CompetinoFamily::breite2AirspaceString(-7.5), "0730.000,S,");
    EXPECT_EQ(CompetinoFamily::laenge2AirspaceString(11.5076), "01130.456,E,");
    EXPECT_EQ(CompetinoFamily::laenge2AirspaceString(-151.2), "15112.000,W,");
    // Thousandths that round up carry into the degrees instead of reading 60 minutes.
    EXPECT_EQ(CompetinoFamily::breite2AirspaceString(47.9999999), "4800.000,N,");
}

TEST(CompetinoUpload, WaypointAndAirspaceSentences) {
    CompetinoFlytec driver;
    EXPECT_EQ(driver.location2WaypointSequence(
                  LocationUploadPlace(competinoLocation("Brauneck", "", 47.50205, 11.5076, 850))),
              framed("$PBRWPR,4730.123,N,01130.456,E,,Brauneck         ,0850"));
    // The place name loses its comma and asterisk, which would break the sentence apart, and the
    // umlaut becomes two letters. The area is cut to four capitals in front, and the whole is
    // filled up to 17 characters. An altitude of -9999 is sent as 0000.
    EXPECT_EQ(driver.location2WaypointSequence(LocationUploadPlace(
                  competinoLocation(QString::fromUtf8("Kössen,*"), "Tirol", -47.50205, -11.5076, -9999))),
              framed("$PBRWPR,4730.123,S,01130.456,W,,TIRO-Koessen     ,0000"));
    // Each function gives nothing for the other kind of place, so a mixed selection can be passed
    // through both.
    EXPECT_TRUE(driver.location2WaypointSequence(LocationUploadPlace(circleAirspace())).isEmpty());
    EXPECT_TRUE(driver.airspace2WaypointSequence(LocationUploadPlace(competinoLocation("x", "", 1, 1, 1))).isEmpty());

    // Four plain points: six sentences numbered 000 to 005.
    auto square = std::make_shared<Airspace>();
    square->setKlasse("D");
    for (int i = 0; i < 4; ++i) square->addPoint(std::make_shared<AirspacePoint>(47.0 + i * 0.1, 11.0 + (i % 2) * 0.1));
    const LocationUploadPlace squarePlace(square);
    const QList<QByteArray> four = driver.airspace2WaypointSequence(squarePlace);
    // A name sentence, one with the class and limits, and one for each of the four points. The
    // total stands in each sentence, so it must be known before the first is built;
    // getAirspaceSentences has to agree with it.
    ASSERT_EQ(four.size(), 6);
    EXPECT_EQ(driver.getAirspaceSentences(squarePlace), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(four[i].startsWith("$PBRCTRW,006,00" + QByteArray::number(i) + ","));
    EXPECT_TRUE(four[0].startsWith("$PBRCTRW,006,000,D                ,1000*"));  // no altitude: 1000
}

TEST(CompetinoUpload, RouteNamesAndLimits) {
    kit::ScriptedChooser ui;
    CompetinoFlytec driver;
    QList<SelectionEntry> route;
    for (int i = 0; i < 120; ++i)
        route << SelectionEntry{
            "", std::make_shared<LocationUploadPlace>(competinoLocation(QString("P%1").arg(i), "", 47, 11, 0)),
            std::make_shared<UploadRoutePoint>()};
    ui.texts = {"Alps tour"};
    const QList<RouteStep> long_ = driver.getRouteSequence(route, "");
    // The sentence count has two digits, so a route ends at 99 sentences: one for the name and 98
    // for points. Of the 120 points P0 to P97 are sent and the rest are left out.
    ASSERT_EQ(long_.size(), 99);
    EXPECT_EQ(long_.first().text, framed("$PBRRTR,01,99,00,Alps tour        "));
    EXPECT_EQ(long_.last().text, framed("$PBRRTR,01,99,98,,P97              "));
    ui.texts = {""};
    EXPECT_TRUE(driver.getRouteSequence(route, "x").isEmpty());  // no name: nothing is written
    ui.texts = {};
    EXPECT_TRUE(driver.getRouteSequence(route, "x").isEmpty());  // cancelled
    // An empty route gives one step with empty text, which sets it apart from the empty list of a
    // cancelled one.
    const QList<RouteStep> none = driver.getRouteSequence({}, "x");
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.first().text.isEmpty());
    // Without route deletion (old firmware) the competition route has cylinders only.
    route = route.mid(0, 2);
    route[0].routePoint->type = "X";
    route[0].routePoint->startTime = "12:30";
    route[0].routePoint->cylinder = 400;
    // The answer "c", in either case, selects the competition route. It goes into slot 00 under a
    // fixed name, while a named route uses slot 01.
    ui.texts = {"c"};
    const QList<RouteStep> old = driver.getRouteSequence(route, "x");
    ASSERT_EQ(old.size(), 4);
    EXPECT_EQ(old[0].text, framed("$PBRRTR,00,03,00,FAI-ROUTE        "));
    // The cylinder is sent in tens of metres: 400 becomes 00040. The start time set above has no
    // sentence here, unlike in the upload session with firmware 3.09.
    EXPECT_EQ(old[3].text, framed("$PBRRTRR,00,00040"));
}

struct CompetinoUploadSession : CompetinoTest {
    kit::FakePlaceList list;
};

TEST_F(CompetinoUploadSession, WaypointsAirspacesAndCompetitionRouteInBlockOrder) {
    kit::ScriptedChooser ui;
    identity("Competino+", "3.09");
    connect();
    auto start = std::make_shared<RoutePlace>(competinoLocation("Start", "", 47.50205, 11.5076, 850));
    start->info = std::make_shared<UploadRoutePoint>();
    start->info->type = "X";
    start->info->startTime = "12:30";
    start->info->cylinder = 400;
    auto goal =
        std::make_shared<RoutePlace>(competinoLocation(QString::fromUtf8("Kössen"), "Tirol", -47.50205, -11.5076, 0));
    goal->info = std::make_shared<UploadRoutePoint>();
    dialog.listAdapter.places = {start, goal, std::make_shared<LocationUploadPlace>(circleAirspace()),
                                 std::make_shared<LocationUploadPlace>(arcAirspace())};
    // Selected rows count from 1, so this selects each of the four places.
    dialog.listAdapter.selected = {1, 2, 3, 4};
    dialog.listAdapter.list = &list;
    list.routePoints_ = {start, goal};
    ui.texts = {"C"};
    port->writes.clear();
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    // The order is waypoints, airspaces, route. The route sentences refer to places by the same
    // 17-character names that the waypoint sentences carried, so the waypoints have to be in the
    // instrument first. The circle has no height of its own and gets 1000; the second airspace
    // sends its 2500.
    const QList<QByteArray> expected{
        framed("$PBRWPR,4730.123,N,01130.456,E,,Start            ,0850"),
        framed("$PBRWPR,4730.123,S,01130.456,W,,TIRO-Koessen     ,0000"),
        framed("$PBRCTRW,003,000,CTR Innsbruck    ,1000"),
        framed("$PBRCTRW,003,001,CTR GND-FL125    "),
        framed("$PBRCTRW,003,002,C,4715.600,N,01121.000,E,05000"),
        framed("$PBRCTRW,006,000,R Arc            ,2500"),
        framed("$PBRCTRW,006,001,R GND-2000 ft MSL"),
        framed("$PBRCTRW,006,002,P,4706.000,N,01106.000,E,"),
        framed("$PBRCTRW,006,003,X,4700.000,N,01100.000,E,"),
        framed("$PBRCTRW,006,004,T,4703.000,N,01100.000,E,+"),
        framed("$PBRCTRW,006,005,Z,4700.000,N,01104.200,E,+"),
        framed("$PBRRTR,00,03,00,FAI-ROUTE        "),
        framed("$PBRRTR,00,03,01,,Start            "),
        framed("$PBRRTR,00,03,02,,TIRO-Koessen     "),
        framed("$PBRRTSS,00,1230,01,05,X"),
        framed("$PBRRTRR,00,00040"),
        framed("$PBRRTMS,00,X"),
        framed("$PBRRTMS,01,L"),
    };
    EXPECT_EQ(written(), expected);
    QList<int> purging;
    for (int i = 0; i < port->writes.size(); ++i)
        if (port->writes[i].purgeFirst) purging << i;
    // Input is thrown away at the start of a block and not between its sentences, so a block goes
    // out without interruption.
    EXPECT_EQ(purging, (QList<int>{2, 5, 11}));  // each airspace's first sentence, the route's first
    EXPECT_FALSE(driver->receiveMode());
    EXPECT_TRUE(dialog.log.textValue().contains("2 waypoints and 2 airspaces")) << dialog.log.textValue().toStdString();
}

TEST_F(CompetinoTest, ClearingChoicesFollowTheFirmware) {
    kit::ScriptedChooser ui;
    // 3.08 is the last firmware below the limit for route deletion, and the change to 3.09 below
    // is just enough to add the choice.
    identity("Competino+", "3.08");
    script.on(kWps, framed("$PBRWPS,4730.123,N,01130.456,E,BRA,Brauneck,1555"));
    connect();
    ui.choices = {0};
    driver->clearInstrument(&dialog);
    ASSERT_EQ(ui.offers.size(), 1);
    EXPECT_EQ(ui.offers[0].choices.size(), 4);  // nothing, waypoints, airspaces, everything
    driver->setFirmware("3.09");
    ui.choices = {4};
    port->writes.clear();
    clock.clearSleeps();
    driver->clearInstrument(&dialog);
    ASSERT_EQ(ui.offers.size(), 2);
    EXPECT_EQ(ui.offers[1].choices.size(), 5);  // the routes too
    EXPECT_EQ(written(), QList<QByteArray>{"$PBRRTX,,*1E\r\n"});
    // The instrument's acknowledgement of a waypoint deletion sends the route deletion.
    driver->setReceiveMode(true);
    driver->setSymRequest("CLEARWAYPOINTS");
    port->deliver(framed("$PBRSNP,Competino+,Hans Muster,6125,3.09"));
    settle();
    EXPECT_EQ(driver->symRequest(), "CLEARROUTES");
    EXPECT_EQ(written().last(), "$PBRRTX,,*1E\r\n");
}

// ---- over a pseudo-terminal -----------------------------------------------------------------

// The instrument wraps each answer in XOFF and XON; the port consumes them.
QByteArray paced(const QByteArray& answer) { return "\x13" + answer + "\x11"; }

TEST(CompetinoPty, AWholeSessionWithXonXoffAroundEveryAnswer) {
    loadLanguage("ENG");
    driverSettings().igcCode = "XXX";
    kit::TestClock clock;
    kit::InstrumentScript script;
    const QByteArray file = igcFile("140612", 9, 4, 'C');
    // Firmware 3.06 is below the limit for the extended list, so the plain list is asked for at
    // once and no fallback takes part in this session.
    script.on(kSnp, paced(framed("$PBRSNP,Competino+,Hans Muster,6125,3.06")));
    script.on(kCtri, paced(framed("$PBRCTRI,2,100,40")));
    script.on(kWps, paced(framed("$PBRWPS,4730.123,N,01130.456,E,BRA,Brauneck,1555") +
                          framed("$PBRWPS,4720.000,N,01120.000,E,WAL,Wallberg,1620") +
                          framed("$PBRWPS,4710.500,N,01110.500,E,TEG,Tegelberg,1720")));
    script.on(kTl, paced(framed("$PBRTL,1,0,14.06.12,09:00:00,00:04:00")));
    script.on(trackRequest(0), paced(file));
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    ASSERT_TRUE(instrument.waitFor([&] { return driver->locationCount() == 3; }));
    EXPECT_EQ(driver->model(), "Competino+");
    EXPECT_EQ(driver->airspaceCount(), 2u);
    const LineSettings line = instrument.lineSettings();
    EXPECT_TRUE(line.flow.ixon && line.flow.ixoff);
    driver->requestInfo();
    // The flight list was asked for while the waypoints still counted as arriving. The bytes
    // travel in real time but the quiet period is measured on the test clock, so it has to be
    // moved by hand.
    clock.advance(CompetinoFamily::kWaypointQuietSeconds * 1000);  // the waypoint list has ended
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.called("enableExit(1)"); }));
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights().first()->igcBuffer(), QString::fromLatin1(file));
    // Nothing was asked for twice, so none of the pacing characters had reached a sentence and
    // spoiled its checksum.
    EXPECT_EQ(instrument.received(), kSnp + kCtri + kWps + kTl + trackRequest(0));
    driver->closeDevice();
    // This test has no fixture to reset the program-wide file code, so it does so itself.
    driverSettings().igcCode.clear();
}

}  // namespace
}  // namespace vs
