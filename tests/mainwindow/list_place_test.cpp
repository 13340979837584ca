// The flight list keeps the pilot's place: the numbers it shows are the logbook's after every
// command, a caption click sorts without moving the cursor or the ticks, an import ends on
// the newest flight it brought, shown in the editor, and a synchronisation through its
// dialogs stays on the flight the pilot was on, also while its last box is up.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "../ui/ui_test_helpers.h"
#include "dialogs/settings/bar_chart.h"
#include "ui/choice_dialog.h"
#include "dialogs/import/sync_dialogs.h"
#include "logbook/logbook_sync.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "mainwindow/main_window_sync.h"
#include "ui/qt_ui_services.h"
#include "places_window_fixture.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"

namespace vs::test {

namespace {

// What Qt wrote to the log while a test ran.
QStringList& loggedMessages() {
    static QStringList messages;
    return messages;
}
QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
void noteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    loggedMessages() << text;
    if (previousHandler()) previousHandler()(type, context, text);
}

// The shared public IGC files, by name.
QStringList sharedTracks() {
    QStringList files;
    QDirIterator it(QStringLiteral(VS_SHARED_DATA) + "/igc", {"*.igc"}, QDir::Files);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

// Newest first by day and take-off, as the list's date order and the running numbers go.
QString dayAndTime(const FlightPtr& f) {
    return f->flightDate().toString("yyyyMMdd") + f->timeStart();
}

}  // namespace

class ListPlace : public PlacesWindowFixture {
protected:
    void SetUp() override {
        PlacesWindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
        window->resize(1400, 800);
        window->show();
    }
    void TearDown() override {
        setUiServices(&ui);
        setSyncDifferenceDialog({});
        setRunningFromRemovableQuery({});
        delete BaroWindow::instance(false);
        PlacesWindowFixture::TearDown();
    }
    // The first count shared IGC files, dropped on the window; FALSE when there are not so many.
    bool dropShared(int count) {
        const QStringList files = sharedTracks().mid(0, count);
        if (files.size() < count) return false;
        window->drop(files, false);
        settle();
        return true;
    }
    FlightListWindow* list() const { return listPane()->listWindow(); }
    FlightGridView* view() const { return list()->findChild<FlightGridView*>(QStringLiteral("FLIGHTBROWSER")); }
    int columnOf(const QString& symbol) const {
        const QList<GridColumn>& columns = list()->browser().columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).field.symbol == symbol) return c;
        return -1;
    }
    // One column as the pilot reads it, top row first.
    QStringList shown(const QString& symbol) const {
        QStringList texts;
        const FlightGridModel* model = list()->model();
        const int column = columnOf(symbol);
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->data(model->index(row, column), Qt::DisplayRole).toString();
        return texts;
    }
    QList<FlightPtr> ticked() const {
        QList<FlightPtr> flights;
        for (const FlightPtr& f : logbook->flights())
            if (f->marked()) flights << f;
        return flights;
    }
    // A plain click on the flight's row, as the pilot chooses a flight.
    void click(const FlightPtr& flight, const QString& symbol = "AREA") {
        const int row = listPane()->visibleFlights().indexOf(flight);
        ASSERT_GE(row, 0);
        const QModelIndex cell = list()->model()->index(row, columnOf(symbol));
        view()->scrollTo(cell);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(cell).center());
        settle();
    }
    // The list's own events and the editor's delay run out.
    void settle(int ms = 400) { QTest::qWait(ms); }
    // Keys as the desktop delivers them to the window with the keyboard: the modifiers held
    // are the application's while the shortcut runs, as on a desktop.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        // The test's key releases name the modifier let go as still held; a desktop knows
        // that nothing is held any more.
        for (const auto& [held, modifierKey] : {std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                                 std::pair{Qt::ControlModifier, Qt::Key_Control}})
            if (modifiers & held) QTest::keyRelease(window->windowHandle(), modifierKey);
        settle();
    }
    // The grid has the keyboard, as after a click into it.
    void focusGrid() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        view()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Own flights on the days given, dropped on the window as the pilot imports them.
    QList<FlightPtr> dropOwn(const QList<QDate>& days) {
        QStringList files;
        for (const QDate& day : days)
            files << flightFile(day.toString("yyyy-MM-dd") + ".igc", day, QTime(11, 0));
        window->drop(files, false);
        settle();
        QList<FlightPtr> flights;
        for (const QDate& day : days)
            if (const int at = logbook->getFlightIndexByIgc(day.toString("yyyy-MM-dd") + ".igc"); at > 0)
                flights << logbook->getFlight(at);
        return flights;
    }
    // The main window as the pilot sees it, only when VS_SHOTS names a folder.
    void shot(const QString& name) const {
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        window->grab().save(folder + "/" + name + ".png");
    }
};

