#pragma once
// A flight's airspace test: which airspaces of the violation classes (R, GP, CTR, TMZ, A to
// D) of the global place list and its enabled overlays the track entered, and at which
// track points. The result is kept in the flight and saved with the logbook.
//
//   testAirspaces(*flight, true);     // with the points inside (for maps)
//   flight->airspaces();              // the airspaces entered
//   dynamicAirspaceBitmap(*flight);   // "BMPKREUZ2"
//
// User-interface thread only.

#include <QString>

namespace vs {

class Flight;

// TESTAIRSPACES: TRUE when the track entered an airspace. Runs only when the flight's IGC
// file lies in the flight-file folder and gives a barogram; otherwise the earlier result
// stays and the answer is FALSE. With allPoints every point inside is recorded (a point in
// two airspaces twice); without, no point is recorded. A changed result marks the logbook
// changed.
bool testAirspaces(Flight& flight, bool allPoints);

// DYNAMICAIRSPACEBITMAP: BMPNONE before any test, BMPOK when nothing was entered, BMPKREUZ
// when airspaces were entered, BMPKREUZ2 when points inside are recorded too.
QString dynamicAirspaceBitmap(const Flight& flight);

// Adds DYNAMICAIRSPACEBITMAP to the flight's by-name table.
void registerFlightAirspaceProperties();

}  // namespace vs
