#pragma once
// The entry points through which the main window opens the dialogs of this folder.
//
//   // "Setup": the settings dialog over a copy of the settings
//   vs::SettingsDialogResult r = vs::runSettingsDialog(mainWindow);
//   if (r.ok) { ...colours, barograms, numbering, status icons... }
//
// registerSettingsCommands() puts "SetupThermikErmittlung", "About", "SHOWDLGSTATMODAL" and
// "SHOWDLGTOTALMODAL" into a window's command registry with the main window's follow-up work
// as call-backs; "Setup" is the main window's own, since it compares the logbook before and
// after the dialog.

#include <QList>
#include <QPoint>
#include <functional>
#include <optional>

#include "dialogs/settings/config_dialog.h"
#include "logbook/flight.h"

class QWidget;

namespace vs {

class CommandRegistry;
class DlgStatModal;
class FlightBrowser;

struct SettingsDialogResult {
    bool ok = false;                   // confirmed: the copy is now the current settings
    bool changeThermalLimits = false;  // the thermal thresholds were changed on its pages
    QList<ColourRow> farben;           // the colour table of the dialog
};

// SETUP, the dialog's share: a deep copy of the current settings edited in DLGCONFIG.
// After OK the copy (with the dialog's colours put in place by key) becomes the current
// settings object and the settings file is written (temporary file, then renamed). After
// Cancel nothing changes and nothing is written. While the dialog is open a second call
// does nothing and answers ok FALSE.
SettingsDialogResult runSettingsDialog(QWidget* owner);
bool settingsDialogOpen();

// What the statistics and totals commands hand their window.
struct StatisticsRequest {
    bool totals = false;
    QString symbol;                    // the window's name; empty: its class name
    QString caption;                   // the editor's statistics info text
    FlightBrowser* browser = nullptr;  // the flight list: its flights and its filter
    QObject* editor = nullptr;
    FlightPtr flight;         // the editor's current flight
    int statisticNumber = 1;  // the editor's x-axis choice (from 1)
    QString grouping;         // the editor's y-axis text
    // The frame's lower-left corner on the screen, y up (geometry.h), where the window opens
    // when the screen has no room for it beside the main window (the owner); none: where the
    // system puts it. A window of the kind closed before in this run leaves its own place.
    std::optional<QPoint> origin;
};
// The main window's work around the dialogs.
struct SettingsCommandHooks {
    std::function<QWidget*()> owner;
    // The thermal thresholds of the current settings changed: barograms outdated.
    std::function<void()> thermalLimitsChanged;
    // After the thresholds dialog of the status bar: the THERMALS icon.
    std::function<void()> thermalsEdited;
    // Around the about box: the editor's info area in statistics mode, and back.
    std::function<void()> beforeAbout;
    std::function<void()> afterAbout;
    // SHOWDLGSTATMODAL / SHOWDLGTOTALMODAL: what the window is handed (the flight list, the
    // editor, its choices and caption); nothing: no window opens.
    std::function<std::optional<StatisticsRequest>(bool totals)> statisticsRequest;
};
void registerSettingsCommands(CommandRegistry& registry, const SettingsCommandHooks& hooks);

// Opens a new statistics (or totals) window as a free window of the owner, filled from the
// flight list under its current filter, and shows it: where and as large as the last one of
// its kind was when it closed in this run, else at its least size beside the owner (the
// main window) or at the request's origin. It is deleted when closed.
DlgStatModal* openStatisticsWindow(QWidget* owner, const StatisticsRequest& request);

// Start-up: the country picker behind getCountryCode().
void installSettingsDialogs();

}  // namespace vs
