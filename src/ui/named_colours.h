#pragma once
// The shared brushes and colours that start-up keeps as named globals ("BRUSHRED",
// "BRUSHLIGHTBLUE", "COLORDARKGREENTEXT" ...), with the values they are created with as
// fallback while they do not exist (tests, early start-up).

#include <QColor>
#include <QString>

namespace vs {

// The colour of the named brush or colour global; the fallback when there is none.
QColor namedColour(const QString& name, const QColor& fallback);

// The ones the window library paints with.
QColor brushRed();             // faulty entries, invalid list items: 255, 200, 200
QColor brushLightBlue();       // logbook fields in data-bound dialogs: 192, 192, 255
QColor brushSelect();          // selected list items: 180, 180, 180
QColor brushDarkGreen();       // newer list items: 160, 255, 160
QColor brushYellow();          // deprecated list items: the standard yellow
QColor brushBlue();            // special list items: 220, 220, 255
QColor brushSpecial2();        // 61, 180, 167
QColor brushSpecial3();        // 255, 200, 100
QColor colorDarkGreenText();   // positive offsets: 0, 160, 0

}  // namespace vs
