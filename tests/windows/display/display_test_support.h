#pragma once
// Fakes and builders for the flight display tests: a recording pane, host window, map
// editing host and barogram window; a display made of a kit, a pane and a controller;
// synthetic flights and the flight of an IGC file.

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <memory>
#include <optional>

#include "airspace/airspace.h"
#include "logbook/flight.h"
#include "places/location.h"
#include "places/route_point.h"
#include "windows/display/baro_controller.h"
#include "windows/display/display_interfaces.h"
#include "windows/display/graphics.h"

namespace vs::test {

struct FakeControlWindow : BaroControlWindow {
    int zoomIns = 0;
    int zoomOuts = 0;
    int position = -1;
    bool analysis = false;
    void pshZoomIn() override { ++zoomIns; }
    void pshZoomOut() override { ++zoomOuts; }
    bool analysisMode() const override { return analysis; }
    void setFlightPosition(int percent) override { position = percent; }
};

struct MapClick {
    unsigned code = 0;
    double latitude = 0;
    double longitude = 0;
    AirspacePtr airspace;
    LocationPtr place;
    int section = 0;
};

struct FakeEditHost : MapEditHost {
    std::shared_ptr<AirspacePoint> moving;
    QString mode;
    AirspacePtr clickAnswer;
    std::shared_ptr<AirspacePoint> nearest;
    QList<MapClick> clicks;
    QList<LocationPtr> taken;
    std::shared_ptr<AirspacePoint> editedAirspacePoint() const override { return moving; }
    QString editMode() const override { return mode; }
    AirspacePtr mapMouseClick(unsigned code, double latitude, double longitude, const AirspacePtr& airspace,
                              const LocationPtr& place, int section) override {
        clicks.append({code, latitude, longitude, airspace, place, section});
        return clickAnswer;
    }
    std::shared_ptr<AirspacePoint> nearestEditPoint(double, double) override { return nearest; }
    void pshGet(const LocationPtr& object) override { taken.append(object); }
};

struct FakeHost : DisplayHost {
    std::optional<bool> violations;
    std::optional<bool> noHelper;
    std::optional<bool> optimizeWish;
    QString wanted;
    std::optional<AirspacePtr> edited;
    FakeEditHost* editing = nullptr;
    std::optional<bool> forceViolations() const override { return violations; }
    std::optional<bool> noPaintHelper() const override { return noHelper; }
    std::optional<bool> optimize() const override { return optimizeWish; }
    QString wantedEditMode() const override { return wanted; }
    std::optional<AirspacePtr> editedAirspace() const override { return edited; }
    MapEditHost* mapEditHost() override { return editing; }
};

struct FakeSurface : DisplaySurface {
    bool charts = false;
    std::optional<bool> map;
    std::optional<QStringList> preset;
    std::optional<bool> bmp;
    std::optional<bool> redraw;
    bool offersLocations = false;
    QList<LocationPtr> places;
    bool offersAirspaces = false;
    QList<AirspacePtr> airspaceList;
    std::optional<QList<FlightPtr>> trackList;
    std::optional<QList<IndexedLocationPtr>> route;
    DisplayHost* hostWindow = nullptr;
    BaroControlWindow* control = nullptr;
    int invalidations = 0;
    int wholeInvalidations = 0;
    QList<DeviceBox> invalidated;

    bool hasCharts() const override { return charts; }
    std::optional<bool> baroMap() const override { return map; }
    std::optional<QStringList> baroPreset() const override { return preset; }
    std::optional<bool> bmpAllowed() const override { return bmp; }
    std::optional<bool> redrawOnMouseAction() const override { return redraw; }
    QList<LocationPtr>* locations() override { return offersLocations ? &places : nullptr; }
    const QList<AirspacePtr>* airspaces() const override { return offersAirspaces ? &airspaceList : nullptr; }
    std::optional<QList<FlightPtr>> tracks() const override { return trackList; }
    std::optional<QList<IndexedLocationPtr>> routePoints() const override { return route; }
    DisplayHost* host() const override { return hostWindow; }
    BaroControlWindow* controlWindow() const override { return control; }
    void invalidate(const DeviceBox& box) override {
        ++invalidations;
        invalidated.append(box);
    }
    void invalidateAll() override { ++wholeInvalidations; }
};

// A display: the kit's drawing object, a pane and the controller over them.
struct Display {
    Graphics kit;
    FakeSurface surface;
    std::unique_ptr<BaroGraphicsController> controller;

    // charts: the pane shows charts (a flight pane); map: the map square beside them.
    Display(const QSize& size, bool charts, std::optional<bool> map = std::nullopt,
            const QStringList& preset = {}, bool mapOnly = false);
    BaroGraphicsController& c() { return *controller; }
    // A full paint, then the picture the pane would show.
    QImage paint();
    // The picture as it stands: backing picture and draw objects.
    QImage picture();
    // The mouse at device coordinates (y from the bottom).
    void mouse(unsigned code, int x, int yUp);
};

// The colour of the picture at device coordinates (y from the bottom).
QColor pixelAt(const QImage& image, int x, int yUp);
// Whether a pixel of about that colour lies within radius pixels of the point.
bool colourNear(const QImage& image, int x, int yUp, const QColor& colour, int radius = 2, int tolerance = 40);

struct SyntheticTrack {
    int fixes = 600;
    int interval = 1;        // seconds between fixes
    double startBreite = 4710000;  // 1/100000 degree
    double startLaenge = 1130000;
    double stepBreite = 2;   // per fix
    double stepLaenge = 8;
    double altitude = 1000;  // first altitude
    double climb = 0.5;      // m/s, constant
    double speed = 30;
    double glide = 8.5;
    double gLoad = 1.0;
    double terrain = 800;
    QList<double> markers;
    QString timeStart = QStringLiteral("10:00:00");
    bool gpsTrack = true;
};
// A flight whose raw flight holds a barogram with these graph values.
FlightPtr syntheticFlight(const SyntheticTrack& track = {});
// The barogram's graph values of such a flight, to adjust in a test.
GraphValues& graphValuesOf(const FlightPtr& flight);

// The flight of an IGC file, analysed; none when the file cannot be read.
FlightPtr igcFlight(const QString& path);

// The shared data folder; empty when it is not beside the project.
QString sharedData(const QString& relative);

// A place at a position.
LocationPtr place(const QString& name, qint32 breite, qint32 laenge);
// A polygon airspace of the corner pairs {latitude, longitude} in degrees.
AirspacePtr polygonAirspace(const QString& name, const QString& klasse, const QList<QPair<double, double>>& corners,
                            double floorFeet = 0);

// Sets up the shared drawing objects and tables once.
void setUpDrawingGlobals();

}  // namespace vs::test
