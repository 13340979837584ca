// The export lines of one place for the waypoint, task, map and airspace formats. The list
// writers (location_list_exports.cpp) pick the places and frame these lines.

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "geo/geo_point.h"
#include "places/airspace_point.h"
#include "places/export_text.h"
#include "places/location.h"
#include "places/thermal_places.h"
#include "tracks/igc_records.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
// Stands for a comma inside OziExplorer and GPSDump text fields.
const QChar kCommaStandIn(0xD1);
const QChar kDegree(0xB0);
// The separator of the overlay text.
const QChar kBrokenBar(0xA6);

constexpr int kTextStatusInvalid = 10061;
constexpr int kTextName = 14248;
constexpr int kTextStatusStart = 14295;
constexpr int kTextStatusLand = 14296;
constexpr int kTextStatusSpecial = 14297;
constexpr int kTextStatusWaypoint = 14298;
constexpr int kTextLongName = 14300;
constexpr int kTextWaypointName = 14301;
constexpr int kTextVarioName = 14302;
constexpr int kTextAltitude = 13146;

double degrees(qint32 units) {
    return units / 100000.0;
}

// A text field of the OziExplorer and GPSDump lines: commas stand in as character 209.
QString commaFree(const QString& text) {
    return lineField(text).replace(QLatin1Char(','), kCommaStandIn);
}

QString overlayFlag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// What the thermal mode writes of a thermal marker: its own point, its ground point.
struct ThermalParts {
    bool own = true;
    bool ground = false;
};

ThermalParts thermalParts(const Location& place, int thermalMode) {
    if (!place.isThermal()) return {};
    const bool hasGround = place.thermal->groundPoint != nullptr;
    return {thermalMode != 1, thermalMode != 0 && hasGround};
}

}  // namespace

// The name of a place as the formats write it in full: German letters spelled out, and a
// take-off's ", GS" or ", HG" suffix left off.
static QString baseName(const Location& place) {
    QString n = normStr(place.name, false);
    qsizetype cut = n.indexOf(QStringLiteral(", GS"));
    if (cut < 0) cut = n.indexOf(QStringLiteral(", HG"));
    if (cut >= 0) {
        n.truncate(cut);
        while (n.endsWith(QLatin1Char(' '))) n.chop(1);
    }
    return n;
}

// The six-character code of a place in the waypoint formats; a thermal's own name.
static QString waypointCode(const Location& place, bool ground = false) {
    if (place.isThermal()) return place.thermal->createWaypointName(ground);
    return Location::createWaypointName(QString(), place.name, place.shortName, place.hoehe);
}

QString Location::oziFolderContent(int& nCounter, int thermalMode, bool longNames) const {
    const ThermalParts parts = thermalParts(*this, thermalMode);
    const auto line = [&nCounter](const QString& code, double lat, double lon,
                                  const QString& description, const QString& feet) {
        ++nCounter;
        return QStringList{QString::number(nCounter),
                           commaFree(code),
                           fixedText(lat, 6),
                           fixedText(lon, 6),
                           QString(),
                           QStringLiteral("0"),
                           QStringLiteral("1"),
                           QStringLiteral("3"),
                           QStringLiteral("0"),
                           QStringLiteral("65535"),
                           commaFree(description).left(40),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           feet,
                           QStringLiteral("6"),
                           QStringLiteral("0"),
                           QStringLiteral("17")}
            .join(QLatin1Char(','));
    };
    QStringList lines;
    if (parts.own) {
        QString code;
        QString description;
        QString feet;
        if (isThermal()) {
            code = waypointCode(*this);
            description = thermal->asWptLongName();
            feet = QStringLiteral("-777");
        } else {
            code = longNames ? baseName(*this).left(9) : waypointCode(*this);
            description = baseName(*this);
            feet = fixedText(hoehe * 3.28, 0);
        }
        lines.append(line(code, degrees(breite), degrees(laenge), description, feet));
    }
    if (parts.ground) {
        const GeoCoordinate3D& g = *thermal->groundPoint;
        lines.append(line(waypointCode(*this, true), degrees(g.breite), degrees(g.laenge),
                          thermal->asWptLongName(), QStringLiteral("-777")));
    }
    return lines.join(kLineEnd);
}

