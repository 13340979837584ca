// The instrument dialog's map side: the map of the chosen places in the log's place, the
// buttons beside the list that show it, and the route length of the place list.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/config.h"
#include "dialogs/instrument/comm_dialog_map.h"
#include "dialogs/instrument/comm_dialog_places.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/places/location_dialog_window.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "instruments/drivers/instrument_place.h"
#include "places/location_list.h"
#include "places/route_point.h"
#include "windows/placeviews/many_selected.h"
#include "windows/placeviews/upload_list.h"

namespace vs {

void CommDialogWindow::enableMap(bool enable) {
    setValue(0);
    if (enable && wptMode_) {
        // The column beside the list: the map button, above the route button when the
        // place list has a route.
        const UploadPlaceList* places = placeAdapter_->list;
        mapBtn_->show();
        routeBtn_->setVisible(places && places->route());
        progress_->hide();
        if (mapWished_ && !placeAdapter_->places.isEmpty()) {
            mapBtn_->setText(QStringLiteral(">"));
            mapBtn_->setToolTip(pdbTxt(13227));
            showMapControl(currentConfig() && currentConfig()->ownMaps ? CommDialogMap::kOwnMap
                                                                       : CommDialogMap::kWebMap);
            logView_->hide();
            // What it shows may be of an earlier list: drawn again after the pause.
            mapTimer_.start(LocationDialogWindow::kInputTimerMs);
        } else {
            mapBtn_->setText(QStringLiteral("<"));
            mapBtn_->setToolTip(pdbTxt(13228));
            showMapControl(CommDialogMap::kNoMap);
            logView_->show();
        }
        routeBtn_->setToolTip(pdbTxt(98158));
        return;
    }
    // Flight mode, or an upload that ended: its report in the log, the progress bar back.
    mapTimer_.stop();
    mapBtn_->hide();
    routeBtn_->hide();
    progress_->show();
    showMapControl(CommDialogMap::kNoMap);
    logView_->show();
}

void CommDialogWindow::setWaypointMode(bool on) {
    wptMode_ = on;
    enableMap(true);
    // Entering shows the chosen places on the map after the pause; leaving drops a
    // pending update.
    if (on) mapTimer_.start(LocationDialogWindow::kInputTimerMs);
    else mapTimer_.stop();
}

void CommDialogWindow::toggleMap() {
    mapWished_ = wptMode_ && !mapWished_;
    enableMap(true);
    if (map_->mode() != CommDialogMap::kNoMap) showSelectedLocationsNow();
}

bool CommDialogWindow::mapButtonShown() const { return !mapBtn_->isHidden(); }
QString CommDialogWindow::mapButtonText() const { return mapBtn_->text(); }
bool CommDialogWindow::logShown() const { return !logView_->isHidden(); }

void CommDialogWindow::showMapControl(int mode) {
    if (!mapWished_ || placeAdapter_->places.isEmpty()) mode = CommDialogMap::kNoMap;
    map_->showMapControl(mode);
}

void CommDialogWindow::showSelectedLocationsNow() {
    mapTimer_.stop();
    if (!wptMode_ || mapBtn_->isHidden()) return;
    const QList<int> rows = placeAdapter_->selection();
    const auto placeAt = [this](int row) -> LocationPtr {
        const UploadPlacePtr place = placeAdapter_->places.value(row - 1);
        return place ? placeRecord(*place) : nullptr;
    };
    if (rows.isEmpty()) {
        map_->clear();
        return;
    }
    QList<IndexedLocationPtr> route;
    if (const UploadPlaceList* list = placeAdapter_->list; list && list->route())
        for (const UploadPlacePtr& point : list->routePoints())
            if (auto indexed = std::dynamic_pointer_cast<IndexedLocation>(placeRecord(*point))) route.append(indexed);
    const bool own = currentConfig() && currentConfig()->ownMaps;
    LocationPtr reference;
    QList<LocationPtr> others;
    if (!route.isEmpty()) {
        // With a route: the chosen places, then the route's points.
        for (int row : rows)
            if (const LocationPtr place = placeAt(row)) others.append(place);
        for (const IndexedLocationPtr& point : route) others.append(point);
        reference = others.takeFirst();
    } else {
        const int current = list_->currentRow() + 1;
        const int referenceRow = rows.contains(current) ? current : rows.first();
        reference = placeAt(referenceRow);
        const auto config = currentConfig();
        const int limit = config && config->maxElements ? int(config->maxElements) : 500;
        for (int row : rows) {
            if (row == referenceRow) continue;
            if (others.size() > limit) {
                zulMessageBox(manySelectedNote(limit, QList<LocationPtr>{reference} + others), pdbTxt(13474));
                break;
            }
            const LocationPtr place = placeAt(row);
            // The own map draws around the reference place; far places would shrink it to dots.
            if (!place || (own && reference &&
                           place->distanceFrom(*reference) > LocationDialogWindow::kMaxDistanceFromStartLocation))
                continue;
            others.append(place);
        }
    }
    map_->display(reference, others, route, own);
    showMapControl(own ? CommDialogMap::kOwnMap : CommDialogMap::kWebMap);
}

bool CommDialogWindow::routeButtonShown() const { return !routeBtn_->isHidden(); }

void CommDialogWindow::showRouteLength() {
    double length = 0;
    QString info;
    if (const auto* places = dynamic_cast<const LocationUploadList*>(placeAdapter_->list); places && places->list()) {
        places->list()->calcRoute();
        length = places->list()->routeLength;
        info = places->list()->routeLengthInfo;
    }
    if (length == 0) zulMessageBox(pdbTxt(14133), pdbTxt(98000));
    else zulMessageBox(pdbTxt2(14134, QString::number(length, 'f', 2), info), pdbTxt(14135));
}

UploadPlaceList* CommDialogWindow::locationList() { return placeAdapter_->list; }

}  // namespace vs
