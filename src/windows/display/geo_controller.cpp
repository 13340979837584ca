#include "windows/display/geo_controller.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "airspace/airspace.h"
#include "foundation/paths.h"
#include "geo/distance.h"
#include "geo/relief_tiles.h"
#include "places/route_point.h"
#include "windows/display/graphics.h"

namespace vs {

// ---- GraphicsController -----------------------------------------------------------------------

GraphicsController::GraphicsController(Graphics* graphics, DisplaySurface* surface)
    : oGraphics_(graphics), oSurface_(surface) {}

GraphicsController::~GraphicsController() = default;

int GraphicsController::yWorldStart() const {
    return oGraphics_ ? oGraphics_->getWorldCoordY(oGraphics_->getDeviceHeight()) : 0;
}

int GraphicsController::xWorldEnd() const {
    return oGraphics_ ? oGraphics_->getWorldCoordX(oGraphics_->getDeviceWidth()) : 0;
}

void GraphicsController::destroy() {
    oSurface_ = nullptr;
    oGraphics_ = nullptr;
}

// ---- GeoGraphicsController --------------------------------------------------------------------

GeoGraphicsController::GeoGraphicsController(Graphics* graphics, DisplaySurface* surface)
    : GraphicsController(graphics, surface) {
    resetZoom();
}

GeoGraphicsController::~GeoGraphicsController() {
    // Destroying a controller releases its objects and pictures, but draws nothing more.
    oSurface_ = nullptr;
    for (DrawEntry& e : aDrawObjects_)
        if (e.object) e.object->destroy();
    aDrawObjects_.clear();
}

void GeoGraphicsController::initGraphics() {
    if (!oGraphics_) return;
    // The device sides as 16-bit numbers, as the kit keeps them.
    const quint16 width = static_cast<quint16>(std::clamp(oGraphics_->getDeviceWidth(), 0, 65535));
    const quint16 height = static_cast<quint16>(std::clamp(oGraphics_->getDeviceHeight(), 0, 65535));
    nFaktorX_ = width / 1000.0;
    nFaktorY_ = height / 1000.0;
    oGraphics_->setWorldSystem(nFaktorX_, nFaktorY_);
    oGraphics_->setWorldOrigin(0, 0);
}

// ---- map area -----------------------------------------------------------------------------------

int GeoGraphicsController::gpsAreaLeftPhys() const {
    return oGraphics_ ? oGraphics_->getPhysCoordX(gpsAreaLeftWorld()) : 0;
}
int GeoGraphicsController::gpsAreaRightPhys() const {
    return oGraphics_ ? oGraphics_->getPhysCoordX(gpsAreaRightWorld()) : 0;
}
int GeoGraphicsController::gpsAreaBottomPhys() const {
    return oGraphics_ ? oGraphics_->getPhysCoordY(gpsAreaBottomWorld()) : 0;
}
int GeoGraphicsController::gpsAreaTopPhys() const {
    return oGraphics_ ? oGraphics_->getPhysCoordY(gpsAreaTopWorld()) : 0;
}
double GeoGraphicsController::gpsLaengeLeft() const {
    return worldXToLaenge(gpsAreaLeftWorld());
}
double GeoGraphicsController::gpsLaengeRight() const {
    return worldXToLaenge(gpsAreaRightWorld());
}
double GeoGraphicsController::gpsBreiteBottom() const {
    return worldYToBreite(gpsAreaBottomWorld());
}
double GeoGraphicsController::gpsBreiteTop() const {
    return worldYToBreite(gpsAreaTopWorld());
}

bool GeoGraphicsController::inGpsWorld(double deviceX, double deviceY) const {
    if (!gps() || !oGraphics_) return false;
    const int x = oGraphics_->getWorldCoordX(deviceX);
    const int y = oGraphics_->getWorldCoordY(deviceY);
    return gpsAreaLeftWorld() <= x && x <= gpsAreaRightWorld() && gpsAreaBottomWorld() <= y &&
           y <= gpsAreaTopWorld();
}

// ---- conversions --------------------------------------------------------------------------------

namespace {
// A whole number of a finite value (cut toward zero); 0 for anything else.
int truncated(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -2.0e9, 2.0e9)));
}
}  // namespace

