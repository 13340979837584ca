#pragma once
// The map of the instrument dialog's waypoint mode: the places about to be sent (and the
// place list's route) on one of the two map surfaces of the place dialogs, the web map or
// the program's own map pane drawn by the display engine. The surfaces sit in the log
// pane's slot of the dialog's layout; the dialog decides which one shows (or none, the log
// then showing) through showMapControl.
//
//   CommDialogMap map(dialog, logSlotLayout);
//   map.display(reference, others, routePoints, ownMaps);   // lists set, nothing shown yet
//   map.showMapControl(CommDialogMap::kOwnMap);
//
// User-interface thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

#include "places/location.h"
#include "windows/display/display_canvas.h"

class QBoxLayout;

namespace vs {

class BaroGraphicsController;
class CommDialogMap;
class WebMapSurface;

// The own map pane: the places shown and the route as a line through its points.
class CommMapPane : public DisplayCanvas {
    Q_OBJECT
public:
    explicit CommMapPane(CommDialogMap& map, QWidget* parent);
    QList<LocationPtr>* locations() override;
    std::optional<QList<IndexedLocationPtr>> routePoints() const override;
    std::optional<bool> bmpAllowed() const override { return true; }

private:
    CommDialogMap& map_;
};

class CommDialogMap : public QObject {
    Q_OBJECT
public:
    // The surface states: none shown, the web map, the own map pane.
    enum Mode { kNoMap = 0, kWebMap = 1, kOwnMap = 2 };

    CommDialogMap(QWidget* dialog, QBoxLayout* slot);
    ~CommDialogMap() override;

    WebMapSurface* webMap() const { return webMap_.get(); }
    CommMapPane* mapPane() const { return mapPane_.data(); }
    BaroGraphicsController* graphicsController() const;

    // Shows the surface of the mode (else both hidden); the same mode again does nothing.
    void showMapControl(int mode);
    int mode() const { return mode_; }

    // The places on the surfaces: the reference place first (centred on the web map), then
    // the others; route points are drawn as a route on the own map and marked on the web map.
    void display(const LocationPtr& reference, const QList<LocationPtr>& others,
                 const QList<IndexedLocationPtr>& route, bool ownMaps);
    // Nothing chosen: a blank page, an empty own map.
    void clear();

    QList<LocationPtr>& locations() { return locations_; }
    const QList<IndexedLocationPtr>& routePoints() const { return route_; }

private:
    std::unique_ptr<WebMapSurface> webMap_;
    QPointer<CommMapPane> mapPane_;
    int mode_ = kNoMap;
    QList<LocationPtr> locations_;
    QList<IndexedLocationPtr> route_;
};

}  // namespace vs
