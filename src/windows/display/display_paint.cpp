// The display's full paint: background, charts, the map with relief tiles or a coordinate
// grid, the static map objects and the marker lines. Everything the kit paints goes into
// the pane's backing picture; the draw objects are painted over it by the pane.

#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "foundation/colours.h"
#include "foundation/profiler.h"
#include "geo/relief_tiles.h"
#include "logbook/flight.h"
#include "places/location.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

TileOfferHandler& tileOfferHandler() {
    static TileOfferHandler handler;
    return handler;
}

// The relief picture of the tile at the point without asking anything: "OCEAN", the full
// picture's path when all three sizes are there, else empty.
QString reliefPicture(double laenge, double breite) {
    const QString tile = grad2Srtm(laenge, breite);
    if (isOcean(tile)) return QStringLiteral("OCEAN");
    const QString base = GeoGraphicsController::tileFile(tile).chopped(4);
    const QString full = base + QStringLiteral(".jpg");
    if (QFile::exists(full) && QFile::exists(base + QStringLiteral("_2000.jpg")) &&
        QFile::exists(base + QStringLiteral("_500.jpg")))
        return full;
    return {};
}

// The device pixels between a band's bottom and the top of the band below it (device y runs
// up); -1 for the lowest band, whose labels have the pane's rest.
double labelRoomBelow(const Graphics& g, const QList<Band>& layout, int band, double originY) {
    const auto top = [&](const Band& b) { return std::max(g.physY(originY + b.low), g.physY(originY + b.high)); };
    const auto bottom = [&](const Band& b) { return std::min(g.physY(originY + b.low), g.physY(originY + b.high)); };
    const double from = bottom(layout[band]);
    double room = -1;
    for (int j = 0; j < layout.size(); ++j) {
        if (j == band || top(layout[j]) > from) continue;
        room = room < 0 ? from - top(layout[j]) : std::min(room, from - top(layout[j]));
    }
    return room;
}

}  // namespace

void setTileOfferHandler(TileOfferHandler handler) {
    tileOfferHandler() = std::move(handler);
}

void BaroGraphicsController::offerMissingTile(double laenge, double breite) {
    // Never a dialog inside a paint: the offer to download comes after it, once per tile and
    // run; a display that still exists then paints again with what arrived.
    if (tileOfferHandler()) {
        tileOfferHandler()(laenge, breite);
        return;
    }
    static QSet<QString> offered;
    const QString tile = grad2Srtm(laenge, breite);
    if (offered.contains(tile)) return;
    offered.insert(tile);
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, [alive, this, laenge, breite] {
        const bool arrived = !testBmp(laenge, breite).isEmpty();
        if (const auto a = alive.lock(); a && *a && arrived) onPaint();
    });
}

void BaroGraphicsController::onPaint() {
    if (!oGraphics_) return;
    Graphics& g = *oGraphics_;
    struct EndPaint {
        Graphics& g;
        DisplaySurface* surface;
        ~EndPaint() {
            g.end();
            if (surface) surface->invalidateAll();
        }
    } endPaint{g, oSurface_};
    g.begin();
    staticsChanged();
    for (DrawEntry& e : aDrawObjects_) e.drawn = false;
    g.resetClip();
    g.setBackgroundColor(getColor(217, 224, 225));
    g.paintEraseCanvas();
    lDiffMode_ = false;
    nMarkStartX_ = 0;
    nMarkLandX_ = 0;
    if (g.getDeviceWidth() <= 0) return;
    if (!oFlight_ && !lMapOnly_) return;

    aBaroPreset_.clear();
    if (oSurface_) {
        // At most three known kinds: the bands and the definitions have rows for no more.
        for (const QString& kind : oSurface_->baroPreset().value_or(QStringList())) {
            const QString k = kind.toUpper();
            if (chartKinds().contains(k) && aBaroPreset_.size() < 3) aBaroPreset_.append(k);
        }
    }
    initGraphics();
    removeStaticDrawObjects();

    if (!lMapOnly_ && !aBaroPreset_.isEmpty()) {
        nYPhysLow_ = g.getPhysCoordY(chartWorldOriginY());
        nPosDef_ = static_cast<quint32>(aBaroPreset_.size());
        nYPhysHigh_ = g.getPhysCoordY(aDef_[nPosDef_ - 1].last().high);
        if (lFlightBased_ && hasCharts() && hasBaroFlight()) {
            limits_ = setChartLimits(0);
            for (ChartDefinition& d : aSet_) {
                const QString kind = d.symbol;
                d.formatter = [this, kind](double v) { return chartLabel(kind, v); };
            }
        }
    }
    chartOriginX_ = kChartOriginX;
    if (!lMapOnly_ && !aBaroPreset_.isEmpty() && hasCharts() && hasBaroFlight()) chartOriginX_ = chartOriginForLabels();
    const ChartParams master = getChartParameterArray();
    // A pane too narrow for the charts beside the map square gets no charts.
    // A preset of no known chart kind leaves the chart pane empty rather than reading band −1.
    if (hasCharts() && hasBaroFlight() && !aBaroPreset_.isEmpty() && master.xRight > 0) paintCharts(master);
    if (gps())
        paintMap(master);
    else
        setSuppressBmp(true);
    removeInteractiveBaroLines(false);
    if (hasCharts()) drawChartMarkers();
}