// Numbers after deleting, adding, pasting and cutting: the rows read what the logbook holds,
// one to the number of flights, each once, later flights higher; the file written afterwards
// holds the same numbers.
TEST_F(ListPlace, TheListShowsTheLogbooksNumbersAfterEveryCommand) {
    if (!dropShared(9)) GTEST_SKIP() << "fewer than 9 shared IGC files beside the project";
    ASSERT_EQ(logbook->count(), 9);
    window->runCommand("Switch2GERMAN");
    const auto row = [this](int n) { return listPane()->visibleFlights().value(n); };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const QList<Step> steps{
        {"two ticked flights deleted",
         [&] {
             click(row(2));
             ctrlClick({row(5)});
             ui.choices = {2};  // the ticked flights
             ui.answers = {mb::kIdYes};
             window->runCommand("pshFlugLoeschen");
         }},
        {"one flight deleted, then another",
         [&] {
             for (int n : {0, 3}) {
                 click(row(n));
                 ui.answers = {mb::kIdYes};
                 window->runCommand("pshFlugLoeschen");
             }
         }},
        {"a new flight", [&] { window->runCommand("pshFlugNeu"); }},
        {"a flight copied and pasted",
         [&] {
             click(row(4));
             window->runCommand("pshFlugKopieren");
             window->runCommand("pshFlugEinfuegen");
         }},
        {"a flight cut",
         [&] {
             click(row(1));
             window->runCommand("pshFlugAusschneiden");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        settle();
        const QList<FlightPtr> rows = listPane()->visibleFlights();
        const QStringList numbers = shown("NR");
        ASSERT_EQ(numbers.size(), rows.size());
        QList<int> sorted;
        for (qsizetype n = 0; n < rows.size(); ++n) {
            EXPECT_EQ(numbers[n], QString::number(rows[n]->index())) << "row " << n;
            sorted << numbers[n].toInt();
        }
        // One to the number of flights, each once, in the order of the days and take-offs.
        std::sort(sorted.begin(), sorted.end());
        for (qsizetype n = 0; n < sorted.size(); ++n) EXPECT_EQ(sorted[n], n + 1);
        for (qsizetype a = 0; a < rows.size(); ++a)
            for (qsizetype b = 0; b < rows.size(); ++b)
                if (dayAndTime(rows[a]) < dayAndTime(rows[b])) {
                    EXPECT_LT(numbers[a].toInt(), numbers[b].toInt()) << "rows " << a << ", " << b;
                }
    }
    shot("numbers_after_commands_GERMAN");

    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(onDisk);
    for (const FlightPtr& f : onDisk->flights())
        EXPECT_EQ(f->index(), logbook->getFlight(logbook->getFlightIndexById(f->id()))->index());
}

// A Ctrl click ticks or unticks the flight it falls on and leaves the cursor where it was,
// in the fixed columns (number, favourite, date) as in the others: there the fixed part's own
// press moved the cursor a second time, and the tick went on and off again.
TEST_F(ListPlace, ACtrlClickTicksTheFlightInTheFixedColumnsAsInTheOthers) {
    const FlightPtr first = addFlight(QDate(2023, 7, 14));
    const FlightPtr second = addFlight(QDate(2023, 7, 15));
    const FlightPtr third = addFlight(QDate(2023, 7, 16));
    logbook->updateIndex();
    window->refreshBrowser();
    click(first);
    ASSERT_EQ(ticked(), QList<FlightPtr>{first});
    for (const char* symbol : {"AREA", "FLIGHTDATE"}) {
        SCOPED_TRACE(symbol);
        const int column = columnOf(symbol);
        ASSERT_GE(column, 0);
        QTableView* grid = column < FlightGridView::kFrozen ? view()->frozenView() : static_cast<QTableView*>(view());
        for (const FlightPtr& f : {second, third}) {
            const QModelIndex cell = list()->model()->index(listPane()->visibleFlights().indexOf(f), column);
            const bool was = f->marked();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(cell).center());
            settle();
            EXPECT_EQ(f->marked(), !was);
        }
        EXPECT_EQ(listPane()->currentFlight(), first);
    }
    EXPECT_EQ(ticked(), QList<FlightPtr>{first});
}

// A Shift range runs from the flight that was current when Shift went down: Shift let go where
// the list does not see it (over the question a click asked, say) ends the range begun before,
// and the next Shift click starts anew. The old start stayed, and the next range took flights
// between it and the current flight that the pilot never chose.
TEST_F(ListPlace, AShiftRangeStartsAnewAfterShiftWasLetGoElsewhere) {
    for (int day = 10; day < 16; ++day) addFlight(QDate(2023, 7, day));
    logbook->updateIndex();
    window->refreshBrowser();
    const QList<FlightPtr> flights = listPane()->visibleFlights();
    ASSERT_EQ(flights.size(), 6);
    const auto shiftClick = [&](const FlightPtr& f) {
        const QModelIndex cell = list()->model()->index(flights.indexOf(f), columnOf("AREA"));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, view()->visualRect(cell).center());
        settle();
    };
    click(flights[1]);
    shiftClick(flights[3]);
    ASSERT_EQ(ticked().size(), 3);
    QTest::keyRelease(window->menuBar(), Qt::Key_Shift);
    shiftClick(flights[5]);
    QList<FlightPtr> expected{flights[3], flights[4], flights[5]};
    QList<FlightPtr> now = ticked();
    std::sort(expected.begin(), expected.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, expected);
}

