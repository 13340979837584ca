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
};

}  // namespace vs
