// A flight's map data set (track in one colour, by climb class, by airspace violation, task
// and take-off place records), its info window, search texts and XC planner turn points,
// with every text of the flight escaped for where it goes.

#include "logbook/flight_map_pages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "geo/polyline.h"
#include "logbook/flight.h"
#include "logbook/flight_places.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "tracks/barogram.h"
#include "tracks/optimized_igc.h"
#include "tracks/raw_flight.h"
#include "logbook_fixture.h"

namespace vs {
namespace {

// Climb rates by point, one point per 0.01 degree northwards from 47 N, 11 E.
std::shared_ptr<Barogram> trackOfClimbs(const QList<double>& climbs) {
    auto baro = Barogram::create();
    GraphValues g;
    for (qsizetype i = 0; i < climbs.size(); ++i)
        g.track.append({1100000, 4700000 + qint32(i) * 1000, quint32(i), 1000, climbs[i], 1});
    baro->setGraphValues(g);
    return baro;
}

// The records of a data set, each split into its lines.
QList<QStringList> records(const QString& data) {
    QList<QStringList> out;
    for (const QString& r : data.split('\f')) out.append(r.split('\n'));
    return out;
}

class FlightMapPagesTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        savedClasses = placesSettings().ascentClasses;
        // Bounds of the twelve climb classes; red holds the class number.
        const QList<double> bounds = {-2.5, -2.0, -1.5, -0.9, -0.3, 0.3,
                                      0.9,  1.5,  2.1,  2.71, 3.5,  99};
        QList<AscentClass> classes;
        for (int i = 0; i < bounds.size(); ++i) classes.append({bounds[i], QString(), i + 1, 0, 0});
        placesSettings().ascentClasses = classes;
        flight = Flight::create();
        flight->setId("2024050110001130");
        flight->setFlightDate(QDate(2024, 5, 1));
        flight->setTimeStart("10:00");
        flight->setTimeLand("11:30");
        flight->setArea("Tegelberg");
        flight->setStart("Branderschrofen");
        flight->setPilot("Anna");
        flight->setWing("Rush");
        flight->setHarness("Lightness");
    }
    void TearDown() override {
        placesSettings().ascentClasses = savedClasses;
        placesSettings().googleMapsShowClimb = false;
        LocationList::setGlobalList(nullptr);
        LogbookFixture::TearDown();
    }

    QList<AscentClass> savedClasses;
    FlightPtr flight;
};

TEST_F(FlightMapPagesTest, ClimbColoursOnlyAboveTheBudgetOf200ForTheMainFlight) {
    placesSettings().googleMapsShowClimb = true;
    flight->setBarogram(trackOfClimbs({0, 0, 1.0, 1.0, 3.0, 3.0}));
    const auto plain = records(googleMapsDataset(*flight, 200, true, false, false, false));
    ASSERT_EQ(plain.size(), 1);
    ASSERT_EQ(plain[0].size(), 5);
    EXPECT_EQ(plain[0][0], "T");
    EXPECT_EQ(plain[0][1], standardMapTrackColor());
    EXPECT_EQ(plain[0][4], "BBBBBB");
    EXPECT_TRUE(plain[0][3].startsWith(int2GeoCode(4700000) + int2GeoCode(1100000)));

    const auto coloured = records(googleMapsDataset(*flight, 201, true, false, false, false));
    ASSERT_EQ(coloured.size(), 3);
    for (const QStringList& r : coloured) EXPECT_EQ(r[0], "TP");
    EXPECT_EQ(coloured[0][1], climbClassColour(6));
    EXPECT_EQ(coloured[0][1], "00060000");
    EXPECT_EQ(coloured[1][1], climbClassColour(8));
    EXPECT_EQ(coloured[2][1], climbClassColour(11));
    // Each run begins with the last point of the one before.
    EXPECT_EQ(coloured[0][4], "BB");
    EXPECT_EQ(coloured[1][4], "BBB");
    EXPECT_EQ(coloured[2][4], "BBB");
    // Not the main flight, or the setting ignored: one colour (a random one for the others).
    EXPECT_EQ(records(googleMapsDataset(*flight, 201, true, true, false, false))[0][0], "T");
    const auto other = records(googleMapsDataset(*flight, 201, false, false, false, false));
    EXPECT_EQ(other[0][0], "T");
    EXPECT_EQ(other[0][1].left(4), standardMapTrackColor().left(4));
}

