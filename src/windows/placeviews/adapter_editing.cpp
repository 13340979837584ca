// The adapter's editing commands: new list, edit, delete, copy and paste, the route, the
// airspace test, map symbols and country codes.

#include <algorithm>

#include "airspace/airspace.h"
#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/icons_choice.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "persistence/object_reader.h"
#include "windows/placeviews/edited_place.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/place_views_services.h"
#include "windows/placeviews/sector_sort.h"

namespace vs {

namespace {

constexpr int kTextNewList = 14117;
constexpr int kTextRouteInGlobalList = 14427;
constexpr int kTextRouteCaption = 40280;
constexpr int kTextNoRouteLength = 14133;
constexpr int kTextRouteLength = 14134;
constexpr int kTextRouteLengthCaption = 14135;
constexpr int kTextAirspaceTestCaption = 14114;
constexpr int kTextNoAirspaceToTest = 97221;
constexpr int kTextAirspaceTestNothingSelected = 14112;  // "Nothing is selected.", said by others too
constexpr int kTextAirspaceTestProgress = 14115;
constexpr int kTextAirspaceTestResult = 14116;
constexpr int kTextAirspaceTestResultOne = 98907;
constexpr int kTextMapSymbolCaption = 14149;
constexpr int kTextMapSymbolFirst = 14144;
constexpr int kTextCountryCodeCaption = 14127;
constexpr int kTextNoPlaceTakesACode = 99782;
constexpr int kTextCodeAlreadySet = 99783;
// More rows than this show a progress window while their places are deleted.
constexpr int kDeleteProgressFrom = 10;

void refillEditorLists() {
    if (const auto& refill = placeViewsServices().refillEditorLists) refill();
}

// The place list's own adding rules: recomputed while the list has no route.
bool recomputeOnAdd(LocationList& list) {
    return !list.route();
}

}  // namespace

bool LocationListAdapter::newList() {
    const LocationListPtr selection = currentSelectionAsLocationList();
    DisplayRows rows;
    if (selection->count() > 0) {
        setLocationList(selection);
        rows = getLocationData(selection->locations);
    } else {
        setLocationList(LocationList::create());
    }
    list_->getOverlays(false);
    setOverlays(list_->overlays());
    fillUsing(rows);
    setCurrentItemNo(0);
    if (implementor_) implementor_->updateFlightList();
    markAll();
    if (owner()) {
        if (owner()->listInfo()) owner()->setListInfo(pdbTxt(kTextNewList));
        owner()->showSelectedLocations();
        owner()->refreshMenu();
    }
    return true;
}

void LocationListAdapter::edit(LocationPtr place) {
    if (!place) place = getItemValue(0);
    if (!place || place->turnPoint) return;
    if (place->overlayed()) {
        // An overlay's place is edited as a copy; the overlay keeps its own.
        auto copy = std::dynamic_pointer_cast<Location>(safeClone(place));
        if (!copy) return;
        place = copy;
    }
    if (place->isAirspace()) editAirspace(place);
    else editLocation(place);
    ownerShowSelected();
}

void LocationListAdapter::editLocation(LocationPtr place) {
    VS_SCOPE("LOCATIONLISTADAPTER:EDITLOCATION");
    if (!place) place = getItemValue(0);
    if (!place || !list_) return;
    const QString oldCode = place->countryCode;
    const PlaceEditor& editor =
        place->isThermal() ? placeViewsServices().editThermal : placeViewsServices().editLocation;
    if (!editor) return;
    const std::optional<PlaceEditResult> result = editor({ownerWidget(), list_, place});
    if (!result || !result->place) return;
    const LocationPtr changed = result->place;
    changed->overlayId = place->overlayId;
    if (addEditedPlace(*list_, *result, recomputeOnAdd(*list_), place) != EditedPlaceAdd::Added) return;
    if (!changed->countryCode.isEmpty() && changed->countryCode != oldCode)
        list_->updateCountryCodes(changed->area, changed->countryCode);
    if (!changed->countryCode.isEmpty()) cCountryCode_ = changed->countryCode;
    changed->updateLists(true, false);
    refillEditorLists();
    refreshAll();
    moveToLocation(changed, true);
    if (owner()) owner()->performAutoSort(false);
}

void LocationListAdapter::editAirspace(LocationPtr place) {
    VS_SCOPE("LOCATIONLISTADAPTER:EDITAIRSPACE");
    if (!place) place = getItemValue(0);
    if (!place || !list_) return;
    const PlaceEditor& editor = placeViewsServices().editAirspace;
    if (!editor) return;
    const std::optional<PlaceEditResult> result = editor({ownerWidget(), list_, place});
    if (!result) return;
    const auto changed = std::dynamic_pointer_cast<Airspace>(result->place);
    if (!changed) return;
    changed->overlayId = place->overlayId;
    qint64 added = 0;
    qint64 updated = 0;
    list_->addAirspace(changed, added, updated);
    if (!globalList())
        if (const LocationListPtr global = LocationList::globalList()) global->addAirspace(changed, added, updated);
    refreshAll();
}

void LocationListAdapter::deleteRows(bool fromList) {
    VS_SCOPE("LOCATIONLISTADAPTER:DELETE");
    const int next = getNextUnselectedRecNo();
    const LocationPtr nextPlace = next > 0 ? getItemValue(next) : nullptr;
    const QList<int> selection = getSelection();
    std::unique_ptr<Progress> progress;
    if (fromList && selection.size() > kDeleteProgressFrom)
        progress = ui().startProgress({QString(), {pdbTxt(98075)}, selection.size()});
    LocationPtrList places;
    for (qsizetype i = selection.size() - 1; i >= 0; --i) places.append(getItemValue(selection.at(i)));
    for (const LocationPtr& place : places) {
        if (!place) continue;
        for (int n = 1; n <= itemCount(); ++n) {
            if (getItemValue(n) == place) {
                deleteItem(n);
                break;
            }
        }
        if (fromList && list_ && !place->overlayed()) list_->killLocation(place.get());
        if (progress) progress->update(place->waypointNameLong());
    }
    if (progress) progress->end();
    if (nextPlace) moveToLocation(nextPlace, false);
    // The count boxes follow at once: the rows shown, the chosen ones and the list's places.
    if (implementor_) implementor_->updateCaption();
    ownerRefreshMenu();
    showRouteList();
    ownerShowSelected();
}

void LocationListAdapter::copy() {
    if (implementor_ && implementor_->virtualCopy()) return;
    updateLastSelection();
    copyLastSelection();
}

void LocationListAdapter::paste() {
    VS_SCOPE("LOCATIONLISTADAPTER:PASTE");
    if (!list_) return;
    LocationListPtr clipboard;
    protect([&] { clipboard = placeClipboard(); });
    if (!clipboard) return;
    int pasted = 0;
    for (const LocationPtr& place : clipboard->locations) {
        if (!place) continue;
        place->setOverlayed(false);
        VS_TRACE(QStringLiteral("paste ") + place->name);
        if (place->isThermal()) list_->mergeLocation(place);
        else list_->addLocation(place, recomputeOnAdd(*list_), true, place->area + place->name);
        place->updateLists(true, false);
        ++pasted;
    }
    if (pasted > 0) {
        refillEditorLists();
        refreshAll();
    }
}

DisplayRow LocationListAdapter::addLocationFormatted(const LocationPtr& place, double distance) const {
    return vs::addLocationFormatted(place, distance);
}

void LocationListAdapter::toggleRoute(bool add) {
    if (implementor_ && implementor_->virtualToggleRoute()) return;
    if (globalList()) {
        zulMessageBox(pdbTxt(kTextRouteInGlobalList), pdbTxt(kTextRouteCaption));
        return;
    }
    bool appended = false;
    if (list_ && owner() && (owner()->mapsActive() || owner()->ownMaps())) {
        if (selectedCount() == 0 && add) {
            list_->addRoutePoint(*getDefaultLocation());
            appended = true;
        } else if (add) {
            for (const LocationPtr& p : selectedLocations()) {
                if (p->isAirspace() || p->invalid) continue;
                list_->addRoutePoint(*p);
                appended = true;
            }
        }
    }
    if (appended) ownerShowSelected();
    showRouteList();
    if (implementor_) implementor_->refresh();
    ownerRefreshMenu();
}

void LocationListAdapter::disableAllRoutePoints() {
    if (globalList()) return;
    LocationListAdapter* main = owner() ? owner()->mainListAdapter() : nullptr;
    const LocationListPtr list = main && main->locationList() ? main->locationList() : list_;
    if (list) list->clearRoutePoints();
    showRouteList();
    ownerShowSelected();
}

void LocationListAdapter::showRouteLength() {
    double length = 0;
    QString info;
    if (list_) {
        LocationListAdapter* main = owner() ? owner()->mainListAdapter() : nullptr;
        const LocationListPtr list = main && main->locationList() ? main->locationList() : list_;
        list->calcRoute();
        length = list->routeLength;
        info = list->routeLengthInfo;
    }
    if (length == 0) zulMessageBox(pdbTxt(kTextNoRouteLength), pdbTxt(98000));
    else zulMessageBox(pdbTxt2(kTextRouteLength, QString::number(length, 'f', 2), info), pdbTxt(kTextRouteLengthCaption));
}

void LocationListAdapter::testAirspaces() {
    const QList<int> rows = getSelection();
    if (rows.isEmpty()) {
        zulMessageBox(pdbTxt(kTextAirspaceTestNothingSelected), pdbTxt(kTextAirspaceTestCaption));
        return;
    }
    const bool anyAirspace = std::any_of(rows.begin(), rows.end(), [this](int n) {
        const LocationPtr p = getItemValue(n);
        return p && p->isAirspace();
    });
    if (!anyAirspace) {
        zulMessageBox(pdbTxt(kTextNoAirspaceToTest), pdbTxt(kTextAirspaceTestCaption));
        return;
    }
    std::unique_ptr<Progress> progress =
        ui().startProgress({pdbTxt(kTextAirspaceTestCaption), {pdbTxt(kTextAirspaceTestProgress)}, rows.size()});
    int tested = 0;
    int changed = 0;
    for (const int n : rows) {
        const LocationPtr p = getItemValue(n);
        if (!p || !p->isAirspace()) continue;
        const bool before = p->invalid;
        p->polygonPoints();
        if (p->invalid != before) {
            if (list_) list_->setChangeLocations(true);
            ++changed;
        }
        ++tested;
        progress->update(p->waypointNameLong());
    }
    progress->end();
    if (changed > 0) refreshAll();
    zulMessageBox(pdbTxt2(tested == 1 ? kTextAirspaceTestResultOne : kTextAirspaceTestResult, QString::number(tested),
                          QString::number(changed)),
                  pdbTxt(kTextAirspaceTestCaption));
}

void LocationListAdapter::setMapSymbol() {
    QStringList options;
    for (int t = 0; t < 5; ++t) options.append(pdbTxt(kTextMapSymbolFirst + t));
    static const QStringList symbols{QStringLiteral("B"), QStringLiteral("O"), QStringLiteral("L"),
                                     QStringLiteral(" ")};
    const int choice = ui().choose(pdbTxt(kTextMapSymbolCaption), options, 1);
    if (choice < 1 || choice > symbols.size()) return;
    const QString symbol = symbols.at(choice - 1);
    const LocationPtr current = getItemValue(0);
    bool changed = false;
    for (const LocationPtr& p : selectedLocations()) {
        if (p->isAirspace() || p->isThermal() || p->mapSymbol == symbol) continue;
        p->mapSymbol = symbol;
        if (list_) list_->setChangeLocations(true);
        changed = true;
    }
    if (!changed) return;
    refreshAll();
    moveToLocation(current, false);
}

void LocationListAdapter::setCountryCode() {
    const QString caption = pdbTxt(kTextCountryCodeCaption);
    // The choice opens on the current place's own country; a place without one offers the
    // code entered last.
    QString offered = cCountryCode_;
    if (const LocationPtr current = getItemValue(0);
        current && !current->isAirspace() && !current->isThermal() && !current->countryCode.trimmed().isEmpty())
        offered = current->countryCode.trimmed();
    const QString code = getCountryCode(offered, caption);
    if (code.isEmpty()) return;
    cCountryCode_ = code;
    bool changed = false;
    bool anyTakes = false;
    const LocationListPtr global = LocationList::globalList();
    const LocationPtrList selected = selectedLocations();
    for (const LocationPtr& p : selected) {
        if (p->isAirspace() || p->isThermal()) continue;
        anyTakes = true;
        if (p->countryCode == code) continue;
        p->countryCode = code;
        changed = true;
        if (!list_) continue;
        list_->setChangeLocations(true);
        list_->updateCountryCodes(p->area, code);
        if (!globalList() && global) global->updateCountryCodes(p->area, code);
    }
    if (changed) {
        refreshAll();
        return;
    }
    // Nothing to change: the pilot learns why rather than seeing nothing happen.
    zulMessageBox(selected.isEmpty() ? pdbTxt(kTextAirspaceTestNothingSelected)
                  : anyTakes         ? pdbTxt1(kTextCodeAlreadySet, code)
                                     : pdbTxt(kTextNoPlaceTakesACode),
                  caption);
}

}  // namespace vs
