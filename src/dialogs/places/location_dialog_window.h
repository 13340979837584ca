#pragma once
// The base of the map dialogs (the places dialog, the instrument dialog, the tracks
// dialog): a place view beside a map. It owns both map surfaces, of which at most one
// shows: the web map (WebMapSurface) and the program's own map pane, drawn by the display
// engine from three lists the base keeps (places, airspaces, flights). It turns the
// selection of the dialog's main place view into what the map shows, 750 ms after the
// last selection change (one redraw for a burst); while a message box is open only what
// the list no longer holds leaves the map, the full redraw waits for the box's answer.
//
//   class DlgLocations : public LocationDialogWindow {
//       LocationListAdapter* mainListAdapter() override { return grid_->adapter(); }
//   };
//   dialog.setOwnMaps(true);
//   dialog.showSelectedLocations();   // restarts the 750 ms timer
//
// A subclass names its main view's adapter (mainListAdapter()); without one nothing is
// shown. User-interface thread only.

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "places/location.h"
#include "ui/dialog_window.h"
#include "windows/display/display_canvas.h"
#include "windows/display/display_interfaces.h"
#include "windows/placeviews/place_view.h"

class QTimer;

namespace vs {

class Airspace;
class BaroGraphicsController;
class LocationDialogWindow;
class WebMapSurface;
using AirspacePtr = std::shared_ptr<Airspace>;

// DTABAROMAPONLY: the own map pane, drawn from the dialog's lists.
class PlaceMapPane : public DisplayCanvas {
    Q_OBJECT
public:
    explicit PlaceMapPane(LocationDialogWindow* dialog);
    QList<LocationPtr>* locations() override;
    const QList<AirspacePtr>* airspaces() const override;
    std::optional<QList<FlightPtr>> tracks() const override;
    // The competition route among the places shown.
    std::optional<QList<IndexedLocationPtr>> routePoints() const override;
    DisplayHost* host() const override;
    std::optional<bool> bmpAllowed() const override;

protected:
    // The map of the window the pilot works in takes the keyboard when the pointer comes
    // over it (MAPCONTROLLED), until the pilot goes back to the lists.
    void pointerOver() override;

private:
    LocationDialogWindow* dialog_;
};

class LocationDialogWindow : public DlgDialogWindow, public PlaceListOwner, public DisplayHost {
    Q_OBJECT
public:
    static constexpr int kInputTimerMs = 750;
    static constexpr double kMaxDistanceFromStartLocation = 500;  // km, own map only

    // The surface states: 99 new, 1 web map shown, 2 own map shown, else none.
    enum MapStatus { kNewMaps = 99, kWebMap = 1, kOwnMap = 2 };

    explicit LocationDialogWindow(QWidget* owner = nullptr, bool modal = false);
    ~LocationDialogWindow() override;

    // ---- surfaces ---------------------------------------------------------------------------
    WebMapSurface* webMap() const { return webMap_.get(); }
    // Replaces the web surface (a scripted map, a test's fake); the base takes it.
    void setWebMap(std::unique_ptr<WebMapSurface> surface);
    PlaceMapPane* mapPane() const { return mapPane_; }
    BaroGraphicsController* graphicsController() const;
    // SHOWMAPCONTROL: 1 web map, 2 own map, else both hidden; the same mode again does
    // nothing.
    void showMapControl(int mode);
    int mapStatus() const { return status_; }
    // SIZEMAP of the base: both surfaces parked in the corner; subclasses lay them out.
    virtual void sizeMap();

    bool ownMaps() const override { return ownMaps_; }
    void setOwnMaps(bool on) { ownMaps_ = on; }
    bool mapsActive() const override { return mapsActive_; }
    void setMapsActive(bool on) { mapsActive_ = on; }
    bool suspended() const { return suspended_; }
    void setSuspended(bool on) { suspended_ = on; }
    // MAPCONTROLLED: the own map holds the keyboard; the place views then leave the keys
    // alone and take them back at the pilot's next touch.
    std::optional<bool> mapControlled() const override { return mapControlled_; }
    void setMapControlled(bool on) override { mapControlled_ = on; }

