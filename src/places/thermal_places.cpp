#include "places/thermal_places.h"

#include "geo/geo_point.h"
#include "places/airspace_point.h"
#include "places/location.h"
#include "tracks/thermal.h"

namespace vs {

std::shared_ptr<Location> thermalAsLocation(const std::shared_ptr<Thermal>& thermal) {
    auto place = std::make_shared<Location>();
    if (!thermal) return place;
    place->thermal = thermal;
    if (const auto& c = thermal->center()) {
        place->breite = c->breite;
        place->laenge = c->laenge;
    }
    place->hoehe = thermal->hoeheMin;
    place->name = thermal->makeCaption();
    place->shortName = thermal->makeShortName();
    return place;
}

std::shared_ptr<AirspaceArc> thermalCircle(const std::shared_ptr<Thermal>& thermal) {
    const double lat = thermal->center() ? thermal->center()->breite / 100000.0 : 0.0;
    const double lon = thermal->center() ? thermal->center()->laenge / 100000.0 : 0.0;
    auto arc = std::make_shared<AirspaceArc>();
    arc->zentrum = std::make_shared<AirspacePoint>(lat, lon);
    arc->drehrichtung = 1;
    arc->radius = thermal->radiusFromGain();
    const double offset = arc->radius / 111000.0;
    arc->breite = lat > 0 ? lat + offset : lat - offset;
    arc->laenge = lon;
    arc->endpunkt = std::make_shared<AirspacePoint>(arc->breite, arc->laenge);
    return arc;
}

}  // namespace vs
