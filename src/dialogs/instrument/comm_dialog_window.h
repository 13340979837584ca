#pragma once
// The instrument dialog: choose an instrument, connect, list and download its flights, or
// exchange places and a route with it. It is the communication dialog every driver reports
// to (comm_dialog.h): it owns the log box (and through it the port), runs the request
// timer, keeps the flights read and builds their IGC text.
//
//   CommDialogWindow dialog(mainWindow);
//   if (dialog.exec() == QDialog::Accepted) { ... dialog.rawFlights() ... }
//
// The instrument list, the ports and the place list come through CommDialogHooks, which
// tests replace (a pseudo-terminal instrument, a fake card). While a driver is busy with an
// upload or the clearing of an instrument the dialog refuses to close.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "instruments/drivers/comm_dialog.h"
#include "instruments/drivers/instrument_list.h"
#include "instruments/drivers/vario.h"
#include "dialogs/instrument/igc_from_b_records.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace vs {

class CommDialogMap;
class LocationListAdapter;
class Menzul;
class SleTime;

struct CommDialogHooks {
    // The instruments offered (SETUPVARIOLIST); default: the program's instrument list.
    std::function<QList<VarioListEntry>()> instruments;
    // A port object for a driver class ("SERIAL", "GARMINUSB", "DUMMY"); default: the
    // program's transports.
    std::function<SerialPortPtr(const QString& kind, SerialMle* log)> makePort;
    // The places of waypoint mode (a working copy; the place list itself is never changed).
    std::function<QList<UploadPlacePtr>()> places;
    std::function<UploadPlaceList*()> placeList;
    // The serial parameters dialog of the chosen driver (configButton).
    std::function<void(Vario& driver, QWidget* owner)> editSerialParameters;
    // Shift held (the clearing of an instrument in waypoint mode).
    std::function<bool()> shiftPressed;
    // The flights of a driver that needs IGC files go to the IGC import directly. FALSE when
    // the pilot called the import off (its options' Cancel): the flights stay in the dialog.
    std::function<bool(const QList<RawFlightPtr>& flights, bool autoImport)> importIgcs;
    // The flights of a driver that delivers no files, taken into the logbook while the dialog
    // stays open (a new read was asked to take them first); default: handed back with those
    // of the dialog's end (rawFlights()).
    std::function<void(const QList<RawFlightPtr>& flights)> takeRawFlights;
    // Greys (FALSE) or enables the main window's Close while a port is open.
    std::function<void(bool enabled)> ownerCloseEnabled;
    // The developer's configuration start: "Verbinden" opens the port settings first.
    std::function<bool()> configurationStart;
};

class CommDialogWindow : public QDialog, public CommDialog, public CommProgressBar, public CommMainListBox {
    Q_OBJECT
public:
    explicit CommDialogWindow(QWidget* owner = nullptr, CommDialogHooks hooks = {});
    ~CommDialogWindow() override;

    // What the dialog hands back after its commit (RAWFLIGHTS), after what was taken while it
    // stayed open and no takeRawFlights hook took at once; empty otherwise.
    QList<RawFlightPtr> rawFlights() const { return takenBefore_ + rawFlights_; }
    // Connects once when first shown; tests call it themselves with showEvent suppressed.
    void setAutoConnect(bool on) { autoConnect_ = on; }

    // BEGINBUTTON: full read ("Flüge"), prepare only (no connect), automatic start.
    void begin(bool fullRead = false, bool prepareOnly = false, bool automatic = false);
    void beginIgcButton();  // "Flüge"
    void wptButton();       // "Wegpunkte": waypoint mode on or off
    bool connectedState() const { return connected_; }
    // Escape: ends the dialog as the close box does, except in waypoint mode or while the
    // instrument is busy.
    void reject() override;
    void setExitButtonShift(bool shift);
    void selectInstrument(const QString& symbol);  // _UPDATEVARIOCOMBOBOXCONTENT
    QString currentSymbol() const;
    IgcHeaderValues igcHeader() const;
    void setDateRange(const QDate& von, const QDate& bis);
    void setAutoCommitChecked(bool on);
    void setAutoImportChecked(bool on);
    QString logText() const;
    QStringList flightListTexts() const;
    QString exitButtonText() const;
    bool exitEnabled() const;
    bool wptEnabledButton() const;
    bool flightsEnabledButton() const;
    // "Stop reading": shown while a transfer of flights is under way; pressed, it gives the
    // transfer up and keeps what was read before.
    bool stopReadingShown() const;
    void stopReadingButton();
    // The main window was asked to close while this dialog holds its close back: the dialog
    // comes to the front and says why the program does not end yet, and what ends it.
    void ownerCloseRefused();
    // The date-span box's entry of the value ("-", "W", "M", "A") chosen.
    void chooseDateSpan(const QString& value);

