// What the lower layers ask of the running program, answered by the main window.

#include <QGuiApplication>
#include <functional>
#include <utility>

#include "dialogs/import/tracks_dialog.h"
#include "foundation/process.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "logbook/value_lists.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "ui/dialog_window.h"
#include "ui/html_dialog.h"
#include "ui/choice_gate.h"
#include "ui/menus/command_registry.h"
#include "windows/editors/baro_window.h"
#include "windows/display/display_interfaces.h"

namespace vs {

void SdiLogbuch::installLowerLayerHooks() {
    // The key itself; the toolbar's Strg toggle reaches ctrlPressed() on its own.
    setCtrlKeyQuery([] {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
               QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    });
    // A take-off or landing moved in a barogram is a change of the logbook's flight: its
    // times, duration and analysis follow the markers in the list, the editor, every chart of
    // the flight and the chart window's title.
    setMarkerChangeHandler([this](Flight& flight) {
        applyBaroLimits(flight);
        setChange(true);
        if (browser_) browser_->refreshCurrent();
        if (editor_) {
            editor_->showFlightValues(flight, baroLimitProperties());
            editor_->redrawFlightChart(flight);
        }
        for (const bool mapOnly : {false, true})
            if (BaroWindow* chart = BaroWindow::instance(mapOnly)) {
                chart->updateCaption();
                if (chart->flight().get() == &flight) chart->pane()->redrawFlight();
            }
    });
    setComboChangedHandler([this] {
        if (editor_) editor_->markComboChanged();
    });
    logbuchServices().showHtml = [this](const QString& html, const QString& caption) {
        return confirmHtml(this, html, caption);
    };
    // The tool windows' closes wait for the work in hand.
    setWorkInHandGate([](QObject* context, std::function<void()> then) {
        if (WorkInHand::running() == 0) return false;
        WorkInHand::whenDone(context, std::move(then));
        return true;
    });
    // Every window's input goes through one gate while work is in hand.
    installChoiceGate();
}

void SdiLogbuch::removeLowerLayerHooks() {
    setCtrlKeyQuery({});
    setMarkerChangeHandler({});
    setComboChangedHandler({});
    logbuchServices().showHtml = {};
    setWorkInHandGate({});
    removeChoiceGate();
    // The map window's questions to the main window (set when it opens) end with it.
    DlgTracks::setOnlineState({});
    DlgTracks::setClosingState({});
    DlgTracks::setCurrentFlightLookup({}, {});
}

}  // namespace vs
