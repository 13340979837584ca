// A flight's airspace test: the airspaces of the violation classes its track entered and
// the points inside, against airspaces built across the track and beside it.

#include "logbook/flight_airspaces.h"

#include <gtest/gtest.h>

#include <QFile>

#include "airspace/airspace.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "logbook_fixture.h"
#include "places/location_list.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {
namespace {

// A square of the half size (degrees) around the position, with its class and limits.
AirspacePtr squareAround(double lat, double lon, double half, const QString& klasse,
                         const QString& floor, const QString& ceiling) {
    auto a = std::make_shared<Airspace>();
    a->name = klasse + " square";
    a->shortName = klasse + "SQ";
    a->setKlasse(klasse);
    a->setFloor(floor);
    a->setCeiling(ceiling);
    // The signs go round the square from south-west over south-east and north-east to north-west.
    // Another order, such as two opposite corners in a row, would make the outline cross itself.
    for (const auto& [dy, dx] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}})
        a->addPoint(std::make_shared<AirspacePoint>(lat + dy * half, lon + dx * half));
    return a;
}

// Gives each test a flight without an IGC file and an empty global airspace list. A test loads a
// track with withIgc, puts airspaces into places and calls testAirspaces; changes counts the
// reports made through the logbook services.
class FlightAirspacesTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        logbuchServices().setChange = [this](bool) { ++changes; };
        places = LocationList::create();
        // The global list and places are the same object, so a later assignment to
        // places->locations is what the tested code sees.
        LocationList::setGlobalList(places);
        flight = Flight::create();
        flight->setId("2024050110001130");
        flight->setFlightDate(QDate(2024, 5, 1));
        flight->setRawFlight(RawFlightFromIgc::create());
    }
    void TearDown() override {
        // The global list outlives the fixture and would carry this test's airspaces into the next
        // one.
        LocationList::setGlobalList(nullptr);
        LogbookFixture::TearDown();
    }
    // The flight's IGC file in the flight-file folder; its track.
    QList<TrackRow> withIgc(const QString& path) {
        // The name is relative and resolves to the flight-file folder, so the file has to be
        // copied there before updateBarogram reads it. QFile::copy does not overwrite, which
        // limits a test to one call.
        flight->setIgc("TRACK.IGC");
        EXPECT_TRUE(QFile::copy(path, folder + "TRACK.IGC"));
        updateBarogram(*flight, false);
        const auto baro = flightBaro(*flight);
        // Without a barogram the list is empty; callers check the size before they index into it.
        return baro ? baro->graphValues().track : QList<TrackRow>();
    }
    // The 1-based points of the track inside the square (half size, degrees) and the band.
    static QVariantList inside(const QList<TrackRow>& track, double lat, double lon, double half,
                               int floor, int ceiling) {
        // Works out the expected points by a plain box comparison, independent of the tested code.
        // Positions are stored in units of 1e-5 degrees, so latitude 47.5 is 4750000 in breite;
        // the edges count as inside.
        QVariantList points;
        for (qsizetype k = 0; k < track.size(); ++k) {
            const TrackRow& p = track[k];
            if (std::abs(p.breite / 1e5 - lat) <= half && std::abs(p.laenge / 1e5 - lon) <= half &&
                p.altitude >= floor && p.altitude <= ceiling)
                points.append(qint64(k + 1));
        }
        return points;
    }
    // Builds a CTR across the track around its middle point, an E airspace over the same
    // ground and a CTR far beside it; tests the flight against them.
    void checkTrack(const QList<TrackRow>& track) {
        // Keeps the middle point well defined. The assertion leaves checkTrack alone, not the
        // calling test.
        ASSERT_GT(track.size(), 10);
        const TrackRow& mid = track[track.size() / 2];
        const double lat = mid.breite / 1e5;
        const double lon = mid.laenge / 1e5;
        // About 410 m to the north and south of the middle point, small enough that part of the
        // track lies outside.
        const double half = 0.0037;
        // The band reaches from 20 m below to 40 m above the middle point: at 1000 m it is "980 M
        // MSL" to "1040 M MSL". The middle point is therefore inside, and expected cannot be
        // empty.
        const int floor = mid.altitude - 20;
        const int ceiling = mid.altitude + 40;
        const AirspacePtr ctr = squareAround(lat, lon, half, "CTR", QString::number(floor) + " M MSL",
                                             QString::number(ceiling) + " M MSL");
        const AirspacePtr e = squareAround(lat, lon, half, "E", "GND", "FL100");
        // One degree to the east with a tall band, so its position alone keeps the track out of
        // it.
        const AirspacePtr beside = squareAround(lat, lon + 1.0, half, "CTR", "GND", "FL100");
        places->locations = {e, beside, ctr};
        const QVariantList expected = inside(track, lat, lon, half, floor, ceiling);
        ASSERT_FALSE(expected.isEmpty());
        // If the whole track were inside, a result that simply marks every point would pass as
        // well.
        ASSERT_LT(expected.size(), track.size());

        EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPNONE");
        EXPECT_TRUE(testAirspaces(*flight, true));
        ASSERT_EQ(flight->airspaces().size(), 1);
        // The flight refers to the very airspace object of the list, not to a copy.
        EXPECT_EQ(flight->airspaces()[0].value<ObjectPtr>(), ctr);
        EXPECT_EQ(flight->violationPoints(), expected);
        EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPKREUZ2");
        EXPECT_EQ(flight->property("DYNAMICAIRSPACEBITMAP").value<Symbol>().name, "BMPKREUZ2");
        // One test run reports one change, although it sets both the airspaces and the points.
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(testAirspaces(*flight, true));
        EXPECT_EQ(changes, 1);  // the same result again changes nothing

        // With false the airspaces are still found but no points are kept. That differs from the
        // stored result, so it counts as a change, and the picture goes from BMPKREUZ2 to
        // BMPKREUZ.
        EXPECT_TRUE(testAirspaces(*flight, false));
        EXPECT_TRUE(flight->violationPoints().isEmpty());
        EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPKREUZ");
        EXPECT_EQ(changes, 2);

        // A CTR is still there to test against, so the flight counts as tested and passed: BMPOK,
        // not the BMPNONE of an untested flight.
        places->locations = {e, beside};
        EXPECT_FALSE(testAirspaces(*flight, true));
        EXPECT_TRUE(flight->airspaces().isEmpty());
        EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPOK");
    }

    LocationListPtr places;
    FlightPtr flight;
    int changes = 0;
};

