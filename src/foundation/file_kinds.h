#pragma once
// Quick tests of what a file is, made before reading it: an image by its extension, a
// logbook of this program or a FlyChart logbook export by their first bytes, and the date
// and first fix time of an IGC flight file by its header and first B record.

#include <QDate>
#include <QString>

namespace vs {

// The image extensions the program shows, as a file-dialog mask:
// "*.JPG;*.BMP;*.PNG;*.GIF;*.WMF".
QString imageFileMask();

// TRUE when the extension (everything after the last ".", or the whole text when there is
// no dot) is one of imageFileMask(), in any letter case. Takes a name or a bare ".jpg".
bool isImageFile(const QString& nameOrExtension);

// TRUE for a ".XML" file (any case) whose first 400 bytes hold CLASSNAME="LOGBUCH".
bool isLogbuchFile(const QString& file);

// TRUE when the first line of the file names the columns FLNUM, FLDATA and FLSTIME.
bool isFlyChartFile(const QString& file);

// The flight date of an IGC date line, "HFDTEddmmyy" or "HFDTEDATE:ddmmyy[,nn]"; two-digit
// years 70-99 are 1970-1999, 00-69 are 2000-2069. A null date when the digits are no date.
QDate extractDateFromHfdte(const QString& line);

// "yyyymmddhh:mm:ss": the IGC file's header date and the time of its first B record after
// the date line. Empty for a name not ending in ".IGC", an unreadable file, or when no B
// record follows the date before an empty line or the end of the file.
QString getIgcTimeStamp(const QString& file);

}  // namespace vs
