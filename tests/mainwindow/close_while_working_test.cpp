// Closing the main window while a command works through the flights behind its progress box
// (the contest optimisation of all flights, the airspace check, an IGC import): where the
// command can be stopped, the question comes first, while the command waits for it; Cancel
// lets it work on untouched, an answer that ends stops it after the flight or file at hand, the
// command says how far it came, and the window ends as answered. A command that cannot be
// stopped is waited for, and the question comes after it. Whichever the answer, the logbook and
// its flight-file folder agree afterwards. The progress boxes are the program's own, which let
// the window's close through as the window system delivers it. What a close or a cancel stopped
// is said: the flights an optimisation or a check left, the files an import left, an archive
// not written, and the update check's wait for a server that never answers ends at once.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "airspace/airspace.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/places/places_entry.h"
#include "foundation/named_globals.h"
#include "app/config.h"
#include "app/language.h"
#include "foundation/texts.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "online/download.h"
#include "online/download_server.h"
#include "mainwindow/version_check.h"
#include "ui/dialog_group.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"
#include "ui/window_manager.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "wiring/flight_editor_wiring.h"
#include "../ui/ui_test_helpers.h"
#include "local_http_server.h"
#include "qstring_printer.h"
#include "program_run.h"
#include "window_fixture.h"

namespace vs {
namespace {

// The close's question while a command that can be stopped is at work, and what the
// optimisation and the airspace check say when stopped.
constexpr int kTextEndDuringWork = 99950;
constexpr int kTextOptimisationStopped = 99951;
constexpr int kTextAirspaceCheckStopped = 99952;

bool progressShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<DlgProcess*>(w) && w->isVisible()) return true;
    return false;
}

// The program's own progress boxes; the boxes and choices answered as scripted, each noted
// with whether work was still in hand when it came up.
class ScriptedBoxes : public QtUiServices {
public:
    std::deque<int> answers;  // for the questions; default: No
    QStringList asked;
    bool askedWhileWorking = false;  // the save question came while work was in hand
    bool askedFirstWhileWorking = false;  // the question before the work's end came while it waited
    QString saveAs;                  // the file an export writes
    bool errors = false;             // a box with the error icon came
    // The boxes whose text starts so are also shown as the program shows them and grabbed
    // into VS_SHOTS, under the name that follows the text.
    QStringList grabbed;

    int messageBox(const QString& text, const QString& caption, int style) override {
        return note(text, caption, style);
    }
    int messageBoxWithButtons(const QString& text, const QString& caption, int style, const QStringList&) override {
        return note(text, caption, style);
    }
    // "All flights", the first entry of the flight choice.
    int choose(const QString&, const QStringList&, int) override { return 1; }
    QString saveFileNameUnasked(const QString&, const QString&, const QString&) override { return saveAs; }

private:
    void grab(const QString& text, const QString& caption, int style) {
        const QString shots = qEnvironmentVariable("VS_SHOTS");
        if (shots.isEmpty()) return;
        const QString name = grabbed.value(1);
        test::whenShown<QMessageBox>([shots, name](QMessageBox& box) {
            box.grab().save(shots + QLatin1Char('/') + name + QLatin1Char('_') + currentLanguageSymbol() + ".png");
            box.button(QMessageBox::Ok)->click();
        });
        QtUiServices::messageBox(text, caption, style);
    }
    int note(const QString& text, const QString& caption, int style) {
        asked << test::askedAs(text);
        if ((style & 0xF0) == mb::kIconHand) errors = true;
        if (!grabbed.isEmpty() && text.startsWith(grabbed.first())) grab(text, caption, style);
        if (test::isEndQuestion(text) && (WorkInHand::running() > 0 || progressShown())) askedWhileWorking = true;
        if (test::askedAs(text) == pdbTxt(kTextEndDuringWork) && WorkInHand::running() > 0 && progressShown()) askedFirstWhileWorking = true;
        if ((style & 0xF) == 0) return mb::kIdOk;
        if (answers.empty()) return mb::kIdNo;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Closes the window as its close box does, once the progress box whose first line starts
// with the text has shown that many steps.
class CloseAtStep {
public:
    // Instead of the close, the pilot may do something else with the box (press its cancel).
    CloseAtStep(QWidget* window, QString line, int step, std::function<void(DlgProcess&)> instead = {})
        : window_(window), line_(std::move(line)), step_(step), instead_(std::move(instead)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(0);
    }
    bool closed() const { return closed_; }
    bool wasWorking = false;  // the command was at work when the close came

private:
    void look() {
        if (closed_) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<DlgProcess*>(w);
            if (!box || !box->isVisible() || box->step() < step_ || !box->lineTexts().value(0).startsWith(line_)) continue;
            closed_ = true;
            wasWorking = WorkInHand::running() > 0;
            if (instead_) {
                instead_(*box);
                return;
            }
            window_->close();
            // The box goes on to the end of the flight at hand, the window waits for it.
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
                box->grab().save(shots + "/close_waits_progress_" + QString::number(step_) + ".png");
                window_->grab().save(shots + "/close_waits_window_" + QString::number(step_) + ".png");
            }
            return;
        }
    }

