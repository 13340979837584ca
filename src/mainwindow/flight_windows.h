#pragma once
// The barogram windows opened from the main window: the charts window and the map-only
// window of the current (or first ticked) flight; an open window of the other kind
// follows that flight too.

#include <QRect>

#include "logbook/flight.h"

namespace vs {

class SdiLogbuch;

// _SHOWBARO: without a flight the current flight, then the ticked ones, of which fewer
// than 12 may be; focus brings an open window of the asked kind to the front.
void showBaro(SdiLogbuch& window, const FlightPtr& flight, bool mapOnly, bool focus);
// The commands SHOWDLGBAROMODAL and SHOWDLGBAROMAPONLY: _SHOWBARO without the focus; an
// open window of the asked kind comes to the front, where the pilot asked for it.
void showBaroCommand(SdiLogbuch& window, bool mapOnly);

// Where a first barogram window opens, its inner area: the width of the main window's
// canvas, at most half as high as wide, its top editorY below the top of the main window's
// rectangle given (its inner area: the editor's top), frameWidth in from its left.
QRect baroWindowDefault(const QRect& frame, int frameWidth, const QSize& canvas, int editorY);

}  // namespace vs
