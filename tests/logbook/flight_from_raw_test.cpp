// The transfer from a raw flight into a flight and back, positions and instrument texts, and
// the flight's barogram: where it lives, its rebuild from the IGC file, its removal, plot
// symbol and thermals.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "test_support.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/raw_flight.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {
namespace {

// What an instrument delivers for a flight of 14 July 2019, 12:30 to 14:15.
std::shared_ptr<RawFlight> instrumentFlight() {
    auto raw = RawFlight::create();
    raw->setNumber(7);
    raw->setSerial(1234);
    raw->setDevice("Competino");
    raw->setPilot("Anna Alpin");
    raw->setFlightDate(QDate(2019, 7, 14));
    // Date and clock times are more than display values: the transfer builds the flight's identity
    // from them, so changing one here changes the ID that the tests expect.
    raw->setTimeStart("12:30");
    raw->setTimeLand("14:15");
    raw->setMaxA1(2450);
    raw->setMaxA2(1250);
    raw->setMaxAgl(900);
    raw->setAltStart(1200);
    raw->setAltLand(600);
    raw->setGewinn(1350);
    raw->setVMax(62);
    raw->setDistance(18.5);
    raw->setMaxAscent(4.2);
    raw->setMaxDescent(-3.5);
    raw->setMaxG(1.8);
    // Agrees with the times above: 12:30 to 14:15 is 105 minutes.
    raw->setMinutes(105);
    raw->setDateRead(QDate(2019, 7, 15));
    raw->setUtcOffset("02:00");
    raw->setUtcOffsetMode(1);
    raw->setCountryCode("AUT");
    return raw;
}

// A thermal as the barogram's analysis leaves it: seconds after take-off; stamped by flights.
class TestThermal : public SerializableBusinessObject {
public:
    // Brings the declaration of staticClassInfo(), which is defined below the class.
    VS_PERSISTENT(TestThermal)
    qint64 start = 0;
    // Date and time stay empty until getThermals() stamps the thermal, so an empty time shows that
    // it was passed over.
    QDate flightDate;
    QString time;
    int climb = 0;
};

// The logbook code cannot know this test type, so it reaches the members through the field names
// registered here. Renaming "START", "FLIGHTDATE" or "TIME" would cut the stamping off from them.
// The static local is built on the first call and shared afterwards.
const ClassInfo& TestThermal::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<TestThermal>("TESTTHERMAL")
                                      .field("START", &TestThermal::start)
                                      .field("FLIGHTDATE", &TestThermal::flightDate)
                                      .field("TIME", &TestThermal::time)
                                      .field("CLIMB", &TestThermal::climb);
    return info;
}

// The points are default-constructed; the tests look at how many there are or at the identity of
// the object, not at the contents of a point.
std::shared_ptr<Barogram> barogramOf(int points) {
    auto baro = Barogram::create();
    baro->setPointList(BaroPointList(points));
    return baro;
}

// The main logbook and the services are global state. They are set up before each test and put
// back afterwards, so that a lookup stubbed in one test cannot reach the next.
class FlightFromRawTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbuchServices() = LogbuchServices();
        setMainLogbuch(logbook);
        // The path has to be set before extDataDir() is asked, so that the folder belongs to this
        // logbook in the temporary directory.
        logbook->setActualPath(dir.path() + "/Flugbuch.XML");
        folder = logbook->extDataDir();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the global logbook is cleared while
        // the object still exists.
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
    }
    // The assertion leaves this helper but not the calling test. QFile::copy() does not overwrite,
    // so a second copy under the same name would fail.
    void copyTrack(const QString& name) {
        // A small track of our own: the test must not depend on the shared files.
        ASSERT_TRUE(QFile::copy(VS_TEST_DATA "/igc/hfdtedate.igc", folder + name));
    }

    // Members are destroyed in reverse order: the logbook goes before the temporary directory it
    // points to, and the program folder and the scripted user interface go last.
    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QTemporaryDir dir;
    LogbuchPtr logbook = Logbuch::create();
    QString folder;
};

