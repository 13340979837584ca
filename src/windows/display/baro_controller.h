#pragma once
// The flight display: painter and mouse handler of one display pane. It divides the pane
// into a chart area on the left, where one to three charts of a flight's barogram are
// stacked (altitude, vario, speed, distance, glide ratio, G force), and a square map on the
// right (relief, track, contest route, places, airspaces, thermals); a pane without charts
// shows the map over its whole surface. Mouse actions become markers, the difference
// display, track-point information, the map's hover boxes and edit overlay, pan and zoom.
//
//   Graphics kit(size);
//   BaroGraphicsController display(&kit, &pane);   // the pane answers DisplaySurface
//   display.setFlight(flight);
//   display.onPaint();                              // renders into kit.image()
//   display.onMouseAction(kMouseMove, x, yFromTop); // pane coordinates, y from the top
//
// The parts of the class live in several files: set-up and state (baro_controller.cpp),
// charts (chart_setup.cpp, chart_painting.cpp), map extent (map_extent.cpp), map content
// (map_tracks.cpp, map_airspaces.cpp, map_places.cpp), interactive objects (markers.cpp,
// map_panels.cpp, trackpoint_info.cpp, zoom_pan.cpp), painting (display_paint.cpp) and the
// mouse (mouse_action.cpp, map_mouse.cpp). User-interface thread only.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "tracks/barogram.h"
#include "windows/display/geo_controller.h"
#include "windows/display/graphics.h"

namespace vs {

class Airspace;
class Flight;
class GeoRectangle;
class AirspacePoint;

// The texts shown for one track point under the mouse.
struct TrackPointInfo {
    QString timeText;
    QString altitudeText;
    QString varioText;  // contains "-" when sinking
    QString distanceText;
    QString speedText;
    QString gForceText;  // may be empty
};

// One chart kind: axis, title, colour and series.
struct ChartDefinition {
    QString symbol;  // MSL, VARIO, SPEED, DISTANCE, GLIDERATIO, GFORCE
    bool set = false;
    double low = 0;
    double high = 0;
    double step = 0;
    ChartParams::Labeller formatter;
    QString title;
    int colour = 0;
    int series = 0;
};

// What the chart limits give back besides the definitions.
struct ChartLimits {
    quint32 first = 0;  // the altitude label counter
    qint32 varioLow = 0;
    qint32 varioHigh = 0;
    double maxSpeed = 0;
    double maxDistance = 0;
    double maxGlide = 0;
    double maxG = 0;
};

// The time axis's grid step nearest to a step in seconds among the round ones (5, 10, 15,
// 30 minutes, hours ...).
double roundTimeStep(double seconds);

// A chart band: lower and upper world y above the chart origin.
struct Band {
    double low = 0;
    double high = 0;
};

class BaroGraphicsController;

// What one mouse action on a chart means (decided by the code and the keys).
class BaroGraphicsControllerAction {
public:
    bool setStartMarker = false;
    bool setLandMarker = false;
    bool adjustOffset = false;
    bool setDiffMode = false;

    // TRUE when the flight was changed.
    bool setup(unsigned code, BaroGraphicsController& controller, Flight* flight);
    bool setMarker() const { return setStartMarker || setLandMarker; }
};

class BaroGraphicsController : public GeoGraphicsController {
public:
    // The chart kinds in their fixed order.
    static const QStringList& chartKinds();

    BaroGraphicsController(Graphics* graphics, DisplaySurface* surface, bool mapOnly = false);
    ~BaroGraphicsController() override;

    // ---- layout ---------------------------------------------------------------------------
    int xWorldEnd() const override;
    bool hasCharts() const override { return lFlightBased_ && !lMapOnly_; }
    bool gps() const override;
    bool smallGps() const;
    bool fullGps() const { return !lFlightBased_ && lMapOnly_; }
    // The charts' left edge: room for the widest label of their y axes (at least a fixed share).
    double chartWorldOriginX() const { return hasCharts() ? chartOriginX_ : 0; }
    double chartWorldOriginY() const { return hasCharts() ? 50 : 0; }
    double chartAreaHeight() const { return hasCharts() ? 900 : yWorldEnd(); }
    double gpsWorldOriginX() const override { return chartWorldOriginX(); }
    double gpsWorldOriginY() const override { return chartWorldOriginY(); }
    double gpsAreaLeftWorld() const override;
    double gpsAreaTopWorld() const override { return chartAreaHeight() + chartWorldOriginY(); }
    double gpsAreaBottomWorld() const override { return chartWorldOriginY(); }
    // The map square with its gap, in world x (0 while no map is shown beside the charts).
    double mapWidthWithGap() const;
    // The device point in the chart area, edges included.
    bool inChartWorld(double deviceX, double deviceY) const;
    const QList<QList<Band>>& bandLayouts() const { return aDef_; }
    quint32 posDef() const { return nPosDef_; }
    int yPhysLow() const { return nYPhysLow_; }
    int yPhysHigh() const { return nYPhysHigh_; }

