#include "tracks/track_stack.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <numbers>

#include "geo/distance.h"
#include "geo/geo_point.h"

namespace vs {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr qint32 kStackBreite = 4720000;
constexpr qint32 kStackLaenge = 1140000;

TrackPoint at(qint64 seconds, qint32 altitude, qint32 breite = kStackBreite,
              qint32 laenge = kStackLaenge) {
    return {seconds, breite, laenge, altitude, 0.0, 0.0};
}

// A window of points at the given seconds and altitudes, all at one place.
TrackStack windowOf(const QList<std::pair<qint64, qint32>>& points) {
    TrackStack s;
    for (const auto& [t, h] : points) s.addFlightPoint(at(t, h));
    return s;
}

// Consecutive moves of about 100 m: 'N' north, 'S' south, 'E' east, 'W' west, 'R'
// north-east, '0' none. One point every step seconds.
TrackStack pathOf(const char* moves, qint64 step = 10) {
    TrackStack s;
    qint32 b = kStackBreite;
    qint32 l = kStackLaenge;
    qint64 t = 0;
    s.addFlightPoint(at(t, 1000, b, l));
    for (const char* m = moves; *m; ++m) {
        switch (*m) {
            case 'N':
                b += 90;
                break;
            case 'S':
                b -= 90;
                break;
            case 'E':
                l += 130;
                break;
            case 'W':
                l -= 130;
                break;
            case 'R':
                b += 90, l += 130;
                break;
            default:
                break;
        }
        t += step;
        s.addFlightPoint(at(t, 1000, b, l));
    }
    return s;
}

TEST(TrackStack, NewAndEmptyWindow) {
    TrackStack s;
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.seconds(), 0);
    EXPECT_EQ(s.timeSpan(), 30u);
    EXPECT_EQ(s.asString(), "TRACKSTACK");
    EXPECT_FALSE(s.firstPoint() || s.lastPoint() || s.middlePoint());
    EXPECT_EQ(s.area(), nullptr);
    EXPECT_EQ(s.currentThermal(), nullptr);
    EXPECT_EQ(s.climbRateEff(1.0), 0.0);
    EXPECT_FALSE(s.isThermalType());
    s.compact();
    EXPECT_EQ(s.count(), 0);
}

TEST(TrackStack, EndsMiddleAndArea) {
    TrackStack s;
    s.addFlightPoint(at(0, 100, 4700000, 1100000));
    s.addFlightPoint(at(5, 110, 4700500, 1099000));
    s.addFlightPoint(at(9, 120, 4699000, 1100700));
    s.addFlightPoint(at(12, 130, 4700100, 1100100));
    EXPECT_EQ(s.firstPoint()->seconds, 0);
    EXPECT_EQ(s.lastPoint()->seconds, 12);
    EXPECT_EQ(s.middlePoint()->seconds, 9);  // point 4 / 2 + 1
    EXPECT_EQ(s.seconds(), 12);
    const auto box = s.area();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->breiteMin(), 4699000);
    EXPECT_EQ(box->breiteMax(), 4700500);
    EXPECT_EQ(box->laengeMin(), 1099000);
    EXPECT_EQ(box->laengeMax(), 1100700);
}

TEST(TrackStack, CompactSlidesTheWindowAndKeepsTheLastPoint) {
    TrackStack s = windowOf({{0, 0}, {10, 0}, {20, 0}, {29, 0}, {40, 0}, {45, 0}});
    s.compact();  // drops points while the span is 30 s or more
    ASSERT_EQ(s.count(), 4);
    EXPECT_EQ(s.firstPoint()->seconds, 20);
    EXPECT_EQ(s.seconds(), 25);
    TrackStack exact = windowOf({{0, 0}, {15, 0}, {30, 0}});
    exact.compact();  // a span of exactly 30 s is compacted too
    EXPECT_EQ(exact.firstPoint()->seconds, 15);

    TrackStack two = windowOf({{0, 0}, {100, 0}});
    two.compact();
    ASSERT_EQ(two.count(), 1);
    EXPECT_EQ(two.firstPoint()->seconds, 100);
    two.compact();
    EXPECT_EQ(two.count(), 1);
}

TEST(TrackStack, ClimbRateEffNeedsMoreThanThirtySeconds) {
    EXPECT_EQ(windowOf({{0, 100}, {30, 200}}).climbRateEff(1.0), 0.0);
    EXPECT_EQ(windowOf({{0, 100}, {10, 120}, {20, 140}, {30, 160}}).climbRateEff(0.0), 0.0);
    // 31 s: the whole window's gain per second.
    EXPECT_DOUBLE_EQ(windowOf({{0, 100}, {31, 162}}).climbRateEff(1.0), 2.0);
}