// A caption of the scrolled grid and one of the fixed columns: the rows take the column's
// order, the flight chosen stays current and in the editor, every tick stays.
TEST_F(ListPlace, ACaptionClickSortsAndKeepsTheFlightAndEveryTick) {
    if (!dropShared(8)) GTEST_SKIP() << "fewer than 8 shared IGC files beside the project";
    window->runCommand("Switch2GERMAN");
    const FlightPtr chosen = listPane()->visibleFlights().value(5);
    for (const char* symbol : {"XCPOINTS", "MAXA1", "FLIGHTDATE"}) {
        SCOPED_TRACE(symbol);
        // A plain click on another row and back: the chosen flight alone is ticked.
        click(listPane()->visibleFlights().value(0) == chosen ? listPane()->visibleFlights().value(1)
                                                               : listPane()->visibleFlights().value(0));
        click(chosen);
        ASSERT_EQ(ticked(), QList<FlightPtr>{chosen});
        // The editor follows after its delay, which a loaded machine stretches.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorPane()->flight() == chosen; }, 5000));
        const int column = columnOf(symbol);
        ASSERT_GE(column, 0);
        const bool frozen = column < FlightGridView::kFrozen;
        QTableView* grid = frozen ? view()->frozenView() : static_cast<QTableView*>(view());
        QHeaderView* header = grid->horizontalHeader();
        view()->scrollTo(list()->model()->index(0, column));
        const auto clickCaption = [&] {
            const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            settle();
        };
        // The pilot's flight alone ticked, then all of them ("mark all").
        for (const bool all : {false, true}) {
            if (all) {
                ASSERT_TRUE(listPane()->runCommand("PSHMARK"));
                ASSERT_EQ(ticked().size(), logbook->count());
            }
            const QList<FlightPtr> before = ticked();
            clickCaption();
            EXPECT_EQ(listPane()->currentFlight(), chosen);
            EXPECT_EQ(ticked(), before);
            if (!all) {
                EXPECT_EQ(editorPane()->flight(), chosen);
            }
            if (QString(symbol) == "MAXA1") {
                QList<int> heights;
                for (const QString& text : shown(symbol)) heights << text.toInt();
                QList<int> ascending = heights;
                std::sort(ascending.begin(), ascending.end());
                EXPECT_TRUE(heights == ascending || heights == QList<int>(ascending.rbegin(), ascending.rend()));
            }
            if (all && QString(symbol) == "MAXA1") shot("sort_keeps_flight_and_ticks_GERMAN");
        }
    }
}