    // ---- the list box ----
    // The context menu of the mode: flights (delete, track points, commit) or places (the
    // place menu of the menu descriptions); the dialog keeps it.
    QMenu* contextMenu();
    // A command of the menus or of a driver by name (case aside): the dialog's own, else
    // the list box's, else its place adapter's; a name none of them has does nothing.
    bool runCommand(const QString& name);
    // LOADROUTE: a route file chosen in the data folder's "ROUTES" fills the list, every
    // place marked; the upload sends its route with the places.
    void loadRoute();
    // DELETE in flight mode: the selected flight removed, the one after it selected.
    bool deleteSelectedFlight();
    // EDITTRACK: the selected flight's track points in the driver's editor.
    void editTrack();
    // In waypoint mode: the selected places leave the list (not the place list).
    void deleteSelectedPlaces();
    void markAll();
    // SHOWROUTELENGTH ("R"): the place list's route length in a box.
    void showRouteLength();
    bool routeButtonShown() const;
    // TOGGLEMAP ("<" / ">"): in waypoint mode the map of the chosen places in the log's place;
    // in flight mode the wish is dropped.
    void toggleMap();
    bool mapWished() const { return mapWished_; }
    bool mapButtonShown() const;
    QString mapButtonText() const;
    bool logShown() const;
    CommDialogMap* mapArea() const { return map_; }
    // SHOWMAPCONTROL: 1 web map, 2 own map, 0 none; none unless the map is wished and the
    // list holds places.
    void showMapControl(int mode);
    // The list's selection on the map, at once (a selection change does it after a pause).
    void showSelectedLocationsNow();
    bool mapTimerActive() const { return mapTimer_.isActive(); }
    // LOADWAYPOINTLIST: a place file chosen in the data folder's "WAYPOINTS" (Ctrl+L: only
    // the program's own lists) fills the list, every place marked; the place list stays.
    void loadWaypointList(bool ownListsOnly = false);
    // LISTBOXSELECT of the list box: help for the selected item in the log.
    void showItemHelp();
    // SLETIME's report of its state: "UTCOFFSETMODE" with -1, 1 or 0 (automatic).
    Q_INVOKABLE void fieldPut(const QString& field, const QVariant& value);
    // The list box's text of a flight.
    static QString flightItemText(const RawFlight& flight);
    // CLASSFROMVARIOSYMBOL.
    static QString classFromVarioSymbol(const QString& symbol);

    void configButton();  // the port settings of the chosen instrument
    void removeSerialDevice();
    // The request timer fired: the driver's time-out action while it waits.
    void timer();

    // ---- CommDialog ----
    void setConnected(bool connected) override;
    bool connected() const override { return connected_; }
    QList<QObject*> ownIgcControls() const override;
    Vario* vario() override { return driver_.get(); }
    SerialMle* logControl() override { return &log_; }
    bool fullRead() const override { return fullRead_; }
    bool autoCommit() const override;
    void setAutoCommit(bool on) override { setAutoCommitChecked(on); }
    bool autoImport() const override;
    QString igcBuffer() const override { return igcBuffer_; }
    CommMainListBox* mainListBox() override { return this; }
    bool reading() const override { return reading_; }
    CommProgressBar* progressBar() override { return this; }
    void setIgcBuffer(const QString& text) override { igcBuffer_ = text; }
    void addFlight(const RawFlightPtr& flight, bool moreFollow) override;
    void removeFlight(const RawFlightPtr& flight) override;
    void updateFlightList(const RawFlightPtr& flight) override;
    void enableExit(bool enable) override;
    QString makeIgcFromBRecords(const RawFlightPtr& flight) override;
    bool waypointMode() const override { return wptMode_; }
    // Only the mode and its map area; "Wegpunkte" also fills the list or connects again.
    void setWaypointMode(bool on) override;
    QString utcOffset() const override;
    int utcOffsetMode() const override;
    void setUtcOffsetMode(int mode) override;
    // The country code chosen for the flights.
    QString countryCode() const override;
    // A code the country table lacks is kept as it is.
    void setCountryCode(const QString& code) override;
    QList<RawFlightPtr>& flights() override { return flights_; }
    // A free IGC name for the flight among the list's and, when asked, the folder's.
    void setValidIgcName(const RawFlightPtr& flight, bool checkFolder) override;
    void updateVarioComboBoxContent(const QString& symbol) override { selectInstrument(symbol); }
    bool isDateValid(const QDate& date) const override;
    void registerTimer(int seconds = 1, bool oneShot = false) override;
    void unregisterTimer() override;
    void exitButton() override;
    void closeDevice() override;
    void enableMap(bool enable) override;
    QDate von() const override;
    QDate bis() const override;
    void showTrackPoints(const RawFlightPtr& flight) override;
    UploadPlaceList* locationList() override;
    void repaintNow() override;
    // SerialMleOwner: the driver, behind a watch that notices a port that stopped delivering.
    PortEventReceiver* currentReceiver() override;

    // ---- PortWindow ----
    QString portWindowText() const override { return windowTitle(); }
    void showBusyPointer() override;
    void restorePointer() override;

    // ---- CommProgressBar ----
    void setValue(int value) override;
    void setPosition(int position) override { setValue(position); }
    void setRange(int minimum, int maximum) override;