TEST_F(FlightFromRawTest, NewFlightTakesEveryTransferableValue) {
    auto flight = Flight::create();
    const auto raw = instrumentFlight();
    readFromRawFlight(*flight, raw, "PILOT");
    EXPECT_EQ(flight->rawFlight(), raw);
    // Date, start and landing run together without separators: 20190714, 1230, 1415.
    EXPECT_EQ(flight->id(), QStringLiteral("2019071412301415"));
    EXPECT_EQ(flight->pilot(), QStringLiteral("Anna Alpin"));
    EXPECT_EQ(flight->device(), QStringLiteral("Competino"));
    EXPECT_EQ(flight->serial(), 1234);
    EXPECT_EQ(flight->number(), 7);
    EXPECT_EQ(flight->flightDate(), QDate(2019, 7, 14));
    EXPECT_EQ(flight->dateRead(), QDate(2019, 7, 15));
    EXPECT_EQ(flight->timeStart(), QStringLiteral("12:30"));
    EXPECT_EQ(flight->timeLand(), QStringLiteral("14:15"));
    EXPECT_EQ(flight->maxA1(), 2450);
    EXPECT_EQ(flight->maxA2(), 1250);
    EXPECT_EQ(flight->maxAgl(), 900);
    EXPECT_EQ(flight->altStart(), 1200);
    EXPECT_EQ(flight->altLand(), 600);
    EXPECT_EQ(flight->gewinn(), 1350);
    EXPECT_EQ(flight->vMax(), 62);
    EXPECT_DOUBLE_EQ(flight->distance(), 18.5);
    EXPECT_DOUBLE_EQ(flight->maxAscent(), 4.2);
    EXPECT_DOUBLE_EQ(flight->maxDescent(), -3.5);
    EXPECT_DOUBLE_EQ(flight->maxG(), 1.8);
    EXPECT_EQ(flight->utcOffset(), QStringLiteral("02:00"));
    EXPECT_EQ(flight->utcOffsetMode(), 1);
    EXPECT_EQ(flight->countryCode(), QStringLiteral("AUT"));
    EXPECT_TRUE(flight->wing().isEmpty());  // only an IGC raw flight knows the glider
}

// Three kinds of values are told apart. The pilot survives both modes, date and country give way
// only to overwrite, and start altitude and start time come back even without it.
TEST_F(FlightFromRawTest, RestoreKeepsThePilotsCorrectionsOfProtectedValues) {
    auto flight = Flight::create();
    readFromRawFlight(*flight, instrumentFlight());
    // Each edit differs from the instrument's value, so that every check below shows whether the
    // restore touched it.
    flight->setPilot("Anna Alpin-Berg");
    flight->setId("edited");
    flight->setAltStart(999);
    flight->setFlightDate(QDate(2019, 7, 13));
    flight->setCountryCode("CHE");
    flight->setTimeStart("00:00");

    // Without overwrite: unset, editable and recalculated values come back.
    restoreRawData(*flight, false, false, 0, false, false, false);
    EXPECT_EQ(flight->pilot(), QStringLiteral("Anna Alpin-Berg"));
    EXPECT_EQ(flight->id(), QStringLiteral("edited"));
    EXPECT_EQ(flight->altStart(), 1200);
    EXPECT_EQ(flight->timeStart(), QStringLiteral("12:30"));
    EXPECT_EQ(flight->flightDate(), QDate(2019, 7, 13));
    EXPECT_EQ(flight->countryCode(), QStringLiteral("CHE"));

    // With overwrite everything else goes back, but an empty raw text never overwrites.
    flight->rawFlightAs<RawFlight>()->setCountryCode(QString());
    restoreRawData(*flight, false, false, 0, true, false, false);
    EXPECT_EQ(flight->pilot(), QStringLiteral("Anna Alpin-Berg"));
    EXPECT_EQ(flight->flightDate(), QDate(2019, 7, 14));
    EXPECT_EQ(flight->countryCode(), QStringLiteral("CHE"));

    // A raw 0 is a value: the recalculated maximum follows it.
    flight->rawFlightAs<RawFlight>()->setMaxA1(0);
    restoreRawData(*flight, false, false, 0, false, false, false);
    EXPECT_EQ(flight->maxA1(), 0);
}

