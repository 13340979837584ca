#pragma once
// What a flight display asks of the windows around it. The display controller paints into
// a pane (the surface, which is also its owner), the pane sits in a host window (the flight
// editor, the barogram window, the map-only window, the places dialog, the tracks dialog),
// and a barogram pane may be steered by the separate barogram window. Every question has an
// answer that means "not offered", so a window implements only what it has.
//
// Mouse codes travel as the numbers of the mouse messages (MouseCode).
// User-interface thread only.

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vs {

class Airspace;
class AirspacePoint;
class Flight;
class IndexedLocation;
class Location;
struct YUpRect;
using DeviceBox = YUpRect;

using AirspacePtr = std::shared_ptr<Airspace>;
using LocationPtr = std::shared_ptr<Location>;
using FlightPtr = std::shared_ptr<Flight>;
using IndexedLocationPtr = std::shared_ptr<IndexedLocation>;

// The mouse messages a display handles.
enum MouseCode : unsigned {
    kMouseMove = 512,
    kLeftButtonDown = 513,
    kLeftButtonUp = 514,
    kLeftDoubleClick = 515,
    kRightButtonDown = 516,
    kRightButtonUp = 517,
    kRightDoubleClick = 518,
};

// The separate barogram window that steers a pane's charts.
class BaroControlWindow {
public:
    virtual ~BaroControlWindow();
    virtual void pshZoomIn() = 0;
    virtual void pshZoomOut() = 0;
    // The window's analysis mode (a double-click moves the window's flight position).
    virtual bool analysisMode() const { return false; }
    virtual void setFlightPosition(int percent) = 0;
};

// The places dialog's editing of airspaces and the competition route on the map.
class MapEditHost {
public:
    virtual ~MapEditHost();
    // The point of the edited airspace that follows the pointer, or none.
    virtual std::shared_ptr<AirspacePoint> editedAirspacePoint() const = 0;
    // "ROUTE", "AIRSPACE" or empty.
    virtual QString editMode() const = 0;
    // The dialog's editing for a button code; the airspace to show, or none.
    virtual AirspacePtr mapMouseClick(unsigned code, double latitude, double longitude,
                                      const AirspacePtr& airspaceHit, const LocationPtr& placeHit,
                                      int section) = 0;
    // The nearest point of the edited airspace (1/100000 degree in), or none.
    virtual bool offersNearestEditPoint() const { return true; }
    virtual std::shared_ptr<AirspacePoint> nearestEditPoint(double latitude, double longitude) = 0;
    // Takes over a place or an airspace (a double-click on the map).
    virtual bool offersPshGet() const { return true; }
    virtual void pshGet(const LocationPtr& object) = 0;
};

// The window that hosts a display pane.
class DisplayHost {
public:
    virtual ~DisplayHost();
    // Colour the tracks by airspace violation.
    virtual std::optional<bool> forceViolations() const { return std::nullopt; }
    // Suppress the map's edit overlay.
    virtual std::optional<bool> noPaintHelper() const { return std::nullopt; }
    // The wish for optimisation lines in the route list.
    virtual std::optional<bool> optimize() const { return std::nullopt; }
    // "AIRSPACE", "ROUTE", "SELECT" or empty.
    virtual QString wantedEditMode() const { return {}; }
    // The airspace or route (an airspace whose short name is "ROUTE") being edited; the
    // optional is empty when the window does not offer it at all.
    virtual std::optional<AirspacePtr> editedAirspace() const { return std::nullopt; }
    // The editing interface; none when the window does not edit on the map.
    virtual MapEditHost* mapEditHost() { return nullptr; }
};

// The pane a display paints into: surface and owner of its controller.
class DisplaySurface {
public:
    virtual ~DisplaySurface();

    // ---- what is shown ------------------------------------------------------------------
    virtual bool hasCharts() const { return false; }
    virtual std::optional<bool> baroMap() const { return std::nullopt; }
    // One to three of MSL, VARIO, SPEED, DISTANCE, GLIDERATIO, GFORCE, lowest band first.
    virtual std::optional<QStringList> baroPreset() const { return std::nullopt; }
    virtual std::optional<bool> bmpAllowed() const { return std::nullopt; }
    virtual std::optional<bool> redrawOnMouseAction() const { return std::nullopt; }
    // The host's place list itself (painting may add places for missing relief tiles);
    // null when not offered.
    virtual QList<LocationPtr>* locations() { return nullptr; }
    virtual const QList<AirspacePtr>* airspaces() const { return nullptr; }
    virtual std::optional<QList<FlightPtr>> tracks() const { return std::nullopt; }
    virtual std::optional<QList<IndexedLocationPtr>> routePoints() const { return std::nullopt; }

    // ---- the windows around --------------------------------------------------------------
    virtual DisplayHost* host() const { return nullptr; }
    virtual BaroControlWindow* controlWindow() const { return nullptr; }

    // ---- drawing -------------------------------------------------------------------------
    // Width and height of the text in the font.
    virtual QSize sizeText(const QString& text, const QFont& font) const;
    virtual QColor background() const { return QColor(217, 224, 225); }
    // The region (device coordinates, y up) must be painted again from the backing picture
    // and the draw objects; the whole pane for invalidateAll.
    virtual void invalidate(const DeviceBox& box);
    virtual void invalidateAll() {}
    // A full paint of the display (the controller's paint, then the pane).
    virtual void repaintDisplay() {}
    // The widget whose picture a hard copy takes; none without one.
    virtual QWidget* widget() { return nullptr; }
};

// The main window's answer to a marker change made in a display: the logbook has changed
// and the flight list's current row is refreshed. Empty: nothing is told.
using MarkerChangeHandler = std::function<void(Flight& flight)>;
void setMarkerChangeHandler(MarkerChangeHandler handler);
void notifyMarkerChange(Flight& flight);

// The keys held at the moment of a call: Shift and Ctrl, the toolbar toggles included.
struct ModifierState {
    bool shift = false;
    bool ctrl = false;
};
ModifierState currentModifiers();
// Tests hold keys through this; empty restores the keyboard.
void setModifierQuery(std::function<ModifierState()> query);

}  // namespace vs
