// The adapter's selection and current item: passed on to the view, turned into item
// numbers, places and new place lists, and the selection commands.

#include "airspace/airspace.h"
#include "foundation/error.h"
#include "geo/geo_point.h"
#include "persistence/object_reader.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_clipboard.h"

namespace vs {

namespace {

bool& toggleState() {
    static bool state = false;
    return state;
}

// A new list holding the selected places themselves. Never merged: two places a few
// hundred metres apart are two places, and merging would overwrite the pilot's first one
// with the second.
void addProtected(LocationList& list, const LocationPtr& place) {
    if (!place) return;
    protect([&] { list.addLocationDirect(place, true); });
}

}  // namespace

bool LocationListAdapter::airspaceToggleState() { return toggleState(); }
void LocationListAdapter::setAirspaceToggleState(bool on) { toggleState() = on; }

// ---- passed on to the view ---------------------------------------------------------------------

LocationPtr LocationListAdapter::currentLocation() const {
    return implementor_ ? implementor_->currentLocation() : nullptr;
}
QString LocationListAdapter::currentItem() const {
    return implementor_ ? implementor_->currentItem() : QString();
}
void LocationListAdapter::setCurrentItem(const QString& text) {
    if (implementor_) implementor_->setCurrentItem(text);
}
int LocationListAdapter::currentItemNo() const {
    return implementor_ ? implementor_->currentItemNo() : 0;
}
void LocationListAdapter::setCurrentItemNo(int item) {
    if (implementor_) implementor_->setCurrentItemNo(item);
}
int LocationListAdapter::currentRow() const {
    return implementor_ ? implementor_->viewCurrentRow() : 0;
}
int LocationListAdapter::itemCount() const {
    return implementor_ ? implementor_->itemCount() : 0;
}
int LocationListAdapter::selectedCount() const {
    return implementor_ ? implementor_->selectedCount() : 0;
}
void LocationListAdapter::selectItem(int item) {
    if (implementor_) implementor_->selectItem(item);
}
void LocationListAdapter::deselectItem(int item) {
    if (implementor_) implementor_->deselectItem(item);
}
bool LocationListAdapter::isSelected(int item) const {
    return implementor_ && implementor_->isSelected(item);
}
bool LocationListAdapter::isRecordSelected(int item) const {
    return implementor_ && implementor_->isRecordSelected(item);
}
void LocationListAdapter::clearSelection() {
    if (implementor_) implementor_->clearSelection();
}
void LocationListAdapter::deleteItem(int item) {
    if (implementor_) implementor_->deleteItem(item);
}
LocationPtr LocationListAdapter::getItemValue(int item) const {
    return implementor_ ? implementor_->getItemValue(item) : nullptr;
}
int LocationListAdapter::getNextUnselectedRecNo() {
    return implementor_ ? implementor_->getNextUnselectedRecNo() : 0;
}
int LocationListAdapter::firstSelected() {
    return implementor_ ? implementor_->firstSelected() : 0;
}
int LocationListAdapter::nextSelected() {
    return implementor_ ? implementor_->nextSelected() : 0;
}

// ---- derived from the selection ----------------------------------------------------------------

QList<int> LocationListAdapter::getSelection() {
    QList<int> items;
    for (int n = firstSelected(); n != 0; n = nextSelected()) items.append(n);
    return items;
}

LocationPtrList LocationListAdapter::selectedLocations() {
    LocationPtrList places;
    for (const int n : getSelection())
        if (const LocationPtr p = getItemValue(n)) places.append(p);
    return places;
}

int LocationListAdapter::lastSelected() {
    if (selectedCount() == 0) return 0;
    int last = 0;
    for (int n = firstSelected(); n != 0; n = nextSelected()) last = n;
    return last;
}

LocationListPtr LocationListAdapter::locationListMarked() {
    auto list = LocationList::create();
    for (const LocationPtr& p : selectedLocations()) list->locations.append(p);
    return list;
}

LocationListPtr LocationListAdapter::currentSelectionAsLocationList() {
    auto list = LocationList::create();
    for (LocationPtr p : selectedLocations()) {
        if (p->overlayed()) {
            // An overlay's place leaves the overlay as a copy of its own.
            auto copy = std::dynamic_pointer_cast<Location>(safeClone(p));
            if (!copy) continue;
            copy->setOverlayed(false);
            p = copy;
        }
        addProtected(*list, p);
    }
    return list;
}

void LocationListAdapter::updateLastSelection() {
    cSeek_.clear();
    aSelection_ = getSelection();
}

LocationListPtr LocationListAdapter::lastSelectionAsLocationList() {
    auto list = LocationList::create();
    for (const int n : aSelection_)
        if (n != 0) addProtected(*list, getItemValue(n));
    return list;
}

void LocationListAdapter::copyLastSelection() {
    setPlaceClipboard(lastSelectionAsLocationList());
}

// ---- commands ----------------------------------------------------------------------------------

void LocationListAdapter::selectAll() {
    for (int n = 1; n <= itemCount(); ++n) selectItem(n);
    wholeMarked_ = true;
    ownerShowSelected();
    ownerRefreshMenu();
}

void LocationListAdapter::markAll() {
    if (implementor_) implementor_->markAllSuper();
    wholeMarked_ = true;
    ownerShowSelected();
}

bool LocationListAdapter::wholeListMarked() const {
    return wholeMarked_ && selectedCount() == itemCount();
}

void LocationListAdapter::selectVisible() {
    if (!owner()) return;
    const std::optional<GeoRectangle> area = owner()->visibleRectangle();
    if (!area) return;
    for (int n = 1; n <= itemCount(); ++n) {
        const LocationPtr p = getItemValue(n);
        bool inside = false;
        if (p && p->isAirspace()) {
            const std::shared_ptr<GeoRectangle> box = p->rectangle();
            inside = box && area->matchRectangle(*box, 0);
        } else if (p) {
            inside = area->matchLocation(*p, 0);
        }
        if (inside) selectItem(n);
        else deselectItem(n);
    }
    ownerShowSelected();
    ownerRefreshMenu();
}

void LocationListAdapter::toggleAirspacesWorker(bool all) {
    if (owner() && (owner()->mapsActive() || owner()->ownMaps())) {
        std::optional<GeoRectangle> limit;
        if (!all) limit = owner()->visibleRectangle();
        toggleState() = !toggleState();
        for (int n = 1; n <= itemCount(); ++n) {
            const LocationPtr p = getItemValue(n);
            if (!p || !p->isAirspace() || p->isThermal()) continue;
            if (!toggleState()) {
                deselectItem(n);
                continue;
            }
            const std::shared_ptr<GeoRectangle> box = limit ? p->rectangle() : nullptr;
            if (!limit || (box && limit->matchRectangle(*box, 0))) selectItem(n);
        }
    }
    ownerShowSelected();
    ownerRefreshMenu();
}

void LocationListAdapter::selectFromStoredLocationList(const LocationList& stored) {
    clearSelection();
    for (int n = 1; n <= itemCount(); ++n) {
        const LocationPtr p = getItemValue(n);
        if (!p) continue;
        const QString key = p->area + p->name;
        for (const LocationPtr& s : stored.locations)
            if (s && s->area + s->name == key) selectItem(n);
    }
}

}  // namespace vs
