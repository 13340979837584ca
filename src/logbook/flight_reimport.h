#pragma once
// A flight read from a track whose flight the logbook holds already (same identity: date,
// take-off and landing time). When that flight keeps its own track under another file
// name, the new file is a duplicate and stays out. Otherwise the logbook flight takes the
// new track: it keeps its running number and everything the pilot entered, and what the
// track gives is computed again.
//
//   if (flightWithOtherTrack(*logbook, *imported, "a.igc")) ... skip ...
//   else if (const FlightPtr kept = logbook->getFlight(logbook->getFlightIndexById(id)))
//       takeOverTrack(*kept, *imported);
//
// User-interface thread only.

#include <QString>

#include "logbook/flight.h"

namespace vs {

class Logbuch;

// The logbook flight of the imported flight's identity that carries an IGC file of a name
// other than the imported file's, present in the flight-file folder; none otherwise.
FlightPtr flightWithOtherTrack(const Logbuch& logbook, const Flight& imported,
                               const QString& fileName);

// The logbook flight takes the imported one's raw flight (its track), IGC and KML file
// names and time zone; the values the track gives are copied from it, the pilot's entries
// stay, and an empty entry is filled from the import. A contest result and an airspace
// test are made again on the new track. The imported flight is left as it was read.
void takeOverTrack(Flight& kept, Flight& imported);

// How a report names a logbook flight: "12, Flight of 14.07.2023, 10:00 (Lenggries), a.igc".
QString flightReference(Flight& flight);

}  // namespace vs
