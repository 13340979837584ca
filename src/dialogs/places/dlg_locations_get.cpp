// The places dialog's "Get": a place or airspace from the own map, the grid, a marker the
// pilot set on the web map or a Google Earth placemark on the clipboard, offered in its add
// dialog; places the pilot dragged on the web map taken over after a question; route points
// dragged there taken over at once by the watch.

#include <QApplication>
#include <cmath>

#include "airspace/airspace.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/web_map_places.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/process.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "places/route_point.h"
#include "tracks/thermal.h"
#include "ui/window_snapping.h"
#include "windows/placeviews/edited_place.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_view_behaviour.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
// The found place's names and marks, not its position and altitude.
void borrowFrom(Location& place, const Location& known) {
    place.name = known.name;
    place.area = known.area;
    place.shortName = known.shortName;
    place.mapSymbol = known.mapSymbol;
    place.countryCode = known.countryCode;
    place.invalid = known.invalid;
    place.start = known.start;
    place.land = known.land;
}

void borrowFar(Location& place, const Location& known) {
    borrowFrom(place, known);
    place.shortName.clear();
    place.invalid = place.start = place.land = false;
}

// The route watch's last text, one for all places dialogs.
QString& lastWatchedText() {
    static QString text;
    return text;
}
}  // namespace

void DlgLocations::enableClipboardTimer(bool on, int delayMs) {
    clipboardTimer_.stop();
    if (on && !destroying_) clipboardTimer_.start(delayMs);
}

void DlgLocations::pshGet() {
    grid_->behaviour().finishTypeAhead();
    // Space in the route list edits the route point's task data, as its menu's "Get" does.
    if (route_ && route_->isVisible() && route_->hasFocus()) {
        route_->runCommand(QStringLiteral("EDITROUTEPOINTINFO"));
        return;
    }
    pshGet(nullptr);
}

void DlgLocations::pshGet(const LocationPtr& object) {
    if (route_ && route_->isVisible())
        if (std::dynamic_pointer_cast<IndexedLocation>(object)) {
            const LocationListPtr route = mainListAdapter() ? mainListAdapter()->routePointList() : nullptr;
            const int item = route ? int(route->locations.indexOf(object)) + 1 : 0;
            if (item > 0) {
                route_->editRoutePointInfo(item);
                return;
            }
        }
    takeObject(object);
}

void DlgLocations::takeObject(const LocationPtr& object) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter) return;
    suppressPaintHelper();
    const LocationListPtr list = adapter->locationList();
    const bool thermalRequest = list && !list->isGlobalList() && ctrlPressed() && shiftPressed();
    LocationPtr place;
    AirspacePtr airspace;
    QList<MovedPlace> moved;
    bool shown = false;
    if (object) {
        if (object->isAirspace()) airspace = std::dynamic_pointer_cast<Airspace>(object);
        else place = object;
    } else {
        LocationPtr newPlace;
        AirspacePtr newAirspace;
        const QString markers = webMap()->markerText().toUpper();
        if (isWebMapMarkerText(markers))
            moved = placesFromWebMapText(markers, list.get(), newPlace);
        else
            placeFromPlacemark(placeViewsClipboardText(), newPlace, newAirspace);
        const bool mapShown = mapsActive() || ownMaps();
        if (newAirspace) {
            newAirspace->setTemp(true);
            if (mapShown) showLocation(newAirspace, {});
            airspace = newAirspace;
            shown = true;
        } else if (newPlace) {
            if (thermalRequest) {
                newPlace->thermal = std::make_shared<Thermal>();
                newPlace->thermal->hoeheMin = newPlace->hoehe;
            }
            if (mapShown) showLocation(newPlace, {});
            place = newPlace;
            shown = true;
        }
    }
    if (!place && !airspace && moved.isEmpty()) {
        place = adapter->currentLocation();
        if (place && place->isAirspace()) {
            airspace = std::dynamic_pointer_cast<Airspace>(place);
            place = nullptr;
        }
    }
    if (airspace) {
        takeAirspace(airspace);
        airspace->setTemp(false);
    } else if (place) {
        takePlace(place, shown);
    }
    activatePaintHelper();
    resetEditedAirspace();

    if (!moved.isEmpty()) takeMovedPlaces(moved);
}