TEST(TrackStack, ClimbRateEffReportsTheWholeWindowWhileTheLastThirtySecondsClimb) {
    // The last 30 s (from t = 40 to 70) climb exactly 1.0 m/s: the thermal stays open, and
    // the rate reported is that of the whole window (60 m in 70 s).
    const TrackStack exact = windowOf({{0, 100}, {20, 100}, {40, 130}, {55, 145}, {70, 160}});
    EXPECT_DOUBLE_EQ(exact.climbRateEff(1.0), 60.0 / 70.0);
    EXPECT_EQ(exact.climbRateEff(1.01), 0.0);

    // The newest point within 30 s of the end is skipped: t = 45 lies 25 s back, so the
    // recent rate is measured from t = 40.
    const TrackStack skip = windowOf({{0, 100}, {40, 100}, {45, 200}, {70, 150}});
    EXPECT_DOUBLE_EQ(skip.climbRateEff(1.0), 50.0 / 70.0);  // (150 - 100) / 30 >= 1.0

    // Fast climb in the last 30 s, but the newest point is not above the oldest one.
    const TrackStack sunk = windowOf({{0, 500}, {20, 300}, {40, 350}, {70, 500}});
    EXPECT_EQ(sunk.climbRateEff(1.0), 0.0);
    // Climbing window whose last 30 s sink.
    const TrackStack sinking = windowOf({{0, 100}, {40, 400}, {70, 390}});
    EXPECT_EQ(sinking.climbRateEff(0.0), 0.0);
}

TEST(TrackStack, ClimbRateEffOnLongWindowsAndTimesThatGoBack) {
    // A thermal's window of ten minutes, a point a second, 1 m/s up and 2 m/s in the last
    // 20 s: the recent rate is measured from the point 30 s back.
    QList<std::pair<qint64, qint32>> points;
    for (qint64 t = 0; t <= 600; ++t)
        points.append({t, qint32(100 + (t <= 580 ? t : 580 + 2 * (t - 580)))});
    // 50 m in the last 30 s; from one point earlier or later the rate would be 1.645 or 1.69.
    EXPECT_DOUBLE_EQ(windowOf(points).climbRateEff(1.66), 620.0 / 600.0);
    EXPECT_EQ(windowOf(points).climbRateEff(1.67), 0.0);

    // A time that goes back: the point looked for is still the first one at least 30 s
    // back counted from the end (t = 20, not t = 0).
    TrackStack back = windowOf({{0, 100}, {50, 130}, {20, 100}, {70, 160}});
    EXPECT_DOUBLE_EQ(back.climbRateEff(1.0), 60.0 / 70.0);  // (160 - 100) / 50 >= 1.0
    // An emptied window is in order again.
    back.clear();
    for (const auto& [t, h] : points) back.addFlightPoint(at(t, h));
    EXPECT_DOUBLE_EQ(back.climbRateEff(1.66), 620.0 / 600.0);
}

TEST(TrackStack, SectorRuleOnTheSmallestWindows) {
    struct Case {
        const char* moves;
        bool thermalType;
    };
    const Case cases[] = {
        {"NNNER", true},   // 3 of 5 courses in one band: 3 > 6 / 2 is false
        {"NNNNE", false},  // 4 in one band
        {"EWEWE", false},  // east and west fold into one band (90 degrees)
        {"00NER", true},   // standing still is course 0, band 1: 3 in band 1
        {"000NR", false},  // 4 in band 1
        {"NSNSN", true},   // south is exactly 180 and counts in no band: 3 in band 1
        {"SSSSS", true},   // no course counted at all
        {"NERW", false},   // 5 points are never of thermal type
    };
    for (const Case& c : cases) {
        TrackStack s = pathOf(c.moves);
        EXPECT_EQ(s.isThermalType(), c.thermalType) << c.moves;
    }
    // Six points that span exactly 30 s.
    TrackStack shortWindow = pathOf("NERWS", 6);
    ASSERT_EQ(shortWindow.seconds(), 30);
    EXPECT_FALSE(shortWindow.isThermalType());
}

TEST(TrackStack, SectorRuleWritesCourseAndDistance) {
    TrackStack s = pathOf("NNSEE");
    EXPECT_TRUE(s.isThermalType());  // band 1: 2, band 4: 2, south in none
    const QList<TrackPoint>& p = s.trackPoints();
    EXPECT_NEAR(p[0].course, 0.0, 1e-9);
    EXPECT_NEAR(p[2].course, 180.0, 1e-9);
    EXPECT_NEAR(p[3].course, 90.0, 1e-9);
    EXPECT_NEAR(p[5].course, p[4].course, 1e-12);  // the newest point repeats its neighbour
    EXPECT_NEAR(p[0].distance, 90 / 100000.0 * 111000.0, 1e-6);  // flat 111 km per degree
    EXPECT_EQ(p[5].distance, 0.0);
}

