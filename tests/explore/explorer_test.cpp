// The random pilot on the program as main() builds it: the installation the build made in a
// fresh program folder without terrain tiles, first-start boxes and notices on, a logbook of a
// few dozen flights (the public ones beside the project and some of our own) and a place list
// of several hundred places and airspaces, on a desktop with a real window manager (Xvfb with
// openbox). The pilot drives it only through the X server (pilot.h) and checks after every
// step what must always hold; he ends and starts the program again as he likes, until his
// budget is spent.
//
// Set by scripts/explore (or ctest's entries):
//   VS_EXPLORE_SEED     the random numbers' seed (1)
//   VS_EXPLORE_STEPS    the steps at most (none)
//   VS_EXPLORE_SECONDS  the time at most (60 without steps)
//   VS_EXPLORE_REPLAY   a record (steps.jsonl) to play again step by step
//   VS_EXPLORE_OUT      where the record, the report and the screen shots go
//   VS_EXPLORE_KEEP_GOING  set: a broken rule is told and the pilot goes on (for a survey)
//   VS_EXPLORE_WM       the window manager: openbox (the default), kwin or xfwm4
//   VS_EXPLORE_SHARE    "i/n": the seed is the i-th (from 0) of n flown side by side, which
//                       share the menus out

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <iostream>
#include <memory>

#include "app/config.h"
#include "geo/tile_lists.h"
#include "logbook/logbuch.h"
#include "main_fixture.h"
#include "pilot.h"
#include "places/location.h"
#include "places/location_list.h"
#include "airspace/openair_import.h"
#include "persistence/object_reader.h"
#include "program_run.h"
#include "real_desktop.h"
#include "x_input.h"

namespace vs::explore {
namespace {

const QString kBuiltProgram = QStringLiteral(VS_BUILD_DIR "/");
const QString kShared = QStringLiteral(VS_SHARED_DATA "/");
const QString kOwnData = QStringLiteral(VS_TEST_DATA "/");

QString env(const char* name, const QString& otherwise = {}) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? otherwise : value;
}

void copyFolder(const QString& from, const QString& to, const QStringList& masks = {}) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(masks, QDir::Files)) QFile::copy(from + "/" + name, to + "/" + name);
}

// The files that the pilot's file dialogs get: public ones where they are beside the project,
// our own always.
bool fillIncoming(const QString& incoming) {
    const bool shared = QFileInfo::exists(kShared + "igc");
    if (shared) {
        copyFolder(kShared + "igc", incoming + "igc");
        copyFolder(kShared + "igc/scoring", incoming + "scoring");
        for (const char* kind : {"gpx", "kml", "openair", "waypoints"})
            copyFolder(kShared + kind, incoming + kind);
    }
    copyFolder(kOwnData + "igc", incoming + "own-igc", {"*.igc", "*.IGC"});
    copyFolder(kOwnData + "places", incoming + "places");
    // Flights the logbook does not hold yet, long enough (hours) that an import of a few of them
    // keeps "Please wait…" up while the pilot goes on pressing keys.
    for (int n = 0; n < 6; ++n)
        test::writeFile(incoming + QStringLiteral("own-igc/day%1.igc").arg(n),
                        test::igcFlight(QDate(2019, 5, 2 + n), QTime(8 + n / 2, 15), 47.2 + n * 0.05, 11.3, 180 + 30 * n));
    return shared;
}

// The pilot chose "Load the saved window layout at start" (Settings, Display) on an earlier day,
// or took it off again.
void loadLayoutAtStart(bool on) {
    const auto settings = std::dynamic_pointer_cast<Config>(objectFromXmlSerializedFile(Config::create()->fullPath(), 1));
    if (!settings || settings->autoRestoreAtStart == on) return;
    settings->autoRestoreAtStart = on;
    settings->writeToFile();
}

// A run that ended without a rule told (a crash, a sanitizer's report, a hang the run's limit
// ended): told in the report as a rule broken after the record's last step.
QString endedAbnormally(const QString& out, const QString& output) {
    int last = 0;
    QFile record(out + QStringLiteral("/steps.jsonl"));
    if (record.open(QIODevice::ReadOnly))
        for (const QByteArray& line : record.readAll().split('\n'))
            last = qMax(last, QJsonDocument::fromJson(line).object().value(QStringLiteral("n")).toInt());
    static const QRegularExpression why(QStringLiteral("ERROR: \\w+Sanitizer[^\\n]*|runtime error:[^\\n]*|did not end[^\\n]*|"
                                                       "Segmentation fault|Aborted"));
    const QRegularExpressionMatch m = why.match(output);
    const QString line = QStringLiteral("BROKEN after step %1: the program ended abnormally: %2\n")
                             .arg(last)
                             .arg(m.hasMatch() ? m.captured(0) : QStringLiteral("the run failed"));
    QFile report(out + QStringLiteral("/report.txt"));
    if (report.open(QIODevice::Append)) report.write(line.toUtf8());
    return line;
}

