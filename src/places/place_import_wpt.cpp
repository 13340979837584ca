// OziExplorer, CompeGPS and "$FormatGEO" waypoint texts as places and thermal markers.

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/geo_point.h"
#include "geo/utm.h"
#include "places/place_import.h"
#include "places/place_import_common.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

constexpr int kTextTooLarge = 14335;
constexpr int kTextTooLargeCaption = 14321;

enum class Dialect { None, Ozi, CompeGps, Geo };

Dialect dialectOf(const QString& firstLine) {
    if (firstLine.contains(QLatin1String("OziExplorer"))) return Dialect::Ozi;
    if (firstLine.startsWith(QLatin1String("G  ")) || firstLine.startsWith(QLatin1String("W  ")))
        return Dialect::CompeGps;
    if (firstLine.toUpper().contains(QLatin1String("$FORMATGEO"))) return Dialect::Geo;
    return Dialect::None;
}

double digitsValue(const QString& text) {
    return placeimport::numberOf(chrOnly(text, QStringLiteral("0123456789.")));
}

// Tokens separated by runs of blanks; a blank at the very end adds one empty last token.
QStringList blankTokens(const QString& line) {
    QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (line.endsWith(QLatin1Char(' ')) && !tokens.isEmpty()) tokens.append(QString());
    return tokens;
}

// Six characters whose third is a climb digit and whose last three are a base above 0:
// the name this program gives a thermal ("BN2123").
bool isThermalShortName(const QString& name) {
    return name.size() == 6 && leadingNumber(QStringView(name).mid(3, 3)) > 0 &&
           leadingNumber(QStringView(name).mid(2, 1)) > 0;
}

