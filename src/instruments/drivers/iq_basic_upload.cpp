// The upload texts of the IQ Basic: one "WP " line per place after ACT_32_00, and the route as
// ACT_40_00 followed by ACT_42_00 and one "RP " line per route point.

#include <cmath>

#include "foundation/codec.h"
#include "foundation/trace.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/iq_basic_driver.h"

namespace vs {

namespace {

constexpr int kDefaultRadius = 100;
constexpr int kMaxRoutePoints = 98;
constexpr int kRoutePauseMs = 1200;

}  // namespace

QString IqBasic::coordinateText(qint32 value) {
    const qint64 milli = std::llround(std::fabs(value / 100000.0) * 60000.0);  // thousandths of a minute
    const qint64 rest = milli % 60000;
    QString text = QString::number(milli / 60000 * 100 + rest / 1000) + QLatin1Char('.') +
                   QString::number(rest % 1000).rightJustified(3, QLatin1Char('0'));
    text = text.rightJustified(9, QLatin1Char(' '));
    text.insert(3, QLatin1Char('\''));
    return text;
}

QByteArray IqBasic::placeLine(const QString& mark, const Location& place, int radius) {
    // The instrument's fields end at ";": a name keeps none of its own.
    const QString name = pbrFieldText(mark + place.waypointNameForVario()).replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString line = name.leftJustified(16, QLatin1Char(' '), true) + QLatin1Char(';') +
                         (place.breite < 0 ? QStringLiteral("S ") : QStringLiteral("N ")) + coordinateText(place.breite) +
                         QLatin1Char(';') + (place.laenge < 0 ? QStringLiteral("W ") : QStringLiteral("E ")) +
                         coordinateText(place.laenge) + QLatin1Char(';') +
                         QString::number(place.hoehe).rightJustified(6, QLatin1Char(' ')) + QLatin1Char(';') +
                         QString::number(radius).rightJustified(6, QLatin1Char(' '));
    return toWin1252(line) + "\r\n";
}

QByteArray IqBasic::location2WaypointSequence(const UploadPlace& place) {
    if (place.isAirspace()) return {};
    return "ACT_32_00\r\n" + placeLine(QStringLiteral("WP "), *placeRecord(place), kDefaultRadius);
}

QList<RouteStep> IqBasic::getRouteSequence(const QList<SelectionEntry>& route, const QString& name) {
    Q_UNUSED(name);  // the instrument keeps one route without a name
    if (route.isEmpty() || firmwareAsNum() < 1.21) return {RouteStep::sentence("")};
    QList<RouteStep> steps{RouteStep::sentence("ACT_40_00\r\n"), RouteStep::pause(kRoutePauseMs)};
    const qsizetype count = std::min<qsizetype>(route.size(), kMaxRoutePoints);
    for (qsizetype i = 0; i < count; ++i) {
        const SelectionEntry& entry = route[i];
        if (!entry.place) continue;
        const int cylinder = entry.routePoint ? entry.routePoint->cylinder : 0;
        const QByteArray text = "ACT_42_00\r\n" + placeLine(QStringLiteral("RP "), *placeRecord(*entry.place),
                                                            cylinder != 0 ? cylinder : kDefaultRadius);
        safeDebOut32({fromWin1252(text)});
        steps << RouteStep::sentence(text + "\r\n");
    }
    return steps;
}

}  // namespace vs
