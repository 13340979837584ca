// The way out of the open logbook through the program's own windows and boxes: Escape and the
// box's close in the one question keep everything (an import not saved, its files, the
// logbook open); a value typed into the editor stays when the pilot does not leave after all;
// a new logbook is made only once the pilot let the open one go; a ZIP of some flights is no
// backup of the logbook; Save is offered and writes the edit in hand, and Save As takes it
// along.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "foundation/zip_archive.h"
#include "logbook/flight_text.h"
#include "ui/file_name_edit.h"
#include "ui/qt_ui_services.h"
#include "ui/ui_test_helpers.h"
#include "window_fixture.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"

namespace vs {
namespace {

// The program's own boxes, with the file names and choices the pilot gives scripted.
class RealBoxes : public QtUiServices {
public:
    std::deque<QString> names;
    std::deque<int> choices;
    QString saveFileNameUnasked(const QString&, const QString&, const QString&) override { return next(names); }
    QString saveFileName(const QString&, const QString&, const QString&) override { return next(names); }
    QString openFileName(const QString&, const QString&, const QString&) override { return next(names); }
    int choose(const QString&, const QStringList&, int) override {
        if (choices.empty()) return 0;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }

private:
    static QString next(std::deque<QString>& queue) {
        if (queue.empty()) return {};
        const QString s = queue.front();
        queue.pop_front();
        return s;
    }
};

class WayOutWindows : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->varioAutoOptimize = false;
        currentConfig()->igcAutoImport = true;
        window->show();
    }
    void TearDown() override {
        setUiServices(&ui);
        WindowFixture::TearDown();
    }
    QString flightFile(const QString& name, const QDate& date) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, test::igcFlight(date, QTime(10, 0), 47.6, 11.5)));
        return path;
    }
    // A logbook of the data folder beside the open one, with a flight.
    void otherLogbook(const QString& name) {
        const LogbuchPtr other = Logbuch::create();
        other->setActualPath(data(name + ".XML"));
        auto f = Flight::create();
        f->setFlightDate(QDate(2020, 1, 1));
        f->setTimeStart("10:00");
        f->setTimeLand("11:00");
        other->addFlight(f, false, 0, true, true);
        ASSERT_TRUE(other->writeToFile({}, false));
        QDir().mkpath(data(name));
    }
    QString data(const QString& name) const { return dataDir() + name; }
    FlightEditor* editor() const { return editorPane()->editor(); }
    QLineEdit* weather() const { return editor()->control<QLineEdit>(QStringLiteral("CLIMATE")); }
    void type(const QString& text) {
        weather()->setFocus();
        QTest::keyClicks(weather(), text);
        ASSERT_TRUE(editor()->edited());
    }
    QByteArray fileOf(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Answers the next message box that is up with a key (Escape) or its close box, once the
    // pilot has seen it: a question takes no key in its first moments on the screen.
    static void dismissNextBox(bool escape, QString* text) {
        test::whenShown<QMessageBox>([escape, text](QMessageBox& shown) {
            *text = shown.text();
            const QPointer<QMessageBox> box(&shown);
            if (!escape) {
                box->close();
                return;
            }
            // A busy machine may show the box later than it was made: the key goes again
            // until the box has taken it.
            for (int attempt = 0; attempt < 20 && box && box->isVisible(); ++attempt) {
                QTest::qWait(250);
                if (box && box->isVisible()) QTest::keyClick(box.data(), Qt::Key_Escape);
            }
        });
    }
    RealBoxes real;
};

