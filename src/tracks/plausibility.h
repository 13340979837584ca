#pragma once
// Plausibility checks of track points and the averaged maxima of climb, sink and speed.
// They are Barogram methods (barogram.h, defined in plausibility.cpp); this header holds
// their constants and the averaging window they share.

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tracks/barogram.h"

namespace vs {

// Largest plausible vertical acceleration between two climb results: 0.75 g.
inline constexpr double kMaxVerticalAcceleration = 0.75 * 9.81;
// Share of an implausible altitude jump that is kept.
inline constexpr double kJumpDamping = 0.75;
// Ground speeds above this (km/h) mark a point invalid.
inline constexpr int kMaxPlausibleSpeed = 200;
// Largest plausible horizontal acceleration, m/s^2.
inline constexpr double kMaxLateralAcceleration = 10.0;
// Window of the averaged maxima, seconds.
inline constexpr quint32 kAveragingWindow = 4;

// The positions j..k (1-based, bounds included) of the averaging window around position n:
// back while less than half the window (int(w / 2 + 0.6)) lies behind n, then forward
// while the window spans less than w seconds. time(i) answers the seconds of position i.
struct AveragingWindow {
    qint64 j = 0;
    qint64 k = 0;
};
template <class TimeOf>
AveragingWindow averagingWindow(qint64 n, qint64 lower, qint64 upper, quint32 w, TimeOf time) {
    const double half = static_cast<qint64>(w / 2.0 + 0.6);
    AveragingWindow win{n, n};
    const double tn = time(n);
    while (win.j > lower && tn - time(win.j) < half) --win.j;
    const double tj = time(win.j);
    while (win.k < upper && time(win.k) - tj < w) ++win.k;
    return win;
}

// The speed in whole km/h of the lateral check over the distance d (m) in t seconds.
inline qint64 lateralSpeed(double d, qint64 t) {
    return static_cast<qint64>(std::trunc(std::clamp(3.6 * d / t, -1e9, 1e9)));
}

// The lateral check of Barogram::analyzeCheckLateralAcceleration with the speed between the
// two points asked of speedOver(t) (only when the points differ, the last one has a time and
// t is not 0): lateralSpeed(1000 * km between the points, t). TRUE when cur is accepted;
// speed carries the last speed, km/h.
template <class SpeedOver>
bool lateralAccelerationAccepted(const StrucPoint& last, const StrucPoint& cur, qint32& speed,
                                 quint32 minStep, SpeedOver speedOver) {
    bool rejected = false;
    // A point that does not move is accepted.
    if (last.breite != 0 && last.breite == cur.breite && last.laenge == cur.laenge) return true;
    if (last.seconds == 0) return true;

    const qint64 t = qint64(cur.seconds) - qint64(last.seconds);
    qint64 newSpeed = 0;
    double a = 0;
    if (t != 0) {
        newSpeed = speedOver(t);
        a = std::fabs(double(newSpeed - speed)) / t / 3.6;
    }
    if (a > kMaxLateralAcceleration) {
        rejected = true;
        const double change = std::min<double>(speed, std::fabs(double(newSpeed - speed)));
        if (newSpeed > speed)
            newSpeed = std::llround(speed + 0.02 * change);
        else
            newSpeed = std::max<qint64>(0, std::llround(speed - 0.2 * change));
    }
    speed = static_cast<qint32>(std::clamp<qint64>(newSpeed, INT32_MIN, INT32_MAX));
    if (!rejected) rejected = t < qint64(minStep);
    return !rejected;
}

}  // namespace vs
