#pragma once
// The main window's place commands, answered by the places dialog and the overlay dialog:
// "EditLocations" (the program's place list; with Shift a new place), the places of a
// file given to the main window (SHOWLOCATIONS), and "SetupOverlays". Kept in this header
// so that only the program, which links both, compiles it; the dialogs' library stays
// below the main window's.
//
//   vs::installPlaceCommands(*window, app);   // once the main window is made

#include <QGuiApplication>

#include "app/application.h"
#include "app/config.h"
#include "airspace/overlay_manager.h"
#include "dialogs/places/places_entry.h"
#include "foundation/texts.h"
#include "ui/menus/command_registry.h"
#include "windows/main/main_window.h"

namespace vs {

inline void installPlaceCommands(SdiLogbuch& window, App& app) {
    window.commands()->add(QStringLiteral("EditLocations"), [&window, &app] {
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        showLocations(&window, app.overlayManager(), pdbTxt(12110), shift ? QStringLiteral("NEW") : QString());
        window.refreshLocationInfo();
    });
    SdiLogbuch::setFileImporter(QStringLiteral("SHOWLOCATIONS"), [&window, &app](const QStringList& files) {
        showLocations(&window, app.overlayManager(), files.value(0), files.value(0));
    });
    window.commands()->add(QStringLiteral("SetupOverlays"), [&window, &app] {
        OverlayManager* manager = app.overlayManager();
        if (!manager) return;
        manager->initializeAllOverlays();
        OverlayEntries entries = manager->overlays();
        if (!selectOverlaysDialog(&window, *manager, entries)) return;
        QVariantList names;
        for (const OverlayEntryPtr& e : entries)
            if (e->enabled)
                if (const LocationListOverlayPtr overlay = OverlayManager::overlayOf(e)) names.append(overlay->file());
        currentConfig()->overlays = names;
        manager->refreshFlags();
    });
}

}  // namespace vs
