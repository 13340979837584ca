#pragma once
// A flight's airspace test: which airspaces of the violation classes (R, GP, CTR, TMZ, A to
// D) of the global place list and its enabled overlays the track entered, and at which
// track points. The result is kept in the flight and saved with the logbook.
//
//   testAirspaces(*flight, true);     // with the points inside (for maps)
//   flight->airspaces();              // the airspaces entered
//   dynamicAirspaceBitmap(*flight);   // "BMPKREUZ2"
//   airspaceTooltip(*flight);         // "Airspaces entered:\nCTR Zürich: from 10:42:13 at 1530 m"
//
// User-interface thread only.

#include <QList>
#include <QString>

#include "airspace/airspace.h"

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

// TRUE when the main place list (with its enabled overlays) holds an airspace of a
// violation class. Without one a test has nothing to check: it leaves the flights as they
// are, and the commands tell the pilot so.
bool airspacesToTest();
// How many such airspaces a test checks against.
qsizetype countAirspacesToTest();
// The same for a check the pilot starts: when the main place list has none but a places
// window shows airspaces of a file, the pilot is offered to take them in first.
bool airspacesToTestOrOffered();

// An airspace the track entered and where it first went in: the clock time ("hh:mm:ss")
// and the altitude in metres there.
struct AirspaceEntry {
    AirspacePtr airspace;
    QString time;
    int altitude = 0;
};
// The entries of the flight's AIRSPACES, in their order: kept from the flight's last test,
// else worked out again from its track (empty times when the track is not there).
QList<AirspaceEntry> airspaceEntries(Flight& flight);
// One line per entry: "CTR Zürich: from 10:42:13 at 1530 m".
QString airspaceEntryLine(const AirspaceEntry& entry);
// What the list's airspace cell says of the flight: not tested, nothing entered, or the
// airspaces entered with time and altitude.
QString airspaceTooltip(Flight& flight);

// Adds DYNAMICAIRSPACEBITMAP to the flight's by-name table.
void registerFlightAirspaceProperties();

}  // namespace vs
