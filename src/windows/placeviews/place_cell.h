#pragma once
// The compound cells of the place grid: what each cell of a row shows where, and the colour
// condition a place's row is drawn in. Pure layout: the grid's delegate paints the parts,
// the tests read them.
//
//   CellMeasures m{300, 20, 50};                          // column width, row height, distance
//   QList<CellPart> parts = bezeichnungCell(place, 12.3, m);
//   CellColours c = colourCondition(place);               // the first condition that holds

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "places/location.h"

namespace vs {

// Widths of the cell: the flag picture at the right, the kind marker at the left, the
// distance column of the distance order.
inline constexpr int kCellBitmapWidth = 45;
inline constexpr int kCellMarkerWidth = 12;
inline constexpr int kCellDistanceWidth = 50;
// Row heights: normal, and for the large display.
inline constexpr int kRowHeight = 20;
inline constexpr int kRowHeightTablet = 30;

struct CellMeasures {
    int width = 0;           // W: the column's width
    int height = kRowHeight;  // H
    int distanceWidth = 0;   // D: 50 in the distance order, else 0
};

// One part of a cell: a text or a picture in its rectangle (origin inside the cell, y down).
struct CellPart {
    enum class Kind { Text, Picture };
    Kind kind = Kind::Text;
    QString text;
    BitmapSpec picture;
    QRect rect;
    // Qt alignment flags; 0 takes the column's (left, vertically centred).
    int alignment = 0;
    std::optional<QColor> colour;  // none: the row's text colour
    QString font;                  // "FONTSMALL", "FONTSMALLBOLD", "FONTMEDIUM"
    bool oneLine = false;          // one line, cut with an ellipsis
};

// Column 2: the place's cell (an airspace's, or any other place's).
QList<CellPart> bezeichnungCell(const Location& place, double distance, const CellMeasures& m);
// Column 1: the overlay marker of an overlay's place, else nothing.
QList<CellPart> routeFlagCell(const Location& place, const CellMeasures& m);

// The colours of a row by the first condition that holds: invalid (red), thermal or ignored
// airspace (grey), take-off (yellow), landing (green), a place with short name and altitude
// (blue). Colours not set stay at the grid's.
struct CellColours {
    std::optional<QColor> background;
    std::optional<QColor> text;
    std::optional<QColor> selectedText;
    int condition = 0;  // 1 to 5, 0 when none holds
};
CellColours colourCondition(const Location& place);

// The background of selected rows other than the current one.
QColor selectedRowBackground();

}  // namespace vs
