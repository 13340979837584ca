#include "dialogs/places/route_list_box.h"

#include "windows/placeviews/location_list_adapter.h"

namespace vs {

RouteListBox::RouteListBox(PlaceListOwner* owner, QWidget* parent) : LocationListBox(owner, parent) {
    setObjectName(QStringLiteral("ROUTELISTBOX"));
}

void RouteListBox::bindRouteOf(const LocationListPtr& list) {
    LocationListPtr route = list ? list->routePoints : nullptr;
    if (!route) route = LocationList::create(true);
    if (adapter()->locationList() != route) adapter()->setLocationList(route);
    adapter()->refreshAll();
}

}  // namespace vs