// The band of a leg is that of the course the sector rule writes, also for legs whose course
// lies a hair's breadth from a band's edge.
TEST(TrackStack, CourseBandIsThatOfTheCourse) {
    const auto bandOfCourse = [](const TrackPoint& a, const TrackPoint& b) {
        return static_cast<int>(headingBtwn(a.laenge / 100000.0, a.breite / 100000.0,
                                            b.laenge / 100000.0, b.breite / 100000.0, true) /
                                30.0);
    };
    QRandomGenerator random(17);
    int nearEdges = 0;
    for (int i = 0; i < 200000; ++i) {
        const qint32 breite = random.bounded(-8900000, 8900001);
        const qint32 laenge = random.bounded(-17900000, 17900001);
        const TrackPoint a = at(0, 0, breite, laenge);
        qint32 db = random.bounded(-400, 401);
        qint32 dl = random.bounded(-400, 401);
        if (i % 2 == 0) {
            // A leg close to 30, 60, 120 or 150 degrees (or their opposites) from north.
            const double edge = (random.bounded(1, 6) * 30 + random.bounded(2) * 180) * kPi / 180;
            const double metres = random.bounded(20, 20000);
            db = qRound(metres * std::cos(edge));
            dl = qRound(metres * std::sin(edge) / std::cos(breite / 100000.0 * kPi / 180));
            ++nearEdges;
        }
        const TrackPoint b = at(1, 0, breite + db, laenge + dl);
        ASSERT_EQ(TrackStack::courseBand(a, b), bandOfCourse(a, b))
            << breite << ' ' << laenge << ' ' << db << ' ' << dl;
    }
    // Due north and south, east and west, and no move at all.
    const TrackPoint a = at(0, 0);
    for (const auto& [db, dl] : {std::pair{90, 0},
                                 {-90, 0},
                                 {0, 130},
                                 {0, -130},
                                 {0, 1},
                                 {0, -1},
                                 {0, 0},
                                 {900000, -1},
                                 {-900000, -1},
                                 {900000, 1}})
        EXPECT_EQ(TrackStack::courseBand(a, at(1, 0, kStackBreite + db, kStackLaenge + dl)),
                  bandOfCourse(a, at(1, 0, kStackBreite + db, kStackLaenge + dl)))
            << db << ' ' << dl;
    // Near the pole a leg a hair westward runs due north or south to the last bit.
    const TrackPoint pole = at(0, 0, 8999999, kStackLaenge);
    for (const auto& [db, dl] : {std::pair{-100000, -1}, {-100000, 1}, {-100000, 0}}) {
        const TrackPoint b = at(1, 0, pole.breite + db, pole.laenge + dl);
        EXPECT_EQ(TrackStack::courseBand(pole, b), bandOfCourse(pole, b)) << db << ' ' << dl;
        EXPECT_EQ(TrackStack::courseBand(b, pole), bandOfCourse(b, pole)) << db << ' ' << dl;
    }
    EXPECT_GT(nearEdges, 0);
}

TEST(TrackStack, CirclingIsOfThermalTypeAndStraightFlightIsNot) {
    TrackStack circling;
    TrackStack straight;
    for (int i = 0; i < 40; ++i) {
        const double a = i * 2 * std::numbers::pi / 20;  // 20 s a turn
        circling.addFlightPoint(at(i, 1000 + i,
                                   kStackBreite + qint32(std::lround(40 * std::cos(a))),
                                   kStackLaenge + qint32(std::lround(60 * std::sin(a)))));
        straight.addFlightPoint(at(i, 1000 - i, kStackBreite + 5 * i, kStackLaenge + 20 * i));
    }
    EXPECT_TRUE(circling.isThermalType());
    EXPECT_FALSE(straight.isThermalType());
}

TEST(TrackStack, VirtualPointsAverageTheFirstAndLastThirtySeconds) {
    EXPECT_EQ(windowOf({{0, 100}, {30, 200}}).virtualFirstPoint(), nullptr);
    EXPECT_EQ(windowOf({{0, 100}, {30, 200}}).virtualLastPoint(), nullptr);

    TrackStack s;
    s.addFlightPoint(at(0, 100, 4700000, 1100000));
    s.addFlightPoint(at(10, 111, 4700010, 1100100));
    s.addFlightPoint(at(29, 122, 4700020, 1100020));
    s.addFlightPoint(at(30, 500, 4800000, 1200000));  // 30 s after the oldest: not taken
    s.addFlightPoint(at(45, 600, 4800010, 1200000));
    s.addFlightPoint(at(60, 700, 4800040, 1200011));
    const auto first = s.virtualFirstPoint();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->breite, 4700010);
    EXPECT_EQ(first->laenge, 1100050);
    EXPECT_EQ(first->altitude, 111);  // (100 + 111 + 122) / 3 cut to 111
    const auto last = s.virtualLastPoint();
    ASSERT_NE(last, nullptr);
    // Points at 45 and 60; the one at 30 lies exactly 30 s back.
    EXPECT_EQ(last->breite, 4800025);
    EXPECT_NEAR(last->laenge, 1200005.5, 0.5);
    EXPECT_EQ(last->altitude, 650);
}

}  // namespace
}  // namespace vs
