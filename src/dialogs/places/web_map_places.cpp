/*
 * Reads positions, places and airspaces out of map text, and words the question asked before moved
 * places are taken over. Parsed text becomes latitude and longitude in degrees, while a Location
 * stores them as whole numbers of 1/100000 degree, so 47.5 becomes 4750000. Clipboard text goes
 * through positionFromMapText or placeFromPlacemark; marker text goes through
 * placesFromWebMapText, whose moved places can then be passed to movedPlacesQuestion. Results
 * travel in return values and reference parameters.
 */
#include "dialogs/places/web_map_places.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>

#include "airspace/airspace.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "geo/distance.h"
#include "places/location_list.h"

namespace vs {

namespace {
// The patterns of positionFromMapText fix only the shape of a number, so its value is tested here.
// The pair 0/0 is refused, but one zero alone is accepted: 0, 11.5 is a valid point on the
// equator.
std::optional<QPair<double, double>> checked(const QString& lat, const QString& lon) {
    bool okLat = false, okLon = false;
    const double la = lat.trimmed().toDouble(&okLat);
    const double lo = lon.trimmed().toDouble(&okLon);
    if (!okLat || !okLon || la < -90 || la > 90 || lo < -180 || lo > 180 || (la == 0 && lo == 0))
        return std::nullopt;
    return QPair<double, double>(la, lo);
}
}  // namespace

std::optional<QPair<double, double>> positionFromMapText(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty() || text.size() > 4096) return std::nullopt;
    // Anchored at both ends, so extra words around the pair prevent a match. "47.5; 11.25" gives
    // 47.5 and 11.25. A form that matches decides the result: if checked refuses its numbers, the
    // later forms are not tried.
    static const QRegularExpression plain(QStringLiteral(R"(^(-?\d{1,2}(?:\.\d+)?)\s*[,;]\s*(-?\d{1,3}(?:\.\d+)?)$)"));
    if (const auto m = plain.match(text); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    // The number after "map=" is the zoom and is not captured: "map=15/47.5/11.25" gives 47.5 and
    // 11.25. The groups also accept text such as "1.2.3", which then fails in checked because it
    // does not convert.
    static const QRegularExpression fragment(QStringLiteral(R"(map=\d+(?:\.\d+)?/(-?[\d.]+)/(-?[\d.]+))"));
    if (const auto m = fragment.match(url.fragment()); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("mlat")) && query.hasQueryItem(QStringLiteral("mlon")))
        return checked(query.queryItemValue(QStringLiteral("mlat")), query.queryItemValue(QStringLiteral("mlon")));
    static const QRegularExpression at(QStringLiteral(R"(@(-?\d{1,2}\.\d+),(-?\d{1,3}\.\d+))"));
    if (const auto m = at.match(url.path()); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    // The whole value must be a pair, so a town name under "q" is passed over and "ll" and "query"
    // still get their turn. Full decoding lets a comma written as "%2C" match too.
    for (const char* key : {"q", "ll", "query"}) {
        const QString value = query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        if (const auto m = plain.match(value.trimmed()); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    }
    return std::nullopt;
}

// "NEW|" just fits, with its bar as the fourth character; a kind of four or more letters is not
// recognised.
bool isWebMapMarkerText(const QString& text) {
    return text.left(4).contains(QLatin1Char('|'));
}

QString properCase(const QString& text) {
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetterOrNumber()) {
            if (wordStart) c = c.toUpper();
            wordStart = false;
        } else {
            // Only white space starts a new word. After a bracket, hyphen or apostrophe the next
            // letter stays small: "HAUS (ALT)" becomes "Haus (alt)".
            wordStart = c.isSpace();
        }
    }
    return out;
}

QPair<double, double> markerPosition(const QString& field) {
    // Parts are read with value(), which gives an empty string for a missing one, so a field
    // without a comma needs no check of its own.
    const QStringList parts = QString(field).remove(QLatin1Char('(')).remove(QLatin1Char(')')).split(QLatin1Char(','));
    return {leadingNumber(parts.value(0).trimmed()), leadingNumber(parts.value(1).trimmed())};
}

namespace {
// The tooltip's last line: what the page shows as the marker's label.
QString mapLabel(const Location& place) {
    const QString tooltip = place.googleMapsTooltip();
    const qsizetype at = tooltip.lastIndexOf(QLatin1Char('\n'));
    return at >= 0 ? tooltip.mid(at + 1) : tooltip;
}

// Rounds to five decimals, the resolution a Location stores: 47.123456 becomes 47.12346. Callers
// multiply by 100000 and use lround, since the product may lie just beside the whole number and a
// plain cast could cut it to one less.
double round5(double degrees) {
    return std::round(degrees * 100000.0) / 100000.0;
}
}  // namespace