double GeoGraphicsController::laengeToWorldXf(double laenge) const {
    if (nGpsVirtualSpanX_ == 0.0) return gpsWorldOriginX();
    const double v = gpsWorldOriginX() + (nGpsWorldSpanX_ * laenge + nGpsWorldDiffX_) / nGpsVirtualSpanX_;
    return std::isfinite(v) ? v : 0.0;
}

double GeoGraphicsController::breiteToWorldYf(double breite) const {
    if (nGpsVirtualSpanY_ == 0.0) return gpsWorldOriginY();
    const double v = gpsWorldOriginY() + (nGpsWorldSpanY_ * breite + nGpsWorldDiffY_) / nGpsVirtualSpanY_;
    return std::isfinite(v) ? v : 0.0;
}

int GeoGraphicsController::laengeToWorldX(double laenge) const {
    return truncated(laengeToWorldXf(laenge));
}

int GeoGraphicsController::breiteToWorldY(double breite) const {
    return truncated(breiteToWorldYf(breite));
}

// Drawing places the object at the exact world position: on a pane wider than 1000 pixels a
// world unit is more than a pixel, and cutting first would shift it by up to that.
int GeoGraphicsController::laengeToPhysX(double laenge) const {
    return oGraphics_ ? oGraphics_->getPhysCoordX(laengeToWorldXf(laenge)) : 0;
}

int GeoGraphicsController::breiteToPhysY(double breite) const {
    return oGraphics_ ? oGraphics_->getPhysCoordY(breiteToWorldYf(breite)) : 0;
}

double GeoGraphicsController::worldXToLaenge(double worldX) const {
    if (nGpsWorldSpanX_ == 0.0) return 0.0;
    const double v = ((worldX - gpsWorldOriginX()) * nGpsVirtualSpanX_ - nGpsWorldDiffX_) / nGpsWorldSpanX_;
    return std::isfinite(v) ? v : 0.0;
}

double GeoGraphicsController::worldYToBreite(double worldY) const {
    if (nGpsWorldSpanY_ == 0.0) return 0.0;
    const double v = ((worldY - gpsWorldOriginY()) * nGpsVirtualSpanY_ - nGpsWorldDiffY_) / nGpsWorldSpanY_;
    return std::isfinite(v) ? v : 0.0;
}

void GeoGraphicsController::setMappingX(double w1, double w2, double g1, double g2) {
    nGpsWorldSpanX_ = w2 - w1;
    nGpsWorldDiffX_ = w1 * g2 - g1 * w2;
    nGpsVirtualSpanX_ = g2 - g1;
    fVirtualXGps_ = g1;
    fVirtualFactorXGps_ = nGpsWorldSpanX_ == 0.0 ? 0.0 : nGpsVirtualSpanX_ / nGpsWorldSpanX_;
}

void GeoGraphicsController::setMappingY(double w1, double w2, double g1, double g2) {
    nGpsWorldSpanY_ = w2 - w1;
    nGpsWorldDiffY_ = w1 * g2 - g1 * w2;
    nGpsVirtualSpanY_ = g2 - g1;
    fVirtualYGps_ = g1;
    fVirtualFactorYGps_ = nGpsWorldSpanY_ == 0.0 ? 0.0 : nGpsVirtualSpanY_ / nGpsWorldSpanY_;
}

// ---- pan and zoom -------------------------------------------------------------------------------

namespace {
double zoomStep() {
    const ModifierState keys = currentModifiers();
    if (keys.shift) return 0.8;
    if (keys.ctrl) return 0.5;
    return 0.9;
}
}  // namespace

void GeoGraphicsController::zoomIn() {
    nFactorPercent_ /= zoomStep();
    onPaint();
}

void GeoGraphicsController::zoomOut() {
    nFactorPercent_ *= zoomStep();
    onPaint();
}

void GeoGraphicsController::panUp(double divisor) {
    if (divisor != 0) dMitteY_ += nGpsVirtualSpanY_ / divisor;
    onPaint();
}

void GeoGraphicsController::panDown(double divisor) {
    if (divisor != 0) dMitteY_ -= nGpsVirtualSpanY_ / divisor;
    onPaint();
}

void GeoGraphicsController::panLeft(double divisor) {
    if (divisor != 0) dMitteX_ -= nGpsVirtualSpanX_ / divisor;
    onPaint();
}

void GeoGraphicsController::panRight(double divisor) {
    if (divisor != 0) dMitteX_ += nGpsVirtualSpanX_ / divisor;
    onPaint();
}

// ---- draw objects -------------------------------------------------------------------------------

