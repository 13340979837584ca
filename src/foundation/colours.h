#pragma once
// Shared colours and brushes, created once per run and kept in the named globals under
// "COLOR" + RRRGGGBBB and "BRUSH" + RRRGGGBBB (+ the hatch style when not solid), and the
// colour texts of the web maps. User-interface thread only.

#include <QBrush>
#include <QColor>
#include <QString>

namespace vs {

// Components are byte values; others are held to 0 to 255.
QColor getColor(int red, int green, int blue);
// The brush of the colour and hatch style: 0 solid, 1 diagonal (45 degrees), 2 vertical,
// 3 diagonal (135 degrees), 4 horizontal, 5 crossed, 6 diagonally crossed; other styles
// are solid.
QBrush getBrush(const QColor& color, int hatch = 0);

// The keys under which they are kept ("COLOR255000000", "BRUSH0000002553").
QString colorKey(int red, int green, int blue);
QString brushKey(const QColor& color, int hatch);

// "RRGGBB": the low byte of each component as two upper-case hexadecimal digits.
QString asHexString(const QColor& color);
// TRUE when every component is 255.
bool isWhite(const QColor& color);

// A varied track colour for the web map: the first four characters of the standard map
// track colour ("00" + its red, from the named global "COLORMAPTRACK") followed by two
// components, each 60, 80, A0 or C0 at random.
QString randomColor();

}  // namespace vs
