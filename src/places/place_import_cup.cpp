// CUP waypoint files as places.

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/formats.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "places/place_import.h"
#include "places/place_import_common.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {


// The fields of a CUP line: split at the commas outside double quotes; the quotes stay.
QStringList cupFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

QString unquoted(const QString& field) {
    return QString(field).remove(QLatin1Char('"')).trimmed();
}

// "4707.407N": degrees and minutes, the sign from the hemisphere letter.
qint32 cupCoordinate(const QString& field, QChar positive) {
    const double value = placeimport::numberOf(chrOnly(field, QStringLiteral("0123456789."))) *
                         (field.contains(positive) ? 0.01 : -0.01);
    return placeimport::roundToInt(igc2DezimalGrad(value) * 100000);
}

// The elevation in metres; a foot unit is recognised in any case ("1650FT" too).
qint32 cupElevation(const QString& field) {
    const double value = placeimport::numberOf(chrOnly(field, QStringLiteral("0123456789.-")));
    return placeimport::roundToInt(
        field.contains(QStringLiteral("ft"), Qt::CaseInsensitive) ? value * 0.3048 : value);
}

// The country column: the ISO code of other programs ("DE"), or the program's own code
// that its CUP files carry ("GER"); anything else is no country.
QString cupCountry(const QString& field) {
    const QString code = field.toUpper();
    if (code.isEmpty()) return {};
    for (const CountryCodeRow& row : countryCodeTable())
        if (row.code == code) return code;
    return code.size() == 2 ? iso2CountryCode(code) : QString();
}

LocationPtr cupPlace(const QStringList& fields) {
    auto place = std::make_shared<Location>();
    place->hoehe = cupElevation(fields[5]);
    // The name column names the place; description, frequency and the columns some files
    // add after them say other things about it.
    place->name = unquoted(fields[0]);
    place->shortName = place->name;
    if (place->shortName.isEmpty() || place->shortName.size() > 6)
        place->shortName = Location::createWaypointName(QString(), QString(), unquoted(fields[1]), place->hoehe);
    place->breite = cupCoordinate(fields[3], QLatin1Char('N'));
    place->laenge = cupCoordinate(fields[4], QLatin1Char('E'));
    place->countryCode = cupCountry(unquoted(fields[2]));
    const QString style = fields[6].trimmed();
    if (style == QLatin1String("3"))
        place->land = true;
    else if (style == QLatin1String("4"))
        place->start = true;
    return place;
}

}  // namespace

void importCup(LocationList& list, const QString& file, bool all, bool quiet) {
    VS_SCOPE("LOCATIONLIST:IMPORTCUP");
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    placeimport::LimitScope limit(list, all);
    const std::optional<QStringList> read = placeimport::fileLines(file);
    if (!read) return;
    const QStringList& lines = *read;
    std::unique_ptr<Progress> progress =
        placeimport::startProgress(quiet, placeimport::readingLines(file));
    placeimport::WebLookups web;
    qint64 counter = 1;
    QString current;
    const bool ok = protect([&] {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            current = lines[i];
            if (current.trimmed().isEmpty()) break;
            if (counter > limit.limit()) {
                placeimport::showLimitBox(limit.limit(), QStringLiteral("CUP"), true);
                break;
            }
            ++counter;
            const QString line = current;
            // The task section follows the waypoints.
            if (line.trimmed().startsWith(QLatin1String("---"))) break;
            if (!line.startsWith(QLatin1Char('"'))) continue;
            const QStringList fields = cupFields(line);
            if (fields.size() < 7) continue;
            const LocationPtr place = cupPlace(fields);
            web.complete(*place);
            list.addLocation(place, true, true, place->area + place->name);
            if (progress) {
                const QString text = place->asString().value_or(QString());
                if (!text.isEmpty())
                    progress->update(QString::number(counter - 2).rightJustified(5) + QStringLiteral(": ") + text);
            }
        }
    });
    if (!ok) {
        VS_TRACE(current);
        if (progress) progress->end();
        progress.reset();
        placeimport::showReadErrorBox(counter, file);
    }
    if (progress) progress->end();
}

}  // namespace vs