TEST_F(FlightFromRawTest, RecalculationAsksAboutA1UnlessAnswered) {
    auto flight = Flight::create();
    const auto raw = instrumentFlight();
    // The question about A1 concerns the barogram, so the raw flight needs one here.
    raw->setBaro(barogramOf(10));
    readFromRawFlight(*flight, raw);
    // The last argument marks the question as answered: no box appears. The call below differs in
    // that argument alone and brings up exactly one.
    restoreRawData(*flight, false, false, 0, false, true, true);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_FALSE(raw->overrideA1FromBaro());
    restoreRawData(*flight, false, false, 0, false, true, false);
    // Must stop the test on failure, because the next line reads the first box.
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(11000));
    EXPECT_FALSE(raw->overrideA1FromBaro());
}

TEST_F(FlightFromRawTest, HandEnteredFlightBecomesARawFlight) {
    auto flight = Flight::create();
    // An ID that could not result from date and times, so the two identities can be told apart
    // below.
    flight->setId("typed");
    flight->setPilot("Bert");
    flight->setFlightDate(QDate(2020, 8, 1));
    flight->setTimeStart("11:05");
    flight->setTimeLand("12:40");
    flight->setMaxA1(2100);
    flight->setDistance(7.5);
    makeRawData(*flight, false);
    const auto raw = flight->rawFlightAs<RawFlight>();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->pilot(), QStringLiteral("Bert"));
    EXPECT_EQ(raw->maxA1(), 2100);
    EXPECT_DOUBLE_EQ(raw->distance(), 7.5);
    // The raw flight builds its own ID from 1 August 2020, 11:05 and 12:40, while the flight keeps
    // the typed one.
    EXPECT_EQ(raw->id(), QStringLiteral("2020080111051240"));
    EXPECT_EQ(flight->id(), QStringLiteral("typed"));

    // A flight with a raw flight is left alone; the raw data can be dropped.
    makeRawData(*flight, false);
    // Compares the pointers: a second call must not replace the raw flight by an equal new one.
    EXPECT_EQ(flight->rawFlight(), raw);
    removeRawData(*flight);
    EXPECT_FALSE(flight->rawFlight());
}

TEST_F(FlightFromRawTest, WherePositionsComeFrom) {
    // Stands in for the place directory and knows a single place. "Meadow" is therefore a landing
    // without a position.
    logbuchServices().placeByAreaAndName = [](const QString& area, const QString& name) {
        return area == "Alps" && name == "Peak";
    };
    auto flight = Flight::create();
    flight->setArea("Alps");
    flight->setStart("Peak");
    flight->setLand("Meadow");
    // The result names the source: 2 for a known place, 1 for coordinates in the raw flight, 0 for
    // none. One known end is enough. With true as second argument places do not count, so the same
    // flight gives 0.
    EXPECT_EQ(hasGeoData(*flight, false), 2);
    EXPECT_EQ(hasGeoData(*flight, true), 0);
    EXPECT_FALSE(gpsBased(*flight));

    const auto raw = instrumentFlight();
    flight->setRawFlight(raw);
    EXPECT_EQ(hasGeoData(*flight, false), 2);  // a raw flight without position
    // One coordinate of the landing and one of the start: neither end is complete, yet this
    // already counts as a recorded position.
    raw->setBreiteLand(4712345);
    raw->setLaengeStart(1112345);
    EXPECT_EQ(hasGeoData(*flight, true), 1);
    EXPECT_TRUE(gpsBased(*flight));
}

TEST_F(FlightFromRawTest, DeviceInfoTexts) {
    struct Case {
        const char* device;
        const char* firmware;
        int serial;
        bool igc;
        QString expected;
    };
    // Device, firmware in brackets and serial are joined, and an empty text or a serial of 0 drops
    // out with its separator: "v3" alone gives "(v3)", 77 alone gives "77". Words of the firmware
    // are capitalised, "pro MODE" to "Pro Mode", but a version such as "V2.51" gets a small v.
    // With nothing known, an IGC raw flight yields a fixed text.
    const Case cases[] = {
        {"Competino", "V2.51", 1234, false, "Competino (v2.51) / 1234"},
        {"Competino", "beta", 1234, false, "Competino (Beta) / 1234"},
        {"Competino", "pro MODE", 0, false, "Competino (Pro Mode)"},
        {"", "v3", 0, false, "(v3)"},
        {"", "", 77, false, "77"},
        {"", "", 0, false, ""},
        {"", "", 0, true, pdbTxt(10025)},
    };
    for (const Case& c : cases) {
        auto flight = Flight::create();
        const std::shared_ptr<RawFlight> raw =
            c.igc ? RawFlightFromIgc::create() : RawFlight::create();
        raw->setDevice(c.device);
        raw->setFirmware(c.firmware);
        raw->setSerial(c.serial);
        flight->setRawFlight(raw);
        // Streams the inputs, since a failure inside the loop would not show which row it belongs
        // to.
        EXPECT_EQ(deviceInfo(*flight), c.expected) << c.device << "|" << c.firmware;
    }
    // Without a raw flight the texts come from the flight's own device and serial; the short form
    // leaves the serial out.
    auto typed = Flight::create();
    typed->setDevice("Vario X");
    typed->setSerial(5);
    EXPECT_EQ(deviceInfo(*typed), QStringLiteral("Vario X / 5"));
    EXPECT_EQ(deviceInfoShort(*typed), QStringLiteral("Vario X"));
}