    QWidget* window_;
    QString line_;
    int step_;
    std::function<void(DlgProcess&)> instead_;
    bool closed_ = false;
    QTimer timer_;
};

bool closeSettles(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What a file name stands for in the flight-file folder, whatever its letter case.
QSet<QString> upper(const QStringList& names) {
    QSet<QString> set;
    for (const QString& n : names) set.insert(n.toUpper());
    return set;
}

class CloseWhileWorking : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        window->show();
    }
    void TearDown() override {
        setUiServices(&ui);
        test::WindowFixture::TearDown();
    }
    // The scripted boxes from here on; the progress boxes are the program's.
    void useProgramBoxes() {
        boxes.setOwner(window);
        setUiServices(&boxes);
    }
    QString folder() const { return data("Flugbuch/"); }
    QStringList trackFiles() const {
        return QDir(folder()).entryList({"*.IGC", "*.igc", "*.KML", "*.kml"}, QDir::Files);
    }
    // The track files the logbook file on disk names.
    QStringList namedOnDisk(int* count = nullptr) const {
        const LogbuchPtr saved = Logbuch::readFile(logbook->actualPath());
        if (count) *count = saved ? saved->count() : -1;
        QStringList names;
        if (saved)
            for (const FlightPtr& f : saved->flights()) names << f->igc() << f->kml();
        names.removeAll(QString());
        return names;
    }
    QStringList incoming(int count) {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << flightFile(QStringLiteral("2023-07-%1-XXX-1.IGC").arg(10 + i), QDate(2023, 7, 10 + i), QTime(10, 0),
                                47.68 + 0.01 * i, 11.57);
        return files;
    }

    // That many new IGC files, which the import's file dialog answers with; the boxes
    // scripted from here on.
    QStringList chosenForImport(int count) {
        const QStringList files = incoming(count);
        SdiLogbuch::setFilesDialog([files](const QString&, const QString&) { return files; });
        useProgramBoxes();
        return files;
    }

    ScriptedBoxes boxes;
};

// ---- the contest optimisation of all flights ------------------------------------------------

struct OptimiseCase {
    int step;    // the close comes when the progress box has shown that many steps
    int answer;  // to the question
};

class CloseDuringOptimisation : public CloseWhileWorking, public ::testing::WithParamInterface<OptimiseCase> {};

TEST_P(CloseDuringOptimisation, AsksFirstThenStopsOrLetsItWorkOn) {
    const OptimiseCase c = GetParam();
    constexpr int kFlights = 5;
    window->importFiles(incoming(kFlights));
    ASSERT_EQ(logbook->count(), kFlights);
    for (const FlightPtr& f : logbook->flights()) {
        f->setOptimizedIgc(nullptr);
        f->setXcKm(0);
        f->setXcPunkte(0);
    }
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->setChange(false);
    const QStringList filesBefore = trackFiles();
    useProgramBoxes();
    boxes.answers = {c.answer};

    CloseAtStep closer(window, pdbTxt1(12153, QString::number(kFlights)), c.step);
    window->runCommand("OptimizeAll");
    ASSERT_TRUE(closer.closed()) << "the optimisation ended before the close came";
    EXPECT_TRUE(closer.wasWorking);
    // The question came while the optimisation waited for it.
    ASSERT_FALSE(boxes.asked.isEmpty());
    EXPECT_EQ(boxes.asked.first(), pdbTxt(kTextEndDuringWork));
    EXPECT_TRUE(boxes.askedFirstWhileWorking);
    closeSettles([&] { return !window->isVisible(); }, c.answer == mb::kIdCancel ? 300 : 30000);
    int optimised = 0;
    for (const FlightPtr& f : logbook->flights())
        if (f->optimizedIgc() && f->xcKm() > 0) ++optimised;
    if (c.answer == mb::kIdCancel) {
        // It worked on to its end, untouched and without a word more.
        EXPECT_EQ(optimised, kFlights);
        EXPECT_EQ(boxes.asked, QStringList{pdbTxt(kTextEndDuringWork)});
    } else {
        // Stopped after the flight at hand, and said so; a close at the last flight has left
        // nothing undone to speak of.
        if (c.step <= 1) {
            EXPECT_LT(optimised, kFlights);
        }
        if (c.step == 0) {
            EXPECT_LE(optimised, 1);
        }
        if (c.step >= 1) {
            EXPECT_GE(optimised, 1);
        }
        QStringList expected{pdbTxt(kTextEndDuringWork)};
        if (optimised < kFlights)
            expected << pdbTxt2(kTextOptimisationStopped, QString::number(optimised), QString::number(kFlights));
        EXPECT_EQ(boxes.asked, expected);
    }
    EXPECT_FALSE(boxes.askedWhileWorking);
    EXPECT_FALSE(boxes.errors);

    int saved = 0;
    const QStringList named = namedOnDisk(&saved);
    EXPECT_EQ(saved, kFlights);
    EXPECT_EQ(upper(trackFiles()), upper(filesBefore));
    EXPECT_EQ(upper(named), upper(filesBefore));
    const auto optimisedOnDisk = [this] {
        const LogbuchPtr onDisk = Logbuch::readFile(logbook->actualPath());
        int n = 0;
        if (onDisk)
            for (const FlightPtr& f : onDisk->flights())
                if (f->xcKm() > 0) ++n;
        return n;
    };
    if (c.answer == mb::kIdYes) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(optimisedOnDisk(), optimised);
        EXPECT_FALSE(window->changed());
    } else if (c.answer == mb::kIdNo) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(optimisedOnDisk(), 0);
    } else {
        // Staying: the window and its results are there, and a later close asks about them.
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->changed());
        EXPECT_EQ(optimisedOnDisk(), 0);
        ASSERT_TRUE(window->browser());
        EXPECT_EQ(window->browser()->visibleFlights().size(), kFlights);
        boxes.answers = {mb::kIdYes};
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(test::isEndQuestion(boxes.asked.value(1))) << boxes.asked.value(1).toStdString();
        EXPECT_EQ(optimisedOnDisk(), kFlights);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, CloseDuringOptimisation,
                         ::testing::Values(OptimiseCase{0, mb::kIdYes}, OptimiseCase{1, mb::kIdYes},
                                           OptimiseCase{2, mb::kIdNo}, OptimiseCase{4, mb::kIdYes},
                                           OptimiseCase{1, mb::kIdCancel}, OptimiseCase{3, mb::kIdCancel}));

