#include "dialogs/instrument/read_device.h"

#include <QPointer>

#include "app/config.h"
#include "foundation/trace.h"
#include "logbook/flight_from_raw.h"
#include "ui/dialog_window.h"
#include "ui/menus/command_registry.h"

namespace vs {

QList<FlightPtr> applyRawFlights(Logbuch& logbook, const QList<RawFlightPtr>& rawFlights) {
    QList<FlightPtr> handled;
    for (const RawFlightPtr& raw : rawFlights) {
        if (!raw) continue;
        int index = logbook.getFlightIndexByRawId(*raw);
        if (index <= 0 && !raw->validFileName().isEmpty()) index = logbook.getFlightIndexByIgc(raw->validFileName());
        FlightPtr flight = index > 0 ? logbook.getFlight(index) : nullptr;
        if (!flight) flight = Flight::create();
        readFromRawFlight(*flight, raw);
        logbook.addFlight(flight, true, 0, false, true);
        handled.append(flight);
    }
    VS_TRACE(QString::number(rawFlights.size()) + QStringLiteral(" flights read from device"));
    return handled;
}

namespace {

// The one instrument dialog open: an instrument has one port and one conversation.
QPointer<CommDialogWindow>& openDialog() {
    static QPointer<CommDialogWindow> dialog;
    return dialog;
}

// The raw flights into the logbook, the list at the last of them.
void takeIntoLogbook(const ReadDeviceHooks& hooks, const QList<RawFlightPtr>& raws) {
    if (raws.isEmpty()) return;
    const LogbuchPtr logbook = hooks.logbook ? hooks.logbook() : mainLogbuch();
    if (!logbook) return;
    if (hooks.prepareFlightList) hooks.prepareFlightList();
    const QList<FlightPtr> flights = applyRawFlights(*logbook, raws);
    if (hooks.finished) hooks.finished(flights.isEmpty() ? nullptr : flights.last());
    const auto config = currentConfig();
    if (config && config->varioAutoOptimize && hooks.optimize) hooks.optimize();
}

}  // namespace

CommDialogWindow* openReadDeviceDialog() { return openDialog().data(); }

void runReadDevice(const ReadDeviceHooks& hooks) {
    if (CommDialogWindow* open = openDialog()) {
        bringToFront(open, true);
        return;
    }
    if (hooks.checkLogbook && !hooks.checkLogbook()) return;
    QList<RawFlightPtr> raws;
    {
        CommDialogHooks dialogHooks = hooks.dialog;
        // Flights a new read was asked to take first go into the logbook then, not at the end.
        dialogHooks.takeRawFlights = [&hooks](const QList<RawFlightPtr>& taken) { takeIntoLogbook(hooks, taken); };
        CommDialogWindow dialog(hooks.owner ? hooks.owner() : nullptr, std::move(dialogHooks));
        openDialog() = &dialog;
        if (hooks.run) hooks.run(dialog);
        else dialog.exec();
        raws = dialog.rawFlights();
    }
    takeIntoLogbook(hooks, raws);
}

void registerReadDeviceCommand(CommandRegistry& registry, ReadDeviceHooks hooks) {
    registry.add(QStringLiteral("ReadDevice"), [hooks = std::move(hooks)] { runReadDevice(hooks); });
}

}  // namespace vs
