#include "places/kml_track.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include "foundation/texts.h"
#include "geo/geo_point.h"
#include "places/export_text.h"
#include "places/kml_builder.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"

namespace vs {

namespace {


QString trackName() {
    return QStringLiteral("<name>") + xmlText(pdbTxt(98913)) + QStringLiteral("</name>");
}

// "lon,lat,alt" with six decimals and a decimal point.
QString coordinateText(const TrackRow& r) {
    return fixedText(r.laenge / 100000.0, 6) + QLatin1Char(',') +
           fixedText(r.breite / 100000.0, 6) + QLatin1Char(',') + QString::number(r.altitude);
}

QString metadataStart(const char* type) {
    return QStringLiteral("<Metadata src=\"Volatiscriptor\" v=\"") +
           xmlAttribute(placesSettings().versionText) + QStringLiteral("\" type=\"") +
           QString::fromLatin1(type) + QLatin1Char('"');
}

// A label of the description, padded or cut to 17 characters, and its colon.
QString label(int text) {
    return pdbTxt(text).leftJustified(17, QLatin1Char(' '), true) + QLatin1Char(':');
}

// Hours, minutes and seconds from one time of day to a later one (past midnight wraps).
QString elapsedText(const QString& from, const QString& to) {
    const qint32 a = Barogram::secondsOfTime(from);
    qint32 b = Barogram::secondsOfTime(to);
    if (b < a) b += 24 * 3600;
    const qint32 s = b - a;
    const auto two = [](qint32 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') + two(s % 60);
}

// The UTC date and time of the fix the track's seconds count from; invalid without an IGC track.
QDateTime firstFixUtc(const Barogram* baro) {
    const auto* igc = dynamic_cast<const BarogramFromIgc*>(baro);
    if (!igc) return {};
    const QTime time = QTime::fromString(igc->rawTimeStartUtc(), QStringLiteral("hh:mm:ss"));
    if (!igc->flightDate().isValid() || !time.isValid()) return {};
    return QDateTime(igc->flightDate(), time, QTimeZone::utc());
}

// XML Schema's dateTime in UTC: "2023-06-15T10:05:07Z".
QString xmlDateTime(const QDateTime& utc) {
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// Without a track: the flight's date and take-off time of day, local, so without a zone.
QString localStartText(const KmlTrackFlight& f) {
    const QTime start = QTime::fromString(f.timeStart.left(5), QStringLiteral("hh:mm"));
    return f.flightDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           (start.isValid() ? start : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
}

std::shared_ptr<GeoRectangle> takeOffAndLanding(const KmlTrackFlight& flight) {
    auto box = std::make_shared<GeoRectangle>();
    box->updateFromUnits(flight.breiteStart, flight.laengeStart);
    box->updateFromUnits(flight.breiteLand, flight.laengeLand);
    return box;
}

// The coordinates of one placemark's line: opening lines, unindented coordinates, closing.
void writeLineString(KmlBuilder& b, const QStringList& coordinates) {
    b.writeLine(QStringLiteral("<LineString>"));
    b.indent(2);
    b.writeLine(QStringLiteral("<altitudeMode>absolute</altitudeMode>"));
    b.writeLine(QStringLiteral("<coordinates>"));
    for (const QString& c : coordinates) b.writeLine(c, false);
    b.writeLine(QStringLiteral("</coordinates>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</LineString>"));
}

}  // namespace

void buildTrip(KmlBuilder& b, const KmlTrackFlight& f, const Barogram* baro, quint32 open) {
    const QString version = placesSettings().versionText;
    b.writeLine(metadataStart("trip") + QStringLiteral("/>"));
    b.writeLine(QStringLiteral("<open>") + QString::number(open) + QStringLiteral("</open>"));
    b.writeLine(QStringLiteral("<Style id=\"randomcolor\">"));
    b.indent(2);
    b.writeLine(QStringLiteral("<LineStyle>"));
    b.indent(2);
    b.writeLine(QStringLiteral("<colorMode>random</colorMode>"));
    b.writeLine(QStringLiteral("<width>3</width>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</LineStyle>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</Style>"));
    const QString date = f.flightDate.toString(QStringLiteral("dd.MM.yyyy"));
    b.writeLine(QStringLiteral("<name>") + xmlText(pdbTxt2(98912, f.pilot, date)) + QStringLiteral("</name>"));
    b.writeLine(QStringLiteral("<description><![CDATA[") + cdataText(f.americanDate));
    b.indent(2);
    // The description is HTML to the viewer: a pilot's "<" must not become markup.
    const auto line = [&b](const QString& text) { b.writeLine(cdataText(lineField(text).toHtmlEscaped())); };
    b.writeLine(QStringLiteral("<pre>"));
    line(pdbTxt(14281) + QLatin1Char(':'));
    line(label(14282) + QStringLiteral("Volatiscriptor v.") + version);
    if (!f.pilot.isEmpty()) {
        QString who = label(14283) + f.pilot;
        if (!f.wing.isEmpty()) who += QStringLiteral(" / ") + f.wing;
        if (!f.harness.isEmpty()) who += QStringLiteral(" / ") + f.harness;
        line(who);
    }
    line(label(14284) + date);
    line(label(14285) + f.timeStart + QStringLiteral(" - ") + f.timeLand);
    line(label(14286) + elapsedText(f.timeStart, f.timeLand));
    line(label(14287) + QString::number(f.maxA1) + QStringLiteral(" MSL / ") +
         QString::number(f.maxA2) + QStringLiteral(" m"));
    line(label(14288) + QString::number(baro ? baro->vMax() : 0) + QStringLiteral(" km/h"));
    line(label(14289) + fixedText(f.distance, 2) + QStringLiteral(" km"));
    b.writeLine(QStringLiteral("</pre>]]>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</description>"));
}

std::shared_ptr<GeoRectangle> buildTrack(KmlBuilder& b, const KmlTrackFlight& f,
                                         const Barogram* baro, bool rectangleOnly) {
    if (!rectangleOnly && placesSettings().googleMapsShowClimb)
        return buildMultiColorTrack(b, f, baro);
    std::shared_ptr<GeoRectangle> box;
    QStringList groups;
    QStringList coordinates;
    const QList<TrackRow> rows = baro ? baro->graphValues().track : QList<TrackRow>();
    if (!baro) {
        box = takeOffAndLanding(f);
    } else {
        box = std::make_shared<GeoRectangle>();
        QString group;
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const TrackRow& r = rows[k];
            box->updateFromDegrees(r.breite / 100000.0, r.laenge / 100000.0);
            group += QString::number(r.seconds) + QLatin1Char(' ');
            // The first group holds 24 values, every later one 25.
            if ((k + 2) % 25 == 0) {
                groups.append(group.trimmed());
                group.clear();
            }
            if (!rectangleOnly) coordinates.append(coordinateText(r));
        }
        if (!group.trimmed().isEmpty()) groups.append(group.trimmed());
    }
    if (rectangleOnly) return box;
    b.writeLine(QStringLiteral("<Placemark>"));
    b.indent(2);
    b.writeLine(metadataStart("track") + QLatin1Char('>'));
    b.indent(2);
    const QDateTime firstFix = firstFixUtc(baro);
    const QString firstPoint =
        firstFix.isValid() ? xmlDateTime(firstFix) : localStartText(f);
    b.writeLine(QStringLiteral("<FsInfo time_of_first_point=\"") + xmlAttribute(firstPoint) +
                QStringLiteral("\">"));
    b.indent(2);
    b.writeLine(QStringLiteral("<SecondsFromTimeOfFirstPoint>"));
    for (const QString& g : groups) b.writeLine(g, false);
    b.writeLine(QStringLiteral("</SecondsFromTimeOfFirstPoint>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</FsInfo>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</Metadata>"));
    b.writeLine(trackName());
    if (firstFix.isValid() && !rows.isEmpty())
        b.writeLine(QStringLiteral("<TimeSpan><begin>") +
                    xmlDateTime(firstFix.addSecs(rows.first().seconds)) +
                    QStringLiteral("</begin><end>") +
                    xmlDateTime(firstFix.addSecs(rows.last().seconds)) +
                    QStringLiteral("</end></TimeSpan>"));
    b.writeLine(QStringLiteral("<styleUrl>#randomcolor</styleUrl>"));
    writeLineString(b, coordinates);
    b.undent(2);
    b.writeLine(QStringLiteral("</Placemark>"));
    return box;
}

int getAscentClass(const QList<AscentClass>& table, double climbRate) {
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table[i].bound > climbRate) return static_cast<int>(i + 1);
    return static_cast<int>(table.size() + 1);
}

std::shared_ptr<GeoRectangle> buildMultiColorTrack(KmlBuilder& b, const KmlTrackFlight& f,
                                                   const Barogram* baro) {
    const QList<AscentClass>& table = placesSettings().ascentClasses;
    struct Segment {
        int ascentClass = 0;
        QStringList coordinates;
    };
    QList<Segment> segments;
    std::shared_ptr<GeoRectangle> box;
    if (!baro) {
        box = takeOffAndLanding(f);
    } else {
        box = std::make_shared<GeoRectangle>();
        int current = getAscentClass(table, 0.0);
        segments.append(Segment{current, {}});
        for (const TrackRow& r : baro->graphValues().track) {
            const int next = getAscentClass(table, r.climb);
            const QString c = coordinateText(r);
            if (next != current) {
                // The point where the class changes ends one line and begins the next.
                segments.last().coordinates.append(c);
                segments.append(Segment{next, {}});
                current = next;
            }
            box->updateFromDegrees(r.breite / 100000.0, r.laenge / 100000.0);
            segments.last().coordinates.append(c);
        }
    }
    for (qsizetype n = 0; n < table.size(); ++n) {
        // KML colours are aabbggrr hexadecimal digits without a "#".
        QString colour = table[n].kmlColor;
        if (colour.startsWith(QLatin1Char('#'))) colour.remove(0, 1);
        b.writeLine(QStringLiteral("<Style id=\"asc") + QString::number(n + 1) + QStringLiteral("\">"));
        b.writeLine(QStringLiteral(" <LineStyle>"));
        b.writeLine(QStringLiteral(" <color>") + xmlText(colour) + QStringLiteral("</color>"));
        b.writeLine(QStringLiteral(" <width>3</width>"));
        b.writeLine(QStringLiteral(" </LineStyle>"));
        b.writeLine(QStringLiteral("</Style>"));
    }
    for (const Segment& s : segments) {
        b.writeLine(QStringLiteral("<Placemark>"));
        b.indent(2);
        b.writeLine(trackName());
        b.writeLine(QStringLiteral("<styleUrl>#asc") + QString::number(s.ascentClass) +
                    QStringLiteral("</styleUrl>"));
        writeLineString(b, s.coordinates);
        b.undent(2);
        b.writeLine(QStringLiteral("</Placemark>"));
    }
    return box;
}

QString barogramToKml(const Barogram& baro, const KmlTrackFlight& flight) {
    if (!dynamic_cast<const BarogramFromIgc*>(&baro)) return {};
    KmlBuilder b;
    b.writeLine(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
    b.writeLine(QStringLiteral("<Document>"));
    b.writeLine(QStringLiteral("<open>1</open>"));
    b.indent(2);
    b.writeLine(QStringLiteral("<Folder>"));
    b.indent(2);
    buildTrip(b, flight, &baro, 1);
    buildTrack(b, flight, &baro, false);
    b.undent(2);
    b.writeLine(QStringLiteral("</Folder>"));
    b.undent(2);
    b.writeLine(QStringLiteral("</Document>"));
    b.writeLine(QStringLiteral("</kml>"));
    return b.asString();
}

}  // namespace vs