// Only airspaces outside the violation classes: nothing to test against, so the flight is
// not marked as tested (which would show it as passed).
TEST_F(FlightAirspacesTest, WithNothingToTestAgainstTheFlightStaysUntested) {
    // The track is loaded, so the lack of airspaces to test against is what stops the test.
    withIgc(VS_TEST_DATA "/airspace/crossing.igc");
    EXPECT_FALSE(airspacesToTest());
    places->locations = {squareAround(47.0, 11.0, 0.5, "E", "GND", "FL100")};
    EXPECT_FALSE(airspacesToTest());
    EXPECT_FALSE(testAirspaces(*flight, true));
    EXPECT_FALSE(flight->airspaceTest());
    EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPNONE");
    EXPECT_EQ(changes, 0);
}

TEST_F(FlightAirspacesTest, ViolationsAtTheFixesInsideTheHeightBand) {
    checkTrack(withIgc(VS_TEST_DATA "/airspace/crossing.igc"));
}

TEST_F(FlightAirspacesTest, ViolationsOfASharedTrack) {
    const QString path = VS_SHARED_DATA "/igc/napret.igc";
    if (!QFile::exists(path)) GTEST_SKIP() << "shared data not found: " << path.toStdString();
    checkTrack(withIgc(path));
}

TEST_F(FlightAirspacesTest, WithoutTheIgcFileTheEarlierResultStays) {
    // An earlier result set by hand. Neither a flight without an IGC name nor one whose file is
    // missing may clear it or report a change.
    flight->setAirspaceTest(true);
    flight->setViolationPoints({qint64(3)});
    // A CTR makes sure there is something to test against, which leaves the missing track as the
    // reason for the refusal.
    places->locations = {squareAround(47.0, 11.0, 1, "CTR", "GND", "FL100")};
    EXPECT_FALSE(testAirspaces(*flight, true));
    flight->setIgc("MISSING.IGC");
    EXPECT_FALSE(testAirspaces(*flight, true));
    EXPECT_TRUE(flight->airspaceTest());
    EXPECT_EQ(flight->violationPoints(), QVariantList({qint64(3)}));
    EXPECT_EQ(changes, 0);
}

TEST_F(FlightAirspacesTest, TheResultIsStoredWithTheLogbook) {
    const QList<TrackRow> track = withIgc(VS_TEST_DATA "/airspace/crossing.igc");
    ASSERT_FALSE(track.isEmpty());
    // The latitude follows the track's 21st point while the longitude is fixed at 11.0, so this
    // test depends on crossing.igc passing that meridian within 0.003 degrees of that latitude.
    places->locations = {squareAround(track[20].breite / 1e5, 11.0, 0.003, "CTR", "GND", "FL100")};
    ASSERT_TRUE(testAirspaces(*flight, true));
    logbook->addFlight(flight, false, 0, false, true);
    ASSERT_TRUE(logbook->writeToFile({}, false));
    const LogbuchPtr back = Logbuch::readFile(logbook->actualPath());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->flights().size(), 1);
    const FlightPtr f = back->flights().first();
    EXPECT_TRUE(f->airspaceTest());
    ASSERT_EQ(f->airspaces().size(), 1);
    // Reading the file builds new objects, so the airspace is compared by name and corners, not by
    // pointer as in checkTrack.
    const auto a = std::dynamic_pointer_cast<Airspace>(f->airspaces()[0].value<ObjectPtr>());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "CTR square");
    EXPECT_EQ(a->points().size(), 4);
    EXPECT_EQ(f->violationPoints(), flight->violationPoints());
}

}  // namespace
}  // namespace vs
