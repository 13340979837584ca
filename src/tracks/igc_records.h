#pragma once
// Lines of the IGC files the program writes itself: fix records and header lines.

#include <QString>
#include <QStringList>

namespace vs {

// The manufacturer code in the A record of the program's own IGC files; the IGC reader
// recognises them by it.
inline constexpr char kIgcManufacturerCode[] = "XQM";

// One B record, 35 characters: "B", the time with its colons removed (hhmmss), latitude
// DDMMmmm + "N"/"S", longitude DDDMMmmm + "E"/"W", the first character of the trimmed
// validity ("A" when blank), pressure altitude and GPS altitude in five characters each
// (zero-padded; a negative altitude as "-" and four digits). Coordinates are rounded to
// thousandths of a minute, a minute that rounds to 60 carrying into the degree. Empty when
// both rounded coordinates are 0, or a coordinate is out of range or no number.
QString makeBRecord(double latitude, double longitude, qint32 gpsAltitude, const QString& time,
                    const QString& validity, qint32 pressureAltitude);

// Appends a line to the header lines, unless it repeats a header: an "H" line is left out
// when an "H" line with the same three-letter code (characters 3 to 5) is there or its text
// after the first ":" is blank; an "A" line is always left out; any other line is appended.
void addLineToIgcHeader(QStringList& header, const QString& line);

}  // namespace vs