    // ---- the flight -----------------------------------------------------------------------
    void setFlight(const FlightPtr& flight);
    const FlightPtr& flight() const { return oFlight_; }
    bool hasValidFlight() const;
    bool hasGpsFlight() const;
    bool hasBaroFlight() const;
    bool flightBased() const { return lFlightBased_; }
    bool mapOnly() const { return lMapOnly_; }
    void reset();
    void center();
    bool suppressGeoLimitsCalc() const { return lSuppressGeoLimitsCalc_; }
    bool setSuppressGeoLimitsCalc(bool on) { return lSuppressGeoLimitsCalc_ = on; }
    bool allTaskObjects() const { return lAllTaskObjects_; }
    bool setAllTaskObjects(bool on) { return lAllTaskObjects_ = on; }
    std::shared_ptr<GeoRectangle> currentRectangle() const;
    BaroControlWindow* controlWindow() const;
    QString wantedEditMode() const;
    AirspacePtr editedAirspace() const;
    DisplayHost* host() const { return oSurface_ ? oSurface_->host() : nullptr; }
    QString drawProperties() const;
    void debOutBaro(const ChartParams* params) const;

    // ---- draw objects ---------------------------------------------------------------------
    // Replaces an entry of that name in place (a static old object is undrawn and
    // destroyed), else appends (position 0) or inserts at the 1-based position.
    void addDrawObject(const QString& name, const DrawObjectPtr& object, bool map, bool isStatic,
                       int position = 0);
    void addDrawObjectAsStaticGps(const QString& name, const DrawObjectPtr& object);
    void removeStaticDrawObjects();
    void removeRouteObjects();

    // ---- charts ---------------------------------------------------------------------------
    int factor() const { return std::max(1, nFactor_); }
    int setFactor(int factor);
    int flightPosition() const { return nFlightPosition_; }
    int setFlightPosition(int percent);
    const GraphValues& graphValues() const { return aGraphValues_; }
    void updateGraphValues();
    ChartParams getChartParameterArray();
    ChartLimits setChartLimits(double maxG = 0);
    const QList<ChartDefinition>& chartSet() const { return aSet_; }
    const QStringList& baroPreset() const { return aBaroPreset_; }
    double fVirtualFactorX() const { return fVirtualFactorX_; }
    // Chart x placement: the world x of a time on the charts' axis.
    double chartWorldXOfTime(double seconds) const;
    // The label of a chart value, as the chart kind's formatter gives it.
    QString chartLabel(const QString& kind, double value);
    void paintChartLine(const ChartParams& params, int series, int colour = 0);
    void paintChartIntegral(const ChartParams& params, int series, const QList<QColor>& colours);
    void paintChartSpline(const ChartParams& params, int series, double smoothing, bool onlyPositive,
                          int colour = 0);
    void drawChartMarkers();
    int markStartX() const { return nMarkStartX_; }
    int markLandX() const { return nMarkLandX_; }

    // ---- map ------------------------------------------------------------------------------
    void calcGeoLimits();
    ChartParams calcGeoParameters(const ChartParams& chart);
    double normLaenge() const { return dNormLaenge_; }
    double normBreite() const { return dNormBreite_; }
    QRect geoBox() const;  // x longitude min, y latitude min, width, height
    void addTrackObjects();
    void addTrack(Flight* flight, quint32 number);
    void addExtendedTrackInfo(Flight* flight);
    void addTaskObjects(Flight* flight, quint32 number);
    void addTaskTypeObjects(const QVariantList& points, const QString& colourSymbol, quint32 number);
    void addAirspaceObjects();
    void addLocationObjects();
    void addNavigationMarkers();
    std::optional<DeviceBox> navBox(const QString& direction) const;
    QList<QPoint> navPoints(const QString& direction) const;
    // The colour state of further tracks starts again (every full paint).
    static void resetTrackColourState();

    // ---- interactive objects --------------------------------------------------------------
    bool diffMode() const { return lDiffMode_; }
    bool setDiffMode(bool on) { return lDiffMode_ = on; }
    int diffX() const { return nDiffX_; }
    int diffPos() const { return nDiffPos_; }
    int diffPosGps() const { return nDiffPosGps_; }
    void setDiffReference(int x, int pos, int posGps);
    bool resetMarkerStart();
    bool resetMarkerLand();
    void addDrawObjectsMarkerInMap(int trackIndex);
    void addDrawObjectsDiffMarkerInMap();
    void addDrawObjectsLocation(const LocationPtr& place, int x, int y, bool raise);
    void addDrawObjectsAirspace(const AirspacePtr& airspace, int x, int y);
    void addDrawObjectsEditHelper(int x, int y, const std::shared_ptr<AirspacePoint>& editedPoint,
                                  const LocationPtr& place, int section, const QColor& colour,
                                  double latitude, double longitude, int circle, double radiusKm);
    void addDrawObjectsRouteList(const std::shared_ptr<AirspacePoint>& editedPoint, double latitude,
                                 double longitude, int x, int y);
    void addDrawObjectsTrackPointInfo(int x, int y, const TrackPointInfo& info);
    // The direction of the pan button under the point ("UP", "DOWNTO", "LEFT", "RIGHT"),
    // highlighted; named only for a left-button press. The point is in device coordinates.
    QString addDrawObjectsPanButtons(unsigned code, int x, int y);

