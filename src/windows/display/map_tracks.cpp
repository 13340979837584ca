// Tracks on the map: each flight's track thinned to one point per 10 seconds, in one colour
// per flight or in segments coloured by climb or by airspace violation; the contest route
// of the flight's optimisation; take-off, landing and the line between them.

#include <QSet>
#include <cmath>

#include "foundation/colours.h"
#include "app/config.h"
#include "app/startup_tables.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

// The colour of further tracks, shared by all displays for the whole run.
struct TrackColourState {
    int red = 0;
    int green = 0;
    int blue = 0;
};
TrackColourState& colourState() {
    static TrackColourState state;
    return state;
}

const QList<TrackColorRow>& colourTable() {
    if (trackColors().isEmpty()) setupTrackColors();
    return trackColors();
}

// 1-based row of the first class whose bound lies above the climb; the last row for a climb
// beyond every bound (99 m/s and more).
int climbClass(double climb) {
    const QList<TrackColorRow>& table = colourTable();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].bound > climb) return i + 1;
    return static_cast<int>(table.size());
}

QColor classColour(int row) {
    const QList<TrackColorRow>& table = colourTable();
    if (row < 1 || row > table.size()) return getColor(0, 0, 0);
    return table[row - 1].color;
}

}  // namespace

void BaroGraphicsController::resetTrackColourState() {
    colourState() = TrackColourState{};
}

void BaroGraphicsController::addTrackObjects() {
    QList<FlightPtr> list;
    if (oSurface_)
        if (const auto tracks = oSurface_->tracks()) list = *tracks;
    if (list.isEmpty() && lFlightBased_ && oFlight_) list.append(oFlight_);
    for (int n = 1; n <= list.size(); ++n) {
        addTrack(list[n - 1].get(), n);
        if (lAllTaskObjects_ || list.size() == 1) addTaskObjects(list[n - 1].get(), n);
    }
}

void BaroGraphicsController::addTrack(Flight* flight, quint32 number) {
    TrackColourState& state = colourState();
    QColor colour;
    if (number <= 1) {
        colour = namedColour(QStringLiteral("COLORMAPTRACK"));
        state = {colour.red(), colour.green(), colour.blue()};
    } else {
        state.red = state.red > 225 ? 0 : state.red + 30;
        state.green = state.green > 215 ? 0 : state.green + 40;
        state.blue = state.blue > 220 ? 0 : state.blue + 35;
        colour = getColor(state.red, state.green, state.blue);
    }
    if (!flight) return;
    const std::shared_ptr<Barogram> baro = flightBaro(*flight);
    if (!baro || baro->graphValues().isEmpty()) return;
    const QList<TrackRow>& rows = baro->graphValues().track;
    const qsizetype m = rows.size();
    if (m == 0) return;

    // One point per 10 seconds, the first and the last always.
    QList<qsizetype> kept;
    qint64 last = 0;
    for (qsizetype i = 0; i < m; ++i) {
        const qint64 t = rows[i].seconds;
        if (i == 0 || i == m - 1 || t - last >= 10) {
            kept.append(i);
            last = t;
        }
    }

    auto device = [&](qsizetype row) {
        return QPoint(laengeToPhysX(rows[row].laenge), breiteToPhysY(rows[row].breite));
    };
    auto emitLine = [&](const QString& name, const QList<qsizetype>& points, const QColor& c, double width) {
        const QPoint first = device(points.first());
        const QPoint second = points.size() > 1 ? device(points[1]) : first;
        QList<LineVertex> further;
        further.reserve(points.size());
        for (qsizetype k = 2; k < points.size(); ++k) {
            const QPoint p = device(points[k]);
            further.append({p.x(), p.y(), c});
        }
        addDrawObjectAsStaticGps(name, std::make_shared<LineObjectExtended>(first, second, c, 0, further, width));
    };

    const QString base = QStringLiteral("TRACK") + QString::number(number);
    const DisplayHost* h = host();
    const bool violations = h && h->forceViolations().value_or(false);
    const bool climb = !violations && currentConfig()->googleMapsShowClimb;
    if (!violations && !climb) {
        emitLine(base, kept, colour, 2);
        return;
    }

    QSet<int> violated;
    if (violations)
        for (const QVariant& v : flight->violationPoints()) violated.insert(v.toInt());
    auto stateOf = [&](qsizetype row) {
        return violations ? (violated.contains(static_cast<int>(row + 1)) ? 1 : 0)
                          : climbClass(rows[row].climb);
    };
    int firstPositive = 1;
    {
        const QList<TrackColorRow>& table = colourTable();
        for (int i = 0; i < table.size(); ++i)
            if (table[i].bound > 0) {
                firstPositive = i + 1;
                break;
            }
    }
    auto colourOf = [&](int s) {
        if (violations) return s ? classColour(11) : classColour(4);
        return classColour(s);
    };
    const double width = violations ? 3 : 2;
    int current = violations ? (violated.contains(1) ? 1 : 0) : firstPositive - 1;
    QList<qsizetype> running{kept.first()};
    int k = 0;
    int s = current;
    for (const qsizetype row : kept) {
        s = stateOf(row);
        if (s != current && running.size() >= 2) {
            emitLine(base + QLatin1Char('_') + QString::number(k++), running, colourOf(current), width);
            running = {running.last()};
            current = s;
        }
        running.append(row);
    }
    if (!running.isEmpty())
        emitLine(base + QLatin1Char('_') + QString::number(k++), running, colourOf(s), width);
}

