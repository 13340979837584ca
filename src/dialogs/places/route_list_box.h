#pragma once
// The route list of the places dialog: a place list box bound to the route of the grid's
// list, one row "NAME : task" per route point. The pilot reorders the points (arrow keys,
// wheel, menu), takes them out of the route and edits their task data; the places of the
// main list stay as they are. It never polls the clipboard.
//
// User-interface thread only.

#include <functional>

#include "windows/placeviews/location_list_box.h"

namespace vs {

class DlgRoutePointInfo;

// What the route list asks of its window beyond a place list owner (the places dialog).
class RouteListHost {
public:
    virtual ~RouteListHost() = default;
    virtual void suppressPaintHelper() {}
    virtual void activatePaintHelper() {}
    virtual void resetEditedAirspace() {}
};

class RouteListBox : public LocationListBox {
    Q_OBJECT
public:
    explicit RouteListBox(PlaceListOwner* owner, QWidget* parent = nullptr);
    // Binds the route of the list (none: empty) and shows its points.
    void bindRouteOf(const LocationListPtr& list);
    // The row text of a route point: its name, " : " and its task summary.
    static QString rowText(const LocationPtr& point);
    // The rows keep the route's order; their texts are always the route point texts.
    void fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) override;

    // EDITROUTEPOINTINFO: the task data of the route point (1-based; 0 = the current row)
    // in the route point dialog, on a copy taken back only with OK; one such dialog at a
    // time in the program. TRUE when changed.
    bool editRoutePointInfo(int item = 0);
    // DELETE / REMOVE: the selected points leave the route (not the main list).
    void deleteRoutePoints();
    // The current point moves; the route and the rows change in step.
    void moveUp() override;
    void moveDown() override;
    void moveTop() override;
    void moveBottom() override;
    // SEEKINLOCATIONLIST: the main list's place at the current point's position becomes
    // the grid's current place. TRUE when one was found.
    bool seekInLocationList();
    // The route list's own commands first, then those of a place list box.
    bool runCommand(const QString& name);

    // The main list whose route this is (its route is recomputed after a change).
    void setMainList(const LocationListPtr& list) { mainList_ = list; }
    // How the route point dialog is run (tests answer it themselves): TRUE for OK.
    static std::function<bool(DlgRoutePointInfo&)>& dialogRunner();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Move { Up, Down, Top, Bottom };
    void move(Move how);
    LocationListAdapter* mainAdapter() const;
    RouteListHost* host() const { return dynamic_cast<RouteListHost*>(owner()); }

    LocationListPtr mainList_;
};

}  // namespace vs