class Explorer : public test::ProgramRuns {
protected:
    // The flights of the logbook: the public ones, and ours over two seasons.
    QStringList logbookFlights(const QString& folder, bool shared) {
        QStringList files;
        if (shared) {
            for (const QString& sub : {QStringLiteral("igc"), QStringLiteral("igc/scoring")})
                for (const QString& name : QDir(kShared + sub).entryList({"*.igc"}, QDir::Files))
                    if (name != QLatin1String("bad-line.igc")) files << kShared + sub + "/" + name;
        }
        QDir().mkpath(folder);
        const int own = shared ? 16 : 36;
        for (int n = 0; n < own; ++n) {
            const QDate day = QDate(2018 + n % 2, 4 + n % 6, 3 + n);
            const QString path = folder + QStringLiteral("own%1.igc").arg(n);
            test::writeFile(path, test::igcFlight(day, QTime(9 + n % 7, 5 * (n % 11)), 46.9 + 0.07 * (n % 9),
                                                  10.8 + 0.09 * (n % 8), 15 + 4 * (n % 9)));
            files << path;
        }
        return files;
    }
    // Several hundred places round the Alps, and the airspaces of the public OpenAir files.
    static void fillPlaces(LocationList& list, bool shared) {
        static const char* words[] = {"Wank", "Laber", "Kampen", "Brauneck", "Wallberg", "Hochfelln", "Tegelberg",
                                      "Emberger", "Greifenburg", "Bassano", "Monte", "Col"};
        for (int n = 0; n < 420; ++n) {
            auto p = std::make_shared<Location>();
            p->name = QStringLiteral("%1 %2").arg(QLatin1String(words[n % 12])).arg(n);
            p->breite = 4600000 + (n * 7919) % 200000;
            p->laenge = 1000000 + (n * 104729) % 400000;
            p->hoehe = 500 + (n * 37) % 2000;
            p->start = n % 3 == 0;
            list.addLocation(p, false, false);
        }
        QStringList airspaces = {kOwnData + "places/thermal_openair.txt"};
        if (shared)
            for (const char* name : {"openair/openair.txt", "openair/openair_2.txt", "openair/sample.txt"})
                airspaces << kShared + name;
        for (const QString& file : airspaces)
            if (QFileInfo::exists(file)) importOpenAirspaceFile(list, file, true);
    }
};

