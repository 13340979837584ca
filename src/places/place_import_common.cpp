/*
 * Gives the place importers their common groundwork, from the bytes of a file to a completed
 * place. fileLines passes a file through decodeText and textLines, and the number helpers turn the
 * fields of those lines into bounded whole values. A LimitScope held during the import keeps the
 * limit in the list itself, where the importer reads it for its check and for the limit box. One
 * WebLookups object should serve a whole import, because it remembers a refusal from one place to
 * the next.
 */
#include "places/place_import_common.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/codec.h"
#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "geo/elevation.h"
#include "places/place_import.h"
#include "places/places_settings.h"

namespace vs::placeimport {

namespace {
constexpr int kTextLimit = 14317;
constexpr int kTextLimitCaption = 14318;
constexpr int kTextReadError = 14320;
constexpr int kTextReadErrorCaption = 14321;
constexpr int kTextReading = 14319;
constexpr int kTextPleaseWait = 10026;
}  // namespace

// Only a reference to the list is held, so the list must outlive the scope.
LimitScope::LimitScope(LocationList& list, bool all) : list_(list) {
    list_.setMaxImport(all ? kImportLimitAll : kImportLimit);
}

// The default comes back, not the value from before. An inner scope on the same list would
// therefore end an outer limit of 1,000,000 early and leave 2,000.
LimitScope::~LimitScope() {
    list_.setMaxImport(kImportLimit);
}

void showLimitBox(qint64 limit, const QString& tag, bool cupBox) {
    const QString text = pdbTxt(kTextLimit)
                             .replace(QStringLiteral("%1"), QString::number(limit))
                             .replace(QStringLiteral("%2"), tag);
    // The same mark as the program's other suppressible boxes of this name, so that one
    // "do not show again" holds for both.
    const QString box = cupBox ? QStringLiteral("IMPORT_CUP_DENY") : QStringLiteral("IMPORT_WPT_DENY");
    // The earlier state is put back afterwards, so a box that was already open keeps its mark.
    const bool wasOpen = boxOpen();
    setBoxOpen(true);
    askWithDontShowAgain(text, pdbTxt(kTextLimitCaption), mb::kOk, mb::kIdOk,
                         QStringLiteral("vsr__") + box);
    setBoxOpen(wasOpen);
}

void showReadErrorBox(qint64 line, const QString& file) {
    zulMessageBox(pdbTxt2(kTextReadError, QString::number(line), file), pdbTxt(kTextReadErrorCaption));
}

std::unique_ptr<Progress> startProgress(bool quiet, const QStringList& lines, qint64 steps) {
    // Callers must test the pointer before each use, since a quiet import has no dialog.
    if (quiet) return nullptr;
    ProgressSpec spec;
    spec.lines = lines;
    spec.steps = steps;
    return ui().startProgress(spec);
}

QString decodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.sliced(3));
    // One invalid sequence sends the whole file to Windows-1252, not just the line it stands in. A
    // lone byte FC, for example, is not UTF-8 and is read as "ü". Plain ASCII reads the same
    // either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return fromWin1252(bytes);
}

QStringList textLines(const QString& text, qsizetype maxLength) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) ++end;
        // What exceeds maxLength is dropped, not carried into another line. Empty lines are kept,
        // so list positions still match the file's lines: "a\n\nb" gives three entries.
        lines.append(text.mid(start, std::min(end - start, maxLength)));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line after each
        // real one.
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

std::optional<QStringList> fileLines(const QString& file) {
    QFile f(file);
    // No value means the file could not be opened; an empty file gives an empty list instead.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return textLines(decodeText(f.readAll()));
}

QStringList readingLines(const QString& file) {
    return {file, pdbTxt(kTextReading) + QStringLiteral(". ") + pdbTxt(kTextPleaseWait)};
}

qint32 roundToInt(double value) {
    // NaN must go first, because clamp would let it through and converting it to an integer is
    // undefined. The clamp likewise has to come before the cast. Halves round away from zero: 2.5
    // gives 3 and -2.5 gives -3.
    if (std::isnan(value)) return 0;
    return static_cast<qint32>(std::clamp(std::round(value), double(std::numeric_limits<qint32>::min()),
                                          double(std::numeric_limits<qint32>::max())));
}

qint32 truncToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<qint32>(std::clamp(std::trunc(value), double(std::numeric_limits<qint32>::min()),
                                          double(std::numeric_limits<qint32>::max())));
}

qint32 truncDegreeUnits(double degrees) {
    const double units = degrees * 100000;
    // The nudge of a millionth of a unit points away from zero on both sides. 4712344.9999999 thus
    // becomes 4712345, while 4712344.9 is still cut to 4712344.
    return truncToInt(units + (units < 0 ? -1e-6 : 1e-6));
}

bool onEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90 &&
           std::abs(longitude) <= 180;
}

double numberOf(const QString& text) {
    const double v = leadingNumber(text);
    return std::isfinite(v) ? v : 0.0;
}

void WebLookups::complete(Location& place) {
    if (!placesSettings().webLookupsOnImport) {
        // The elevation data already on this computer still give a missing altitude: no web
        // query, no tile download and no question during the import.
        if (place.hoehe == 0) {
            int error = 0;
            const qint16 found =
                getHoehe(place.laenge / 100000.0, place.breite / 100000.0, error, 1, true);
            if (std::abs(found) != kNoElevation) place.hoehe = found;
        }
        return;
    }
    // The country is asked for even when the file gave one, and a found code replaces it. If this
    // query is refused, the altitude look-up that follows uses the terrain data alone.
    place.retrieveCountry(blocked_);
    if (place.hoehe == 0) place.retrieveAltitude(false, blocked_);
}

}  // namespace vs::placeimport