// ---- other commands over flights behind a progress box -------------------------------------

struct OtherCommand {
    const char* name;
    bool ofTheList;  // a command of the flight list, not of the main window's menu
    int line;        // the text number the progress box's first line starts with
    // What the command leaves: the airspace test of some flights only (stopped), the points of
    // all, or a CSV file of all.
    enum { SomeTested, AllRecalculated, AllExported } result;
    int answer = mb::kIdYes;
};

class CloseDuringOtherCommands : public CloseWhileWorking, public ::testing::WithParamInterface<OtherCommand> {};

// The airspace test of the ticked flights can be stopped: the question comes first, and
// Cancel lets it test on. The list's recalculation of the points and the CSV export cannot and
// are waited for to their end; the question comes after them.
TEST_P(CloseDuringOtherCommands, AskFirstWhereTheyCanStopElseAfterThem) {
    const OtherCommand c = GetParam();
    constexpr int kFlights = 5;
    window->importFiles(incoming(kFlights));
    ASSERT_EQ(logbook->count(), kFlights);
    for (const FlightPtr& f : logbook->flights()) f->setMarked(true);
    window->refreshBrowser(true);
    auto zone = std::make_shared<Airspace>();
    zone->name = "Somewhere";
    zone->setKlasse("CTR");
    zone->setFloor("GND");
    zone->setCeiling("FL100");
    for (const auto& [lat, lon] : {std::pair{47.6, 11.5}, {47.6, 11.8}, {47.8, 11.8}})
        zone->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    places->locations.append(zone);
    useProgramBoxes();
    boxes.answers = {c.answer};
    boxes.saveAs = data("flights.csv");

    CloseAtStep closer(window, pdbTxt1(c.line, QString::number(kFlights)), 1);
    if (c.ofTheList)
        listPane()->listWindow()->runCommand(QLatin1String(c.name));
    else
        window->runCommand(QLatin1String(c.name));
    ASSERT_TRUE(closer.closed()) << "the command ended before the close came";
    EXPECT_TRUE(closer.wasWorking);
    closeSettles([&] { return !window->isVisible(); }, c.answer == mb::kIdCancel ? 300 : 30000);
    EXPECT_EQ(window->isVisible(), c.answer == mb::kIdCancel);
    EXPECT_FALSE(boxes.askedWhileWorking);
    int done = 0;
    for (const FlightPtr& f : logbook->flights())
        if (f->airspaceTest()) ++done;
    if (c.result == OtherCommand::SomeTested) {
        EXPECT_TRUE(boxes.askedFirstWhileWorking);
        if (c.answer == mb::kIdCancel) {
            // Tested on to its end, it says what it found.
            EXPECT_EQ(done, kFlights);
            ASSERT_EQ(boxes.asked.size(), 2) << boxes.asked.join(" | ").toStdString();
            EXPECT_EQ(boxes.asked.first(), pdbTxt(kTextEndDuringWork));
            EXPECT_TRUE(boxes.asked.last().startsWith(pdbTxt3(97703, QString::number(kFlights), pdbTxt(97407), "%").section('%', 0, 0)))
                << boxes.asked.last().toStdString();
        } else {
            EXPECT_LT(done, kFlights);
            EXPECT_GE(done, 1);
            EXPECT_EQ(boxes.asked,
                      (QStringList{pdbTxt(kTextEndDuringWork),
                                   pdbTxt2(kTextAirspaceCheckStopped, QString::number(done), QString::number(kFlights))}));
        }
    } else {
        EXPECT_EQ(std::count_if(boxes.asked.begin(), boxes.asked.end(), test::isEndQuestion), 1) << boxes.asked.join(" | ").toStdString();
        EXPECT_FALSE(boxes.asked.contains(pdbTxt(kTextEndDuringWork)));
    }
    if (c.result == OtherCommand::AllExported) {
        QFile csv(boxes.saveAs);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        // A line of column names, then one per flight.
        EXPECT_EQ(csv.readAll().count('\n'), kFlights + 1);
    }
    if (c.answer == mb::kIdCancel) return;
    const LogbuchPtr saved = Logbuch::readFile(logbook->actualPath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count(), kFlights);
}

