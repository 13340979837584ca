#pragma once
// Great-circle distances for the flight analysis, which measures every point against the
// one before, the first and the one five seconds back: each position keeps the sine and
// cosine of its latitude, so a distance costs one cosine and one arccosine. The results are
// those of distBtwn(..., kDistGreatCircle) to the last bit, as the same operations run in
// the same order on the same values; a test holds them to it.

#include <QtGlobal>
#include <array>
#include <cmath>
#include <limits>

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

// distBtwn(a.laenge, a.breite, b.laenge, b.breite, kDistGreatCircle): km.
inline double greatCircleKm(const SphericalPosition& a, const SphericalPosition& b) {
    constexpr double kEarthRadiusKm = 6371.0;
    if (a.laenge == b.laenge && a.breite == b.breite) return 0.0;
    const double cosine = a.sinPhi * b.sinPhi + a.cosPhi * b.cosPhi * std::cos(b.lambda - a.lambda);
    // distBtwn answers 0 for a computation that fails.
    if (!std::isfinite(cosine)) return 0.0;
    return std::abs(kEarthRadiusKm * arcCos(cosine));
}

}  // namespace vs
