#pragma once
// Texts that an instrument sends (model, owner, firmware, serial, place names) before they
// reach the log, IGC header lines or file names. An instrument is outside input: a CR or LF
// in a pilot name would start a record of its own in the IGC file, a "/" would make a file
// name a path. Every driver passes such texts through these functions.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vs {

class RawFlight;

// The text without control bytes (0x00-0x1F, 0x7F, and 0xFF, the fill byte of erased
// memory) and without path separators ("/" and "\"), trimmed of blanks.
QString instrumentText(const QString& text);

// A name an instrument sent as bytes, cleaned as instrumentText() cleans a text: control
// bytes and the 0xFF fill of erased memory dropped, the rest read in the code the instrument
// wrote it in: UTF-8 where it is valid UTF-8, else Windows-1252, the code of the older
// instruments (and of this program's uploads). Valid UTF-8 with letters beyond ASCII is no
// Windows-1252 text anybody writes ("Ã³" for "ó"), and Windows-1252 letters beyond ASCII are
// no valid UTF-8, so the bytes tell the two apart.
QString instrumentName(QByteArray bytes);

// A text an instrument sent, decoded byte for byte (Windows-1252), as it can be shown: the
// bytes that are no text (control bytes, the ones Windows-1252 leaves undefined, and 0xFF,
// which erased memory reads as) as "<hh>"; at most `most` characters.
QString instrumentShownText(QStringView text, qsizetype most = 80);

// The clock of the take-off time a flight read from an instrument is listed with, to stand
// after the time where it meets a logbook flight's local time: "UTC", or "UTC+02:00" when the
// instrument window's UTC correction moved it; the local time for a track file read from the
// instrument (its zone is read with it, as the import reads a file's).
QString listedTimeClock(const RawFlight& flight);

// A part of a file name made from instrument text: only ASCII letters, digits, "-", "_" and
// "." are kept, and no leading "."; empty when nothing is left.
QString instrumentFileNamePart(const QString& text);

// Seconds of a time text "h:m:s" (or "h:m") an instrument sent: each part's leading number,
// a missing part 0. Never throws, whatever the text.
qint64 instrumentTimeSeconds(const QString& text);
// "hh:mm:ss" of a count of seconds reduced to one day (negative counts wrap back).
QString dayTimeText(qint64 seconds);

}  // namespace vs