    // ---- painting and the mouse -------------------------------------------------------------
    void onPaint() override;
    void zoomIn() override;
    void zoomOut() override;
    // The pane's coordinates: y counted from the top edge.
    void onMouseAction(unsigned code, int x, int yFromTop);
    // Paints the draw-object list over the picture (the pane's paint).
    void paintOverlay(QPainter& painter);

    void destroy() override;

private:
    friend class BaroGraphicsControllerAction;
    // The working values of the map steps of one mouse action.
    struct MapWork {
        bool editedOffered = false;
        AirspacePtr edited;
        QString pan;         // the pressed pan button, or empty
        double laenge = 0;   // the pointer, 1/100000 degree
        double breite = 0;
        int section = 0;     // the edited outline's segment under the pointer
        QString editMode;
        bool clickHandled = false;
        LocationPtr placeHit;
        AirspacePtr airspaceHit;
        QColor markerColour;
        int radiusPixels = 0;
        double radiusKm = 0;
        std::shared_ptr<AirspacePoint> movedPoint;
        bool noPaintHelper = false;
    };
    void paintCharts(const ChartParams& master);
    // The charts' left edge for the labels they will show, in world x.
    double chartOriginForLabels();
    static constexpr double kChartOriginX = 120;
    void paintMap(const ChartParams& master);
    bool selectTiles(const ChartParams& map);
    void offerMissingTile(double laenge, double breite);
    void mapWork(unsigned code, double deviceX, double deviceY, MapWork& work);
    void mapBoxes(int x, int y, MapWork& work);
    void mapFollowUp(unsigned code, MapWork& work);
    QString numberText(double v) const;

    bool lDiffMode_ = false;
    int nDiffX_ = 0;
    int nDiffPos_ = 0;
    int nDiffPosGps_ = 0;
    int nMarkStartX_ = 0;
    int nMarkLandX_ = 0;
    FlightPtr oFlight_;
    int nYPhysLow_ = 0;
    int nYPhysHigh_ = 0;
    double fVirtualFactorX_ = 0;
    double dNormLaenge_ = 0;
    double dNormBreite_ = 0;
    qint32 nLaengeMin_ = 0;
    qint32 nLaengeMax_ = 0;
    qint32 nBreiteMin_ = 0;
    qint32 nBreiteMax_ = 0;
    bool lFlightBased_ = false;
    bool lMapOnly_ = false;
    QList<QList<Band>> aDef_;
    quint32 nPosDef_ = 0;
    QList<ChartDefinition> aSet_;
    QStringList aBaroPreset_;
    bool lSuppressGeoLimitsCalc_ = false;
    std::optional<DeviceBox> oBoxNavUp_;
    QList<QPoint> aPointsNavUp_;
    std::optional<DeviceBox> oBoxNavDown_;
    QList<QPoint> aPointsNavDown_;
    std::optional<DeviceBox> oBoxNavLeft_;
    QList<QPoint> aPointsNavLeft_;
    std::optional<DeviceBox> oBoxNavRight_;
    QList<QPoint> aPointsNavRight_;
    bool lAllTaskObjects_ = false;
    GraphValues aGraphValues_;
    int nFactor_ = 0;
    int nFlightPosition_ = 0;

    // Of the current paint: the x range of the charts (first and last x value, width in
    // world units), the limits for the labels and the altitude label counter.
    double chartXMin_ = 0;
    double chartXMax_ = 1;
    double chartWidth_ = 0;
    ChartLimits limits_;
    quint32 altitudeLabelCounter_ = 0;
    double chartOriginX_ = kChartOriginX;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Where the offer to download a missing relief tile goes, after the paint that missed it;
// empty: the program's offer (testBmp), queued on the event loop once per tile and run.
using TileOfferHandler = std::function<void(double laenge, double breite)>;
void setTileOfferHandler(TileOfferHandler handler);

// The colour of an airspace's class on maps (a thermal's: the thermal colour).
QColor airspaceClassColour(Airspace& airspace);

// Seconds as "hh:mm:ss" (hours not wrapped).
QString secondsText(qint64 seconds);

}  // namespace vs
