// The main window's commands: the registry that menu, toolbar, keys and other windows call
// by name, the menu and its groups, the two changed marks with their status icon, the
// caption, the toolbar's extra bands and the language switch.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <utility>

#include "app/application.h"
#include "app/config.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "foundation/icons_choice.h"
#include "foundation/process.h"
#include "foundation/registry.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/logbuch.h"
#include "places/places_settings.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_mnemonics.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_toolbar.h"
#include "ui/persistent_box.h"
#include "ui/small_controls.h"
#include "ui/window_manager.h"
#include "ui/window_snapping.h"
#include "mainwindow/contest_upload.h"
#include "mainwindow/csv_export.h"
#include "mainwindow/flight_exports.h"
#include "mainwindow/flight_repair.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_sync.h"
#include "mainwindow/main_window_imports.h"
#include "document/reorganise.h"
#include "mainwindow/system_info.h"
#include "mainwindow/version_check.h"
#include "mainwindow/xc_planner.h"
#include "mainwindow/map_colours.h"
#include "mainwindow/panes.h"
#include "mainwindow/settings_wiring.h"
#include "document/skytraxx_export.h"

namespace vs {

namespace {

constexpr int kTextOneSwitchedOff = 99400;
constexpr int kTextSwitchedOff = 99401;
constexpr int kTextNoneSwitchedOff = 99402;

// Brings back the messages and questions the pilot switched off with their tick box, once he
// knows how many they are and agrees.
void askAgainSwitchedOffBoxes() {
    // The marks the reset takes away: those of the boxes switched off with their tick box.
    int count = 0;
    for (const QString& name : registryValueNames(HKEY_CURRENT_USER, kDontShowAgainKey))
        if (name.startsWith(persistentBoxKey(QString()))) ++count;
    const QString caption = pdbTxt(40347);
    if (count == 0) {
        zulMessageBox(pdbTxt(kTextNoneSwitchedOff), caption);
        return;
    }
    const QString question =
        count == 1 ? pdbTxt(kTextOneSwitchedOff) : pdbTxt1(kTextSwitchedOff, QString::number(count));
    if (zulJaNeinBox(question, caption)) currentConfig()->resetPersistentBoxes();
}

}  // namespace

void SdiLogbuch::registerCommands() {
    auto files = [](auto member) { return [member] { (LogbookFiles(logbookDocument()).*member)(); }; };
    commands_->add(QStringLiteral("New"), files(&LogbookFiles::newLogbook));
    commands_->add(QStringLiteral("Open"), files(&LogbookFiles::open));
    commands_->add(QStringLiteral("SaveForced"), files(&LogbookFiles::saveForced));
    commands_->add(QStringLiteral("Delete"), files(&LogbookFiles::deleteLogbook));
    commands_->add(QStringLiteral("SaveAs"), [] { LogbookFiles(logbookDocument()).saveAs(false, false); });
    commands_->add(QStringLiteral("ExportAs"), [] { LogbookFiles(logbookDocument()).saveAs(true, false); });
    commands_->add(QStringLiteral("ExportAsZIP"), [] { LogbookFiles(logbookDocument()).saveAs(true, true); });
    commands_->add(QStringLiteral("SetLogbuchClass"), [this] { setLogbuchClass(); });
    commands_->add(QStringLiteral("ImportIGCs"), [this] { importIgcs(); });
    commands_->add(QStringLiteral("ImportGPX"), [this] { importGpx(); });
    commands_->add(QStringLiteral("SaveLayout"), [this] { saveLayout(); });
    commands_->add(QStringLiteral("RestoreLayout"), [this] { restoreLayout(); });
    commands_->add(QStringLiteral("CloseRestorableSubWindows"),
                   [this] { manager_->closeRestorableSubWindows(); });
    commands_->add(QStringLiteral("ResetPersistentBoxes"), [] { askAgainSwitchedOffBoxes(); });
    commands_->add(QStringLiteral("ResetBrowserLayout"), [this] {
        if (browser_) browser_->resetLayout();
    });
    commands_->add(QStringLiteral("Close"), [this] {
        const bool nested = std::exchange(closeCommandRunning_, true);
        close();
        closeCommandRunning_ = nested;
    });
    for (const char* name : {"pshFlugNeu", "pshFlugLoeschen", "pshFlugAusschneiden",
                             "pshFlugKopieren", "pshFlugEinfuegen"}) {
        const QString command = QLatin1String(name);
        commands_->add(command, [this, command] { forward(command); });
    }
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        const QString symbol = QLatin1String(language);
        const QString command = QStringLiteral("Switch2") + symbol;
        commands_->add(command, [this, symbol] { switchToLanguage(symbol); });
    }
    commands_->add(QStringLiteral("ReReadAllIGCRawData"), [this] {
        if (!checkActualLogbuch()) return;
        rereadAllIgcRawData(mainLogbuch());
        refreshBrowser();
    });
    commands_->add(QStringLiteral("getEditableIGCstringsFromBackup"), [this] {
        getEditableIgcStringsFromBackup();
        refreshBrowser();
    });
    commands_->add(QStringLiteral("ExportAsCSV"), [this] { exportAsCsv(*this); });
    commands_->add(QStringLiteral("ExportAsKML"), [this] { exportAsKml(*this); });
    commands_->add(QStringLiteral("AllKMLfromIGC"), [this] {
        const LogbuchPtr logbook = mainLogbuch();
        if (!logbook || !checkActualLogbuch()) return;
        const int written = allKmlFromIgc();
        refreshBrowser();
        zulMessageBox(pdbTxt1(99232, QString::number(written)), pdbTxt(40374));
    });
    commands_->add(QStringLiteral("StartKML"), [this] { startKml(*this); });
    commands_->add(QStringLiteral("ShowSitesInGoogleEarth"), [this] { showSitesInGoogleEarth(*this); });
    commands_->add(QStringLiteral("ExportAsIGCZIP"), [this] { exportAsIgcZip(*this); });
    commands_->add(QStringLiteral("pshROZuriziz"), [this] {
        openXcPlanner(browser_ ? browser_->currentFlight() : nullptr, this);
    });
    commands_->add(QStringLiteral("ShowSysInfo"), [this] { showSysInfo(this); });
    commands_->add(QStringLiteral("Support"), [] { support(); });
    commands_->add(QStringLiteral("Help"), [this] { help(this); });
    commands_->add(QStringLiteral("ChangeLog"), [this] { changeLog(); });
    commands_->add(QStringLiteral("ReorganizeExtFiles"), [] { reorganizeExtFiles(); });
    commands_->add(QStringLiteral("RemoveOrphandedIGCs"), [] { removeOrphanedIgcs(); });
    commands_->add(QStringLiteral("ClearLogs"), [] {
        const int old = countOldLogs();
        const int deleted = clearLogs(true);
        // Declined, nothing is said; otherwise what was there to delete and what went.
        if (old <= 0)
            zulMessageBox(pdbTxt(99233), pdbTxt(98006));
        else if (deleted > 0)
            zulMessageBox(pdbTxt2(99234, QString::number(deleted), QString::number(old)), pdbTxt(98006));
    });
    commands_->add(QStringLiteral("OptimizeAll"), [this] { optimizeAll(); });
    commands_->add(QStringLiteral("RecalcPointsAll"), [this] { recalcPointsAll(); });
    commands_->add(QStringLiteral("TestAirspaces"), [this] { testAirspacesOfMarked(); });
    commands_->add(QStringLiteral("pshShowMap"), [this] { showMap(true); });
    commands_->add(QStringLiteral("ImportFLG"), [this] { importFlg({}); });
    setFileImporter(QStringLiteral("IMPORTFLG"), [](const QStringList& files) {
        if (SdiLogbuch* window = instance()) window->importFlg(files);
        return true;
    });
    commands_->add(QStringLiteral("RemoveAllIGCRawData"), [this] { removeAllIgcRawData(false); });
    commands_->add(QStringLiteral("ExportToSkyTraxx3"), [this] { exportToSkytraxx(*this); });
    setFileImporter(QStringLiteral("IMPORTIMAGES"), [](const QStringList& files) {
        if (SdiLogbuch* window = instance()) window->importImages(files);
        return true;
    });
    registerImportAndPrintCommands(*this);
    registerSyncCommands(*this);
    registerOnlineCommands(*this);
    registerUploadCommands(*this);
    registerSettingsHooks();
}

