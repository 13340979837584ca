// The objects a mouse action adds: the track marker and the reference marker on the map,
// the track-point information in its three layouts, and zooming the map or the charts.

#include "foundation/colours.h"
#include "foundation/texts.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

// The circle around fix n (1-based) of the flight's own track; none when n is outside it.
DrawObjectPtr fixCircle(const BaroGraphicsController& c, int n, const QString& pen, const QString& brush) {
    if (!c.flight()) return nullptr;
    const std::shared_ptr<Barogram> baro = flightBaro(*c.flight());
    if (!baro) return nullptr;
    const QList<TrackRow>& track = baro->graphValues().track;
    if (n < 1 || n > track.size()) return nullptr;
    const int x = c.laengeToPhysX(track[n - 1].laenge);
    const int y = c.breiteToPhysY(track[n - 1].breite);
    const int r = c.fullGps() ? 10 : 5;
    auto circle = std::make_shared<EllipseObject>(QPoint(x - r, y - r), QSize(2 * r, 2 * r), namedPen(pen),
                                                  namedBrush(brush));
    circle->setRasterOperation(3);
    return circle;
}

}  // namespace

void BaroGraphicsController::addDrawObjectsMarkerInMap(int trackIndex) {
    if (const DrawObjectPtr circle =
            fixCircle(*this, trackIndex, QStringLiteral("REDPENGPS"), QStringLiteral("BRUSHREDXOR")))
        addDrawObject(QStringLiteral("MARKER"), circle, false, false, 0);
    if (lDiffMode_) addDrawObjectsDiffMarkerInMap();
}

void BaroGraphicsController::addDrawObjectsDiffMarkerInMap() {
    if (const DrawObjectPtr circle =
            fixCircle(*this, nDiffPosGps_, QStringLiteral("BLUEPENGPS"), QStringLiteral("BRUSHBLACKXOR")))
        addDrawObject(QStringLiteral("MARKER2"), circle, true, false, 0);
}

void BaroGraphicsController::addDrawObjectsTrackPointInfo(int x, int y, const TrackPointInfo& info) {
    if (!controlWindow() || !oGraphics_) return;
    const int w = lDiffMode_ ? 190 : 90;
    const bool sinking = info.varioText.contains(QLatin1Char('-'));
    const QString vario = QString(info.varioText).remove(QLatin1Char('-'));
    const QColor varioColour = sinking ? getColor(255, 0, 0) : getColor(0, 128, 0);
    auto text = [&](const QString& name, int tx, int ty, const QString& t, const QString& font,
                    const QColor& colour, bool map) {
        addDrawObject(name, std::make_shared<TextObject>(QPoint(tx, ty), t, namedFont(font), colour), map, false, 0);
    };
    if (gps() && fullGps()) {
        const int y0 = gpsAreaBottomPhys() - 20;
        const int x0 = oGraphics_->getPhysCoordX(chartWorldOriginX());
        const QColor grey(140, 140, 140);
        const QString font = QStringLiteral("FONTMEDIUM");
        text(QStringLiteral("TEXT1"), x0, y0, pdbTxt(14052) + QStringLiteral("   ") + info.timeText, font, grey, false);
        text(QStringLiteral("TEXT2"), x0 + 330, y0, info.altitudeText, font, grey, false);
        text(QStringLiteral("TEXT3"), x0 + 460, y0, vario, font, varioColour, false);
        text(QStringLiteral("TEXT4"), x0 + 550, y0, info.distanceText, font, grey, false);
        text(QStringLiteral("TEXT5"), x0 + 640, y0, info.speedText, font, grey, false);
        return;
    }
    if (gps()) {
        const int y0 = gpsAreaTopPhys() - 10;
        const int x0 = gpsAreaLeftPhys() + 5;
        const QColor dark(40, 40, 40);
        const QString font = QStringLiteral("FONTSMALL");
        text(QStringLiteral("TEXT1"), x0, y0 - 5, info.timeText, font, dark, true);
        text(QStringLiteral("TEXT2"), x0, y0 - 15, info.altitudeText, font, dark, true);
        text(QStringLiteral("TEXT3"), x0, y0 - 25, vario, font, varioColour, true);
        text(QStringLiteral("TEXT4"), x0, y0 - 35, info.distanceText, font, dark, true);
        text(QStringLiteral("TEXT5"), x0, y0 - 45, info.speedText, font, dark, true);
        return;
    }
    if (x >= oGraphics_->getPhysCoordX(xWorldEnd()) - w) x -= w;
    const QColor g(70, 70, 70);
    const QString font = QStringLiteral("FONTSMALL");
    int d = 6;
    text(QStringLiteral("TEXT1"), x + 5, y - d, info.timeText, font, g, false);
    d += 10;
    text(QStringLiteral("TEXT2"), x + 5, y - d, info.altitudeText, font, g, false);
    d += 10;
    text(QStringLiteral("TEXT3"), x + 5, y - d, vario, font, varioColour, false);
    if (!info.gForceText.isEmpty()) {
        d += 10;
        text(QStringLiteral("TEXT4"), x + 5, y - d, info.gForceText, font, g, false);
    }
    d += 10;
    text(QStringLiteral("TEXT5"), x + 5, y - d, info.distanceText, font, g, false);
    d += 10;
    text(QStringLiteral("TEXT6"), x + 5, y - d, info.speedText, font, g, false);
    d += 1;
    addDrawObject(QStringLiteral("TEXTBG"),
                  std::make_shared<RectangleObject>(QPoint(x + 2, y - d), QSize(w, d + 8), QPen(Qt::NoPen),
                                                    namedBrush(QStringLiteral("BRUSHWHITE"))),
                  false, false, 0);
}

void BaroGraphicsController::zoomIn() {
    if (gps()) {
        GeoGraphicsController::zoomIn();
        return;
    }
    if (BaroControlWindow* window = controlWindow()) window->pshZoomIn();
}

void BaroGraphicsController::zoomOut() {
    if (gps()) {
        GeoGraphicsController::zoomOut();
        return;
    }
    if (factor() > 1)
        if (BaroControlWindow* window = controlWindow()) window->pshZoomOut();
}

}  // namespace vs