INSTANTIATE_TEST_SUITE_P(Commands, CloseDuringOtherCommands,
                         ::testing::Values(OtherCommand{"TestAirspaces", false, 11013, OtherCommand::SomeTested},
                                           OtherCommand{"TestAirspaces", false, 11013, OtherCommand::SomeTested,
                                                        mb::kIdCancel},
                                           OtherCommand{"PSHRECALCPOINTS", true, 10027, OtherCommand::AllRecalculated},
                                           OtherCommand{"ExportAsCSV", false, 12132, OtherCommand::AllExported}));

// ---- a tool window closed while the main window's command works ------------------------------

struct ToolCase {
    const char* name;
    const char* command;  // of the main window, opening it
    bool byEscape = false;  // closed by Escape, not by its close box
};

class CloseToolWindowDuringWork : public CloseWhileWorking, public ::testing::WithParamInterface<ToolCase> {
protected:
    void TearDown() override {
        delete DlgTracks::instance();
        delete getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseWhileWorking::TearDown();
    }
    QWidget* toolWindow(const QString& command) {
        if (command == "SHOWDLGSTATMODAL") return window->windowManager()->dialogGroup().getWindow("DLGSTATMODAL");
        if (command == "SHOWDLGTOTALMODAL") return window->windowManager()->dialogGroup().getWindow("DLGTOTALMODAL");
        if (command == "SHOWDLGBAROMODAL") return BaroWindow::instance(false);
        if (command == "SHOWDLGIMAGES") return ImagesWindow::instance();
        if (command == "pshShowMap") return DlgTracks::instance();
        return qobject_cast<QWidget*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    }
};