TEST_F(Explorer, ThePilotNeverTires) {
    Options options;
    options.seed = env("VS_EXPLORE_SEED", QStringLiteral("1")).toULongLong();
    options.steps = env("VS_EXPLORE_STEPS").toInt();
    options.seconds = env("VS_EXPLORE_SECONDS", options.steps > 0 ? QStringLiteral("0") : QStringLiteral("60")).toInt();
    options.replay = env("VS_EXPLORE_REPLAY");
    options.keepGoing = !env("VS_EXPLORE_KEEP_GOING").isEmpty();
    options.out = env("VS_EXPLORE_OUT", QDir::currentPath() + QStringLiteral("/explore-seed-%1").arg(options.seed));
    if (const QStringList share = env("VS_EXPLORE_SHARE").split(QLatin1Char('/')); share.size() == 2) {
        options.shareIndex = share[0].toInt();
        options.shareCount = qMax(1, share[1].toInt());
    }

    if (!test::onRealDesktop()) {
        // The program folder and the pilot's files, made once here; the run on the desktop
        // uses them.
        QDir(options.out).removeRecursively();
        QDir().mkpath(options.out);
        QTemporaryDir outside(QDir::tempPath() + QStringLiteral("/explore-XXXXXX"));
        const QString incoming = outside.path() + QStringLiteral("/incoming/");
        const QString home = outside.path() + QStringLiteral("/home/");
        const bool shared = fillIncoming(incoming);
        if (!shared) std::cout << "[   INFO   ] no public files at " << kShared.toStdString() << ": our own only\n";
        installBuiltProgram(kBuiltProgram);
        const QStringList installed = QDir(data()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        makeLogbook();
        const QStringList flights = logbookFlights(programPath() + QStringLiteral("made/"), shared);
        QDir().mkpath(programPath() + QStringLiteral("exports"));
        // The pilot's earlier days: the flights imported and the places kept, by the program.
        runProgram([&](SdiLogbuch& window) {
            currentConfig()->igcAutoImport = true;
            window.drop(flights, false);
            fillPlaces(*LocationList::globalList(), shared);
            LocationList::globalList()->writeToFile(data("Locations.XML"));
            ui.choices = {1};
            window.runCommand("SaveForced");
            window.close();
        });
        QDir(programPath() + QStringLiteral("made")).removeRecursively();
        // What those days left beside the logbook goes: the pilot's first start is now.
        for (const QString& name : QDir(data()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (!installed.contains(name) && !name.startsWith(QLatin1String("Flugbuch")) &&
                name != QLatin1String("Locations.XML")) {
                if (QFileInfo(data(name)).isDir()) QDir(data(name)).removeRecursively();
                else QFile::remove(data(name));
            }
        const LogbuchPtr kept = Logbuch::readFile(data("Flugbuch.XML"));
        ASSERT_TRUE(kept);
        std::cout << "[   INFO   ] " << kept->count() << " flights in the logbook; the record goes to "
                  << options.out.toStdString() << "\n";
        for (const char* sub : {"", ".config", ".local/share", ".cache"}) QDir().mkpath(home + QLatin1String(sub));
        qputenv("VS_EXPLORE_PROGRAM", programPath().toLocal8Bit());
        qputenv("VS_EXPLORE_INCOMING", incoming.toLocal8Bit());
        qputenv("VS_EXPLORE_OUT", options.out.toLocal8Bit());
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + ".config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + ".local/share").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home + ".cache").toLocal8Bit());
        const int limit = (options.seconds > 0 ? options.seconds : 3600) * 1000 + 600000;
        // Another window manager: KDE's, or Xfce's, as the desktop tests start them.
        const QString manager = env("VS_EXPLORE_WM", QStringLiteral("openbox"));
        if (manager != QLatin1String("openbox") && manager != QLatin1String("kwin"))
            qputenv("VS_DESKTOP_MANAGER", manager.toLocal8Bit());
        const test::DesktopRun run = test::runOnRealDesktop(QSize(1366, 768), true, limit, manager);
        if (run.outcome == test::DesktopRun::Skipped) GTEST_SKIP() << run.message.toStdString();
        QFile report(options.out + QStringLiteral("/report.txt"));
        QString told = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
        report.close();
        if (run.outcome == test::DesktopRun::Failed && !told.contains(QLatin1String("BROKEN")))
            told += endedAbnormally(options.out, run.message);
        const bool broken = told.contains(QLatin1String("BROKEN"));
        std::cout << told.toStdString();
        if (run.outcome == test::DesktopRun::Failed || broken)
            FAIL() << "the pilot's seed " << options.seed << "; his steps are in " << options.out.toStdString()
                   << "/steps.jsonl, played again by scripts/explore --replay " << options.out.toStdString()
                   << "/steps.jsonl\n"
                   << run.message.toStdString();
        return;
    }

    ASSERT_TRUE(inputAvailable()) << "the X server takes no fake input (XTEST)";
    useProgramFolder(env("VS_EXPLORE_PROGRAM"));
    options.programFolder = programPath();
    options.incoming = env("VS_EXPLORE_INCOMING");
    options.outside = {options.incoming, env("HOME")};
    Session session(options);
    session.files().takeStock();
    QtUiServices boxes;
    arguments = {QStringLiteral("/lbFlugbuch")};
    watchdogMs = (options.seconds > 0 ? options.seconds : 3600) * 1000 + 300000;
    while (session.broken().isEmpty()) {
        if (session.run() > 0 && (session.budgetSpent() || (session.replaying() && !session.peekReplayed()))) break;
        resetTileLists();  // a new start of the program: the terrain notice not given yet
        loadLayoutAtStart(session.layoutAtNextStart());
        std::unique_ptr<Pilot> pilot;
        runProgram([&](SdiLogbuch& window) {
            pilot = std::make_unique<Pilot>(session, window);
            pilot->start();
        }, &boxes);
        pilot.reset();
        if (!session.broken().isEmpty()) break;
        session.note(QStringLiteral("the program ended"));
        if (const QString rule = session.files().checkAfterEnd(session.placesHeld, session.openAtIdle); !rule.isEmpty())
            session.breakRule(rule);
        // The logbook was left with the program: what the pilot typed is in its file, unless
        // his answer dropped it.
        if (const QString rule = FileRules::checkTypedValues(session.typedValues); !rule.isEmpty())
            session.breakRule(rule);
        session.typedValues.clear();
    }
    session.note(QStringLiteral("%1 steps in %2 starts").arg(session.steps()).arg(session.run()));
    session.note(session.reach().summary());
    QFile reach(options.out + QStringLiteral("/reach.txt"));
    if (reach.open(QIODevice::WriteOnly)) reach.write(session.reach().table().toUtf8());
    EXPECT_TRUE(session.brokenRules().isEmpty()) << session.brokenRules().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace vs::explore