QString Location::wptFolderContent(int thermalMode, bool longNames, bool compact) const {
    const ThermalParts parts = thermalParts(*this, thermalMode);
    // The fields of a line are separated by blanks: a name keeps none.
    const auto nameField = [](const QString& text) {
        return lineField(text).replace(QLatin1Char(' '), QLatin1Char('_'));
    };
    const auto position = [](qint32 lat, qint32 lon) {
        return fixedText(std::abs(degrees(lat)), 10) + kDegree +
               (lat >= 0 ? QLatin1Char('N') : QLatin1Char('S')) + QLatin1Char(' ') +
               fixedText(std::abs(degrees(lon)), 10) + kDegree +
               (lon >= 0 ? QLatin1Char('E') : QLatin1Char('W'));
    };
    const QString dateAndAltitude =
        QStringLiteral(" 01-JAN-11 00:00:00 ") + fixedText(hoehe, 6) + QLatin1Char(' ');
    QStringList lines;
    if (parts.own) {
        QString n;
        if (isThermal()) {
            n = waypointCode(*this);
        } else if (longNames) {
            n = baseName(*this);
            n.replace(QLatin1Char(' '), QLatin1Char('_'))
                .replace(QLatin1Char(','), QLatin1Char('_'))
                .replace(QStringLiteral("__"), QStringLiteral("_"));
            n = normStr(n, false);
        } else {
            n = waypointCode(*this);
        }
        const QString description = isThermal() ? thermal->asWptLongName() : baseName(*this);
        lines.append(QStringLiteral("W  ") + nameField(n) + QStringLiteral(" A ") +
                     position(breite, laenge) + dateAndAltitude + lineField(description));
    }
    if (parts.ground) {
        const GeoCoordinate3D& g = *thermal->groundPoint;
        lines.append(QStringLiteral("W  ") + nameField(waypointCode(*this, true)) +
                     QStringLiteral(" A ") + position(g.breite, g.laenge) +
                     (compact ? QStringLiteral(" D T 0 0")
                              : dateAndAltitude + lineField(thermal->asWptLongName())));
    }
    if (lines.isEmpty()) return {};
    if (!compact) lines.append(QStringLiteral("w Waypoint,0,-1.0,16777215,255,1,7,,0.0,"));
    return lines.join(kLineEnd);
}

QString Location::gpsDumpFolderContent(int thermalMode) const {
    const ThermalParts parts = thermalParts(*this, thermalMode);
    const auto nameField = [](const QString& code) {
        return commaFree(code).leftJustified(10, QLatin1Char(' '), true).toUpper();
    };
    const auto position = [](qint32 lat, qint32 lon) {
        return (lat >= 0 ? QStringLiteral("N ") : QStringLiteral("S ")) +
               dezimalGrad2DmsString(degrees(lat), false).leftJustified(15) +
               (lon >= 0 ? QStringLiteral("E ") : QStringLiteral("W ")) +
               dezimalGrad2DmsString(degrees(lon), true).leftJustified(14);
    };
    QStringList lines;
    if (parts.own) {
        QString text = lineField(name);
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        if (land) text += QStringLiteral(" [A]");
        lines.append(nameField(waypointCode(*this)) + position(breite, laenge) +
                     QString::number(hoehe).rightJustified(4) + QStringLiteral("  ") + text);
    }
    if (parts.ground) {
        const GeoCoordinate3D& g = *thermal->groundPoint;
        lines.append(nameField(waypointCode(*this, true)) + position(g.breite, g.laenge) +
                     QString::number(g.altitude).rightJustified(4) + QStringLiteral("  ") +
                     commaFree(thermal->asWptLongName().left(40)));
    }
    return lines.join(kLineEnd);
}

QString Location::cupFolderContent() const {
    const auto quoted = [](const QString& text) {
        return QLatin1Char('"') + lineField(text).replace(QLatin1Char('"'), QLatin1Char('\'')) +
               QLatin1Char('"');
    };
    const auto coordinate = [](qint32 units, int width, QChar positive, QChar negative) {
        const double igc = dezimalGrad2Igc(std::abs(degrees(units))) * 100.0;
        return fixedText(igc, 3).rightJustified(width, QLatin1Char('0')) +
               (units >= 0 ? positive : negative);
    };
    const QString code = isThermal() ? thermal->createWaypointName(true) : waypointCode(*this);
    const QString country = isThermal() ? QString() : lineField(countryCode, QStringLiteral(",\""));
    const QString style = start  ? QStringLiteral("4")
                          : land ? QStringLiteral("3")
                                 : QStringLiteral("1");
    return QStringList{quoted(waypointNameForVario().replace(QLatin1Char(','), QLatin1Char(' '))),
                       quoted(code),
                       country,
                       coordinate(breite, 8, QLatin1Char('N'), QLatin1Char('S')),
                       coordinate(laenge, 9, QLatin1Char('E'), QLatin1Char('W')),
                       fixedText(std::abs(hoehe), 1) + QLatin1Char('m'),
                       style,
                       QString(),
                       QString(),
                       QString(),
                       QString()}
        .join(QLatin1Char(','));
}

QString Location::openAirFolderContent() const {
    if (!isThermal()) return {};
    // The thermal as a circle around its centre, named like the place.
    const std::shared_ptr<AirspaceArc> arc = thermalCircle(thermal);
    return QStringLiteral("AC X") + kLineEnd + QStringLiteral("AN ") + lineField(name) + kLineEnd +
           QStringLiteral("AL ") + QString::number(thermal->hoeheMin) + QStringLiteral("MSL") +
           kLineEnd + QStringLiteral("AH ") + QString::number(thermal->hoeheMax) +
           QStringLiteral("MSL") + kLineEnd + QStringLiteral("V X=") +
           arc->zentrum->asOpenAirString().mid(3) + kLineEnd + QStringLiteral("DC ") +
           fixedText(arc->radius / 2000.0, 1) + kLineEnd;
}

