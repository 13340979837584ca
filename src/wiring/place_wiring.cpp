#include "wiring/place_wiring.h"

#include <QGuiApplication>
#include "app/application.h"
#include "app/config.h"
#include "airspace/overlay_manager.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/location_data_refresh.h"
#include "dialogs/places/places_entry.h"
#include "foundation/message_boxes.h"
#include "instruments/drivers/instrument_list.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_places.h"
#include "logbook/flight_set.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "places/location_list.h"
#include "places/place_import.h"
#include "tracks/thermal.h"
#include "foundation/texts.h"
#include "ui/menus/command_registry.h"
#include "ui/window_manager.h"
#include "document/igc_flight.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "mainwindow/thermal_place_list.h"
#include "windows/placeviews/place_view.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

// EDITLOCATIONS with a flight (or none): the places dialog on the program's list, with
// the flight's take-off and landing selected; Shift opens it on a new place.
void editLocations(SdiLogbuch& window, App& app, const FlightPtr& flight) {
    const QString caption = window.windowTitle();
    window.setWindowTitle(caption + pdbTxt(12109));
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    std::optional<FlightPlaceObjects> places;
    if (flight) places = FlightPlaceObjects{startLocation(*flight), landLocation(*flight)};
    showLocations(&window, app.overlayManager(), pdbTxt(12110), shift ? QStringLiteral("NEW") : QString(), places,
                  window.online());
    window.setWindowTitle(caption);
    if (FlightListPane* list = window.browser()) list->refreshAll();
    window.refreshLocationInfo();
}

// _REFRESHLOCATIONDATA: the place fields of the chosen flights from the program's list,
// or (from flights) the list fed from the chosen flights.
void refreshLocationData(SdiLogbuch& window, bool forced, bool fromFlight) {
    const std::shared_ptr<LocationList> list = LocationList::globalList();
    const LogbuchPtr logbook = mainLogbuch();
    if (!list || !logbook) return;
    const FlightSet chosen =
        window.getSelectedFlights(refreshLocationDataCaption(forced, fromFlight), false, true, false, true);
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (fromFlight && ctrl && chosen.count() > 0 && chosen.count() == logbook->count() &&
        zulJaNeinBox(pdbTxt(98122), pdbTxt(40361)))
        removeFlightPlaces(*list);
    if (chosen.count() == 0) return;
    if (refreshLocationDataOf(chosen.flights(), *list, forced, fromFlight, logbook->count()) != 0) {
        window.refreshBrowser();
        window.setChange(true);
    }
}

// DTAEDITOR:FILLCOMBOBOXES for the place windows: the main window's flight editor refills
// its take-off, landing and area lists after places were added, changed or pasted.
void installEditorListRefill() {
    placeViewsServices().refillEditorLists = [] {
        SdiLogbuch* main = SdiLogbuch::instance();
        if (FlightEditorPane* editor = main ? main->editor() : nullptr) editor->fillComboBoxes();
    };
}

// The place lists read an IGC file as the main window's IGC import does, the logbook's
// test for a known file left out.
void installPlaceFileReaders() {
    setIgcFlightReader([](const QString& file) -> std::optional<IgcFlightPlaces> {
        QString report;
        const FlightPtr flight = importFromIgc(file, nullptr, {}, report, nullptr, true);
        if (!flight) return std::nullopt;
        IgcFlightPlaces read{flightPlacesOf(*flight), {}};
        for (const auto& object : getThermals(*flight, {}))
            if (auto thermal = std::dynamic_pointer_cast<Thermal>(object)) read.thermals.append(thermal);
        return read;
    });
}

void installMapOverlays(SdiLogbuch& window, std::function<OverlayManager*()> manager) {
    window.setMapOverlayPreparation([manager = std::move(manager)] {
        if (OverlayManager* overlays = manager ? manager() : nullptr) overlays->ensureOverlays();
    });
}

void installPlaceCommands(SdiLogbuch& window, App& app) {
    installEditorListRefill();
    installPlaceFileReaders();
    installMapOverlays(window, [&app] { return app.overlayManager(); });
    // The place windows ask the main window whether the program is online.
    placeViewsServices().online = [] {
        SdiLogbuch* main = SdiLogbuch::instance();
        return main && main->online();
    };
    // A list imported from a places window goes through the main window, which adds the
    // flights' places again and refreshes its lists.
    placeViewsServices().updateGlobalLocationList = [](LocationList& list) {
        SdiLogbuch* main = SdiLogbuch::instance();
        return main ? main->updateGlobalLocationList(list) : mergeIntoGlobalList(list);
    };
    // The place window the pilot last worked in (the main window's top-most tool window)
    // takes downloaded place files and task addresses, also while another program, such as
    // the browser the file came from, is in front.
    placeViewsServices().isTopMostWindow = [](PlaceListOwner* owner) {
        const WindowManager* manager = windowManager();
        QWidget* shown = owner ? owner->ownerWidget() : nullptr;
        return manager && shown && manager->isTopmostWindow(shown->window());
    };
    // The program's list is edited in one places window at a time.
    placeViewsServices().globalListOpened = [] { return DlgLocations::globalListOpened(); };
    // The map command's thermals-only choice lists them in a places dialog with the overlays.
    window.setThermalPlacesViewer([&window, &app](const QString& caption, const QList<LocationPtr>& places) {
        showLocationsOf(&window, app.overlayManager(), caption, places);
    });
    window.commands()->add(QStringLiteral("EditLocations"), [&window, &app] { editLocations(window, app, nullptr); });
    window.commands()->add(QStringLiteral("RefreshLocationData"), [&window] { refreshLocationData(window, false, false); });
    window.commands()->add(QStringLiteral("RefreshLocationDataForced"), [&window] { refreshLocationData(window, true, false); });
    window.commands()->add(QStringLiteral("RefreshLocationDataFromFlight"),
                           [&window] { refreshLocationData(window, false, true); });
    window.commands()->add(QStringLiteral("showCOM"),
                           [] { zulMessageBox(comPortsText(getValidComPorts()), pdbTxt(98011)); });
    window.setFileImporter(QStringLiteral("SHOWLOCATIONS"), [&window, &app](const QStringList& files) {
        return showLocations(&window, app.overlayManager(), files.value(0), files.value(0));
    });
    window.commands()->add(QStringLiteral("SetupOverlays"), [&window, &app] {
        OverlayManager* manager = app.overlayManager();
        if (!manager) return;
        manager->initializeAllOverlays();
        OverlayEntries entries = manager->overlays();
        // Cancelled, the entries stay as they were and are written back unchanged.
        selectOverlaysDialog(&window, *manager, entries);
        QVariantList names;
        for (const OverlayEntryPtr& e : entries)
            if (e->enabled)
                if (const LocationListOverlayPtr overlay = OverlayManager::overlayOf(e)) names.append(overlay->file());
        currentConfig()->overlays = names;
        // The choice is kept even when the program ends abnormally later.
        currentConfig()->writeToFile();
        manager->refreshFlags();
    });
}

}  // namespace vs
