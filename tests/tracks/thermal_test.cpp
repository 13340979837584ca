/*
 * Tests thermals from detection to storage. Synthetic flights go through Barogram::analyze or
 * point by point through a TrackStack, which opens a thermal, feeds it and hands it out when the
 * climb ends; finalising then condenses its points into centre, radius, start, end and ground
 * point. Other cases build a Thermal by hand to check the ground search, names, texts and stored
 * form, and the last one runs recorded IGC flights. The terrain function, the search factory and
 * the dump mode are shared by the whole process, so the fixture resets them after each test.
 */
#include "tracks/thermal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <numbers>

#include "foundation/texts.h"
#include "geo/distance.h"
#include "geo/geo_point.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/igc_reader.h"
#include "qstring_printer.h"
#include "tracks/tracks_classes.h"

namespace vs {
namespace {

// Coordinates count in 1/100000 degree: this is 47.2 degrees north and the next one 11.4 degrees
// east. One unit north is about 1.11 m.
constexpr qint32 kBreite = 4720000;
constexpr qint32 kLaenge = 1140000;

// Installs the thermal search with the limits and a terrain for one test; restores both.
class ThermalTest : public ::testing::Test {
protected:
    ThermalTest() {
        registerTracksClasses();
        // The installed function looks up the member at each call, so a test can assign another
        // terrain at any time. It also counts the probes, which lets tests check how far a ground
        // search went.
        setTerrainFunction([this](double laenge, double breite) {
            ++terrainCalls;
            return terrain(laenge, breite);
        });
    }
    ~ThermalTest() override {
        // The installed lambda holds a pointer to this fixture, so it must be gone before the
        // fixture is.
        setTerrainFunction({});
        setThermalSearchFactory({});
        setTrackObjectsDumpMode(false);
    }
    void detectWith(double climb, qint64 seconds, qint64 gain) {
        auto limits = std::make_shared<ThermalLimits>();
        limits->minClimbRate = climb;
        limits->minSeconds = seconds;
        limits->minGain = gain;
        // The lambda shares ownership of the limits, which keeps them alive after this function
        // returns.
        installThermalDetection([limits] { return limits; });
    }