// A number followed by its unit letter ("650g"); nothing for any other token.
std::optional<double> unitNumber(const QString& token, QChar unit) {
    if (token.size() < 2 || !token.endsWith(unit)) return std::nullopt;
    bool ok = false;
    const double v = token.chopped(1).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The thermal of an OziExplorer description "(650g 1234m 300s 20230415d x 23k)"; nothing
// when the description is an ordinary one.
std::shared_ptr<Thermal> oziThermal(const QString& description, qint32 breite, qint32 laenge) {
    const QStringList t = QString(description).remove(QLatin1Char('(')).remove(QLatin1Char(')'))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (t.size() < 6) return nullptr;
    const auto gain = unitNumber(t[0], QLatin1Char('g'));
    const auto base = unitNumber(t[1], QLatin1Char('m'));
    const auto seconds = unitNumber(t[2], QLatin1Char('s'));
    const auto climb = unitNumber(t[5], QLatin1Char('k'));
    const QDate date = QDate::fromString(t[3].chopped(1), QStringLiteral("yyyyMMdd"));
    if (!gain || !base || !seconds || !climb || !t[3].endsWith(QLatin1Char('d')) || !date.isValid())
        return nullptr;
    auto thermal = Thermal::create();
    thermal->setCenter(std::make_shared<GeoCoordinate>(breite, laenge));
    thermal->hoeheMin = placeimport::roundToInt(*base);
    thermal->hoeheMax = placeimport::roundToInt(double(thermal->hoeheMin) + *gain);
    thermal->ende = placeimport::roundToInt(*seconds);
    thermal->flightDate = date;
    thermal->climbRate = *climb / 10;
    return thermal;
}

// The thermal that a CompeGPS short name describes: base, gain band and climb digit.
std::shared_ptr<Thermal> shortNameThermal(const QString& shortName, qint32 breite, qint32 laenge) {
    auto thermal = Thermal::create();
    thermal->setCenter(std::make_shared<GeoCoordinate>(breite, laenge));
    thermal->hoeheMin =
        placeimport::roundToInt(leadingNumber(QStringView(shortName).mid(3, 3)) * 10);
    const QChar first = shortName.isEmpty() ? QChar() : shortName[0];
    const int band = first == QLatin1Char('E')   ? 150
                     : first == QLatin1Char('D') ? 250
                     : first == QLatin1Char('C') ? 450
                     : first == QLatin1Char('B') ? 700
                                                 : 900;
    thermal->hoeheMax = thermal->hoeheMin + band;
    // The climb digit is the third character of the name.
    const QString digit = shortName.mid(2, 1);
    thermal->climbRate = digit == QLatin1String("0") ? 0.2 : leadingNumber(digit);
    return thermal;
}

// Take-off and landing marks in a CompeGPS description ("SP", "Startplatz"; "LP", ...).
bool marked(const QString& name, const QString& code, const QString& word) {
    for (const QString& form : {QStringLiteral(" %1,"), QStringLiteral(",%1 "), QStringLiteral(",%1,"),
                                QStringLiteral("-%1 "), QStringLiteral("-%1,")})
        if (name.contains(form.arg(code))) return true;
    return name.toUpper().contains(word) || (QLatin1Char(' ') + name + QLatin1Char(' ')).contains(QLatin1Char(' ') + code + QLatin1Char(' '));
}

// Waypoint lines as this program writes them carry its stamp: OziExplorer lines an empty
// date and the closing display fields 6, 0, 17; CompeGPS lines the date 01-JAN-11 at
// midnight. There the name column holds the instrument code and the description the place's
// own name.
bool ownOziLine(const QStringList& fields) {
    return fields.size() >= 18 && fields[4].isEmpty() && fields[15] == QLatin1String("6") &&
           fields[16] == QLatin1String("0") && fields[17] == QLatin1String("17");
}

bool ownCompeGpsLine(const QStringList& tokens) {
    return tokens.size() >= 8 && tokens[5] == QLatin1String("01-JAN-11") && tokens[6] == QLatin1String("00:00:00");
}

// A waypoint of another program keeps its name; its description, unless it only repeats
// the name, follows in brackets.
QString nameWithDescription(const QString& name, const QString& description) {
    if (name.isEmpty()) return description;
    if (description.isEmpty() || description.compare(name, Qt::CaseInsensitive) == 0) return name;
    return name + QStringLiteral(" (") + description + QLatin1Char(')');
}

class WptReader {
public:
    WptReader(LocationList& list, Dialect dialect) : list_(list), dialect_(dialect) {}
    // The place or thermal marker of a line, added to the list; null for a skipped line.
    LocationPtr readLine(const QString& line);

private:
    LocationPtr readOzi(const QString& line);
    LocationPtr readCompeGps(const QString& line);
    LocationPtr readGeo(const QString& line);
    LocationPtr addThermal(const std::shared_ptr<Thermal>& thermal, const QString& shortName);
    void addPlace(const LocationPtr& place);

    LocationList& list_;
    Dialect dialect_;
    placeimport::WebLookups web_;
};

LocationPtr WptReader::readLine(const QString& line) {
    switch (dialect_) {
    case Dialect::Ozi: return readOzi(line);
    case Dialect::CompeGps: return readCompeGps(line);
    case Dialect::Geo: return readGeo(line);
    case Dialect::None: break;
    }
    return nullptr;
}

LocationPtr WptReader::addThermal(const std::shared_ptr<Thermal>& thermal, const QString& shortName) {
    const LocationPtr place = thermalAsLocation(thermal);
    if (!shortName.isEmpty()) {
        place->shortName = shortName;
        place->name = thermal->nameFromShortName(shortName);
    }
    list_.addLocation(place, true, true);
    return place;
}

void WptReader::addPlace(const LocationPtr& place) {
    web_.complete(*place);
    list_.addLocation(place, true, true);
}

LocationPtr WptReader::readOzi(const QString& line) {
    if (!line.contains(QLatin1Char(','))) return nullptr;
    QStringList f = (line + QLatin1Char(',')).split(QLatin1Char(','));
    for (QString& field : f) field = field.trimmed();
    if (f.size() < 11) return nullptr;
    const QString name = f[1];
    const qint32 breite = placeimport::roundToInt(placeimport::numberOf(f[2]) * 100000);
    const qint32 laenge = placeimport::roundToInt(placeimport::numberOf(f[3]) * 100000);
    if (isThermalShortName(name)) {
        // A waypoint only named like a thermal keeps its own description as a place.
        if (auto thermal = oziThermal(f[10], breite, laenge)) return addThermal(thermal, name);
    }
    auto place = std::make_shared<Location>();
    place->name = ownOziLine(f) ? (f[10].isEmpty() ? name : f[10]) : nameWithDescription(name, f[10]);
    place->breite = breite;
    place->laenge = laenge;
    if (f.size() >= 15) {
        const double feet = placeimport::numberOf(f[14]);
        // -777 is the format's "no altitude". Rounded: the writer rounds metres x 3.28, and
        // cutting would lose a metre on every way through the file.
        if (feet != -777) place->hoehe = placeimport::roundToInt(feet / 3.28);
    }
    web_.complete(*place);
    // The code ends in the altitude: made once the altitude is known.
    place->shortName = Location::createWaypointName(QString(), QString(), name, place->hoehe);
    list_.addLocation(place, true, true);
    return place;
}

LocationPtr WptReader::readCompeGps(const QString& line) {
    if (!line.startsWith(QLatin1String("W  "))) return nullptr;
    const QStringList t = blankTokens(line);
    if (t.size() < 8) return nullptr;
    const QString shortName = t[1];
    double lat = 0;
    double lon = 0;
    if (t[2].trimmed().toUpper() == QLatin1String("A")) {
        lat = digitsValue(t[3]) * (t[3].contains(QLatin1Char('N')) ? 1 : -1);
        lon = digitsValue(t[4]) * (t[4].contains(QLatin1Char('E')) ? 1 : -1);
    } else {
        const std::optional<LatLon> p = utm2LatLon(digitsValue(t[3]), digitsValue(t[4]), t[2].toUpper());
        if (!p) {
            VS_TRACE(QStringLiteral("UTM position not readable: ") + line);
            return nullptr;
        }
        lat = p->latitude;
        lon = p->longitude;
    }
    const qint32 breite = placeimport::truncDegreeUnits(lat);
    const qint32 laenge = placeimport::truncDegreeUnits(lon);
    const QString description = t.size() >= 9 ? t.mid(8).join(QLatin1Char(' ')).trimmed() : QString();
    const bool byName = description.isEmpty() && isThermalShortName(shortName);
    if (description == QLatin1String("0") || description.startsWith(QLatin1String("Th ")) || byName)
        return addThermal(shortNameThermal(shortName, breite, laenge), byName ? shortName : QString());

    auto place = std::make_shared<Location>();
    // The description after the altitude also tells take-off and landing places.
    QString described;
    if (t.size() >= 9 && !t[8].isEmpty()) {
        for (const QString& token : t.mid(8)) described += token.trimmed() + QLatin1Char(' ');
        described.replace(QLatin1Char(','), QLatin1Char(' '));
        described = described.trimmed().replace(QStringLiteral("  "), QStringLiteral(" "));
    }
    if (ownCompeGpsLine(t))
        place->name = described.isEmpty() ? shortName : described;
    else
        place->name = nameWithDescription(shortName, description);
    // Kept in the program's own files too: the code written back is then the same.
    place->shortName = shortName;
    place->breite = breite;
    place->laenge = laenge;
    place->hoehe = placeimport::truncToInt(placeimport::numberOf(t[7]));
    place->start = marked(place->name, QStringLiteral("SP"), QStringLiteral("STARTPL")) ||
                   marked(described, QStringLiteral("SP"), QStringLiteral("STARTPL"));
    place->land = marked(place->name, QStringLiteral("LP"), QStringLiteral("LANDEPL")) ||
                  marked(described, QStringLiteral("LP"), QStringLiteral("LANDEPL"));
    addPlace(place);
    return place;
}

LocationPtr WptReader::readGeo(const QString& line) {
    if (line.isEmpty() || line.startsWith(QLatin1Char('$'))) return nullptr;
    const QStringList t = blankTokens(line);
    // Names may hold blanks ("Golden G  N 37 49 03.00 ..."): the position begins at the
    // first hemisphere letter that stands alone with its partner four tokens on.
    qsizetype k = 1;
    for (qsizetype i = 1; i + 4 < t.size(); ++i) {
        const bool ns = t[i] == QLatin1String("N") || t[i] == QLatin1String("S");
        const bool ew = t[i + 4] == QLatin1String("E") || t[i + 4] == QLatin1String("W");
        if (ns && ew) {
            k = i;
            break;
        }
    }
    if (t.size() - k < 9) return nullptr;
    const QString shortName = t.mid(0, k).join(QLatin1Char(' '));
    const double latSign = t[k].contains(QLatin1Char('N')) ? 1 : -1;
    const double lonSign = t[k + 4].contains(QLatin1Char('E')) ? 1 : -1;
    const double lat = latSign * (digitsValue(t[k + 1]) + digitsValue(t[k + 2]) / 60 + digitsValue(t[k + 3]) / 3600);
    const double lon = lonSign * (digitsValue(t[k + 5]) + digitsValue(t[k + 6]) / 60 + digitsValue(t[k + 7]) / 3600);
    // The description is the rest of the line after the altitude, blanks and all.
    const bool hasDescription = t.size() - k >= 10;
    QString description;
    if (hasDescription) {
        qsizetype pos = 0;
        for (qsizetype i = 0; i <= k + 8; ++i) pos = line.indexOf(t[i], pos) + t[i].size();
        description = line.mid(pos).trimmed();
    }
    auto place = std::make_shared<Location>();
    place->name = hasDescription ? description : shortName;
    place->shortName = shortName;
    place->breite = placeimport::truncDegreeUnits(lat);
    place->laenge = placeimport::truncDegreeUnits(lon);
    place->hoehe = placeimport::roundToInt(digitsValue(t[k + 8]));
    addPlace(place);
    if (!description.isEmpty()) list_.addRoutePoint(*place, std::make_shared<RoutePointInfo>(), QString());
    return place;
}

}  // namespace