// An import not saved, then File › New logbook… or File › Open… "Open it": Escape and the
// box's close in the question keep the flights imported, their files and the logbook open; the
// new logbook is not made.
TEST_F(WayOutWindows, EscapeAndTheCloseBoxInTheQuestionKeepTheImportedFlights) {
    addFlight(QDate(2023, 5, 1));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    otherLogbook("Zweit");
    window->drop({flightFile("new.igc", QDate(2023, 6, 3))}, false);
    ASSERT_EQ(logbook->count(), 2);
    ASSERT_TRUE(window->changed());
    const QStringList imported = QDir(logbook->extDataDir()).entryList(QDir::Files);
    ASSERT_FALSE(imported.isEmpty());
    setUiServices(&real);
    struct Way {
        const char* what;
        std::function<void()> take;
    };
    const QList<Way> ways{
        {"New logbook", [this] {
             real.names = {data("Dritt.XML")};
             window->runCommand("New");
         }},
        {"Open, Open it", [this] {
             // The list of logbooks (Flugbuch, Zweit, another file), then "Open it".
             real.choices = {2, 1};
             window->runCommand("Open");
         }},
    };
    for (const Way& way : ways)
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::string(way.what) + (escape ? ", Escape" : ", the box's close"));
            QString asked;
            dismissNextBox(escape, &asked);
            way.take();
            EXPECT_FALSE(asked.isEmpty()) << "nothing was asked";
            EXPECT_TRUE(asked.contains(pdbTxt1(97103, "Flugbuch"))) << asked.toStdString();
            EXPECT_EQ(mainLogbuch(), logbook);
            EXPECT_EQ(logbook->count(), 2);
            EXPECT_TRUE(window->changed());
            EXPECT_EQ(QDir(logbook->extDataDir()).entryList(QDir::Files), imported) << "the import's files went";
            EXPECT_FALSE(QFileInfo::exists(data("Dritt.XML")));
            EXPECT_FALSE(QFileInfo::exists(data("Dritt")));
            EXPECT_EQ(Logbuch::readFile(data("Flugbuch.XML"))->count(), 1);
        }
}

// Given up unsaved for another logbook, a chart window does not go on showing a flight of the
// logbook given up.
TEST_F(WayOutWindows, TheChartWindowLeavesTheFlightOfTheLogbookGivenUp) {
    window->drop({flightFile("new.igc", QDate(2023, 6, 3))}, false);
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr imported = logbook->getFlight(1);
    window->runCommand("SHOWDLGBAROMODAL");
    ASSERT_TRUE(BaroWindow::instance(false));
    ASSERT_EQ(BaroWindow::instance(false)->flight(), imported);
    ui.fileNames = {data("Dritt.XML")};
    ui.answers = {mb::kIdNo};  // create without saving
    window->runCommand("New");
    ASSERT_EQ(mainLogbuch()->actualPath(), data("Dritt.XML"));
    // A tool window's close waits for the command to end.
    QTest::qWait(100);
    const BaroWindow* chart = BaroWindow::instance(false);
    EXPECT_TRUE(!chart || !chart->isVisible() || chart->flight() != imported)
        << "the chart window still shows the flight given up";
}

// A value typed into the editor; File › Open…, another logbook; the pilot does not leave after
// all (Cancel in "Open it / Take its flights / Cancel", or Cancel in the question): the value
// is still in the editor, and Save writes it.
TEST_F(WayOutWindows, AValueTypedStaysWhenThePilotDoesNotLeaveAfterAll) {
    const FlightPtr f = addFlight(QDate(2023, 7, 15));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    otherLogbook("Zweit");
    showInEditor(f);
    type("probe9");
    for (const bool atTheChoice : {true, false}) {
        SCOPED_TRACE(atTheChoice ? "Cancel in what to do with it" : "Cancel in the question");
        ui.boxes.clear();
        ui.choices = atTheChoice ? std::deque<int>{2, 3} : std::deque<int>{2, 1};
        ui.answers = {mb::kIdCancel};
        window->runCommand("Open");
        EXPECT_EQ(mainLogbuch(), logbook);
        EXPECT_TRUE(editor()->edited());
        EXPECT_EQ(weather()->text(), "probe9");
        EXPECT_EQ(ui.boxes.size(), atTheChoice ? 0 : 1) << ui.boxTexts().join(" | ").toStdString();
    }
    window->runCommand("SaveForced");
    EXPECT_TRUE(fileOf(logbook->actualPath()).contains("probe9"));
}

