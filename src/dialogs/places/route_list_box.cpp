#include "dialogs/places/route_list_box.h"

#include <QDialog>
#include <QKeyEvent>

#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/dlg_route_point_info.h"
#include "persistence/object_reader.h"
#include "places/route_point.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {

namespace {
bool routePointDialogOpen = false;

// "00:00" in front means no time.
QString storedTime(const QString& time) {
    return time.left(5) == QLatin1String("00:00") ? QString() : time;
}
}  // namespace

RouteListBox::RouteListBox(PlaceListOwner* owner, QWidget* parent) : LocationListBox(owner, parent) {
    setObjectName(QStringLiteral("ROUTELISTBOX"));
    behaviour().enableDownloadTimer(false);
    setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,255,192); }"));
}

std::function<bool(DlgRoutePointInfo&)>& RouteListBox::dialogRunner() {
    static std::function<bool(DlgRoutePointInfo&)> runner = [](DlgRoutePointInfo& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    return runner;
}

QString RouteListBox::rowText(const LocationPtr& point) {
    if (!point) return {};
    QString task;
    if (const auto indexed = std::dynamic_pointer_cast<IndexedLocation>(point))
        if (const RoutePointInfoPtr info = indexed->routePointInfo()) task = info->asString().value_or(QString());
    return point->name + QStringLiteral(" : ") + task;
}

void RouteListBox::fillUsing(DisplayRows& rows, PlaceRowOrder, bool) {
    // Always in route order; the main list is not told about the refill.
    const LocationListPtr route = adapter()->locationList();
    QList<QPair<QString, QVariant>> entries;
    if (route)
        for (const LocationPtr& point : route->locations) entries.append({rowText(point), makeObject(point)});
    else
        for (const DisplayRow& r : rows) entries.append({rowText(r.place), makeObject(r.place)});
    ColorListBox::fillUsing(entries);
}

void RouteListBox::bindRouteOf(const LocationListPtr& list) {
    mainList_ = list;
    LocationListPtr route = list ? list->routePoints : nullptr;
    if (!route) route = LocationList::create(true);
    if (adapter()->locationList() != route) adapter()->setLocationList(route);
    const int current = currentItemNo();
    DisplayRows rows;
    fillUsing(rows, PlaceRowOrder::None, false);
    if (current > 0 && current <= itemCount()) setCurrentItemNo(current);
}

LocationListAdapter* RouteListBox::mainAdapter() const {
    return owner() ? owner()->mainListAdapter() : nullptr;
}

bool RouteListBox::editRoutePointInfo(int item) {
    RouteListHost* h = host();
    if (h) h->suppressPaintHelper();
    bool changed = false;
    if (!routePointDialogOpen) {
        routePointDialogOpen = true;
        auto point = std::dynamic_pointer_cast<IndexedLocation>(getItemValue(item > 0 ? item : currentItemNo()));
        if (point) {
            RoutePointInfoPtr info = point->routePointInfo();
            if (!info) {
                info = std::make_shared<RoutePointInfo>();
                point->setRoutePointInfo(info);
            }
            auto copy = std::dynamic_pointer_cast<RoutePointInfo>(safeClone(info));
            if (!copy) copy = std::make_shared<RoutePointInfo>(*info);
            if (copy->startTime.isEmpty()) copy->startTime = QStringLiteral("00:00:00");
            if (copy->endTime.isEmpty()) copy->endTime = QStringLiteral("00:00:00");
            // The comment field shows and edits the point's name.
            copy->comment = point->name;
            DlgRoutePointInfo dialog(window(), copy);
            dialog.setWindowTitle(textOr(14150, QStringLiteral("Routenpunkt")) + QStringLiteral(" (") +
                                  point->waypointNameLongComplete().trimmed() + QLatin1Char(')'));
            if (dialogRunner()(dialog)) {
                const bool redraw = info->cylinder != copy->cylinder || info->type != copy->type;
                info->cylinder = copy->cylinder;
                info->startTime = storedTime(copy->startTime);
                info->endTime = storedTime(copy->endTime);
                info->numGates = copy->numGates;
                info->gap = copy->gap;
                point->name = copy->comment;
                info->comment = copy->comment;
                info->type = copy->type;
                changed = true;
                adapter()->showRouteList();
                if (redraw && owner()) owner()->showSelectedLocations();
            }
        }
        routePointDialogOpen = false;
    }
    if (h) {
        h->activatePaintHelper();
        h->resetEditedAirspace();
    }
    return changed;
}

void RouteListBox::deleteRoutePoints() {
    LocationListAdapter* main = mainAdapter();
    const int current = currentItemNo();
    QList<int> rows;
    for (int n = firstSelected(); n > 0; n = nextSelected()) rows.append(n);
    std::sort(rows.begin(), rows.end());
    const LocationListPtr route = main ? main->routePointList() : adapter()->locationList();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (const LocationPtr point = getItemValue(rows.at(i)); point && route) route->killLocation(point.get());
        deleteItem(rows.at(i));
    }
    setCurrentItemNo(std::min(itemCount(), current));
    if (main) main->refreshAll();
    if (owner()) {
        owner()->refreshMenu();
        owner()->showRouteList();
        owner()->showSelectedLocations();
    }
}

