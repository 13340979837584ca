// The adapter's distance order and the home place.

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/persistent_box.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/sector_sort.h"

namespace vs {

namespace {
constexpr int kTextHomeSet = 14136;
constexpr int kTextHomeCaption = 14137;
constexpr int kTextHomeReset = 14138;
constexpr qint32 kHomeRadiusMetres = 1000;
}  // namespace

void LocationListAdapter::sortCommand(const QString& mode) {
    if (owner() && owner()->sortMode()) owner()->setSortMode(mode);
    sortFromLocation(mode, true);
}

void LocationListAdapter::sortFromLocation(const QString& mode, bool noReset) {
    VS_SCOPE("LOCATIONLISTADAPTER:SORTFROMLOCATION");
    VS_TRACE(QStringLiteral("SortFromLocation ") + mode + (noReset ? QStringLiteral(" noReset") : QString()));
    if (mode == QLatin1String(kSortReset) && lNoReset_) {
        VS_TRACE(QStringLiteral("RESET unterdrückt"));
        lNoReset_ = false;
        return;
    }
    const LocationPtr reference = currentLocation();
    if (!reference || !implementor_) return;
    if (noReset) lNoReset_ = true;
    implementor_->performSortFromLocation(reference, mode);
    moveToLocation(reference, false);
}

double LocationListAdapter::getMinDistanceFromLocation(Location& reference, Location& place,
                                                       const QString& mode) const {
    return vs::getMinDistanceFromLocation(reference, place, mode);
}

int LocationListAdapter::moveToLocation(const LocationPtr& place, bool equal) {
    const int count = itemCount();
    int i = 1;
    for (; i <= count; ++i) {
        const LocationPtr value = getItemValue(i);
        if (!value || !place) continue;
        if (value == place || (equal && place->equal(*value))) {
            clearSelection();
            setCurrentItemNo(i);
            if (implementor_) implementor_->setTop(i);
            break;
        }
    }
    return i;
}

void LocationListAdapter::enableHome() {
    const LocationPtr place = getItemValue(0);
    if (!place || !place->isLocation() || place->invalid) return;
    setHomePosition(place->breite, place->laenge);
    zulMessageBox(pdbTxt1(kTextHomeSet, place->waypointNameLongComplete()), pdbTxt(kTextHomeCaption));
}

void LocationListAdapter::disableHome() {
    setHomePosition(0, 0);
    persistentBox(pdbTxt(kTextHomeReset), pdbTxt(kTextHomeCaption), QStringLiteral("AUTOSORT_HOME_RESET"), 0);
}

void LocationListAdapter::moveToHome() {
    const HomePosition home = homePosition();
    if (list_ && list_->isGlobalList() && home.isSet()) {
        const LocationPtr place = list_->getLocationByGeoCoordinates(home.breite, home.laenge, kHomeRadiusMetres,
                                                                     false, false, false, false);
        if (place) moveToLocation(place, false);
    }
    if (owner()) owner()->performAutoSort(true);
}

}  // namespace vs