QString Location::mpFolderContent() const {
    return kLineEnd + QStringLiteral("[POI]") + kLineEnd + QStringLiteral("Type=0xb00") + kLineEnd +
           QStringLiteral("Label=") + lineField(name) + kLineEnd + QStringLiteral("EndLevel=4") +
           kLineEnd + QStringLiteral("Data0=(") + fixedText(degrees(breite), 5) + QLatin1Char(',') +
           fixedText(degrees(laenge), 5) + QLatin1Char(')') + kLineEnd + QStringLiteral("[END]") +
           kLineEnd;
}

QString Location::gpxFolderContent() const {
    return QStringLiteral("<wpt lat=\"") + fixedText(degrees(breite), 6) +
           QStringLiteral("\" lon=\"") + fixedText(degrees(laenge), 6) + QStringLiteral("\">") +
           kLineEnd + QStringLiteral("<ele>") + QString::number(hoehe) + QStringLiteral("</ele>") +
           kLineEnd + QStringLiteral("<name>") + xmlText(name) + QStringLiteral("</name>") +
           kLineEnd + QStringLiteral("<desc>") + xmlText(attributesToString()) +
           QStringLiteral("</desc>") + kLineEnd + QStringLiteral("</wpt>");
}

QString Location::kmlFolderContent() const {
    // The description is HTML shown by the viewer: its values are escaped for HTML, and the
    // whole table once more as the element's XML text.
    const auto row = [](const char* colour, const QString& label, const QString& value) {
        return QStringLiteral("<tr bgcolor=\"") + QString::fromLatin1(colour) +
               QStringLiteral("\"><td>") + label + QStringLiteral("</td><td>") + value +
               QStringLiteral("</td></tr>");
    };
    const char* colour = "#E0E0E0";
    int status = kTextStatusWaypoint;
    if (invalid) {
        colour = "#FFC8C8";
        status = kTextStatusInvalid;
    } else if (start) {
        colour = "#FFFFC8";
        status = kTextStatusStart;
    } else if (land) {
        colour = "#A0FFA0";
        status = kTextStatusLand;
    } else if (displaySpecial()) {
        colour = "#DCDCFF";
        status = kTextStatusSpecial;
    }
    const QString statusText = htmlText(pdbTxt(status));
    const QStringList html{
        QStringLiteral("<table cellpadding=0 cellspacing=0 width=450>"),
        row(colour,
            status == kTextStatusWaypoint
                ? statusText
                : QStringLiteral("<b>") + statusText + QStringLiteral("</b>"),
            QString()),
        row("#FFFFFF", htmlText(pdbTxt(kTextName)), htmlText(name)),
        row("#D7E1EE", htmlText(pdbTxt(kTextLongName)), htmlText(waypointNameLongComplete())),
        row("#FFFFFF", htmlText(pdbTxt(kTextWaypointName)), htmlText(waypointName())),
        row("#D7E1EE", htmlText(pdbTxt(kTextVarioName)), htmlText(waypointNameForVario())),
        row("#FFFFFF", htmlText(pdbTxt(kTextAltitude)), QString::number(hoehe)),
        QStringLiteral("</table>")};
    QStringList lines{QStringLiteral("<Placemark>"),
                      QStringLiteral("<name>") + xmlText(waypointNameLong()) +
                          QStringLiteral("</name>"),
                      QStringLiteral("<description>")};
    for (const QString& h : html) lines.append(xmlText(h));
    lines += QStringList{QStringLiteral("</description>"),
                         QStringLiteral("<IconStyle>"),
                         QStringLiteral("<Icon>"),
                         QStringLiteral("</Icon>"),
                         QStringLiteral("</IconStyle>"),
                         QStringLiteral("<Point>"),
                         QStringLiteral("<coordinates>"),
                         fixedText(degrees(laenge), 6) + QLatin1Char(',') +
                             fixedText(degrees(breite), 6) + QLatin1Char(',') +
                             QString::number(hoehe),
                         QStringLiteral("</coordinates>"),
                         QStringLiteral("</Point>"),
                         QStringLiteral("</Placemark>")};
    return lines.join(kLineEnd);
}

QString Location::asOverlayHeader() const {
    return QStringLiteral("L") + kBrokenBar;
}

QString Location::asOverlayCsv() const {
    const QString separators(kBrokenBar);
    return QStringList{lineField(name, separators),
                       lineField(shortName, separators),
                       lineField(area, separators),
                       QString::number(laenge),
                       QString::number(breite),
                       QString::number(hoehe),
                       overlayFlag(invalid),
                       overlayFlag(start),
                       overlayFlag(land),
                       fixedText(warnDistanz, 2),
                       overlayFlag(fromFlight),
                       lineField(countryCode, separators),
                       overlayFlag(turnPoint),
                       lineField(mapSymbol, separators)}
        .join(kBrokenBar);
}

}  // namespace vs
