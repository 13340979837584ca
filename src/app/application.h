#pragma once
// The application object: the whole run, from start-up through the message loop to
// shut-down, and the process-wide state that start-up sets.
//
//   vs::App::Host host;
//   host.createShell = [](vs::App&) { return new MainWindow; };
//   host.exec = [] { return QApplication::exec(); };
//   return vs::App(host).start();
//
// Without a shell factory the run has no main window (headless, as the tests run it);
// without exec the loop returns at once.

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vs {

class DataFolderLock;
class Logbuch;
class ShellWindow;
class LocationList;
class OverlayManager;
class OptimizerStandIn;
struct HelpDisplayStandIn;

// The program's version text: "1.8.067", or the version that "/SV" or dev.ini gave.
QString versionText();
void setVersionText(const QString& version);
// The build's own version text: the major-minor constant "1,8" with "." for ",", then "."
// and the three-digit build.
QString buildVersionText();

// This run's error-file name for a start at that moment: the data folder + "VSR-" +
// yyyyMMdd + "-" + hhmmss + "-" + the version text with "_" for ".". No extension: error
// reports go to this name + ".ERR".
QString errorFileNameFor(const QDateTime& start, const QString& version);

// The snapping range of windows, in pixels (the setting MAGNETICRANGE; 90 before it is read).
int magneticRange();
// The date on which this run started (set by initGlobals).
QDate startupDate();
// The lock of the USB packet queue; exists only while the message loop runs.
QMutex* packetQueueLock();

// The files that start-up deletes in the program folder: leftovers of a self-update.
inline constexpr char kSelfUpdateProgram[] = "renewlogbuch.exe";

class App {
public:
    // What the program provides.
    struct Host {
        // Creates the main window (SDILOGBUCH); the window belongs to the named global SHELL.
        std::function<ShellWindow*(App& owner)> createShell;
        // SHIFTPRESSED: a Shift key is held at start.
        std::function<bool()> shiftPressed;
        // The message loop; answers its exit code.
        std::function<int()> exec;
        // The command line as words, the program first; default appParam().
        std::function<QStringList()> arguments;
    };

    explicit App(Host host = Host());
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // START: start-up, the message loop, shut-down. Answers the loop's exit code (1 when the
    // run ended during start-up).
    int start();
    // Start-up, up to the message loop; FALSE when the run ended early (no language, or
    // another copy of the program already works on the data folder: then nothing was written).
    bool startUp();
    // Shut-down after the message loop: the log closed, the settings written, this run's
    // error file deleted, the named globals released.
    void shutDown();

    // INITGLOBALS: folders, place list, reference flights, overlays, constant tables,
    // settings and the logbook, behind a progress dialog.
    void initGlobals();
    // _PROCESSCONFIG: loads the settings; answers the logbook path.
    QString processConfig();
    // EVALPARAMS: developer flags, command-line switches, the log. FALSE when "/ENG" found
    // no language and the program ends.
    bool evalParams();
    // SETLANGUAGE; FALSE when the program ends for want of a language.
    bool setLanguage(const QString& symbol);
    // _SETCONSTANTS: the constant tables in the current language.
    void setConstants();
    // _SETUPLOCATIONLIST: reads "Locations.XML" in the data folder.
    void setupLocationList();
    // _SETUPDHVREFERENCEFLIGHTS.
    void setupDhvReferenceFlights();

    ShellWindow* shell() const;
    std::shared_ptr<Logbuch> logbook() const { return logbook_; }
    // The global place list of the run.
    LocationList* placeList() const { return placeList_.get(); }
    OverlayManager* overlayManager() const { return overlays_.get(); }
    OptimizerStandIn* optimizer() const { return optimizer_.get(); }
    const HelpDisplayStandIn* helpDisplay() const { return help_.get(); }
    const QStringList& statisticPresets() const { return statisticPresets_; }
    bool shiftAtStart() const { return shiftAtStart_; }
    // The main window's caption: "Volatiscriptor " + version + " - " + the logbook's path,
    // or text 12002 when the logbook has no path.
    QString caption() const;

private:
    void setupMainWindow();
    // Takes the data folder for this run; FALSE (after telling the user) when another copy
    // of the program holds it.
    bool lockDataFolder();

    Host host_;
    std::unique_ptr<DataFolderLock> folderLock_;
    bool shiftAtStart_ = false;
    QElapsedTimer started_;
    ShellWindow* shell_ = nullptr;
    QPointer<QObject> shellObject_;
    std::shared_ptr<Logbuch> logbook_;
    std::shared_ptr<LocationList> placeList_;
    std::unique_ptr<OverlayManager> overlays_;
    std::unique_ptr<OptimizerStandIn> optimizer_;
    std::unique_ptr<HelpDisplayStandIn> help_;
    QStringList statisticPresets_;
    // The unreadable settings file that this run already kept and reported.
    QString reportedSettings_;
};

// The application object of the run; null until initGlobals() ran.
App* application();

}  // namespace vs