int GeoGraphicsController::indexOfEntry(const QString& name) const {
    for (int i = 0; i < aDrawObjects_.size(); ++i)
        if (aDrawObjects_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

DrawObjectPtr GeoGraphicsController::getDrawObject(const QString& name) const {
    const int i = indexOfEntry(name);
    return i < 0 ? nullptr : aDrawObjects_[i].object;
}

const DrawEntry* GeoGraphicsController::drawEntry(const QString& name) const {
    const int i = indexOfEntry(name);
    return i < 0 ? nullptr : &aDrawObjects_[i];
}

void GeoGraphicsController::killDrawObject(const DrawObjectPtr& object, bool undrawIt) {
    if (!object) return;
    if (undrawIt) undraw(object);
    object->destroy();
}

void GeoGraphicsController::undraw(const DrawObjectPtr& object) {
    if (!object || !oSurface_) return;
    const DeviceBox box = object->coveredBox();
    oSurface_->invalidate({box.x - 1, box.y - 1, box.width + 2, box.height + 2});
}

void GeoGraphicsController::undrawAll() {
    if (oSurface_) oSurface_->invalidateAll();
}

void GeoGraphicsController::undrawNonStaticObjects() {
    for (int i = static_cast<int>(aDrawObjects_.size()) - 1; i >= 0; --i) {
        if (aDrawObjects_[i].isStatic) continue;
        killDrawObject(aDrawObjects_[i].object, true);
        removeEntry(i);
    }
}

void GeoGraphicsController::removeInteractiveBaroLines(bool all) {
    for (int i = static_cast<int>(aDrawObjects_.size()) - 1; i >= 0; --i) {
        DrawEntry& e = aDrawObjects_[i];
        if (all || !e.isStatic) {
            killDrawObject(e.object, !all && !e.map);
            removeEntry(i);
        } else if (e.drawn && !e.map) {
            undraw(e.object);
            e.drawn = false;
        }
    }
    if (hasCharts()) undrawAll();
}

bool GeoGraphicsController::drawObjectInGpsWorld(const DrawObjectPtr& object) const {
    if (!object) return false;
    const QPoint o = object->origin();
    const QSize s = object->size();
    return inGpsWorld(o.x(), o.y()) && inGpsWorld(o.x() + s.width(), o.y() + s.height());
}

bool GeoGraphicsController::painted(const DrawEntry& e, bool textsOnly) const {
    if (!e.object) return false;
    bool paint = false;
    if (e.map && gps()) {
        const QString upper = e.name.toUpper();
        paint = !hasCharts() || upper.contains(QLatin1String("AIR")) || upper.contains(QLatin1String("TRACK")) ||
                drawObjectInGpsWorld(e.object);
    } else {
        paint = hasCharts() || e.object->isTextObject();
    }
    if (textsOnly) paint = paint && !e.isStatic && e.name.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive);
    return paint;
}

bool GeoGraphicsController::paintEntry(DrawContext& ctx, DrawEntry& e, bool textsOnly, bool& clipped,
                                      const QRectF& mapRect) {
    if (!painted(e, textsOnly)) return false;
    if (e.map && !clipped) {
        ctx.painter.setClipRect(mapRect);
        clipped = true;
    } else if (!e.map && clipped) {
        ctx.painter.setClipping(false);
        clipped = false;
    }
    e.object->draw(ctx);
    if (!e.object->drawsSubObjects())
        for (const DrawObjectPtr& sub : e.object->subObjects())
            if (sub) sub->draw(ctx);
    e.drawn = true;
    return true;
}

void GeoGraphicsController::drawInteractiveBaroLines(QPainter& painter, bool skipRelief,
                                                     bool textsOnly) {
    if (!oGraphics_) return;
    if (!skipRelief) showDib(painter);
    const int height = oGraphics_->getDeviceHeight();
    const QColor background = oSurface_ ? oSurface_->background() : QColor(Qt::white);
    const QRectF mapRect =
        Graphics::qtRect(gpsAreaLeftPhys(), gpsAreaBottomPhys(), std::abs(gpsAreaRightPhys() - gpsAreaLeftPhys()),
                         std::abs(gpsAreaTopPhys() - gpsAreaBottomPhys()), height);
    const int count = static_cast<int>(aDrawObjects_.size());

    // The static entries, when they form one run: painted from the layer in their place.
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
        if (aDrawObjects_[i].isStatic) {
            if (first < 0) first = i;
            last = i;
        }
    bool run = first >= 0 && !textsOnly;
    for (int i = first; run && i <= last; ++i) run = aDrawObjects_[i].isStatic;

    painter.save();
    DrawContext ctx{painter, height, background};
    bool clipped = false;
    if (!run) {
        for (int i = count - 1; i >= 0; --i) paintEntry(ctx, aDrawObjects_[i], textsOnly, clipped, mapRect);
        painter.restore();
        return;
    }
    for (int i = count - 1; i > last; --i) paintEntry(ctx, aDrawObjects_[i], false, clipped, mapRect);
    const QSize size(oGraphics_->getDeviceWidth(), height);
    if (!staticLayer_.valid || staticLayer_.generation != staticGeneration_ || staticLayer_.image.size() != size) {
        staticLayer_.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        staticLayer_.image.fill(Qt::transparent);
        QRect covered;
        {
            QPainter layer(&staticLayer_.image);
            DrawContext layerCtx{layer, height, background};
            bool layerClipped = false;
            for (int i = last; i >= first; --i) {
                DrawEntry& e = aDrawObjects_[i];
                if (!paintEntry(layerCtx, e, false, layerClipped, mapRect)) continue;
                const DeviceBox box = e.object->coveredBox();
                QRect r = Graphics::qtRect(box.x - 3, box.y - 3, box.width + 6, box.height + 6, height).toAlignedRect();
                if (e.map) r = r.intersected(mapRect.toAlignedRect());
                covered = covered.united(r);
            }
        }
        staticLayer_.rect = covered.intersected(staticLayer_.image.rect());
        staticLayer_.generation = staticGeneration_;
        staticLayer_.valid = true;
    } else {
        // Painted from the layer: the flags say so as a paint of each would.
        for (int i = first; i <= last; ++i)
            if (painted(aDrawObjects_[i], false)) aDrawObjects_[i].drawn = true;
    }
    if (clipped) {
        painter.setClipping(false);
        clipped = false;
    }
    if (!staticLayer_.rect.isEmpty()) painter.drawImage(staticLayer_.rect.topLeft(), staticLayer_.image, staticLayer_.rect);
    for (int i = first - 1; i >= 0; --i) paintEntry(ctx, aDrawObjects_[i], false, clipped, mapRect);
    painter.restore();
}

QString GeoGraphicsController::drawObjectsInfo() const {
    int statics = 0, maps = 0, drawn = 0;
    for (const DrawEntry& e : aDrawObjects_) {
        statics += e.isStatic;
        maps += e.map;
        drawn += e.drawn;
    }
    return QStringLiteral("ges:%1, static:%2, map:%3, drawn:%4")
        .arg(aDrawObjects_.size())
        .arg(statics)
        .arg(maps)
        .arg(drawn);
}

// ---- relief tiles -------------------------------------------------------------------------------

QString GeoGraphicsController::tileFile(const QString& tile) {
    return standardDataDir() + QStringLiteral("SRTM/srtm_") + tile + QStringLiteral(".jpg");
}

std::shared_ptr<SrtmBmp> GeoGraphicsController::getTileBitmap(const QString& tile) const {
    for (const auto& [name, picture] : aTileBitmaps_)
        if (name == tile) return picture;
    return nullptr;
}

void GeoGraphicsController::addTileBitmap(const QString& tile, const std::shared_ptr<SrtmBmp>& picture) {
    for (auto& entry : aTileBitmaps_) {
        if (entry.first == tile) {
            entry.second = picture;
            return;
        }
    }
    aTileBitmaps_.append({tile, picture});
}

void GeoGraphicsController::killTileBitmap(const QString& tile) {
    aTileBitmaps_.removeIf([&](const auto& entry) { return entry.first == tile; });
}

namespace {
int tileKey(const QString& tile) {
    return 100 * tile.right(2).toInt() + tile.left(2).toInt();
}
}  // namespace

void GeoGraphicsController::createDib(const QString& tile, double south, double north, double west,
                                      double east, quint32 gridRes, bool ocean) {
    if (ocean || QFile::exists(tileFile(tile))) {
        std::shared_ptr<SrtmBmp> picture = getTileBitmap(tile);
        if (!picture || picture->gitterweite() != gridRes) {
            // A full relief picture (6000 pixels square) is larger than Qt reads by default.
            if (QImageReader::allocationLimit() < 256) QImageReader::setAllocationLimit(256);
            if (picture) picture->destroy();
            picture = std::make_shared<SrtmBmp>(tile, gridRes, ocean);
            addTileBitmap(tile, picture);
        }
        if (!aBmp_.contains(tile)) {
            aBmp_.append(tile);
            std::stable_sort(aBmp_.begin(), aBmp_.end(),
                             [](const QString& a, const QString& b) { return tileKey(a) < tileKey(b); });
        }
        // The tile pictures measure their area in degrees.
        picture->setBreiteMin(south / 100000.0);
        picture->setBreiteMax(north / 100000.0);
        picture->setLaengeMin(west / 100000.0);
        picture->setLaengeMax(east / 100000.0);
        return;
    }
    if (const auto picture = getTileBitmap(tile)) {
        picture->destroy();
        killTileBitmap(tile);
    }
    aBmp_.removeAll(tile);
}

void GeoGraphicsController::setDib() {
    for (const QString& tile : aBmp_)
        if (const auto picture = getTileBitmap(tile)) picture->setPartEx();
}

void GeoGraphicsController::showDib(QPainter& painter) {
    if (aBmp_.isEmpty() || lSuppressBmp_ || !oGraphics_) return;
    const int left = gpsAreaLeftPhys();
    const int bottom = gpsAreaBottomPhys();
    const int width = gpsAreaRightPhys() - left;
    const int height = gpsAreaTopPhys() - bottom;
    const int top = oGraphics_->getDeviceHeight() - (bottom + height);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QString& tile : aBmp_)
        if (const auto picture = getTileBitmap(tile)) picture->showPartEx(painter, left, top, width, height);
    painter.restore();
}

