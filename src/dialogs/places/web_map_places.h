#pragma once
// Places taken from web maps: the position in a map address that the pilot copied from
// the browser (OpenStreetMap's "#map=zoom/lat/lon" and "mlat"/"mlon", the "@lat,lon" and
// "q="/"ll=" forms of other map services) or a plain "lat, lon" text. Anything that is not
// clearly a position gives nothing, never 0°/0°.
//
//   if (auto p = positionFromMapText(clipboardText)) place->breite = qRound(p->first * 1e5);

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

#include "places/location.h"

namespace vs {

class Airspace;
class LocationList;

// Latitude and longitude in degrees.
std::optional<QPair<double, double>> positionFromMapText(const QString& text);

// The markers the map page reports ("locations", upper-cased): KIND|LABEL|(LAT,LON)[|ALT]
// entries joined by ":". Marker text has a "|" within its first four characters.
bool isWebMapMarkerText(const QString& text);
// A place the pilot dragged on the web map: where it lies now (degrees) and the altitude
// given with it (0: none).
struct MovedPlace {
    LocationPtr place;
    double latitude = 0;
    double longitude = 0;
    qint32 altitude = 0;
};
// The entries of the marker text: places of the list whose map label the entry names are
// moved places; the last "NEW" entry becomes newPlace (its name from the label's
// parentheses, in proper case; text 13502 when empty). Other entries are ignored.
QList<MovedPlace> placesFromWebMapText(const QString& text, const LocationList* list, LocationPtr& newPlace);
// Latitude and longitude (degrees) of a marker's "(lat,lon)" field; text that is no number
// reads as 0.
QPair<double, double> markerPosition(const QString& field);
// A Google Earth placemark copied to the clipboard: a point gives a place, a ring of three
// or more points an airspace; anything else nothing.
void placeFromPlacemark(const QString& text, LocationPtr& place, std::shared_ptr<Airspace>& airspace);
// The question before moved places are taken over (text 13503, ten places at most listed).
QString movedPlacesQuestion(const QList<MovedPlace>& moved);
// Each word with a capital first letter, the rest small.
QString properCase(const QString& text);

}  // namespace vs