    // ---- what the map shows -----------------------------------------------------------------
    // SHOWLOCATION: the place (centred) and the list on the surface in use.
    void showLocation(const LocationPtr& place, const QList<LocationPtr>& list, bool allTaskObjects = false);
    // The map page's data: the place's record, then a form feed and the record of each
    // valid place of the list; route points' records begin with a small letter.
    QString mapDataText(const LocationPtr& place, const QList<LocationPtr>& list) const;
    // The web side: a text, an address or nothing.
    void showWebText(const QString& text);
    // The web map's hint beside a list with no place chosen, in the language chosen now; the
    // map stays as it is.
    void rewordMapHint();
    // SHOWSELECTEDLOCATIONS: restarts the input timer (TRUE: offered).
    bool showSelectedLocations() override;
    void showSelectedLocations(int delayMs);
    // _SHOWSELECTEDLOCATIONS: at once.
    void showSelectedLocationsNow();
    // The places last shown less those the list no longer holds (deleted, cut), shown at once;
    // nothing else changes on the map, and no box comes of it.
    void dropGoneFromMap();
    bool inputTimerActive() const;

    // The own map's lists, and the route points among the places last shown.
    QList<LocationPtr>& locations() { return locations_; }
    QList<IndexedLocationPtr> routePointsShown() const;
    const QList<AirspacePtr>& airspaces() const { return airspaces_; }
    const QList<FlightPtr>& tracks() const { return tracks_; }
    // _SETINTERNALITEMLIST.
    void setInternalItemList(const LocationPtr& single, const QList<LocationPtr>& list,
                             const QList<FlightPtr>& flights = {});

    // Whether the last display left out places beyond 500 km, and from which place.
    bool reduced() const { return reduced_; }
    QString reducedTo() const { return reducedTo_; }
    bool hasAirspaces() const { return hasAirspaces_; }
    bool hasWaypoints() const { return hasWaypoints_; }

    // CELLTOOLTIP.
    QString cellToolTip(const Location& place) override;
    QWidget* ownerWidget() override { return this; }

    // ---- hooks of the subclasses --------------------------------------------------------------
    // The airspace or route drawn on the map, shown with every selection.
    virtual AirspacePtr airspaceUnderEdit() const { return nullptr; }
    virtual void evalTypeFlags() {}
    // The web map page reported something ("locations", "key", ...); called once the
    // page's message has been handled.
    virtual void webMapReported(const QString& /*name*/) {}

protected:
    void updateTypeFlags(const LocationPtr& place);
    void initTypeFlags() { hasAirspaces_ = hasWaypoints_ = false; }
    void collectAndShowSelection();
    bool isRoutePoint(const LocationPtr& place) const;

private:
    void listenToWebMap();

    std::unique_ptr<WebMapSurface> webMap_;
    PlaceMapPane* mapPane_ = nullptr;
    QTimer* inputTimer_;  // objectName "inputTimer"
    int status_ = kNewMaps;
    bool ownMaps_ = false;
    bool mapsActive_ = true;
    bool suspended_ = false;
    bool mapControlled_ = false;
    bool reduced_ = false;
    QString reducedTo_;
    bool hasAirspaces_ = false;
    bool hasWaypoints_ = false;
    bool mapHint_ = false;  // the web map was handed the hint alone
    QList<LocationPtr> locations_;
    QList<AirspacePtr> airspaces_;
    QList<FlightPtr> tracks_;
    QList<LocationPtr> routePoints_;  // of the last selection display
    LocationPtr shownPlace_;          // what showLocation() was given last
    QList<LocationPtr> shownList_;
    bool shownAllTaskObjects_ = false;
};

}  // namespace vs