void BaroGraphicsController::addExtendedTrackInfo(Flight* flight) {
    if (!flight) return;
    const std::shared_ptr<Barogram> baro = flightBaro(*flight);
    if (!baro || baro->graphValues().isEmpty() || baro->graphValues().track.isEmpty()) return;
    const TrackRow& first = baro->graphValues().track.first();
    const TrackRow& last = baro->graphValues().track.last();
    const QPoint a(laengeToPhysX(first.laenge), breiteToPhysY(first.breite));
    const QPoint b(laengeToPhysX(last.laenge), breiteToPhysY(last.breite));
    const QFont font = namedFont(QStringLiteral("FONTSMALL"));
    addDrawObjectAsStaticGps(QStringLiteral("START"),
                             std::make_shared<TextObjectExtended>(a, QString(), font, predefinedColour(2),
                                                                  QStringLiteral("START")));
    addDrawObjectAsStaticGps(QStringLiteral("LAND"),
                             std::make_shared<TextObjectExtended>(b, QString(), font, predefinedColour(6),
                                                                  QStringLiteral("LAND")));
    const QColor line = namedColour(QStringLiteral("COLORMAPSTARTLAND"));
    if (!isWhite(line))
        addDrawObjectAsStaticGps(QStringLiteral("STARTLAND"),
                                 std::make_shared<LineObjectExtended>(a, b, line, 2, QList<LineVertex>{}, 1));
}

void BaroGraphicsController::addTaskObjects(Flight* flight, quint32 number) {
    if (!flight) return;
    addTaskTypeObjects(faiWaypoints(*flight), QStringLiteral("COLORMAPFAI"), number);
    addTaskTypeObjects(fldWaypoints(*flight), QStringLiteral("COLORMAPFLD"), number);
    addTaskTypeObjects(fstWaypoints(*flight), QStringLiteral("COLORMAPFST"), number);
}

void BaroGraphicsController::addTaskTypeObjects(const QVariantList& points, const QString& colourSymbol,
                                                quint32 number) {
    const QString name = (colourSymbol + QString::number(number)).right(3);
    const QColor colour = namedColour(colourSymbol);
    if (isWhite(colour) || points.isEmpty()) return;
    QList<QPoint> device;
    device.reserve(points.size());
    for (const QVariant& p : points) {
        const QVariantList pair = p.toList();
        device.append(QPoint(laengeToPhysX(pair.value(0).toDouble()), breiteToPhysY(pair.value(1).toDouble())));
    }
    QList<LineVertex> further;
    for (qsizetype i = 2; i < device.size(); ++i) further.append({device[i].x(), device[i].y(), colour});
    addDrawObjectAsStaticGps(name, std::make_shared<LineObjectExtended>(
                                       device.first(), device.size() > 1 ? device[1] : device.first(),
                                       colour, 0, further, 1));
}

}  // namespace vs
