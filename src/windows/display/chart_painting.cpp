// Chart painting: a series of the current graph values as a line, a filled area or a
// smoothed curve, and the take-off and landing lines and time marks over the charts.

#include <cmath>

#include "foundation/colours.h"
#include "foundation/trace.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

const QList<ChartPoint>* seriesOf(const GraphValues& v, int series) {
    switch (series) {
        case 1: return &v.altitude;
        case 2: return &v.vario;
        case 3: return &v.speed;
        case 6: return &v.distance;
        case 7: return &v.terrain;
        case 8: return &v.glide;
        case 9: return &v.gLoad;
        default: return nullptr;
    }
}

}  // namespace

void BaroGraphicsController::paintChartLine(const ChartParams& params, int series, int colour) {
    const QList<ChartPoint>* values = seriesOf(aGraphValues_, series);
    if (!values || !oGraphics_) return;
    const int c = colour == 0 ? params.curveColour : colour;
    oGraphics_->paintChartLine(chartWorldOriginX(), chartWorldOriginY(), params, *values, kitColour(c));
}

namespace {
// The plot area of a chart's band as a device clip: from the chart origin's first unit to
// the chart's right end, one pixel short on each side.
void clipToBand(Graphics& g, const ChartParams& params, double ox, double oy) {
    const double left = g.physX(ox + 1);
    const double bottom = g.physY(oy + params.bandLow);
    const double width = params.xRight * g.scaleX() - 1;
    const double height = (params.bandHigh - params.bandLow) * g.scaleY() - 1;
    g.setClipRegion(left, bottom, width, height);
}
}  // namespace

void BaroGraphicsController::paintChartIntegral(const ChartParams& params, int series,
                                                const QList<QColor>& colours) {
    const QList<ChartPoint>* values = seriesOf(aGraphValues_, series);
    if (!values || !oGraphics_) return;
    clipToBand(*oGraphics_, params, chartWorldOriginX(), chartWorldOriginY());
    // A failure of one filled area leaves that chart without it; the paint goes on.
    try {
        const QColor fill = colours.isEmpty() ? kitColour(params.curveColour) : colours.first();
        oGraphics_->paintChartIntegral(chartWorldOriginX(), chartWorldOriginY(), params, *values, fill);
    } catch (const std::exception& e) {
        VS_TRACE(QStringLiteral("PAINTCHARTINTEGRAL"), QString::fromUtf8(e.what()));
    }
}

void BaroGraphicsController::paintChartSpline(const ChartParams& params, int series,
                                              double smoothing, bool onlyPositive, int colour) {
    const QList<ChartPoint>* values = seriesOf(aGraphValues_, series);
    if (!values || !oGraphics_) return;
    if (onlyPositive) {
        double sum = 0;
        for (const ChartPoint& p : *values) sum += p.y;
        if (!(sum > 0)) return;
    }
    clipToBand(*oGraphics_, params, chartWorldOriginX(), chartWorldOriginY());
    try {
        const int c = colour == 0 ? params.curveColour : colour;
        oGraphics_->paintChartSpline(chartWorldOriginX(), chartWorldOriginY(), params, *values,
                                     smoothing, kitColour(c));
    } catch (const std::exception& e) {
        VS_TRACE(QStringLiteral("PAINTCHARTSPLINE"), QString::fromUtf8(e.what()));
    }
}

void BaroGraphicsController::drawChartMarkers() {
    if (!oFlight_ || !oGraphics_) return;
    const std::shared_ptr<Barogram> baro = flightBaro(*oFlight_);
    if (!baro || baro->graphValues().isEmpty()) return;
    Graphics& g = *oGraphics_;
    const int top = nYPhysHigh_ + g.getPhysCoordY(50);

    if (!oFlight_->startUtc().isEmpty()) {
        nMarkStartX_ = g.getPhysCoordX(chartWorldXOfTime(Barogram::secondsOfTime(oFlight_->startUtc())));
        addDrawObject(QStringLiteral("LINEMANSTART"),
                      std::make_shared<LineObject>(QPoint(nMarkStartX_, nYPhysLow_), QPoint(nMarkStartX_, top),
                                                   namedPen(QStringLiteral("GREENPEN"))),
                      false, false);
    }
    if (!oFlight_->landUtc().isEmpty()) {
        nMarkLandX_ = g.getPhysCoordX(chartWorldXOfTime(Barogram::secondsOfTime(oFlight_->landUtc())));
        addDrawObject(QStringLiteral("LINEMANLAND"),
                      std::make_shared<LineObject>(QPoint(nMarkLandX_, nYPhysLow_), QPoint(nMarkLandX_, top),
                                                   namedPen(QStringLiteral("REDPEN"))),
                      false, false);
    }

    g.setLineColor(getColor(128, 192, 128));
    g.setLinePattern(2);
    const int bands = static_cast<int>(aBaroPreset_.size());
    if (bands >= 1 && bands <= aDef_.size()) {
        const QList<Band>& layout = aDef_[bands - 1];
        const double oy = chartWorldOriginY();
        for (int i = 0; i < bands; ++i) {
            for (const double v : baro->graphValues().markers) {
                // A zoomed chart shows only the marks of its window.
                if (v < chartXMin_ || v > chartXMax_) continue;
                const double x = chartWorldXOfTime(v);
                g.paintLine(x, oy + layout[i].low, x, oy + layout[i].high);
                if (i == bands - 1) {
                    g.setStringFont(9);
                    g.setStringColor(getColor(108, 172, 108));
                    const QString label = secondsText(static_cast<qint64>(std::llround(v)));
                    g.paintString(x - g.getStringWidth(label) / 2, layout[i].high + 55, label);
                }
            }
        }
    }
    g.setLineColor(getColor(0, 0, 0));
    g.setLinePattern(0);
}

}  // namespace vs
