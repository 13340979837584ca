// GPX waypoints and route points as places and the list's route; sectors as airspaces.

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "persistence/xml_writer.h"
#include "places/airspace_kind.h"
#include "places/place_import.h"
#include "places/place_import_common.h"

namespace vs {

namespace {

constexpr int kTextReadingGpx = 14332;

// The text of a GPX file in the code page its declaration names (UTF-8 when it names none).
QString gpxText(const QByteArray& bytes) {
    if (bytes.startsWith("<?xml")) {
        static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']*)["'])"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const qsizetype end = bytes.indexOf("?>");
        const QString name =
            encoding.match(QString::fromLatin1(bytes.left(end < 0 ? 0 : end))).captured(1).toUpper();
        if (name == QLatin1String("ISO-8859-1") || name == QLatin1String("LATIN1") ||
            name == QLatin1String("WINDOWS-1252") || name == QLatin1String("CP1252"))
            return fromWin1252(bytes);
    }
    return placeimport::decodeText(bytes);
}

// The text between the marker and the next end marker; empty when the marker is missing.
QString between(const QString& element, const QString& marker, const QString& endMarker) {
    const qsizetype start = element.indexOf(marker);
    if (start < 0) return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = element.indexOf(endMarker, from);
    return end < 0 ? element.mid(from) : element.mid(from, end - from);
}

QString elementText(const QString& element, const QString& tag) {
    QString text = between(element, QLatin1Char('<') + tag + QLatin1Char('>'), QStringLiteral("</"));
    convertXmlStringToChar(text);
    return text;
}

bool upperInitial(const QString& text) {
    return !text.isEmpty() && text[0] != text[0].toLower();
}

// A sector written by this program: its outline in the description, "(lat,lon);(lat,lon)".
// Sectors are airspaces, which the airspace library makes.
void addSector(LocationList& list, const QString& name, const QString& description) {
    const bool ok = protect([&] {
        AirspaceKind* airspaces = airspaceKind();
        if (!airspaces) throw Error(QStringLiteral("sectors cannot be read here"));
        airspaces->addGpxSector(list, name, description);
    });
    if (!ok) VS_TRACE(description);
}

}  // namespace

void importGpx(LocationList& list, const QString& fileOrText, bool isText, bool setup, bool all,
               bool quiet) {
    VS_SCOPE("LOCATIONLIST:IMPORTGPX");
    placeimport::LimitScope limit(list, all);
    std::unique_ptr<Progress> progress = placeimport::startProgress(
        quiet, isText ? QStringList{pdbTxt(kTextReadingGpx)} : QStringList{pdbTxt(kTextReadingGpx), fileOrText});
    const QString text = isText ? fileOrText : gpxText(file2String(fileOrText));
    const bool own = text.contains(QStringLiteral("creator=\"Volatiscriptor"));
    qint64 counter = 0;
    const bool ok = protect([&] {
        for (const QString& tag : {QStringLiteral("wpt"), QStringLiteral("rtept")}) {
            const QString startTag = QLatin1Char('<') + tag + QLatin1Char(' ');
            const QString endTag = QStringLiteral("</") + tag + QLatin1Char('>');
            qsizetype from = 0;
            for (;;) {
                const qsizetype start = text.indexOf(startTag, from);
                if (start < 0) break;
                const qsizetype end = text.indexOf(endTag, start);
                if (end < 0) break;
                if (++counter > limit.limit()) {
                    placeimport::showLimitBox(limit.limit(), QStringLiteral("GPX"), false);
                    break;
                }
                const QString element = text.mid(start, end + 5 - start);
                from = end + 5;
                const QString latText = between(element, QStringLiteral("lat=\""), QStringLiteral("\""));
                const QString name = elementText(element, QStringLiteral("name"));
                const QString description = elementText(element, QStringLiteral("desc"));
                if (latText.size() < 7) {
                    addSector(list, name, description);
                    continue;
                }
                auto place = std::make_shared<Location>();
                place->breite = placeimport::roundToInt(placeimport::numberOf(latText) * 100000);
                place->laenge = placeimport::roundToInt(
                    placeimport::numberOf(
                        between(element, QStringLiteral("lon=\""), QStringLiteral("\""))) *
                    100000);
                place->hoehe = placeimport::roundToInt(
                    placeimport::numberOf(elementText(element, QStringLiteral("ele"))));
                place->name = name;
                place->shortName = Location::createWaypointName(place->area, place->name, QString(), place->hoehe);
                if (own && !description.isEmpty()) place->attributesFromString(description);
                // Numbered and lower-case names are the points of tracks and of other
                // programs' automatic marks, not places.
                if (!upperInitial(place->name) || !(place->area.isEmpty() || upperInitial(place->area)))
                    continue;
                list.addLocation(place, setup, true);
                if (tag == QLatin1String("rtept")) list.addRoutePoint(*place, nullptr, QString());
                if (progress) progress->update(place->name);
            }
        }
    });
    if (ok && !setup)
        std::stable_sort(list.locations.begin(), list.locations.end(), [](const LocationPtr& a, const LocationPtr& b) {
            return (a ? a->waypointNameLong() : QString()) < (b ? b->waypointNameLong() : QString());
        });
    if (progress) progress->end();
}

}  // namespace vs