// Ticks do not pile up across filters: a flight the list hides keeps no tick, and a click
// after filtering chooses that flight alone, shown in the editor and counted in the status
// bar; the totals beside the editor count the flights the filter lets through at once.
TEST_F(ListPlace, AClickAfterAFilterChoosesThatFlightAloneAndTheTotalsFollowTheFilter) {
    QHash<int, QList<FlightPtr>> year;
    for (const int y : {2018, 2019, 2020})
        for (int n = 1; n <= (y == 2019 ? 5 : 4); ++n) year[y] << addFlight(QDate(y, n + 2, 10 + n));
    logbook->updateIndex();
    window->refreshBrowser();
    editorPane()->setStatMode(4);
    const int all = logbook->count();
    const auto status = [this] { return window->statusText("COUNT"); };
    // The totals' first row counts the flights.
    const auto totalFlights = [this] {
        const auto* chart = editorPane()->editor()->findChild<BarChart*>();
        return chart && !chart->rows().isEmpty() ? chart->rows().first().valueText.section(' ', 0, 0) : QString();
    };
    const auto days = [](const QList<FlightPtr>& flights) {
        QStringList d;
        for (const FlightPtr& f : flights) d << f->flightDate().toString("yyyy-MM-dd");
        return d.join(", ").toStdString();
    };
    const auto chosenAlone = [&](const FlightPtr& f) {
        EXPECT_EQ(days(ticked()), days({f}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editorPane()->flight() == f; }, 5000)) << "the editor shows it";
    };
    struct Step {
        const char* what;
        QString filter;       // typed into the toolbar's box
        FlightPtr before;     // clicked before filtering
        FlightPtr after;      // clicked once filtered
        QList<FlightPtr> ctrl;  // Ctrl clicks beside it before filtering
    };
    const QList<Step> steps{
        {"the current flight stays shown", "2019", year[2019][1], year[2019][3], {}},
        {"the current flight is hidden", "2018", year[2020][0], year[2018][2], {}},
        {"Ctrl ticks shown and hidden", "2019", year[2019][0], year[2019][4], {year[2019][2], year[2020][1]}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        filterList("");
        click(step.before);
        ctrlClick(step.ctrl);
        filterList(step.filter);
        settle();
        const int shownCount = static_cast<int>(listPane()->visibleFlights().size());
        for (const FlightPtr& f : logbook->flights()) {
            if (f->marked()) {
                EXPECT_TRUE(listPane()->visibleFlights().contains(f)) << "a hidden flight keeps a tick";
            }
        }
        EXPECT_EQ(totalFlights().toStdString(), std::to_string(shownCount));
        click(step.after);
        chosenAlone(step.after);
        EXPECT_EQ(status().toStdString(), QString("%1 / %2 [1]").arg(shownCount).arg(all).toStdString());
        EXPECT_EQ(totalFlights().toStdString(), std::to_string(shownCount));
        if (step.filter == "2019") shot("ticks_after_filter");
    }
    // A filter nothing passes: the editor shows none of the logbook's flights (a blank one),
    // the totals count none.
    filterList("1999");
    settle();
    EXPECT_TRUE(listPane()->visibleFlights().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logbook->flights().contains(editorPane()->flight()); }, 5000))
        << "the editor still shows a flight the list hides";
    EXPECT_EQ(totalFlights().toStdString(), "0");
    // Cleared, the list shows every flight and stands on its first, shown in the editor; the
    // filter ticks none of them, a flight is ticked by the pilot.
    filterList("");
    settle();
    EXPECT_EQ(status().toStdString(), QString("%1 / %1 [0]").arg(all).toStdString());
    EXPECT_TRUE(ticked().isEmpty()) << days(ticked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editorPane()->flight() == listPane()->currentFlight(); }, 5000));
    EXPECT_EQ(totalFlights().toStdString(), std::to_string(all));
}

// An import of several flights ends on the newest of them, shown in the editor and ticked
// alone (several ticks would be a group edit with a blank editor); an import that brings
// nothing stays on the flight the pilot was on.
TEST_F(ListPlace, AnImportEndsOnTheNewestFlightItBroughtShownInTheEditor) {
    const QStringList files = sharedTracks().mid(0, 6);
    if (files.size() < 6) GTEST_SKIP() << "fewer than 6 shared IGC files beside the project";
    window->runCommand("Switch2GERMAN");
    window->drop({flightFile("own.igc", QDate(2015, 6, 1), QTime(11, 0))}, false);
    settle();
    const FlightPtr own = listPane()->currentFlight();
    ASSERT_TRUE(own);
    ASSERT_EQ(editorPane()->flight(), own);

    window->drop(files, false);
    settle();
    ASSERT_EQ(logbook->count(), 7);
    FlightPtr newest;
    for (const FlightPtr& f : logbook->flights())
        if (f != own && (!newest || dayAndTime(f) > dayAndTime(newest))) newest = f;
    EXPECT_EQ(listPane()->currentFlight(), newest);
    EXPECT_EQ(editorPane()->flight(), newest);
    EXPECT_EQ(ticked(), QList<FlightPtr>{newest});
    EXPECT_EQ(window->statusText("COUNT"), "7 / 7 [1]");
    shot("import_shows_newest_GERMAN");
    // A click on the row that is current keeps it in the editor.
    click(newest);
    EXPECT_EQ(editorPane()->flight(), newest);

    // Nothing comes of a broken file: the pilot stays on his flight.
    click(own);
    const QString broken = program.path() + "incoming/broken.igc";
    ASSERT_TRUE(writeFile(broken, "not an igc file at all"));
    window->drop({broken}, false);
    settle();
    EXPECT_EQ(logbook->count(), 7);
    EXPECT_EQ(listPane()->currentFlight(), own);
    EXPECT_EQ(editorPane()->flight(), own);
}