TEST_F(FlightFromRawTest, BarogramLivesInTheRawFlightWhenThereIsOne) {
    auto flight = Flight::create();
    const auto own = barogramOf(5);
    flight->setBarogram(own);
    EXPECT_EQ(flightBaro(*flight), own);
    EXPECT_EQ(toObject(flight->property("BARO")), own);
    // Even forced, the removal leaves a barogram alone that belongs to a flight without raw
    // flight.
    removeBarogram(*flight, true);
    EXPECT_EQ(flightBaro(*flight), own);
    EXPECT_FALSE(removeBarogramAllowed(*flight, true));
    EXPECT_TRUE(ui.boxes.isEmpty());

    const auto raw = instrumentFlight();
    const auto recorded = barogramOf(8);
    raw->setBaro(recorded);
    // From here on the raw flight's barogram takes the place of the flight's own one.
    flight->setRawFlight(raw);
    EXPECT_EQ(flightBaro(*flight), recorded);
    EXPECT_EQ(flight->barogram(), recorded);  // mirrored
    EXPECT_FALSE(splitable(*flight));
    // The barogram alone does not make the flight splitable; the landing marker has to be there
    // too.
    flight->setLandUtc("14:00:00");
    EXPECT_TRUE(splitable(*flight));

    const auto replaced = barogramOf(3);
    // Writing the property goes through to the raw flight, so both ways of access keep showing the
    // same object.
    flight->setProperty("BARO", makeObject(replaced));
    EXPECT_EQ(raw->baro(), replaced);
    removeBarogram(*flight, false);  // an instrument's barogram stays unless forced
    EXPECT_EQ(raw->baro(), replaced);
    removeBarogram(*flight, true);
    // A forced removal has to clear the raw flight, the mirrored copy in the flight and the
    // HASBARO property together.
    EXPECT_FALSE(raw->baro());
    EXPECT_FALSE(flight->barogram());
    EXPECT_FALSE(flight->property("HASBARO").toBool());
}

TEST_F(FlightFromRawTest, BarogramIsRebuiltFromTheIgcFile) {
    copyTrack("SKY1.IGC");
    auto flight = Flight::create();
    const auto raw = RawFlightFromIgc::create();
    flight->setRawFlight(raw);
    flight->setIgc("SKY1.IGC");
    // Asks whether a barogram could be had, not whether one is loaded: the IGC file is enough.
    EXPECT_TRUE(canHaveBaro(*flight));
    // With true the missing barogram is not read from the file; the same call with false reads it.
    updateBarogram(*flight, true);
    EXPECT_FALSE(flightBaro(*flight));
    updateBarogram(*flight, false);
    const auto baro = flightBaro(*flight);
    ASSERT_TRUE(baro);
    EXPECT_GT(baro->size(), 100);
    EXPECT_TRUE(hasBaroFromIgc(*flight));
    EXPECT_TRUE(removeBarogramAllowed(*flight, true));

    // Present and analysed: left alone.
    updateBarogram(*flight, false);
    EXPECT_EQ(flightBaro(*flight), baro);

    // No file, no barogram.
    removeBarogram(*flight, false);
    EXPECT_FALSE(flightBaro(*flight));
    // The file must go before the next update, which would otherwise rebuild the barogram.
    QFile::remove(folder + "SKY1.IGC");
    updateBarogram(*flight, false);
    EXPECT_FALSE(flightBaro(*flight));
    EXPECT_FALSE(canHaveBaro(*flight));
}

