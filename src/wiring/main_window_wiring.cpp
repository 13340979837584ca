#include "wiring/main_window_wiring.h"

#include <QPointer>
#include <utility>

#include "app/memory_stats.h"
#include "mainwindow/main_window.h"
#include "mainwindow/settings_wiring.h"
#include "ui/menus/pictures.h"
#include "ui/qt_ui_services.h"
#include "wiring/dialog_wiring.h"
#include "wiring/flight_editor_wiring.h"
#include "wiring/flight_list_wiring.h"
#include "wiring/instrument_wiring.h"
#include "wiring/place_wiring.h"

namespace vs {

SdiLogbuch* createMainWindow(App& app, QtUiServices& dialogs) {
    installMenuResources();
    installWindowServices();
    // The list reaches the editor beside it, the main window and the places dialog.
    FlightListPaneLinks listLinks = programFlightListLinks();
    listLinks.editLocations = [&app](SdiLogbuch& w, const FlightPtr& f) { editLocations(w, app, f); };
    auto* window = new SdiLogbuch(programPanes(std::move(listLinks)));
    installImagesWindow(*window);
    window->setQuitOnClose(true);
    installPlaceCommands(*window, app);
    installReadDevice(*window);
    installImportOptionsDialog(*window);
    installMemoryInfo(*window);
    dialogs.setOwner(window);
    return window;
}

// The summary may arrive after the window is gone.
void installMemoryInfo(SdiLogbuch& window) {
    setMemorySummaryReceiver([w = QPointer<SdiLogbuch>(&window)](const QString& text) {
        if (w) w->setupMemInfo(QString(), text);
    });
}

}  // namespace vs
