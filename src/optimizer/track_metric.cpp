#include "optimizer/track_metric.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/distance.h"

namespace vs {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadius = 6371000.0;  // metres, as the program's great circle
constexpr double kMetresPerDegree = 111000.0;

// The great-circle distance is an arccosine of a cosine sum; near 0 and near the antipode
// its rounding is a few decimetres. Bounds widen by this much per leg.
constexpr double kGreatCircleSlack = 0.5;
constexpr double kRelativeSlack = 1e-12;
// The cosine sum is off by a few units in the last place, ~3e-15 at most, so the angle by
// at most sqrt(a^2 + 6e-15) - a <= 3e-15 / a: in metres 0.5 at worst (a few millimetres
// apart), at most 0.25 m^2 / d at d metres. Long legs thus need only millimetres of slack,
// and a long straight flight, whose routes differ by centimetres, can be pruned at all.
// The upper bound takes the convex majorant of min(0.5, 0.25 / d): the tangent of 0.25 / d
// at d = 0.5 m, 1 - d, below it, and 0.25 / d beyond.
constexpr double kRoundingArea = 0.25;   // m^2
constexpr double kRoundingFloor = 1e-6;  // m: the arccosine's own rounding and the like

double roundingAbove(double metres) {
    const double knee = kRoundingArea / kGreatCircleSlack;
    return metres <= knee ? 2.0 * kRoundingArea / knee - kRoundingArea * metres / (knee * knee)
                          : kRoundingArea / metres;
}

Vec3 unitVector(double lat, double lon) {
    const double phi = lat / (180.0 / kPi);
    const double lambda = lon / (180.0 / kPi);
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

double dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 normalized(const Vec3& v) {
    const double n = std::sqrt(dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

constexpr int kBisections = 60;

// The series of asin(x) has positive coefficients that fall from x^7 on (5/112, 35/1152,
// ...): its first three terms are below it, and with the rest bounded by a geometric series
// above it. The bounds search calls these millions of times; within a track's few hundred
// km they are as tight as the library's asin and several times cheaper.
constexpr double kSeriesUpTo = 0.25;

double asinAbove(double x) {
    if (x > kSeriesUpTo) return std::asin(x);
    const double x2 = x * x;
    return x + x * x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0 + x2 * (5.0 / 112.0) / (1.0 - x2)));
}

double asinBelow(double x) {
    if (x > kSeriesUpTo) return std::asin(x);
    const double x2 = x * x;
    return x + x * x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0));
}

}  // namespace

double TrackMetric::leastChord(double metres) const {
    double lo = 0.0, hi = 1e-9;
    while (upperFromChord(hi) < metres) {
        if (hi > 1e9) return hi;
        hi *= 2.0;
    }
    for (int i = 0; i < kBisections; ++i) {
        const double mid = (lo + hi) / 2.0;
        (upperFromChord(mid) < metres ? lo : hi) = mid;
    }
    return lo;
}

double TrackMetric::mostChord(double metres) const {
    double lo = 0.0, hi = 1e-9;
    while (lowerFromChord(hi) <= metres) {
        if (hi > 1e9) return std::numeric_limits<double>::infinity();
        hi *= 2.0;
    }
    for (int i = 0; i < kBisections; ++i) {
        const double mid = (lo + hi) / 2.0;
        (lowerFromChord(mid) <= metres ? lo : hi) = mid;
    }
    return hi;
}

double GreatCircleDistance::operator()(const TrackFix& a, const TrackFix& b) const {
    return distBtwn(a.lon, a.lat, b.lon, b.lat, kDistGreatCircle) * 1000.0;
}

void GreatCircleDistance::prepare(std::span<const TrackFix> fixes) {
    if (fixes.empty()) return;
    // The middle of a thousand fixes or so serves as well as that of all of them.
    const std::size_t stride = std::max<std::size_t>(1, fixes.size() / 1024);
    Vec3 sum{0.0, 0.0, 0.0};
    double count = 0.0;
    for (std::size_t k = 0; k < fixes.size(); k += stride) {
        const Vec3 u = unitVector(fixes[k].lat, fixes[k].lon);
        for (int i = 0; i < 3; ++i) sum[i] += u[i];
        count += 1.0;
    }
    // A track spread round the globe has no middle; its first fix serves.
    up_ = dot(sum, sum) > 1e-6 * count * count
              ? normalized(sum)
              : unitVector(fixes.front().lat, fixes.front().lon);
    const Vec3 pole{0.0, 0.0, 1.0};
    const Vec3 side = cross(pole, up_);
    east_ = dot(side, side) > 1e-12 ? normalized(side) : Vec3{0.0, 1.0, 0.0};
    north_ = cross(up_, east_);
}

Vec3 GreatCircleDistance::embed(const TrackFix& fix) const {
    const Vec3 u = unitVector(fix.lat, fix.lon);
    return {dot(u, east_), dot(u, north_), dot(u, up_)};
}

double GreatCircleDistance::upperFromChord(double chord) const {
    // Points in a box may lie off the sphere; a chord beyond its diameter bounds nothing.
    if (!(chord <= 2.0)) return 1e12;
    // The rounding falls with the distance; taken at the chord's own length (shorter than
    // the arc), it stays above and the sum stays convex.
    return 2.0 * kEarthRadius * asinAbove(chord / 2.0) * (1.0 + kRelativeSlack) + kRoundingFloor +
           roundingAbove(kEarthRadius * chord);
}

double GreatCircleDistance::lowerFromChord(double chord) const {
    const double arc = 2.0 * kEarthRadius * asinBelow(std::min(chord, 2.0) / 2.0);
    return std::max(0.0, arc * (1.0 - kRelativeSlack) - kGreatCircleSlack);
}

double GreatCircleDistance::leastChord(double metres) const {
    if (metres <= kGreatCircleSlack) return 0.0;
    const double angle =
        (metres - kGreatCircleSlack) / (1.0 + kRelativeSlack) / (2.0 * kEarthRadius);
    return 2.0 * std::sin(std::min(angle, kPi / 2.0)) * (1.0 - kRelativeSlack);
}

double GreatCircleDistance::mostChord(double metres) const {
    const double angle =
        (metres + kGreatCircleSlack) / (1.0 - kRelativeSlack) / (2.0 * kEarthRadius);
    return 2.0 * std::sin(std::min(angle, kPi / 2.0)) * (1.0 + kRelativeSlack);
}

double FlatDistance::operator()(const TrackFix& a, const TrackFix& b) const {
    return distBtwn(a.lon, a.lat, b.lon, b.lat, kDistFlat) * 1000.0;
}

double FlatDistance::upperFromChord(double chord) const {
    return chord * kMetresPerDegree * (1.0 + kRelativeSlack) + 1e-6;
}

double FlatDistance::lowerFromChord(double chord) const {
    return std::max(0.0, chord * kMetresPerDegree * (1.0 - kRelativeSlack) - 1e-6);
}

double FlatDistance::leastChord(double metres) const {
    return std::max(0.0, (metres - 1e-6) / (kMetresPerDegree * (1.0 + kRelativeSlack))) *
           (1.0 - kRelativeSlack);
}

double FlatDistance::mostChord(double metres) const {
    return (metres + 1e-6) / (kMetresPerDegree * (1.0 - kRelativeSlack)) * (1.0 + kRelativeSlack);
}

}  // namespace vs
