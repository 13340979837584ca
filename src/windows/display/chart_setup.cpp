// Chart set-up and scaling: the zoom window of the graph values, the chart description of
// a paint, the six chart definitions with their axes, and the axis labels.

#include <QtMath>
#include <cmath>

#include "foundation/colours.h"
#include "foundation/texts.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

// Cuts a window of about size / f entries around the position; the window may reach the
// series' last entry.
template <class T>
void cutSeries(QList<T>& series, qsizetype pos, int f) {
    const qsizetype size = series.size();
    if (size == 0) return;
    qsizetype count = std::max<qsizetype>(1, std::llround(double(size) / f));
    const qsizetype start =
        std::max<qsizetype>(1, std::min<qsizetype>(pos - count / 2, size - count + 1));
    count = std::min(count, size - start + 1);
    series = series.mid(start - 1, count);
}

}  // namespace

int BaroGraphicsController::setFactor(int f) {
    nFactor_ = std::max(1, f);
    updateGraphValues();
    return nFactor_;
}

int BaroGraphicsController::setFlightPosition(int percent) {
    nFlightPosition_ = percent;
    updateGraphValues();
    return nFlightPosition_;
}

void BaroGraphicsController::updateGraphValues() {
    std::shared_ptr<Barogram> baro = oFlight_ ? flightBaro(*oFlight_) : nullptr;
    if (!baro || baro->graphValues().isEmpty()) {
        aGraphValues_.clear();
        return;
    }
    const int f = factor();
    aGraphValues_ = baro->graphValues();
    if (gps() || f == 1) return;
    const qsizetype len = aGraphValues_.altitude.size();
    const qsizetype pos = std::max<qsizetype>(
        1, std::min<qsizetype>(len, std::llround(double(flightPosition()) * len / 100.0)));
    cutSeries(aGraphValues_.altitude, pos, f);
    cutSeries(aGraphValues_.vario, pos, f);
    cutSeries(aGraphValues_.speed, pos, f);
    cutSeries(aGraphValues_.track, pos, f);
    cutSeries(aGraphValues_.distance, pos, f);
    cutSeries(aGraphValues_.terrain, pos, f);
    cutSeries(aGraphValues_.glide, pos, f);
    cutSeries(aGraphValues_.gLoad, pos, f);
    aGraphValues_.markers.clear();
}

double roundTimeStep(double seconds) {
    // Steps a pilot reads at a glance: seconds, then 1, 2, 5, 10, 15 and 30 minutes, then hours.
    static constexpr double kSteps[] = {1,    2,    5,    10,   15,    30,    60,    120,   300,
                                        600,  900,  1800, 3600, 7200,  10800, 21600, 43200, 86400};
    if (!(seconds > 0)) return 1;
    if (seconds > 86400) return 86400 * std::round(seconds / 86400);
    double best = kSteps[0];
    for (const double step : kSteps)
        if (std::abs(std::log(step / seconds)) < std::abs(std::log(best / seconds))) best = step;
    return best;
}

ChartParams BaroGraphicsController::getChartParameterArray() {
    ChartParams p;
    p.xRight = 0;
    if (!hasCharts()) return p;
    p.xLeft = 1;
    p.xRight = xWorldEnd() - chartWorldOriginX() - mapWidthWithGap();
    p.xMin = 0;
    if (hasBaroFlight()) {
        const std::shared_ptr<Barogram> baro = flightBaro(*oFlight_);
        if (!gps() && factor() > 1 && !aGraphValues_.altitude.isEmpty()) {
            p.xMin = aGraphValues_.altitude.first().x;
            p.xMax = aGraphValues_.altitude.last().x;
            p.xStep = roundTimeStep((p.xMax - p.xMin) / 6);
        } else {
            p.xMax = baro->seconds();
            p.xStep = roundTimeStep(baro->seconds() * 0.9 / (gps() ? 3 : 6));
        }
    } else {
        p.xMax = p.xMin + 1;
        p.xStep = 1;
    }
    fVirtualFactorX_ = p.xRight == 0 ? 0.0 : p.xMax / p.xRight;
    chartXMin_ = p.xMin;
    chartXMax_ = p.xMax;
    chartWidth_ = p.xRight;
    p.xLabel = [](double v) { return secondsText(static_cast<qint64>(std::llround(v))); };
    p.mapShown = gps();
    p.background = getColor(255, 255, 218);
    p.gridColour = getColor(218, 218, 218);
    debOutBaro(&p);
    return p;
}

double BaroGraphicsController::chartWorldXOfTime(double seconds) const {
    const double span = chartXMax_ - chartXMin_;
    if (span == 0.0) return chartWorldOriginX();
    return chartWorldOriginX() + (seconds - chartXMin_) * chartWidth_ / span;
}