TEST_F(FlightFromRawTest, InstrumentFlightGetsTheTrackButKeepsItsValues) {
    copyTrack("SKY2.IGC");
    auto flight = Flight::create();
    const auto raw = instrumentFlight();
    flight->setRawFlight(raw);
    flight->setIgc("SKY2.IGC");
    updateBarogram(*flight, false);
    ASSERT_TRUE(raw->baro());
    EXPECT_GT(raw->baro()->size(), 100);
    // The track brings its points, but the recorded values stay: they are still those of
    // instrumentFlight().
    EXPECT_EQ(raw->maxA1(), 2450);
    EXPECT_EQ(raw->altStart(), 1200);
    EXPECT_EQ(raw->pilot(), QStringLiteral("Anna Alpin"));
}

TEST_F(FlightFromRawTest, FlightWithoutRawFlightTakesItsBarogramsValues) {
    auto flight = Flight::create();
    // No points at all: the values set on the barogram count, not anything computed from a track.
    const auto baro = barogramOf(0);
    baro->setVMax(55);
    baro->setDistance(3.5);
    flight->setBarogram(baro);
    // A differing value, to show that the barogram's 55 replaces it even without overwrite.
    flight->setVMax(20);
    restoreRawData(*flight, false, false, 0, false, false, false);
    EXPECT_EQ(flight->vMax(), 55);
    EXPECT_DOUBLE_EQ(flight->distance(), 3.5);
}

TEST_F(FlightFromRawTest, PlotSymbolBySizeAndMarkers) {
    struct Case {
        int points;  // -1: no barogram
        bool marker;
        const char* expected;
    };
    // The rows sit on both sides of two limits: 700 and 701 points, 3000 and 3001. A marker
    // appends MAN to the symbol, also when there is no barogram.
    const Case cases[] = {{3000, false, "BMPPLOT2"},   {3001, false, "BMPPLOT3"},
                          {701, false, "BMPPLOT1"},    {700, false, "BMPPLOT"},
                          {5000, true, "BMPPLOT3MAN"}, {-1, true, "BMPPLOTMAN"},
                          {-1, false, "BMPNONE"}};
    for (const Case& c : cases) {
        auto flight = Flight::create();
        if (c.points >= 0) flight->setBarogram(barogramOf(c.points));
        // The landing time in UTC serves as the marker.
        if (c.marker) flight->setLandUtc("15:00:00");
        EXPECT_EQ(sizeDependablePlotImage(*flight), QString(c.expected)) << c.points;
    }
}

TEST_F(FlightFromRawTest, ThermalsAreStampedWithDateAndClockTime) {
    auto flight = Flight::create();
    flight->setFlightDate(QDate(2024, 6, 1));
    flight->setTimeStart("12:30");
    // Without a barogram the result is empty, and an empty filter is accepted.
    EXPECT_TRUE(getThermals(*flight, {}).isEmpty());

    auto baro = barogramOf(10);
    auto strong = std::make_shared<TestThermal>();
    strong->start = 600;
    strong->climb = 3;
    auto weak = std::make_shared<TestThermal>();
    weak->start = 900;
    baro->setThermals({strong, weak});
    flight->setBarogram(baro);

    const auto found = getThermals(*flight, [](const SerializableBusinessObject& t) {
        // The cast holds because this test puts nothing but TestThermal objects into the barogram.
        return static_cast<const TestThermal&>(t).climb > 1;
    });
    ASSERT_EQ(found.size(), 1);
    // The same object comes back, so the stamps checked below are written into the barogram's own
    // thermal.
    EXPECT_EQ(found[0], strong);
    // Start plus offset: 12:30 and 600 seconds give 12:40:00.
    EXPECT_EQ(strong->time, QStringLiteral("12:40:00"));
    EXPECT_EQ(strong->flightDate, QDate(2024, 6, 1));
    // Its climb of 0 fails the filter, and thermals that are filtered out are not stamped.
    EXPECT_TRUE(weak->time.isEmpty());
    EXPECT_EQ(flightThermals(*flight).size(), 2);
}

}  // namespace
}  // namespace vs
