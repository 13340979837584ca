#pragma once
// SDILOGBUCH: the program's one main window. It owns the menu, the toolbar, the clickable
// status bar, the flight list above and the flight editor below, the window manager of
// the tool windows (registry of open dialogs, docking, layouts), and runs every main-menu
// command by name through its command registry. A command whose window is not built yet
// answers with the not-implemented box.
//
//   auto* window = new vs::SdiLogbuch;   // start-up: the named global SHELL owns it
//   window->adjustSize(); window->show(); window->expandToolbar();
//   window->runCommand("ImportIGCs");
//
// The work of the file and import commands lives in plain functions beneath it
// (logbook_files.h, igc_import.h, file_drop.h); this class is their host. User-interface
// thread only.

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "app/stand_ins.h"
#include "logbook/flight_set.h"
#include "ui/geometry.h"
#include "ui/menus/menu_toolbar.h"
#include "document/igc_import.h"
#include "document/logbook_document.h"
#include "mainwindow/panes.h"
#include "mainwindow/thermal_place_list.h"

class QLabel;
class QTimer;

namespace vs {

class CommandRegistry;
class ConnectionProbe;
class ExtStatusBar;
class FlightBrowser;
class FlightEditorPane;
class FlightListPane;
class Menzul;
class MultiThreadDirWatcher;
struct StatisticsRequest;
class WindowManager;
class Logbuch;
class LocationList;
struct GlobalListUpdate;

class SdiLogbuch : public QMainWindow,
                   public ShellWindow,
                   public IgcImportHost,
                   public DocumentHost {
    Q_OBJECT
public:
    // INIT: menu, status bar with its items, panes of the logbook's flight class.
    // The panes are the flight list above and the flight editor below; without them, stand-ins.
    explicit SdiLogbuch(MainWindowPanes panes = {}, QWidget* parent = nullptr);
    ~SdiLogbuch() override;

    // The window while it exists (the main-window reference); null before and after.
    static SdiLogbuch* instance();

    // ---- start-up (ShellWindow) ------------------------------------------------------------
    QObject* windowObject() override { return this; }
    void setCaption(const QString& caption) override;
    void setFarben() override;
    // ADJUSTSIZE: size, position and maximised state from the settings.
    void adjustSize() override;
    void setSize(const QSize& size) override;
    QSize size() const override { return QMainWindow::size(); }
    void winCentre() override;
    void show() override;
    // EXPANDTOOLBAR: the flight filter box, and the Strg and Shift toggles with TABLET.
    void expandToolbar() override;
    void browserGoTop() override;
    void refreshMenu() override { refreshMenu(false); }
    void restoreLayout() override;
    // CHANGELOG: the installed version's change log, once.
    void changeLog() override;
    // CHECKFORONLINEUPDATE at start (silent when nothing is new); version_check.cpp.
    void checkForOnlineUpdate(bool atStart) override;

    // ---- panes and selections ----------------------------------------------------------
    FlightListPane* browser() const { return browser_.get(); }
    FlightEditorPane* editor() const { return editor_.get(); }
    WindowManager* windowManager() const { return manager_; }
    QString flightClassSymbol() const { return symFlightClass_; }
    bool tabletMode() const { return tablet_; }
    int minWidth() const;
    bool dragging() const { return dragging_; }
    void setDragging(bool on) { dragging_ = on; }
    bool closing() const;
    // REFRESHBROWSER: the list reloaded from the logbook, at its top row.
    void refreshBrowser(bool keepMarks = false) override;
    QList<FlightPtr> visibleFlights() const;
    QList<FlightPtr> checkedFlights() const;
    QList<FlightPtr> visibleAndCheckedFlights() const;
    FlightSet getSelectedFlights(const QString& caption, bool preselectLast, bool offerMarked,
                                 bool alternativeLastText, bool offerAll) override;

    // ---- commands and menu ---------------------------------------------------------------
    CommandRegistry* commands() const { return commands_; }
    // Runs the command of that name (letter case ignored); an unknown one shows the
    // not-implemented box. TRUE when a handler ran.
    bool runCommand(const QString& name);
    Menzul* menu() const { return menu_.get(); }
    MyToolbar* toolbar() const { return toolbar_; }
    void createMenu();
    void refreshMenu(bool rebuild);
    // The menus' Alt letters, clear of the Alt keys the panes hold; again whenever a pane
    // or the menu is built anew.
    void assignMenuLetters();
    // The open logbook's changed marks (its document's).
    bool changed() const;
    bool placesChanged() const;
    void setChange(bool changed);
    void setChangeLocations(bool changed);
    void changesShown() override { setChangeIcon(); }
    // The caption start-up would compose for the current logbook.
    void setCaption() override;

    // ---- status bar ------------------------------------------------------------------------
    ExtStatusBar* statusBarItems() const { return status_; }
    QString statusIcon(const QString& item) const;  // the icon name an item shows
    QString statusText(const QString& item) const;
    void refreshStatusBarCount(int visible);
    // The list made anew put back on the flight, ticked only if the pilot had ticked it
    // (`ticked`): the list's move there ticks as the pilot's click would.
    void returnListTo(const FlightPtr& flight, bool ticked);
    bool magnetic();
    bool preferOwnMaps();
    bool thermals();
    bool online();
    bool download();
    ConnectionProbe* connectionProbe() const { return probe_; }
    void refreshLocationInfo();
    Q_INVOKABLE void setupMemInfo(const QString& first, const QString& memoryText);
    Q_INVOKABLE void notifyFilterClick();
    Q_INVOKABLE void notifyThermalsClick();
    Q_INVOKABLE void notifyMagneticClick();
    Q_INVOKABLE void notifyOwnMapsClick();
    // The DOWNLOAD item: the watch of the download folder on and off (off in tablet mode).
    Q_INVOKABLE void notifyDownloadClick();
    // The folder watched instead of the user's download folder (tests); empty: the user's.
    void setDownloadFolder(const QString& folder) { downloadFolder_ = folder; }
    // While the watch is wanted but its folder is missing, it is tried again this often.
    static constexpr int kDownloadWatchRetryMs = 10000;
    QTimer* downloadWatchRetry() const { return downloadRetry_; }
    MultiThreadDirWatcher* downloadWatcher() const;
    // _PROCESSDOWNLOADCHANGES: the first new or changed place file is imported, and then
    // deleted when the import took it.
    void processDownloadChanges();
    // A place file handed to the places window; FALSE when none is installed or it failed.
    bool importPlaceFile(const QString& path);
    // IMPORTLOCATIONLIST: the places of a place-list object file into the program's list, with
    // the flight list showing all flights unfiltered. A missing file or one without a place
    // list changes no place. Into a list that is not the pilot's own yet (empty, or never
    // written) the places come unasked and the list is written at once.
    void importLocationList(const QString& path) override;
    // UPDATEGLOBALLOCATIONLIST: the list's places added (after asking whether the old ones
    // stay, and before a differing place is replaced), then the places of the logbook's
    // flights; what became of the list's places.
    GlobalListUpdate updateGlobalLocationList(LocationList& list);
    // The airspaces that an open places window shows from a file, offered for the program's
    // place list when it has none to check against; TRUE when they were taken in.
    bool offerShownAirspaces();

    // ---- flight class --------------------------------------------------------------------
    void setBrowser();
    void setEditor();
    void setLogbuchClass();
    void resizeLogbuch();

    // ---- files ---------------------------------------------------------------------------
    // DROP: with fromEvent the case rule of dropped paths applies.
    void drop(const QStringList& paths, bool fromEvent);
    void dropFiles(const QStringList& paths) override { drop(paths, false); }
    bool heldFlightMayGo();
    void importFiles(const QStringList& paths);
    // A ZIP archive opened or dropped is no logbook: the pilot is told how a logbook backup
    // in it is taken back, or that it holds none.
    void tellZipIsNoLogbook(const QString& archive);
    IgcImportResult importIgcs(IgcImportArguments args = {});
    void importGpx(const QStringList& files = {});
    // The imports of other windows by command name (IMPORTFLG, IMPORTFLYCHARTTXT,
    // SHOWLOCATIONS, IMPORTIMAGES, IMPORTROLXTXT, IMPORTIGCSBYURL, _OPTIMIZEFLIGHTSET); a
    // name without one shows the not-implemented box. Empty removes it. An importer answers
    // TRUE when it took the files.
    using FileImporter = std::function<bool(const QStringList& files)>;
    void setFileImporter(const QString& command, FileImporter importer);
    // The dialog that chooses several files (folder, Qt filter); tests install their own.
    using FilesDialog = std::function<QStringList(const QString& folder, const QString& filter)>;
    static void setFilesDialog(FilesDialog dialog);
    // Files of the masks ("*.igc", or several apart by blanks) under the description, GPS
    // tracks when none is given.
    QStringList chooseFiles(const QString& startFolder, const QString& mask, const QString& description = {});
    // _ACTIVATELOGBUCH: the logbook opened in the open one's place (its document's activate).
    void activateLogbuch(const std::shared_ptr<Logbuch>& logbook);
    bool quiet() const override;
    bool editInHand() const;
    // ---- DocumentHost ---------------------------------------------------------------------
    QString describeEditInHand() const override;
    void keepEditInHand() override;
    void dropEditInHand() override;
    QStringList placeListsHeld() const override;
    void showLogbook(const std::shared_ptr<Logbuch>& logbook) override;
    void showReport(const QString& html, const QString& title) override;
    QString currentFlightId() const override;
    void returnToFlight(const QString& id, bool mainOrder) override;

    // ---- IgcImportHost --------------------------------------------------------------------
    bool checkActualLogbuch() override;
    QStringList chooseIgcFiles(const QString& startFolder) override;
    void openAddressDialog() override;
    void prepareFlightList() override;
    void importFinished(const QList<FlightPtr>& newFlights, const FlightPtr& last) override;
    IgcImportOptionsDialog igcImportOptionsDialog() const override { return igcImportOptionsDialog_; }
    void setIgcImportOptionsDialog(IgcImportOptionsDialog dialog) { igcImportOptionsDialog_ = std::move(dialog); }

    // ---- operations over flights (main_window_batch.cpp) ---------------------------------
    // _OPTIMIZEFLIGHTSET: the set, last to first, optimised and tested against the
    // airspaces; without a set the visible marked flights that have their IGC file.
    void optimizeFlightSet(const std::optional<QList<FlightPtr>>& set, bool force);
    // OPTIMIZEALL: forced while Ctrl is held. A run that optimised nothing says why.
    void optimizeAll();
    void recalcPointsAll();   // RECALCPOINTSALL: from the stored results
    // TESTAIRSPACES: says what it found, or that no flight is marked.
    void testAirspacesOfMarked();
    // The editor shows its flight's contest values as a command over flights left them.
    void showNewContestValues();
    // How a run of the contest optimisation went: flights with a new result, flights that
    // kept the one they had, and whether the pilot stopped it.
    struct OptimisationRun {
        qsizetype optimised = 0;
        qsizetype kept = 0;
        bool stopped = false;
    };
    OptimisationRun optimizeFlights(const QList<FlightPtr>& flights, bool force);
    // _SHOWMAP: the ticked flights with their IGC file on the one track map, after the
    // options dialog when no map is open; ask: the menu's question first. Without focus an
    // open map takes the flights but the keyboard stays where it is.
    void showMap(bool ask, bool focus = true);
    // The track map of a saved window layout, opened again over the ticked flights with the
    // map options the settings hold: no options dialog, no question, no notice, and the
    // keyboard stays where it is.
    void reopenMap();
    // Where the map command's thermals-only choice shows its places; unset, a places dialog
    // without the program's overlays.
    void setThermalPlacesViewer(ThermalPlacesViewer viewer) { thermalPlacesViewer_ = std::move(viewer); }
    // What the map runs before it shows: the overlays read once (ENSUREOVERLAYS).
    void setMapOverlayPreparation(std::function<void()> prepare) { mapOverlayPreparation_ = std::move(prepare); }
    // IMPORTFLG: the first file's legacy flights into the logbook, matched by identity
    // (asks for the file without one). Answers the records taken.
    int importFlg(const QStringList& files);
    // REMOVEALLIGCRAWDATA: tracks that their IGC file can bring back leave memory.
    void removeAllIgcRawData(bool quiet);
    // IMPORTIMAGES: pictures attached to the current flight, by reference or (Shift, or No
    // to the question after the file dialog) as copies of a chosen size. Answers the count.
    int importImages(const QStringList& pictures);
    // _REPLACEATTRIBUTESFROMCLIPBOARD: the named non-empty properties of the copied flight
    // into the chosen flights.
    void replaceAttributesFromClipboard(const QStringList& properties);

    // ---- layout and tool windows (main_window_layout.cpp) ----------------------------------
    // SAVELAYOUT, RESTORELAYOUT: this window's and the restorable tool windows' places
    // under the screen's key; a restore opens the saved windows that are not open.
    void saveLayout();
    // SHOWFLIGHTWINDOWS: the open track map, barogram (or else map-only) and images windows
    // take the list's current flight (the map its ticked flights); the keyboard stays here.
    void showFlightWindows();
    // DISABLECLOSE, ENABLECLOSE: the instrument dialog keeps the window open while it
    // talks to an instrument.
    Q_INVOKABLE void disableClose() { closeDisabled_ = true; }
    Q_INVOKABLE void enableClose() { closeDisabled_ = false; }
    bool closeDisabled() const { return closeDisabled_; }
    // Says why a close asked for while the close is disabled does not end the program (also
    // one the window manager asks for while a modal window blocks this one).
    void setCloseRefusal(std::function<void()> tell) { closeRefusal_ = std::move(tell); }
    // Closing the window ends the program's event loop (the program sets it); then closing
    // any other window, the last one shown included, never ends it.
    void setQuitOnClose(bool on);
    // After the settings dialog's OK: the list pane and the map colours are built again, the
    // status icons follow (the libraries took the settings when the object was set).
    void applySettings();
    // SETUP: the settings dialog, and after OK what the running program takes over.
    void setup();
    // The flight list's grid (null while the list is a stand-in).
    FlightBrowser* flightBrowser() const;
    // Where a new statistics (or totals) window opens: beside the window's left (right)
    // edge, 50 pixels up and out unless the window is near a screen edge.
    QPoint statisticsOrigin(bool totals) const;
    // What a new statistics (or totals) window is handed: the flight list, the editor's
    // choices and caption, its origin; nothing without a flight list.
    std::optional<StatisticsRequest> statisticsRequest(bool totals) const;
    // The language switch of the menu (SWITCH2GERMAN ...).
    void switchToLanguage(const QString& symbol);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The take-off and landing places of the logbook's flights that the list lacks.
    static void addFlightPlaces(LocationList& global);
    void showMap(bool ask, bool focus, bool reopening);
    void registerCommands();
    void registerSettingsHooks();
    // What the lower layers ask of the running program (main_window_hooks.cpp): the Ctrl
    // key, the answer to a marker moved in a display, the editor's value lists, the logbook's
    // questions as HTML pages. Installed with the window, removed when it goes.
    void installLowerLayerHooks();
    static void removeLowerLayerHooks();
    void runImporter(const QString& command, const QStringList& files);
    // The tool windows a layout restore may open, by the class names the layouts keep.
    void registerRestorableWindows();
    static void unregisterRestorableWindows();
    void forward(const QString& name);
    void buildStatusBar();
    void setItemIcon(const QString& item, const QString& icon);
    void setItemText(const QString& item, const QString& text);
    void setChangeIcon();
    bool queryClose();
    // What a close does once the work in hand has stopped: nothing waits, its question comes
    // then, or it was answered before: save and end, or end without saving.
    enum class EndAfterWork { None, Ask, Save, Discard };
    // The cancel of every progress box shown, as the pilot would press it.
    static void cancelProgressBoxes();
    // A close while work is in hand (main_window_close.cpp): its question comes first, once
    // the work can be stopped, or after the work; Cancel leaves the work going, an answer that
    // ends stops it where it offers that, and the window ends once it has.
    void closeDuringWork();
    void askWhenWorkCanStop();
    void askBeforeTheWorkEnds();
    void stopWorkForTheEnd(EndAfterWork end);
    // The window system's close, which Qt drops while a modal box holds the window.
    void closeBlocked();
    void storePlacement();
    void realignIfFree();
    void placeDockedAfterMain();
    // The tool windows minimised with the main window, shown again with it.
    QList<QPointer<QWidget>> minimisedWithMain_;

    CommandRegistry* commands_;
    WindowManager* manager_;
    std::unique_ptr<Menzul> menu_;
    QPointer<MyToolbar> toolbar_;
    ExtStatusBar* status_ = nullptr;
    ConnectionProbe* probe_;
    QWidget* centre_;
    MainWindowPanes panes_;
    std::unique_ptr<FlightListPane> browser_;
    std::unique_ptr<FlightEditorPane> editor_;
    QPointer<QComboBox> filterBox_;
    QPointer<QAbstractButton> shiftToggle_;
    QPointer<QAbstractButton> ctrlToggle_;
    QString symFlightClass_;
    ThermalPlacesViewer thermalPlacesViewer_;
    std::function<void()> mapOverlayPreparation_;
    IgcImportOptionsDialog igcImportOptionsDialog_;
    QHash<QString, FileImporter> importers_;
    bool tablet_ = false;
    bool dragging_ = false;
    bool closeDisabled_ = false;
    std::function<void()> closeRefusal_;
    bool quitOnClose_ = false;
    bool closeCommandRunning_ = false;  // the menu's close command is at work
    bool closeWaiting_ = false;         // a close waits for the work in hand to end
    bool closeAsking_ = false;          // the close's own question is up
    EndAfterWork endAfterWork_ = EndAfterWork::None;
    int aboutStatMode_ = 0;
    bool downloadSensitive_ = false;
    QPointer<MultiThreadDirWatcher> downloadWatcher_;
    QString downloadFolder_;
    QTimer* downloadRetry_ = nullptr;
    QString downloadFolderToWatch() const;
    void startDownloadFolderWatch();
    void stopDownloadFolderWatch();
    QSize lastNormalSize_;
    QPoint lastNormalOrigin_;
};

// The track points per flight the map draws.
int mapTrackPoints(int modus, bool thermalsOnlyChosen, int flights);

// The statistics windows' origin rule: frame is the main window's frame on the screen and
// the answer the window's lower-left corner, both y up (geometry.h).
QPoint statisticsWindowOrigin(const YUpRect& frame, int screenWidth, int frameWidth, int canvasWidth,
                              int windowWidth, bool totals);

}  // namespace vs
