#pragma once
// Whole runs of the program in a temporary program folder: start-up as main() does it, the
// main window with the windows and commands main() gives it, the program's event loop, and
// the end of the run once the window is closed. In place of the pilot a script works on the
// main window; it ends the run by closing the window. Several runs in one test are restarts
// on the same data folder.
//
//   runProgram([&](SdiLogbuch& window) { ...; window.close(); });

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/config.h"
#include "app/debug_flags.h"
#include "app/language.h"
#include "app/memory_stats.h"
#include "app/secrets_store.h"
#include "app/startup_tables.h"
#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/portable_copy.h"
#include "foundation/process.h"
#include "foundation/profiler.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/logbuch.h"
#include "persistence/program_log.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "ui/qt_ui_services.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/main_window.h"
#include "mainwindow/settings_wiring.h"
#include "wiring/dialog_wiring.h"
#include "wiring/main_window_wiring.h"

namespace vs::test {

class ProgramRuns : public ::testing::Test {
protected:
    class NoSecrets : public SecretsStore {
    public:
        std::optional<QString> read(const QString&) override { return std::nullopt; }
        bool write(const QString&, const QString&) override { return true; }
    };

    void SetUp() override {
        savedTexts_ = currentTexts();
        setSecretsStore(std::make_unique<NoSecrets>());
        setProcessEnd([](int) {});
        resetRun();
        ConnectionProbe::setTest([] { return false; });
        registerWindowClasses();
        installDialogs();
        QDir().mkpath(data());
    }
    void TearDown() override {
        resetRun();
        ConnectionProbe::setTest({});
        QGuiApplication::setQuitOnLastWindowClosed(true);
        setUiServices(&ui);
        setProcessEnd(nullptr);
        setSecretsStore(nullptr);
        setCurrentTexts(savedTexts_);
    }
    static void resetRun() {
        axitGlobal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runFlags() = RunFlags();
        setDebugFlags(nullptr);
        setProgramLog(nullptr);
        resetLanguages();
        resetMemoryTuning();
        setMainLogbuch(nullptr);
        setCurrentConfig(nullptr);
        LocationList::setGlobalList(nullptr);
        logbuchServices() = LogbuchServices();
        placesServices() = PlacesServices();
        setPlacesChanged(false);
        setErrorFileName(QString());
        setActiveErrorHandler(&quietErrorHandler);
        setTraceSwitch(false);
        setProfilerSwitch(false);
        resetProfiler();
    }

    // One run of the program with the logbook "Flugbuch.XML" of the data folder, the dialogs
    // scripted (those of the ui member) but for the progress boxes, which are the program's.
    // Answers the run's exit code; a script that leaves the window open fails the test.
    // With boxes, the run shows the program's real boxes and dialogs, for the pilot to
    // answer on the screen.
    int runProgram(const std::function<void(SdiLogbuch&)>& pilot, QtUiServices* boxes = nullptr) {
        App::Host host;
        host.arguments = [this] { return QStringList{programPath() + QStringLiteral("volatiscriptor")} + arguments; };
        QtUiServices& services = boxes ? *boxes : dialogs;
        host.createShell = [&services](App& app) { return createMainWindow(app, services); };
        host.shiftPressed = [] { return false; };
        bool ran = false;
        host.exec = [&] {
            QTimer::singleShot(0, [&] {
                ran = true;
                if (SdiLogbuch* window = SdiLogbuch::instance()) pilot(*window);
            });
            QTimer watchdog;
            watchdog.setSingleShot(true);
            QObject::connect(&watchdog, &QTimer::timeout, [] {
                ADD_FAILURE() << "the script left the main window open";
                if (SdiLogbuch* window = SdiLogbuch::instance()) window->setQuitOnClose(false);
                QCoreApplication::exit(1);
            });
            watchdog.start(watchdogMs);
            return QApplication::exec();
        };
        setUiServices(&services);
        int rc = -1;
        {
            App application(host);
            rc = application.start();
        }
        uninstallWindowServices();
        EXPECT_TRUE(ran) << "the program did not start";
        EXPECT_FALSE(QFileInfo::exists(data("volatiscriptor.lock"))) << "the lock file stays after the run";
        return rc;
    }
    // The logbook file of the runs, empty, with its flight folder.
    void makeLogbook() {
        auto logbook = Logbuch::create();
        ASSERT_TRUE(logbook->writeToFile(data("Flugbuch.XML"), false));
        QDir().mkpath(data("Flugbuch"));
    }
    QString data(const QString& relative = QString()) const { return programPath() + "DATA/" + relative; }
    // The program folder of the runs: the fixture's own, or one set up elsewhere.
    QString programPath() const { return programFolder_.isEmpty() ? program.path() : programFolder_; }
    void useProgramFolder(const QString& folder) {
        programFolder_ = folder;
        setProgramFolder(programPath());
    }
    // What the build put beside the program (builtFolder ends in "/"), copied into the program
    // folder, as a new pilot's installation holds it.
    void installBuiltProgram(const QString& builtFolder) {
        setProgramFolder(builtFolder);
        setupProgramFilesList();
        const QStringList files = programFilesList();
        setProgramFolder(programPath());
        for (const QString& entry : files) {
            if (!QFileInfo(builtFolder + entry).isFile()) continue;
            QDir().mkpath(QFileInfo(programPath() + entry).absolutePath());
            QFile::copy(builtFolder + entry, programPath() + entry);
        }
    }

    TempProgramFolder program;
    QStringList arguments{QStringLiteral("/lbFlugbuch")};  // after the program's name
    int watchdogMs = 120000;  // a run that takes longer fails
    // Boxes, choices and file dialogs as scripted; progress boxes the program's own.
    class Dialogs : public QtUiServices {
    public:
        explicit Dialogs(ScriptedUi& scripted) : scripted_(scripted) {}
        int messageBox(const QString& t, const QString& c, int s) override { return scripted_.messageBox(t, c, s); }
        int messageBoxWithButtons(const QString& t, const QString& c, int s, const QStringList& b) override {
            return scripted_.messageBoxWithButtons(t, c, s, b);
        }
        int messageBoxWithTick(const QString& t, const QString& c, int s, int d, bool* ticked) override {
            return scripted_.messageBoxWithTick(t, c, s, d, ticked);
        }
        int choose(const QString& p, const QStringList& c, int pre) override { return scripted_.choose(p, c, pre); }
        std::optional<QString> askText(const QString& c, const QString& p, const QString& i) override {
            return scripted_.askText(c, p, i);
        }
        QString openFileName(const QString& c, const QString& f, const QString& x) override {
            return scripted_.openFileName(c, f, x);
        }
        QString saveFileName(const QString& c, const QString& f, const QString& x) override {
            return scripted_.saveFileName(c, f, x);
        }
        QString saveFileNameUnasked(const QString& c, const QString& f, const QString& x) override {
            return scripted_.saveFileNameUnasked(c, f, x);
        }
        QString folderName(const QString& c, const QString& f) override { return scripted_.folderName(c, f); }
        void notice(const QString& t, const QString& c) override { scripted_.notice(t, c); }
        void noticeWithTick(const QString& t, const QString& c, const std::function<void()>& s) override {
            scripted_.noticeWithTick(t, c, s);
        }

    private:
        ScriptedUi& scripted_;
    };
    ScriptedUi ui;
    Dialogs dialogs{ui};

private:
    TextTable savedTexts_;
    QString programFolder_;
};

}  // namespace vs::test