void SdiLogbuch::changeLog() {
    vs::changeLog(this);
}

bool SdiLogbuch::runCommand(const QString& name) {
    return commands_->run(name);
}

void SdiLogbuch::forward(const QString& name) {
    // The flight list's own command of that name, when there is a list that has it.
    if (browser_) browser_->runCommand(name.toUpper());
}

void SdiLogbuch::createMenu() {
    VS_SCOPE("SDILOGBUCH:CREATEMENU");
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return;
    std::unique_ptr<Menzul> old = std::move(menu_);
    menu_ = std::make_unique<Menzul>(definitions->mainMenu());
    applyMenuPictures(*menu_);
    menu_->setCommandRegistry(commands_);
    installMenu(this, menu_.get());
    toolbar_ = installToolbar(this, menu_.get());
    if (toolbar_) {
        toolbar_->setObjectName(QStringLiteral("TOOLBAR"));
        toolbar_->setMovable(false);
        if (tablet_) toolbar_->setIconSize(QSize(24, 24));
    }
    old.reset();
    assignMenuLetters();
}

void SdiLogbuch::assignMenuLetters() {
    QMenuBar* bar = menuBar();
    if (!menu_ || !bar) return;
    vs::assignMenuLetters(bar, altLettersTaken(this, bar));
}

