#pragma once
// A flight's files in the logbook's flight-file folder: its IGC track and KML file, named by
// the flight's IGC and KML, and its attached files, whose names begin with its ID and a dot.
// The flight records only the names. Names from logbook data are reduced to a bare file name
// before they touch a path; an IGC name with a folder part (an absolute path from an older
// logbook) is read where it points but never renamed or deleted.
//
//   const QString path = igcFullPath(flight);  // the file a reader opens
//   increaseIgcName(flight);                   // "FLIGHT-A1.IGC" becomes "FLIGHT-A2.IGC"
//
// The logbook's own operations on the folder (filling it, removing orphans) are members of
// Logbuch (logbuch.h). User-interface thread only.

#include <QString>
#include <QStringList>

namespace vs {

class Flight;

// The flight-file folder of the main logbook, ending in "/"; empty without one.
QString flightFileFolder();

// The flight-of-day characters of IGC names: 1 to 9, then A to Z.
inline constexpr char kFlightOfDayAlphabet[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// IGCFULLPATH: an absolute IGC name as it stands, else the folder and the bare name (the
// folder alone for an empty name).
QString igcFullPath(const Flight& flight);
// HASIGC: the flight's IGC file lies in the flight-file folder.
bool hasIgc(const Flight& flight);
// Rename the IGC file (and the KML file) to the next free name with a higher or lower
// flight-of-day character. TRUE when the IGC file got a new name; the flight's names change
// only after the file system renamed the files.
bool increaseIgcName(Flight& flight);
bool decreaseIgcName(Flight& flight);

// FLIGHT:UPLOAD: opens the upload dialog with the flight's IGC file.
Flight& uploadFlight(Flight& flight);

// Names of the files in the folder that belong to the flight: those beginning with the
// identity and a dot (letter case ignored), in name order. None for an empty identity.
QStringList flightFileNames(const QString& folder, const QString& id);

// Adds IGCFULLPATH, HASIGC to the flight's by-name table.
void registerFlightFileProperties();

}  // namespace vs
