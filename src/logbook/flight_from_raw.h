#pragma once
// A flight and the raw flight it came from: the transfer of the raw values into the flight's
// own properties (again at any time), the reverse step for a hand-entered flight, where its
// positions come from, the instrument texts; and the flight's barogram: where it is kept,
// its rebuild from the IGC file, its removal and the flight-level views of it.
//
//   flight->setRawFlight(raw);
//   restoreRawData(*flight, false, false, 0, false, false, false);  // the import's transfer
//   updateBarogram(*flight, false);   // before the track is used: rebuilt or re-analysed
//   flightBaro(*flight);              // the raw flight's barogram, or the flight's own
//
// A flight with a raw flight keeps its barogram in the raw flight; only a flight without one
// holds it itself. User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "logbook/flight.h"

namespace vs {

class Barogram;
class RawFlight;

// ---- Raw flight ---------------------------------------------------------------------------

// Properties written only while the flight's own value is unset.
const QStringList& protectedRawProperties();
// Empty, blank, 0, FALSE, a null date or none; for TIME... properties and UTCOFFSET also
// "00:00".
bool isUnsetFlightValue(const QString& property, const QVariant& value);

// READFROMRAWFLIGHT: makes the raw flight the flight's and runs the first transfer. The
// property does not narrow the transfer.
void readFromRawFlight(Flight& flight, const std::shared_ptr<RawFlight>& raw,
                       const QString& property = QString());
// RESTORERAWDATA: copies the raw flight's values into the flight; without raw flight the
// flight takes its barogram's values.
void restoreRawData(Flight& flight, bool beep, bool reread, int count, bool overwrite,
                    bool recalculate, bool a1Answer);
// MAKERAWDATA: a raw flight built from a hand-entered flight's values.
void makeRawData(Flight& flight, bool beep);
// REMOVERAWDATA
void removeRawData(Flight& flight);
// GPSBASED: the raw flight knows a take-off position.
bool gpsBased(const Flight& flight);
// HASGEODATA: 1 position from the raw flight, 2 from the place list, 0 none.
int hasGeoData(const Flight& flight, bool landing);
// DEVICEINFO: "Competino (v2.51) / 1234".
QString deviceInfo(const Flight& flight);
// DEVICEINFOSHORT: the instrument name alone.
QString deviceInfoShort(const Flight& flight);

// ---- Barogram -----------------------------------------------------------------------------

// BARO read: the raw flight's barogram (mirrored into the flight), else the flight's own.
std::shared_ptr<Barogram> flightBaro(Flight& flight);
// BARO write: into the raw flight when there is one.
void setFlightBaro(Flight& flight, const std::shared_ptr<Barogram>& baro);
bool hasFlightBaro(Flight& flight);   // HASBARO
bool hasBaroFromIgc(Flight& flight);  // HASBAROFROMIGC
bool canHaveBaro(Flight& flight);     // CANHAVEBARO: IGC file present or barogram held
bool splitable(Flight& flight);       // SPLITABLE: barogram and landing marker
// UPDATEBAROGRAM with FALSE: a missing barogram is rebuilt from the IGC file, an outdated one
// re-analysed. TRUE does nothing.
void updateBarogram(Flight& flight, bool skip);
// The take-off and landing markers (STARTUTC, LANDUTC: seconds on the barogram's axis) put
// into effect, as when the flight's IGC file is read again with them: the barogram is
// analysed between them, and the flight takes the times, duration and measured values that
// follow. A barogram without points changes nothing.
void applyBaroLimits(Flight& flight);
// The flight's fields that applyBaroLimits can change, for the windows that show them.
const QStringList& baroLimitProperties();
// GETBAROVALUES: the flight (or its raw flight) takes its values from the barogram.
Flight& getBaroValues(Flight& flight);
// REMOVEBAROGRAMALLOWED: without silent asks before a barogram that cannot be rebuilt goes.
bool removeBarogramAllowed(Flight& flight, bool silent);
// REMOVEBAROGRAM: drops a barogram of a raw flight (one that can be rebuilt, or forced).
void removeBarogram(Flight& flight, bool force);
// THERMALS: the barogram's thermals; empty without barogram.
QList<std::shared_ptr<SerializableBusinessObject>> flightThermals(Flight& flight);
// GETTHERMALS: the thermals that the limits accept (MATCHLIMITS), stamped with the flight's
// date and the clock time of their start.
using ThermalMatcher = std::function<bool(const SerializableBusinessObject& thermal)>;
QList<std::shared_ptr<SerializableBusinessObject>> getThermals(Flight& flight,
                                                               const ThermalMatcher& matches);
// The clock time of a barogram sample, "hh:mm:ss": the local time of the fix at those axis
// seconds, whatever the markers; a barogram without a start time of its own counts from the
// flight's start text (its raw flight's when it has one). Wrapped into one day.
QString barogramClockTime(Flight& flight, qint64 seconds);
// SIZEDEPENDABLEPLOTIMAGE: the bitmap name of the list's plot column ("BMPPLOT2MAN", ...).
QString sizeDependablePlotImage(Flight& flight);
// _DEBOUTBAROSTATUS: one trace line on the barogram.
void debOutBaroStatus(Flight& flight);

// Adds the properties of these two topics to the flight's by-name table.
void registerRawFlightProperties();

}  // namespace vs
