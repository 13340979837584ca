#include "tracks/plausibility.h"

#include <gtest/gtest.h>

#include "tracks/barogram.h"

namespace vs {
namespace {

StrucPoint point(quint32 seconds, qint32 altitude, qint32 breite = 4720000,
                 qint32 laenge = 1140000) {
    StrucPoint p;
    p.seconds = seconds;
    p.altitude = altitude;
    p.valid = true;
    p.breite = breite;
    p.laenge = laenge;
    return p;
}

TEST(PlausibilityTest, ClimbCheckDampsImplausibleJumps) {
    auto baro = Barogram::create();
    // 40 m within 1 s after a climb of 1 m/s: 39 m/s^2 is beyond 0.75 g, so 30 m are kept.
    StrucPoint prev = point(10, 1000);
    StrucPoint cur = point(11, 1040);
    const double climb = baro->analyzeCheckRawAscent(prev, cur, 1, 1.0, true);
    EXPECT_DOUBLE_EQ(climb, 30.0);
    EXPECT_FLOAT_EQ(cur.climb, 30.0f);
    EXPECT_EQ(cur.altitude, 1030);
    EXPECT_TRUE(cur.valid);
    EXPECT_EQ(baro->altMax(), 1030);
    EXPECT_EQ(baro->gewinn(), 30);
    // Without a previous result (below -100) nothing is damped.
    StrucPoint free = point(11, 1040);
    EXPECT_DOUBLE_EQ(baro->analyzeCheckRawAscent(prev, free, 1, -999, true), 40.0);
    EXPECT_EQ(free.altitude, 1040);
    // No time step, or a previous point at second 0: the previous result comes back.
    StrucPoint same = point(10, 1100);
    EXPECT_DOUBLE_EQ(baro->analyzeCheckRawAscent(prev, same, 0, 2.5, true), 2.5);
    EXPECT_DOUBLE_EQ(baro->analyzeCheckRawAscent(point(0, 900), same, 3, -999, true), -999);
    EXPECT_FLOAT_EQ(same.climb, 0.0f);
}

TEST(PlausibilityTest, ClimbCheckMarksInvalidPoints) {
    auto baro = Barogram::create();
    ASSERT_EQ(baro->varioLimit(), 25);
    // 30 m/s beyond the vario limit: invalid only at altitude 0.
    StrucPoint down = point(11, 0);
    baro->analyzeCheckRawAscent(point(10, 30), down, 1, -999, true);
    EXPECT_FALSE(down.valid);
    StrucPoint up = point(11, 60);
    baro->analyzeCheckRawAscent(point(10, 30), up, 1, -999, true);
    EXPECT_TRUE(up.valid);
    // Speed: 201 km/h is invalid, 200 km/h is not.
    for (auto [speed, valid] : {std::pair{201, false}, {200, true}}) {
        StrucPoint p = point(11, 500);
        p.speed = static_cast<quint16>(speed);
        baro->analyzeCheckRawAscent(point(10, 500), p, 1, -999, true);
        EXPECT_EQ(p.valid, valid) << speed;
    }
    // Without update: the climb is set and the point may go, the extremes stay.
    auto quiet = Barogram::create();
    StrucPoint p = point(11, 700);
    quiet->analyzeCheckRawAscent(point(10, 690), p, 1, -999, false);
    EXPECT_FLOAT_EQ(p.climb, 10.0f);
    EXPECT_EQ(quiet->altMax(), 0);
    EXPECT_EQ(quiet->gewinn(), 0);
}

TEST(PlausibilityTest, LateralCheck) {
    auto baro = Barogram::create();
    qint32 speed = 0;
    // A point that does not move is accepted regardless of time and speed memory.
    speed = 90;
    EXPECT_TRUE(baro->analyzeCheckLateralAcceleration(point(10, 0), point(10, 0), speed, true, 4));
    EXPECT_EQ(speed, 90);
    // The first accepted point (second 0) lets the next one through.
    EXPECT_TRUE(
        baro->analyzeCheckLateralAcceleration(point(0, 0), point(1, 0, 4721000), speed, true, 4));
    // 2 s after the last accepted point with a minimum step of 4 s: rejected.
    speed = 20;
    EXPECT_FALSE(
        baro->analyzeCheckLateralAcceleration(point(10, 0), point(12, 0, 4720010), speed, true, 4));
    EXPECT_EQ(speed, 20);  // 11.1 m in 2 s is 20 km/h
    // From 50 to about 148 km/h within 1 s (27 m/s^2): rejected, the memory grows by 2 %.
    speed = 50;
    EXPECT_FALSE(
        baro->analyzeCheckLateralAcceleration(point(10, 0), point(11, 0, 4720037), speed, true, 1));
    EXPECT_EQ(speed, 51);
    // From 100 to 4 km/h within 1 s: rejected, the memory falls by 20 % of the change.
    speed = 100;
    StrucPoint moved = point(11, 0, 4720000, 1140000);
    EXPECT_FALSE(
        baro->analyzeCheckLateralAcceleration(point(10, 0, 4720001), moved, speed, true, 1));
    EXPECT_EQ(speed, 81);  // 100 - 0.2 * 96, rounded
    // A plausible change within the minimum step: accepted, the memory takes the speed.
    speed = 30;
    EXPECT_TRUE(
        baro->analyzeCheckLateralAcceleration(point(10, 0), point(11, 0, 4720008), speed, true, 1));
    EXPECT_EQ(speed, 32);
}

TEST(PlausibilityTest, AveragingWindow) {
    const auto time = [](qint64 i) { return double(i - 1); };  // 1 s per position
    // Window 4 s: half is int(2.6) = 2.
    AveragingWindow w = averagingWindow(10, 1, 20, 4, time);
    EXPECT_EQ(w.j, 8);
    EXPECT_EQ(w.k, 12);
    w = averagingWindow(1, 1, 20, 4, time);
    EXPECT_EQ(w.j, 1);
    EXPECT_EQ(w.k, 5);
    w = averagingWindow(20, 1, 20, 4, time);
    EXPECT_EQ(w.j, 18);
    EXPECT_EQ(w.k, 20);
}

BaroPointList climbThenSink(int climbSeconds, int sinkSeconds) {
    BaroPointList list;
    qint32 h = 500;
    for (int i = 0; i < climbSeconds + sinkSeconds; ++i) {
        BaroPoint p;
        p.seconds = i;
        p.altitude = h;
        p.valid = true;
        list.append(p);
        h += i < climbSeconds ? 3 : -2;
    }
    return list;
}

TEST(PlausibilityTest, AveragedMaximaAndTheWinch) {
    auto baro = Barogram::create();
    baro->setPointList(climbThenSink(30, 30));
    bool winch = true;
    for (quint32 n = 1; n <= 30; ++n) baro->analyzeUpdateAveragedMaxima(n, 1, 60, 4, winch);
    // A steady tow at 3 m/s before any sink does not count.
    EXPECT_DOUBLE_EQ(baro->maxAscent(), 0.0);
    EXPECT_TRUE(winch);
    for (quint32 n = 31; n <= 60; ++n) baro->analyzeUpdateAveragedMaxima(n, 1, 60, 4, winch);
    EXPECT_FALSE(winch);
    EXPECT_DOUBLE_EQ(baro->maxDescent(), -2.0);

    auto plain = Barogram::create();
    plain->setPointList(climbThenSink(30, 30));
    bool noWinch = false;
    for (quint32 n = 1; n <= 60; ++n) plain->analyzeUpdateAveragedMaxima(n, 1, 60, 4, noWinch);
    EXPECT_DOUBLE_EQ(plain->maxAscent(), 3.0);
    EXPECT_DOUBLE_EQ(plain->maxDescent(), -2.0);

    // A window without time span or a position outside the list is skipped.
    BaroPointList same = climbThenSink(3, 0);
    for (BaroPoint& p : same) p.seconds = 5;
    plain->setPointList(same);
    plain->analyzeUpdateAveragedMaxima(2, 1, 3, 4, noWinch);
    plain->analyzeUpdateAveragedMaxima(9, 1, 3, 4, noWinch);
    EXPECT_DOUBLE_EQ(plain->maxAscent(), 3.0);
}

TEST(PlausibilityTest, AveragedSpeed) {
    auto baro = Barogram::create();
    GraphValues g;
    for (int i = 0; i < 10; ++i) g.speed.append({double(i), i == 5 ? 60.0 : 20.0});
    baro->setGraphValues(g);
    for (quint32 n = 1; n <= 10; ++n) baro->analyzeUpdateAveragedSpeed(n, 4);
    // The peak is averaged over five entries: (4 * 20 + 60) / 5 = 28.
    EXPECT_EQ(baro->vMax(), 28);
    baro->analyzeUpdateAveragedSpeed(11, 4);  // outside: nothing happens
    EXPECT_EQ(baro->vMax(), 28);
}

}  // namespace
}  // namespace vs