    // Flat ground at 500 m unless a test assigns something else. Longitude comes first in the
    // arguments.
    std::function<qint32(double, double)> terrain = [](double, double) { return 500; };
    int terrainCalls = 0;
};

// One point a second, moving by a plan of phases: circling (20 s a turn, radius about
// 50 m, drifting north-east) or gliding east, each with its climb in m/s.
struct Phase {
    int seconds;
    bool circling;
    double climb;
};

// Because t runs on across the phases, a point's index in the list equals its time in seconds; the
// tests rely on this when they write points[first.start]. Position and altitude accumulate as
// doubles and are rounded just for the stored point, so a climb of 0.5 m/s does not get lost or
// doubled by rounding.
BaroPointList flightOf(const QList<Phase>& phases, double startAltitude = 1500) {
    BaroPointList points;
    double breite = kBreite;
    double laenge = kLaenge;
    double altitude = startAltitude;
    int t = 0;
    for (const Phase& phase : phases) {
        for (int i = 0; i < phase.seconds; ++i, ++t) {
            if (phase.circling) {
                // The sine and cosine terms are steps per second, not positions. 14.1 units are
                // about 15.7 m, and a 20 s turn at that speed has a radius of 15.7 * 20 / (2 *
                // pi), about 50 m. The step east needs 20.4 units for a similar length because a
                // degree of longitude is shorter at this latitude.
                const double a = t * 2 * std::numbers::pi / 20;
                breite += 14.1 * std::cos(a) + 0.3;  // drift with the wind
                laenge += 20.4 * std::sin(a) + 0.4;
            } else {
                laenge += 13;  // about 10 m/s east
            }
            altitude += phase.climb;
            BaroPoint p;
            p.seconds = t;
            p.altitude = qint32(std::lround(altitude));
            p.valid = true;
            p.breite = std::round(breite);
            p.laenge = std::round(laenge);
            points.append(p);
        }
    }
    return points;
}

QList<std::shared_ptr<Thermal>> thermalsOf(const Barogram& baro) {
    QList<std::shared_ptr<Thermal>> list;
    for (const auto& o : baro.thermals()) {
        auto t = std::dynamic_pointer_cast<Thermal>(o);
        // ASSERT_NE cannot be used in a function that returns a value, so a wrong type is reported
        // here and then left out of the list.
        EXPECT_NE(t, nullptr);
        if (t) list.append(t);
    }
    return list;
}

StrucPoint flightPoint(quint32 seconds, qint32 altitude, qint32 breite = kBreite,
                       qint32 laenge = kLaenge) {
    StrucPoint p;
    p.seconds = seconds;
    p.altitude = altitude;
    p.breite = breite;
    p.laenge = laenge;
    p.valid = true;
    return p;
}

// These equal the minimums that ensureMinValues raises to. Tests that call TrackStack directly
// pass them as they are.
ThermalLimits minimumLimits() {
    ThermalLimits l;
    l.minClimbRate = 1.0;
    l.minSeconds = 30;
    l.minGain = 100;
    return l;
}

// A thermal with the given points {seconds, breite, laenge, altitude}.
std::shared_ptr<Thermal> thermalWith(const QList<ThermalPoint>& points) {
    auto t = Thermal::create();
    for (const ThermalPoint& p : points) t->addPoint(p);
    return t;
}

// ---- detection ----------------------------------------------------------------------------

TEST_F(ThermalTest, CirclingClimbsOfASyntheticFlightAreFound) {
    detectWith(1.0, 30, 100);
    terrain = [](double, double) { return 900; };
    // Counted in seconds, the two strong climbs cover 120 to 419 and 600 to 779, so points 419 and
    // 779 are their tops. Both later climbs gain 60 m: 120 s at 0.5 m/s and 40 s at 1.5 m/s.
    const BaroPointList points = flightOf({{120, false, -1.0},
                                           {300, true, 2.0},  // 600 m
                                           {180, false, -1.5},
                                           {180, true, 2.5},  // 450 m
                                           {220, false, -1.5},
                                           {120, true, 0.5},  // too weak
                                           {40, true, 1.5},   // gain below 100 m
                                           {200, false, -1.0}});
    auto baro = Barogram::create();
    baro->analyze({}, {}, true, -1, points);
    const auto thermals = thermalsOf(*baro);
    ASSERT_EQ(thermals.size(), 2);

    const Thermal& first = *thermals[0];
    EXPECT_TRUE(first.finalized());
    // Finalising has already turned the points into centre and radius and dropped them.
    EXPECT_EQ(first.count(), 0);
    // The thermal begins with the window that opened it, up to 30 s before the climb.
    EXPECT_GE(first.start, 90);
    EXPECT_LE(first.start, 125);
    EXPECT_GE(first.ende, 420);
    EXPECT_LE(first.ende, 435);
    EXPECT_EQ(first.hoeheMin, points[first.start].altitude);
    EXPECT_EQ(first.hoeheMax, points[419].altitude);
    EXPECT_GT(first.climbRate, 1.0);
    // The rate is averaged from the start of the opening window, which may include some of the
    // glide, so it can fall short of the 2 m/s flown but not exceed it.
    EXPECT_LE(first.climbRate, 2.0);
    ASSERT_NE(first.startPoint, nullptr);
    ASSERT_NE(first.endPoint, nullptr);
    // Circles of about 50 m radius around a centre that drifts about 100 m north and 90 m
    // east.
    EXPECT_GT(first.radius(), 25);
    EXPECT_LT(first.radius(), 150);
    EXPECT_GE(first.radiusMax(), first.radius());
    EXPECT_GT(first.endPoint->breite, first.startPoint->breite);
    EXPECT_GT(first.endPoint->laenge, first.startPoint->laenge);
    EXPECT_GE(first.heading(), 20);
    EXPECT_LE(first.heading(), 70);
    ASSERT_NE(first.groundPoint, nullptr);
    EXPECT_EQ(first.groundPoint->altitude, 900);
    // Gain 300 to 599 m (the glide before the circles lowers the base), drift more east
    // than north (in 1/100000 degree).
    EXPECT_EQ(first.createWaypointName(false).left(2), "CE");

    const Thermal& second = *thermals[1];
    EXPECT_GE(second.start, 570);
    EXPECT_LE(second.start, 605);
    EXPECT_EQ(second.hoeheMin, points[second.start].altitude);
    EXPECT_EQ(second.hoeheMax, points[779].altitude);
    EXPECT_GT(second.climbRate, first.climbRate);
    const ThermalLimits limits = minimumLimits();
    EXPECT_TRUE(second.matchLimits(&limits));
}

TEST_F(ThermalTest, SuppressedOrMissingLimitsFindNothing) {
    const BaroPointList points = flightOf({{60, false, -1.0}, {300, true, 2.0}, {60, false, -1}});
    // The first pass runs before detectWith has been called in this test, the second with limits
    // that are installed but all zero.
    for (bool install : {false, true}) {
        if (install) detectWith(0.0, 0, 0);
        auto baro = Barogram::create();
        baro->analyze({}, {}, true, -1, points);
        EXPECT_TRUE(baro->thermals().isEmpty());
    }
    // A supplier may also answer null, which has to behave like a suppressed search.
    installThermalDetection([] { return std::shared_ptr<const ThermalLimits>(); });
    auto baro = Barogram::create();
    baro->analyze({}, {}, true, -1, points);
    EXPECT_TRUE(baro->thermals().isEmpty());
}

TEST_F(ThermalTest, TheSearchWorksOnARaisedCopyOfTheLimits) {
    auto setting = std::make_shared<ThermalLimits>();
    // One threshold set is enough to want the search. The detection then raises its own copy to
    // 100 m, 30 s and 1.0 m/s, while the setting keeps its 50 m and its zeros, so a user's stored
    // values are not altered by a search.
    setting->minGain = 50;
    ThermalDetection detection(setting.get());
    EXPECT_TRUE(detection.wanted());
    EXPECT_EQ(detection.limits().minGain, 100);
    EXPECT_EQ(detection.limits().minSeconds, 30);
    EXPECT_EQ(detection.limits().minClimbRate, 1.0);
    EXPECT_EQ(setting->minSeconds, 0);
    EXPECT_EQ(detection.limitsText(), *detection.limits().asString());
    EXPECT_FALSE(ThermalDetection(nullptr).wanted());
}

TEST_F(ThermalTest, ThirtySecondsOrLessNeverOpenAThermal) {
    TrackStack stack;
    const ThermalLimits limits = minimumLimits();
    // At 5 m/s the climb is far above the limits, so the time span alone holds detection back:
    // points 0 to 30 span 30 s, and more than 30 is needed.
    for (quint32 t = 0; t <= 30; ++t)
        EXPECT_EQ(stack.processFlightPoint(flightPoint(t, 1000 + 5 * qint32(t)), limits), nullptr);
    EXPECT_EQ(stack.currentThermal(), nullptr);
    EXPECT_EQ(stack.count(), 31);  // nothing is compacted before the window spans 31 s
}

TEST_F(ThermalTest, TheThermalStartsWithTheOldestPointOfTheWindow) {
    TrackStack stack;
    const ThermalLimits limits = minimumLimits();
    // Level for 20 s, then climbing 3 m/s while circling.
    qint32 h = 1000;
    std::shared_ptr<Thermal> opened;
    for (quint32 t = 0; t <= 80; ++t) {
        // The climb begins with t = 21, so h is 1033 at t = 31 and 1180 at t = 80.
        if (t > 20) h += 3;
        const double a = t * 2 * std::numbers::pi / 20;
        stack.processFlightPoint(flightPoint(t, h, kBreite + qint32(std::lround(45 * std::cos(a))),
                                             kLaenge + qint32(std::lround(65 * std::sin(a)))),
                                 limits);
        if (!opened && stack.currentThermal()) {
            // Keeping the pointer lets the checks after the loop prove that the same object was
            // extended rather than replaced.
            opened = stack.currentThermal();
            // At t = 31 the last 30 s climbed 33 m; the window starts at t = 0.
            EXPECT_EQ(t, 31u);
            EXPECT_EQ(opened->start, 0);
            EXPECT_EQ(opened->hoeheMin, 1000);
            EXPECT_EQ(opened->count(), 1);
        }
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(stack.currentThermal(), opened);
    EXPECT_EQ(opened->hoeheMin, 1000);
    EXPECT_EQ(opened->hoeheMax, h);
    EXPECT_EQ(opened->ende, 80);
    // The thermal collects points from the moment it opens, t = 31 to 80, although its start time
    // and base altitude come from the older window point at t = 0.
    EXPECT_EQ(opened->count(), 50);
    // Averaging over the whole span gives 180 m in 80 s = 2.25 m/s, less than the 3 m/s of the
    // climb itself.
    EXPECT_DOUBLE_EQ(opened->climbRate, (h - 1000) / 80.0);
    EXPECT_EQ(stack.count(), 81);  // nothing removed while the thermal is open

    // A sinking point ends it: a copy is answered and the window is emptied.
    auto closed = stack.processFlightPoint(flightPoint(81, h - 200), limits);
    ASSERT_NE(closed, nullptr);
    EXPECT_NE(closed, opened);
    EXPECT_EQ(closed->start, 0);
    EXPECT_EQ(closed->count(), 50);
    ASSERT_NE(closed->startPoint, nullptr);
    ASSERT_NE(closed->endPoint, nullptr);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.currentThermal(), nullptr);
    // Detection starts again from an empty window.
    EXPECT_EQ(stack.processFlightPoint(flightPoint(82, h), limits), nullptr);
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(ThermalTest, AnEndingClimbThatFailsATestIsDroppedAndTheWindowEmptied) {
    const ThermalLimits limits = minimumLimits();
    struct Case {
        const char* name;
        bool circling;
        int climbSeconds;
        int climbPerSecond;
    };
    // Each climb passes the opening test and then fails one closing test. The straight one gains
    // 300 m in 120 s, so lack of circling is what rules it out; the circling one gains 60 m in 40
    // s, below the 100 m required.
    const Case cases[] = {
        {"straight climb along a ridge", false, 120, 2},
        {"gain below 100 m", true, 40, 1},
    };
    for (const Case& c : cases) {
        TrackStack stack;
        qint32 h = 1000;
        quint32 t = 0;
        bool opened = false;
        for (; t < quint32(20 + c.climbSeconds); ++t) {
            // The odd seconds add one metre more, so the averages are 2.5 and 1.5 m/s.
            if (t >= 20) h += c.climbPerSecond + (t % 2);
            const double a = t * 2 * std::numbers::pi / 20;
            const qint32 b = c.circling ? kBreite + qint32(std::lround(45 * std::cos(a)))
                                        : kBreite + 12 * qint32(t);
            const qint32 l = c.circling ? kLaenge + qint32(std::lround(65 * std::sin(a)))
                                        : kLaenge + 3 * qint32(t);
            EXPECT_EQ(stack.processFlightPoint(flightPoint(t, h, b, l), limits), nullptr);
            // Without this flag the case would also pass if no thermal had ever been opened, and
            // the closing tests would go unchecked.
            opened = opened || stack.currentThermal();
        }
        EXPECT_TRUE(opened) << c.name;
        // A drop of 100 m ends the climb. The answer is null because the thermal was rejected, yet
        // the window has to be emptied just as after an accepted one.
        EXPECT_EQ(stack.processFlightPoint(flightPoint(t, h - 100), limits), nullptr) << c.name;
        EXPECT_EQ(stack.count(), 0) << c.name;
        EXPECT_EQ(stack.currentThermal(), nullptr) << c.name;
    }
}

// ---- finalising ---------------------------------------------------------------------------

TEST_F(ThermalTest, FinalizeTakesCentreAndMedianRadiusFromThePoints) {
    // Around 1 degree north, 1 degree east: two points 111 m north and south of the mean,
    // two about 333 m east and west.
    auto t = thermalWith({{0, 100100, 100000, 1000},
                          {20, 100000, 100300, 1050},
                          {40, 99900, 100000, 1100},
                          {60, 100000, 99700, 1150}});
    t->finalize();
    EXPECT_TRUE(t->finalized());
    EXPECT_EQ(t->count(), 0);
    EXPECT_NEAR(t->center()->breite, 100000, 1);
    EXPECT_NEAR(t->center()->laenge, 100000, 1);
    // The distance function takes longitude before latitude and answers kilometres, hence the
    // factor 1000. 0.001 degree north gives about 111 m.
    const double ns = distBtwn(1.0, 1.001, 1.0, 1.0, kDistGreatCircle) * 1000;
    const double ew = distBtwn(1.003, 1.0, 1.0, 1.0, kDistGreatCircle) * 1000;
    // Sorted, the distances to the mean are about 111, 111, 333 and 333 m, and the second is
    // taken.
    EXPECT_NEAR(t->radius(), ns, 1.0);  // an even count takes the point before the middle
    EXPECT_NEAR(t->radiusMax(), ew, 1.0);
    // Start and end: the averaged first and last 30 seconds of its own points.
    ASSERT_NE(t->startPoint, nullptr);
    // The first 30 s hold the points at 0 and 20 s: (100100 + 100000) / 2 = 100050, (100000 +
    // 100300) / 2 = 100150 and (1000 + 1050) / 2 = 1025. The last 30 s hold those at 40 and 60 s,
    // which gives (1100 + 1150) / 2 = 1125.
    EXPECT_EQ(t->startPoint->breite, 100050);
    EXPECT_EQ(t->startPoint->laenge, 100150);
    EXPECT_EQ(t->startPoint->altitude, 1025);
    ASSERT_NE(t->endPoint, nullptr);
    EXPECT_EQ(t->endPoint->altitude, 1125);

    // Once finalised, nothing changes any more.
    const QString before = *t->asString();
    // Two points are offered because that would be enough for a second finalize to compute a new
    // centre, at 0/0, if they were accepted.
    t->addPoint({70, 0, 0, 0});
    t->addPoint({80, 0, 0, 0});
    t->finalize();
    EXPECT_EQ(*t->asString(), before);
}

TEST_F(ThermalTest, FinalizeWithThreePointsTakesTheNearest) {
    auto t = thermalWith(
        {{0, 100000, 100000, 1000}, {10, 100000, 100030, 1000}, {20, 100000, 100300, 1000}});
    t->finalize();
    // The mean lies at 100110, so the points are 110, 80 and 190 units away, roughly 122, 89 and
    // 211 m. Taking the position before the middle picks the smallest of three, not the true
    // median.
    const double mean = (100000 + 100030 + 100300) / 3.0 / 100000.0;
    const double nearest = distBtwn(1.0003, 1.0, mean, 1.0, kDistGreatCircle) * 1000;
    EXPECT_NEAR(t->radius(), nearest, 1.0);
    // 20 s of points: no start or end point, so no ground point and no direction.
    EXPECT_EQ(t->startPoint, nullptr);
    EXPECT_EQ(t->endPoint, nullptr);
    EXPECT_EQ(t->groundPoint, nullptr);
    EXPECT_EQ(t->heading(), 0);
    EXPECT_EQ(t->createWaypointName(true)[1], QLatin1Char('T'));
}

TEST_F(ThermalTest, FinalizeWithFewerThanTwoPointsKeepsWhatTheDetectionGave) {
    auto t = thermalWith({{0, 100000, 100000, 1000}});
    // With a single point there is nothing to average, so a start point set beforehand must stay.
    // The odd altitude of 3 makes it recognisable afterwards.
    t->startPoint = std::make_shared<GeoCoordinate3D>(1, 2, 3);
    t->finalize();
    EXPECT_TRUE(t->finalized());
    EXPECT_EQ(t->count(), 0);
    EXPECT_EQ(t->center()->breite, 0);
    EXPECT_EQ(t->center()->laenge, 0);
    EXPECT_EQ(t->radius(), 0);
    EXPECT_EQ(t->radiusMax(), 0);
    ASSERT_NE(t->startPoint, nullptr);
    EXPECT_EQ(t->startPoint->altitude, 3);
    // There is no end point, hence no drift line to follow and no reason to ask for terrain.
    EXPECT_EQ(terrainCalls, 0);
}

// ---- ground point -------------------------------------------------------------------------

std::shared_ptr<Thermal> drifting(qint32 hoeheMin, qint32 hoeheMax, qint32 northUnits) {
    // The start and end points define the drift line that the ground search extends downwards. It
    // runs due north, so the longitude stays constant and the results can be checked by latitude
    // alone.
    auto t = Thermal::create();
    t->hoeheMin = hoeheMin;
    t->hoeheMax = hoeheMax;
    t->startPoint = std::make_shared<GeoCoordinate3D>(kBreite, kLaenge, hoeheMin);
    t->endPoint = std::make_shared<GeoCoordinate3D>(kBreite + northUnits, kLaenge, hoeheMax);
    return t;
}

TEST_F(ThermalTest, WithoutDriftTheGroundPointLiesBelowTheStart) {
    terrain = [](double, double) { return 700; };
    auto t = drifting(1000, 1500, 0);
    t->calcBase();
    ASSERT_NE(t->groundPoint, nullptr);
    EXPECT_EQ(t->groundPoint->breite, kBreite);
    EXPECT_EQ(t->groundPoint->laenge, kLaenge);
    EXPECT_EQ(t->groundPoint->altitude, 700);
    // The first probe already settles it, even though the terrain lies 300 m below the start: with
    // no drift, going lower would not move the point.
    EXPECT_EQ(terrainCalls, 1);
}

TEST_F(ThermalTest, TheGroundSearchFollowsTheDriftLineDownwards) {
    // 1 km drift over 500 m of gain: at 100 m the line lies 1.8 km south of the start.
    terrain = [](double, double) { return 110; };
    auto t = drifting(1000, 1500, 900);
    t->calcBase();
    ASSERT_NE(t->groundPoint, nullptr);
    EXPECT_EQ(t->groundPoint->altitude, 110);
    // At 150 m the line is still 40 m above the terrain and the search goes on; the next probe at
    // 100 m is close enough. The line there has moved (100 - 1000) / 500 * 900 = -1620 units. The
    // point gets the terrain's altitude of 110, not the probe's 100. At 1.8 km it is still within
    // twice the drift of 1 km, so the distance rule does not interfere.
    EXPECT_NEAR(t->groundPoint->breite, kBreite - 1620, 2);
    EXPECT_EQ(t->groundPoint->laenge, kLaenge);
    EXPECT_EQ(terrainCalls, 19);  // 1000, 950, ..., 100

    // Twice the drift away, the probe is taken even far above the terrain.
    terrainCalls = 0;
    auto far = drifting(3000, 3500, 4500);  // 5 km drift: 10 km at 2000 m
    far->calcBase();
    ASSERT_NE(far->groundPoint, nullptr);
    EXPECT_EQ(far->groundPoint->altitude, 110);
    // From 3000 m down to 2000 m in steps of 50 m makes 21 probes. The result carries the terrain
    // altitude although the last probe was 1890 m above it.
    EXPECT_EQ(terrainCalls, 21);
}

TEST_F(ThermalTest, NoGroundPointWithoutKnownTerrainOrLine) {
    struct Case {
        const char* name;
        qint32 terrain;
    };
    for (const Case& c : {Case{"unknown terrain", 9999}, Case{"below sea level", -5},
                          Case{"unknown below", -9999}}) {
        // The lambda refers to the loop's current case, so the terrain has to be replaced after
        // the loop before another search runs.
        terrain = [&c](double, double) { return c.terrain; };
        auto t = drifting(1000, 1500, 900);
        t->calcBase();
        EXPECT_EQ(t->groundPoint, nullptr) << c.name;
    }
    terrain = [](double, double) { return 200; };
    auto level = drifting(1000, 1000, 900);  // equal altitudes: no line
    level->calcBase();
    EXPECT_EQ(level->groundPoint, nullptr);
    auto noEnd = drifting(1000, 1500, 900);
    // A line needs both ends, so a thermal without an end point is treated like one without a
    // line.
    noEnd->endPoint.reset();
    noEnd->calcBase();
    EXPECT_EQ(noEnd->groundPoint, nullptr);
}

TEST_F(ThermalTest, TheGroundSearchEndsAfterBaseOver50Probes) {
    terrain = [](double, double) { return 5000; };  // never near a probe
    auto t = drifting(420, 920, 9);                 // 10 m drift: never twice away
    t->calcBase();
    EXPECT_EQ(t->groundPoint, nullptr);
    // Probes run at 420, 370, ..., 20 m, which is nine. Being below the terrain does not end the
    // search; a probe has to come close to it, so the base altitude is what bounds the loop here.
    EXPECT_EQ(terrainCalls, 420 / 50 + 1);
}

TEST_F(ThermalTest, SetPointFromAltiExtendsTheLine) {
    auto t = drifting(1000, 1500, 1000);
    GeoCoordinate c;
    // Halfway up the gain gives half the drift. Outside the climbed range the line continues: 2000
    // m is twice the gain above the base, hence +2000 units, and 500 m is one gain below it, hence
    // -1000.
    ASSERT_TRUE(t->setPointFromAlti(1250, &c));
    EXPECT_NEAR(c.breite, kBreite + 500, 1);
    EXPECT_NEAR(c.laenge, kLaenge, 1);
    ASSERT_TRUE(t->setPointFromAlti(2000, &c));
    EXPECT_NEAR(c.breite, kBreite + 2000, 1);
    ASSERT_TRUE(t->setPointFromAlti(500, &c));
    EXPECT_NEAR(c.breite, kBreite - 1000, 1);
    // With nowhere to write, or with no altitude difference to scale by, the method answers false
    // instead of a point.
    EXPECT_FALSE(t->setPointFromAlti(500, nullptr));
    EXPECT_FALSE(drifting(1000, 1000, 1000)->setPointFromAlti(500, &c));
}

// ---- names and texts ----------------------------------------------------------------------

std::shared_ptr<Thermal> named(qint32 base, qint32 gain, double climb, qint32 dNorth,
                               qint32 dEast) {
    auto t = Thermal::create();
    t->hoeheMin = base;
    t->hoeheMax = base + gain;
    t->climbRate = climb;
    t->startPoint = std::make_shared<GeoCoordinate3D>(kBreite, kLaenge, base);
    // The end point keeps the base altitude on purpose: the gain in names and texts comes from
    // hoeheMax minus hoeheMin, and the two points supply just the direction.
    t->endPoint = std::make_shared<GeoCoordinate3D>(kBreite + dNorth, kLaenge + dEast, base);
    return t;
}

TEST_F(ThermalTest, WaypointNames) {
    struct Case {
        qint32 base;
        qint32 gain;
        double climb;
        qint32 dNorth;
        qint32 dEast;
        const char* name;
    };
    // In BN2123 the B stands for the gain of 650 m: A starts at 800, C covers 300, D covers 200 to
    // 299, and E lies below. N is the larger of the two drifts, 300 north against 200 east. The 2
    // is the climb rate, where a fraction up to 0.4 is cut and a larger one rounds up, so 8.4
    // gives 8 and 8.41 gives 9.
    const Case cases[] = {
        {1234, 650, 2.3, 300, 200, "BN2123"},  // the worked example
        {1234, 800, 0.4, -300, 200, "AS0123"},
        {1234, 799, 0.41, 100, 200, "BE1123"},
        {1234, 300, 8.4, 100, -200, "CW8123"},
        {1234, 299, 8.41, 100, 100, "DE9123"},  // equal differences: east or west
        {1234, 199, 5.4, -100, -100, "EW5123"},
        {5, 200, 1.0, 1, 0, "DN1000"},
        {15, 200, 1.0, 1, 0, "DN1001"},
        {9999, 200, 1.0, 1, 0, "DN1999"},
        {10000, 200, 1.0, 1, 0, "DN1000"},
        {-5, 200, 1.0, 1, 0, "DN1000"},
    };
    // The last three digits are the base in tens of metres without rounding: 1234 gives 123 and 15
    // gives 001. They wrap at 10000 m, which gives 000 again, and a negative base also gives 000.
    for (const Case& c : cases)
        EXPECT_EQ(named(c.base, c.gain, c.climb, c.dNorth, c.dEast)->createWaypointName(true),
                  QString::fromLatin1(c.name));

    auto grounded = named(1234, 650, 2.3, 300, 200);
    grounded->groundPoint = std::make_shared<GeoCoordinate3D>(kBreite, kLaenge, 400);
    // With true, a known ground point replaces the direction letter by X; with false it is
    // ignored. T appears when no direction can be told, as in the case without an end point.
    EXPECT_EQ(grounded->createWaypointName(true), "BX2123");
    EXPECT_EQ(grounded->createWaypointName(false), "BN2123");
    auto noEnd = named(1234, 650, 2.3, 300, 200);
    noEnd->endPoint.reset();
    EXPECT_EQ(noEnd->createWaypointName(false), "BT2123");
}

TEST_F(ThermalTest, TextsOfAThermal) {
    auto t = named(1234, 650, 2.3, 300, 200);
    t->start = 100;
    t->ende = 400;
    t->setCenter(std::make_shared<GeoCoordinate>(4720100, 1140050));
    t->setRadius(80);
    t->setRadiusMax(150);
    // 02 is the climb rate in whole metres per second and 065 the gain of 650 m in tens.
    EXPECT_EQ(t->makeShortName(), "T02065");
    EXPECT_EQ(t->nameFromShortName(QStringLiteral("T02065")), "Th2 T02065 0650 hm; 1234 MSL");
    EXPECT_EQ(t->makeCaption(), "Th2 BN2123 0650 hm; 1234 MSL");
    // The texts show diameters: 2 * 80 = 160 m here, and below also 2 * 150 = 300 m for the
    // largest circle.
    EXPECT_EQ(t->asWptLongName(), "Th 650hm, dur=300s, climb=2.30m/s, from 1234m, dia=160m");
    EXPECT_EQ(*t->asString(),
              QStringLiteral("  300s, ab 1234m  650hm /  2.30 m/s  4720100N,1140050E \u00d8 "
                             "160m (300m)"));
    // The map's label speaks the pilot's language, German in the form it always had.
    const TextTable savedTexts = currentTexts();
    const QString savedLanguage = currentLanguage();
    ASSERT_TRUE(loadLanguage(QStringLiteral("GER")));
    EXPECT_EQ(t->asGoogleString(), QStringLiteral("Thermik BN2123: 650 hm mit 2.30 m/s in 300 Sekunden; \u00d8 160m (300m)"));
    ASSERT_TRUE(loadLanguage(QStringLiteral("ENG")));
    EXPECT_EQ(t->asGoogleString(), QStringLiteral("Thermal BN2123: 650 m gain at 2.30 m/s in 300 seconds; \u00d8 160m (300m)"));
    setCurrentTexts(savedTexts, savedLanguage);
    EXPECT_EQ(t->heading(), static_cast<qint32>(headingBtwn(11.4, 47.2, 11.402, 47.203, false)));

    auto big = named(0, 12345, 12.0, 1, 0);
    EXPECT_EQ(big->makeShortName(), "T12123");  // gain in tens of metres, cut to 3
}

TEST_F(ThermalTest, RadiusAndOpacityScale) {
    const struct {
        qint32 gain;
        qint32 radius;
    } radii[] = {{50, 250}, {100, 250}, {300, 500}, {500, 750}, {900, 750}};
    // The radius grows evenly between 100 and 500 m of gain, so 300 m falls halfway between 250
    // and 500 + 250; outside that range it stays at the nearer end.
    for (const auto& r : radii) EXPECT_EQ(named(1000, r.gain, 2, 0, 0)->radiusFromGain(), r.radius);
    EXPECT_DOUBLE_EQ(named(1000, 0, 1.0, 0, 0)->opacityFromClimbRate(), 0.4);
    EXPECT_DOUBLE_EQ(named(1000, 0, 3.25, 0, 0)->opacityFromClimbRate(), 0.55);
    // A straight line through the two values above would give 0.8 at 7 m/s, so this checks the cap
    // at 0.7.
    EXPECT_DOUBLE_EQ(named(1000, 0, 7.0, 0, 0)->opacityFromClimbRate(), 0.7);
}

// ---- stored form --------------------------------------------------------------------------

QString storedText(const std::shared_ptr<SerializableBusinessObject>& o) {
    return objectToXmlSerializedString(o, true, false, 1, false, false, true);
}

TEST_F(ThermalTest, AFinalisedThermalSurvivesStoreAndLoad) {
    auto t = named(1234, 650, 2.3, 300, 200);
    t->start = 100;
    t->ende = 400;
    t->flightDate = QDate(2023, 7, 15);
    t->time = QStringLiteral("12:34");
    t->groundPoint = std::make_shared<GeoCoordinate3D>(4719000, 1139000, 812);
    // One point is too few for finalize to compute anything, so the start, end and ground points
    // set above remain and can be compared after loading.
    t->addPoint({100, kBreite, kLaenge, 1234});
    t->finalize();
    t->setCenter(std::make_shared<GeoCoordinate>(4720100, 1140050));
    t->setRadius(80);
    t->setRadiusMax(150);

    const QString text = storedText(t);
    EXPECT_TRUE(text.contains(QStringLiteral("GEOCOORDINATE3D")));
    // Finalising and storing may have probed the terrain, so the count restarts to cover loading
    // alone.
    terrainCalls = 0;
    auto back = std::dynamic_pointer_cast<Thermal>(objectFromXmlSerializedString(text, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(terrainCalls, 0);  // the ground point came from the file
    EXPECT_EQ(*back->asString(), *t->asString());
    EXPECT_EQ(back->asWptLongName(), t->asWptLongName());
    EXPECT_DOUBLE_EQ(back->climbRate, 2.3);
    EXPECT_EQ(back->start, 100);
    EXPECT_EQ(back->ende, 400);
    EXPECT_EQ(back->flightDate, QDate(2023, 7, 15));
    EXPECT_EQ(back->time, "12:34");
    EXPECT_TRUE(back->finalized());
    for (const auto& [a, b] :
         {std::pair{back->startPoint, t->startPoint}, std::pair{back->endPoint, t->endPoint},
          std::pair{back->groundPoint, t->groundPoint}}) {
        ASSERT_NE(a, nullptr);
        // Loading creates new objects, so the points are compared by their text and not by
        // pointer.
        EXPECT_EQ(*a->asString(), *b->asString());
    }
    EXPECT_EQ(back->createWaypointName(true), "BX2123");
}

TEST_F(ThermalTest, LoadingLooksForAMissingGroundPoint) {
    terrain = [](double, double) { return 640; };
    auto t = drifting(1000, 1500, 0);
    const QString text = storedText(t);
    // Storing does not search for the ground point, so the element is simply absent. Loading then
    // finds the drift line but no ground point and runs the search itself, which yields the
    // terrain's 640 m.
    EXPECT_FALSE(text.contains(QStringLiteral("GROUNDPOINT")));
    auto back = std::dynamic_pointer_cast<Thermal>(objectFromXmlSerializedString(text, false));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->groundPoint, nullptr);
    EXPECT_EQ(back->groundPoint->altitude, 640);
}

TEST_F(ThermalTest, AnOpenThermalKeepsItsPointsInTheFile) {
    auto t = thermalWith({{10, kBreite, kLaenge, 1000}, {11, kBreite + 5, kLaenge - 3, 1002}});
    t->climbRate = 1.5;
    auto back =
        std::dynamic_pointer_cast<Thermal>(objectFromXmlSerializedString(storedText(t), false));
    ASSERT_NE(back, nullptr);
    // The stored state has to bring back an open thermal as open, with its points, since these are
    // what a later finalize works on.
    EXPECT_FALSE(back->finalized());
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(back->points()[1].seconds, 11);
    EXPECT_EQ(back->points()[1].breite, kBreite + 5);
    EXPECT_EQ(back->points()[1].laenge, kLaenge - 3);
    EXPECT_EQ(back->points()[1].altitude, 1002);
}

TEST_F(ThermalTest, WhileTrackObjectsAreDumpedThermalsAreNotStored) {
    auto t = named(1234, 650, 2.3, 300, 200);
    // This text must be made before the switch, because in dump mode a thermal is written with its
    // class name but without its values.
    const QString normal = storedText(t);
    setTrackObjectsDumpMode(true);
    const QString dumped = storedText(t);
    EXPECT_FALSE(dumped.contains(QStringLiteral("CLIMBRATE")));
    EXPECT_TRUE(dumped.contains(QStringLiteral("THERMAL")));
    // The mode also affects reading: a complete stored thermal yields null while it is on, and the
    // same text loads again once it is off.
    EXPECT_EQ(objectFromXmlSerializedString(normal, false), nullptr);
    setTrackObjectsDumpMode(false);
    EXPECT_NE(objectFromXmlSerializedString(normal, false), nullptr);
}

TEST_F(ThermalTest, ABarogramKeepsItsThermalsThroughStoreAndLoad) {
    detectWith(1.0, 30, 100);
    auto baro = Barogram::create();
    baro->analyze({}, {}, true, -1,
                  flightOf({{60, false, -1.0}, {240, true, 2.0}, {60, false, -2.0}}), true);
    const auto found = thermalsOf(*baro);
    ASSERT_EQ(found.size(), 1);

    // Loaded without any thermal search: the thermals come from the file.
    setThermalSearchFactory({});
    auto back =
        std::dynamic_pointer_cast<Barogram>(objectFromXmlSerializedString(storedText(baro), false));
    ASSERT_NE(back, nullptr);
    const auto loaded = thermalsOf(*back);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(*loaded[0]->asString(), *found[0]->asString());
    EXPECT_EQ(loaded[0]->createWaypointName(true), found[0]->createWaypointName(true));

    // With the search installed, a loaded barogram keeps its thermals too.
    detectWith(1.0, 30, 100);
    // The second analysis gets no new points and must neither drop the loaded thermal nor add a
    // second copy of it.
    back->analyze({}, {}, false, -1);
    EXPECT_EQ(back->thermals().size(), 1);
}

// ---- real flights -------------------------------------------------------------------------

TEST_F(ThermalTest, RealFlightsGivePlausibleThermals) {
    const QString root = QStringLiteral(VS_SHARED_DATA "/igc/");
    QStringList files;
    for (const QString& sub : {QString(), QStringLiteral("scoring/")})
        for (const QString& f : QDir(root + sub).entryList({"*.igc", "*.IGC"}, QDir::Files))
            files << root + sub + f;
    if (files.isEmpty()) GTEST_SKIP() << "no IGC files under " << VS_SHARED_DATA "/igc/";
    detectWith(1.0, 30, 100);
    // 9999 stands for unknown terrain, so every ground search must end without a point, as checked
    // below.
    terrain = [](double, double) { return 9999; };  // no terrain: no ground points
    int total = 0;
    int flightsWithThermals = 0;
    for (const QString& file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        auto baro = BarogramFromIgc::create();
        // Files the reader refuses are skipped without failing the test; the minimum counts at the
        // end keep that from hiding a general failure.
        if (!baro->readBuffer(QString::fromLatin1(f.readAll()), 0, QString(), false, false, false,
                              {}, {}, std::nullopt))
            continue;
        const auto thermals = thermalsOf(*baro);
        // A thermal takes at least 30 s and they do not overlap.
        EXPECT_LE(thermals.size(), baro->seconds() / 30 + 1) << file.toStdString();
        // Starting at -1 allows the first thermal to begin at second 0. After that each start must
        // lie strictly behind the previous end, which holds because the window is emptied when a
        // thermal closes.
        qint64 lastEnd = -1;
        for (const auto& t : thermals) {
            EXPECT_TRUE(t->finalized());
            // The lower bounds for rate, gain and duration repeat the limits given to detectWith
            // above.
            EXPECT_GE(t->climbRate, 1.0);
            EXPECT_GE(t->gain(), 100);
            EXPECT_GE(t->seconds(), 30);
            EXPECT_GT(t->start, lastEnd) << file.toStdString();
            EXPECT_LE(t->ende, baro->seconds());
            EXPECT_GE(t->hoeheMax, t->hoeheMin);
            EXPECT_LE(t->hoeheMax, baro->altMax());
            EXPECT_GT(t->radius(), 0);
            EXPECT_LT(t->radius(), 2000);
            EXPECT_EQ(t->groundPoint, nullptr);
            lastEnd = t->ende;
        }
        total += thermals.size();
        if (!thermals.isEmpty()) ++flightsWithThermals;
    }
    // These floors make sure the checks inside the loops were really reached, as they would pass
    // unnoticed if no flight had a thermal.
    EXPECT_GE(flightsWithThermals, 5);
    EXPECT_GT(total, 20);
}

}  // namespace
}  // namespace vs
