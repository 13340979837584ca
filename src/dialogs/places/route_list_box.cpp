#include "dialogs/places/route_list_box.h"

#include <QDialog>

#include "dialogs/places/dlg_route_point_info.h"
#include "persistence/object_reader.h"
#include "places/route_point.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {

RouteListBox::RouteListBox(PlaceListOwner* owner, QWidget* parent) : LocationListBox(owner, parent) {
    setObjectName(QStringLiteral("ROUTELISTBOX"));
}

namespace {
bool routePointDialogOpen = false;
}  // namespace

bool RouteListBox::editRoutePointInfo(int item) {
    if (routePointDialogOpen) return false;
    auto point = std::dynamic_pointer_cast<IndexedLocation>(getItemValue(item));
    if (!point) return false;
    RoutePointInfoPtr copy;
    if (const RoutePointInfoPtr info = point->routePointInfo())
        copy = std::dynamic_pointer_cast<RoutePointInfo>(safeClone(info));
    if (!copy) copy = std::make_shared<RoutePointInfo>();
    routePointDialogOpen = true;
    DlgRoutePointInfo dialog(window(), copy);
    dialog.setWindowTitle(point->waypointNameLong());
    const bool ok = dialog.exec() == QDialog::Accepted;
    routePointDialogOpen = false;
    if (!ok) return false;
    point->setRoutePointInfo(copy);
    if (mainList_) mainList_->calcRoute();
    adapter()->refreshAll();
    return true;
}

void RouteListBox::mouseDoubleClickEvent(QMouseEvent*) {
    editRoutePointInfo(currentItemNo());
}

void RouteListBox::bindRouteOf(const LocationListPtr& list) {
    mainList_ = list;
    LocationListPtr route = list ? list->routePoints : nullptr;
    if (!route) route = LocationList::create(true);
    if (adapter()->locationList() != route) adapter()->setLocationList(route);
    adapter()->refreshAll();
}

}  // namespace vs
