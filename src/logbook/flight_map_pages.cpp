/*
 * Turns a flight into the texts that map pages and map searches take: track and task records, the
 * HTML of the info window, search expressions and a turn point list for a route planner.
 * googleMapsDataset is the main path: it brings the barogram up to date, thins its track, lets one
 * of three polyline functions write the records and appends the task. Without a usable track it
 * falls back to the take-off position. Within a record fields are separated by line feeds, and
 * records by form feeds, so texts of the flight lose their control characters before they go in.
 */
#include "logbook/flight_map_pages.h"

#include <QFileInfo>
#include <QUrl>
#include <functional>

#include "foundation/call_stack.h"
#include "foundation/colours.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "geo/polyline.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_places.h"
#include "logbook/flight_text.h"
#include "places/export_text.h"
#include "places/location.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight.h"

namespace vs {

namespace {

// These are numbers of texts looked up with pdbTxt, which supplies the labels.
constexpr int kDate = 110;
constexpr int kArea = 100;
constexpr int kDuration = 114;
constexpr int kTakeOff = 112;
constexpr int kLanding = 113;
constexpr int kAltitude = 131;
constexpr int kVario = 130;
constexpr int kClimb = 132;
constexpr int kSink = 133;
constexpr int kGain = 10030;
constexpr int kFlightOf = 11009;
// The climb classes whose colours mark track points outside and inside airspaces.
constexpr int kOutsideClass = 4;
// Both are 1-based positions in the table of ascent classes from the settings. With a shorter
// table climbClassColour answers the standard track colour for them.
constexpr int kViolationClass = 11;

// A text of the flight in the info window: HTML-escaped, on one line (a line feed would
// end the record, a form feed the data set).
QString infoField(const QString& text) {
    QString t = htmlText(text);
    for (QChar& c : t)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return t;
}

// A text of the flight in a search text: on one line.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return text;
}

// Trimmed, because the standard text of a value may carry padding that would show inside the
// brackets of the info rows.
QString infoNumber(const QVariant& value) {
    return standardText(value).trimmed();
}

// Opens the row, the cell and the bold text but closes none of them: the second argument must end
// them. That lets a row stop the bold part early, as the take-off row does before its altitude.
QString infoRow(const QString& label, const QString& valueAndClosing) {
    return QStringLiteral("<tr><td align=\"left\">") + label +
           QStringLiteral(":</td><td align=\"left\"><b>") + valueAndClosing;
}

// One letter for each point, so that this field is always as long as the point list encoded before
// it.
QString levels(qsizetype count) {
    return QString(count, QLatin1Char('B'));
}

// Five fields in fixed order: kind, colour, info text, encoded points, levels. A line feed inside
// the info text would shift the fields after it.
QString record(const QString& kind, const QString& colour, const QString& infoText,
               const QVariantList& points) {
    return kind + QLatin1Char('\n') + colour + QLatin1Char('\n') + infoText + QLatin1Char('\n') +
           polyline2GeoCode(points) + QLatin1Char('\n') + levels(points.size());
}

// 1-based climb class of the rate: the first whose bound lies above it; the last one for
// rates beyond every bound.
int climbClassOf(double climb) {
    // Relies on bounds in ascending order. The comparison is strict, so a rate equal to a bound
    // belongs to the next class: with bounds -1, 0 and 2, a climb of 0 is class 3, and so is 5,
    // which lies beyond them all. An empty table gives class 1.
    const QList<AscentClass>& classes = placesSettings().ascentClasses;
    for (qsizetype i = 0; i < classes.size(); ++i)
        if (classes[i].bound > climb) return static_cast<int>(i + 1);
    return static_cast<int>(std::max<qsizetype>(1, classes.size()));
}

// The runs of points of one state, each starting with the last point of the run before, as
// "TP" records in the colour of their state.
QString segmentedRecords(const QVariantList& points, const QString& infoText, int firstState,
                         const std::function<int(const QVariantList& point)>& stateOf,
                         const std::function<QString(int state)>& colourOf) {
    // Example with states 1, 1, 2, 2 for points a, b, c, d: at c the run a-b is written in colour
    // 1, the new run starts again with b, and the end writes b-c-d in colour 2. The shared point b
    // keeps the drawn line free of gaps.
    QString result;
    QVariantList segment;
    int previous = firstState;
    const auto flush = [&](int state) {
        // The form feed goes before each record but the first, so the result neither starts nor
        // ends with a separator.
        if (!result.isEmpty()) result += QLatin1Char('\f');
        result += record(QStringLiteral("TP"), colourOf(state), infoText, segment);
    };
    for (const QVariant& p : points) {
        const int state = stateOf(p.toList());
        if (state != previous) {
            // At the first point there is nothing to write yet; its state is just taken over. That
            // is why firstState may differ from the state of the first point without changing the
            // records.
            if (!segment.isEmpty()) {
                flush(previous);
                segment = QVariantList{segment.last()};
            }
            previous = state;
        }
        segment.append(p);
    }
    // After a change of state the run already holds two points, so this drops only a track that
    // has fewer than two in all.
    if (segment.size() >= 2) flush(previous);
    return result;
}

struct Coordinates {
    qint32 breite = 0;
    qint32 laenge = 0;
};

// The raw flight's position, else that of the place of the area and name in the place list.
Coordinates coordinatesOf(const Flight& flight, bool landing) {
    if (const auto raw = flight.rawFlightAs<RawFlight>()) {
        // A latitude of 0 means that the raw flight has no position for this end of the flight;
        // the place list is asked then. Take-off and landing are decided separately, so one may
        // come from the raw flight and the other from the list.
        const qint32 lat = landing ? raw->breiteLand() : raw->breiteStart();
        if (lat != 0) return {lat, landing ? raw->laengeLand() : raw->laengeStart()};
    }
    const LocationListPtr list = LocationList::globalList();
    const LocationPtr place =
        list ? list->getLocationByAreaAndName(flight.area(),
                                              landing ? flight.land() : flight.start())
             : nullptr;
    return place ? Coordinates{place->breite, place->laenge} : Coordinates{};
}

QString searchText(Flight& flight, bool landing) {
    const Coordinates c = coordinatesOf(flight, landing);
    // One coordinate of 0 is enough to give no text, since 0 is also what coordinatesOf answers
    // when no place was found.
    if (c.breite == 0 || c.laenge == 0) return {};
    // Gives the place name, its role in brackets, the flight's description and, after the at sign,
    // the position. The description brings its own leading comma.
    return oneLine(landing ? flight.land() : flight.start()) + QStringLiteral(" (") +
           pdbTxt(landing ? kLanding : kTakeOff) + QLatin1Char(')') + googleMapsInfoString(flight) +
           QLatin1Char('@') + googleMapsSeekExpression(c.breite, c.laenge);
}

}  // namespace

