/*
 * Runs the program's start-up and shut-down in a temporary program folder and checks what they
 * leave on disk, show in boxes and call on the main window. Each test writes its files first,
 * builds an App from the fixture's host, calls startUp (or start, which also covers the loop and
 * the shut-down) and ends with shutDown where the start succeeded. Window, dialogs, secrets,
 * process end and in one test the memory are replaced by recording classes or hooks. A run changes
 * much process-wide state, so the fixture resets it before and after each test; tests with several
 * runs reset the run flags in between where a switch would carry over.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <utility>

#include "app/application.h"
#include "app/config.h"
#include "app/debug_flags.h"
#include "app/language.h"
#include "app/memory_stats.h"
#include "app/reference_flights.h"
#include "app/secrets_store.h"
#include "app/stand_ins.h"
#include "logbook/value_lists.h"
#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/profiler.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/elevation.h"
#include "geo/hgt_tiles.h"
#include "geo/relief_tiles.h"
#include "logbook/flight_optimization.h"
#include "logbook/logbuch.h"
#include "logbook/sqlite_export.h"
#include "persistence/object_writer.h"
#include "places/location_list.h"
#include "test_support.h"

namespace vs {
namespace {

// Finds nothing and forgets what it is given while reporting success, so a run does not touch the
// secrets kept on this machine.
class MemorySecrets : public SecretsStore {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return true; }
};

// The main window as start-up sees it: every call is recorded.
class RecordingShell : public QObject, public ShellWindow {
public:
    // The list belongs to the fixture and is merely pointed to, so it has to outlive the window.
    explicit RecordingShell(QStringList* calls) : calls_(calls) {}
    QObject* windowObject() override { return this; }
    void setCaption(const QString& caption) override { *calls_ << "setCaption " + caption; }
    void setFarben() override { *calls_ << "setFarben"; }
    void adjustSize() override { *calls_ << "adjustSize"; }
    void setSize(const QSize& s) override {
        // Remembered so that size() answers with the last size set, as a window would; 1010 by 700
        // until then.
        size_ = s;
        *calls_ << QStringLiteral("setSize %1x%2").arg(s.width()).arg(s.height());
    }
    QSize size() const override { return size_; }
    void winCentre() override { *calls_ << "winCentre"; }
    void show() override { *calls_ << "show"; }
    void expandToolbar() override { *calls_ << "expandToolbar"; }
    void browserGoTop() override { *calls_ << "browserGoTop"; }
    void refreshMenu() override { *calls_ << "refreshMenu"; }
    void checkForOnlineUpdate(bool atStart) override {
        *calls_ << QStringLiteral("checkForOnlineUpdate %1").arg(atStart ? 1 : 0);
    }
    // Records the file name alone, because the temporary folder's path differs from run to run.
    void importLocationList(const QString& path) override {
        *calls_ << "importLocationList " + QFileInfo(path).fileName();
    }
    void changeLog() override { *calls_ << "changeLog"; }
    void restoreLayout() override { *calls_ << "restoreLayout"; }

private:
    QStringList* calls_;
    QSize size_{1010, 700};
};

// One run of the program in a temporary program folder, with scripted dialogs; every
// process-wide value that a run sets is put back afterwards.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, since a run loads its own language over the current table.
        savedTexts_ = currentTexts();
        setSecretsStore(std::make_unique<MemorySecrets>());
        setTraceSink([this](const QString& line) { traced << line; });
        // Counts instead of ending the process, which would take all remaining tests with it.
        setProcessEnd([this](int) { ++processEnds; });
        resetGlobalsOfARun();
    }
    void TearDown() override {
        // The globals are released while the trace sink and the secrets store are still set, so
        // whatever that release touches stays within the test. The hooks that hold this fixture go
        // afterwards.
        resetGlobalsOfARun();
        setProcessEnd(nullptr);
        setTraceSink(nullptr);
        setSecretsStore(nullptr);
        setCurrentTexts(savedTexts_);
    }
    // Called before each test as well as after it, so a test does not depend on how the one before
    // it ended.
    static void resetGlobalsOfARun() {
        axitGlobal();
        // Objects given to deleteLater go when an event loop runs, and none runs here. Delivering
        // the posted deletions by hand destroys them now, not in the middle of a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runFlags() = RunFlags();
        setDebugFlags(nullptr);
        setProgramLog(nullptr);
        resetLanguages();
        resetMemoryTuning();
        setMainLogbuch(nullptr);
        setCurrentConfig(nullptr);
        setErrorFileName(QString());
        setActiveErrorHandler(&quietErrorHandler);
        setTraceSwitch(false);
        // A value that no run sets, so a test that finds "toolLB" knows that start-up put it
        // there.
        setTracePrefix(QStringLiteral("???"));
        setProfilerSwitch(false);
        setProfilerThreshold(-1);
        resetProfiler();
        // A developer file can change the version for the whole process, while other tests expect
        // the built one in the caption and in the error file's name.
        setVersionText(buildVersionText());
    }

    // Builds what an App needs from its surroundings. The functions hold this fixture, so the host
    // must not outlive the test; the arguments are copied in.
    App::Host host(const QStringList& arguments = {}) {
        App::Host h;
        h.arguments = [arguments] {
            // The program's path comes first, as on a real command line, and the test's switches
            // follow.
            return QStringList{"/opt/volatiscriptor/volatiscriptor"} + arguments;
        };
        h.createShell = [this](App&) {
            auto* shell = new RecordingShell(&calls);
            // A guarded pointer beside the raw one that is handed over: it turns null when the run
            // destroys the window, which the first test checks.
            window = shell;
            return shell;
        };
        // Read at the call, so a test can set shiftHeld after building the host or between two
        // runs.
        h.shiftPressed = [this] { return shiftHeld; };
        return h;
    }
    void write(const QString& relative, const QByteArray& content) {
        const QString path = program.file(relative);
        // Makes the folders on the way, since the program folder starts without DATA and its
        // subfolders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString data(const QString& relative = QString()) const { return dataDir() + relative; }
    // Joins the caption and the text of each box with a colon, the form in which the tests build
    // the message they expect.
    QStringList boxTexts() const {
        QStringList texts;
        for (const test::ShownBox& b : ui.boxes) texts << b.caption + ": " + b.text;
        return texts;
    }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QStringList calls;
    QStringList traced;
    QPointer<QObject> window;
    bool shiftHeld = false;
    int processEnds = 0;

private:
    TextTable savedTexts_;
};

TEST_F(StartupTest, FirstStartCreatesTheFoldersAndRunsHeadlessThroughShutdown) {
    const QString dataFolder = program.path() + "DATA/";
    ASSERT_FALSE(QFileInfo(dataFolder).exists());
    App::Host h = host();
    bool lockDuringLoop = false;
    bool shellDuringLoop = false;
    // Takes the place of the event loop. The lock and the SHELL global exist only while the
    // program runs, so they are looked at from in here; after start() both are released.
    h.exec = [&] {
        calls << "exec";
        lockDuringLoop = packetQueueLock() != nullptr;
        shellDuringLoop = qvariant_cast<QObject*>(getGlobal("SHELL")) == window.data();
        return 7;
    };
    App app(h);
    // The loop's result passes through the shut-down and comes back as the result of start().
    EXPECT_EQ(app.start(), 7);

    // Data and terrain folders; the old terrain folders' targets exist even when empty.
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());
    for (const char* name : {"SRTM", "HGT", "HGT.LAT.ZIP"})
        EXPECT_TRUE(QFileInfo(program.path() + "DATA_VSR/" + name).isDir()) << name;
    EXPECT_TRUE(QFileInfo(dataFolder + "REFERENCES").isDir());

    // The main window went through its set-up in order, and the loop saw it as SHELL.
    const QString noLogbook = pdbTxt(12002);
    // The whole list is compared, so order counts and extra calls fail as well: with default
    // settings there is no restoreLayout and no checkForOnlineUpdate, and the loop begins last.
    EXPECT_EQ(calls, (QStringList{"setCaption Volatiscriptor 1.8.067 - " + noLogbook, "setFarben",
                                  "adjustSize", "show", "expandToolbar", "browserGoTop",
                                  "refreshMenu", "changeLog", "exec"}));
    EXPECT_TRUE(lockDuringLoop);
    EXPECT_TRUE(shellDuringLoop);

    // Shut-down: settings written, no error file, globals released, window destroyed.
    EXPECT_TRUE(QFileInfo(dataFolder + "Logbuch.CFG").isFile());
    EXPECT_EQ(packetQueueLock(), nullptr);
    EXPECT_EQ(globalCount(), 0);
    EXPECT_TRUE(window.isNull());
    // Error files are named VSR- and a time; a run without an error leaves none.
    EXPECT_TRUE(QDir(dataFolder).entryList({"VSR-*"}).isEmpty());

    // No logbook path: no logbook read, no message about it; an empty logbook.
    EXPECT_FALSE(boxTexts().join('\n').contains(pdbTxt(12610)));
    ASSERT_TRUE(app.logbook());
    EXPECT_EQ(app.logbook()->count(), 0);
    EXPECT_EQ(app.placeList()->fullPath(), dataFolder + "Locations.XML");
    EXPECT_EQ(app.placeList()->count(), 0);
    EXPECT_EQ(currentLanguageSymbol(), "GERMAN");
    EXPECT_EQ(tracePrefix(), "toolLB");
    EXPECT_FALSE(traceSwitch());  // no dev.ini
    EXPECT_EQ(startupDate(), QDate::currentDate());
    EXPECT_FALSE(app.statisticPresets().isEmpty());

    // The loading steps behind the progress dialog, each with the time elapsed.
    const QList<int> steps{12601, 12603, 12631, 12604, 12605, 12606, 12611};
    // Asserted before the loop, which reads both lists by the same index.
    ASSERT_EQ(ui.progressSteps.size(), steps.size());
    // Matches hours, minutes and seconds at the end of the line, whatever they are, since loading
    // times vary.
    const QRegularExpression elapsed(" \\d\\d:\\d\\d:\\d\\d$");
    for (qsizetype i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(ui.progressSteps[i].startsWith(pdbTxt(steps[i]) + " ")) << i;
        EXPECT_TRUE(elapsed.match(ui.progressSteps[i]).hasMatch()) << i;
    }
}

// A second copy of the program on the same data folder says that one runs already, in the
// settings' language, and ends before it writes anything; once the first has ended, the
// folder is free again.
TEST_F(StartupTest, ASecondCopyOnTheSameDataFolderSaysSoAndChangesNothing) {
    QDir().mkpath(data());
    // The settings are written before any start, so that the second copy has to read the language
    // from them for its message.
    auto config = Config::create();
    config->language = Symbol(QStringLiteral("ENGLISH"));
    ASSERT_TRUE(config->writeToFile());
    App first(host());
    ASSERT_TRUE(first.startUp());
    QFile settings(data("Logbuch.CFG"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    // Listed while the first copy runs, so its lock file belongs to the files that the second must
    // leave alone.
    const QStringList files = QDir(data()).entryList(QDir::Files, QDir::Name);
    calls.clear();
    ui.boxes.clear();
    {
        App second(host());
        EXPECT_FALSE(second.startUp());
        // startUp and start each make a full attempt and each show a message, which gives the two
        // boxes counted below. A refused start ends with 1.
        EXPECT_EQ(second.start(), 1);
    }
    EXPECT_TRUE(calls.isEmpty());  // no second main window
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(95003, data()));
    EXPECT_EQ(ui.boxes[0].caption, "Volatiscriptor is already running");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before);
    EXPECT_EQ(QDir(data()).entryList(QDir::Files, QDir::Name), files);
    // Not until here is the folder given up; the second copy, refused and destroyed above, must
    // not have released the lock of the first.
    first.shutDown();

    App third(host());
    EXPECT_TRUE(third.startUp());
    third.shutDown();
}

// A lock left behind: by a copy of this computer that is gone, or cut short, it is taken over
// without a word; one of another computer only when the pilot says that nothing runs there.
TEST_F(StartupTest, ALeftOverLockDoesNotKeepThePilotOut) {
    struct Case {
        const char* name;
        QByteArray lock;
        int answer;  // to the question about another computer, 0: none asked
        bool starts;
    };
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    const Case cases[] = {
        {"crashed here", "999999999\nvolatiscriptor\n" + here + "\n", 0, true},
        {"cut short", "", 0, true},
        {"elsewhere, still running", "4242\nvolatiscriptor\nhangar-pc\n", mb::kIdNo, false},
        {"elsewhere, crashed", "4242\nvolatiscriptor\nhangar-pc\n", mb::kIdYes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        write("DATA/volatiscriptor.lock", c.lock);
        QFile lock(data("volatiscriptor.lock"));
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // A lock just written would look like a copy that is starting now. A minute of age makes
        // it one left by an earlier run.
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        lock.close();
        // Queued before the start, which asks the question while it runs. Cases that expect no
        // question queue nothing.
        if (c.answer) ui.answers = {c.answer};
        App app(host());
        EXPECT_EQ(app.startUp(), c.starts);
        if (c.answer) {
            ASSERT_FALSE(ui.boxes.isEmpty());
            EXPECT_EQ(ui.boxes[0].text, pdbTxt2(95005, data(), "hangar-pc"));
        } else {
            // The cases without an answer must pass without a word about the lock.
            EXPECT_FALSE(boxTexts().join('\n').contains(pdbTxt(95004)));
        }
        // After a refused start there is no run to end.
        if (c.starts) app.shutDown();
    }
}

TEST_F(StartupTest, LogbookNameOnTheCommandLineOpensItInTheDataFolder) {
    QDir().mkpath(data());
    const QString tours = data("Tours.xml");
    auto logbook = Logbuch::create();
    ASSERT_TRUE(logbook->writeToFile(tours, false));

    App app(host({"/lbTours"}));
    ASSERT_TRUE(app.startUp());
    ASSERT_TRUE(app.logbook());
    // The switch carries a bare name, joined to /lb without a space; the data folder and .xml are
    // added to it, so /lbTours opens Tours.xml.
    EXPECT_EQ(app.logbook()->actualPath(), tours);
    EXPECT_EQ(mainLogbuch(), app.logbook());
    EXPECT_EQ(runFlags().logbookName, "Tours");
    // The caption is the first call to the window and already ends with the path, so the logbook
    // is known before the window is set up.
    EXPECT_TRUE(calls.first().endsWith(" - " + tours)) << calls.first().toStdString();
    app.shutDown();
}

TEST_F(StartupTest, MissingAndUnreadableLogbooks) {
    QDir().mkpath(data());
    // A logbook named on the command line that does not exist: the settings' one is taken;
    // the settings name none, so nothing is said.
    {
        App app(host({"/LBNowhere"}));
        ASSERT_TRUE(app.startUp());
        EXPECT_TRUE(app.logbook()->actualPath().isEmpty());
        app.shutDown();
    }
    // The name from the switch stays in the process-wide flags and would still count in the next
    // run, which is meant to go by the settings.
    runFlags() = RunFlags();
    // The settings name a logbook that is gone: 12609 / 12610, empty logbook.
    auto config = Config::create();
    config->logbuchPath = data("Gone.xml");
    ASSERT_TRUE(config->writeToFile());
    {
        App app(host());
        ASSERT_TRUE(app.startUp());
        EXPECT_TRUE(
            boxTexts().contains(pdbTxt(12610) + ": " + pdbTxt2(12609, data("Gone.xml"), data())));
        EXPECT_EQ(app.logbook()->count(), 0);
        app.shutDown();
    }
    // A damaged logbook: 12607 / 12608, the run goes on, and the file is never written over.
    const QByteArray damaged = "<?xml version=\"1.0\"?><ROOT><OBJECT CLASS=\"LOGBUCH\"";
    write("DATA/Damaged.xml", damaged);
    config->logbuchPath = data("Damaged.xml");
    ASSERT_TRUE(config->writeToFile());
    ui.boxes.clear();
    {
        App app(host());
        ASSERT_TRUE(app.startUp());
        EXPECT_TRUE(
            boxTexts().contains(pdbTxt(12608) + ": " + pdbTxt1(12607, data("Damaged.xml"))));
        EXPECT_EQ(app.logbook()->count(), 0);
        // The path is dropped along with the damaged content. Saving without a path then has no
        // target and answers false, which is what keeps the empty logbook from replacing the file.
        EXPECT_TRUE(app.logbook()->actualPath().isEmpty());
        EXPECT_FALSE(app.logbook()->writeToFile(QString(), false));
        app.shutDown();
    }
    QFile f(data("Damaged.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

// The settings name a logbook file without an extension: start-up leaves the file where it
// is, and the logbook saves to it.
TEST_F(StartupTest, ALogbookWithoutExtensionStaysAFile) {
    QDir().mkpath(data());
    const QString path = data("Flugbuch");
    {
        auto logbook = Logbuch::create();
        auto flight = Flight::create();
        // One flight is enough to tell a logbook that was read from an empty one made in its
        // place.
        flight->setId(QStringLiteral("A"));
        flight->setFlightDate(QDate(2023, 5, 1));
        flight->setTimeStart(QStringLiteral("10:00"));
        logbook->flights().append(flight);
        ASSERT_TRUE(logbook->writeToFile(path, false));
    }
    auto config = Config::create();
    config->logbuchPath = path;
    ASSERT_TRUE(config->writeToFile());

    App app(host());
    ASSERT_TRUE(app.startUp());
    EXPECT_TRUE(QFileInfo(path).isFile());
    // Would match if start-up had taken the file for something in the way of a folder and moved it
    // aside.
    EXPECT_TRUE(QDir(data()).entryList({"Flugbuch.moved-*"}, QDir::AllEntries).isEmpty());
    ASSERT_EQ(app.logbook()->count(), 1);
    EXPECT_EQ(app.logbook()->actualPath(), path);
    // An empty path means the logbook's own, so this save goes back to the file without an
    // extension.
    EXPECT_TRUE(app.logbook()->writeToFile(QString(), false));
    EXPECT_EQ(Logbuch::readFile(path)->count(), 1);
    app.shutDown();
}

// A truncated settings file at the first start of a process (no text table loaded yet): one
// copy aside and one box, in words, not text numbers.
TEST_F(StartupTest, AnUnreadableSettingsFileGivesOneCopyAndOneBoxInWords) {
    write("DATA/Logbuch.CFG", "<?xml version=\"1.0\"?><ROOT><OBJECT CLASS=\"CONFIG\"><COMP");
    // Undoes what the fixture's process has loaded so far, so that the message about the settings
    // has to find its words before the settings could name a language.
    setCurrentTexts(TextTable());
    App app(host());
    ASSERT_TRUE(app.startUp());
    // The form in which a text shows when its number is not in the table: a T, the digits and a
    // dollar sign.
    const QRegularExpression textNumber(QStringLiteral("T\\d+\\$"));
    QList<test::ShownBox> settingsBoxes;
    for (const test::ShownBox& b : ui.boxes) {
        EXPECT_FALSE(textNumber.match(b.caption + b.text).hasMatch()) << b.text.toStdString();
        if (b.caption == QLatin1String("Start")) settingsBoxes.append(b);
    }
    ASSERT_EQ(settingsBoxes.size(), 1) << boxTexts().join('\n').toStdString();
    const QStringList kept = QDir(data()).entryList({"Logbuch.CFG.*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The message must name the very copy that was kept, so that the pilot can find it.
    EXPECT_TRUE(settingsBoxes[0].text.contains(kept[0]));
    app.shutDown();
}

TEST_F(StartupTest, EnglishSwitchAndDeveloperFile) {
    // The file lies beside the data folder, not in it. Each entry ends in a different place: log
    // in the program log, tablet in the large display, version in the version text, and the
    // trigger in the profiler's threshold.
    write("dev.ini",
          "[FLAGS]\r\nDEVELOPERMODE=1\r\nGOOGLEMAPSFILE=mine.html\r\n"
          "[Debug]\r\nlog=1\r\ntablet=1\r\nProfilerTrigger=-5\r\nversion=1.9.001\r\n");
    App app(host({"/ENG"}));
    ASSERT_TRUE(app.startUp());

    EXPECT_EQ(currentLanguageSymbol(), "ENGLISH");
    EXPECT_EQ(pdbTxt(10001), "January");
    ASSERT_NE(debugFlags(), nullptr);
    EXPECT_TRUE(debugFlags()->found());
    EXPECT_TRUE(debugFlags()->developerMode);
    EXPECT_EQ(debugFlags()->googleMapsFile, "mine.html");
    EXPECT_TRUE(traceSwitch());  // dev.ini exists: developer mode
    EXPECT_TRUE(runFlags().largeDisplay);
    // The -5 of the file is raised to 0, so it differs from the -1 that the fixture sets for no
    // threshold.
    EXPECT_EQ(profilerThreshold(), 0.0);
    EXPECT_EQ(versionText(), "1.9.001");
    EXPECT_FALSE(runFlags().downloadBaseAddress.isEmpty());
    EXPECT_TRUE(traced.join('\n').contains("DBGVIEWCLEAR"));

    // "log=1": a fresh log of this run.
    ASSERT_NE(programLog(), nullptr);
    EXPECT_EQ(programLog()->fullPath(), data("Logbuch.log"));
    // The shut-down comes before the files are read, because it writes the settings and the last
    // lines of the log, "reg end" among them.
    app.shutDown();
    QFile log(data("Logbuch.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains("log prg init"));
    EXPECT_TRUE(text.contains("reg end"));
    // The settings file carries the version the developer file gave.
    QFile cfg(data("Logbuch.CFG"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cfg.readAll().contains("1.9.001"));
}

TEST_F(StartupTest, OldTerrainFoldersMoveToTheStandardDataFolder) {
    // A tile in the old place below DATA; start-up has to move it to DATA_VSR, where the terrain
    // data belongs.
    write("DATA/HGT/N47E011.HGT", "tile");
    write("DATA/HGT/N47E011.HGT.ZIP", "");
    App::Host h = host();
    // Without this function no window is made, and start-up has to do without one in all its
    // steps.
    h.createShell = nullptr;  // headless: no main window at all
    App app(h);
    ASSERT_TRUE(app.startUp());
    EXPECT_FALSE(QFileInfo::exists(data("HGT/N47E011.HGT")));
    EXPECT_TRUE(QFileInfo::exists(program.path() + "DATA_VSR/HGT/N47E011.HGT"));
    EXPECT_TRUE(calls.isEmpty());
    app.shutDown();
}

TEST_F(StartupTest, VerboseSwitchStartsAFreshLogWithoutDevIni) {
    write("DATA/Logbuch.log", "- an old run\r\n");
    App app(host({"/v"}));
    ASSERT_TRUE(app.startUp());
    // The switch starts the log alone. Tracing is tied to the developer file, which this run does
    // not have.
    EXPECT_FALSE(traceSwitch());
    app.shutDown();
    QFile log(data("Logbuch.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    // The old line is gone, so the log was begun anew and not continued.
    EXPECT_FALSE(text.contains("an old run"));
    EXPECT_TRUE(text.contains("log prg init"));
}

TEST_F(StartupTest, AnErrorWritesThisRunsErrorFileAndANormalEndRemovesIt) {
    App app(host());
    // The name carries whole seconds. A start at 12:00:00.7 gives the stamp 12:00:00, which would
    // lie before an exact start time, so one second is taken off.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(app.startUp());

    const QString name = errorFileName();
    // Date and time of the start, then the version 1.8.067 with its dots turned to underscores.
    const QRegularExpression pattern("^VSR-(\\d{8}-\\d{6})-1_8_067$");
    const QRegularExpressionMatch m = pattern.match(QFileInfo(name).fileName());
    ASSERT_TRUE(m.hasMatch()) << name.toStdString();
    EXPECT_EQ(QFileInfo(name).path() + "/", data());
    const QDateTime stamp = QDateTime::fromString(m.captured(1), "yyyyMMdd-HHmmss");
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, QDateTime::currentDateTime());
    // Start-up fixes the name alone; the file itself comes with the first error.
    EXPECT_FALSE(QFileInfo::exists(errorReportPath()));

    // Thrown and caught for real, because the handler is given std::current_exception(), which is
    // empty outside a catch block.
    try {
        VS_SCOPE("INJECTED");
        throw Error("injected failure");
    } catch (...) {
        handleEscapedException(std::current_exception());
    }
    EXPECT_EQ(errorReportPath(), name + ".ERR");
    ASSERT_TRUE(QFileInfo::exists(errorReportPath()));
    EXPECT_TRUE(boxTexts().join('\n').contains(QFileInfo(errorReportPath()).fileName()));

    app.shutDown();
    // A normal end removes the report although an error was written to it during the run.
    EXPECT_FALSE(QFileInfo::exists(errorReportPath()));
    EXPECT_TRUE(QDir(data()).entryList({"VSR-*"}).isEmpty());
}

TEST_F(StartupTest, FixedSizeShiftAndLayoutRestore) {
    auto config = Config::create();
    // Both settings stay on in the file for all three runs, so where restoreLayout is missing
    // below, the switch or the key has prevented it.
    config->autoRestoreAtStart = true;
    config->autoUpdateCheck = true;
    ASSERT_TRUE(config->writeToFile());
    {
        App app(host());
        ASSERT_TRUE(app.startUp());
        EXPECT_TRUE(calls.contains("restoreLayout"));
        EXPECT_TRUE(calls.contains("checkForOnlineUpdate 1"));
        app.shutDown();
    }
    calls.clear();
    {
        App app(host({"/fr"}));
        ASSERT_TRUE(app.startUp());
        const qsizetype at = calls.indexOf("setSize 1024x600");
        ASSERT_GE(at, 0);
        // The size is set, then the window is centred, and both happen before it is shown. value()
        // gives an empty string beyond the end, so a missing call fails the check without reading
        // past the list.
        EXPECT_EQ(calls.value(at + 1), "winCentre");
        EXPECT_LT(at, calls.indexOf("show"));
        EXPECT_FALSE(calls.contains("restoreLayout"));
        app.shutDown();
    }
    calls.clear();
    // Clears the fixed size of the run before, which would prevent the layout by itself and hide
    // what the shift key does.
    runFlags() = RunFlags();
    shiftHeld = true;
    {
        App app(host());
        ASSERT_TRUE(app.startUp());
        EXPECT_TRUE(app.shiftAtStart());
        EXPECT_FALSE(calls.contains("restoreLayout"));
        EXPECT_TRUE(calls.contains("show"));
        app.shutDown();
    }
}

TEST_F(StartupTest, PlaceListImportAndUnreadablePlaceListKeptAside) {
    write("DATA/Locations.LOC", "places of an older version");
    {
        App app(host());
        ASSERT_TRUE(app.startUp());
        // There is no Locations.XML yet, so the older file is handed to the window for import.
        EXPECT_TRUE(calls.contains("importLocationList Locations.LOC"));
        app.shutDown();
    }
    // A damaged place list: reported, kept under a dated name, the run goes on.
    const QByteArray damaged = "<?xml version=\"1.0\"?><ROOT><OBJECT";
    // Written after the first run has ended, so that its shut-down cannot replace the damaged
    // file.
    write("DATA/Locations.XML", damaged);
    calls.clear();
    App app(host());
    ASSERT_TRUE(app.startUp());
    EXPECT_TRUE(boxTexts().contains(pdbTxt(12613) + ": " + pdbTxt1(12612, data("Locations.XML"))));
    EXPECT_EQ(app.placeList()->count(), 0);
    const QStringList kept = QDir(data()).entryList({"Locations.XML.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    QFile f(data(kept.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The copy holds the same bytes, so nothing of the damaged list is lost to the empty one that
    // takes its place.
    EXPECT_EQ(f.readAll(), damaged);
    app.shutDown();
}

TEST_F(StartupTest, ThePlaceListIsTheGlobalOneAndServesTheLogbook) {
    auto list = LocationList::create();
    auto nameless = std::make_shared<Location>();
    auto invalid = std::make_shared<Location>();
    invalid->name = "Closed";
    invalid->invalid = true;
    auto takeOff = std::make_shared<Location>();
    takeOff->name = "Unterberg";
    takeOff->area = "Tirol";
    takeOff->breite = 4766000;
    takeOff->laenge = 1240000;
    // One place for each case: without a name, marked invalid, and an ordinary one with an area
    // and a position.
    list->locations = {nameless, invalid, takeOff};
    QDir().mkpath(data());
    // The list is written before an App exists, so the test registers the classes that the file
    // names by itself.
    registerAppClasses();
    ASSERT_TRUE(list->writeToFile(data("Locations.XML")));
    App app(host());
    // This step alone is run, not the whole start-up. There is no shutDown to match, which is why
    // the global list is cleared by hand at the end.
    app.setupLocationList();
    // Nameless places go, invalid ones stay.
    EXPECT_EQ(app.placeList()->count(), 2);
    EXPECT_EQ(LocationList::globalList().get(), app.placeList());
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(QDir(data()).entryList({"Locations.XML.damaged-*"}).isEmpty());
    ASSERT_TRUE(logbuchServices().places);
    // The position is 100 units north of the place, so the area is found for a point near it and
    // not just for an exact match.
    EXPECT_EQ(getAreaByGeoCoordinates(*logbuchServices().places, 4766100, 1240000), "Tirol");
    // Neither the area nor the name has the case of the stored place, so the search must not
    // depend on it.
    EXPECT_TRUE(logbuchServices().placeByAreaAndName("tirol", "UNTERBERG"));

    // A class that no place list holds is left out, told and the file kept as it was.
    QFile file(data("Locations.XML"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Replaces every match, so no entry of the list is left that a place list may hold. The count
    // falls to 0, and still one box speaks for all of them.
    text.replace("CLASSNAME=\"LOCATION\"", "CLASSNAME=\"CONFIG\"");
    write("DATA/Locations.XML", text);
    app.setupLocationList();
    EXPECT_EQ(app.placeList()->count(), 0);
    EXPECT_EQ(QDir(data()).entryList({"Locations.XML.damaged-*"}).size(), 1);
    EXPECT_EQ(ui.boxes.size(), 1);
    // The global list would otherwise stay set for the tests that follow.
    LocationList::setGlobalList(nullptr);
}

TEST_F(StartupTest, NoLanguageEndsTheRunBeforeAnythingElse) {
    // Finds no file for any language, so the fallback in English fails along with German.
    setLanguageFileLookup([](const QString&) { return QString(); });
    App app(host());
    EXPECT_FALSE(app.startUp());
    // The process end is counted by the fixture's hook and so returns here; startUp then has to
    // answer false by itself and make no folders.
    EXPECT_EQ(processEnds, 1);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text,
              "Language GERMAN(ENGLISH) could not be loaded, programm will be terminated.");
    EXPECT_TRUE(calls.isEmpty());  // no main window
    EXPECT_FALSE(QFileInfo::exists(program.path() + "DATA_VSR"));
}

// A memory that the test puts short of room; each collection notes the safe point that
// forced it.
class ShortOfRoom : public MemorySource {
public:
    // The switch between the two states: on, all pages count as used and 97 percent is reported;
    // off, 100 pages and 10 percent.
    bool short_ = false;
    qint64 pages = 90;
    qint64 max = 1024 * kMemoryPage;
    int collections = 0;
    QStringList reasons;

    qint64 setSize(qint64 p) override { return pages = p; }
    qint64 size() const override { return pages; }
    // Gives back the old maximum while setting the new one, unlike setSize, which answers with the
    // size now set.
    qint64 setMaximum(qint64 bytes) override { return std::exchange(max, bytes); }
    qint64 maximumBytes() const override { return max; }
    qint64 usedBytes() const override { return (short_ ? pages : 100) * kMemoryPage; }
    qint64 freeBytes() const override { return 0; }
    int usedPercent() const override { return short_ ? 97 : 10; }
    int collectCount() const override { return collections; }
    void collect() override {
        ++collections;
        // Noted during the collection itself, while the state still names the safe point that
        // asked for it.
        reasons << memoryTuningState().forcedReason;
    }
};

// Once the program runs, its long operations collect at their safe points, and such a
// collection brings the low-memory warning, its all-clear and the memory trace's lines.
TEST_F(StartupTest, LongOperationsCollectAtTheirSafePointsDuringARun) {
    QDir().mkpath(data());
    auto logbookFile = Logbuch::create();
    ASSERT_TRUE(logbookFile->writeToFile(data("Tours.xml"), false));
    auto source = std::make_unique<ShortOfRoom>();
    // Kept because ownership moves to the memory tuning in the next line. The pointer is good
    // while that source stays installed, which is until the fixture's reset.
    ShortOfRoom* mem = source.get();
    setMemorySource(std::move(source));

    App app(host({"/lbTours", "/v", "/M"}));
    ASSERT_TRUE(app.startUp());
    const LogbuchPtr logbook = app.logbook();
    ASSERT_TRUE(logbook);
    EXPECT_FALSE(mem->reasons.isEmpty());  // start-up's own
    // Dropped so that the checks below see only what their own operation forced.
    mem->reasons.clear();

    // A flight whose track lies in the flight-file folder.
    const QString folder = logbook->extDataDir();
    ASSERT_FALSE(folder.isEmpty());
    // The name is the one that the flight gives as its track file below, so the operations find a
    // real track to work on.
    ASSERT_TRUE(QFile::copy(VS_TEST_DATA "/igc/hfdtedate.igc", folder + "24531AA1.IGC"));
    auto flight = Flight::create();
    flight->setId("2024050310001130");
    flight->setFlightDate(QDate(2024, 5, 3));
    flight->setIgc("24531AA1.IGC");
    logbook->addFlight(flight, false, 0, true, true);

    // Looks for a reason that begins with the given scope and then empties the list, so one
    // operation cannot pass on the collections of the one before.
    const auto forced = [&](const char* scope) {
        const bool found = std::any_of(mem->reasons.cbegin(), mem->reasons.cend(),
                                       [&](const QString& r) { return r.startsWith(scope); });
        mem->reasons.clear();
        return found;
    };
    logbook->recalc(false, false);
    EXPECT_TRUE(forced("LOGBUCH:RECALC"));
    const QString elsewhere = program.path() + "elsewhere/";
    // The target folder has to exist before the flight files are brought there.
    QDir().mkpath(elsewhere);
    logbook->updateExtFiles(elsewhere, nullptr);
    EXPECT_TRUE(forced("LOGBUCH:UPDATEEXTFILES"));
    ASSERT_TRUE(sqliteCreateTable(*logbook, {}, true, false));
    EXPECT_TRUE(forced("LOGBUCH:SQLITECREATETABLE"));
    optimize(*flight, true, nullptr, 0, {});
    EXPECT_TRUE(forced("FLIGHT:OPTIMIZE"));
    // A tile of full size with zeros for all heights. N46E008 covers 46 to 47 degrees north and 8
    // to 9 east, so the query at 8.5 east, 46.5 north falls into it; longitude comes first in that
    // call.
    write("DATA_VSR/HGT/N46E008.HGT", QByteArray(kHgtFileSize, '\0'));
    ASSERT_EQ(hgtDir(), program.path() + "DATA_VSR/HGT/");
    int flag = 0;
    getHoeheExtended(8.5, 46.5, flag, false, 1);
    EXPECT_TRUE(forced("GETHOEHEEXTENDED"));
    SrtmBmp().setPartEx();
    EXPECT_TRUE(forced("SRTMBMP:GETPART"));

    // Short of room: the warning once, then the all-clear once the room is back.
    ui.boxes.clear();
    // From now on the next collection finds the memory nearly full. The reports are a matter of
    // the safe points, so it takes an operation to bring them up.
    mem->short_ = true;
    mem->pages = 4050;
    logbook->recalc(false, false);
    // A second run in the same state must not bring a second warning; one box in all is expected.
    logbook->recalc(false, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().caption, pdbTxt(99648));
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(99634));
    mem->short_ = false;
    // One more collection is needed for the all-clear too, since nothing looks at the memory
    // between the operations.
    logbook->recalc(false, false);
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(99635));
    app.shutDown();

    // Read after the shut-down, when the log is complete. The lines about collections come from
    // the switches /v and /M given at the start.
    QFile log(data("Logbuch.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains("*** SPEICHERWARNUNG: Benutzer informiert"));
    EXPECT_TRUE(text.contains("Ende des Speichermangels informiert! *"));
    EXPECT_TRUE(text.contains(".GC LOGBUCH:RECALC")) << text.toStdString();
    EXPECT_TRUE(text.contains(".GC GETHOEHEEXTENDED"));
}

}  // namespace
}  // namespace vs
