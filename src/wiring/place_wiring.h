#pragma once
// The main window's place commands, answered by the places dialog and the overlay dialog:
// "EditLocations" (the program's place list; with Shift a new place), the places of a
// file given to the main window (SHOWLOCATIONS), and "SetupOverlays".
//
//   vs::installPlaceCommands(*window, app);   // once the main window is made

#include <functional>

#include "logbook/flight.h"

namespace vs {

class App;
class OverlayManager;
class SdiLogbuch;

// EDITLOCATIONS with a flight (or none): the places dialog on the program's list, with
// the flight's take-off and landing selected; Shift opens it on a new place.
void editLocations(SdiLogbuch& window, App& app, const FlightPtr& flight);

// _REFRESHLOCATIONDATA: the place fields of the chosen flights from the program's list,
// or (from flights) the list fed from the chosen flights.
void refreshLocationData(SdiLogbuch& window, bool forced, bool fromFlight);

// DTAEDITOR:FILLCOMBOBOXES for the place windows: the main window's flight editor refills
// its take-off, landing and area lists after places were added, changed or pasted.
void installEditorListRefill();

// The place lists' IGC reader: the main window's IGC import (installPlaceCommands does it).
void installPlaceFileReaders();

// The track map reads the manager's overlays once before it shows, as the places dialog does.
void installMapOverlays(SdiLogbuch& window, std::function<OverlayManager*()> manager);

void installPlaceCommands(SdiLogbuch& window, App& app);

}  // namespace vs