// The optimisation started while the tool window is the active one: its progress box belongs to
// that window. The window's close box or Escape pressed meanwhile leaves the optimisation
// alone; the window closes once it has ended, and nothing is freed under it.
TEST_P(CloseToolWindowDuringWork, ClosesOnceTheCommandHasEndedWhichGoesOn) {
    const ToolCase c = GetParam();
    constexpr int kFlights = 4;
    installImagesWindow(*window);
    window->importFiles(incoming(kFlights));
    ASSERT_EQ(logbook->count(), kFlights);
    for (const FlightPtr& f : logbook->flights()) {
        f->setOptimizedIgc(nullptr);
        f->setXcKm(0);
        f->setMarked(true);
    }
    window->refreshBrowser(true);
    listPane()->gotoFlight(logbook->flights().first());
    currentConfig()->autoThermik = true;  // the map without its options dialog
    ui.answers = {mb::kIdYes};
    if (QLatin1String(c.command) == QLatin1String("EditLocations"))
        showLocations(window, nullptr, QStringLiteral("Places"), QString());
    else
        ASSERT_TRUE(window->runCommand(QLatin1String(c.command)));
    const QPointer<QWidget> tool(toolWindow(QLatin1String(c.command)));
    ASSERT_TRUE(tool && tool->isVisible());
    useProgramBoxes();
    // The notice that comes once a map has drawn (terrain heights missing) is answered.
    ASSERT_TRUE(closeSettles([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible() && !w->isModal()) w->close();
        if (QApplication::activeWindow() != tool) tool->activateWindow();
        return QApplication::activeWindow() == tool && !QApplication::activeModalWidget();
    }, 5000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");

    bool boxInTool = false;
    CloseAtStep closer(window, pdbTxt1(12153, QString::number(kFlights)), 1, [&](DlgProcess& box) {
        boxInTool = box.parentWidget() == tool;
        for (int i = 0; i < 2; ++i) {
            if (c.byEscape)
                QTest::keyClick(tool, Qt::Key_Escape);
            else
                tool->close();
        }
    });
    window->runCommand("OptimizeAll");
    ASSERT_TRUE(closer.closed()) << "the optimisation ended before the close came";
    EXPECT_TRUE(closer.wasWorking);
    EXPECT_TRUE(boxInTool);
    for (const FlightPtr& f : logbook->flights()) EXPECT_GT(f->xcKm(), 0);
    EXPECT_TRUE(closeSettles([&] { return !tool || !tool->isVisible(); }, 5000));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseToolWindowDuringWork,
                         ::testing::Values(ToolCase{"statistics", "SHOWDLGSTATMODAL"}, ToolCase{"totals", "SHOWDLGTOTALMODAL"},
                                           ToolCase{"chart", "SHOWDLGBAROMODAL"}, ToolCase{"pictures", "SHOWDLGIMAGES"},
                                           ToolCase{"map", "pshShowMap"}, ToolCase{"places", "EditLocations"},
                                           ToolCase{"statisticsByEscape", "SHOWDLGSTATMODAL", true},
                                           ToolCase{"chartByEscape", "SHOWDLGBAROMODAL", true},
                                           ToolCase{"mapByEscape", "pshShowMap", true},
                                           ToolCase{"placesByEscape", "EditLocations", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- an IGC import -----------------------------------------------------------------------------

struct ImportCase {
    int step;
    int answer;
};

class CloseDuringImport : public CloseWhileWorking, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(CloseDuringImport, TheLogbookAndItsFlightFolderAgreeWhateverTheAnswer) {
    const ImportCase c = GetParam();
    constexpr int kFiles = 6;
    const QStringList files = incoming(kFiles);
    SdiLogbuch::setFilesDialog([files](const QString&, const QString&) { return files; });
    useProgramBoxes();
    boxes.answers = {c.answer};

    CloseAtStep closer(window, pdbTxt1(97715, QString::number(kFiles)), c.step);
    window->runCommand("ImportIGCs");
    ASSERT_TRUE(closer.closed()) << "the import ended before the close came";
    EXPECT_TRUE(closer.wasWorking);
    closeSettles([&] { return !window->isVisible(); }, c.answer == mb::kIdCancel ? 300 : 30000);
    // The question came first, while the import waited for it.
    ASSERT_FALSE(boxes.asked.isEmpty());
    EXPECT_EQ(boxes.asked.first(), pdbTxt(kTextEndDuringWork));
    EXPECT_TRUE(boxes.askedFirstWhileWorking);
    EXPECT_FALSE(boxes.askedWhileWorking);
    EXPECT_GE(logbook->count(), 1);
    if (c.answer == mb::kIdCancel) {
        // The import went on to its last file, and nothing was said of a stop.
        EXPECT_EQ(logbook->count(), kFiles);
        EXPECT_EQ(boxes.asked, QStringList{pdbTxt(kTextEndDuringWork)});
    } else {
        // Stopped after the file at hand, and said so before the window ended.
        EXPECT_LT(logbook->count(), kFiles);
        ASSERT_EQ(boxes.asked.size(), 2) << boxes.asked.join(" | ").toStdString();
        EXPECT_TRUE(boxes.asked.at(1).startsWith(pdbTxt1(99870, QString::number(logbook->count()))));
    }

    int saved = 0;
    const QStringList named = namedOnDisk(&saved);
    if (c.answer == mb::kIdYes) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(saved, logbook->count());
        EXPECT_EQ(named.size(), 2 * saved);  // its IGC file and the KML made from it
    } else if (c.answer == mb::kIdNo) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(saved, 0);
    } else {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(saved, 0);
        boxes.answers = {mb::kIdNo};
        EXPECT_TRUE(window->close());
    }
    // Nothing in the folder without a flight of the logbook file, nothing named missing.
    EXPECT_EQ(upper(trackFiles()), upper(named));
}

INSTANTIATE_TEST_SUITE_P(Points, CloseDuringImport,
                         ::testing::Values(ImportCase{1, mb::kIdYes}, ImportCase{2, mb::kIdNo},
                                           ImportCase{4, mb::kIdYes}, ImportCase{3, mb::kIdCancel},
                                           ImportCase{1, mb::kIdCancel}));

// ---- what a stopped import says -----------------------------------------------------------

struct StoppedImport {
    int step;      // stopped once the progress box has shown that many steps
    bool byClose;  // by the main window's close, else by the progress box's cancel button
};

class StoppedImportTells : public CloseWhileWorking, public ::testing::WithParamInterface<StoppedImport> {};

// Stopped after the file at hand, the import says so in one box: how many flights came in
// and which files were left where they are. A close stops it once answered with an end, and
// the window ends after the import's box.
TEST_P(StoppedImportTells, HowFarItCameAndWhichFilesAreLeft) {
    const StoppedImport c = GetParam();
    const QStringList files = chosenForImport(6);
    boxes.answers = {mb::kIdNo};  // to the close's question: ending without saving
    const int kFiles = static_cast<int>(files.size());
    const QString line = pdbTxt1(97715, QString::number(kFiles));
    bool stopped = false;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (stopped) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<DlgProcess*>(w);
                box && box->isVisible() && box->step() >= c.step && box->lineTexts().value(0).startsWith(line)) {
                stopped = true;
                if (c.byClose)
                    window->close();
                else
                    box->cancelButton()->click();
                return;
            }
    });
    stopper.start(0);
    window->runCommand("ImportIGCs");
    ASSERT_TRUE(stopped) << "the import ended before it was stopped";
    if (c.byClose) {
        ASSERT_TRUE(closeSettles([&] { return !window->isVisible(); }));
    }
    stopper.stop();

    const int imported = logbook->count();
    ASSERT_GE(imported, 1);
    ASSERT_LT(imported, kFiles);
    QStringList left;
    for (const QString& file : files.mid(imported)) left << QFileInfo(file).fileName();
    const QString told = pdbTxt1(99870, QString::number(imported)) + "\r\n" + left.join("\r\n") + "\r\n";
    if (c.byClose)
        EXPECT_EQ(boxes.asked, (QStringList{pdbTxt(kTextEndDuringWork), told}));
    else
        EXPECT_EQ(boxes.asked, QStringList{told});
    EXPECT_EQ(window->isVisible(), !c.byClose);
    for (const QString& file : files) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Points, StoppedImportTells,
                         ::testing::Values(StoppedImport{1, true}, StoppedImport{4, true}, StoppedImport{2, false}));

