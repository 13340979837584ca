#pragma once
// The route list of the places dialog: a place list box bound to the route of the grid's
// list. It never polls the clipboard; its commands reach the dialog with their origin.
//
// User-interface thread only.

#include "windows/placeviews/location_list_box.h"

namespace vs {

class RouteListBox : public LocationListBox {
    Q_OBJECT
public:
    explicit RouteListBox(PlaceListOwner* owner, QWidget* parent = nullptr);
    // Binds the route of the list (none: empty).
    void bindRouteOf(const LocationListPtr& list);
    // EDITROUTEPOINTINFO: the task data of the route point (1-based) in the route point
    // dialog, on a copy taken back only with OK; one such dialog at a time in the program.
    // TRUE when changed.
    bool editRoutePointInfo(int item);
    // The main list whose route this is (its route is recomputed after an edit).
    void setMainList(const LocationListPtr& list) { mainList_ = list; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    LocationListPtr mainList_;
};

}  // namespace vs