// ---- hit tests ----------------------------------------------------------------------------------

namespace {

// The place of the list nearest to the position (the last of equal ones) when it lies closer
// than the tolerance: the larger extent of the unzoomed area in degrees, read as kilometres,
// at least 10 m.
template <class Ptr>
Ptr nearestPlace(const QList<Ptr>& list, qint32 laenge, qint32 breite, double spanX, double spanY) {
    double best = 999.9;
    Ptr candidate;
    for (const Ptr& p : list) {
        if (!p) continue;
        const double d = distBtwn(laenge / 100000.0, breite / 100000.0, p->laenge / 100000.0,
                                  p->breite / 100000.0, kDistGreatCircle);
        if (d <= best) {
            best = d;
            candidate = p;
        }
    }
    return best >= std::max({0.01, spanX / 100000.0, spanY / 100000.0}) ? nullptr : candidate;
}

}  // namespace

LocationPtr GeoGraphicsController::getLocation(qint32 laenge, qint32 breite) const {
    if (!gps() || !oSurface_) return nullptr;
    const QList<LocationPtr>* list = oSurface_->locations();
    return list ? nearestPlace(*list, laenge, breite, dSpanX_, dSpanY_) : nullptr;
}

std::shared_ptr<RoutePointInfo> GeoGraphicsController::getRoutePointInfo(qint32 laenge,
                                                                         qint32 breite) const {
    if (!gps() || !oSurface_) return nullptr;
    const auto list = oSurface_->routePoints();
    if (!list) return nullptr;
    const IndexedLocationPtr p = nearestPlace(*list, laenge, breite, dSpanX_, dSpanY_);
    return p ? p->routePointInfo() : nullptr;
}

AirspacePtr GeoGraphicsController::getAirspace(qint32 laenge, qint32 breite) const {
    if (!gps() || !oSurface_) return nullptr;
    const QList<AirspacePtr>* list = oSurface_->airspaces();
    if (!list) return nullptr;
    AirspacePtr candidate;
    for (const AirspacePtr& a : *list) {
        if (!a || a->openPolygon()) continue;
        if (!Graphics::isPointInPolygon(laenge, breite, a->polygonPointsAsIntegerPairs())) continue;
        if (!candidate || a->untergrenze() < candidate->untergrenze()) candidate = a;
    }
    return candidate;
}

void GeoGraphicsController::destroy() {
    staticLayer_ = StaticLayer{};
    removeInteractiveBaroLines(true);
    aDrawObjects_.clear();
    for (auto& entry : aTileBitmaps_)
        if (entry.second) entry.second->destroy();
    aTileBitmaps_.clear();
    aBmp_.clear();
    GraphicsController::destroy();
}

}  // namespace vs
