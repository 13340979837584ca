#pragma once
// The barogram that some instruments deliver: altitude records at a fixed interval, without
// positions. Each record is 3 bytes: the altitude as an unsigned 16-bit number, low byte
// first (above 20000 it carries the marker flag and is 20000 too high), and one extra value
// of the instrument (its speed), read only when asked for.
//
//   auto baro = Barogram::create();
//   readInstrumentBarogram(*baro, samples, -10, false, true, {}, {});   // every 10 s

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vs {

class Barogram;

// BAROGRAM:READBUFFER of an instrument barogram. interval: negative, the recording interval
// in seconds, negated; otherwise the flight's duration in seconds, from which the interval
// (1, 5, 10, 15 or 25 s) is estimated. Every complete record becomes a point; the analysis
// runs with the manual take-off and landing limits. TRUE when it left points.
bool readInstrumentBarogram(Barogram& baro, const QByteArray& data, qint32 interval, bool winch,
                            bool thirdByte, const QString& manualStart, const QString& manualLand);

}  // namespace vs
