#include <QApplication>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QScopedValueRollback>

#include "app/debug_flags.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"

#include "foundation/call_stack.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "persistence/object_reader.h"
#include "places/location_list.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "ui/dialog_window.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

void SdiLogbuch::importLocationList(const QString& path) {
    VS_SCOPE("SDILOGBUCH:IMPORTLOCATIONLIST");
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    if (FlightListPane* list = browser()) {
        list->setFavoritesOnly(false);
        list->clearFilter();
    }
    const LocationListPtr global = LocationList::globalList();
    // A list that is not the pilot's own yet takes the shipped places unasked, and from now
    // on they are the pilot's: the list is written at once, nothing is left to ask at the end.
    const bool firstFill = global && !global->isPilotsOwn();
    const auto places =
        std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(path, 50));
    if (!places) return;
    if (!firstFill) {
        updateGlobalLocationList(*places);
        return;
    }
    global->takeFrom(*places, {});
    addFlightPlaces(*global);
    refreshBrowser();
    // Unwritten (a folder that takes no file), the end of the run asks about it.
    if (global->writeToFile(global->fullPath())) setChangeLocations(false);
}

GlobalListUpdate SdiLogbuch::updateGlobalLocationList(LocationList& list) {
    VS_SCOPE("SDILOGBUCH:UPDATEGLOBALLOCATIONLIST");
    const GlobalListUpdate update = mergeIntoGlobalList(list);
    if (const LocationListPtr global = LocationList::globalList()) addFlightPlaces(*global);
    refreshBrowser();
    return update;
}

void SdiLogbuch::addFlightPlaces(LocationList& global) {
    // Take-off and landing places of flights that no known place matches.
    if (const LogbuchPtr logbook = mainLogbuch())
        for (const FlightPtr& flight : logbook->flights())
            if (flight) global.addFlight(flightPlacesOf(*flight), true, false, false, false);
}

bool SdiLogbuch::offerShownAirspaces() {
    const LocationListPtr global = LocationList::globalList();
    if (!global) return false;
    // The places window the pilot used last that shows a file with airspaces.
    DlgLocations* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DlgLocations*>(w))
            if (const LocationListPtr list = d->locationList();
                list && list != global && !list->isGlobalList() && list->countAirspaces() > 0 &&
                (!shown || w == QApplication::activeWindow()))
                shown = d;
    if (!shown) return false;
    const LocationListPtr list = shown->locationList();
    const QString name = shown->listInfo().value_or(shown->windowTitle());
    const int airspaces = list->countAirspaces();
    const QString question = airspaces == 1 ? pdbTxt1(97427, name) : pdbTxt2(98766, QString::number(airspaces), name);
    if (!zulJaNeinBox(question, pdbTxt(11013))) return false;
    const bool taken = global->takeFrom(*list, {.withPlaces = false}).airspaces > 0;
    refreshLocationInfo();
    return taken;
}

}  // namespace vs
