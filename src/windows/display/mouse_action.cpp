// The one entry of every mouse action on a flight display: the sample under the pointer in
// the charts (or the fix nearest to it on the map), markers and the difference display, the
// track-point information, the cursor lines, and the copy of the pane to the clipboard.

#include <cmath>

#include "foundation/texts.h"
#include "geo/distance.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "tracks/raw_flight.h"
#include "windows/display/baro_controller.h"
#include "windows/display/hard_copy.h"

namespace vs {

namespace {

template <class T>
const T* at(const QList<T>& series, int index) {
    return index >= 1 && index <= series.size() ? &series[index - 1] : nullptr;
}

}  // namespace

void BaroGraphicsController::onMouseAction(unsigned code, int x, int yFromTop) {
    if (!enabled() || !oGraphics_) return;
    Graphics& g = *oGraphics_;
    const int height = g.getDeviceHeight();
    // The pane counts y from its top edge; the kit, the draw objects and every area test
    // count it from the bottom. This is where it turns.
    const int y = height - yFromTop;
    const int eventX = x;

    BaroGraphicsControllerAction action;
    TrackPointInfo info;
    if (hasCharts())
        removeInteractiveBaroLines(false);
    else
        undrawNonStaticObjects();

    const bool inChart = hasCharts() && inChartWorld(x, y);
    const bool inMap = !inChart && inGpsWorld(x, y);
    if ((!inChart && !inMap) || (lFlightBased_ && !hasValidFlight())) {
        if (code == kRightButtonUp && currentModifiers().ctrl)
            canvasHardCopyToClipboard(oSurface_ ? oSurface_->widget() : nullptr, true);
        if (oSurface_) oSurface_->invalidateAll();
        return;
    }

    const double worldX = g.worldX(x);
    MapWork work;
    const DisplayHost* h = host();
    work.noPaintHelper = h && h->noPaintHelper().value_or(false);
    bool markerChanged = false;
    double chartWidth = 0;
    if (lFlightBased_ && hasCharts()) {
        markerChanged = action.setup(code, *this, oFlight_.get());
        chartWidth = xWorldEnd() - chartWorldOriginX() - mapWidthWithGap();
    }

    const QList<ChartPoint>& altitude = aGraphValues_.altitude;
    const QList<TrackRow>& track = aGraphValues_.track;
    int sampleIndex = 0;
    int trackIndex = 0;
    if (inChart) {
        // No sample on a pane too narrow for its charts.
        if (chartWidth > 0 && chartXMax_ > chartXMin_) {
            const double chartTime = std::round(
                chartXMin_ + (worldX - chartWorldOriginX()) * (chartXMax_ - chartXMin_) / chartWidth);
            if (factor() == 1) {
                for (qsizetype i = 0; i < altitude.size(); ++i)
                    if (altitude[i].x >= chartTime) {
                        sampleIndex = static_cast<int>(i + 1);
                        break;
                    }
            } else if (!altitude.isEmpty()) {
                const qsizetype n = altitude.size();
                sampleIndex = static_cast<int>(std::clamp<qsizetype>(
                    std::llround((worldX - chartWorldOriginX()) * n / chartWidth), 1, n));
            }
            for (qsizetype i = 0; i < track.size(); ++i)
                if (track[i].seconds >= chartTime) {
                    trackIndex = static_cast<int>(i + 1);
                    break;
                }
        }
    } else {
        mapWork(code, x, y, work);
        if (hasCharts()) {
            double best = 1000000;
            for (qsizetype i = 0; i < track.size(); ++i) {
                const double d = distBtwn(work.laenge, work.breite, track[i].laenge, track[i].breite, kDistFlat);
                if (d < best) {
                    best = d;
                    trackIndex = static_cast<int>(i + 1);
                }
            }
            if (trackIndex) {
                const double t = track[trackIndex - 1].seconds;
                for (qsizetype i = 0; i < altitude.size(); ++i)
                    if (altitude[i].x == t) {
                        sampleIndex = static_cast<int>(i + 1);
                        x = g.getPhysCoordX(chartWorldXOfTime(t));
                        break;
                    }
            }
        }
    }

    const int boxY = std::max(y - 10, height - (g.getPhysCoordY(chartAreaHeight() + chartWorldOriginY()) - 35));

    bool markerNotified = false;
    if (sampleIndex) {
        // A copy: the marker change below gives the display new values.
        const ChartPoint sample = altitude[sampleIndex - 1];
        if (action.setDiffMode) setDiffReference(x, sampleIndex, trackIndex);
        const qint64 seconds = std::llround(sample.x);
        const QString sampleText = secondsText(seconds);
        if (action.setMarker() && oFlight_) {
            const QString startBefore = oFlight_->startUtc();
            const QString landBefore = oFlight_->landUtc();
            if (action.setStartMarker) {
                oFlight_->setStartUtc(sampleText);
                nMarkStartX_ = x;
                if (!oFlight_->landUtc().isEmpty() && oFlight_->landUtc() < sampleText)
                    oFlight_->setLandUtc(sampleText);
            } else if (action.setLandMarker) {
                oFlight_->setLandUtc(sampleText);
                nMarkLandX_ = x;
                if (oFlight_->startUtc() > sampleText) oFlight_->setStartUtc(sampleText);
            }
            // Moving a marker that was set already changes the flight as much as setting it.
            if (oFlight_->startUtc() != startBefore || oFlight_->landUtc() != landBefore) markerChanged = true;
        }
        // The flight takes the change before the overlay is drawn: the charts of the flight are
        // drawn anew with it, and the line and box below then show over the new charts.
        if (markerChanged && oFlight_) {
            notifyMarkerChange(*oFlight_);
            markerNotified = true;
        }

        info.timeText = sampleText + QStringLiteral(" (") + barogramClockTime(*oFlight_, seconds) + QLatin1Char(')');
        info.altitudeText = numberText(sample.y) + QStringLiteral(" MSL");
        if (const ChartPoint* v = at(aGraphValues_.vario, sampleIndex))
            info.varioText = QString::asprintf("%10.2f", v->y).trimmed() + QStringLiteral(" m/s");
        if (const ChartPoint* d = at(aGraphValues_.distance, sampleIndex))
            info.distanceText = numberText(d->y) + QStringLiteral(" km ") + pdbTxt(98048);
        if (const ChartPoint* gl = at(aGraphValues_.gLoad, sampleIndex); gl && gl->y > 1)
            info.gForceText = numberText(gl->y) + QStringLiteral(" G");
        if (const ChartPoint* sp = at(aGraphValues_.speed, sampleIndex))
            info.speedText = numberText(sp->y) + QStringLiteral(" km/h");
        if (const ChartPoint* gr = at(aGraphValues_.glide, sampleIndex))
            info.speedText += QStringLiteral(" / ") + QString::asprintf("%4.1f", gr->y) + QStringLiteral(":1");

        if (lDiffMode_ && nDiffPos_ != 0) {
            if (const ChartPoint* ref = at(altitude, nDiffPos_)) {
                const qint64 refSeconds = std::llround(ref->x);
                if (seconds < refSeconds)
                    info.timeText += QStringLiteral(" / -") + secondsText(refSeconds - seconds);
                else
                    info.timeText += QStringLiteral(" / ") + secondsText(seconds - refSeconds);
                info.altitudeText += QStringLiteral(" / ") + numberText(sample.y - ref->y) + QStringLiteral(" m");
                const TrackRow* a = at(track, nDiffPosGps_);
                const TrackRow* b = at(track, trackIndex);
                if (nDiffPosGps_ != 0 && altitude.size() == track.size() && a && b) {
                    const double km = distBtwn(a->laenge / 100000.0, a->breite / 100000.0, b->laenge / 100000.0,
                                               b->breite / 100000.0, kDistGreatCircle);
                    info.distanceText += QStringLiteral(" / ") + numberText(km) + QStringLiteral(" km");
                    const double hours = std::abs(double(seconds) - ref->x) / 3600;
                    if (hours != 0)
                        info.distanceText += QStringLiteral(" / Ø ") + numberText(km / hours) + QStringLiteral(" km/h");
                }
            }
        }

        const int top = nYPhysHigh_ + g.getPhysCoordY(50);
        auto vertical = [&](const QString& name, int at, const QString& pen) {
            addDrawObject(name, std::make_shared<LineObject>(QPoint(at, nYPhysLow_), QPoint(at, top), namedPen(pen)),
                          false, false, 0);
        };
        vertical(QStringLiteral("CURSORLINE"), x, QStringLiteral("BLACKPEN"));
        if (lDiffMode_) vertical(QStringLiteral("LINESTART"), nDiffX_, QStringLiteral("BLUEPEN"));
        if (nMarkStartX_ != 0) vertical(QStringLiteral("LINEMANSTART"), nMarkStartX_, QStringLiteral("GREENPEN"));
        if (nMarkLandX_ != 0) vertical(QStringLiteral("LINEMANLAND"), nMarkLandX_, QStringLiteral("REDPEN"));
        addDrawObjectsTrackPointInfo(x, boxY, info);
        if (gps() && trackIndex) addDrawObjectsMarkerInMap(trackIndex);
    }
    if (inMap) mapBoxes(eventX, boxY, work);

    if (oSurface_ && oSurface_->redrawOnMouseAction().value_or(true)) oSurface_->invalidateAll();
    if (markerChanged && oFlight_ && !markerNotified) notifyMarkerChange(*oFlight_);
    if (inMap) mapFollowUp(code, work);

    if (action.adjustOffset && sampleIndex && oFlight_) {
        const std::shared_ptr<Barogram> baro = flightBaro(*oFlight_);
        const double last = baro && !baro->graphValues().altitude.isEmpty() ? baro->graphValues().altitude.last().x : 0;
        if (last > 0)
            if (BaroControlWindow* window = controlWindow())
                window->setFlightPosition(static_cast<int>(altitude[sampleIndex - 1].x / last * 100));
    }
}

}  // namespace vs
