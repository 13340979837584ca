#pragma once
// Great-circle distances for the flight analysis, which measures every point against the
// one before, the first and the one five seconds back: each position keeps the sine and
// cosine of its latitude, so a distance costs one cosine and one arccosine, and a speed in
// whole km/h mostly the cosine alone. The results are those of distBtwn(...,
// kDistGreatCircle) to the last bit, as the same operations run in the same order on the
// same values; tests hold them to it.

#include <QtGlobal>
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

// The whole km/h of trunc(3.6 * (1000 * kmOfCosine(cosine)) / seconds), seconds > 0, where
// it can be told without the arccosine; nothing elsewhere. Up to a few kilometres the angle
// follows from the cosine by a series far more exactly than the arccosine computes it from
// the cosine's rounded square; the speed is told when no whole number lies within the
// bound of that rounding (at most 1.1e-16 / (2 * angle) radians) and of the other steps.
inline std::optional<qint64> wholeKmhOfCosine(double cosine, double seconds) {
    const double x = 1.0 - cosine;  // exact this near 1
    if (!(x > 1e-20 && x < 1e-6) || !(seconds > 0)) return std::nullopt;
    const double angle = std::sqrt(2.0 * x) * (1.0 + x / 12.0 + 3.0 * x * x / 160.0);
    const double scale = 3.6 * 1000.0 * kEarthRadiusKm / seconds;
    const double kmh = scale * angle;
    const double bound = kmh * 1e-12 + scale * 10.0 * (0x1p-53 / (2.0 * angle) + 1e-15);
    const double low = std::floor(kmh - bound);
    if (low != std::floor(kmh + bound) || kmh + bound >= 1e8) return std::nullopt;
    return static_cast<qint64>(low);
}

}  // namespace vs
