#pragma once
// "ReadDevice": the instrument dialog opened over the main window, and the raw flights it
// hands back turned into logbook flights: a raw flight updates the logbook flight that holds
// a raw flight of the same identity, else the one that carries its IGC file, else it becomes
// a new flight.
//
//   ReadDeviceHooks hooks;   // the main window's side
//   hooks.checkLogbook = [&] { return window.checkActualLogbuch(); };
//   ...
//   registerReadDeviceCommand(*window.commands(), hooks);
//
// read_device_command.h wires it to the main window with one call at start-up.

#include <QList>
#include <functional>

#include "dialogs/instrument/comm_dialog_window.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"

class QWidget;

namespace vs {

class CommandRegistry;

struct ReadDeviceHooks {
    std::function<QWidget*()> owner;
    std::function<bool()> checkLogbook;  // FALSE (after telling the user): no logbook open
    std::function<LogbuchPtr()> logbook;
    // Favourites off and the filter cleared before flights arrive.
    std::function<void()> prepareFlightList;
    // The list reloaded and at the last flight handled (none: stays).
    std::function<void(const FlightPtr& last)> finished;
    // The marked visible flights optimised (when the settings ask for it).
    std::function<void()> optimize;
    // The dialog's own hooks (the IGC import of drivers that deliver files, the places).
    CommDialogHooks dialog;
    // Runs the dialog modally; tests run it their own way. Default: exec().
    std::function<void(CommDialogWindow& dialog)> run;
};

// The logbook flights the raw flights became, in their order (an updated flight once per
// raw flight).
QList<FlightPtr> applyRawFlights(Logbuch& logbook, const QList<RawFlightPtr>& rawFlights);

// READDEVICE. While an instrument dialog is open, a second call brings it to the front.
void runReadDevice(const ReadDeviceHooks& hooks);
// The instrument dialog open now; null when none is.
CommDialogWindow* openReadDeviceDialog();
void registerReadDeviceCommand(CommandRegistry& registry, ReadDeviceHooks hooks);

}  // namespace vs
