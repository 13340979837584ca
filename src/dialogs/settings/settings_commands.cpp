#include "dialogs/settings/settings_commands.h"

#include <QApplication>

#include "app/config.h"
#include "dialogs/settings/about_dialog.h"
#include "dialogs/settings/country_code_dialog.h"
#include "dialogs/settings/statistics_window.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "ui/dialog_window.h"
#include "ui/geometry.h"
#include "ui/menus/command_registry.h"
#include "ui/tool_window_place.h"
#include "windows/flightlist/flight_browser.h"

namespace vs {

namespace {
bool gOpen = false;
}

bool settingsDialogOpen() {
    return gOpen;
}

SettingsDialogResult runSettingsDialog(QWidget* owner) {
    VS_SCOPE("SDILOGBUCH:SETUP");
    SettingsDialogResult result;
    if (gOpen) return result;
    std::shared_ptr<Config> copy = currentConfig()->copy();
    gOpen = true;
    struct Closing {
        ~Closing() { gOpen = false; }
    } closing;
    ConfigModel model(copy);
    DlgConfig dialog(owner);
    dialog.setModelObject(&model);
    dialog.exec();
    result.changeThermalLimits = dialog.changeThermalLimits();
    if (!dialog.ok()) return result;
    result.ok = true;
    result.farben = dialog.farben();
    applyDialogColours(*copy, result.farben);
    setCurrentConfig(copy);
    if (!copy->writeToFile()) VS_TRACE(QStringLiteral("ERROR writing the settings file"));
    return result;
}

void registerSettingsCommands(CommandRegistry& registry, const SettingsCommandHooks& hooks) {
    auto owner = [hooks]() -> QWidget* { return hooks.owner ? hooks.owner() : nullptr; };
    registry.add(QStringLiteral("SetupThermikErmittlung"), [hooks, owner] {
        setupThermikErmittlung(owner(), nullptr, hooks.thermalLimitsChanged);
        if (hooks.thermalsEdited) hooks.thermalsEdited();
    });
    for (const bool totals : {false, true}) {
        registry.add(
            totals ? QStringLiteral("SHOWDLGTOTALMODAL") : QStringLiteral("SHOWDLGSTATMODAL"),
            [hooks, owner, totals] {
                if (!hooks.statisticsRequest) return;
                std::optional<StatisticsRequest> request = hooks.statisticsRequest(totals);
                if (!request) return;
                request->totals = totals;
                // Each call opens a window of its own; those of the kind the pilot minimised
                // come back with it, since no other command finds them again.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* open = qobject_cast<DlgStatModal*>(w);
                        open && open->isVisible() && open->isMinimized() && open->totalMode() == totals)
                        bringToFront(open, false);
                openStatisticsWindow(owner(), *request);
            });
    }
    registry.add(QStringLiteral("About"), [hooks, owner] {
        if (hooks.beforeAbout) hooks.beforeAbout();
        DlgAbout box(owner());
        box.exec();
        if (hooks.afterAbout) hooks.afterAbout();
    });
}

DlgStatModal* openStatisticsWindow(QWidget* owner, const StatisticsRequest& request) {
    VS_SCOPE("SDILOGBUCH:STATISTIK");
    DlgStatModal* window = request.totals ? new DlgTotalModal(owner, request.symbol)
                                          : new DlgStatModal(owner, request.symbol);
    window->setWindowTitle(request.caption);
    window->resize(window->minSize());
    if (const std::optional<QRect> last = window->rememberedFrame()) {
        // Kept while the main window had another size or place, and now over it: beside the
        // main window as it is now where the screen has room, else at the place kept.
        if (owner && window->rememberedOverAnotherMainWindow(frameRect(owner)))
            placeToolWindowBeside(window, owner, *last);
        else
            placeToolWindowAgain(window, *last);
    } else if (request.origin) {
        // Beside the main window where the screen has room, else at the rule's place, clear of
        // the main window's title, menu and tool bars (it stays above them).
        const QRect inner(QPoint(), window->size());
        const QSize outer = toolFrameAround(window, owner, inner).size();
        const QRect frame = fromYUp(*request.origin, outer, canvasHeightOf(window));
        if (owner) placeToolWindowBeside(window, owner, frame);
        else setYUpOrigin(window, *request.origin);
    }
    window->setEditor(request.editor);
    window->setFlight(request.flight);
    window->setSource(request.browser);
    if (request.browser) window->setFilter(request.browser->filter());
    window->setTotalMode();
    if (request.totals) window->calc();
    window->setStatMode(request.statisticNumber, request.grouping);
    window->show();
    window->updateSymName();
    return window;
}

void installSettingsDialogs() {
    installCountryCodeDialog();
}

}  // namespace vs