void SdiLogbuch::refreshMenu(bool rebuild) {
    if (rebuild) createMenu();
    if (!menu_) return;
    menu_->setActive(QStringLiteral("CHANGE"), false);
    refreshLanguageLines(*menu_);
    menu_->setActive(QStringLiteral("CLIPBOARD"), false);
    menu_->setActive(QStringLiteral("NOCLIPBOARD"), false);
    const bool buffered = browser_ && browser_->flightInBuffer();
    menu_->setActive(buffered ? QStringLiteral("CLIPBOARD") : QStringLiteral("NOCLIPBOARD"), true);
    // The pilot's edit in the editor is a change Save writes, as every end asks about it.
    if (changed() || placesChanged() || editInHand()) menu_->setActive(QStringLiteral("CHANGE"), true);
    if (rebuild) expandToolbar();
}

bool SdiLogbuch::changed() const {
    return logbookDocument().changed();
}

bool SdiLogbuch::placesChanged() const {
    return logbookDocument().placesChanged();
}

void SdiLogbuch::setChange(bool changed) {
    logbookDocument().setChanged(changed);
}

void SdiLogbuch::setChangeLocations(bool changed) {
    logbookDocument().setPlacesChanged(changed);
}

void SdiLogbuch::setChangeIcon() {
    if (status_) {
        const bool places = placesChanged();
        const char* icon = changed() ? (places ? "icoLED10red" : "icoLED10greenred")
                                    : (places ? "icoLED10redgreen" : "icoLED10green");
        setItemIcon(QStringLiteral("CHANGED"), QLatin1String(icon));
    }
    refreshMenu(false);
}

void SdiLogbuch::setCaption() {
    const LogbuchPtr logbook = mainLogbuch();
    const QString path = logbook ? logbook->actualPath() : QString();
    setCaption(QStringLiteral("Volatiscriptor ") + versionText() + QStringLiteral(" - ") +
               (path.isEmpty() ? pdbTxt(12002) : path));
}

void SdiLogbuch::setFarben() {
    vs::setFarben(getFarben(*currentConfig()));
}

void SdiLogbuch::expandToolbar() {
    VS_SCOPE("SDILOGBUCH:EXPANDTOOLBAR");
    if (!toolbar_) return;
    const bool toggles = currentConfig()->tablet;
    if (browser_) {
        if (QWidget* box = browser_->createFilterBox(toolbar_, toggles ? 150 : 200)) {
            auto* band = new QWidget(toolbar_);
            band->setObjectName(QStringLiteral("FILTERCOMBO"));
            auto* row = new QHBoxLayout(band);
            row->setContentsMargins(4, 0, 4, 0);
            row->addWidget(new QLabel(pdbTxt(98056), band));
            row->addWidget(box);
            band->setMinimumWidth(toggles ? 255 : 355);
            toolbar_->registerToolbarControl(band);
        }
    }
    setShiftToggleButton(nullptr);
    setCtrlToggleChecked(false);
    if (!toggles) return;
    auto* ctrl = new ToggleButton(pdbTxt(20008), toolbar_);
    ctrl->setObjectName(QStringLiteral("STRG"));
    auto* shift = new ToggleButton(pdbTxt(98091), toolbar_);
    shift->setObjectName(QStringLiteral("SHIFT"));
    for (ToggleButton* b : {ctrl, shift}) {
        b->setCheckable(true);
        b->setFixedSize(45, 25);
        toolbar_->registerToolbarControl(b);
    }
    connect(ctrl, &QAbstractButton::toggled, this, [](bool on) { setCtrlToggleChecked(on); });
    setShiftToggleButton(shift);
    ctrlToggle_ = ctrl;
    shiftToggle_ = shift;
}

void SdiLogbuch::applySettings() {
    setBrowser();
    setFarben();
    magnetic();
    preferOwnMaps();
    thermals();
    online();
}

void SdiLogbuch::switchToLanguage(const QString& symbol) {
    VS_SCOPE("SDILOGBUCH:_UPDATEAFTERLANGUAGECHECK");
    if (!switchLanguage(symbol)) return;
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    const bool ticked = current && current->marked();
    if (App* app = application()) app->setConstants();
    publishTimeZones();
    if (const MenuDefinitions* definitions = currentMenuDefinitions())
        currentConfig()->language = Symbol(definitions->language());
    currentConfig()->writeToFile();
    refreshLocationInfo();
    // The new list starts unfiltered; one that keeps a filter names it anew.
    setItemText(QStringLiteral("FILTER"), pdbTxt(12619));
    setBrowser();
    setEditor();
    // The list and the editor are made anew; the pilot stays on his flight, ticked alone if he
    // had ticked it: the new list ticks no flight by itself.
    if (current && browser_) {
        browser_->gotoFlight(current);
        if (!ticked && current->marked()) {
            current->setMarked(false);
            browser_->refreshBuffer();
            // The status bar counts the ticks it shows.
            refreshStatusBarCount(static_cast<int>(browser_->visibleFlights().size()));
        }
    }
    refreshMenu(true);
    setCaption();
}

}  // namespace vs