// ---- an archive export stopped by the close ----------------------------------------------------

struct StoppedArchive {
    const char* command;
    int line;  // the progress box at which the close comes: its first line's text number
    int step;
    const char* file;  // the archive the pilot chose
};

class StoppedArchiveTells : public CloseWhileWorking, public ::testing::WithParamInterface<StoppedArchive> {};

// The close's question comes once the packing can be stopped (at once, or as it begins after
// the flights were gathered); answered with an end, it stops the packing: the pilot hears that
// the export was stopped, no error, and no archive is left.
TEST_P(StoppedArchiveTells, ThatItWasStoppedAndIsNoError) {
    const StoppedArchive c = GetParam();
    constexpr int kFlights = 5;
    window->importFiles(incoming(kFlights));
    ASSERT_EQ(logbook->count(), kFlights);
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->setChange(false);
    useProgramBoxes();
    boxes.answers = {mb::kIdYes};
    boxes.saveAs = data(QLatin1String(c.file));

    CloseAtStep closer(window, pdbTxt(c.line), c.step);
    window->runCommand(QLatin1String(c.command));
    ASSERT_TRUE(closer.closed()) << "the export ended before the close came";
    ASSERT_TRUE(closeSettles([&] { return !window->isVisible(); }));
    const QString stoppedText = pdbTxt1(99871, "@").section('@', 0, 0);
    QStringList stoppedBoxes;
    for (const QString& text : std::as_const(boxes.asked))
        if (text.startsWith(stoppedText)) stoppedBoxes << text;
    ASSERT_EQ(stoppedBoxes.size(), 1) << boxes.asked.join(" | ").toStdString();
    EXPECT_EQ(boxes.asked.first(), pdbTxt(kTextEndDuringWork));
    EXPECT_TRUE(boxes.askedFirstWhileWorking);
    EXPECT_TRUE(stoppedBoxes.first().contains(QLatin1String(c.file), Qt::CaseInsensitive));
    EXPECT_FALSE(boxes.asked.contains(pdbTxt(12069)));
    EXPECT_FALSE(boxes.asked.contains(pdbTxt1(12107, boxes.saveAs)));
    EXPECT_FALSE(QFileInfo::exists(boxes.saveAs));
    EXPECT_FALSE(boxes.errors) << "a stop the pilot gave is no error";
}

INSTANTIATE_TEST_SUITE_P(Commands, StoppedArchiveTells,
                         ::testing::Values(StoppedArchive{"ExportAsZIP", 12621, 1, "Archiv.zip"},
                                           StoppedArchive{"ExportAsZIP", 20009, 0, "Archiv.zip"},
                                           StoppedArchive{"ExportAsIGCZIP", 20009, 0, "Tracks.zip"}));

// The pilot's own cancel of the import tells the same, and a close of the ZIP of IGC files as
// it packs, in each language (the boxes as the program shows them go into VS_SHOTS).
class StopsToldInEachLanguage : public CloseWhileWorking, public ::testing::WithParamInterface<const char*> {};

TEST_P(StopsToldInEachLanguage, ImportAndArchive) {
    window->runCommand(QStringLiteral("Switch2") + QLatin1String(GetParam()));
    const QStringList files = chosenForImport(4);
    const auto pressCancel = [](DlgProcess& box) { box.cancelButton()->click(); };
    const QString importStopped = pdbTxt1(99870, "@").section('@', 0, 0);
    boxes.grabbed = {importStopped, "import_stopped"};
    CloseAtStep importCancel(window, pdbTxt1(97715, "4"), 2, pressCancel);
    window->runCommand("ImportIGCs");
    ASSERT_TRUE(importCancel.closed());
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked.first().startsWith(importStopped)) << boxes.asked.first().toStdString();
    EXPECT_LT(logbook->count(), files.size());

    // The packing is over before a pilot could press its cancel: the close, answered with an
    // end, stops it.
    boxes.asked.clear();
    boxes.answers = {mb::kIdNo};
    boxes.saveAs = data("Tracks.zip");
    const QString archiveStopped = pdbTxt1(99871, "@").section('@', 0, 0);
    boxes.grabbed = {archiveStopped, "archive_stopped"};
    CloseAtStep zipClose(window, pdbTxt(20009), 0);
    window->runCommand("ExportAsIGCZIP");
    ASSERT_TRUE(zipClose.closed());
    ASSERT_TRUE(closeSettles([&] { return !window->isVisible(); }));
    ASSERT_EQ(boxes.asked.size(), 2) << boxes.asked.join(" | ").toStdString();
    EXPECT_EQ(boxes.asked.first(), pdbTxt(kTextEndDuringWork));
    EXPECT_TRUE(boxes.asked.at(1).startsWith(archiveStopped)) << boxes.asked.at(1).toStdString();
    EXPECT_FALSE(boxes.errors);
    EXPECT_FALSE(QFileInfo::exists(boxes.saveAs));
    window->runCommand("Switch2ENGLISH");
}

