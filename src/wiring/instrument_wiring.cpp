#include "wiring/instrument_wiring.h"

#include "app/debug_flags.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/read_device.h"
#include "dialogs/instrument/receiver_test_dialog.h"
#include "instruments/drivers/mlr_family.h"
#include "persistence/program_log.h"
#include "ui/menus/command_registry.h"
#include "document/igc_import.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs {

ReadDeviceHooks readDeviceHooks(SdiLogbuch& window) {
    ReadDeviceHooks hooks;
    hooks.owner = [&window] { return static_cast<QWidget*>(&window); };
    hooks.checkLogbook = [&window] { return window.checkActualLogbuch(); };
    hooks.prepareFlightList = [&window] { window.prepareFlightList(); };
    hooks.finished = [&window](const FlightPtr& last) {
        // Placing the list is no choice of the pilot's: the flights read keep the marks they
        // had, so that an optimisation after the read works only on what the pilot ticked.
        FlightListPane* list = window.browser();
        if (list) list->suspendMarkerChange();
        window.refreshBrowser(false);
        if (last && window.browser()) window.browser()->gotoFlight(last);
        if (list) list->resetMarkerChange();
    };
    hooks.optimize = [&window] { window.optimizeFlightSet(std::nullopt, false); };
    hooks.dialog.importIgcs = [&window](const QList<RawFlightPtr>& flights, bool autoImport) {
        IgcImportArguments args;
        args.rawFlights = flights;
        args.fromCommDialog = true;
        args.autoCommit = autoImport;
        // Cancel in the import's options takes nothing: the flights stay in the dialog.
        return !window.importIgcs(args).cancelled;
    };
    hooks.dialog.ownerCloseEnabled = [&window](bool enabled) {
        if (enabled) window.enableClose();
        else window.disableClose();
    };
    return hooks;
}

void installReadDevice(SdiLogbuch& window) {
    registerReadDeviceCommand(*window.commands(), readDeviceHooks(window));
    // The instrument dialog holds the main window's close back while it talks to an
    // instrument: a close then is answered by the dialog.
    window.setCloseRefusal([] {
        if (CommDialogWindow* dialog = openReadDeviceDialog()) dialog->ownerCloseRefused();
    });
    // The MLR drivers log the points they could not take to the program log, when it is on.
    setMlrProgramLog([](const QString& line, const QString& kind) {
        if (Protokoll* log = programLog()) log->schreibe(line, kind);
    });
    // The receiver test, from the maintenance menu's special entries.
    window.commands()->add(QStringLiteral("ReceiverTest"), [&window] { openReceiverTest(&window); });
}

}  // namespace vs
