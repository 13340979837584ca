#pragma once
// The first two levels of a display controller. GraphicsController binds the pane's
// drawing object of the graphics kit and the pane (surface and owner). GeoGraphicsController
// converts geographic positions (1/100000 degree) into the kit's world and device
// coordinates and back, keeps the named list of draw objects and the cache of relief tile
// pictures, paints the list over the pane's backing picture, and finds the place, route
// point or airspace under a map position. BaroGraphicsController (baro_controller.h) fills
// in the mapping for a flight and adds the charts.
//
// Draw objects are retained: the controller's paint renders background, charts, relief and
// grid into the kit's picture and rebuilds the static objects; the pane blits the picture
// and paints the list over it (drawInteractiveBaroLines), last entry first, so entry 1 lies
// on top. Undrawing an object asks the pane to repaint the object's box.
// User-interface thread only.

#include <QList>
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

#include "windows/display/display_interfaces.h"
#include "windows/display/draw_objects.h"

class QPainter;

namespace vs {

class Graphics;
class SrtmBmp;
class RoutePointInfo;

class GraphicsController {
public:
    GraphicsController(Graphics* graphics, DisplaySurface* surface);
    virtual ~GraphicsController();
    GraphicsController(const GraphicsController&) = delete;
    GraphicsController& operator=(const GraphicsController&) = delete;

    virtual int xWorldStart() const { return 1; }
    virtual int yWorldStart() const;
    virtual int xWorldEnd() const;
    virtual int yWorldEnd() const { return 1000; }
    Graphics* graphics() const { return oGraphics_; }
    void setGraphics(Graphics* graphics) { oGraphics_ = graphics; }
    DisplaySurface* surface() const { return oSurface_; }
    DisplaySurface* owner() const { return oSurface_; }
    virtual void destroy();

protected:
    Graphics* oGraphics_ = nullptr;
    DisplaySurface* oSurface_ = nullptr;
};

// One entry of the draw-object list.
struct DrawEntry {
    QString name;  // unique in the list (compared in upper case)
    DrawObjectPtr object;
    bool map = false;       // belongs to the map area: clipped to it
    bool isStatic = false;  // survives the removal of interactive objects
    bool drawn = false;     // painted since the last full paint began
    QString label;          // the object's text or class name, for diagnostics
};

class GeoGraphicsController : public GraphicsController {
public:
    GeoGraphicsController(Graphics* graphics, DisplaySurface* surface);
    ~GeoGraphicsController() override;

    // ---- set-up --------------------------------------------------------------------------
    quint32 tileGridRes() const { return nTileGridRes_; }
    void setTileGridRes(quint32 res) { nTileGridRes_ = res; }
    // The world system: 1000 x 1000 units over the device.
    void initGraphics();
    virtual void onPaint() {}
    bool disabled() const { return lDisabled_; }
    bool enabled() const { return !lDisabled_; }
    void disable() { lDisabled_ = true; }
    void enable() { lDisabled_ = false; }
    virtual bool hasCharts() const { return false; }
    virtual bool gps() const { return true; }
    virtual double gpsWorldOriginX() const { return 0; }
    virtual double gpsWorldOriginY() const { return 0; }

    // ---- the map area ---------------------------------------------------------------------
    virtual double gpsAreaLeftWorld() const { return xWorldStart(); }
    virtual double gpsAreaRightWorld() const { return xWorldEnd(); }
    virtual double gpsAreaBottomWorld() const { return yWorldStart(); }
    virtual double gpsAreaTopWorld() const { return yWorldEnd(); }
    int gpsAreaLeftPhys() const;
    int gpsAreaRightPhys() const;
    int gpsAreaBottomPhys() const;
    int gpsAreaTopPhys() const;
    double gpsLaengeLeft() const;
    double gpsLaengeRight() const;
    double gpsBreiteBottom() const;
    double gpsBreiteTop() const;
    // The device point lies in the map area (edges included); FALSE without a map.
    bool inGpsWorld(double deviceX, double deviceY) const;

    // ---- conversions ----------------------------------------------------------------------
    // Geographic (1/100000 degree) to world, cut toward zero; 0 before the mapping exists.
    int laengeToWorldX(double laenge) const;
    int breiteToWorldY(double breite) const;
    // The same without cutting.
    double laengeToWorldXf(double laenge) const;
    double breiteToWorldYf(double breite) const;
    // Geographic to device pixels, rounded from the exact world position.
    int laengeToPhysX(double laenge) const;
    int breiteToPhysY(double breite) const;
    // World to geographic, the exact inverse; 0 before the mapping exists.
    double worldXToLaenge(double worldX) const;
    double worldYToBreite(double worldY) const;

    // ---- pan and zoom ---------------------------------------------------------------------
    virtual void zoomIn();
    virtual void zoomOut();
    void panUp(double divisor);
    void panDown(double divisor);
    void panLeft(double divisor);
    void panRight(double divisor);
    void resetZoom() { nFactorPercent_ = 95; }
    double factorPercent() const { return nFactorPercent_; }
    void setFactorPercent(double percent) { nFactorPercent_ = percent; }
    double mitteX() const { return dMitteX_; }
    double mitteY() const { return dMitteY_; }