TEST_F(FlightMapPagesTest, RunsOfOneClass) {
    // All points in one class: exactly one record.
    EXPECT_EQ(records(getGoogleMapsPolylineVario(
                          {QVariantList{47.0, 11.0, 1.0, 1}, QVariantList{47.1, 11.0, 1.2, 2},
                           QVariantList{47.2, 11.0, 1.4, 3}},
                          "i"))
                  .size(),
              1);
    // A change at the second point: a first record of that single point, and the next one
    // starting with the same point.
    const QVariantList p1{47.0, 11.0, 1.0, 1};
    const QVariantList p2{47.1, 11.0, 2.0, 2};
    const QVariantList p3{47.2, 11.0, 2.0, 3};
    const auto r = records(getGoogleMapsPolylineVario({p1, p2, p3}, "i"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][4], "B");
    EXPECT_EQ(r[0][3], polyline2GeoCode({QVariant(p1)}));
    EXPECT_EQ(r[1][4], "BBB");
    EXPECT_EQ(r[1][3].left(12), polyline2GeoCode({QVariant(p1)}));
}

TEST_F(FlightMapPagesTest, ViolatingLastPointEndsWithATwoPointRecord) {
    flight->setViolationPoints({4});
    flight->setBarogram(trackOfClimbs({0, 0, 0, 0}));
    const auto r = records(googleMapsDataset(*flight, 200, true, false, false, true));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][1], climbClassColour(4));
    EXPECT_EQ(r[0][4], "BBB");
    EXPECT_EQ(r[1][1], climbClassColour(11));
    EXPECT_EQ(r[1][4], "BB");
}

TEST_F(FlightMapPagesTest, ThinningToTheBudget) {
    const QList<qsizetype> taken = thinnedTrackPositions(1000, 1000 / 300);
    EXPECT_EQ(taken.mid(0, 8), (QList<qsizetype>{1, 2, 3, 4, 5, 7, 10, 13}));
    EXPECT_EQ(taken.mid(taken.size() - 4), (QList<qsizetype>{997, 998, 999, 1000}));
    QList<double> climbs(1000, 0.0);
    flight->setBarogram(trackOfClimbs(climbs));
    const auto r = records(googleMapsDataset(*flight, 300, true, false, false, false));
    EXPECT_EQ(r[0][4].size(), taken.size());
    // An empty series gives nothing.
    flight->setBarogram(trackOfClimbs({}));
    EXPECT_EQ(googleMapsDataset(*flight, 300, true, false, false, false), "");
}

TEST_F(FlightMapPagesTest, NoBudgetGivesTheTakeOffPlaceRecordOnly) {
    auto raw = RawFlight::create();
    raw->setBreiteStart(4756000);
    raw->setLaengeStart(1075000);
    flight->setRawFlight(raw);
    raw->setBaro(trackOfClimbs({0, 0, 0}));
    flight->setIgc("24511AA1.IGC");
    // Without its IGC file nothing, even with a track at hand.
    EXPECT_EQ(googleMapsDataset(*flight, 0, true, false, false, false), "");
    QFile igc(folder + "24511AA1.IGC");
    ASSERT_TRUE(igc.open(QIODevice::WriteOnly));
    igc.close();
    const QString data = googleMapsDataset(*flight, 0, true, false, false, false);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_FALSE(data.startsWith("T\n"));
    EXPECT_TRUE(data.contains("(47.5600000,10.7500000)"));
    EXPECT_TRUE(data.contains("Tegelberg-Branderschrofen"));
    EXPECT_EQ(googleMapsDataset(*Flight::create(), 0, true, false, false, false), "");
}

TEST_F(FlightMapPagesTest, InfoWindowEscapesTheFlightsTexts) {
    flight->setPilot("<script>alert('x')</script>\nT\n00FF0000");
    flight->setArea("Fl\u00fcgelberg & Co");
    flight->setMaxA1(2450);
    flight->setAltLand(800);
    flight->setBarogram(trackOfClimbs({0, 0, 0}));
    const QString data = googleMapsDataset(*flight, 200, true, false, false, false);
    const auto r = records(data);
    ASSERT_EQ(r.size(), 1);
    ASSERT_EQ(r[0].size(), 5);  // a line feed in a text adds no line
    const QString info = r[0][2];
    EXPECT_FALSE(info.contains("<script>"));
    EXPECT_TRUE(info.contains("&lt;script&gt;alert('x')&lt;/script&gt; T 00FF0000"));
    EXPECT_TRUE(info.contains("Fl&uuml;gelberg &amp; Co"));
    EXPECT_TRUE(info.startsWith("<font face=\"Arial\" size=\"1\"><table border=\"0\" padding=\"1\">"
                                "<tr><td align=\"left\">Date:</td><td align=\"left\"><b>01.05.2024"
                                "</b></td></tr>"));
    EXPECT_TRUE(info.contains("<b>2450 MSL</b> (0 m A2, 0 m Gain, 1650 m AGL)</td></tr>"));
    EXPECT_TRUE(info.contains("<b>10:00-11:30 (01:30:00)</b>"));
    EXPECT_FALSE(info.contains("Task:"));
}