QList<MovedPlace> placesFromWebMapText(const QString& text, const LocationList* list, LocationPtr& newPlace) {
    QList<MovedPlace> moved;
    QStringList labels;
    // Labels run parallel to the list's locations, so an index found in one is valid in the other;
    // a null place therefore still takes a slot. Without a list there are no labels, and the list
    // is not touched below.
    if (list)
        for (const LocationPtr& p : list->locations) labels.append(p ? mapLabel(*p).toUpper() : QString());
    for (const QString& entry : getToken(text, QStringLiteral(":"), false)) {
        const QStringList fields = getToken(entry, QStringLiteral("|"), false);
        if (fields.size() < 3) continue;
        const auto [latitude, longitude] = markerPosition(fields[2]);
        const qint32 altitude = fields.size() >= 4 ? qint32(leadingNumber(fields[3].trimmed())) : 0;
        const qsizetype at = labels.indexOf(fields[1]);
        // The label is looked up before the kind is tested, so even a "NEW" entry counts as a move
        // when its label is in the list. Of several equal labels the first one wins.
        if (at >= 0) {
            moved.append({list->locations.at(at), latitude, longitude, altitude});
        } else if (fields[0] == QLatin1String("NEW")) {
            QString name = fields[1];
            // The name lies between the first "(" and the last ")", so inner brackets survive: "X
            // (HAUS (ALT))" gives "HAUS (ALT)". A label without brackets is used whole.
            if (const qsizetype open = name.indexOf(QLatin1Char('(')); open >= 0) name = name.mid(open + 1);
            if (const qsizetype close = name.lastIndexOf(QLatin1Char(')')); close >= 0) name = name.left(close);
            // The pilot's name in proper case; the program's own "New place" as its language writes it.
            name = name.trimmed().isEmpty() ? pdbTxt(13502) : properCase(name);
            auto place = std::make_shared<Location>();
            place->breite = qint32(std::lround(round5(latitude) * 100000));
            place->laenge = qint32(std::lround(round5(longitude) * 100000));
            place->hoehe = altitude;
            place->name = name.trimmed();
            place->mapSymbol = QStringLiteral("L");
            newPlace = place;
        }
    }
    return moved;
}

// The tags must come in the order placemark, name, coordinates, as each search starts from the
// previous find. If one is missing, both reference parameters keep what the caller had in them.
void placeFromPlacemark(const QString& text, LocationPtr& place, std::shared_ptr<Airspace>& airspace) {
    const QString upper = text.toUpper();
    const qsizetype mark = upper.indexOf(QLatin1String("<PLACEMARK>"));
    if (mark < 0) return;
    const qsizetype nameOpen = upper.indexOf(QLatin1String("<NAME>"), mark);
    if (nameOpen < 0) return;
    const qsizetype nameClose = upper.indexOf(QLatin1String("</NAME>"), nameOpen);
    if (nameClose < 0) return;
    const qsizetype coordOpen = upper.indexOf(QLatin1String("<COORDINATES>"), nameClose);
    if (coordOpen < 0) return;
    const qsizetype coordClose = upper.indexOf(QLatin1String("</COORDINATES>"), coordOpen);
    if (coordClose < 0) return;
    // 6 is the length of "<NAME>", as 13 below is that of "<COORDINATES>".
    QString name = text.mid(nameOpen + 6, nameClose - nameOpen - 6);
    name.replace(QLatin1String("\r\n"), QLatin1String(" ")).remove(QLatin1Char('\t'));
    if (name.isEmpty()) name = pdbTxt(10059) + QStringLiteral(" Google Earth");
    QString coordinates = text.mid(coordOpen + 13, coordClose - coordOpen - 13);
    if (upper.indexOf(QLatin1String("<LINEARRING"), mark) >= 0) {
        coordinates.remove(QLatin1Char('\t'));
        QList<QPair<double, double>> pairs;  // latitude, longitude
        static const QRegularExpression separators(QStringLiteral("[\r\n ]+"));
        for (const QString& token : coordinates.split(separators, Qt::SkipEmptyParts)) {
            const QStringList parts = token.split(QLatin1Char(','));
            // KML writes longitude first, so the two are swapped: "11.5,47.25,600" gives latitude
            // 47.25 and longitude 11.5. The altitude of ring points is not used.
            if (parts.size() >= 2) pairs.append({round5(leadingNumber(parts[1])), round5(leadingNumber(parts[0]))});
        }
        if (pairs.size() < 3) return;
        auto area = std::make_shared<Airspace>();
        for (const auto& [lat, lon] : pairs) area->addPoint(std::make_shared<AirspacePoint>(lat, lon));
        area->recalc();
        area->name = name.trimmed();
        area->shortName = normStr(area->name).toUpper();
        airspace = area;
        return;
    }
    coordinates.remove(QLatin1String("\r\n")).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    const QStringList parts = coordinates.split(QLatin1Char(','));
    // Exactly three values make a point. A path does not pass: "11.5,47.2,0 11.6,47.3,0" loses its
    // blank and splits into five parts.
    if (parts.size() != 3) return;
    auto point = std::make_shared<Location>();
    point->laenge = qint32(std::lround(round5(leadingNumber(parts[0])) * 100000));
    point->breite = qint32(std::lround(round5(leadingNumber(parts[1])) * 100000));
    point->hoehe = qint32(std::lround(leadingNumber(parts[2])));
    point->name = name.trimmed();
    place = point;
}

// The distance runs from the position still stored in the place to the new one, so this must be
// called before the move is applied. Every listed entry needs a non-null place.
QString movedPlacesQuestion(const QList<MovedPlace>& moved) {
    QString text = pdbTxt(13503).replace(QLatin1String("%1"), QString::number(moved.size())) + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < moved.size() && i < 10; ++i) {
        const MovedPlace& m = moved[i];
        // distBtwn is given longitude before latitude, the reverse of the order used in the rest
        // of these functions.
        const double km = distBtwn(m.place->laenge / 100000.0, m.place->breite / 100000.0, m.longitude, m.latitude,
                                   kDistGreatCircle);
        text += QStringLiteral("\r\n") + m.place->waypointNameLong() + QLatin1Char(' ') +
                pdbTxt1(98166, QString::number(km, 'f', 2));
    }
    // The first line counts all places, the list stops at ten: twelve moved places give ten lines
    // and the dots.
    if (moved.size() > 10) text += QStringLiteral("\r\n...");
    return text;
}

}  // namespace vs