// A click on another row with an edit in hand asks whether to save it into its flight; Escape
// and the box's close (Cancel) stay on the flight with the edit and the ticks as they were,
// where they gave the edit up and moved on. No still lets it go.
TEST_F(WayOutWindows, EscapeInTheQuestionOfAnotherRowStaysWithTheEdit) {
    const FlightPtr first = addFlight(QDate(2023, 7, 14));
    const FlightPtr second = addFlight(QDate(2023, 7, 15));
    window->refreshBrowser();
    listPane()->gotoFlight(first);
    showInEditor(first);
    QTest::qWait(300);  // the editor's own timer after the move
    second->setMarked(true);
    type("probe9");
    auto* view = listPane()->listWindow()->findChild<FlightGridView*>(QStringLiteral("FLIGHTBROWSER"));
    ASSERT_TRUE(view);
    const auto clickOtherRow = [&] {
        const int row = view->currentIndex().row() == 0 ? 1 : 0;
        view->setCurrentIndex(view->model()->index(row, view->currentIndex().column()));
        QCoreApplication::processEvents();
    };
    ui.boxes.clear();
    ui.answers = {mb::kIdCancel};
    clickOtherRow();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12531));
    EXPECT_EQ(listPane()->currentFlight(), first);
    EXPECT_EQ(editor()->flight(), first);
    EXPECT_TRUE(editor()->edited());
    EXPECT_EQ(weather()->text(), "probe9");
    EXPECT_TRUE(second->marked()) << "the ticks stay as they were";
    QTest::qWait(300);  // the editor's own timer after a move
    EXPECT_EQ(weather()->text(), "probe9");

    ui.answers = {mb::kIdNo};
    clickOtherRow();
    EXPECT_EQ(listPane()->currentFlight(), second);
    EXPECT_NE(first->climate(), "probe9");
}

// File › New logbook… with a cut flight held: the question names it, and Cancel (also Escape)
// leaves no file and no folder of the new name behind; the next New of that name is clean.
TEST_F(WayOutWindows, ANewLogbookIsMadeOnlyOnceTheOpenOneIsLetGo) {
    const FlightPtr f = addFlight(QDate(2023, 7, 15));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    showInEditor(f);
    listPane()->gotoFlight(f);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_EQ(logbook->count(), 0);
    ui.boxes.clear();
    ui.fileNames = {data("Neu1.XML")};
    ui.answers = {mb::kIdCancel};
    window->runCommand("New");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt1(97106, "@").section('@', 0, 0))) << ui.boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data("Neu1.XML")));
    EXPECT_FALSE(QFileInfo::exists(data("Neu1")));
    EXPECT_EQ(mainLogbuch(), logbook);
    EXPECT_TRUE(logbookDocument().held().cut()) << "the cut flight left the clipboard";
    // Answered "Create without saving", the new logbook is made, empty, in a folder of its own.
    ui.fileNames = {data("Neu1.XML")};
    ui.answers = {mb::kIdNo};
    window->runCommand("New");
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Neu1.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 0);
    EXPECT_TRUE(QDir(data("Neu1")).entryList(QDir::Files).isEmpty());
}

// File › Export › Logbook as ZIP… of the current flight alone: the archive holds a logbook of
// its own, named as the archive, and File › Open of it says it holds one flight and that
// unpacking adds it beside the logbooks, not over the logbook of 3 flights.
TEST_F(WayOutWindows, AZipOfOneFlightIsNoBackupOfTheLogbook) {
    FlightPtr last;
    for (int day = 1; day <= 3; ++day) last = addFlight(QDate(2023, 5, day));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    showInEditor(last);
    const QString archive = program.path() + "JahrEins.zip";
    ui.fileNames = {archive};
    ui.choices = {2};  // "The current flight", preselected
    window->runCommand("ExportAsZIP");
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(getFilesInZip(archive).filter(".XML", Qt::CaseInsensitive), QStringList{"JahrEins.XML"});
    ui.boxes.clear();
    window->drop({archive}, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString told = ui.boxes[0].text;
    EXPECT_TRUE(told.contains(pdbTxt3(97114, QDir::toNativeSeparators(archive), "JahrEins", "1 " + pdbTxt(10043))))
        << told.toStdString();
    EXPECT_TRUE(told.contains(pdbTxt1(97117, "JahrEins"))) << told.toStdString();
    EXPECT_FALSE(told.contains("Flugbuch")) << told.toStdString();
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
        setUiServices(&real);
        test::whenShown<QMessageBox>([shots](QMessageBox& box) {
            box.grab().save(shots + "/zip_of_one_flight_opened.png");
            box.button(QMessageBox::Ok)->click();
        });
        window->drop({archive}, false);
    }
}

