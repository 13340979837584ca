#pragma once
// DLGTRACKS: a set of flights on one map (tracks, take-off and landing places, thermals,
// the places and airspaces near them) above a row of buttons, modeless and resizable; at
// most one at a time. The map is the web map page in the browser control, or the
// program's own map pane when the own maps are chosen or no web view can run the page.
//
//   DlgTracks* d = DlgTracks::instance();
//   if (!d) d = DlgTracks::open(mainWindow, width, height);   // shown, deleted on close
//   d->map().thermalLimits = ...; d->setModus(1);
//   d->addFlightSet(marked, true, trackPointsFor(modus, marked.size()), quiet, modus == 5);

#include <QList>
#include <QPointer>

#include "dialogs/import/flight_set_map.h"
#include "foundation/download_folders.h"
#include "ui/dialog_window.h"
#include "windows/display/display_canvas.h"

class QPushButton;

namespace vs {

class DlgTracks;
class Msizul;

// The own map pane over the dialog's lists.
class TracksMapPane : public DisplayCanvas {
    Q_OBJECT
public:
    explicit TracksMapPane(DlgTracks* dialog);
    QList<LocationPtr>* locations() override;
    const QList<AirspacePtr>* airspaces() const override;
    std::optional<QList<FlightPtr>> tracks() const override;
    DisplayHost* host() const override;

private:
    DlgTracks* dialog_;
};

class DlgTracks : public DlgDialogWindow, public DisplayHost {
    Q_OBJECT
public:
    // className: the name under which the dialog is the one open dialog of its kind; a
    // dialog built on this one (the receiver test) gives its own.
    explicit DlgTracks(QWidget* owner = nullptr, int width = 0, int height = 0,
                       const QString& className = QStringLiteral("DLGTRACKS"));
    ~DlgTracks() override;

    // The open dialog of that name (the named global DLGTRACKS); null when none.
    static DlgTracks* instance(const QString& className = QStringLiteral("DLGTRACKS"));

    // Saved with the window layout and closed with the restorable windows; a layout brings
    // it back over the flights ticked then (the main window opens it).
    bool restorable() const override { return true; }
    // Creates, shows and answers the one dialog (deleted when it closes).
    static DlgTracks* open(QWidget* owner, int width, int height);

    // The main window's track points for n flights in a mode.
    static int trackPointsFor(int modus, int flights);

    FlightSetMap& map() { return map_; }
    // FORCEVIOLATIONS for the own map: the tracks coloured by airspace violation.
    std::optional<bool> forceViolations() const override { return map_.forceViolations; }
    int modus() const { return modus_; }
    // Sets the mode and the display switches that follow from it.
    void setModus(int modus);
    void addFlightSet(const QList<FlightPtr>& flights, bool replace, int trackPoints, bool quiet,
                      bool noBarogram);
    void updateCaptions();
    // A window that shows no flights of the pilot's (the receiver test) is titled by what it
    // is, the text of that number, not by what the map holds.
    void setTitleText(int textNumber) {
        titleText_ = textNumber;
        updateCaptions();
    }

    // The row from right to left: "+IGC", "+Referenz", copy thermals, hard copy, OK.
    QList<QPushButton*> buttons() const { return buttons_; }
    TracksMapPane* mapPane() const { return pane_; }
    // The web map (null until the web map was first wanted) and whether it is on display.
    Msizul* webMap() const { return web_; }
    bool webMapShown() const;
    QList<LocationPtr>& shownLocations() { return shownLocations_; }
    const QList<AirspacePtr>& shownAirspaces() const { return shownAirspaces_; }
    const QList<FlightPtr>& shownTracks() const { return map_.tracks(); }

    // PSHHARDCOPY: the dialog's picture to the clipboard, and as a JPEG to the pictures of
    // the flight list's current flight (the main window answers it; none: clipboard only),
    // whose row is then redrawn.
    void pshHardCopy();
    static void setCurrentFlightLookup(std::function<FlightPtr()> lookup,
                                       std::function<void()> refreshRow = {});

    // _ADDIGC: the files become reference flights (stored copies used when present) and
    // are added to what the map shows. The reader is the import's IGC reader, which the
    // main window installs (setReferenceIgcReader).
    void addIgc(const QStringList& files, bool optimise = false);
    static void setReferenceIgcReader(std::function<FlightPtr(const QString&)> reader);
    // The contest optimisation of reference flights ("OK & Opt."; the main window's).
    static void setReferenceOptimizer(std::function<bool(Flight&, const QString&)> optimizer);
    // The main window's online state; none: offline.
    static void setOnlineState(std::function<bool()> online);
    // The main window's CLOSING; none: not closing.
    static void setClosingState(std::function<bool()> closing);
    // Where this dialog keeps its downloads (a folder below TMP~ of its own, removed with it).
    QString downloadFolder() const { return downloads_.path(); }

    // _GETIGC: local files or web addresses become files (stored copies, files already in
    // TMP~, downloads that are IGC files) and go to addIgc.
    void getIgc(const QStringList& sources, bool optimise);
    // One tick of the clipboard watch (while the dialog is top-most and no browser is
    // open): an IGC address or flight page is fetched, a flight-list page merged into the
    // reference list and the browser opened.
    void checkClipboard();
    // PSHGETREFERENCEIGC: the reference browser, positioned on the id; the chosen flights
    // from their stored copies or downloaded by their flight numbers.
    void pshGetReferenceIgc(const QString& id = QString());
    // PSHCOPYTHERMALS: the dialog's thermals become the place clipboard (the list itself).
    void pshCopyThermals();
    // "+IGC": IGC files chosen in a file dialog.
    void pshGetIgc();
    // ACTIVATE: clears a web address or positive number from the clipboard and claims the
    // top-most place that the clipboard watch needs; nothing while the main window closes.
    void activated();
    bool topMost() const { return topMost_; }
    bool downloadTimerActive() const;
    // How the browser is run (tests answer it); the default shows it modally.
    static void setBrowserRunner(std::function<void(class DlgReferenceFlights&)> runner);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The buttons' words, tips and widths in the current language; the least width of the
    // dialog follows. Answers that width.
    int nameButtons();
    void adjust();
    void enableDownloadTimer(bool on);
    void mapShown(const QList<TracksMapObject>& objects, const QString& text);
    bool showWebMap(const QString& text);
    // OWNMAPS changed in another window: the tracks are drawn anew on the other map.
    void followSettings();

    QString className_;
    DownloadFolder downloads_;
    FlightSetMap map_;
    int modus_ = 1;
    int titleText_ = 0;
    bool ownMapsSetting_ = false;  // OWNMAPS when the window was opened or last followed it
    int trackPoints_ = 0;          // the point count the tracks were drawn with
    TracksMapPane* pane_;
    Msizul* web_ = nullptr;
    QPushButton* ok_;
    QList<QPushButton*> buttons_;
    QPushButton* copyThermals_ = nullptr;
    QList<LocationPtr> shownLocations_;
    QList<AirspacePtr> shownAirspaces_;
    class QTimer* downloadTimer_;
    bool topMost_ = false;
};

}  // namespace vs
