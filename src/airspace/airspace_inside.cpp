// Whether a track position lies in an airspace, which classes count at all, and the
// terrain below an airspace.

#include <cmath>

#include "airspace/airspace.h"
#include "foundation/arrays.h"
#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "geo/geo_point.h"
#include "tracks/flight_analysis.h"

namespace vs {

namespace {

constexpr qint32 kUnknownTerrain = 9999;
// Terrain samples over the box of an airspace: a grid of this many positions each way.
constexpr int kElevationGrid = 6;

// A class code belongs to a set when "," + code + "," is part of it (as stored: letter case
// and blanks count).
bool inClassSet(const QString& code, const char* set) {
    return QString::fromLatin1(set).contains(QLatin1Char(',') + code + QLatin1Char(','));
}

// Terrain in metres; unknown terrain raises no limit.
qint32 terrainAt(qint32 laenge, qint32 breite) {
    const qint32 h = static_cast<qint16>(analysisTerrain(laenge / 100000.0, breite / 100000.0));
    if (h != kUnknownTerrain) return h;
    VS_TRACE(QStringLiteral("no terrain at ") + QString::number(breite) + QLatin1Char(',') +
             QString::number(laenge) + QStringLiteral(": limits above ground taken from 0"));
    return 0;
}

// The point lies on the segment a-b (within rounding of the degrees).
bool onSegment(const DegreePair& a, const DegreePair& b, double x, double y) {
    const double dx = b.laenge - a.laenge;
    const double dy = b.breite - a.breite;
    const double cross = dx * (y - a.breite) - dy * (x - a.laenge);
    const double length = std::hypot(dx, dy);
    if (std::abs(cross) > 1e-9 * std::max(length, 1e-9)) return false;
    return x >= std::min(a.laenge, b.laenge) - 1e-12 && x <= std::max(a.laenge, b.laenge) + 1e-12 &&
           y >= std::min(a.breite, b.breite) - 1e-12 && y <= std::max(a.breite, b.breite) + 1e-12;
}

}  // namespace

bool lineSegmentCollision(const AirspacePoint& s1, const AirspacePoint& s2, const AirspacePoint& e1,
                          const AirspacePoint& e2) {
    const double den = (e2.laenge - e1.laenge) * (s2.breite - s1.breite) -
                       (e2.breite - e1.breite) * (s2.laenge - s1.laenge);
    if (std::abs(den) < 1e-8) return false;
    const double ua = ((e2.breite - e1.breite) * (s1.laenge - e1.laenge) -
                       (e2.laenge - e1.laenge) * (s1.breite - e1.breite)) /
                      den;
    const double ub = ((s2.breite - s1.breite) * (s1.laenge - e1.laenge) -
                       (s2.laenge - s1.laenge) * (s1.breite - e1.breite)) /
                      den;
    return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

const std::vector<DegreePair>& Airspace::vertices() {
    if (vertices_.empty()) {
        const AirspacePointList list = simplePointList();
        vertices_.reserve(list.size());
        for (const AirspacePointPtr& p : list) vertices_.push_back(p->pair());
    }
    return vertices_;
}

int Airspace::getCollisionCount(const AirspacePoint& point) {
    const std::vector<DegreePair>& q = vertices();
    const double x = point.laenge;
    const double y = point.breite;
    int count = 0;
    for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
        const DegreePair& a = q[j];
        const DegreePair& b = q[i];
        // Half-open in latitude: a ray through a corner meets exactly one of its two edges.
        if ((a.breite > y) == (b.breite > y)) continue;
        const double crossing = a.laenge + (y - a.breite) * (b.laenge - a.laenge) / (b.breite - a.breite);
        if (x < crossing) ++count;
    }
    return count;
}

bool Airspace::isAirspacePointInside(qint32 laenge, qint32 breite, qint32 altitude) {
    const std::shared_ptr<GeoRectangle> box = rectangle();
    if (!inRange(laenge, box->laengeMin(), box->laengeMax()) ||
        !inRange(breite, box->breiteMin(), box->breiteMax()))
        return false;
    qint32 terrain = 0;
    if ((lIsUntergrenzeAgl_ || lIsObergrenzeAgl_) && (laenge != 0 || breite != 0))
        terrain = terrainAt(laenge, breite);
    const double floorMetres = untergrenzeMeter() + (lIsUntergrenzeAgl_ ? terrain : 0);
    const double ceilingMetres = obergrenzeMeter() + (lIsObergrenzeAgl_ ? terrain : 0);
    if (altitude < floorMetres || altitude > ceilingMetres) return false;
    const AirspacePoint p(breite / 100000.0, laenge / 100000.0);
    const std::vector<DegreePair>& q = vertices();
    for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
        if (onSegment(q[j], q[i], p.laenge, p.breite)) return true;
    return getCollisionCount(p) % 2 == 1;
}

bool Airspace::isVerbotsKlasse(qint32 altitudeFeet) const {
    if (!inClassSet(cClass_, ",R,GP,CTR,P,Q,TMZ,RMZ,A,B,C,D,")) return false;
    return altitudeFeet == 0 || altitudeFeet >= nBottom_;
}

bool Airspace::isVerletzungsKlasse(qint32 altitudeMetres) const {
    if (!inClassSet(cClass_, ",R,GP,CTR,TMZ,A,B,C,D,")) return false;
    return altitudeMetres == 0 || altitudeMetres >= untergrenzeMeter();
}

qint32 Airspace::getElevation() {
    VS_SCOPE("AIRSPACE:GETELEVATION");
    recalc();
    const GeoRectangle& box = *oRectangle_;
    QStringList known;
    double sum = 0;
    int count = 0;
    const int last = kElevationGrid - 1;
    for (int j = 0; j < kElevationGrid; ++j) {
        const double lat =
            box.breiteMin() + j * double(box.breiteMax() - box.breiteMin()) / last;
        for (int i = 0; i < kElevationGrid; ++i) {
            const double lon =
                box.laengeMin() + i * double(box.laengeMax() - box.laengeMin()) / last;
            const qint32 h = static_cast<qint16>(analysisTerrain(lon / 100000.0, lat / 100000.0));
            if (h == kUnknownTerrain) continue;
            sum += h;
            ++count;
            known.append(QString::number(lat / 100000.0, 'f', 5) + QLatin1Char(',') +
                         QString::number(lon / 100000.0, 'f', 5) + QLatin1Char(',') +
                         QString::number(h));
        }
    }
    // The mean of the heights known: an unknown one must not pull it toward 0.
    const qint32 result = count > 0 ? static_cast<qint32>(std::lround(sum / count)) : 0;
    VS_TRACE(name, known.join(QLatin1Char(';')), result);
    return result;
}

qint32 Airspace::retrieveAltitude(bool, bool&) {
    return 0;
}

}  // namespace vs