INSTANTIATE_TEST_SUITE_P(Languages, StopsToldInEachLanguage, ::testing::Values("GERMAN", "ENGLISH", "FRENCH"));

// ---- the update check's wait for a server that never answers -------------------------------

// A server that takes every connection and never says a word.
class SilentServer {
public:
    SilentServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) kept_.append(socket);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    int connections() const { return static_cast<int>(kept_.size()); }

private:
    QTcpServer server_;
    QList<QTcpSocket*> kept_;  // the server's children
};

// Asked by the pilot, the check's progress box offers Cancel; pressed, the wait ends and
// nothing claims that the service failed.
TEST_F(CloseWhileWorking, TheUpdateChecksWaitCanBeCancelled) {
    SilentServer server;
    setDownloadCheckValue("0123456789abcdefghijkl");
    downloadServer().downloadUrl = server.url();
    useProgramBoxes();
    for (const QString language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language.toStdString());
        window->runCommand("Switch2" + language);
        bool cancelOffered = false;
        bool pressed = false;
        const int before = server.connections();
        QTimer pilot;
        QObject::connect(&pilot, &QTimer::timeout, [&] {
            // Once this check's request waits for its answer.
            if (pressed || server.connections() == before) return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible() && box->lineTexts().value(0) == pdbTxt(12031)) {
                    pressed = true;
                    cancelOffered = box->cancelButton()->isVisible();
                    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
                        box->grab().save(shots + "/update_check_cancel_" + language + ".png");
                    box->cancelButton()->click();
                    return;
                }
        });
        pilot.start(5);
        window->runCommand("CheckForOnlineUpdate");
        pilot.stop();
        ASSERT_TRUE(pressed) << "the check ended before the pilot saw its box";
        EXPECT_TRUE(cancelOffered);
        EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(" | ").toStdString();
    }
    downloadServer() = DownloadServer();
    setDownloadCheckValue(QString());
}

// An import that is not saved takes its copies along: the same files come in again without a
// question about files already in the flight folder.
TEST_F(CloseWhileWorking, AnImportEndedWithoutSavingLeavesNoCopiesBehind) {
    const QStringList files = incoming(3);
    window->importFiles(files);
    ASSERT_EQ(logbook->count(), 3);
    ASSERT_EQ(trackFiles().size(), 6);
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(window->close());
    ASSERT_EQ(ui.boxTexts().size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(test::isEndQuestion(ui.boxTexts().value(0)));
    EXPECT_TRUE(trackFiles().isEmpty()) << trackFiles().join(", ").toStdString();

    // As the next start finds them.
    delete window;
    window = nullptr;
    logbook = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(logbook);
    setMainLogbuch(logbook);
    logbook->setActualPath(data("Flugbuch.XML"));
    window = new SdiLogbuch(panes);
    ASSERT_EQ(logbook->count(), 0);
    ui.boxes.clear();
    window->importFiles(files);
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
}

// The menu stays open while the progress box shows: a language chosen meanwhile, which would
// build anew the list and the editor the optimisation works on, is refused and said, and not
// switched to after the optimisation either.
TEST_F(CloseWhileWorking, ALanguageChosenDuringTheOptimisationIsRefused) {
    constexpr int kFlights = 4;
    window->importFiles(incoming(kFlights));
    ASSERT_EQ(logbook->count(), kFlights);
    for (const FlightPtr& f : logbook->flights()) f->setOptimizedIgc(nullptr);
    useProgramBoxes();
    QAction* french = nullptr;
    for (const auto& [event, number] : window->menu()->itemList())
        if (event.compare("Switch2FRENCH", Qt::CaseInsensitive) == 0) french = window->menu()->action(number);
    ASSERT_TRUE(french);
    bool chosen = false;
    bool listAtWork = false;
    bool said = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible() && box->step() >= 1 && !chosen) {
                chosen = true;
                listAtWork = WorkInHand::running() > 0;
                french->trigger();
                for (QWidget* note : QApplication::topLevelWidgets())
                    if (note->objectName() == "CHOICEREFUSED" && note->isVisible()) said = true;
                return;
            }
    });
    chooser.start(0);
    window->runCommand("OptimizeAll");
    chooser.stop();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(listAtWork);
    EXPECT_TRUE(said);
    EXPECT_FALSE(closeSettles([&] { return currentLanguageSymbol() == "FRENCH"; }, 600)) << "switched after all";
    ASSERT_TRUE(window->browser());
    EXPECT_EQ(window->browser()->visibleFlights().size(), kFlights);
    for (const FlightPtr& f : logbook->flights()) EXPECT_TRUE(f->optimizedIgc());
}

