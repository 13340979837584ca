// The adapter's binding of a list and the filling of its view.

#include "windows/placeviews/location_list_adapter.h"

#include <QElapsedTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include "foundation/call_stack.h"
#include "foundation/profiler.h"
#include "foundation/trace.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {

// The busy pointer while the rows are collected and shown.
class BusyPointer {
public:
    // The cast gives null without an application object or with one that has no user interface;
    // the override cursor then stays untouched.
    BusyPointer() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    ~BusyPointer() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take one entry too many off Qt's stack of
    // override cursors.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool on_;
};

}  // namespace

PlaceListOwner::~PlaceListOwner() = default;
PlaceView::~PlaceView() = default;

bool PlaceView::isRecordSelected(int item) const {
    // The enumeration of the selection, as the grid answers it.
    auto* self = const_cast<PlaceView*>(this);
    // Walking restarts the view's enumeration. Where a view keeps one position for it, as
    // LocationListBox does, calling this inside a firstSelected() and nextSelected() loop disturbs
    // that loop.
    for (int n = self->firstSelected(); n != 0; n = self->nextSelected())
        if (n == item) return true;
    return false;
}

LocationListAdapter::LocationListAdapter(PlaceView* implementor) {
    setImplementor(implementor);
    aSelection_.clear();
    setLocationList(LocationList::globalList());
}

LocationListAdapter::~LocationListAdapter() = default;

void LocationListAdapter::setImplementor(PlaceView* implementor) {
    // After destroy() the pointer is null again, so another view could then be taken.
    if (!implementor_) implementor_ = implementor;
}

void LocationListAdapter::destroy() {
    implementor_ = nullptr;
    aSelection_.clear();
    aOverlays_.clear();
}

OverlayEntries LocationListAdapter::copyOverlays(const OverlayEntries& entries) {
    OverlayEntries copy;
    copy.reserve(entries.size());
    // Null entries are kept as null, so positions in the copy match those of the source.
    for (const OverlayEntryPtr& e : entries)
        copy.append(e ? std::make_shared<OverlayEntry>(*e) : OverlayEntryPtr());
    return copy;
}

void LocationListAdapter::setLocationList(const LocationListPtr& list) {
    list_ = list;
    // The mark spoke of the list bound before, so it must not carry over to this one.
    wholeMarked_ = false;
    aOverlays_ = list ? copyOverlays(list->overlays()) : OverlayEntries();
    // globalList() reads list_, so this has to follow the assignment; for a null list it is false
    // and nothing is dereferenced.
    if (globalList()) list_->clearRoutePoints();
}

// ---- filling -----------------------------------------------------------------------------------

void LocationListAdapter::getContents() {
    VS_SCOPE("LOCATIONLISTADAPTER:GETCONTENTS");
    VS_PROFILER(QStringLiteral("start"));
    BusyPointer busy;
    // Thermals are left out, and the places come unsorted because the rows are sorted by name
    // below.
    const LocationPtrList places = extendedLocations(true, false);
    VS_PROFILER(QStringLiteral("extended retrieve"));
    DisplayRows rows = getLocationData(places);
    VS_PROFILER(QStringLiteral("calculated"));
    sortBySortName(rows);
    VS_PROFILER(QStringLiteral("sorted"));
    fillUsing(rows);
}

void LocationListAdapter::fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) {
    VS_SCOPE("LOCATIONLISTADAPTER:FILLUSING");
    QElapsedTimer timer;
    timer.start();
    if (!implementor_) return;
    if (!implementor_->virtualFilterCtr()) filterRows(rows, filters_);
    // Both traces count from the same start: 0.2 s of filtering and 0.3 s of filling read 0.2 and
    // 0.5.
    VS_TRACE(QStringLiteral("Airspacetrim: ") + QString::number(timer.elapsed() / 1000.0));
    implementor_->fillUsing(rows, order, reuse);
    VS_TRACE(QStringLiteral("FillUsing: ") + QString::number(timer.elapsed() / 1000.0));
}

// LocationListBox calls this at the end of its own fillUsing, when the new rows are in place for
// the owner to read.
void LocationListAdapter::postFillUsing() {
    VS_PROFILER(QStringLiteral("postFillUsing"));
    ownerShowSelected();
    VS_PROFILER(QStringLiteral("shown"));
    showRouteList();
}

void LocationListAdapter::refreshAll() {
    // Read before the refill replaces the rows. The number is kept, not the place, so after a
    // change of order another place may be current.
    const int current = currentItemNo();
    getContents();
    setCurrentItemNo(current);
}

DisplayRows LocationListAdapter::getLocationData(const LocationPtrList& places) const {
    DisplayRows rows;
    rows.reserve(places.size());
    for (const LocationPtr& p : places) rows.append(addLocationFormatted(p, 0));
    return rows;
}

LocationPtrList LocationListAdapter::extendedLocations(bool withThermals, bool sorted) {
    if (!list_) return {};
    // The adapter's own overlay copy is passed, so switching an overlay here does not alter the
    // list's table.
    return list_->extendedLocations(true, withThermals, &aOverlays_, sorted);
}

int LocationListAdapter::extendedCount() const {
    if (!list_) return 0;
    int n = list_->count();
    for (const OverlayEntryPtr& e : aOverlays_) {
        // Disabled, missing or uninitialised overlays add nothing: 120 places with an enabled
        // overlay of 30 and a disabled one of 50 give 150. Row filters are not applied, so fewer
        // rows may be shown.
        if (!e || !e->enabled || !e->overlay || !e->overlay->initialized()) continue;
        if (const LocationListPtr l = e->overlay->locationList()) n += l->count();
    }
    return n;
}

void LocationListAdapter::loadGlobalList() {
    const auto& opened = placeViewsServices().globalListOpened;
    // An unset hook counts as not opened, and loading goes on.
    if (opened && opened()) return;
    LoadRequest request;
    request.list = LocationList::globalList();
    request.allFormats = true;
    request.globalList = true;
    if (load(request) && owner()) owner()->showSelectedLocations();
}

void LocationListAdapter::showWaypointList() {
    LoadRequest request;
    request.showInShell = true;
    request.globalList = true;
    load(request);
}

void LocationListAdapter::showRouteList() {
    if (owner()) owner()->showRouteList();
}

void LocationListAdapter::selectOverlays() {
    if (implementor_) implementor_->selectOverlays();
}

// ---- owner calls ---------------------------------------------------------------------------------

void LocationListAdapter::ownerShowSelected() const {
    if (owner()) owner()->showSelectedLocations();
}

void LocationListAdapter::ownerRefreshMenu() const {
    if (owner()) owner()->refreshMenu();
}

QWidget* LocationListAdapter::ownerWidget() const {
    // Without an owner window the view's own widget serves; after destroy() the result is null.
    if (owner() && owner()->ownerWidget()) return owner()->ownerWidget();
    return implementor_ ? implementor_->widget() : nullptr;
}

}  // namespace vs
