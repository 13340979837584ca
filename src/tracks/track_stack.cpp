#include "tracks/track_stack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "geo/distance.h"
#include "geo/geo_point.h"
#include "tracks/thermal.h"

namespace vs {

TrackStack::TrackStack() {
    clear();
    nSeconds_ = static_cast<quint32>(minSeconds());
}

std::optional<TrackPoint> TrackStack::firstPoint() const {
    if (aTrackPoints_.isEmpty()) return std::nullopt;
    return aTrackPoints_.first();
}

std::optional<TrackPoint> TrackStack::lastPoint() const {
    if (aTrackPoints_.isEmpty()) return std::nullopt;
    return aTrackPoints_.last();
}

std::optional<TrackPoint> TrackStack::middlePoint() const {
    if (aTrackPoints_.isEmpty()) return std::nullopt;
    return aTrackPoints_.at(count() / 2);
}

void TrackStack::clear() {
    aTrackPoints_.clear();
    ordered_ = true;
    oCurrentThermal_.reset();
}

void TrackStack::addFlightPoint(const TrackPoint& point) {
    if (!aTrackPoints_.isEmpty() && point.seconds < aTrackPoints_.constLast().seconds)
        ordered_ = false;
    aTrackPoints_.append(point);
}

qint64 TrackStack::seconds() const {
    if (aTrackPoints_.isEmpty()) return 0;
    return aTrackPoints_.last().seconds - aTrackPoints_.first().seconds;
}

void TrackStack::compact() {
    while (count() > 1 && seconds() >= minSeconds()) aTrackPoints_.removeFirst();
}

double TrackStack::climbRateEff(double minClimbRate) const {
    double result = 0.0;
    const qint64 span = seconds();
    if (span <= minSeconds()) return result;
    const TrackPoint& newest = aTrackPoints_.last();
    const TrackPoint& oldest = aTrackPoints_.first();
    // The newest point at least 30 s before the newest one; it exists as the span is longer.
    // In time order it is found by bisection, as a thermal's window grows long.
    const TrackPoint* const points = aTrackPoints_.constData();
    qsizetype n = aTrackPoints_.size() - 2;
    if (ordered_) {
        const TrackPoint* const after = std::partition_point(
            points, points + n + 1,
            [&](const TrackPoint& p) { return newest.seconds - p.seconds >= minSeconds(); });
        n = std::max<qsizetype>(after - points - 1, 0);
    } else {
        while (n > 0 && newest.seconds - points[n].seconds < minSeconds()) --n;
    }
    const TrackPoint& back = points[n];
    const double recent =
        double(newest.altitude - back.altitude) / double(newest.seconds - back.seconds);
    if (recent >= minClimbRate && oldest.altitude < newest.altitude && span != 0)
        result = double(newest.altitude - oldest.altitude) / double(span);
    return result;
}

namespace {

// cos(|latitude|) in radians of a latitude in 1/100000 degree, as the course computes it; the
// latitudes met last are kept (per thread), as a circling track meets them again and again.
double cosOfLatitude(qint32 breite) {
    struct Latitude {
        qint64 breite = std::numeric_limits<qint64>::min();  // none
        double cosine = 1;
    };
    thread_local std::array<Latitude, 1024> known;
    Latitude& slot = known[static_cast<quint32>(breite) % known.size()];
    if (slot.breite != breite) {
        const double phi = (breite / 100000.0) / (180.0 / std::numbers::pi);
        slot = {breite, std::cos(std::abs(phi))};
    }
    return slot.cosine;
}

}  // namespace

// The arccosine of the course is needed only where its cosine lies near a band's edge:
// elsewhere the cosine tells the band, with a margin far beyond the rounding of the whole
// computation.
int TrackStack::courseBand(const TrackPoint& a, const TrackPoint& b) {
    const double lon1 = a.laenge / 100000.0;
    const double lat1 = a.breite / 100000.0;
    const double lon2 = b.laenge / 100000.0;
    const double lat2 = b.breite / 100000.0;
    if (lon1 == lon2 && lat1 == lat2) return 0;  // course 0
    // The same operations as in the course itself.
    const double dPhi = (lat2 - lat1) / (180.0 / std::numbers::pi);
    const double dLambda = (lon2 - lon1) / (180.0 / std::numbers::pi);
    const double x = dLambda * cosOfLatitude(a.breite);
    const double u = dPhi / std::sqrt(dPhi * dPhi + x * x);
    // The cosines of 30, 60, 90, 120 and 150 degrees.
    static const std::array<double, 5> edges = [] {
        std::array<double, 5> e{};
        for (int k = 1; k <= 5; ++k) e[k - 1] = std::cos(k * std::numbers::pi / 6.0);
        return e;
    }();
    constexpr double kMargin = 1e-9;  // the computation errs by less than 1e-11
    bool clear = std::isfinite(u) && std::abs(u) <= 1.0 - 1e-6;
    int beyond = 0;  // edges passed: the course from north is beyond 30 * beyond degrees
    for (double edge : edges) {
        if (std::abs(u - edge) <= kMargin) clear = false;
        if (u < edge) ++beyond;
    }
    if (u == 0 || u == 1 || u == -1) {
        // Due east or west, north or south: the course lies on a band's edge or at an end.
        // From here on it depends on the cosine and the direction alone, so the bands of
        // legs of the same cosine and direction hold.
        const auto band = [](double l1, double b1, double l2, double b2) {
            return static_cast<int>(headingBtwn(l1, b1, l2, b2, true) / 30.0);
        };
        static const std::array<int, 6> bands = {
            band(0, 1, 0, 0),     // south
            band(1e-9, 1, 0, 0),  // south, a hair westward
            band(0, 0, 1, 0),     // east
            band(1, 0, 0, 0),     // west
            band(0, 0, 0, 1),     // north
            band(1e-9, 0, 0, 1),  // north, a hair westward
        };
        return bands[static_cast<size_t>(u + 1) * 2 + (lon2 < lon1 ? 1 : 0)];
    }
    if (!clear) return static_cast<int>(headingBtwn(lon1, lat1, lon2, lat2, true) / 30.0);
    // Westward the course is folded: 180 degrees less.
    return lon2 < lon1 ? 5 - beyond : beyond;
}

bool TrackStack::isThermalType(bool writeLegs) {
    if (count() <= 5 || seconds() <= minSeconds()) return false;
    bool result = true;
    std::array<int, 6> sectors{};
    TrackPoint* const points = aTrackPoints_.data();
    const qsizetype size = aTrackPoints_.size();
    for (qsizetype i = 0; i + 1 < size; ++i) {
        TrackPoint& a = points[i];
        const TrackPoint& b = points[i + 1];
        int sector = 0;
        if (writeLegs) {
            const double lon1 = a.laenge / 100000.0;
            const double lat1 = a.breite / 100000.0;
            const double lon2 = b.laenge / 100000.0;
            const double lat2 = b.breite / 100000.0;
            const double course = headingBtwn(lon1, lat1, lon2, lat2, true);
            sector = static_cast<int>(course / 30.0);
            a.course = course;
            a.distance = distBtwn(lon1, lat1, lon2, lat2, kDistFlat) * 1000.0;
        } else {
            sector = courseBand(a, b);
        }
        // A course of exactly 180 degrees falls in no band.
        if (sector >= 0 && sector < 6) ++sectors[sector];
    }
    if (writeLegs) aTrackPoints_.last().course = aTrackPoints_.at(aTrackPoints_.size() - 2).course;
    const double half = count() / 2.0;
    for (int counter : sectors) {
        if (counter > half) {
            result = false;
            break;
        }
    }
    return result;
}

std::shared_ptr<GeoCoordinate3D> TrackStack::averagedPoint(bool fromStart) const {
    if (seconds() <= minSeconds()) return nullptr;
    qint64 breiteMin = 999999999;
    qint64 breiteMax = -999999999;
    qint64 laengeMin = 999999999;
    qint64 laengeMax = -999999999;
    qint64 sum = 0;
    qint64 number = 0;
    const qsizetype size = aTrackPoints_.size();
    const qint64 edge = fromStart ? aTrackPoints_.first().seconds : aTrackPoints_.last().seconds;
    for (qsizetype k = 0; k < size; ++k) {
        const TrackPoint& p = aTrackPoints_.at(fromStart ? k : size - 1 - k);
        if ((fromStart ? p.seconds - edge : edge - p.seconds) >= minSeconds()) break;
        breiteMin = std::min<qint64>(breiteMin, p.breite);
        breiteMax = std::max<qint64>(breiteMax, p.breite);
        laengeMin = std::min<qint64>(laengeMin, p.laenge);
        laengeMax = std::max<qint64>(laengeMax, p.laenge);
        sum += p.altitude;
        ++number;
    }
    // The middle of each extent, to the nearest unit.
    const auto middle = [](qint64 low, qint64 high) {
        return static_cast<qint32>(std::llround((low + high) / 2.0));
    };
    return std::make_shared<GeoCoordinate3D>(middle(breiteMin, breiteMax),
                                             middle(laengeMin, laengeMax),
                                             static_cast<qint32>(sum / number));
}

std::shared_ptr<GeoCoordinate3D> TrackStack::virtualFirstPoint() const {
    return averagedPoint(true);
}

std::shared_ptr<GeoCoordinate3D> TrackStack::virtualLastPoint() const {
    return averagedPoint(false);
}

std::shared_ptr<GeoRectangle> TrackStack::area() const {
    if (aTrackPoints_.isEmpty()) return nullptr;
    qint32 breiteMin = std::numeric_limits<qint32>::max();
    qint32 breiteMax = std::numeric_limits<qint32>::min();
    qint32 laengeMin = std::numeric_limits<qint32>::max();
    qint32 laengeMax = std::numeric_limits<qint32>::min();
    for (const TrackPoint& p : aTrackPoints_) {
        breiteMin = std::min(breiteMin, p.breite);
        breiteMax = std::max(breiteMax, p.breite);
        laengeMin = std::min(laengeMin, p.laenge);
        laengeMax = std::max(laengeMax, p.laenge);
    }
    auto box = std::make_shared<GeoRectangle>();
    box->setBreiteMin(breiteMin);
    box->setBreiteMax(breiteMax);
    box->setLaengeMin(laengeMin);
    box->setLaengeMax(laengeMax);
    return box;
}

}  // namespace vs