// The program's way: the flight chosen with a click, its remarks edited in the editor and
// saved, the logbook saved, then the synchronisation dialog, the folder dialog on the folder
// synchronised before, the list of differences and the closing box, each the real one with
// the events running. While the box is up and afterwards the list, the editor and the chart
// window are on the pilot's flight.
TEST_F(ListPlace, ASynchronisationThroughItsDialogsStaysOnThePilotsFlight) {
    if (!dropShared(6)) GTEST_SKIP() << "fewer than 6 shared IGC files beside the project";
    window->runCommand("Switch2GERMAN");
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    setRunningFromRemovableQuery([] { return false; });
    installSyncDifferenceDialog();
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    // The first synchronisation makes the folder "Logbuch" there.
    ui.fileNames = {other.path()};
    ui.answers = {mb::kIdYes};
    window->runCommand("SynchPath");
    ASSERT_EQ(currentConfig()->lastSyncFolder, other.path() + "/Logbuch");
    settle();

    const FlightPtr chosen = listPane()->visibleFlights().value(3);
    click(chosen);
    ASSERT_EQ(editorPane()->flight(), chosen);
    window->runCommand("SHOWDLGBAROMODAL");
    settle();
    ASSERT_TRUE(BaroWindow::instance(false));
    auto* remarks = editorPane()->editor()->control<QPlainTextEdit>("REMARKS");
    ASSERT_TRUE(remarks);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(remarks, &focus);
    remarks->setPlainText("Thermik am Grat");
    editorPane()->editor()->pshSave();
    ASSERT_EQ(chosen->remarks(), "Thermik am Grat");
    window->runCommand("SaveForced");
    ASSERT_FALSE(window->changed());

    QtUiServices real;
    real.setOwner(window);
    setUiServices(&real);
    QStringList dialogs;
    FlightPtr listDuringBox, editorDuringBox, chartDuringBox;
    QElapsedTimer boxUp;
    QTimer pilot;
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        const auto press = [](QAbstractButton* b) { QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection); };
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The pilot reads the box for a while: the list's delays run out meanwhile.
            if (!boxUp.isValid()) boxUp.start();
            if (boxUp.elapsed() < 600) return;
            dialogs << "box";
            listDuringBox = listPane()->currentFlight();
            editorDuringBox = editorPane()->flight();
            chartDuringBox = BaroWindow::instance(false) ? BaroWindow::instance(false)->flight() : nullptr;
            shot("sync_box_keeps_flight_GERMAN");
            press(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0));
            boxUp.invalidate();
        } else if (auto* folders = qobject_cast<QFileDialog*>(modal)) {
            dialogs << "folder";
            folders->setDirectory(currentConfig()->lastSyncFolder);
            folders->selectFile(currentConfig()->lastSyncFolder);
            QMetaObject::invokeMethod(folders, "accept", Qt::QueuedConnection);
        } else if (auto* sync = qobject_cast<DlgSync3*>(modal)) {
            dialogs << "sync";
            press(sync->folderButton());
        } else if (auto* differences = qobject_cast<DlgSync3Diff*>(modal)) {
            dialogs << "differences";
            press(differences->okButton());
        }
    });
    pilot.start(100);
    window->runCommand("Sync");
    settle();
    pilot.stop();
    setUiServices(&ui);

    EXPECT_EQ(dialogs, QStringList({"sync", "folder", "differences", "box"}));
    EXPECT_EQ(listDuringBox, chosen);
    EXPECT_EQ(editorDuringBox, chosen);
    EXPECT_EQ(chartDuringBox, chosen);
    EXPECT_EQ(listPane()->currentFlight(), chosen);
    EXPECT_EQ(editorPane()->flight(), chosen);
    ASSERT_TRUE(BaroWindow::instance(false));
    EXPECT_EQ(BaroWindow::instance(false)->flight(), chosen);
    // The remark went over.
    const LogbuchPtr there = Logbuch::readFile(other.path() + "/Logbuch/DATA/Flugbuch.XML");
    ASSERT_TRUE(there);
    EXPECT_EQ(there->getFlight(there->getFlightIndexById(chosen->id()))->remarks(), "Thermik am Grat");
}