double BaroGraphicsController::chartOriginForLabels() {
    Graphics& g = *oGraphics_;
    const QList<Band>& layout = aDef_[nPosDef_ - 1];
    double widest = 0;
    for (int i = 0; i < aBaroPreset_.size(); ++i) {
        const QString kind = aBaroPreset_[i];
        const ChartDefinition& d = aSet_[chartKinds().indexOf(kind)];
        if (!d.formatter) continue;
        altitudeLabelCounter_ = 0;
        ChartParams params;
        params.bandLow = layout[i].low;
        params.bandHigh = layout[i].high;
        params.yMin = d.low;
        params.yMax = d.high;
        params.yStep = d.step;
        params.yLabel = d.formatter;
        widest = std::max(widest, g.chartYLabelWidth(chartWorldOriginY(), params));
    }
    altitudeLabelCounter_ = 0;
    // A label ends 3 pixels left of the plot, whose left edge is one unit right of the origin;
    // a narrow pane keeps its labels whole rather than its share for them.
    if (widest <= 0 || g.scaleX() <= 0) return kChartOriginX;
    return std::max(kChartOriginX, std::ceil((widest + 3 + 2 - g.physX(0)) / g.scaleX()) - 1);
}

void BaroGraphicsController::paintCharts(const ChartParams& master) {
    Graphics& g = *oGraphics_;
    const QList<Band>& layout = aDef_[nPosDef_ - 1];
    for (int i = 0; i < aBaroPreset_.size(); ++i) {
        const QString kind = aBaroPreset_[i];
        if ((kind == QLatin1String("SPEED") || kind == QLatin1String("DISTANCE") ||
             kind == QLatin1String("GLIDERATIO")) &&
            !hasGpsFlight())
            continue;
        altitudeLabelCounter_ = 0;
        ChartParams params = master;
        const ChartDefinition& d = aSet_[chartKinds().indexOf(kind)];
        params.bandLow = layout[i].low;
        params.bandHigh = layout[i].high;
        params.xLabelRoom = labelRoomBelow(g, layout, i, chartWorldOriginY());
        params.yMin = d.low;
        params.yMax = d.high;
        params.yStep = d.step;
        params.yLabel = d.formatter;
        params.title = d.title;
        params.curveColour = d.colour;
        if (kind == QLatin1String("MSL")) params.background = getColor(200, 200, 255);
        g.paintChartEmpty(chartWorldOriginX(), chartWorldOriginY(), params);
        g.setLineWidth(1);
        g.setLinePattern(0);
        g.setMarkerSize(2.14);
        g.setMarkerSurface(5);
        if (kind == QLatin1String("MSL")) {
            paintChartLine(params, 1);
            paintChartIntegral(params, 7, {getColor(100, 80, 0)});
        } else if (kind == QLatin1String("VARIO")) {
            paintChartLine(params, 2, 11);
            paintChartSpline(params, 2, 10, false);
        } else if (kind == QLatin1String("SPEED")) {
            paintChartSpline(params, 3, 1.5, true);
        } else if (kind == QLatin1String("GLIDERATIO")) {
            paintChartSpline(params, 8, 5.5, true);
        } else if (kind == QLatin1String("DISTANCE")) {
            paintChartLine(params, 6);
        } else if (kind == QLatin1String("GFORCE")) {
            paintChartLine(params, d.series);
        }
        g.resetClip();
    }
}

