#pragma once
// The IGC text the program keeps for a flight read from an instrument: the instrument's
// header merged with the program's own lines, the B records (relative altitudes put back on
// the terrain), the program's L records and its G record. Also B records from track points
// and the choice of a free short IGC file name.
//
//   IgcHeaderValues header{pilot, glider, ...};
//   QString buffer = driverText;   // header lines and B records, or B records only
//   IgcBuildResult r = buildIgcFromBRecords(buffer, *flight, driver->modelCaption(), header);
//   if (r.text != "ERROR") flight->setIgcBuffer(r.text);

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "tracks/igc_records.h"
#include "tracks/raw_flight.h"

namespace vs {

inline constexpr const char* kIgcManufacturer = "XQM";

// The six IGC header texts of the dialog, blanks trimmed.
struct IgcHeaderValues {
    QString pilot, wing, olcId, olcClass, area, contest;
};

struct IgcBuildResult {
    QString text;             // the IGC text, or "ERROR"
    bool corrected = false;   // relative altitudes were put on the terrain
};

// The terrain elevation in metres at (longitude, latitude); 9999 or -9999 when none.
using ElevationLookup = std::function<int(double laenge, double breite)>;
// The program's elevation service.
int defaultElevation(double laenge, double breite);

// Keeps the characters IGC header lines may hold (ASCII letters, digits, blank, a few signs,
// and the umlauts and ß).
QString filterIgcHeaderLine(const QString& line);

// The buffer "ERROR" or empty gives "ERROR" (an empty buffer is set to "ERROR"). The buffer
// keeps only its B-record part afterwards. The header lines the instrument sent keep their
// text as it came, as an instrument's whole file does (control bytes aside); only the lines
// the program writes from the dialog's boxes are reduced to the characters above.
IgcBuildResult buildIgcFromBRecords(QString& buffer, const RawFlight& flight, const QString& modelCaption,
                                    const IgcHeaderValues& header, const QDate& today = QDate::currentDate(),
                                    const ElevationLookup& elevation = defaultElevation);

// VERIFYBRECORDS: B records whose last GPS altitude is above 20000 m carry 16-bit altitudes
// relative to take-off; they are rebuilt with true altitudes so that the last fix lies on the
// terrain (or at 0 m without terrain data). Otherwise the text comes back unchanged.
QString verifyBRecords(const QString& text, bool& corrected, const ElevationLookup& elevation = defaultElevation);

// One B record (with CR LF) of a valid track point; empty for an invalid one.
QString bRecordFromTrackPoint(const GarminTrackPoint& point);

// SETVALIDIGCNAME's choice: date code + pilot code + one character of "1".."9","A".."Z" that
// no name of `taken` (upper case, without ".IGC") and, with a folder, no file there holds.
// When all 35 are taken, a second character is added the same way. Empty for an invalid date.
QString freeIgcName(const QDate& date, const QString& pilotCode, const QStringList& taken,
                    const QString& folder = QString());

}  // namespace vs