    // ---- CommMainListBox ----
    void setCurrentItemNo(int position) override;
    UploadListAdapter* adapter() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PlaceAdapter;
    class WaypointView;
    class PortWatch;
    friend class PlaceAdapter;
    friend class WaypointView;
    QMenu* flightMenu();
    void rebuildContextMenu();
    bool runCallingMethod(const QString& name);
    LocationListAdapter& waypointAdapter();
    void editPlace();
    void portVanished();
    // A serial instrument that sent not one byte since the connect is told to the pilot.
    void noAnswer();
    // Nothing came for kSilenceMs: a transfer under way is given up and the pilot told.
    void instrumentSilent();
    // "Stop reading" shows while a transfer is under way.
    void updateStopButton();
    void buildForm();
    void loadSettings();
    void saveConnectSettings();
    void initVario();
    void updateCaption();
    bool closingRefused();
    // The close box or Escape with flights read and not taken, or while a transfer is under
    // way: the pilot is asked, and the flights are taken, left, or the dialog stays.
    enum class CloseChoice { Stay, Taken, WithoutThem };
    CloseChoice askBeforeClosing();
    // The flights read here that ">>" would take into the logbook.
    QList<RawFlightPtr> flightsNotTaken() const;
    // ">>" in flight mode: the flights read are handed over and the dialog ends. FALSE when
    // the pilot called the import off: the dialog stays with its flights.
    bool takeFlights();
    // The commit of ">>" without the end of the dialog: FALSE (and told) when the pilot called
    // the import off.
    bool commitOrStay();
    // Before a connect or a read empties the list: flights read and not taken are offered
    // to the logbook. TRUE when the read is to start (the flights taken first, or left);
    // FALSE when the pilot went back or called the import off.
    bool flightsMayGo();
    // The list's line of a flight in a question.
    static QString questionLine(const RawFlight& flight);
    void finishDialog(int result);
    QString portKindFor(const QString& cls) const;
    void showLog(const QString& text, int colour);
    // A word in the log box on why a button did nothing.
    void showHint(const QString& text, bool error);
    void fillPlaces();
    bool commitFlights();
    bool listKey(QKeyEvent* event);

    CommDialogHooks hooks_;
    SerialMle log_;
    VarioPtr driver_;
    QList<VarioListEntry> entries_;
    QList<RawFlightPtr> flights_;
    QList<RawFlightPtr> rawFlights_;
    QList<RawFlightPtr> takenBefore_;  // taken while the dialog stayed open, without a hook
    QString igcBuffer_;
    QString caption_;
    bool fullRead_ = false;
    bool reading_ = false;
    bool connected_ = false;
    bool wptMode_ = false;
    bool shift_ = false;
    bool shownOnce_ = false;
    bool autoConnect_ = true;
    bool ending_ = false;
    bool fillingList_ = false;  // selection changes of our own show no help
    bool showingHelp_ = false;  // the log shows the help of a row, not the driver's report
    // What the driver said last in flight mode, and in which colour: the help of a row shows
    // it under the row's line, so that a click never hides which flight went wrong and why.
    QString report_;
    int reportColour_ = -1;
    QString portKind_;
    QTimer requestTimer_;
    QTimer mapTimer_;
    QTimer* noAnswerTimer_ = nullptr;  // armed by a serial connect, until the first byte
    bool heard_ = false;               // the port delivered something since the connect
    QTimer* silenceTimer_ = nullptr;   // restarted by every byte the port delivers
    bool mapWished_ = false;
    CommDialogMap* map_ = nullptr;
    bool timerOnce_ = false;
    std::unique_ptr<PlaceAdapter> placeAdapter_;
    std::unique_ptr<UploadPlaceList> ownPlaceList_;
    std::unique_ptr<UploadPlaceList> loadedPlaceList_;
    std::unique_ptr<PortWatch> portWatch_;
    std::unique_ptr<WaypointView> waypointView_;
    std::unique_ptr<QMenu> flightMenu_;
    std::unique_ptr<Menzul> placeMenu_;

    QComboBox* varioCombo_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QLineEdit* code_ = nullptr;
    QComboBox* pilot_ = nullptr;
    QComboBox* wing_ = nullptr;
    QLineEdit* olcId_ = nullptr;
    QComboBox* olcClass_ = nullptr;
    QComboBox* area_ = nullptr;
    QLineEdit* contest_ = nullptr;
    QPushButton* beginBtn_ = nullptr;
    QPushButton* wptBtn_ = nullptr;
    QPushButton* flightsBtn_ = nullptr;
    QPushButton* exitBtn_ = nullptr;
    QPushButton* stopBtn_ = nullptr;
    QPushButton* configBtn_ = nullptr;
    QPushButton* routeBtn_ = nullptr;
    QPushButton* mapBtn_ = nullptr;
    QDateEdit* von_ = nullptr;
    QDateEdit* bis_ = nullptr;
    QComboBox* dateSpan_ = nullptr;
    QCheckBox* readDirect_ = nullptr;
    QCheckBox* readFull_ = nullptr;
    QProgressBar* progress_ = nullptr;
    SleTime* utcOffset_ = nullptr;
    QSpinBox* utcOffsetMode_ = nullptr;
    QComboBox* country_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace vs