ChartLimits BaroGraphicsController::setChartLimits(double maxG) {
    ChartLimits l;
    l.maxG = maxG;
    if (!hasBaroFlight()) return l;
    const GraphValues& v = flightBaro(*oFlight_)->graphValues();
    double altMin = 99999, altMax = 0, varioMin = 0, varioMax = 0;
    for (const ChartPoint& p : v.altitude) {
        altMin = std::min(altMin, p.y);
        altMax = std::max(altMax, p.y);
    }
    for (const ChartPoint& p : v.vario) {
        varioMin = std::min(varioMin, p.y);
        varioMax = std::max(varioMax, p.y);
    }
    for (const ChartPoint& p : v.speed) l.maxSpeed = std::max(l.maxSpeed, p.y);
    for (const ChartPoint& p : v.distance) l.maxDistance = std::max(l.maxDistance, p.y);
    for (const ChartPoint& p : v.terrain) altMin = std::min(altMin, p.y);
    for (const ChartPoint& p : v.glide) l.maxGlide = std::max(l.maxGlide, p.y);
    for (const ChartPoint& p : v.gLoad) l.maxG = std::max(l.maxG, p.y);

    auto define = [this](int row, const QString& symbol, double low, double high, double step,
                         const QString& title, int colour, int series) {
        ChartDefinition& d = aSet_[row];
        d = ChartDefinition{symbol, true, low, high, step, {}, title, colour, series};
    };

    const double altLow = std::max(0.0, 100 * std::trunc(altMin / 100));
    const double altHigh = std::max(0.0, 100 * std::trunc((altMax + 100) / 100));
    double altStep = 100;
    while (altStep * 8 < altHigh) altStep += 100;
    define(0, QStringLiteral("MSL"), altLow, altHigh, altStep, pdbTxt(13146), 4, 1);

    qint32 upper = static_cast<qint32>(std::trunc(std::abs(varioMax))) + 1;
    if (upper % 2 != 0) ++upper;
    qint32 lower = -static_cast<qint32>(std::trunc(std::abs(varioMin))) - 1;
    if (lower % 2 != 0) --lower;
    qint32 step = (upper - lower) / 8;
    if (step % 2 != 0) --step;
    step = std::max(1, step);
    define(1, QStringLiteral("VARIO"), lower, upper, step, pdbTxt(130), 1, 2);
    l.varioLow = lower;
    l.varioHigh = upper;

    define(2, QStringLiteral("SPEED"), 0, std::round(l.maxSpeed * 10) / 10 + 10, 10,
           pdbTxt(98050), 2, 3);

    const double d = l.maxDistance;
    const double distStep = d >= 200 ? 25 : d > 100 ? 20 : d > 50 ? 10 : d > 20 ? 5 : d > 10 ? 2 : 1;
    define(3, QStringLiteral("DISTANCE"), 0, std::trunc(d) + 1, distStep, pdbTxt(14055), 16, 6);
    define(4, QStringLiteral("GLIDERATIO"), 0, 20, 5, pdbTxt(98051), 5, 8);
    define(5, QStringLiteral("GFORCE"), 0, std::trunc(l.maxG) + 1, 1, pdbTxt(98052), 16, 9);
    return l;
}

QString BaroGraphicsController::chartLabel(const QString& kind, double value) {
    auto shown = [](const QString& text) { return QLatin1Char('\t') + text.rightJustified(8); };
    auto whole = [](double v) { return QString::number(static_cast<qint64>(std::trunc(v))); };
    auto oneDecimal = [](double v) { return QString::asprintf("%10.1f", v).trimmed(); };
    const QString k = kind.toUpper();
    if (k == QLatin1String("MSL")) {
        if (altitudeLabelCounter_++ == 0) return {};
        return shown(whole(value) + QStringLiteral(" m"));
    }
    if (k == QLatin1String("VARIO")) {
        if (value == limits_.varioLow || value == limits_.varioHigh) return {};
        return shown(oneDecimal(value) + QStringLiteral(" m/s"));
    }
    if (k == QLatin1String("SPEED")) {
        if (value == 0 || value == std::round(limits_.maxSpeed * 10) / 10 + 10) return {};
        return shown(whole(value) + QStringLiteral(" km/h"));
    }
    if (k == QLatin1String("DISTANCE")) {
        if (value == 0 || value == std::trunc(limits_.maxDistance) + 1) return {};
        return shown(whole(value) + QStringLiteral(" km"));
    }
    if (k == QLatin1String("GLIDERATIO")) {
        if (value == 0 || value == std::trunc(limits_.maxGlide) + 1) return {};
        return shown(whole(value) + QStringLiteral(":1"));
    }
    if (k == QLatin1String("GFORCE")) {
        if (value == 0 || value == std::trunc(limits_.maxG) + 1) return {};
        return shown(oneDecimal(value) + QStringLiteral(" G"));
    }
    return {};
}

}  // namespace vs