void importWpt(LocationList& list, const QString& file, bool all, bool quiet) {
    VS_SCOPE("LOCATIONLIST:IMPORTWPT");
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile()) return;
    if (info.size() > kMaxWptFileBytes) {
        // Told, not passed over: the user would otherwise look for places that never came.
        zulMessageBox(pdbTxt2(kTextTooLarge, file, QString::number(kMaxWptFileBytes)),
                      pdbTxt(kTextTooLargeCaption));
        return;
    }
    placeimport::LimitScope limit(list, all);
    const std::optional<QStringList> read = placeimport::fileLines(file);
    if (!read) return;
    const QStringList& lines = *read;
    std::unique_ptr<Progress> progress =
        placeimport::startProgress(quiet, placeimport::readingLines(file), info.size());
    const Dialect dialect = dialectOf(lines.value(0));
    qint64 counter = 1;
    QString current;
    const bool ok = dialect != Dialect::None && protect([&] {
        WptReader reader(list, dialect);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            current = lines[i];
            if (current.isEmpty()) continue;
            if (counter > 2 * (limit.limit() + 1)) {
                placeimport::showLimitBox(limit.limit(), QStringLiteral("TXT"), false);
                break;
            }
            ++counter;
            const LocationPtr place = reader.readLine(current);
            if (place && progress) progress->update(place->asString().value_or(QString()));
        }
    });
    if (progress) progress->end();
    if (!ok) {
        VS_TRACE(current);
        placeimport::showReadErrorBox(counter, file);
    }
}

}  // namespace vs