// A synchronisation that hands a changed flight to the other logbook while the pilot keeps a
// flight of the other side out: the other logbook numbers its flights, the one handed over
// among them; the list here still reads one to the number of its flights.
TEST_F(ListPlace, ASynchronisationLeavesTheNumbersOfThisLogbook) {
    if (!dropShared(4)) GTEST_SKIP() << "fewer than 4 shared IGC files beside the project";
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    setRunningFromRemovableQuery([] { return false; });
    installSyncDifferenceDialog();
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    ui.fileNames = {other.path()};
    ui.answers = {mb::kIdYes};
    window->runCommand("SynchPath");
    const QString theirs = other.path() + "/Logbuch/DATA/Flugbuch.XML";
    // The other side gains a flight older than all of these.
    const LogbuchPtr there = Logbuch::readFile(theirs);
    ASSERT_TRUE(there);
    auto old = Flight::create();
    old->setFlightDate(QDate(1999, 6, 1));
    old->setTimeStart("12:00");
    old->setTimeLand("13:00");
    old->setId("1999060112001300");
    there->addFlight(old, false, 0, true, true);
    ASSERT_TRUE(there->writeToFile(theirs, false));
    // Here the newest flight gets a remark.
    const FlightPtr changed = listPane()->visibleFlights().value(0);
    changed->setRemarks("Thermik am Grat");
    window->setChange(true);
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));

    // The pilot clicks the other side's flight twice (to be taken, then nothing) and says OK.
    whenShown<DlgSync3Diff>([](DlgSync3Diff& d) {
        const QList<SyncDifference>& rows = *d.model()->list();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].here) continue;
            const QRect cell = d.grid()->visualRect(d.model()->index(row, d.model()->columnCount() - 1));
            for (int n = 0; n < 2; ++n) QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        }
        d.okButton()->click();
    });
    ui.fileNames = {currentConfig()->lastSyncFolder};
    window->runCommand("SynchPath");
    EXPECT_EQ(logbook->count(), 4);
    const LogbuchPtr after = Logbuch::readFile(theirs);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->count(), 5);
    EXPECT_EQ(after->getFlight(after->getFlightIndexById(changed->id()))->remarks(), "Thermik am Grat");
    EXPECT_EQ(shown("NR"), QStringList({"4", "3", "2", "1"})) << shown("NR").join(", ").toStdString();
}


