#pragma once
// Great-circle distances for the flight analysis, which measures every point against the
// one before, the first and the one five seconds back: each position keeps the sine and
// cosine of its latitude, so a distance costs one cosine and one arccosine. The results are
// those of distBtwn(..., kDistGreatCircle) to the last bit, as the same operations run in
// the same order on the same values. Where only a whole number of the distance is wanted (a
// speed in km/h, a radius in metres), it is mostly told without a library call, from bounds
// on the distance that hold whatever the last bits; tests hold them to it.

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "geo/distance.h"

namespace vs {

struct SphericalPosition {
    double laenge = 0;  // degrees
    double breite = 0;
    double lambda = 0;  // radians
    double sinPhi = 0;
    double cosPhi = 1;
};

inline SphericalPosition sphericalPosition(double laenge, double breite) {
    constexpr double kPi = 3.141592653589793;
    const double phi = breite / (180.0 / kPi);
    return {laenge, breite, laenge / (180.0 / kPi), std::sin(phi), std::cos(phi)};
}

// A position in 1/100000 degree. A track circles over the same latitudes again and again,
// and its thermals are measured once more: the sines and cosines of the latitudes met last
// are kept (per thread), by the latitude's last bits.
inline SphericalPosition sphericalPosition(qint32 laenge, qint32 breite) {
    struct Latitude {
        qint64 breite = std::numeric_limits<qint64>::min();  // none: out of a latitude's range
        double sinPhi = 0;
        double cosPhi = 1;
    };
    thread_local std::array<Latitude, 1024> known;
    Latitude& slot = known[static_cast<quint32>(breite) % known.size()];
    if (slot.breite != breite) {
        const SphericalPosition p = sphericalPosition(laenge / 100000.0, breite / 100000.0);
        slot = {breite, p.sinPhi, p.cosPhi};
        return p;
    }
    constexpr double kPi = 3.141592653589793;
    const double lon = laenge / 100000.0;
    return {lon, breite / 100000.0, lon / (180.0 / kPi), slot.sinPhi, slot.cosPhi};
}

inline constexpr double kEarthRadiusKm = 6371.0;

// The cosine of the angle between two different positions, as the distance formula has it.
inline double centralCosine(const SphericalPosition& a, const SphericalPosition& b) {
    return a.sinPhi * b.sinPhi + a.cosPhi * b.cosPhi * std::cos(b.lambda - a.lambda);
}

// The distance of such a cosine, km.
inline double kmOfCosine(double cosine) {
    // distBtwn answers 0 for a computation that fails.
    if (!std::isfinite(cosine)) return 0.0;
    return std::abs(kEarthRadiusKm * arcCos(cosine));
}

// distBtwn(a.laenge, a.breite, b.laenge, b.breite, kDistGreatCircle): km.
inline double greatCircleKm(const SphericalPosition& a, const SphericalPosition& b) {
    if (a.laenge == b.laenge && a.breite == b.breite) return 0.0;
    return kmOfCosine(centralCosine(a, b));
}

// Bounds on arcCos(c) (radians) for a cosine c known to lie within spread (at most 1e-13)
// of cosine, where they can be told without the arccosine: up to a few kilometres the angle
// follows from the cosine by a series far more exactly than the arccosine computes it from
// the cosine's rounded square. The bounds take in that rounding (half an ulp of 1 in the
// square, a quarter of that in 1 - c), the arctangent's and pi's own (below 1e-15) and the
// series' and this computation's (below 1e-12 of the angle).
struct AngleBounds {
    double low = 0;
    double high = 0;
};
inline std::optional<AngleBounds> angleBoundsOfCosine(double cosine, double spread = 0) {
    const double x = 1.0 - cosine;  // exact this near 1
    if (!(x > 1e-20 && x < 1e-6)) return std::nullopt;
    // acos(1 - x) = sqrt(2x) (1 + x / 12 + 3 x^2 / 160 + ...); sqrt(2 (x +- w)) lies within
    // 2 w / sqrt(2x) of sqrt(2x).
    const double root = std::sqrt(2.0 * x);
    const double angle = root * (1.0 + x * (1.0 / 12.0) + x * x * (3.0 / 160.0));
    const double reach = 2.0 * (spread + 0x1p-53) / root * (1.0 + 1e-6);
    return AngleBounds{angle * (1 - 1e-12) - reach - 1e-15, angle * (1 + 1e-12) + reach + 1e-15};
}

// The whole km/h of trunc(3.6 * (1000 * kmOfCosine(c)) / seconds), seconds > 0, for a
// cosine c within spread of cosine, where it can be told without the arccosine; nothing
// elsewhere: it is told when no whole number lies between the bounds.
inline std::optional<qint64> wholeKmhOfCosine(double cosine, double seconds, double spread = 0) {
    if (!(seconds > 0)) return std::nullopt;
    const std::optional<AngleBounds> angle = angleBoundsOfCosine(cosine, spread);
    if (!angle) return std::nullopt;
    const double scale = 3.6 * 1000.0 * kEarthRadiusKm / seconds;
    const double low = std::floor(scale * angle->low * (1 - 1e-12) - 1e-9);
    const double high = scale * angle->high * (1 + 1e-12) + 1e-9;
    if (low != std::floor(high) || high >= 1e8) return std::nullopt;
    return static_cast<qint64>(low);
}

// The whole metres of lround(1000 * kmOfCosine(c)) for a cosine c within spread of cosine,
// where they can be told without the arccosine; nothing elsewhere.
inline std::optional<qint64> wholeMetresOfCosine(double cosine, double spread = 0) {
    const std::optional<AngleBounds> angle = angleBoundsOfCosine(cosine, spread);
    if (!angle) return std::nullopt;
    constexpr double scale = 1000.0 * kEarthRadiusKm;
    const double low = std::floor(scale * angle->low * (1 - 1e-12) - 1e-9 + 0.5);
    const double high = scale * angle->high * (1 + 1e-12) + 1e-9 + 0.5;
    if (low != std::floor(high)) return std::nullopt;
    return static_cast<qint64>(low);
}

// The cosine of an angle of at most 1/64 radian by its series: within 0.51 ulp of the true
// cosine, as the terms left out stay below 1e-24.
inline double smallAngleCosine(double d) {
    const double s = d * d;
    return 1.0 - s * (0.5 - s * (1.0 / 24.0 - s * (1.0 / 720.0 - s * (1.0 / 40320.0))));
}

// How far nearCentralCosine may lie from centralCosine: the library's cosine and the series
// each within an ulp or two of the true one (an ulp below 1 is 2^-53), and the product and
// the sum rounded apart once each; a wide margin on top.
inline constexpr double kNearCosineSpread = 16 * 0x1p-53;

// centralCosine(a, b) within kNearCosineSpread, without a library call, for positions whose
// longitudes lie at most 1/64 radian apart; nothing for others.
inline std::optional<double> nearCentralCosine(const SphericalPosition& a,
                                               const SphericalPosition& b) {
    const double d = b.lambda - a.lambda;
    if (!(std::abs(d) <= 1.0 / 64.0)) return std::nullopt;
    return a.sinPhi * b.sinPhi + a.cosPhi * b.cosPhi * smallAngleCosine(d);
}

// The whole km/h of trunc(3.6 * (1000 * greatCircleKm(a, b)) / seconds) for different
// positions a and b, seconds > 0, where it can be told without a library call.
inline std::optional<qint64> wholeKmhBetween(const SphericalPosition& a, const SphericalPosition& b,
                                             double seconds) {
    const std::optional<double> cosine = nearCentralCosine(a, b);
    if (!cosine) return std::nullopt;
    return wholeKmhOfCosine(*cosine, seconds, kNearCosineSpread);
}

// lround(1000 * greatCircleKm(a, b)): whole metres.
inline qint64 wholeMetresBetween(const SphericalPosition& a, const SphericalPosition& b) {
    if (a.laenge == b.laenge && a.breite == b.breite) return 0;
    if (const std::optional<double> near = nearCentralCosine(a, b))
        if (const std::optional<qint64> metres = wholeMetresOfCosine(*near, kNearCosineSpread))
            return *metres;
    const double cosine = centralCosine(a, b);
    if (const std::optional<qint64> metres = wholeMetresOfCosine(cosine)) return *metres;
    return std::lround(kmOfCosine(cosine) * 1000.0);
}

}  // namespace vs
