/*
 * Runs the program from start-up to shut-down and holds the state that the rest of the process
 * asks for through free functions. App::start() calls startUp(), the host's message loop and
 * shutDown() in that order; startUp() takes the data folder, reads the settings, applies the
 * switches, loads the data through initGlobals() and only then builds the window. The settings are
 * processed twice, before and after the switches are known. Results go both into App members and
 * into the settings structures of the other modules, which keep their own copies.
 */
#include "app/application.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "airspace/airspace_class_table.h"
#include "airspace/overlay_manager.h"
#include "app/config.h"
#include "app/debug_flags.h"
#include "app/language.h"
#include "app/memory_stats.h"
#include "app/reference_flights.h"
#include "app/stand_ins.h"
#include "app/startup_tables.h"
#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/profiler.h"
#include "foundation/single_instance.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "geo/elevation.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "logbook/statistic_presets.h"
#include "online/download_tiles.h"
#include "persistence/damaged_file.h"
#include "persistence/object_reader.h"
#include "persistence/program_log.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places/places_settings.h"
#include "tracks/barogram.h"
#include "tracks/contest_optimization.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"

namespace vs {

QString helpFilePath() {
    return programFolder() + QStringLiteral("LB.html");
}

namespace {

struct RunState {
    QString version = buildVersionText();
    int magneticRange = 90;
    QDate startupDate;
    std::unique_ptr<QMutex> packetQueueLock;
    App* application = nullptr;
};

// Built at the first call, so the version text and the other values can be read before an App
// exists.
RunState& run() {
    static RunState state;
    return state;
}

// The time since the start of the data loading, as hh:mm:ss.
QString elapsedText(const QElapsedTimer& since) {
    // Adding to midnight turns the milliseconds into a clock time: 65000 ms reads 00:01:05. After
    // 24 hours it starts again at zero.
    return QTime(0, 0).addMSecs(since.elapsed()).toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

QString versionText() {
    return run().version;
}

// The settings, logbook and places modules hold copies of the text. Changing it anywhere but here
// would leave them out of step.
void setVersionText(const QString& version) {
    run().version = version;
    setConfigVersionText(version);
    logbuchSettings().versionText = version;
    placesSettings().versionText = version;
}

QString buildVersionText() {
    // Takes the parts from index 2 on: 1.8.067 gives 067, which is joined to 1.8 again below.
    const QString build = QStringLiteral(VS_VERSION_TEXT).section(QLatin1Char('.'), 2);
    return QStringLiteral("1,8").replace(QLatin1Char(','), QLatin1Char('.')) + QLatin1Char('.') +
           build;
}

QString errorFileNameFor(const QDateTime& start, const QString& version) {
    return dataDir() + QStringLiteral("VSR-") + start.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QLatin1Char('-') + QString(version).replace(QLatin1Char('.'), QLatin1Char('_'));
}

int magneticRange() {
    return run().magneticRange;
}

QDate startupDate() {
    return run().startupDate;
}

// Null before the loop starts and after shutDown(), so a caller has to test the pointer.
QMutex* packetQueueLock() {
    return run().packetQueueLock.get();
}

App* application() {
    return run().application;
}

App::App(Host host) : host_(std::move(host)) {}

// Clears the global pointer only if it still names this object, so an App registered later stays
// reachable. The overlay hook must go here because its lambda holds a raw pointer to the manager,
// which is destroyed right after this body.
App::~App() {
    if (run().application == this) run().application = nullptr;
    // The place lists reach the overlays through the manager, which goes with the run.
    if (overlays_) placesServices().overlays = nullptr;
}

// The QPointer turns null when the window object is destroyed, by whichever owner, and shell_ does
// not. Testing it first keeps a dangling pointer from getting out.
ShellWindow* App::shell() const {
    return shellObject_ ? shell_ : nullptr;
}

// A failed start-up skips shutDown(), so no settings are written back; a folder lock already taken
// goes with the App object.
int App::start() {
    VS_SCOPE("APP:START");
    if (!startUp()) return 1;
    run().packetQueueLock = std::make_unique<QMutex>();
    const int rc = host_.exec ? host_.exec() : 0;
    shutDown();
    return rc;
}

// The order matters: a language before the first box, the folder lock before the settings are
// taken over, the settings before the switches that may override them, and the data before the
// window that shows it.
bool App::startUp() {
    VS_SCOPE("APP:START");
    shiftAtStart_ = host_.shiftPressed && host_.shiftPressed();
    started_.start();
    setVersionText(buildVersionText());
    quietHandler();  // the handler in force before is never reinstated
    setErrorFileName(errorFileNameFor(QDateTime::currentDateTime(), versionText()));
    setTraceSwitch(QFileInfo(devIniPath()).isFile());
    setTracePrefix(QStringLiteral("toolLB"));
    VS_TRACE(QStringLiteral("DBGVIEWCLEAR"));
    // Boxes about the settings come before the settings' language is known: they are shown
    // in the default language, never as text numbers.
    if (!setLanguage(QStringLiteral("GERMAN"))) return false;
    // The folder is created before its lock is tried. A false answer from the lock ends the run
    // before any settings are taken over.
    mkDirDeep(dataDir());
    if (!lockDataFolder()) return false;
    // First of two passes: it supplies the language and the limits. The second, in initGlobals(),
    // comes after evalParams() and sees the run flags set there.
    processConfig();
    // Terrain tiles come from the system's download server.
    installTileServer();
    // The analysis finds thermals with the limits the settings hold.
    installThermalDetection([] {
        // Asks for the current settings at the time of the call, so limits from settings put in
        // place later are used too. Answers null if the stored object is of another class.
        return std::dynamic_pointer_cast<const ThermalLimits>(
            currentConfig()->thermalLimitsErmittlung);
    });
    // Replaces the default language with the one from the settings; evalParams() can still switch
    // to English afterwards, so the switch wins.
    const QString language = currentConfig()->language.name;
    if (!setLanguage(language.isEmpty() ? QStringLiteral("GERMAN") : language)) return false;
    for (const char* name : {"SRTM", "HGT", "HGT.LAT.ZIP"})
        moveDir(dataDir() + QLatin1String(name), standardDataDir() + QLatin1String(name));
    if (!evalParams()) return false;
    VS_PROFILER();
    addGlobal(QStringLiteral("BITMAPS"), QVariantList());
    addGlobal(QStringLiteral("ICONS"), QVariantList());

    setDynSizeLimits(2048, 4096);
    dynSizeMin();

    QFile::remove(programFolder() + QLatin1String(kSelfUpdateProgram));
    QFile::remove(programFolder() + QStringLiteral("lb.exe_"));
    int erased = 0;
    fEraseAll(tempDirectory() + QStringLiteral("*.TMP.HTM"), erased);
    fEraseAll(dataDir() + QStringLiteral("*.TMP.HTM"), erased);

    VS_PROFILER();
    initGlobals();
    VS_PROFILER(QStringLiteral("InitGlobals"));

    // Needs initGlobals() before it: the caption reads the logbook's path, and the factory
    // receives an App whose lists are loaded.
    setupMainWindow();

    if (currentConfig()->autoUpdateCheck && shell()) shell()->checkForOnlineUpdate(true);
    VS_PROFILER(QStringLiteral("AutoUpdateCheck"));
    // The shipped places go into a list that is not the pilot's own yet.
    const QString placesToImport = dataDir() + QStringLiteral("Locations.LOC");
    if (!placeList_->isPilotsOwn() && QFileInfo(placesToImport).isFile() && shell())
        shell()->importLocationList(placesToImport);
    VS_PROFILER(QStringLiteral("LocationListImport"));
    if (shell()) setGlobal(QStringLiteral("SHELL"), QVariant::fromValue(shellObject_.data()));
    trapGc();
    gcClean();
    if (shell()) shell()->changeLog();
    VS_PROFILER(QStringLiteral("Startup done"));
    VS_TRACE(QStringLiteral("-p! TOTAL startup time: ") +
             QString::number(started_.elapsed() / 1000.0));

    int lastYear = 0;
    statisticPresets_ = vs::statisticPresets(logbook_->flights(), lastYear, startupDate());

    const RunFlags& flags = runFlags();
    if (currentConfig()->autoRestoreAtStart && !shiftAtStart_ && !flags.layoutSkip &&
        !flags.fixedSize && shell())
        shell()->restoreLayout();
    return true;
}

// Without a factory, or when the factory answers null, shell() stays null and the run goes on
// without a window; callers test shell() for this reason.
void App::setupMainWindow() {
    VS_SCOPE("APP:START");
    if (!host_.createShell) return;
    shell_ = host_.createShell(*this);
    if (!shell_) return;
    // Until this line shell() answers null, even to code that the factory runs with the App it was
    // given.
    shellObject_ = shell_->windowObject();
    VS_PROFILER();
    shell_->setCaption(caption());
    shell_->setFarben();
    VS_PROFILER();
    help_ = std::make_unique<HelpDisplayStandIn>();
    help_->helpFile = helpFilePath();
    help_->htmlHelp = true;
    VS_PROFILER();
    shell_->adjustSize();
    VS_PROFILER();
    if (runFlags().fixedSize) {
        shell_->setSize(QSize(1024, 600));
        shell_->winCentre();
    }
    VS_PROFILER();
    shell_->show();
    const QSize size = shell_->size();
    VS_PROFILER(QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height()));
    shell_->expandToolbar();
    VS_PROFILER();
    shell_->browserGoTop();
    VS_PROFILER();
    shell_->refreshMenu();
    VS_PROFILER(QStringLiteral("Main window setup"));
}

// Can be called before a logbook exists; that counts as a logbook without a path.
QString App::caption() const {
    const QString path = logbook_ ? logbook_->actualPath() : QString();
    return QStringLiteral("Volatiscriptor ") + versionText() + QStringLiteral(" - ") +
           (path.isEmpty() ? pdbTxt(12002) : path);
}

// The error file is deleted only after the log is closed and the settings are written, so a run
// that breaks off earlier leaves it behind.
void App::shutDown() {
    VS_SCOPE("APP:START");
    // No thread may still hold the mutex here: destroying a locked QMutex is undefined.
    run().packetQueueLock.reset();
    optimizer_.reset();
    if (Protokoll* log = programLog()) log->schliessen(QStringLiteral("reg end"));
    currentConfig()->writeToFile();
    deleteErrorFile();
    axitGlobal();
    // Windows go with deleteLater(); the loop that would delete them has ended.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell_ = nullptr;
    // The settings are written: another copy may take the data folder now.
    folderLock_.reset();
}

// Tries the lock, and if that fails decides between refusing and asking. Only a lock held on
// another computer can be taken over, and only after the pilot agrees. The lock reaches
// folderLock_ on success alone; on every false return the local object is dropped.
bool App::lockDataFolder() {
    auto lock = std::make_unique<DataFolderLock>(dataDir());
    if (!lock->tryLock()) {
        // The box speaks the language of the settings, read without taking them over.
        registerAppClasses();
        // Settings that cannot be read, are of another class or name no language leave the default
        // language in force.
        if (auto settings = std::dynamic_pointer_cast<Config>(
                objectFromXmlSerializedFile(Config::create()->fullPath(), 1));
            settings && !settings->language.name.isEmpty())
            setLanguage(settings->language.name);
        const QString caption = pdbTxt(95004);
        if (!lock->heldElsewhere()) {
            zulErrorBox(pdbTxt1(95003, dataDir()), caption);
            return false;
        }
        // A copy on another computer cannot be asked whether it still runs: the pilot knows.
        if (!zulJaNeinBox(pdbTxt2(95005, dataDir(), lock->holderHost()), caption) ||
            !lock->takeOver()) {
            zulErrorBox(pdbTxt1(95003, dataDir()), caption);
            return false;
        }
    }
    folderLock_ = std::move(lock);
    return true;
}

// Each step builds on earlier ones: the overlays attach to the place list, the settings name the
// logbook, and the recalculation comes after the place lookup is installed and the main logbook is
// set.
void App::initGlobals() {
    VS_SCOPE("APP:INITGLOBALS");
    VS_PROFILER();
    run().application = this;
    QElapsedTimer loading;
    loading.start();
    run().startupDate = QDate::currentDate();
    logbuchSettings().startupDate = run().startupDate;

    ProgressSpec spec;
    spec.lines = QStringList{pdbTxt(12600) + QLatin1Char(' ') + versionText()};
    spec.steps = 0;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    auto step = [&](int text) {
        progress->update(pdbTxt(text) + QLatin1Char(' ') + elapsedText(loading));
    };

    step(12601);
    mkDirDeep(dataDir());
    setElev03Path(standardDataDir() + QStringLiteral("SRTM/"));

    step(12603);
    setupLocationList();
    VS_PROFILER(QStringLiteral("LocationList (") + QString::number(placeList_->count()) +
                QStringLiteral(") ") + placeList_->fullPath());
    setupDhvReferenceFlights();
    VS_PROFILER(QStringLiteral("ReferenceFlights (") + QString::number(referenceFlights().size()) +
                QStringLiteral(") "));

    step(12631);
    OverlaySettings& overlayRun = overlaySettings();
    // The names are read from the settings whenever the function is called, while the two values
    // below are copied once and do not follow later changes.
    overlayRun.enabledOverlays = [] {
        QStringList names;
        for (const QVariant& v : currentConfig()->overlays) names.append(v.toString());
        return names;
    };
    overlayRun.suppressOverlays = currentConfig()->suppressOverlays;
    overlayRun.fastMode = runFlags().fastOverlay;
    overlays_ = std::make_unique<OverlayManager>();
    overlays_->initialize(progress.get(), loading);
    // The captured pointer is valid only as long as overlays_ lives; the destructor removes this
    // hook. It must be in place before the place list asks for its overlays in the next line.
    placesServices().overlays = [manager = overlays_.get()] { return manager->overlays(); };
    placeList_->getOverlays(false);
    VS_PROFILER(QStringLiteral("Overlays"));

    step(12604);
    setConstants();
    VS_PROFILER(QStringLiteral("DefaultArrays"));

    step(12605);
    const QString path = processConfig();
    VS_PROFILER(QStringLiteral("Configuration"));

    progress->update(pdbTxt(12606) + QLatin1Char(' ') + path + QStringLiteral("... ") +
                     elapsedText(loading));
    // Starts with an empty logbook so that logbook_ is never null below; only a successful read
    // replaces it.
    logbook_ = Logbuch::create();
    if (!path.isEmpty()) {
        if (QFileInfo(path).isFile()) {
            std::shared_ptr<Logbuch> read = Logbuch::readFile(path);
            if (read) {
                logbook_ = read;
                setMainLogbuch(logbook_);
                logbook_->setActualPath(path);
            } else {
                // The empty logbook has no path: nothing is ever written over the file.
                zulErrorBox(pdbTxt1(12607, path), pdbTxt(12608));
            }
        } else {
            zulMessageBox(pdbTxt2(12609, path, dataDir()), pdbTxt(12610));
        }
    }
    // Needed for the cases in which no file was read: the empty logbook becomes the main one here.
    setMainLogbuch(logbook_);
    VS_PROFILER(QStringLiteral("LB (") + QString::number(logbook_->count()) + QStringLiteral(") ") +
                path);

    step(12611);
    logbook_->recalc(true, false);
    VS_PROFILER(QStringLiteral("Recalc"));

    optimizer_ = std::make_unique<OptimizerStandIn>();
    // The contest optimiser library answers the flights' and routes' optimisations.
    installContestOptimizer();
    progress->end();
}

QString App::processConfig() {
    // The remembered path keeps the second pass of a start from copying and reporting the same
    // unreadable file again.
    const QString path = vs::processConfig(runFlags().logbookName, &reportedSettings_);
    const std::shared_ptr<Config> config = currentConfig();
    run().magneticRange = static_cast<int>(config->magneticRange);
    // Either source turns the large display on; a setting that is off does not cancel the switch.
    runFlags().largeDisplay = runFlags().largeDisplay || config->huge;
    return path;
}

bool App::evalParams() {
    VS_SCOPE("APP:EVALPARAMS");
    const QStringList arguments = host_.arguments ? host_.arguments() : appParam();
    auto flags = std::make_unique<DebugFlags>();
    flags->init(devIniPath());
    VS_TRACE(flags->asString());
    setDebugFlags(std::move(flags));

    // This name hides the function run() for the rest of the method.
    RunFlags& run = runFlags();
    applySwitches(arguments, run);
    if (run.english && !setLanguage(QStringLiteral("ENGLISH"))) return false;
    // Works on the same flags after the switches. Everything below reads the combined result, so
    // it has to stay behind both.
    applyDevIni(devIniPath(), run);

    setProgramLog(startProgramLog(run.logOn));
    setMemoryTrace(run.memoryTrace);
    setProfilerSwitch(run.profiler);
    setProfilerThreshold(run.profilerTrigger);
    elevationSettings().suppressGeoDll = run.suppressGeoDll;
    barogramSettings().barogramStringMode = run.barogramStringMode;
    placesSettings().supportOldAirspaceFormat = run.oldAirspaceFormat;
    // The error-file name was built earlier in startUp() and keeps the build's version.
    if (!run.version.isEmpty()) setVersionText(run.version);
    return true;
}

bool App::setLanguage(const QString& symbol) {
    // The qualifier is needed: without it the method would call itself without end. The same holds
    // for the other methods named like a free function.
    return vs::setLanguage(symbol);
}

// The airspace rows are built when the table function is called; the ascent classes are copied
// once, now. Missing debug flags count as an empty file name.
void App::setConstants() {
    const DebugFlags* flags = debugFlags();
    vs::setConstants(flags ? flags->googleMapsFile : QString());
    setAirspaceClassTable([] {
        QList<AirspaceClassEntry> rows;
        for (const AirspaceClassRow& r : airspaceClasses())
            rows.append({r.code, r.caption, r.colorSymbol, r.lineOpacity, r.fillOpacity});
        return rows;
    });
    QList<AscentClass> classes;
    for (const TrackColorRow& row : trackColors())
        classes.append({row.bound, row.kmlColor, row.red, row.green, row.blue});
    placesSettings().ascentClasses = classes;
}

// A missing file is normal and gives a new list. A file that exists but yields no list is raised
// as an error, so it takes the same path as a failed read: copy kept, box shown, empty list used.
void App::setupLocationList() {
    VS_SCOPE("APP:_SETUPLOCATIONLIST");
    registerAppClasses();
    const QString path = dataDir() + QStringLiteral("Locations.XML");
    LocationListPtr list;
    const bool ok = protect([&] {
        if (QFileInfo(path).isFile()) {
            list = readUserLocationListFile(path, 20);
            if (!list) throw Error(QStringLiteral("No place list: ") + path);
        }
        if (!list) list = LocationList::create();
        list->clear(true);
    });
    if (!ok) {
        // The next save of the place list would write over the file: keep it first.
        VS_TRACE(QStringLiteral("place list unreadable, kept as"), keepDamagedCopy(path));
        zulErrorBox(pdbTxt1(12612, path), pdbTxt(12613));
        list = LocationList::create();
    }
    // Set in every case, so a new or replacement list is saved under the same name too.
    list->setFullPath(path);
    placeList_ = list;
    LocationList::setGlobalList(list);
    // The logbook finds places, areas and countries in it from now on.
    installPlaceListLookup();
}

void App::setupDhvReferenceFlights() {
    vs::setupDhvReferenceFlights();
}

}  // namespace vs
