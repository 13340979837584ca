#include "wiring/instrument_wiring.h"

#include "app/debug_flags.h"
#include "dialogs/instrument/read_device.h"
#include "dialogs/instrument/receiver_test_dialog.h"
#include "instruments/drivers/mlr_family.h"
#include "persistence/program_log.h"
#include "ui/menus/command_registry.h"
#include "mainwindow/igc_import.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs {

void installReadDevice(SdiLogbuch& window) {
    ReadDeviceHooks hooks;
    hooks.owner = [&window] { return static_cast<QWidget*>(&window); };
    hooks.checkLogbook = [&window] { return window.checkActualLogbuch(); };
    hooks.prepareFlightList = [&window] { window.prepareFlightList(); };
    hooks.finished = [&window](const FlightPtr& last) {
        window.refreshBrowser(false);
        if (last && window.browser()) window.browser()->gotoFlight(last);
    };
    hooks.optimize = [&window] { window.optimizeFlightSet(std::nullopt, false); };
    hooks.dialog.importIgcs = [&window](const QList<RawFlightPtr>& flights, bool autoImport) {
        IgcImportArguments args;
        args.rawFlights = flights;
        args.fromCommDialog = true;
        args.autoCommit = autoImport;
        window.importIgcs(args);
    };
    hooks.dialog.ownerCloseEnabled = [&window](bool enabled) {
        if (enabled) window.enableClose();
        else window.disableClose();
    };
    registerReadDeviceCommand(*window.commands(), hooks);
    // The MLR drivers log the points they could not take to the program log, when it is on.
    setMlrProgramLog([](const QString& line, const QString& kind) {
        if (Protokoll* log = programLog()) log->schreibe(line, kind);
    });
    // The receiver test, from the maintenance menu's special entries.
    window.commands()->add(QStringLiteral("ReceiverTest"), [&window] { openReceiverTest(&window); });
}

}  // namespace vs
