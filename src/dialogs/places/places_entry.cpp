#include "dialogs/places/places_entry.h"

#include "airspace/overlay_manager.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/dlg_overlays.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
void installOverlayChoice(OverlayManager* overlays, QWidget* mainWindow) {
    placeViewsServices().chooseOverlays = [overlays, mainWindow](OverlayEntries& entries) {
        return overlays && chooseOverlays(mainWindow, *overlays, entries);
    };
    placeViewsServices().initializeAllOverlays = [overlays] {
        if (overlays) overlays->initializeAllOverlays();
    };
}
}  // namespace

void showLocations(QWidget* mainWindow, OverlayManager* overlays, const QString& caption, const QString& placeFile) {
    auto* dialog = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    const bool isNew = dialog == nullptr;
    if (isNew) {
        installOverlayChoice(overlays, mainWindow);
        if (overlays) overlays->ensureOverlays();
        const QSize size = mainWindow ? mainWindow->size() - QSize(50, 50) : QSize(1200, 800);
        dialog = new DlgLocations(nullptr, QStringLiteral("Germany"), caption, size.width(), size.height(),
                                  QStringLiteral("DLGLOCATIONS"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, true);
        if (mainWindow) dialog->move(mainWindow->pos() + QPoint(8, 8));
    }
    LocationListAdapter* adapter = dialog->mainListAdapter();
    if (placeFile == QLatin1String("NEW")) {
        if (!adapter->locationList()) dialog->fillLocationsFrom(LocationList::globalList());
        adapter->edit(nullptr);
    } else if (placeFile.isEmpty()) {
        dialog->fillLocationsFrom(LocationList::globalList());
        dialog->setListInfo(pdbTxt(12191));
    } else {
        LoadRequest request;
        request.fileName = placeFile;
        request.allFormats = true;
        adapter->load(request);
    }
    // Compared exactly: "T.CU" is no waypoint file.
    const QString ending = placeFile.right(4).toUpper();
    dialog->postLoad(ending == QLatin1String(".WPT") || ending == QLatin1String(".CUP"));
    dialog->showSelectedLocations();
    if (isNew) {
        dialog->show();
    } else {
        dialog->raise();
        dialog->activateWindow();
    }
}

bool selectOverlaysDialog(QWidget* owner, OverlayManager& manager, OverlayEntries& entries) {
    return chooseOverlays(owner, manager, entries);
}

}  // namespace vs
