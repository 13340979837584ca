// The saved window layout of the main window and its tool windows, and the open flight
// windows following the flight list.

#include "dialogs/import/tracks_dialog.h"
#include "dialogs/settings/settings_commands.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/named_globals.h"
#include "foundation/profiler.h"
#include "foundation/trace.h"
#include "ui/boxes_in_front.h"
#include "ui/menus/command_registry.h"
#include "ui/dialog_group.h"
#include "ui/window_manager.h"
#include "windows/editors/baro_window.h"
#include "mainwindow/flight_windows.h"
#include "mainwindow/main_window.h"

namespace vs {

namespace {

// The tool windows a layout may open, by the class names the layouts keep.
const char* const kStatistics = "DLGSTATMODAL";
const char* const kTotals = "DLGTOTALMODAL";
const char* const kBaro = "DLGBAROMODAL";
const char* const kBaroMapOnly = "DLGBAROMODALMAPONLY";
const char* const kImages = "DLGIMAGES";
const char* const kTracks = "DLGTRACKS";

}  // namespace

void SdiLogbuch::restoreLayout() {
    VS_SCOPE("SDILOGBUCH:RESTORELAYOUT");
    const bool restored = manager_->restoreLayout();
    if (restored) showFlightWindows();
    // A notice or "New in this version" keeps the keyboard in front of everything. Else the
    // keyboard goes to the main window; the window manager keeps the restored windows in front
    // of it.
    if (noticesOpen()) return;
    raise();
    activateWindow();
    setFocus();
}

void SdiLogbuch::saveLayout() {
    VS_SCOPE("SDILOGBUCH:SAVELAYOUT");
    manager_->saveLayout();
}

void SdiLogbuch::registerRestorableWindows() {
    // The openers reach the window through instance(): the table outlives any one window.
    for (const bool totals : {false, true}) {
        WindowManager::registerRestorableDialog(
            QLatin1String(totals ? kTotals : kStatistics), [totals](const QString& name) -> QWidget* {
                SdiLogbuch* window = instance();
                std::optional<StatisticsRequest> request = window ? window->statisticsRequest(totals) : std::nullopt;
                if (!request) return nullptr;
                request->totals = totals;
                request->symbol = name;
                return openStatisticsWindow(window, *request);
            });
    }
    for (const bool mapOnly : {false, true}) {
        WindowManager::registerRestorableDialog(
            QLatin1String(mapOnly ? kBaroMapOnly : kBaro), [mapOnly](const QString&) -> QWidget* {
                SdiLogbuch* window = instance();
                if (!window) return nullptr;
                showBaro(*window, nullptr, mapOnly, false);
                return BaroWindow::instance(mapOnly);
            });
    }
    // The track map comes back over the flights ticked now.
    WindowManager::registerRestorableDialog(QLatin1String(kTracks), [](const QString&) -> QWidget* {
        SdiLogbuch* window = instance();
        if (!window) return nullptr;
        window->reopenMap();
        return DlgTracks::instance();
    });
    WindowManager::registerRestorableDialog(QLatin1String(kImages), [](const QString&) -> QWidget* {
        SdiLogbuch* window = instance();
        const QString command = QStringLiteral("SHOWDLGIMAGES");
        if (!window || !window->commands()->contains(command)) return nullptr;
        window->runCommand(command);
        return qobject_cast<QWidget*>(getGlobal(QLatin1String(kImages)).value<QObject*>());
    });
}

void SdiLogbuch::unregisterRestorableWindows() {
    for (const char* name : {kStatistics, kTotals, kBaro, kBaroMapOnly, kImages, kTracks})
        WindowManager::unregisterRestorableDialog(QLatin1String(name));
}

void SdiLogbuch::showFlightWindows() {
    VS_SCOPE("SDILOGBUCH:SHOWFLIGHTWINDOWS");
    if (DlgTracks::instance()) showMap(false, false);
    VS_PROFILER();
    if (BaroWindow::instance(false)) showBaro(*this, nullptr, false, false);
    else if (BaroWindow::instance(true)) showBaro(*this, nullptr, true, false);
    VS_PROFILER();
    if (QObject* images = getGlobal(QLatin1String(kImages)).value<QObject*>())
        QMetaObject::invokeMethod(images, "refreshContents", Qt::DirectConnection);
    VS_PROFILER();
}

}  // namespace vs