// The whole program: closed while it optimises, it asks first, stops the command, says how far
// it came and ends with the answer given, saved, and its lock on the data folder gone.
class CloseWhileWorkingProgram : public test::ProgramRuns {};

TEST_F(CloseWhileWorkingProgram, EndsAfterTheCommandSavedAndUnlocked) {
    makeLogbook();
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        files << program.file(QStringLiteral("incoming/2023-08-%1-XXX-1.IGC").arg(10 + i));
        ASSERT_TRUE(test::writeFile(files.last(), test::igcFlight(QDate(2023, 8, 10 + i), QTime(10, 0), 47.68 + 0.01 * i, 11.57)));
    }
    bool closedWhileWorking = false;
    ui.choices = {1};           // all flights
    ui.answers = {mb::kIdYes};  // save and end
    const int rc = runProgram([&](SdiLogbuch& window) {
        IgcImportArguments args;
        args.files = files;
        args.autoCommit = true;
        window.importIgcs(args);
        for (const FlightPtr& f : mainLogbuch()->flights()) {
            f->setOptimizedIgc(nullptr);
            f->setXcKm(0);
        }
        CloseAtStep closer(&window, pdbTxt1(12153, QString::number(files.size())), 2);
        window.runCommand("OptimizeAll");
        closedWhileWorking = closer.closed() && closer.wasWorking;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(closedWhileWorking);
    QStringList asked;
    for (const test::ShownBox& b : ui.boxes) asked << test::askedAs(b.text);
    const LogbuchPtr saved = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count(), files.size());
    int optimised = 0;
    for (const FlightPtr& f : saved->flights())
        if (f->xcKm() > 0) ++optimised;
    EXPECT_GE(optimised, 1);
    EXPECT_LT(optimised, files.size());
    EXPECT_EQ(asked, (QStringList{pdbTxt(kTextEndDuringWork),
                                  pdbTxt2(kTextOptimisationStopped, QString::number(optimised),
                                          QString::number(files.size()))}))
        << asked.join(" | ").toStdString();
}


// The update check at start shows its progress box over the main window before the program's
// event loop runs: closed then, the program still ends, its lock gone.
TEST_F(CloseWhileWorkingProgram, ClosedDuringTheUpdateCheckAtStartItEnds) {
    makeLogbook();
    auto config = Config::create();
    config->autoUpdateCheck = true;
    ASSERT_TRUE(config->writeToFile());
    test::LocalHttpServer server;
    server.handler = [](const QByteArray&) {
        test::LocalHttpServer::Answer a{200, QByteArray(20000, ' ') + "ERROR"};
        a.pieceSize = 10;
        return a;
    };
    setDownloadCheckValue("0123456789abcdefghijkl");
    downloadServer().downloadUrl = server.url("/downloads");
    bool closed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !SdiLogbuch::instance()) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible() && box->lineTexts().value(0) == pdbTxt(12031)) {
                closed = true;
                SdiLogbuch::instance()->close();
                return;
            }
    });
    closer.start(5);
    ui.answers = {mb::kIdNo};  // the close's question: ending
    int runs = 0;
    const int rc = runProgram([&](SdiLogbuch& window) {
        ++runs;
        if (!closed) window.close();
    });
    downloadServer() = DownloadServer();
    setDownloadCheckValue(QString());
    EXPECT_TRUE(closed) << "the check ended before the close came";
    EXPECT_EQ(rc, 0);
}

// A service that accepts and never answers: the close during the check at start stops the
// wait (its box offers Cancel), and the program ends without waiting for the time-out.
TEST_F(CloseWhileWorkingProgram, ClosedWhileTheUpdateCheckAtStartWaitsForASilentServerItEnds) {
    makeLogbook();
    auto config = Config::create();
    config->autoUpdateCheck = true;
    ASSERT_TRUE(config->writeToFile());
    SilentServer server;
    setDownloadCheckValue("0123456789abcdefghijkl");
    downloadServer().downloadUrl = server.url();
    bool closed = false;
    bool cancelOffered = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !SdiLogbuch::instance() || server.connections() == 0) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible() && box->lineTexts().value(0) == pdbTxt(12031)) {
                closed = true;
                cancelOffered = box->cancelButton()->isVisible();
                SdiLogbuch::instance()->close();
                return;
            }
    });
    closer.start(5);
    ui.answers = {mb::kIdNo};  // the close's question: ending
    const int rc = runProgram([&](SdiLogbuch& window) {
        if (!closed) window.close();
    });
    downloadServer() = DownloadServer();
    setDownloadCheckValue(QString());
    EXPECT_TRUE(closed) << "the check ended before the close came";
    EXPECT_TRUE(cancelOffered);
    EXPECT_EQ(rc, 0);
}

}  // namespace
}  // namespace vs