void RouteListBox::move(Move how) {
    const int n = currentItemNo();
    const int count = itemCount();
    const LocationListPtr route = adapter()->locationList();
    if (!route || route->locations.size() != count) return;
    int target = 0;
    switch (how) {
        case Move::Up: target = n - 1; break;
        case Move::Top: target = 1; break;
        case Move::Down: target = n + 1; break;
        case Move::Bottom: target = count; break;
    }
    const bool upwards = how == Move::Up || how == Move::Top;
    if (upwards ? n <= 1 : (n <= 0 || n >= count)) return;
    route->locations.move(n - 1, target - 1);
    route->setChangeLocations(true);
    if (mainList_) mainList_->calcRoute();
    if (owner()) owner()->showRouteList();
    bindRouteOf(mainList_);
    setCurrentItemNo(target);
    clearSelection();
    selectItem(target);
    if (owner()) owner()->showSelectedLocations();
}

void RouteListBox::moveUp() { move(Move::Up); }
void RouteListBox::moveDown() { move(Move::Down); }
void RouteListBox::moveTop() { move(Move::Top); }
void RouteListBox::moveBottom() { move(Move::Bottom); }

bool RouteListBox::seekInLocationList() {
    const LocationPtr point = getItemValue(currentItemNo());
    LocationListAdapter* main = mainAdapter();
    if (!point || !main || !mainList_) return false;
    const LocationPtr place =
        mainList_->getLocationByGeoCoordinates(point->breite, point->laenge, -1, false, false, true, true);
    if (!place) return false;
    main->moveToLocation(place, false);
    return true;
}

bool RouteListBox::runCommand(const QString& name) {
    const QString n = name.toUpper();
    if (n == QLatin1String("DELETE") || n == QLatin1String("REMOVE")) deleteRoutePoints();
    else if (n == QLatin1String("EDITROUTEPOINTINFO")) editRoutePointInfo();
    else if (n == QLatin1String("SEEKINLOCATIONLIST")) seekInLocationList();
    else return LocationListBox::runCommand(name);
    return true;
}

void RouteListBox::mouseDoubleClickEvent(QMouseEvent*) {
    editRoutePointInfo();
}

void RouteListBox::keyPressEvent(QKeyEvent* event) {
    // Delete takes the selection out of the route rather than out of the rows alone.
    if (event->key() == Qt::Key_Delete && owner() && owner()->waypointMode() &&
        !owner()->mapControlled().value_or(false)) {
        deleteRoutePoints();
        return;
    }
    LocationListBox::keyPressEvent(event);
}

}  // namespace vs