void BaroGraphicsController::paintMap(const ChartParams& master) {
    Graphics& g = *oGraphics_;
    calcGeoLimits();
    ChartParams map = calcGeoParameters(master);
    const bool wanted = (oSurface_ ? oSurface_->bmpAllowed().value_or(true) : true) &&
                        !(hasCharts() && !hasBaroFlight());
    aBmp_.clear();
    const bool relief = wanted && selectTiles(map);
    setSuppressBmp(!relief);
    setDib();
    // The relief goes into the backing picture, under everything the pane paints over it.
    showDib(g.painter());
    if (!relief) {
        map.xStep = dNormLaenge_ == 0.0 ? 0.0 : 1110 * dNormBreite_ / dNormLaenge_;
        map.yStep = 1110;
        map.title.clear();
        map.background = predefinedColour(7);
        map.xLabel = nullptr;
        map.yLabel = nullptr;
        map.mapShown = false;
        const double left = gpsAreaLeftPhys();
        const double bottom = gpsAreaBottomPhys();
        g.setClipRegion(left, bottom,
                        g.physX(chartWorldOriginX() + map.xRight) - g.physX(chartWorldOriginX() + map.xLeft) - 1,
                        g.physY(chartWorldOriginY() + map.bandHigh) - g.physY(chartWorldOriginY() + map.bandLow) - 1);
        g.paintChartEmpty(chartWorldOriginX(), chartWorldOriginY(), map);
    }
    addAirspaceObjects();
    addLocationObjects();
    addTrackObjects();
    // The take-off and landing of the display's own flight.
    if (oFlight_ && (lFlightBased_ || fullGps())) addExtendedTrackInfo(oFlight_.get());
    addNavigationMarkers();
    g.resetClip();
}

bool BaroGraphicsController::selectTiles(const ChartParams& map) {
    const double west = map.xMin / 100000.0;
    const double east = map.xMax / 100000.0;
    const double south = map.yMin / 100000.0;
    const double north = map.yMax / 100000.0;
    double centreLaenge = west + (east - west) / 2;
    double centreBreite = south + (north - south) / 2;
    QString centreTile = grad2Srtm(centreLaenge, centreBreite);
    if (centreLaenge == 0 && centreBreite == 0) {
        centreTile = QStringLiteral("39_03");
        centreLaenge = srtm2XllCorner(centreTile) + 1;
        centreBreite = srtm2YllCorner(centreTile) + 1;
    }
    QVariantList candidates = SrtmTileSet(centreTile).sortFrom(centreBreite, centreLaenge);
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const QVariantList c = candidates[i].toList();
        const double lat = c.value(1).toDouble();
        const double lon = c.value(2).toDouble();
        if (west >= lon + 2.49 || east <= lon - 2.49 || south >= lat + 2.49 || north <= lat - 2.49)
            candidates.removeAt(i);
    }
    const quint32 res = candidates.size() > 8 ? 500 : candidates.size() > 2 ? 2000 : tileGridRes();
    bool relief = false;
    QStringList handled;
    for (const QVariant& entry : candidates) {
        const QVariantList c = entry.toList();
        const QString tile = c.value(0).toString();
        if (handled.contains(tile)) continue;
        handled.append(tile);
        const double lat = c.value(1).toDouble();
        const double lon = c.value(2).toDouble();
        const QString picture = reliefPicture(lon, lat);
        if (picture.isEmpty()) {
            offerMissingTile(lon, lat);
            if (QList<LocationPtr>* places = oSurface_ ? oSurface_->locations() : nullptr) {
                const bool known = std::any_of(places->cbegin(), places->cend(),
                                               [&](const LocationPtr& p) { return p && p->name == tile; });
                if (!known) {
                    auto marker = std::make_shared<Location>();
                    marker->name = tile;
                    marker->mapSymbol = QStringLiteral("TILE");
                    marker->laenge = static_cast<qint32>((srtm2XllCorner(tile) + 2.5) * 100000);
                    marker->breite = static_cast<qint32>((srtm2YllCorner(tile) + 2.5) * 100000);
                    places->append(marker);
                }
            }
            relief = true;
        } else {
            createDib(tile, map.yMin, map.yMax, map.xMin, map.xMax, res,
                      picture == QLatin1String("OCEAN"));
            relief = true;
        }
    }
    return relief;
}

void BaroGraphicsController::paintOverlay(QPainter& painter) {
    drawInteractiveBaroLines(painter, true, false);
}

}  // namespace vs
