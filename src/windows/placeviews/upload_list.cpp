#include "windows/placeviews/upload_list.h"

#include "instruments/drivers/instrument_place.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {

QString LocationUploadList::name() const {
    return list_ ? list_->name() : QString();
}

bool LocationUploadList::route() const {
    return list_ && list_->route();
}

QList<UploadPlacePtr> LocationUploadList::routePoints() const {
    QList<UploadPlacePtr> points;
    if (list_ && list_->routePoints)
        for (const LocationPtr& p : list_->routePoints->locations)
            if (p) points.append(std::make_shared<LocationUploadPlace>(p));
    return points;
}

int PlaceUploadList::itemCount() const {
    return adapter_ ? adapter_->itemCount() : 0;
}

UploadPlacePtr PlaceUploadList::itemValue(int position) const {
    const LocationPtr place = adapter_ ? adapter_->getItemValue(position) : nullptr;
    return place ? std::make_shared<LocationUploadPlace>(place) : nullptr;
}

int PlaceUploadList::firstSelected() const {
    return adapter_ ? adapter_->firstSelected() : 0;
}

int PlaceUploadList::nextSelected() const {
    return adapter_ ? adapter_->nextSelected() : 0;
}

UploadPlaceList* PlaceUploadList::locationList() const {
    const LocationListPtr list = adapter_ ? adapter_->locationList() : nullptr;
    if (!list) return nullptr;
    if (!list_ || list_->list() != list) list_ = std::make_unique<LocationUploadList>(list);
    return list_.get();
}

void PlaceUploadList::fillUsing(const QList<LabelledPlace>& entries) {
    if (!adapter_) return;
    DisplayRows rows;
    for (const LabelledPlace& e : entries) {
        if (!e.place) continue;
        DisplayRow row;
        row.text = e.label;
        row.place = placeRecord(*e.place);
        row.sortName = row.place ? row.place->waypointNameLong() : QString();
        rows.append(row);
    }
    adapter_->fillUsing(rows);
}

void PlaceUploadList::setCurrentItemNo(int position) {
    if (adapter_) adapter_->setCurrentItemNo(position);
}

}  // namespace vs