void DlgLocations::takeMovedPlaces(const QList<MovedPlace>& moved) {
    // One question at a time: the page reports again while the first is open.
    if (askingMoved_) return;
    askingMoved_ = true;
    if (zulJaNeinBox(movedPlacesQuestion(moved), pdbTxt(13504))) {
        bool blocked = false;
        for (const MovedPlace& m : moved) {
            m.place->breite = qint32(std::lround(m.latitude * 100000));
            m.place->laenge = qint32(std::lround(m.longitude * 100000));
            if (m.altitude != 0) m.place->hoehe = m.altitude;
            m.place->retrieveCountry(blocked);
        }
        if (const LocationListPtr list = locationList()) list->setChangeLocations(true);
    }
    askingMoved_ = false;
    // The page anew at once: its markers stand where the list has the places, and what it
    // reported as moved is answered.
    showSelectedLocationsNow();
}

void DlgLocations::webMapReported(const QString& name) {
    if (destroying_) return;
    if (name == QLatin1String("key")) {
        pshGet();
    } else if (name == QLatin1String("locations")) {
        // A place dragged on the web map: the question comes as the pilot lets go of it.
        const LocationListPtr list = locationList();
        const QString markers = webMap()->markerText().toUpper();
        if (!list || !isWebMapMarkerText(markers)) return;
        LocationPtr newPlace;  // a marker of the pilot's own waits for "Get"
        const QList<MovedPlace> moved = placesFromWebMapText(markers, list.get(), newPlace);
        if (!moved.isEmpty()) takeMovedPlaces(moved);
    }
}

void DlgLocations::takePlace(const LocationPtr& place, bool shown) {
    LocationListAdapter* adapter = mainListAdapter();
    const LocationListPtr list = adapter ? adapter->locationList() : nullptr;
    if (!list) return;
    const LocationListPtr stored = adapter->currentSelectionAsLocationList();
    const bool thermal = place->isThermal();
    auto offered = std::make_shared<Location>(*place);
    // A place already known nearby lends its name, area and country.
    if (!thermal) {
        const LocationListPtr global = LocationList::globalList();
        const QList<LocationListPtr> sources =
            global == list ? QList<LocationListPtr>{list} : QList<LocationListPtr>{global, list};
        bool found = false;
        for (const LocationListPtr& source : sources) {
            if (!source || found) continue;
            if (const LocationPtr near =
                    source->getLocationByGeoCoordinates(place->breite, place->laenge, 300, false, false, false, true)) {
                borrowFrom(*offered, *near);
                found = true;
            } else if (const LocationPtr far = source->getLocationByGeoCoordinates(place->breite, place->laenge, 3000,
                                                                                  false, false, false, true)) {
                borrowFar(*offered, *far);
                found = true;
            }
        }
    } else if (const LocationPtr near =
                   list->getLocationByGeoCoordinates(place->breite, place->laenge, 300, false, true, false, true)) {
        borrowFrom(*offered, *near);
    }
    if (offered->name.trimmed().isEmpty() && !place->name.trimmed().isEmpty()) {
        // The program's own "New place" stays as its language writes it.
        const QString name = place->name.trimmed();
        offered->name = name == pdbTxt(14053) || name == pdbTxt(13502) ? name : properCase(name);
        offered->shortName = Location::createWaypointName(offered->area, offered->name, QString(), offered->hoehe);
    }
    const PlaceEditor& editor = thermal ? placeViewsServices().editThermal : placeViewsServices().editLocation;
    const std::optional<PlaceEditResult> result = editor ? editor({this, list, offered}) : std::nullopt;
    if (result && result->place && addEditedPlace(*list, *result, true) == EditedPlaceAdd::Added) {
        const LocationPtr added = result->place;
        adapter->refreshAll();
        const LocationPtr there =
            list->getLocationByGeoCoordinates(added->breite, added->laenge, 100, true, added->isThermal(), false, true);
        if (there) adapter->moveToLocation(there, true);
        performAutoSort(false, false);
        // The pilot's selection comes back with the new place in it: it is drawn at once.
        if (stored) {
            if (there) stored->locations.append(there);
            adapter->selectFromStoredLocationList(*stored);
        }
        showSelectedLocations();
        if (there) there->updateLists(true, false);
    } else if (shown) {
        // The place was drawn for the occasion: it leaves the map again.
        if (stored) adapter->selectFromStoredLocationList(*stored);
        showSelectedLocations();
    }
    if (placeViewsServices().refillEditorLists) placeViewsServices().refillEditorLists();
}

