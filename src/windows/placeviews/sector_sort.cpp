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
qint32 nearestOf(std::initializer_list<qint32> candidates, qint32 reference) {
    qint32 best = *candidates.begin();
    qint64 bestDiff = std::abs(qint64(best) - reference);
    for (const qint32 c : candidates) {
        const qint64 diff = std::abs(qint64(c) - reference);
        if (diff < bestDiff) {
            best = c;
            bestDiff = diff;
        }
    }
    return best;
}

}  // namespace

UnitPoint sortTargetPoint(Location& reference, Location& place, const QString& mode) {
    const UnitPoint own{place.laenge, place.breite};
    if (!place.isAirspace() || mode.isEmpty()) return own;
    const std::shared_ptr<GeoRectangle> box = place.rectangle();
    if (!box) return own;
    const qint32 nearLon = nearestOf({box->laengeMax(), box->laengeMin(), place.laenge}, reference.laenge);
    const qint32 nearLat = nearestOf({box->breiteMax(), box->breiteMin(), place.breite}, reference.breite);
    if (mode == QLatin1String("N")) return {nearLon, box->breiteMin()};
    if (mode == QLatin1String("S")) return {nearLon, box->breiteMax()};
    if (mode == QLatin1String("E")) return {box->laengeMax(), nearLat};
    if (mode == QLatin1String("W")) return {box->laengeMin(), nearLat};
    if (mode == QLatin1String("SE")) return {box->laengeMax(), box->breiteMin()};
    if (mode == QLatin1String("NE")) return {box->laengeMax(), box->breiteMax()};
    if (mode == QLatin1String("SW")) return {box->laengeMin(), box->breiteMin()};
    if (mode == QLatin1String("NW")) return {box->laengeMin(), box->breiteMax()};
    return own;
}

bool insideSector(const UnitPoint& reference, const UnitPoint& target, const QString& mode, qint32 tolerance) {
    const qint64 lon0 = reference.laenge;
    const qint64 lat0 = reference.breite;
    const qint64 lon1 = target.laenge;
    const qint64 lat1 = target.breite;
    const bool east = lon1 > lon0 - tolerance;
    const bool west = lon1 < lon0 + tolerance;
    const bool north = lat1 > lat0 - tolerance;
    const bool south = lat1 < lat0 + tolerance;
    const qint64 dlat = std::abs(lat0 - lat1);
    const qint64 dlon = std::abs(lon0 - lon1);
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
    const UnitPoint ref{reference.laenge, reference.breite};
    const UnitPoint target = sortTargetPoint(reference, place, mode);
    const double d = distBtwnInteger(target.laenge, target.breite, ref.laenge, ref.breite, kDistGreatCircle);
    const qint32 tolerance = place.isAirspace() ? kSectorToleranceAirspace : kSectorTolerancePlace;
    return insideSector(ref, target, mode, tolerance) ? d : d + kOutsideSector;
}

// The settings keep the home in degrees, as the settings page shows it.
HomePosition homePosition() {
    const std::shared_ptr<Config> config = currentConfig();
    return {std::round(config->homeBreite * 100000.0), std::round(config->homeLaenge * 100000.0)};
}

void setHomePosition(double breite, double laenge) {
    const std::shared_ptr<Config> config = currentConfig();
    config->homeBreite = breite / 100000.0;
    config->homeLaenge = laenge / 100000.0;
    settingsChanged();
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
