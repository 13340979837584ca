#pragma once
// Places taken from web maps: the position in a map address that the pilot copied from
// the browser (OpenStreetMap's "#map=zoom/lat/lon" and "mlat"/"mlon", the "@lat,lon" and
// "q="/"ll=" forms of other map services) or a plain "lat, lon" text. Anything that is not
// clearly a position gives nothing, never 0°/0°.
//
//   if (auto p = positionFromMapText(clipboardText)) place->breite = qRound(p->first * 1e5);

#include <QPair>
#include <QString>
#include <optional>

namespace vs {

// Latitude and longitude in degrees.
std::optional<QPair<double, double>> positionFromMapText(const QString& text);

}  // namespace vs