// Copy and paste with the keys, as the pilot presses them: the copy lands beside its original
// in the list's order, alone ticked and current and shown in the editor, whichever of the
// paste keys, in whichever order and under whichever filter; Shift+Del afterwards asks about
// the copy alone, and the original keeps its track.
TEST_F(ListPlace, APastedFlightIsTickedAloneCurrentAndBesideItsOriginal) {
    const QList<FlightPtr> own = dropOwn({QDate(2024, 1, 10), QDate(2024, 2, 10), QDate(2024, 3, 5),
                                          QDate(2024, 3, 20), QDate(2024, 4, 10), QDate(2024, 5, 10)});
    ASSERT_EQ(own.size(), 6);
    ASSERT_NO_FATAL_FAILURE(focusGrid());
    const FlightPtr original = own[1];
    const QString track = data("Flugbuch/") + original->igc();
    ASSERT_TRUE(QFileInfo::exists(track));
    // Day and take-off as the list orders them.
    const auto inOrder = [this](bool newestFirst) {
        const QList<FlightPtr> rows = listPane()->visibleFlights();
        for (qsizetype n = 1; n < rows.size(); ++n)
            if (newestFirst ? dayAndTime(rows[n - 1]) < dayAndTime(rows[n]) : dayAndTime(rows[n - 1]) > dayAndTime(rows[n]))
                return false;
        return true;
    };
    struct Case {
        const char* what;
        Qt::KeyboardModifiers copy;
        Qt::Key copyKey;
        Qt::KeyboardModifiers paste;
        Qt::Key pasteKey;
        std::function<void()> before;
        bool newestFirst;
    };
    const auto sortByDate = [&](int clicks) {
        QHeaderView* header = view()->frozenView()->horizontalHeader();
        const int column = columnOf("FLIGHTDATE");
        for (int n = 0; n < clicks; ++n) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
            settle();
        }
    };
    const QList<Case> cases{
        {"Ctrl+Ins, Shift+Ins", Qt::ControlModifier, Qt::Key_Insert, Qt::ShiftModifier, Qt::Key_Insert, [] {}, true},
        {"Ctrl+C, Ctrl+V", Qt::ControlModifier, Qt::Key_C, Qt::ControlModifier, Qt::Key_V, [] {}, true},
        {"sorted by date, oldest first", Qt::ControlModifier, Qt::Key_Insert, Qt::ShiftModifier, Qt::Key_Insert,
         [&] { sortByDate(1); }, false},
        {"sorted by date, newest first", Qt::ControlModifier, Qt::Key_Insert, Qt::ControlModifier, Qt::Key_V,
         [&] { sortByDate(2); }, true},
        {"filtered to March", Qt::ControlModifier, Qt::Key_Insert, Qt::ShiftModifier, Qt::Key_Insert,
         [&] { filterList("03.2024"); }, true},
    };
    // The ticks the pilot sees: a filter keeps those of the flights it hides.
    const auto tickedShown = [this] { return window->visibleAndCheckedFlights(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const FlightPtr from = c.what == QString("filtered to March") ? own[2] : original;
        ASSERT_TRUE(listPane()->visibleFlights().contains(from));
        // The flight, another and the flight again: the pilot's choice alone ticked (the first
        // move after a filter keeps the ticks).
        const QList<FlightPtr> rows = listPane()->visibleFlights();
        for (const FlightPtr& f : {from, rows.value(rows.indexOf(from) == 0 ? 1 : 0), from}) click(f);
        ASSERT_TRUE(tickedShown() == QList<FlightPtr>{from})
            << tickedShown().size() << " ticked of " << listPane()->visibleFlights().size() << ": "
            << shown("FLIGHTDATE").join(", ").toStdString() << " current "
            << listPane()->currentFlight()->flightDate().toString().toStdString() << " ticked "
            << tickedShown().value(0)->flightDate().toString().toStdString();
        const int count = logbook->count();
        press(c.copyKey, c.copy);
        ASSERT_EQ(listPane()->flightInBuffer(), from);
        // Twice: each paste leaves its own copy alone ticked.
        for (int n = 0; n < 2; ++n) {
            press(c.pasteKey, c.paste);
            ASSERT_EQ(logbook->count(), count + n + 1);
            const FlightPtr copy = listPane()->currentFlight();
            ASSERT_TRUE(copy);
            ASSERT_NE(copy, from);
            EXPECT_EQ(copy->flightDate(), from->flightDate());
            EXPECT_TRUE(tickedShown() == QList<FlightPtr>{copy}) << tickedShown().size() << " ticked";
            EXPECT_TRUE(QTest::qWaitFor([&] { return editorPane()->flight() == copy; }, 5000));
            EXPECT_TRUE(inOrder(c.newestFirst));
            const QList<FlightPtr> rows = listPane()->visibleFlights();
            EXPECT_EQ(std::abs(rows.indexOf(copy) - rows.indexOf(from)), n + 1);
            // The grid's cursor is on the copy's row.
            EXPECT_EQ(view()->currentIndex().row(), rows.indexOf(copy));
        }
        shot(QString("paste_%1").arg(c.what).replace(' ', '_').replace(',', ""));
        // Shift+Del asks about the flight the pilot sees chosen: the last copy.
        const FlightPtr last = listPane()->currentFlight();
        ui.boxes.clear();
        ui.offers.clear();
        ui.answers = {mb::kIdYes};
        press(Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_TRUE(ui.offers.isEmpty());
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(12503)));
        EXPECT_EQ(logbook->count(), count + 1);
        EXPECT_EQ(logbook->getFlightIndexById(last->id()), 0);
        EXPECT_NE(logbook->getFlightIndexById(from->id()), 0);
        EXPECT_FALSE(from->igc().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(data("Flugbuch/") + from->igc()));
        // Back to the six, the list as it was.
        for (const FlightPtr& f : logbook->flights())
            if (!own.contains(f)) logbook->removeFlight(f, true);
        filterList("");
        window->refreshBrowser();
        settle();
    }
    EXPECT_TRUE(QFileInfo::exists(track));

    // Saved and read again, as at the next start: the copy is a flight of its own without
    // the original's files, and the original keeps them.
    click(original);
    press(Qt::Key_Insert, Qt::ControlModifier);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    const FlightPtr copy = listPane()->currentFlight();
    ASSERT_NE(copy, original);
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count(), 7);
    const FlightPtr copyRead = onDisk->getFlight(onDisk->getFlightIndexById(copy->id()));
    ASSERT_TRUE(copyRead);
    EXPECT_TRUE(copyRead->igc().isEmpty());
    EXPECT_EQ(copyRead->flightDate(), original->flightDate());
    EXPECT_EQ(onDisk->getFlight(onDisk->getFlightIndexById(original->id()))->igc(), original->igc());
    EXPECT_TRUE(QFileInfo::exists(track));
}