void DlgLocations::takeAirspace(const AirspacePtr& airspace) {
    LocationListAdapter* adapter = mainListAdapter();
    const LocationListPtr list = adapter ? adapter->locationList() : nullptr;
    if (!list) return;
    const PlaceEditor& editor = placeViewsServices().editAirspace;
    const std::optional<PlaceEditResult> result = editor ? editor({this, list, airspace}) : std::nullopt;
    const auto changed = result ? std::dynamic_pointer_cast<Airspace>(result->place) : nullptr;
    if (changed) {
        resetEditedAirspace();
        const LocationListPtr stored = adapter->currentSelectionAsLocationList();
        qint64 added = 0, updated = 0;
        list->addAirspace(changed, added, updated);
        adapter->refreshAll();
        const AirspacePtr named = list->getAirspaceByName(changed->name);
        if (named) adapter->moveToLocation(named, true);
        performAutoSort(false, false);
        list->setChangeLocations(true);
        if (added > 0) {
            addOneAirspaceFilter(changed->klasse());
            if (named) adapter->moveToLocation(named, true);
        } else if (stored) {
            adapter->selectFromStoredLocationList(*stored);
        }
        if (named) {
            // Its KML file comes with the list's save: given up unsaved, the edit leaves no
            // file behind that says otherwise than the list.
            list->exportKmlWhenKept(named);
            named->setTemp(false);
        }
    } else if (drawing_.edited()) {
        resetEditedAirspace();
        showSelectedLocations();
    }
    airspace->setTemp(false);
}

bool DlgLocations::checkRoutePointsMovedInGoogleMaps() {
    LocationListAdapter* adapter = mainListAdapter();
    if (!mapsActive() || !adapter) return false;
    const LocationListPtr route = adapter->routePointList();
    if (!route || route->locations.isEmpty()) return false;
    const QString text = webMap()->markerText().toUpper();
    if (text == lastWatchedText()) return false;
    bool any = false;
    if (isWebMapMarkerText(text)) {
        for (const QString& entry : getToken(text, QStringLiteral(":"), false)) {
            const QStringList fields = getToken(entry, QStringLiteral("|"), false);
            if (fields.size() < 3) continue;
            const auto [latitude, longitude] = markerPosition(fields[2]);
            const QString id = getGoogleMapsId(fields[1]);
            for (const LocationPtr& point : route->locations) {
                if (!point || point->gmId() != id) continue;
                point->name = QStringLiteral("...moved");
                point->breite = qint32(latitude * 100000);
                point->laenge = qint32(longitude * 100000);
                bool blocked = false;
                point->retrieveAltitude(false, blocked);
                if (auto indexed = std::dynamic_pointer_cast<IndexedLocation>(point)) indexed->setName();
                any = true;
                break;
            }
        }
    }
    lastWatchedText() = text;
    if (any) showRouteList();
    return any;
}

}  // namespace vs