// A value typed into the editor is a change File › Save and its toolbar button offer to save,
// as every end asks about it; Save writes it.
TEST_F(WayOutWindows, SaveIsOfferedForTheEditInHandAndWritesIt) {
    const FlightPtr f = addFlight(QDate(2023, 7, 15));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    showInEditor(f);
    ASSERT_FALSE(window->changed());
    EXPECT_FALSE(enabled("SaveForced"));
    type("probe9");
    EXPECT_TRUE(enabled("SaveForced"));
    window->runCommand("SaveForced");
    EXPECT_FALSE(editor()->edited());
    EXPECT_TRUE(fileOf(logbook->actualPath()).contains("probe9"));
    EXPECT_FALSE(enabled("SaveForced"));
}

// A track chosen with the editor's "…" from another folder, not yet saved in the editor; File ›
// Save as…: the logbook written names the track and its new flight folder holds it.
TEST_F(WayOutWindows, SaveAsTakesTheEditInHandAlong) {
    const FlightPtr f = addFlight(QDate(2023, 7, 15));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    showInEditor(f);
    QTemporaryDir outside;
    ASSERT_TRUE(test::writeFile(outside.filePath("h.igc"), test::igcFlight(QDate(2023, 7, 15), QTime(10, 0), 47.1, 11.2)));
    ui.fileNames = {outside.filePath("h.igc")};
    editor()->control<SleFile>(QStringLiteral("IGC"))->button()->click();
    ASSERT_TRUE(editor()->edited());
    ui.boxes.clear();
    ui.fileNames = {data("second.XML")};
    window->runCommand("SaveAs");
    ASSERT_EQ(mainLogbuch()->actualPath(), data("second.XML"));
    EXPECT_TRUE(fileOf(data("second.XML")).contains("h.igc")) << "told saved without the edit";
    EXPECT_TRUE(QFileInfo::exists(data("second/h.igc")));
    EXPECT_FALSE(editor()->edited());
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// A language switch makes the list and the editor anew: a value typed and not yet saved goes
// along into the new editor's flight, never away; the end still asks about it.
TEST_F(WayOutWindows, ALanguageSwitchKeepsTheValueTyped) {
    const FlightPtr f = addFlight(QDate(2023, 7, 15));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    showInEditor(f);
    type("probe9");
    window->runCommand("Switch2German");
    window->runCommand("Switch2English");
    const bool inEditor = editor()->edited() && weather()->text() == "probe9";
    const bool inFlight = f->property("CLIMATE").toString() == "probe9" && window->changed();
    EXPECT_TRUE(inEditor || inFlight) << "the value typed was lost with the old editor";
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(fileOf(logbook->actualPath()).contains("probe9"));
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// A flight dated after the day the program was started would keep the logbook from every
// save: the import names it as it reads it and takes it not; a logbook that holds one all the
// same is refused by its save with one box, the logbook's, that says why.
TEST_F(WayOutWindows, AFlightDatedAfterTheStartIsNamedAndNotTaken) {
    logbuchSettings().startupDate = QDate(2023, 6, 1);
    addFlight(QDate(2023, 5, 1));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    ui.boxes.clear();
    window->drop({flightFile("later.igc", QDate(2023, 6, 5)), flightFile("earlier.igc", QDate(2023, 5, 20))}, false);
    EXPECT_EQ(logbook->count(), 2);
    ASSERT_EQ(ui.boxes.size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt3(97121, "later.igc", "05.06.2023", "01.06.2023")))
        << ui.boxes[0].text.toStdString();
    ui.boxes.clear();
    EXPECT_TRUE(LogbookFiles(logbookDocument()).save(true));
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();

    addFlight(QDate(2023, 6, 7));
    ui.boxes.clear();
    EXPECT_FALSE(LogbookFiles(logbookDocument()).save(true));
    ASSERT_EQ(ui.boxes.size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99628, "01.06.2023"));
    EXPECT_EQ(ui.boxes[0].caption, properPdbTxt(10038));
}

// The question after File › New logbook… is the new logbook's, not "Open logbook".
TEST_F(WayOutWindows, TheQuestionOfANewLogbookIsTitledAsItsCommand) {
    addFlight(QDate(2023, 5, 1));
    window->setChange(true);
    ui.fileNames = {data("Neu2.XML")};
    ui.answers = {mb::kIdCancel};
    window->runCommand("New");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, properPdbTxt(49220));
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt1(97102, "Neu2"))) << ui.boxes[0].text.toStdString();
}

}  // namespace
}  // namespace vs
