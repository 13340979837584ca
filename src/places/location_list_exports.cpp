// The place list in the waypoint, task, map and airspace formats: each method picks the
// places, frames their lines with the format's builder and answers the whole text, or an
// empty text when no place was written.

#include <QSet>
#include <QtEndian>
#include <cmath>

#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "places/export_text.h"
#include "places/kml_builder.h"
#include "places/location_list.h"

namespace vs {

namespace {

constexpr int kTextPlacesFolder = 14314;
constexpr int kTextAirspacesFolder = 14315;
const QString kListExportLineEnd = QStringLiteral("\r\n");

bool isFaiClass(const QString& klasse) {
    static const QStringList fai{QStringLiteral("X"), QStringLiteral("FAI1"), QStringLiteral("FAI2"),
                                 QStringLiteral("FAI3"), QStringLiteral("FAIC")};
    return fai.contains(klasse);
}

// A place written in the waypoint formats: no airspace, not marked invalid.
bool isWaypointPlace(const LocationPtr& p) {
    return p && !p->isAirspace() && !p->invalid;
}

// A text field of a task record: CP1252 bytes, NULs as blanks, trimmed, cut or filled with
// NULs to the width.
// The lines of every place written in the waypoint formats, framed by the builder; empty
// when no place wrote anything.
template <class Lines>
QString writePlaces(KmlBuilder& b, const LocationPtrList& places, QSet<const Location*>& written, Lines lines) {
    written.clear();
    for (const LocationPtr& p : places) {
        if (!isWaypointPlace(p)) continue;
        const QString text = lines(*p);
        if (text.isEmpty()) continue;
        b.writeLine(text);
        written.insert(p.get());
    }
    return written.isEmpty() ? QString() : b.asString();
}

QByteArray fixedBytes(const QString& text, int width) {
    QByteArray bytes = toWin1252(QString(text).replace(QChar(0), QLatin1Char(' ')).trimmed());
    bytes.truncate(width);
    return bytes.leftJustified(width, '\0');
}

QByteArray bigEndianFloat(double value) {
    const float f = static_cast<float>(value);
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    QByteArray out(4, '\0');
    qToBigEndian(bits, out.data());
    return out;
}

QByteArray bigEndian16(qint64 value) {
    QByteArray out(2, '\0');
    qToBigEndian(static_cast<quint16>(static_cast<qint16>(value)), out.data());
    return out;
}

}  // namespace

QString LocationList::toOzi(bool thermalsOnly, bool all, int thermalMode, bool longNames) {
    OziBuilder b;
    int counter = 0;
    return writePlaces(b, locations, lastWritten_, [&](const Location& p) {
        if (!all && p.isThermal() != thermalsOnly) return QString();
        return p.oziFolderContent(counter, thermalMode, longNames);
    });
}

QString LocationList::toWpt(int thermalMode, bool longNames, bool compact) {
    WptBuilder b;
    return writePlaces(b, locations, lastWritten_, [&](const Location& p) {
        return p.wptFolderContent(thermalMode, longNames, compact);
    });
}

QString LocationList::toGpsDump(int thermalMode) {
    GpsDumpBuilder b;
    return writePlaces(b, locations, lastWritten_,
                       [&](const Location& p) { return p.gpsDumpFolderContent(thermalMode); });
}

QString LocationList::toCup() {
    CupBuilder b;
    return writePlaces(b, locations, lastWritten_, [](const Location& p) { return p.cupFolderContent(); });
}

QByteArray LocationList::toSkytraxxTsk() {
    if (!route()) return {};
    QByteArray out;
    for (const LocationPtr& p : routePoints->locations) {
        // A point that cannot be written is left out; the others still are.
        protect([&] {
            const auto point = std::dynamic_pointer_cast<IndexedLocation>(p);
            if (!point || !point->routePointInfo())
                throw Error(QStringLiteral("route point without task data"));
            const RoutePointInfo& info = *point->routePointInfo();
            QByteArray record;
            record += bigEndianFloat(point->laenge / 100000.0 * 2 * M_PI / 360.0);
            record += bigEndianFloat(point->breite / 100000.0 * 2 * M_PI / 360.0);
            record += bigEndian16(point->hoehe);
            record += bigEndian16(info.cylinder);
            record += fixedBytes(point->name, 31);
            record += fixedBytes(point->waypointName(), 7);
            const QString type = info.type;
            record += type.isEmpty() || type.at(0) == QLatin1Char(' ')
                          ? QByteArray("N")
                          : toWin1252(type.left(1));
            record += '\0';
            out += record;
        });
    }
    return out;
}

QString LocationList::toOpenAir(bool thermals, bool airspaces, bool fai) {
    std::unique_ptr<KmlBuilder> b;
    if (airspaces)
        b = std::make_unique<OpenAirRealBuilder>();
    else
        b = std::make_unique<OpenAirBuilder>();
    lastWritten_.clear();
    for (const LocationPtr& p : locations) {
        if (!p || !writesToOpenAir(*p, thermals, airspaces, fai)) continue;
        const QString text = p->openAirFolderContent();
        if (text.isEmpty()) continue;
        b->writeLine(text);
        lastWritten_.insert(p.get());
    }
    return lastWritten_.isEmpty() ? QString() : b->asString();
}

bool LocationList::writesToOpenAir(const Location& place, bool thermals, bool airspaces, bool fai) {
    return place.isAirspace() ? (isFaiClass(place.klasse()) ? fai : airspaces) : place.isThermal() && thermals;
}

QString LocationList::toMp() {
    MpBuilder b;
    for (const char* line :
         {"[IMG ID]", "CodePage=1250", "LblCoding=9", "ID={ID8NAME}", "Name={ROUTENAME}",
          "Preprocess=F", "TreSize=714", "TreMargin=0.00000", "RgnLimit=127", "Transparent=Y",
          "POIIndex=Y", "POIZipFirst=N",
          "Copyright=Freeware map made with Volatiscriptor", "Levels=5",
          "Level0=21", "Level1=19", "Level2=17", "Level3=15", "Level4=14", "Zoom0=0", "Zoom1=1",
          "Zoom2=2", "Zoom3=3", "Zoom4=4", "[END-IMG ID]"})
        b.writeLine(QString::fromLatin1(line));
    lastWritten_.clear();
    QString airspaceText;
    for (const LocationPtr& p : locations) {
        if (!p) continue;
        if (!p->isAirspace()) {
            if (p->invalid) continue;
            b.writeLine(p->mpFolderContent());
            lastWritten_.insert(p.get());
        } else if (!p->isThermal()) {
            airspaceText += p->mpFolderContent() + kListExportLineEnd;
            lastWritten_.insert(p.get());
        }
    }
    if (!airspaceText.isEmpty()) b.writeLine(airspaceText);
    return lastWritten_.isEmpty() ? QString() : b.asString();
}

QString LocationList::toGpx(bool withAirspaces) {
    GpxBuilder b;
    b.writeLine(QStringLiteral("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"") +
                xmlAttribute(QStringLiteral("Volatiscriptor ") + placesSettings().versionText) +
                QStringLiteral("\" version=\"1.1\" "));
    b.indent(4);
    b.writeLine(QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    b.writeLine(QStringLiteral(
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">"));
    b.undent(4);
    bool written = false;
    lastWritten_.clear();
    QString airspaceText;
    for (const LocationPtr& p : locations) {
        if (!p) continue;
        if (!p->isAirspace()) {
            if (p->invalid) continue;
            b.writeLine(p->gpxFolderContent());
            lastWritten_.insert(p.get());
            written = true;
        } else if (withAirspaces) {
            airspaceText += p->gpxFolderContent() + kListExportLineEnd;
            lastWritten_.insert(p.get());
        }
    }
    QString routeText;
    if (routePoints)
        for (const LocationPtr& p : routePoints->locations)
            if (p && !p->invalid)
                routeText += p->gpxFolderContent().replace(QStringLiteral("wpt"), QStringLiteral("rtept")) +
                             kListExportLineEnd;
    if (!routeText.isEmpty()) {
        b.writeLine(QStringLiteral("<rte>"));
        b.writeLine(QStringLiteral("<name>{ROUTENAME}</name>"));
        b.writeLine(QStringLiteral("<src>Volatiscriptor ") + xmlText(placesSettings().versionText) +
                    QStringLiteral("</src>"));
        b.writeLine(routeText);
        b.writeLine(QStringLiteral("</rte>"));
        written = true;
    }
    if (!airspaceText.isEmpty()) {
        b.writeLine(airspaceText);
        written = true;
    }
    b.writeLine(QStringLiteral("</gpx>"));
    return written ? b.asString() : QString();
}

QString LocationList::toKml() {
    KmlBuilder b;
    // The root that KML viewers and validators look for.
    b.writeLine(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
    b.writeLine(QStringLiteral("<Document>"));
    b.writeLine(QStringLiteral("<open>1</open>"));
    b.writeLine(QStringLiteral("<Folder>"));
    b.writeLine(QStringLiteral("<name>") + xmlText(pdbTxt(kTextPlacesFolder)) + QStringLiteral("</name>"));
    bool written = false;
    lastWritten_.clear();
    for (const LocationPtr& p : locations) {
        if (!p || p->isAirspace() || p->invalid) continue;
        b.writeLine(p->kmlFolderContent());
        lastWritten_.insert(p.get());
        written = true;
    }
    b.writeLine(QStringLiteral("</Folder>"));
    b.writeLine(QStringLiteral("<Folder>"));
    b.writeLine(QStringLiteral("<name>") + xmlText(pdbTxt(kTextAirspacesFolder)) + QStringLiteral("</name>"));
    for (const LocationPtr& p : locations) {
        if (!p || !p->isAirspace()) continue;
        b.writeLine(QStringLiteral("<Folder>"));
        b.writeLine(QStringLiteral("<name>") + xmlText(p->klasseAlsString() + QStringLiteral(": ") + p->name) +
                    QStringLiteral("</name>"));
        b.writeLine(p->kmlFolderContent());
        b.writeLine(QStringLiteral("</Folder>"));
        lastWritten_.insert(p.get());
        written = true;
    }
    b.writeLine(QStringLiteral("</Folder>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</Document>"));
    b.writeLine(QStringLiteral("</kml>"));
    return written ? b.asString() : QString();
}

}  // namespace vs
