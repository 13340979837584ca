#pragma once
// UTM grid coordinates to geographic latitude and longitude on the WGS84 ellipsoid, by the
// inverse transverse Mercator series (footpoint latitude from the rectifying-latitude
// series, then series in the easting up to its eighth power). Grid to geographic only.

#include <QString>
#include <optional>

namespace vs {

struct LatLon {
    double latitude = 0.0;
    double longitude = 0.0;
};

// Easting and northing in metres and a zone text such as "32U" (zone number, then one
// latitude band letter, in any case; bands A to M lie south of the equator). Answers
// degrees, or nothing for a zone text that is not a zone number 1 to 60 followed by a
// band letter.
std::optional<LatLon> utm2LatLon(double easting, double northing, const QString& zone);

// Latitude and longitude in radians of a grid position in the zone.
LatLon utmXYToLatLon(double easting, double northing, int zone, bool southhemi);
// Central meridian of the zone, radians.
double utmCentralMeridian(int zone);
// Latitude and longitude in radians of a point x, y on the projection plane (metres,
// scale factor removed, no false easting or northing) of the central meridian lambda0.
LatLon mapXYToLatLon(double x, double y, double lambda0);
// Footpoint latitude in radians of the northing y (metres, scale factor removed).
double footpointLatitude(double y);

double degToRad(double degrees);
double radToDeg(double radians);

}  // namespace vs
