#pragma once
// PSHROZURIZIZ: the online cross-country planner. The program's own planner page in the
// program's planner window (one at a time, over the main window's client area), or the
// user's planner address in the desktop's browser with the current flight's take-off, turn
// points, height and contest rules; the flight's IGC file is then copied to
// "rozuriziz/rozuriziz.igc" beside it and its folder shown, so it can be dragged onto the
// page.

#include <QString>

#include "logbook/flight.h"

class QMainWindow;

namespace vs {

class DlgHtml;

// The address the command opens for the flight (none: the bare address).
QString xcPlannerAddress(const FlightPtr& flight);
// "&a=": the highest altitude plus 300 m, to the nearest 100 m.
int xcPlannerAltitude(int maxA1);
// Opens the page; answers the copied IGC file (empty when there was none to copy). The
// planner window is placed over the main window's client area.
QString openXcPlanner(const FlightPtr& flight, QMainWindow* mainWindow = nullptr);
// The open planner window (the named global DLGROZURIZIZ); null when none.
DlgHtml* xcPlannerWindow();

}  // namespace vs
