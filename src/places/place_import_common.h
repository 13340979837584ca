#pragma once
// What the place importers share (place_import.h): the limit and its box, the read-error
// box, the progress dialog, the decoding of foreign text files, number conversions that
// cannot overflow, and the web look-ups an import may make. Internal to the places library and
// the airspace importer built on it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "foundation/ui_services.h"
#include "places/location.h"
#include "places/location_list.h"

namespace vs::placeimport {

// Sets the list's import limit for one import and sets it back to the default at the end.
class LimitScope {
public:
    LimitScope(LocationList& list, bool all);
    ~LimitScope();
    LimitScope(const LimitScope&) = delete;
    LimitScope& operator=(const LimitScope&) = delete;
    qint64 limit() const { return list_.maxImport(); }

private:
    LocationList& list_;
};

// The suppressible box telling that the import stopped at the limit; tag names the format.
void showLimitBox(qint64 limit, const QString& tag, bool cupBox);
// The box of a line that could not be read; the places before it stay.
void showReadErrorBox(qint64 line, const QString& file);

// A progress dialog unless quiet (null then).
std::unique_ptr<Progress> startProgress(bool quiet, const QStringList& lines, qint64 steps = 0);

// Text of a foreign file: UTF-8 when the bytes are UTF-8 (a byte-order mark skipped), else
// Windows-1252, the code page this program writes and older programs use.
QString decodeText(const QByteArray& bytes);
// The lines of a text split at LF (CR LF and lone CR also end a line), each cut to the
// given length. A last line without a line break is a line too.
QStringList textLines(const QString& text, qsizetype maxLength = 1024);

// The lines of a text file (decodeText, textLines); nothing when it cannot be opened.
std::optional<QStringList> fileLines(const QString& file);
// The two lines of the progress dialog of a waypoint import.
QStringList readingLines(const QString& file);

// Whole numbers of doubles that may be anything a file holds: NaN gives 0, values beyond
// the 32-bit range are held at its ends.
qint32 roundToInt(double value);
qint32 truncToInt(double value);
// Degrees as whole 1/100000 degree, cut toward zero as the decimal text reads: 47.12345
// gives 4712345 although its double lies a hair below.
qint32 truncDegreeUnits(double degrees);
// A latitude and longitude in degrees that lie on the earth (finite, within +-90 and +-180).
bool onEarth(double latitude, double longitude);
// The number at the start of the text ("." as decimal point, blanks first); 0 for none.
double numberOf(const QString& text);

// The altitude of an imported place without one from the elevation data already on this
// computer; when the user allows look-ups during imports, the country and the altitude as
// the place's own look-ups find them (terrain data first, then the web service); one
// refusal ends them.
class WebLookups {
public:
    void complete(Location& place);

private:
    bool blocked_ = false;
};

}  // namespace vs::placeimport
