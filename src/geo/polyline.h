#pragma once
// Texts for the web map pages and links: encoded polylines, the search expression of a
// point and the default track colour. They only build text.

#include <QString>
#include <QVariantList>
#include <QtGlobal>

namespace vs {

// The encoded-polyline text of the points: each point an array whose elements 1 and 2
// are coordinates in degrees (the map pages pass the latitude first). Each value is
// scaled by 100000 and rounded; the first point is encoded as it stands, every later one
// as the difference from the one before. Throws vs::Error for a point that is not an
// array of at least two numbers or a coordinate beyond +-2500 degrees.
QString polyline2GeoCode(const QVariantList& points);

// One number (1/100000 degree) in the map service's polyline code at a fixed length of
// six characters, which any decoder of the format reads back as the number.
QString int2GeoCode(qint32 n);

// "47.50000,11.25000": latitude and longitude (1/100000 degree) with five decimals and a
// decimal point whatever the locale.
QString googleMapsSeekExpression(qint32 breite, qint32 laenge);

// "00" and the map track colour (named global "COLORMAPTRACK") as RRGGBB; black when
// the colour has not been registered.
QString standardMapTrackColor();

}  // namespace vs