// Eight hex digits: two zeros, then red, green and blue. Red 255, green 128 and blue 0 give
// "00FF8000". The masks keep each part at two digits, which the fixed length depends on. A class
// outside the table gets the standard track colour.
QString climbClassColour(int climbClass) {
    const QList<AscentClass>& classes = placesSettings().ascentClasses;
    if (climbClass < 1 || climbClass > classes.size()) return standardMapTrackColor();
    const AscentClass& c = classes.at(climbClass - 1);
    return QStringLiteral("00%1%2%3")
        .arg(c.red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(c.green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(c.blue & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString wrapGoogleMapsInfos(const QString& rows) {
    return QStringLiteral("<font face=\"Arial\" size=\"1\"><table border=\"0\" padding=\"1\">") +
           rows + QStringLiteral("</table></font>");
}

// Answers bare table rows; wrapGoogleMapsInfos must put the table around them. Names and other
// free texts pass through infoField, as markup characters in them would break the HTML.
QString googleMapsInfo(Flight& f) {
    const QString end = QStringLiteral("</b></td></tr>");
    QString rows;
    rows += infoRow(pdbTxt(kDate), standardText(QVariant(f.flightDate())).trimmed() + end);
    rows += infoRow(pdbTxt(kArea), infoField(f.area()) + end);
    rows += infoRow(pdbTxt(kDuration), f.timeStart() + QLatin1Char('-') + f.timeLand() +
                                           QStringLiteral(" (") + f.dauer() + QLatin1Char(')') +
                                           end);
    rows +=
        infoRow(pdbTxt(kTakeOff), infoField(f.start()) + QStringLiteral("</b> (") +
                                      infoNumber(f.altStart()) + QStringLiteral(" MSL)</td></tr>"));
    rows +=
        infoRow(pdbTxt(kLanding), infoField(f.land()) + QStringLiteral("</b> (") +
                                      infoNumber(f.altLand()) + QStringLiteral(" MSL)</td></tr>"));
    rows +=
        infoRow(QStringLiteral("Pilot"), infoField(f.pilot()) + QStringLiteral("</b> / ") +
                                             infoField(f.wing()) + QStringLiteral(" / ") +
                                             infoField(f.harness()) + QStringLiteral("</td></tr>"));
    // The AGL figure is the greatest altitude above the landing place, not above the ground below
    // the track: 2400 MSL with a landing at 600 gives 1800.
    rows += infoRow(pdbTxt(kAltitude),
                    infoNumber(f.maxA1()) + QStringLiteral(" MSL</b> (") + infoNumber(f.maxA2()) +
                        QStringLiteral(" m A2, ") + infoNumber(f.gewinn()) + QStringLiteral(" m ") +
                        pdbTxt(kGain) + QStringLiteral(", ") + infoNumber(f.maxA1() - f.altLand()) +
                        QStringLiteral(" m AGL)</td></tr>"));
    rows += infoRow(pdbTxt(kVario), infoNumber(f.maxAscent()) + QStringLiteral(" m/s ") +
                                        pdbTxt(kClimb) + QStringLiteral(", ") +
                                        infoNumber(f.maxDescent()) + QStringLiteral(" m/s ") +
                                        pdbTxt(kSink) + end);
    // The scoring rows appear only for an optimized flight with a distance; otherwise they would
    // show zeros.
    if (f.optimizedIgc() && f.xcKm() != 0) {
        rows += QStringLiteral("<tr><td colspan=\"2\"></td></tr>") +
                infoRow(QStringLiteral("Task"), infoField(f.xcMode()) + end);
        rows +=
            infoRow(QStringLiteral("XC"), infoNumber(f.xcPunkte()) + QStringLiteral(" pt") + end);
        rows += QStringLiteral("<tr><td align=\"left\"></td><td align=\"left\"><b>") +
                infoNumber(f.xcKm()) + QStringLiteral(" km") + end;
        rows +=
            infoRow(QStringLiteral("Max"), infoNumber(f.distance()) + QStringLiteral(" km") + end);
    }
    return rows;
}

QString getGoogleMapsPolyline(const QVariantList& points, const QString& infoText,
                              const QString& colour) {
    return record(QStringLiteral("T"), colour, infoText, points);
}

// Takes the climb rate from the third value of each point, the order in which googleMapsDataset
// builds them. A point without it counts as climb 0.
QString getGoogleMapsPolylineVario(const QVariantList& points, const QString& infoText) {
    return segmentedRecords(
        points, infoText, climbClassOf(0.0) - 1,
        [](const QVariantList& p) { return climbClassOf(p.value(2).toDouble()); },
        climbClassColour);
}

// The flight's violation points are numbers of track points, counted from 1. They are compared
// with the fourth value of each point, its number in the full track, so the match still holds
// after thinning.
QString getGoogleMapsPolylineViolations(const Flight& flight, const QVariantList& points,
                                        const QString& infoText) {
    const QVariantList violating = flight.violationPoints();
    const auto inside = [&violating](const QVariant& number) {
        for (const QVariant& v : violating)
            if (v.toLongLong() == number.toLongLong()) return true;
        return false;
    };
    return segmentedRecords(
        points, infoText, inside(1) ? 1 : 0,
        [&inside](const QVariantList& p) { return inside(p.value(3)) ? 1 : 0; },
        [](int state) { return climbClassColour(state ? kViolationClass : kOutsideClass); });
}

// Waypoints hold whole numbers of 1/100000 degree: 4712345 becomes 47.12345. The three known task
// kinds have fixed colours; for other kinds the caller's colour stays, which for a track is that
// of its line.
QString googleMapsDatasetTask(Flight& flight, const QString& colour) {
    QVariantList points;
    for (const TaskWaypoint& w : optimizedTaskAsWaypoints(flight))
        points.append(QVariant(QVariantList{w.breite / 100000.0, w.laenge / 100000.0, 0}));
    if (points.isEmpty()) return {};
    QString taskColour = colour;
    const QString mode = flight.xcModeAsSymbol();
    if (mode == QLatin1String("BMPFST"))
        taskColour = QStringLiteral("FF202040");
    else if (mode == QLatin1String("BMPFAI"))
        taskColour = QStringLiteral("FF00D000");
    else if (mode == QLatin1String("BMPFLD"))
        taskColour = QStringLiteral("FFF0F000");
    return record(QStringLiteral("TX"), taskColour, wrapGoogleMapsInfos(googleMapsInfo(flight)),
                  points);
}

QString googleMapsDataset(Flight& flight, int pointBudget, bool mainFlight,
                          bool ignoreClimbSetting, bool withTask, bool violations) {
    VS_SCOPE("FLIGHT:GOOGLEMAPSDATASET");
    const bool climbColours =
        !ignoreClimbSetting && placesSettings().googleMapsShowClimb && mainFlight;
    // Must run before the barogram is fetched, so that one rebuilt here is the one drawn. A budget
    // of 0 skips this work and the track, and leads straight to the take-off position below.
    if (pointBudget != 0) updateBarogram(flight, false);
    const std::shared_ptr<Barogram> baro = flightBaro(flight);
    if (baro && pointBudget != 0) {
        const QList<TrackRow>& series = baro->graphValues().track;
        // A barogram without track points ends here with no data; it does not fall back to the
        // take-off position.
        if (series.isEmpty()) return {};
        const QString infoText =
            toUrlString(wrapGoogleMapsInfos(googleMapsInfo(flight)), true);
        QVariantList points;
        // The whole-number quotient sets how strongly the track is thinned: 5000 points with a
        // budget of 1000 give 5. The positions count from 1, hence the k - 1 for the row.
        for (const qsizetype k : thinnedTrackPositions(series.size(), series.size() / pointBudget)) {
            const TrackRow& p = series.at(k - 1);
            // The order is a contract with the polyline functions: latitude and longitude in
            // degrees, climb, number in the full track. They read climb and number by index.
            points.append(QVariant(QVariantList{p.breite / 100000.0, p.laenge / 100000.0, p.climb,
                                                static_cast<qint64>(k)}));
        }
        QString colour;
        QString data;
        // Violations take precedence over climb colours. Those in turn need the main flight, the
        // setting and a budget above 200. In both cases the segments choose their own colours, and
        // the variable only serves the task record.
        if (violations) {
            colour = standardMapTrackColor();
            data = getGoogleMapsPolylineViolations(flight, points, infoText);
        } else if (climbColours && pointBudget > 200) {
            colour = standardMapTrackColor();
            data = getGoogleMapsPolylineVario(points, infoText);
        } else {
            // Flights other than the main one get a random colour, so their tracks may look
            // different each time the page is built.
            colour = mainFlight ? standardMapTrackColor() : randomColor();
            data = getGoogleMapsPolyline(points, infoText, colour);
        }
        if (withTask) {
            const QString task = googleMapsDatasetTask(flight, colour);
            if (!task.isEmpty()) data += QLatin1Char('\f') + task;
        }
        return data;
    }
    const auto raw = flight.rawFlightAs<RawFlight>();
    // Only a position from the raw flight will do here; one known merely from the place list
    // answers empty.
    if (hasGeoData(flight, false) != 1 || !raw) return {};
    const QString igc = bareFileName(flight.igc());
    const QString folder = flightFileFolder();
    // The extension is replaced by ".IGC" whatever the flight's own file name says, so on a
    // case-sensitive file system only upper case is found.
    const bool igcFile = !igc.isEmpty() && !folder.isEmpty() &&
                         QFileInfo(folder + ohneExt(igc) + QStringLiteral(".IGC")).isFile();
    if ((raw->laengeStart() == 0 && raw->breiteStart() == 0) || !igcFile) {
        VS_TRACE(flight.asString().value_or(QString()));
        return {};
    }
    // A temporary place stands in for the flight, so that it is shown with the same record format
    // as a place; its name is the flight's info line.
    Location place;
    place.laenge = raw->laengeStart();
    place.breite = raw->breiteStart();
    place.hoehe = flight.altStart();
    place.start = true;
    place.name = oneLine(infoZeile(flight));
    return place.googleMapsDataset();
}

// Begins with a comma because searchText appends it to a place name. An empty area is left out
// together with its comma.
QString googleMapsInfoString(Flight& f) {
    const QString area = f.area().isEmpty() ? QString() : QStringLiteral(", ") + f.area();
    return oneLine(area + QStringLiteral(", ") + pdbTxt(kFlightOf) +
                   QLatin1Char(' ') + standardText(QVariant(f.flightDate())).trimmed() +
                   QLatin1Char(' ') + f.timeStart() + QStringLiteral(" / ") + f.dauer() +
                   QStringLiteral(" (") + f.pilot() + QStringLiteral(" / ") + f.wing() +
                   QStringLiteral(" / ") + f.harness() + QLatin1Char(')'));
}

QString googleMapsStartUrl(Flight& flight) {
    return searchText(flight, false);
}

QString googleMapsLandUrl(Flight& flight) {
    return searchText(flight, true);
}

// An empty search text gives an empty URL rather than a search for nothing. Only the text is
// encoded, brackets and spaces included: "A (B)" becomes "A%20%28B%29". The base must therefore
// come ready for a parameter value to be appended.
QString mapSearchUrl(const QString& baseUrl, const QString& searchText) {
    if (searchText.isEmpty()) return {};
    return baseUrl + QString::fromLatin1(QUrl::toPercentEncoding(searchText));
}

// A closed task gives only its own points, as in "&turnpoints=[[p],[q],[r]]". An open one, which
// includes a flight without task kind, puts the take-off in front and the landing at the end.
// Without waypoints the answer is empty.
QString asRozurizizTurnpoints(Flight& flight) {
    QList<TaskWaypoint> waypoints = optimizedTaskAsWaypoints(flight);
    if (waypoints.isEmpty()) return {};
    const QString mode = flight.xcModeAsSymbol();
    const bool open = mode == QLatin1String("BMPFST") || mode == QLatin1String("BMPNONE");
    // The planner frames a free route's turn points with the take-off and the landing, in
    // place of the route's own start and finish.
    if (mode == QLatin1String("BMPFST") && waypoints.size() > 2)
        waypoints = waypoints.mid(1, waypoints.size() - 2);
    QString s;
    if (open) s = QStringLiteral("&turnpoints=[[") + startLocation(flight)->urlCoordinates() +
                  QLatin1Char(']');
    for (const TaskWaypoint& w : waypoints) {
        Location point;
        point.breite = w.breite;
        point.laenge = w.laenge;
        // The text is still empty only at the first point of a closed task, where the list has to
        // be opened; an open task has its take-off in it already.
        s += s.isEmpty() ? QStringLiteral("&turnpoints=[") : QStringLiteral(",");
        s += QLatin1Char('[') + point.urlCoordinates() + QLatin1Char(']');
    }
    if (open) s += QStringLiteral(",[") + landLocation(flight)->urlCoordinates() + QLatin1Char(']');
    return s + QLatin1Char(']');
}

// GOOGLEMAPSINFO answers the rows alone, without the surrounding table.
void registerFlightMapPageProperties() {
    Flight::registerProperty(
        QStringLiteral("GOOGLEMAPSINFO"), [](Flight& f) -> QVariant { return googleMapsInfo(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("GOOGLEMAPSINFOSTRING"),
        [](Flight& f) -> QVariant { return googleMapsInfoString(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("GOOGLEMAPSSTARTURL"),
        [](Flight& f) -> QVariant { return googleMapsStartUrl(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("GOOGLEMAPSLANDURL"),
        [](Flight& f) -> QVariant { return googleMapsLandUrl(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("ASROZURIZIZTURNPOINTS"),
        [](Flight& f) -> QVariant { return asRozurizizTurnpoints(f); }, nullptr);
}

}  // namespace vs