// "Take the places from the flight" and its neighbours of the Places and Tools menus that run
// over the ticked flights and end with a box, through their own dialogs answered with the
// keys: afterwards the pilot's flight is current in the cell he clicked, ticked and shown in
// the editor; the Return that closed the box opens no cell editor, and the letters typed next
// go into the pilot's flight alone.
TEST_F(ListPlace, ACommandOverTheTickedFlightsKeepsThePilotsFlightAndCell) {
    const QList<FlightPtr> own = dropOwn({QDate(2022, 3, 21), QDate(2023, 6, 2), QDate(2023, 8, 14),
                                          QDate(2024, 5, 1), QDate(2025, 2, 8)});
    ASSERT_EQ(own.size(), 5);
    ASSERT_NO_FATAL_FAILURE(focusGrid());
    loggedMessages().clear();
    previousHandler() = qInstallMessageHandler(noteMessage);
    struct Case {
        const char* command;
        FlightPtr pilot;
        QString typed;
    };
    const QList<Case> cases{
        {"RefreshLocationDataFromFlight", own[0], "Bergland"},
        {"RefreshLocationData", own[1], "Talwind"},
        {"RefreshLocationDataForced", own[2], "Nordhang"},
        {"AllKMLfromIGC", own[0], "Gipfel"},
        {"ReReadAllIGCRawData", own[1], "Seeufer"},
    };
    QtUiServices real;
    real.setOwner(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        click(c.pilot, "START");
        ASSERT_EQ(listPane()->currentFlight(), c.pilot);
        // The pilot answers each window with the keys: the ticked flights, then Return.
        QStringList answered;
        QTimer pilot;
        QObject::connect(&pilot, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !modal->windowHandle()) return;
            if (auto* choice = qobject_cast<DlgAuswahl*>(modal)) {
                choice->group()->button(2)->click();
                answered << "choice";
            } else if (qobject_cast<QMessageBox*>(modal)) {
                answered << "box";
            } else {
                return;
            }
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        });
        pilot.start(200);
        setUiServices(&real);
        window->runCommand(c.command);
        settle();
        pilot.stop();
        setUiServices(&ui);
        // Reading the tracks again ends without a box.
        if (QString(c.command) != "ReReadAllIGCRawData") {
            EXPECT_EQ(answered.value(answered.size() - 1), "box");
        }
        EXPECT_EQ(listPane()->currentFlight(), c.pilot);
        EXPECT_EQ(view()->currentIndex().row(), listPane()->visibleFlights().indexOf(c.pilot));
        EXPECT_EQ(view()->currentIndex().column(), columnOf("START"));
        EXPECT_TRUE(ticked() == QList<FlightPtr>{c.pilot});
        EXPECT_TRUE(QTest::qWaitFor([&] { return editorPane()->flight() == c.pilot; }, 5000));
        // No cell editor is open: the grid itself has the main window's keyboard (which the
        // test's screen may not give back to the window after a progress window).
        EXPECT_EQ(window->focusWidget(), view())
            << (window->focusWidget() ? window->focusWidget()->metaObject()->className() : "none");
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        shot(QString("after_%1").arg(c.command));
        // Typed and confirmed with Return: into the pilot's take-off, no other flight's.
        for (const QChar letter : c.typed) QTest::keyClick(window->windowHandle(), letter.toLatin1());
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        for (const FlightPtr& f : logbook->flights()) {
            const bool typedHere = f->start().contains(c.typed) || f->area().contains(c.typed);
            EXPECT_EQ(typedHere, f == c.pilot) << f->flightDate().toString().toStdString();
        }
        EXPECT_TRUE(c.pilot->start().endsWith(c.typed)) << c.pilot->start().toStdString();
    }
    qInstallMessageHandler(previousHandler());
    for (const QString& m : loggedMessages()) EXPECT_FALSE(m.contains("does not belong")) << m.toStdString();
}

}  // namespace vs::test
