#include "windows/placeviews/sector_sort.h"

#include <cmath>

#include "app/config.h"
#include "geo/distance.h"
#include "geo/geo_point.h"
#include "windows/placeviews/display_row.h"

namespace vs {

namespace {

// Of the candidates (1/100000 degree), the one nearest to the reference coordinate; the
// first of equally near ones.
qint32 nearestOf(std::initializer_list<qint32> candidates, double referenceUnits) {
    qint32 best = *candidates.begin();
    double bestDiff = std::abs(best - referenceUnits);
    for (const qint32 c : candidates) {
        const double diff = std::abs(c - referenceUnits);
        if (diff < bestDiff) {
            best = c;
            bestDiff = diff;
        }
    }
    return best;
}

}  // namespace

DegreePoint sortTargetPoint(Location& reference, Location& place, const QString& mode) {
    const DegreePoint own{place.laenge / 100000.0, place.breite / 100000.0};
    if (!place.isAirspace() || mode.isEmpty()) return own;
    const std::shared_ptr<GeoRectangle> box = place.rectangle();
    if (!box) return own;
    const double lon0 = reference.laenge;  // compared in 1/100000 degree
    const double lat0 = reference.breite;
    const auto units = [](qint32 v) { return v / 100000.0; };
    const qint32 nearLon = nearestOf({box->laengeMax(), box->laengeMin(), place.laenge}, lon0);
    const qint32 nearLat = nearestOf({box->breiteMax(), box->breiteMin(), place.breite}, lat0);
    if (mode == QLatin1String("N")) return {units(nearLon), units(box->breiteMin())};
    if (mode == QLatin1String("S")) return {units(nearLon), units(box->breiteMax())};
    if (mode == QLatin1String("E")) return {units(box->laengeMax()), units(nearLat)};
    if (mode == QLatin1String("W")) return {units(box->laengeMin()), units(nearLat)};
    if (mode == QLatin1String("SE")) return {units(box->laengeMax()), units(box->breiteMin())};
    if (mode == QLatin1String("NE")) return {units(box->laengeMax()), units(box->breiteMax())};
    if (mode == QLatin1String("SW")) return {units(box->laengeMin()), units(box->breiteMin())};
    if (mode == QLatin1String("NW")) return {units(box->laengeMin()), units(box->breiteMax())};
    return own;
}

bool insideSector(const DegreePoint& reference, const DegreePoint& target, const QString& mode,
                  double tolerance) {
    const bool east = target.lon > reference.lon - tolerance;
    const bool west = target.lon < reference.lon + tolerance;
    const bool north = target.lat > reference.lat - tolerance;
    const bool south = target.lat < reference.lat + tolerance;
    const double dlat = std::abs(reference.lat - target.lat);
    const double dlon = std::abs(reference.lon - target.lon);
    if (mode.isEmpty() || mode == QLatin1String(kSortReset)) return true;
    if (mode == QLatin1String("N")) return dlat >= dlon && north;
    if (mode == QLatin1String("S")) return dlat >= dlon && south;
    if (mode == QLatin1String("E")) return dlat <= dlon && east;
    if (mode == QLatin1String("W")) return dlat <= dlon && west;
    if (mode == QLatin1String("SE")) return south && east;
    if (mode == QLatin1String("NE")) return north && east;
    if (mode == QLatin1String("SW")) return south && west;
    if (mode == QLatin1String("NW")) return north && west;
    return false;
}

double getMinDistanceFromLocation(Location& reference, Location& place, const QString& mode) {
    if (&reference == &place) return 0;
    const DegreePoint ref{reference.laenge / 100000.0, reference.breite / 100000.0};
    const DegreePoint target = sortTargetPoint(reference, place, mode);
    const double d = distBtwn(target.lon, target.lat, ref.lon, ref.lat, kDistGreatCircle);
    const double tolerance = place.isAirspace() ? kSectorToleranceAirspace : kSectorTolerancePlace;
    return insideSector(ref, target, mode, tolerance) ? d : d + kOutsideSector;
}

HomePosition homePosition() {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return {};
    return {config->homeBreite, config->homeLaenge};
}

void setHomePosition(double breite, double laenge) {
    if (const std::shared_ptr<Config> config = currentConfig()) {
        config->homeBreite = breite;
        config->homeLaenge = laenge;
    }
}

LocationPtr getDefaultLocation() {
    auto place = std::make_shared<Location>();
    place->name = QStringLiteral("Dummy");
    const HomePosition home = homePosition();
    if (home.breite == 0) {
        place->breite = kDefaultBreite;
        place->laenge = kDefaultLaenge;
    } else {
        place->breite = static_cast<qint32>(home.breite);
        place->laenge = static_cast<qint32>(home.laenge);
    }
    bool refused = false;
    place->retrieveAltitude(false, refused);
    return place;
}

}  // namespace vs
