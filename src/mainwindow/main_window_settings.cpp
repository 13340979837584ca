// The main window's share of the settings commands: the settings dialog with what the
// running program must take over after OK (colours, barograms, numbering, snap range,
// icons, editor), the thermal thresholds, the about box and the statistics windows.

#include <QComboBox>
#include <QScreen>

#include "app/config.h"
#include "dialogs/settings/settings_commands.h"
#include "foundation/trace.h"
#include "logbook/logbuch.h"
#include "tracks/barogram.h"
#include "ui/menus/command_registry.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_list_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/map_colours.h"
#include "mainwindow/panes.h"
#include "mainwindow/settings_wiring.h"

namespace vs {

namespace {

QList<ColourRow> colourRows(const Config& config, bool standard) {
    const QList<MapColour> colours =
        standard ? standardFarben() : getFarben(const_cast<Config&>(config));
    QList<ColourRow> rows;
    rows.reserve(colours.size());
    for (const MapColour& c : colours) rows.append({c.label, c.key, c.red, c.green, c.blue});
    return rows;
}

FlightEditor* editorWidget(FlightEditorPane* pane) {
    return pane ? qobject_cast<FlightEditor*>(pane->widget()) : nullptr;
}

}  // namespace

void markBarogramsOutdated() {
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook) return;
    for (const FlightPtr& f : logbook->flights())
        if (f)
            if (auto baro = f->barogramAs<Barogram>()) baro->setOutdated(true);
}

QPoint statisticsWindowOrigin(const YUpRect& frame, int screenWidth, int frameWidth, int canvasWidth,
                              int windowWidth, bool totals) {
    // Lower-left corners, y up: the windows open at the main window's bottom edge, clear of
    // its title, menu and tool bars, 50 pixels out unless that is near the screen's edge.
    const int offset = (frame.x <= 50 || frame.right() >= screenWidth || frame.y <= 50) ? 0 : 50;
    const int x = totals ? frame.x + frameWidth + canvasWidth - windowWidth + offset
                         : frame.x + frameWidth - offset;
    return {x, frame.y - offset};
}

QPoint SdiLogbuch::statisticsOrigin(bool totals) const {
    const QScreen* screen = this->screen();
    const int screenWidth = screen ? screen->availableGeometry().right() + 1 : 1920;
    const int frameWidth = qMax(0, (frameGeometry().width() - geometry().width()) / 2);
    const int canvas = centre_ ? centre_->width() : QMainWindow::width();
    // The statistics window's own minimum width, the totals window's wider one.
    const int windowWidth = totals ? 440 : 360;
    return statisticsWindowOrigin(yUpGeometry(this), screenWidth, frameWidth, canvas, windowWidth, totals);
}

FlightBrowser* SdiLogbuch::flightBrowser() const {
    auto* list = browser_ ? qobject_cast<FlightListWindow*>(browser_->widget()) : nullptr;
    return list ? &list->browser() : nullptr;
}

std::optional<StatisticsRequest> SdiLogbuch::statisticsRequest(bool totals) const {
    StatisticsRequest request;
    request.totals = totals;
    request.browser = flightBrowser();
    if (!request.browser) return std::nullopt;
    if (editor_) request.flight = editor_->flight();
    if (FlightEditor* e = editorWidget(editor_.get())) {
        request.editor = e;
        request.caption = e->statInfo();
        if (auto* kinds = e->control<QComboBox>(QStringLiteral("CMBSTATISTICS")))
            request.statisticNumber = qMax(1, kinds->currentIndex() + 1);
        if (auto* periods = e->control<QComboBox>(QStringLiteral("CMBYEAR")))
            request.grouping = periods->currentText();
    }
    if (request.caption.isEmpty()) request.caption = windowTitle();
    request.origin = statisticsOrigin(totals);
    return request;
}

void SdiLogbuch::registerSettingsHooks() {
    setColourSource(colourRows);
    SettingsCommandHooks hooks;
    hooks.owner = [this]() -> QWidget* { return this; };
    hooks.thermalLimitsChanged = [] { markBarogramsOutdated(); };
    hooks.thermalsEdited = [this] { thermals(); };
    hooks.beforeAbout = [this] {
        if (!editor_) return;
        aboutStatMode_ = editor_->statMode();
        editor_->setStatMode(1);
    };
    hooks.afterAbout = [this] {
        if (!editor_ || aboutStatMode_ == 0) return;
        editor_->setStatMode(aboutStatMode_);
        aboutStatMode_ = 0;
        resizeLogbuch();
    };
    hooks.statisticsRequest = [this](bool totals) { return statisticsRequest(totals); };
    registerSettingsCommands(*commands_, hooks);
    // The logbook's numbering start is remembered before the dialog edits it.
    commands_->add(QStringLiteral("Setup"), [this] { setup(); });
}

void SdiLogbuch::setup() {
    const LogbuchPtr logbook = mainLogbuch();
    const qint64 oldStart = logbook ? logbook->countStart() : 0;
    const SettingsDialogResult result = runSettingsDialog(this);
    if (!result.ok) return;
    // The list is made anew with the new settings; the pilot stays on his flight, ticked alone
    // if he had ticked it: the new list ticks no flight by itself.
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    const bool ticked = current && current->marked();
    setFarben();
    if (result.changeThermalLimits) markBarogramsOutdated();
    const qint64 newStart = logbook ? logbook->countStart() : 0;
    VS_TRACE(QStringLiteral("COUNTSTART"), QString::number(oldStart), QString::number(newStart));
    if (logbook && newStart != oldStart) {
        logbook->updateIndex();
        if (browser_) browser_->refreshAll();
    }
    // Snap range, the lower layers, the list pane and the status icons.
    applySettings();
    if (current && browser_) {
        returnListTo(current, ticked);
        if (editor_ && editor_->flight() != current) editor_->reread(current);
    }
    download();
    if (editor_ && editor_->statMode() == 2 && browser_) {
        editor_->reread(browser_->currentFlight());
        browser_->refresh();
    }
}

}  // namespace vs
