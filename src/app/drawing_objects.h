#pragma once
// The drawing objects that all windows share: pens, fonts, brushes and colours, each kept
// as a named global (QPen, QFont, QBrush or QColor in a QVariant) under a fixed name.
// Windows fetch them with getGlobal() and never release them.

#include <QString>

namespace vs {

// Creates every shared pen, font, brush and colour and stores it as a named global,
// replacing the objects of an earlier run (start-up and language switch).
void setupBrushes();

// Stores the colour under "COLOR" + name and a solid brush of it under "BRUSH" + name.
void addGlobalColor(const QString& name, int red, int green, int blue);

}  // namespace vs
