#include <gtest/gtest.h>

#include "airspace/airspace.h"
#include "airspace_shapes.h"
#include "tracks/flight_analysis.h"

namespace vs::test {
namespace {

// Terrain of the tests: a function of the position, 9999 where it knows none.
class InsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTerrainFunction([this](double lon, double lat) {
            ++terrainCalls;
            return terrain(lon, lat);
        });
    }
    void TearDown() override { setTerrainFunction({}); }

    std::function<qint32(double, double)> terrain = [](double, double) { return 500; };
    int terrainCalls = 0;
};

TEST_F(InsideTest, CircleCentreInsideAndOneKilometreBeyondOutside) {
    const AirspacePtr ctr = circleAirspace(47.0, 11.0, 5000);  // GND - 4500 ft (1372 m)
    EXPECT_TRUE(ctr->isAirspacePointInside(units(11.0), units(47.0), 800));
    // 6 km east of the centre: 1 km beyond the radius.
    const double east = 6.0 / (111.195 * std::cos(47.0 * M_PI / 180));
    EXPECT_FALSE(ctr->isAirspacePointInside(units(11.0 + east), units(47.0), 800));
    EXPECT_TRUE(ctr->isAirspacePointInside(units(11.0 + east * 4 / 6), units(47.0), 800));
    // Inside the box, outside the circle: 5.5 km to the north-east.
    const double d = 5.5 / std::sqrt(2.0) / 111.195;
    EXPECT_FALSE(ctr->isAirspacePointInside(units(11.0 + d / std::cos(47.0 * M_PI / 180)),
                                            units(47.0 + d), 800));
    // Both limits belong to the airspace.
    EXPECT_TRUE(ctr->isAirspacePointInside(units(11.0), units(47.0), 1372));
    EXPECT_FALSE(ctr->isAirspacePointInside(units(11.0), units(47.0), 1373));
    const AirspacePtr d1500 = circleAirspace(47.0, 11.0, 5000, "D", "1500ft MSL", "FL100");
    EXPECT_TRUE(d1500->isAirspacePointInside(units(11.0), units(47.0), 457));
    EXPECT_FALSE(d1500->isAirspacePointInside(units(11.0), units(47.0), 456));
    EXPECT_EQ(terrainCalls, 0);  // no limit above ground: no terrain asked
}

TEST_F(InsideTest, LimitsAboveGroundRiseWithTheTerrain) {
    const AirspacePtr agl =
        polygonAirspace({{47, 11}, {47, 12}, {48, 12}, {48, 11}}, "D", "1000ft AGL", "FL100");
    ASSERT_TRUE(agl->isUntergrenzeAgl());
    EXPECT_EQ(agl->untergrenzeMeter(), 305);
    // 305 m above a terrain of 500 m.
    EXPECT_TRUE(agl->isAirspacePointInside(units(11.5), units(47.5), 805));
    EXPECT_FALSE(agl->isAirspacePointInside(units(11.5), units(47.5), 804));
    EXPECT_GT(terrainCalls, 0);

    // Unknown terrain raises no limit.
    terrain = [](double, double) { return 9999; };
    EXPECT_TRUE(agl->isAirspacePointInside(units(11.5), units(47.5), 400));
    EXPECT_FALSE(agl->isAirspacePointInside(units(11.5), units(47.5), 300));

    // An above-ground ceiling.
    terrain = [](double, double) { return 1000; };
    const AirspacePtr low =
        polygonAirspace({{47, 11}, {47, 12}, {48, 12}, {48, 11}}, "R", "GND", "500 M AGL");
    EXPECT_TRUE(low->isAirspacePointInside(units(11.5), units(47.5), 1500));
    EXPECT_FALSE(low->isAirspacePointInside(units(11.5), units(47.5), 1501));
}

TEST_F(InsideTest, NoTerrainIsAskedAtZeroZero) {
    const AirspacePtr agl = polygonAirspace({{-0.1, -0.1}, {-0.1, 0.1}, {0.1, 0.1}, {0.1, -0.1}}, "D",
                                            "1000ft AGL", "FL100");
    EXPECT_TRUE(agl->isAirspacePointInside(0, 0, 305));
    EXPECT_EQ(terrainCalls, 0);
}

TEST_F(InsideTest, PolygonCrossings) {
    const AirspacePtr square = polygonAirspace({{47, 11}, {47, 12}, {48, 12}, {48, 11}});
    EXPECT_EQ(square->getCollisionCount(AirspacePoint(47.5, 11.5)), 1);
    EXPECT_TRUE(square->isAirspacePointInside(units(11.5), units(47.5), 100));
    // Edges and corners are inside, also those the crossing rule leaves to the neighbour.
    for (const auto& [lat, lon] : {std::pair{47.0, 11.5}, {47.5, 12.0}, {48.0, 11.5}, {47.5, 11.0},
                                   {48.0, 12.0}, {47.0, 11.0}})
        EXPECT_TRUE(square->isAirspacePointInside(units(lon), units(lat), 100)) << lat << "," << lon;
    EXPECT_FALSE(square->isAirspacePointInside(units(12.00001), units(47.5), 100));

    // A U open to the north: the notch lies inside the box but outside the polygon.
    const AirspacePtr u = polygonAirspace({{47, 11},
                                           {47, 12},
                                           {48, 12},
                                           {48, 11.7},
                                           {47.3, 11.7},
                                           {47.3, 11.3},
                                           {48, 11.3},
                                           {48, 11}});
    EXPECT_EQ(u->getCollisionCount(AirspacePoint(47.6, 11.5)) % 2, 0);
    EXPECT_FALSE(u->isAirspacePointInside(units(11.5), units(47.6), 100));
    EXPECT_TRUE(u->isAirspacePointInside(units(11.5), units(47.1), 100));
    EXPECT_TRUE(u->isAirspacePointInside(units(11.85), units(47.9), 100));

    // A ray through a corner crosses once: the corner at 47.5/12 lies east of the position.
    const AirspacePtr diamond = polygonAirspace({{47, 11.5}, {47.5, 12}, {48, 11.5}, {47.5, 11}});
    EXPECT_EQ(diamond->getCollisionCount(AirspacePoint(47.5, 11.5)), 1);
    EXPECT_TRUE(diamond->isAirspacePointInside(units(11.5), units(47.5), 100));
}

