#pragma once
// One logbook flight from one IGC track (_IMPORTFROMIGC): the text is read into a barogram,
// wrapped in a raw flight and a flight, which takes places, country and time zone, the
// import's options and the launch type; a flight meant for the logbook gets its IGC file
// copied into the logbook's flight-file folder and its KML file written beside it. The
// flight is not added to the logbook: the IGC import does that.
//
//   QString report;
//   FlightPtr f = importFromIgc(path, &options, {}, report, nullptr, false);
//   if (!f) ... report holds the reason, one line ended by CR LF ...

#include <QString>
#include <QVariantList>
#include <memory>

#include "logbook/flight.h"

namespace vs {

struct IgcImportOptions;
class RawFlight;

// source: a path ending in ".IGC" (any case) is read as a file, anything else is the IGC
// text itself. displayOnly builds the flight without the logbook's checks and without
// touching the flight-file folder. Null after appending the reason to the report: the file
// is already a flight of the logbook, cannot be read, or holds no track.
FlightPtr importFromIgc(const QString& source, const IgcImportOptions* options,
                        const QVariantList& ignoredBaroValues, QString& report,
                        const std::shared_ptr<RawFlight>& instrumentFlight, bool displayOnly);

// The two halves of importFromIgc: the flight read from the source (with the logbook's
// check of the file name unless displayOnly), and its files stored in the flight-file
// folder: the IGC file copied there unless one of that name is there already, the flight's
// IGC and KML names set and its KML file written, its track let go (it comes back from the
// file). storeIgcFiles answers FALSE when the flight has no IGC file there.
FlightPtr readFlightFromIgc(const QString& source, const IgcImportOptions* options,
                            const QVariantList& ignoredBaroValues, QString& report,
                            const std::shared_ptr<RawFlight>& instrumentFlight, bool displayOnly);
bool storeIgcFiles(Flight& flight, const QString& source);

// KMLFROMIGC: writes the flight's KML file beside its IGC file (an existing one is kept as
// ".KBK") from its track, re-reading the IGC file first unless keepTrack; the flight's KML
// then names the file. TRUE when the flight has a KML file afterwards.
bool kmlFromIgc(Flight& flight, bool keepTrack);

// The UTC offset of a country on a date: the country's offset, one hour more in summer time
// for a country that keeps it. Mode 0 when the country is unknown. The hour moves the
// signed offset (UTC-5 becomes UTC-4).
struct CountryOffset {
    QString offset;  // "hh:mm", the size
    int mode = 0;    // -1, 0, 1
};
CountryOffset countryOffset(const QString& countryCode, const QDate& date);

}  // namespace vs
