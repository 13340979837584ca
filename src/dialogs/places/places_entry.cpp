#include "dialogs/places/places_entry.h"

#include "airspace/overlay_manager.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/dlg_overlays.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "ui/dialog_window.h"
#include "ui/tool_window_place.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
// The program's place list, as the window showing it is titled.
constexpr int kTextProgramsList = 14108;

void installOverlayChoice(OverlayManager* overlays, QWidget* mainWindow) {
    placeViewsServices().chooseOverlays = [overlays, mainWindow](OverlayEntries& entries) {
        return overlays && chooseOverlays(askingWindow(mainWindow), *overlays, entries);
    };
    placeViewsServices().initializeAllOverlays = [overlays] {
        if (overlays) overlays->initializeAllOverlays();
    };
}
}  // namespace

namespace {
// The flight's take-off (else landing) becomes current and the sort reference; then its
// take-off and landing entries are selected, at most two, in list order. A place made
// from bare coordinates is in no list and selects nothing.
void selectFlightPlaces(DlgLocations& dialog, const FlightPlaceObjects& flight) {
    LocationListAdapter* adapter = dialog.mainListAdapter();
    const LocationPtr first = flight.start ? flight.start : flight.land;
    if (!adapter || !first) return;
    const auto isFlightPlace = [&](const LocationPtr& p) { return p && (p == flight.start || p == flight.land); };
    int firstItem = 0;
    for (int n = 1; n <= adapter->itemCount() && !firstItem; ++n)
        if (adapter->getItemValue(n) == first) firstItem = n;
    if (!firstItem) return;
    adapter->clearSelection();
    adapter->selectItem(firstItem);
    adapter->moveToLocation(first, false);
    adapter->sortFromLocation();
    adapter->clearSelection();
    int selected = 0;
    for (int n = 1; n <= adapter->itemCount() && selected < 2; ++n)
        if (isFlightPlace(adapter->getItemValue(n))) {
            adapter->selectItem(n);
            ++selected;
        }
    // Re-sorted only when the pilot keeps the list sorted automatically.
    dialog.performAutoSort(true, false);
}
}  // namespace

namespace {
// The places dialog on the program's name, or a new one the size of the main window.
DlgLocations* openPlacesDialog(QWidget* mainWindow, OverlayManager* overlays, const QString& caption, bool forFlight,
                               bool& isNew) {
    auto* dialog = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    isNew = dialog == nullptr;
    if (isNew) {
        installOverlayChoice(overlays, mainWindow);
        if (overlays) overlays->ensureOverlays();
        const QSize size = mainWindow ? mainWindow->size() - QSize(50, 50) : QSize(1200, 800);
        dialog = new DlgLocations(nullptr, forFlight ? QString() : QStringLiteral("Germany"), caption, size.width(),
                                  size.height(), QStringLiteral("DLGLOCATIONS"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, true);
        // Over the main window below its menu and tool bars, which stay in sight.
        if (mainWindow) placeToolWindow(dialog, mainWindow);
    }
    return dialog;
}

void presentPlacesDialog(DlgLocations* dialog, bool isNew) {
    dialog->showSelectedLocations();
    if (isNew) {
        dialog->show();
    } else {
        bringToFront(dialog, true);
    }
}
}  // namespace

bool showLocations(QWidget* mainWindow, OverlayManager* overlays, const QString& caption, const QString& placeFile,
                   const std::optional<FlightPlaceObjects>& flight, bool online) {
    bool isNew = false;
    DlgLocations* dialog = openPlacesDialog(mainWindow, overlays, caption, flight.has_value(), isNew);
    if (flight && !online) {
        zulErrorBox(pdbTxt(12192), pdbTxt(12193));
        if (isNew) delete dialog;
        return false;
    }
    bool shown = true;
    LocationListAdapter* adapter = dialog->mainListAdapter();
    if (placeFile == QLatin1String("NEW")) {
        if (!adapter->locationList()) dialog->fillLocationsFrom(LocationList::globalList());
        adapter->edit(nullptr);
    } else if (placeFile.isEmpty()) {
        dialog->fillLocationsFrom(LocationList::globalList());
        // Named as its own command names it when it loads the list into a places window.
        dialog->setListInfo(pdbTxt(kTextProgramsList));
    } else {
        LoadRequest request;
        request.fileName = placeFile;
        request.allFormats = true;
        shown = adapter->load(request);
        // A file list frees the program's name for the next dialog on the program's list.
        dialog->updateSymName();
    }
    if (flight) {
        selectFlightPlaces(*dialog, *flight);
    } else {
        // Compared exactly: "T.CU" is no waypoint file.
        const QString ending = placeFile.right(4).toUpper();
        dialog->postLoad(ending == QLatin1String(".WPT") || ending == QLatin1String(".CUP"));
    }
    presentPlacesDialog(dialog, isNew);
    return shown;
}

void showLocationsOf(QWidget* mainWindow, OverlayManager* overlays, const QString& caption,
                     const QList<std::shared_ptr<Location>>& places) {
    bool isNew = false;
    DlgLocations* dialog = openPlacesDialog(mainWindow, overlays, caption, false, isNew);
    const LocationListPtr list = LocationList::create();
    for (const LocationPtr& place : places) list->mergeLocation(place);
    dialog->fillLocationsFrom(list);
    dialog->setListInfo(caption);
    // A list of its own frees the program's name for the next dialog on the program's list.
    dialog->updateSymName();
    dialog->postLoad(false);
    presentPlacesDialog(dialog, isNew);
}

bool selectOverlaysDialog(QWidget* owner, OverlayManager& manager, OverlayEntries& entries) {
    return chooseOverlays(owner, manager, entries);
}

}  // namespace vs