// The line from 0/0 to the position runs through a corner, which meets two edges there.
TEST_F(InsideTest, ALineThroughACornerLeavesThePointInside) {
    const AirspacePoint origin(0, 0);
    const AirspacePoint p(40, 10);
    const AirspacePoint corner(30, 7.5);  // three quarters of the way from 0/0
    const AirspacePtr a = polygonAirspace({{30, 7.5}, {30, 12}, {50, 12}, {50, 5}, {35, 5}});
    EXPECT_TRUE(lineSegmentCollision(origin, p, AirspacePoint(35, 5), corner));
    EXPECT_TRUE(lineSegmentCollision(origin, p, corner, AirspacePoint(30, 12)));
    EXPECT_TRUE(a->isAirspacePointInside(units(10), units(40), 100));
}

TEST(LineSegmentCollisionTest, Cases) {
    struct Case {
        double s1y, s1x, s2y, s2x, e1y, e1x, e2y, e2x;
        bool meet;
    };
    const Case cases[] = {
        {0, 0, 2, 2, 0, 2, 2, 0, true},    // crossing
        {0, 0, 1, 1, 1, 1, 2, 0, true},    // touching at an end
        {0, 0, 1, 0, 0, 1, 1, 1, false},   // parallel
        {0, 0, 2, 0, 1, 0, 3, 0, false},   // overlapping
        {0, 0, 1, 1, 3, 0, 2, 5, false},   // apart
        {0, 0, 0, 0, 0, 0, 1, 1, false},   // zero length
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineSegmentCollision({c.s1y, c.s1x}, {c.s2y, c.s2x}, {c.e1y, c.e1x}, {c.e2y, c.e2x}),
                  c.meet)
            << c.s1y << " " << c.s1x << " " << c.e2y << " " << c.e2x;
}

TEST(AirspaceClassTest, ViolationAndMapClasses) {
    struct Case {
        const char* klasse;
        bool verboten;
        bool verletzung;
    };
    const Case cases[] = {{"R", true, true},  {"CTR", true, true}, {"TMZ", true, true},
                          {"A", true, true},  {"D", true, true},   {"GP", true, true},
                          {"P", true, false}, {"Q", true, false},  {"RMZ", true, false},
                          {"E", false, false}, {"W", false, false}, {"ctr", false, false},
                          {"C ", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        Airspace a;
        a.setKlasse(c.klasse);
        a.setFloor("FL200");
        a.recalc();
        EXPECT_EQ(a.isVerbotsKlasse(), c.verboten) << c.klasse;
        EXPECT_EQ(a.isVerletzungsKlasse(), c.verletzung) << c.klasse;
    }
    Airspace d;
    d.setKlasse("D");
    d.setFloor("5000ft MSL");  // 1524 m
    d.recalc();
    EXPECT_FALSE(d.isVerletzungsKlasse(1500));
    EXPECT_TRUE(d.isVerletzungsKlasse(1524));
    EXPECT_FALSE(d.isVerbotsKlasse(4999));
    EXPECT_TRUE(d.isVerbotsKlasse(5000));
}

TEST_F(InsideTest, MeanTerrainOfTheKnownHeights) {
    const AirspacePtr a = polygonAirspace({{47, 11}, {47, 12}, {48, 12}, {48, 11}});
    terrain = [](double lon, double) { return static_cast<qint32>(std::lround(1000 + (lon - 11) * 500)); };
    EXPECT_EQ(a->getElevation(), 1250);  // the mean of 1000 to 1500 over six columns
    EXPECT_EQ(terrainCalls, 36);
    // Two heights known: their mean, not their sum over all 36 positions.
    terrain = [](double lon, double lat) {
        return (lat == 47.0 && (lon == 11.0 || lon == 12.0)) ? (lon == 11.0 ? 800 : 1000) : 9999;
    };
    EXPECT_EQ(a->getElevation(), 900);
    terrain = [](double, double) { return 9999; };
    EXPECT_EQ(a->getElevation(), 0);
}

TEST(AirspaceAltitudeTest, AnAirspaceAsksNoServiceForItsHeight) {
    Airspace a;
    a.hoehe = 1234;
    bool blocked = false;
    EXPECT_EQ(a.retrieveAltitude(false, blocked), 0);
    EXPECT_EQ(a.hoehe, 1234);
    EXPECT_FALSE(blocked);
}

}  // namespace
}  // namespace vs::test