    // ---- draw objects ---------------------------------------------------------------------
    const QList<DrawEntry>& drawObjects() const { return aDrawObjects_; }
    DrawObjectPtr getDrawObject(const QString& name) const;
    const DrawEntry* drawEntry(const QString& name) const;
    // Undraws the object when asked, then destroys it; the caller removes the entry.
    void killDrawObject(const DrawObjectPtr& object, bool undraw);
    void undraw(const DrawObjectPtr& object);
    void undrawAll();
    // Kills and removes every interactive entry, last to first.
    void undrawNonStaticObjects();
    // Interactive entries are killed and removed (all: every entry); drawn static chart
    // objects are undrawn.
    void removeInteractiveBaroLines(bool all);
    bool drawObjectInGpsWorld(const DrawObjectPtr& object) const;
    // Paints the list over the pane's picture: the relief first unless skipped, then the
    // entries last to first, map entries clipped to the map area; texts only paints just the
    // interactive entries whose names begin with "TEXT".
    void drawInteractiveBaroLines(QPainter& painter, bool skipRelief, bool textsOnly);
    // "ges:N, static:N, map:N, drawn:N".
    QString drawObjectsInfo() const;

    // ---- relief tiles ---------------------------------------------------------------------
    const QStringList& bmp() const { return aBmp_; }
    std::shared_ptr<SrtmBmp> getTileBitmap(const QString& tile) const;
    void addTileBitmap(const QString& tile, const std::shared_ptr<SrtmBmp>& picture);
    void killTileBitmap(const QString& tile);
    int tileBitmapCount() const { return static_cast<int>(aTileBitmaps_.size()); }
    // Builds or reuses the tile's picture and lists it as shown (geographic bounds in
    // 1/100000 degree); a tile whose file has gone is dropped.
    void createDib(const QString& tile, double south, double north, double west, double east,
                   quint32 gridRes, bool ocean);
    void setDib();
    // Paints the shown tiles' parts into the map area of the painter's picture.
    void showDib(QPainter& painter);
    bool suppressBmp() const { return lSuppressBmp_; }
    void setSuppressBmp(bool on) { lSuppressBmp_ = on; }
    // The tile's picture file: standard data folder + "SRTM/srtm_" + tile + ".jpg".
    static QString tileFile(const QString& tile);

    // ---- hit tests ------------------------------------------------------------------------
    LocationPtr getLocation(qint32 laenge, qint32 breite) const;
    std::shared_ptr<RoutePointInfo> getRoutePointInfo(qint32 laenge, qint32 breite) const;
    AirspacePtr getAirspace(qint32 laenge, qint32 breite) const;

    void destroy() override;

    // Mapping fields, for the subclass and for tests.
    double fVirtualXGps() const { return fVirtualXGps_; }
    double fVirtualYGps() const { return fVirtualYGps_; }
    double fVirtualFactorXGps() const { return fVirtualFactorXGps_; }
    double fVirtualFactorYGps() const { return fVirtualFactorYGps_; }
    double gpsVirtualSpanX() const { return nGpsVirtualSpanX_; }
    double gpsVirtualSpanY() const { return nGpsVirtualSpanY_; }
    double dSpanX() const { return dSpanX_; }
    double dSpanY() const { return dSpanY_; }
    double dGridX() const { return dGridX_; }
    double faktorX() const { return nFaktorX_; }
    double faktorY() const { return nFaktorY_; }
    // Sets one axis of the mapping from two geographic bounds and the world bounds they land
    // on (before the map origin is added).
    void setMappingX(double w1, double w2, double g1, double g2);
    void setMappingY(double w1, double w2, double g1, double g2);

protected:
    // Removes entry i (the caller has killed its object).
    void removeEntry(int index) {
        if (aDrawObjects_[index].isStatic) staticsChanged();
        aDrawObjects_.removeAt(index);
    }
    int indexOfEntry(const QString& name) const;
    // The static entries or what decides their painting changed: the cached picture of the
    // static objects is painted anew when next needed.
    void staticsChanged() { ++staticGeneration_; }

    QList<DrawEntry> aDrawObjects_;
    double nFactorPercent_ = 95;
    QStringList aBmp_;
    QList<std::pair<QString, std::shared_ptr<SrtmBmp>>> aTileBitmaps_;
    double nFaktorX_ = 0;
    double nFaktorY_ = 0;
    double nGpsWorldSpanX_ = 0;
    double nGpsWorldDiffX_ = 0;
    double nGpsVirtualSpanX_ = 0;
    double nGpsWorldSpanY_ = 0;
    double nGpsWorldDiffY_ = 0;
    double nGpsVirtualSpanY_ = 0;
    double fVirtualFactorXGps_ = 0;
    double fVirtualFactorYGps_ = 0;
    double fVirtualXGps_ = 0;
    double fVirtualYGps_ = 0;
    double dMitteX_ = 0;
    double dMitteY_ = 0;
    double dSpanX_ = 0;
    double dSpanY_ = 0;
    double dGridX_ = 0;
    bool lDisabled_ = false;
    bool lSuppressBmp_ = false;
    quint32 nTileGridRes_ = 6000;

private:
    // Whether the rules let entry e be painted now.
    bool painted(const DrawEntry& e, bool textsOnly) const;
    // Paints entry e when the rules let it; TRUE when painted.
    bool paintEntry(DrawContext& ctx, DrawEntry& e, bool textsOnly, bool& clipped, const QRectF& mapRect);
    // The static objects (a run of entries) painted once into a transparent picture and laid
    // over the others at their place in the order, so a mouse action does not paint them
    // again. Changes of the list make it paint anew.
    struct StaticLayer {
        QImage image;
        QRect rect;  // the part that holds objects, Qt coordinates
        quint64 generation = 0;
        bool valid = false;
    };
    StaticLayer staticLayer_;
    quint64 staticGeneration_ = 1;
};

}  // namespace vs
