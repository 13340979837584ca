#pragma once
// Place files of other programs read into a place list: KML and KMZ placemarks, CUP
// waypoints, the binary task file of Skytraxx instruments (".TSK"), the OziExplorer,
// CompeGPS and "$FormatGEO" waypoint texts (".WPT"), GPX waypoints and route points,
// OpenAir airspaces (read by the airspace library, airspace_kind.h), and the take-off,
// landing and thermals of an IGC flight.
//
//   QString info;
//   LocationListPtr list = readLocationList(path, info, label, caption, true, false, true);
//   if (list) ...   // named after the file; info: "CUP waypoints: alps (CUP)"
//
//   auto mine = LocationList::create();
//   importCup(*mine, path, false, true);   // into a list of one's own
//
// Rules shared by all importers: the import limit (2,000 units, 1,000,000 with "all") stops
// the import with one suppressible box and keeps what was read; a missing or unopenable
// file passes without a message; a read error shows one box. User-interface thread only.

#include <QString>
#include <functional>
#include <optional>

#include "places/location_list.h"

namespace vs {

class Progress;
class Thermal;

// The import limits: the units each importer counts (placemarks, lines, elements).
inline constexpr qint64 kImportLimit = 2000;
inline constexpr qint64 kImportLimitAll = 1000000;
// WPT files larger than this are not read (the user is told).
inline constexpr qint64 kMaxWptFileBytes = 3000000;

// IMPORTKML: the point placemarks of a KML file (tracks, polygons and styles are not read).
void importKml(LocationList& list, const QString& file, bool all);
// IMPORTCUP: the waypoints of a CUP file, up to its task section.
void importCup(LocationList& list, const QString& file, bool all, bool quiet);
// IMPORTSKYTRAXXTSK: places and route points of a task file of 52-byte records.
void importSkytraxxTsk(LocationList& list, const QString& file, bool quiet);
// IMPORTWPT: OziExplorer, CompeGPS (degrees or UTM) and "$FormatGEO" waypoint texts;
// thermals exported by this program come back as thermal markers.
void importWpt(LocationList& list, const QString& file, bool all, bool quiet);
// IMPORTGPX: waypoints and route points (the list's route) of a GPX file, or of GPX text
// when isText; sectors written by this program become airspaces again. setup: the list is
// set up after each place, else sorted once at the end.
void importGpx(LocationList& list, const QString& fileOrText, bool isText, bool setup, bool all,
               bool quiet);
// A flight of an IGC file as the main window's IGC import reads it: take-off and landing
// named from the program's places, with area and country, and its thermals stamped with
// the flight's date and their clock time.
struct IgcFlightPlaces {
    FlightPlaces flight;
    QList<std::shared_ptr<Thermal>> thermals;
};
// The main window's IGC import for the place lists (without the logbook's test for a file
// it holds already); no value for a file without a flight. The program installs it.
using IgcFlightReader = std::function<std::optional<IgcFlightPlaces>(const QString& file)>;
void setIgcFlightReader(IgcFlightReader reader);

// IMPORTFROMIGC: the take-off and landing places and the thermals of the flight in an IGC
// file, read by the main window's IGC import; progress, when given, is told each thermal.
// Adds nothing for a file without a flight (or while there is no reader), and never reports.
void importFromIgc(LocationList& list, const QString& file, Progress* progress = nullptr);

// READLOCATIONLIST: the place list of any file the program reads, chosen by the file's
// last suffix (".XML"/".LOC" the program's own lists, ".GPX", ".TSK", ".TXT"/".FAS"/
// ".OPENAIR", ".IGC", ".WPT", ".CUP", ".KML", ".KMZ"). info receives the description of
// what was read, label heads it and names the file in the error text. A read error, an
// unknown suffix and a KMZ without a KML entry answer null with an error box titled
// errorCaption ("NONE": no box); records a reader skipped are listed in a notice.
LocationListPtr readLocationList(const QString& file, QString& info, const QString& label,
                                 const QString& errorCaption, bool setup, bool all, bool quiet);

}  // namespace vs