TEST_F(FlightMapPagesTest, SearchTextsAndLinks) {
    // No raw flight and no place: no position, no search text.
    EXPECT_EQ(googleMapsStartUrl(*flight), "");
    auto places = LocationList::create();
    auto hill = std::make_shared<Location>();
    hill->name = "Branderschrofen";
    hill->area = "Tegelberg";
    hill->breite = 4756000;
    hill->laenge = 1075000;
    hill->start = true;
    places->locations = {hill};
    LocationList::setGlobalList(places);
    EXPECT_EQ(googleMapsStartUrl(*flight),
              "Branderschrofen (Take-off), Tegelberg, Flight of 01.05.2024 10:00 / 01:30:00 "
              "(Anna / Rush / Lightness)@47.56000,10.75000");
    EXPECT_EQ(googleMapsLandUrl(*flight), "");
    auto raw = RawFlight::create();
    raw->setBreiteLand(4757000);
    raw->setLaengeLand(1076000);
    flight->setRawFlight(raw);
    flight->setLand("Schwangau");
    EXPECT_TRUE(googleMapsLandUrl(*flight).startsWith("Schwangau (Landing), Tegelberg"));
    EXPECT_TRUE(googleMapsLandUrl(*flight).endsWith("@47.57000,10.76000"));

    EXPECT_EQ(mapSearchUrl("https://maps.example/?q=", "A & B #1 (Take-off)@47.5,11"),
              "https://maps.example/?q=A%20%26%20B%20%231%20%28Take-off%29%4047.5%2C11");
    EXPECT_EQ(mapSearchUrl("https://maps.example/?q=", ""), "");
}

TEST_F(FlightMapPagesTest, TaskRecordAndTurnPoints) {
    const QStringList lines{
        "10:00:00 N 47:00.000 E 11:00.000       0", "10:10:00 N 47:06.000 E 11:00.000  11.000",
        "10:20:00 N 47:06.000 E 11:12.000  20.000", "10:30:00 N 47:00.000 E 11:12.000  30.000",
        "10:40:00 N 47:00.000 E 11:00.600  40.000",
    };
    auto result = std::make_shared<OptimizedIgc>();
    result->fstKm = 30;
    result->fstWp = lines;
    result->deserialize();
    flight->setOptimizedIgc(result);
    flight->setXcKm(30);
    auto raw = RawFlight::create();
    raw->setBreiteStart(4700000);
    raw->setLaengeStart(1100000);
    raw->setBreiteLand(4700000);
    raw->setLaengeLand(1101000);
    flight->setRawFlight(raw);
    ASSERT_EQ(flight->xcModeAsSymbol(), "BMPFST");

    const auto task = records(googleMapsDatasetTask(*flight, "00112233"));
    ASSERT_EQ(task.size(), 1);
    EXPECT_EQ(task[0][0], "TX");
    EXPECT_EQ(task[0][1], "FF202040");
    EXPECT_TRUE(task[0][2].contains("<td align=\"left\">Task:</td>"));
    const QString points = asRozurizizTurnpoints(*flight);
    EXPECT_TRUE(points.startsWith("&turnpoints=[[47.000000,11.000000],[47."));
    EXPECT_TRUE(points.endsWith(",[47.000000,11.010000]]"));
    // A free route's turn points between take-off and landing; its own start and finish
    // stay out, so the planner draws no leg twice.
    EXPECT_EQ(points.toStdString(), "&turnpoints=[[47.000000,11.000000],[47.100000,11.000000],[47.100000,11.200000],"
                                    "[47.000000,11.200000],[47.000000,11.010000]]");
    raw->setBaro(trackOfClimbs({0, 0}));
    EXPECT_EQ(records(googleMapsDataset(*flight, 200, true, false, true, false)).size(), 2);

    flight->setXcKm(0);
    EXPECT_EQ(googleMapsDatasetTask(*flight, "00112233"), "");
    EXPECT_EQ(asRozurizizTurnpoints(*flight), "");
}

}  // namespace
}  // namespace vs
