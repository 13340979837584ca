// The main window offscreen: its menu, toolbar and status bar, the routing of commands by
// name with the not-implemented box, the changed marks, the status items and their clicks,
// dropped files, the flight class of an empty logbook, the selection of flights and closing.

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractButton>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QComboBox>

#include "app/application.h"
#include "foundation/yes_no_cancel.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "tracks/thermal_limits.h"
#include "foundation/texts.h"
#include "logbook/flight_set.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "ui/ui_settings.h"
#include <QLabel>

#include "ui/status_bar.h"
#include "ui/window_snapping.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/list_environment.h"
#include "mainwindow/settings_wiring.h"
#include "ui/window_manager.h"
#include "places/location.h"
#include "places/places_classes.h"
#include "window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/main_window_sync.h"

namespace vs {
namespace {

using MainWindow = test::WindowFixture;

TEST_F(MainWindow, OpensWithMenuToolbarStatusBarAndPanes) {
    EXPECT_EQ(window->objectName(), "SHELL");
    EXPECT_EQ(SdiLogbuch::instance(), window);
    EXPECT_EQ(window->minimumSize(), QSize(1024, 580));
    EXPECT_EQ(window->menuBar()->actions().size(), 7);
    EXPECT_EQ(window->menuBar()->actions().first()->text().remove(QLatin1Char('&')), pdbTxt(40310));
    ASSERT_TRUE(window->toolbar());
    EXPECT_GE(window->toolbar()->actions().size(), 10);
    EXPECT_EQ(window->windowTitle(),
              "Volatiscriptor " + versionText() + " - " + data("Flugbuch.XML"));
    QStringList items;
    for (const char* name : {"MEMINFO", "MAGNETIC", "DOWNLOAD", "OWNMAPS", "THERMALS", "ONLINE",
                             "CHANGED", "LOCATIONS", "FILTER", "COUNT"}) {
        ASSERT_TRUE(window->statusBarItems()->item(name)) << name;
    }
    EXPECT_EQ(window->statusBarItems()->item("MAGNETIC")->width(), 18);
    EXPECT_EQ(window->statusBarItems()->item("COUNT")->width(), 150);
    EXPECT_EQ(window->statusText("FILTER"), pdbTxt(12619));
    EXPECT_EQ(window->statusIcon("CHANGED"), "ICOLED10GREEN");
    // The fast start leaves the connection alone until it is asked for.
    EXPECT_EQ(window->statusIcon("ONLINE"), "");
    EXPECT_TRUE(window->online());
    EXPECT_EQ(window->statusIcon("ONLINE"), "ICONOPING");
    EXPECT_EQ(window->statusIcon("MAGNETIC"), "ICONOMAGNETIC");
    EXPECT_EQ(window->statusIcon("THERMALS"), "ICOTHERMALSOFF");
    EXPECT_EQ(window->statusText("LOCATIONS"),
              properPdbTxt(10080) + ": 0 / " + properPdbTxt(10081) + ": 0");
    ASSERT_TRUE(listPane());
    ASSERT_TRUE(editorPane());
    EXPECT_EQ(editorPane()->editor()->className(), "DTAFLIGHT");
    EXPECT_EQ(listPane()->listWindow()->window(), window);
    EXPECT_EQ(editorPane()->editor()->window(), window);
    EXPECT_TRUE(window->windowManager());
    EXPECT_FALSE(enabled("SaveForced"));
}

TEST_F(MainWindow, AfterALanguageSwitchTheStatusBarSpeaksItAndShowsItsTextsWhole) {
    window->switchToLanguage("GERMAN");
    EXPECT_EQ(window->statusText("FILTER"), "kein Filter");
    window->switchToLanguage("FRENCH");
    EXPECT_EQ(window->statusText("FILTER"), "aucun filtre");
    QLabel* places = window->statusBarItems()->item("LOCATIONS");
    ASSERT_TRUE(places);
    EXPECT_TRUE(places->text().contains(properPdbTxt(10081)));
    // "Espaces aériens" is longer than the item's nominal width: the item grows.
    EXPECT_GE(places->width(), places->fontMetrics().horizontalAdvance(places->text()));
    EXPECT_EQ(window->statusBarItems()->item("COUNT")->width(), 150);
    window->switchToLanguage("ENGLISH");
    EXPECT_EQ(window->statusText("FILTER"), "no filter");
}

// The list is built anew for the new language; the pilot stays on the flight he was on.
TEST_F(MainWindow, ALanguageSwitchKeepsTheCurrentFlight) {
    window->show();
    addFlight(QDate(2023, 5, 1));
    const FlightPtr current = addFlight(QDate(2023, 5, 2));
    addFlight(QDate(2023, 5, 3));
    window->refreshBrowser();
    listPane()->gotoFlight(current);
    ASSERT_EQ(listPane()->currentFlight(), current);
    QTRY_COMPARE(editorPane()->editor()->flight(), current);
    for (const char* language : {"FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(language);
        EXPECT_EQ(listPane()->currentFlight(), current);
        QTRY_COMPARE(editorPane()->editor()->flight(), current);
    }
}

// The pilot opens the menu bar's entry that holds the command and clicks the command in
// the menu that drops down, as real mouse events; the menu is shown while it is handled.
void chooseFromMenuBar(SdiLogbuch& window, const QString& event) {
    QAction* command = nullptr;
    for (const auto& [name, number] : window.menu()->itemList())
        if (name.compare(event, Qt::CaseInsensitive) == 0) command = window.menu()->action(number);
    ASSERT_TRUE(command) << event.toStdString();
    QMenuBar* bar = window.menuBar();
    QAction* top = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->menu() && entry->menu()->actions().contains(command)) top = entry;
    ASSERT_TRUE(top) << "a menu of the menu bar holds " << event.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && !bar->actionGeometry(top).isEmpty(); }));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* popup = top->menu();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    const QPoint at = popup->actionGeometry(command).center();
    QTest::mouseMove(popup, at);
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
}

// The language lines rebuild the whole menu, the one that was clicked among it.
TEST_F(MainWindow, TheLanguageLinesOfTheMenuSwitchTheLanguage) {
    window->show();
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    QTemporaryDir screenshots;
    struct Case {
        const char* event;
        const char* language;
        const char* filter;
    };
    for (const Case& c : {Case{"Switch2German", "GERMAN", "kein Filter"},
                          Case{"Switch2French", "FRENCH", "aucun filtre"},
                          Case{"Switch2English", "ENGLISH", "no filter"}}) {
        SCOPED_TRACE(c.event);
        ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(*window, c.event));
        ASSERT_TRUE(QTest::qWaitFor([&] { return currentConfig()->language.name == c.language; }));
        EXPECT_EQ(window->statusText("FILTER"), c.filter);
        // The new menu bar and toolbar take the old ones' place.
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return window->menuBar()->isVisible() && window->toolbar() && window->toolbar()->isVisible();
        }));
        test::grabToPng(window, screenshots.path(), QStringLiteral("main-window-") + c.language);
        EXPECT_EQ(window->menuBar()->actions().first()->text().remove(QLatin1Char('&')), pdbTxt(40310));
        EXPECT_FALSE(enabled(c.event));
    }
    // The toolbar's flag does the same.
    QAction* german = nullptr;
    for (const auto& [name, number] : window->menu()->itemList())
        if (name == "SWITCH2GERMAN") german = window->menu()->action(number);
    ASSERT_TRUE(german);
    QWidget* flag = window->toolbar()->widgetForAction(german);
    ASSERT_TRUE(flag);
    QTest::mouseClick(flag, Qt::LeftButton);
    EXPECT_EQ(window->statusText("FILTER"), "kein Filter");
    // The program goes on answering its menu (a logbook with flights keeps its class).
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(*window, "SetLogbuchClass"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ui.boxes.isEmpty(); }));
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12129));
}

TEST_F(MainWindow, ACommandWithoutItsWindowSaysSoAndChangesNothing) {
    EXPECT_FALSE(window->runCommand("NoSuchCommand"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "The function NOSUCHCOMMAND is not implemented yet.");
    EXPECT_EQ(ui.boxes[0].caption, "System");
    EXPECT_FALSE(window->changed());
    // A menu entry reaches the same registry.
    int sticksAsked = 0;
    setUsbStickChooser([&sticksAsked](bool, bool) {
        ++sticksAsked;
        return std::optional<UsbInfo>();
    });
    for (const auto& [event, number] : window->menu()->itemList())
        if (event == "INSTALLONUSB") window->menu()->action(number)->trigger();
    setUsbStickChooser({});
    EXPECT_EQ(sticksAsked, 1);
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST_F(MainWindow, ChangedMarksShowInTheIconAndTheSaveEntry) {
    window->setChange(true);
    EXPECT_EQ(window->statusIcon("CHANGED"), "ICOLED10GREENRED");
    EXPECT_TRUE(enabled("SaveForced"));
    window->setChangeLocations(true);
    EXPECT_EQ(window->statusIcon("CHANGED"), "ICOLED10RED");
    window->setChange(false);
    EXPECT_EQ(window->statusIcon("CHANGED"), "ICOLED10REDGREEN");
    EXPECT_TRUE(enabled("SaveForced"));
    window->setChangeLocations(false);
    EXPECT_EQ(window->statusIcon("CHANGED"), "ICOLED10GREEN");
    EXPECT_FALSE(enabled("SaveForced"));
    // A flight that changes tells the window through the logbook's services.
    markLogbookChanged();
    EXPECT_TRUE(window->changed());
}

TEST_F(MainWindow, LanguageEntriesAndTheCopyBufferGroups) {
    EXPECT_FALSE(enabled("Switch2English"));
    EXPECT_TRUE(enabled("Switch2German"));
    window->runCommand("Switch2German");
    EXPECT_EQ(currentConfig()->language.name, "GERMAN");
    EXPECT_FALSE(enabled("Switch2German"));
    EXPECT_TRUE(enabled("Switch2English"));
    EXPECT_EQ(window->menuBar()->actions().first()->text().remove(QLatin1Char('&')), pdbTxt(40310));
    window->runCommand("Switch2English");

    // The five flight commands go to the list's own commands, whatever their case.
    const FlightPtr kept = addFlight(QDate(2023, 5, 1));
    const FlightPtr gone = addFlight(QDate(2023, 5, 2));
    window->refreshBrowser();
    listPane()->gotoFlight(kept);
    window->runCommand("PSHFLUGKOPIEREN");
    EXPECT_EQ(listPane()->flightInBuffer(), kept);
    listPane()->gotoFlight(gone);
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    window->runCommand("pshFlugLoeschen");
    ASSERT_EQ(ui.boxes.size(), 1);  // the question before deleting
    EXPECT_EQ(listPane()->visibleFlights(), QList<FlightPtr>{kept});
    EXPECT_EQ(logbook->count(), 1);
}

TEST_F(MainWindow, CountsAndTheFilterAndThermalsClicks) {
    const FlightPtr ticked = addFlight(QDate(2023, 5, 1));
    ticked->setArea("Wank");
    addFlight(QDate(2023, 5, 2))->setArea("Brauneck");
    addFlight(QDate(2023, 5, 3))->setArea("Wank");
    window->refreshBrowser();
    listPane()->gotoFlight(ticked);
    EXPECT_EQ(window->statusText("COUNT"), "3 / 3 [1]");
    window->refreshStatusBarCount(0);
    EXPECT_EQ(window->statusText("COUNT"), "0 / 3 [1]");

    // Without a filter the click leaves the list as it is.
    window->notifyFilterClick();
    EXPECT_EQ(listPane()->visibleFlights().size(), 3);
    ASSERT_NO_FATAL_FAILURE(filterList("WANK"));
    EXPECT_EQ(listPane()->visibleFlights().size(), 2);
    EXPECT_EQ(window->statusText("COUNT"), "2 / 3 [1]");
    EXPECT_EQ(window->statusText("FILTER"), currentFilterCaption());
    window->show();
    QLabel* filter = window->statusBarItems()->item("FILTER");
    QTest::mouseClick(window->statusBar(), Qt::LeftButton, {},
                      filter->geometry().center());
    EXPECT_TRUE(listPane()->filter().isEmpty());
    EXPECT_EQ(listPane()->visibleFlights().size(), 3);
    EXPECT_EQ(window->statusText("FILTER"), pdbTxt(14017));

    // The thermals icon opens the thresholds (here answered by a stand-in editor).
    int edits = 0;
    setThermalLimitsEditor([&edits](QWidget*, ThermalLimits&) {
        ++edits;
        return false;
    });
    QLabel* thermals = window->statusBarItems()->item("THERMALS");
    QTest::mouseClick(window->statusBar(), Qt::LeftButton, {}, thermals->geometry().center());
    setThermalLimitsEditor({});
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(MainWindow, StatusTogglesWriteTheSettings) {
    window->notifyMagneticClick();
    EXPECT_TRUE(currentConfig()->magneticWindow);
    EXPECT_EQ(window->statusIcon("MAGNETIC"), "ICOMAGNETIC");
    EXPECT_TRUE(QFileInfo::exists(currentConfig()->fullPath()));
    window->notifyOwnMapsClick();
    EXPECT_TRUE(currentConfig()->ownMaps);
    EXPECT_EQ(window->statusIcon("OWNMAPS"), "ICOOWNMAPS");
    // Switching magnetism off forgets every docking.
    QWidget tool;
    tool.show();
    window->windowManager()->dockWindow(&tool);
    window->notifyMagneticClick();
    EXPECT_TRUE(window->windowManager()->dockedWindows().isEmpty());
}

TEST_F(MainWindow, TheConnectionTestNeverHoldsUpTheWindow) {
    currentConfig()->noPing = false;
    ConnectionProbe::setTest([] { return true; });
    EXPECT_FALSE(window->online());  // nothing known yet: a test runs in the background
    EXPECT_EQ(window->statusIcon("ONLINE"), "ICOOFFLINE");
    window->connectionProbe()->wait();
    EXPECT_EQ(window->statusIcon("ONLINE"), "ICOONLINE");
    EXPECT_TRUE(window->online());
}

TEST_F(MainWindow, DroppedIgcFilesBecomeFlightsTheNewestCurrentAndTicked) {
    const QString a = flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0));
    const QString b = flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0));
    const QString gpx = flightFile("c.gpx", QDate(2023, 7, 16), QTime(11, 0));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(gpx), QUrl::fromLocalFile(b)});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QTRY_COMPARE(logbook->count(), 2);
    // The newest is the list's flight, ticked alone: the editor shows it.
    const FlightPtr newest = logbook->getFlight(logbook->getFlightIndexByIgc("b.igc"));
    ASSERT_TRUE(newest);
    EXPECT_EQ(listPane()->currentFlight(), newest);
    for (const FlightPtr& f : logbook->flights()) EXPECT_EQ(f->marked(), f == newest) << f->igc().toStdString();
    EXPECT_EQ(window->statusText("COUNT"), "2 / 2 [1]");
    EXPECT_TRUE(window->changed());
    EXPECT_TRUE(ui.boxes.isEmpty());
    // The list shows every flight, the new ones among them.
    EXPECT_TRUE(listPane()->filter().isEmpty());
    EXPECT_EQ(listPane()->visibleFlights().size(), 2);

    // Nothing is imported while a drag from the program's own views goes on.
    window->setDragging(true);
    window->drop({flightFile("d.igc", QDate(2023, 7, 17), QTime(11, 0))}, true);
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_FALSE(window->dragging());
}

TEST_F(MainWindow, TheFlightClassOfAnEmptyLogbook) {
    ui.choices = {2};
    window->runCommand("SetLogbuchClass");
    EXPECT_EQ(logbook->flightClass(), "FLIGHTJAR");
    ASSERT_TRUE(editorPane());
    EXPECT_EQ(editorPane()->editor()->className(), "DTAFLIGHTJAR");
    EXPECT_EQ(totalsTable().size(), 9);
    EXPECT_EQ(ui.offers.last().preselected, 1);
    // Cancelling switches back to the standard class.
    ui.choices = {0};
    window->runCommand("SetLogbuchClass");
    EXPECT_EQ(ui.offers.last().preselected, 2);
    ASSERT_TRUE(editorPane());
    EXPECT_EQ(editorPane()->editor()->className(), "DTAFLIGHT");
    EXPECT_EQ(totalsTable().size(), 32);

    addFlight(QDate(2023, 1, 1));
    window->runCommand("SetLogbuchClass");
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12129));
}

// The list's cell of the current row under the given column caption.
QString listCell(FlightListWindow& list, const QString& caption) {
    QAbstractItemModel* model = list.view()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == caption)
            return model->index(list.view()->currentIndex().row(), c).data().toString();
    return QStringLiteral("no column ") + caption;
}

TEST_F(MainWindow, ANewFlightShowsTodayInTheListAndTheEditor) {
    const QDate today(2026, 12, 13);
    setTodayFunction([today] { return today; });
    window->show();
    auto* date = editorPane()->editor()->control<QDateEdit>(QStringLiteral("FLIGHTDATE"));
    ASSERT_TRUE(date);
    // With no flight at all there is no date to show, and none is stored from it.
    EXPECT_TRUE(date->text().trimmed().isEmpty()) << date->text().toStdString();
    EXPECT_FALSE(editorPane()->editor()->fieldGet("FLIGHTDATE").toDate().isValid());

    const FlightPtr first = addFlight(QDate(2018, 4, 3));
    window->refreshBrowser();
    QTRY_COMPARE(date->date(), QDate(2018, 4, 3));
    // Two ticked flights are edited together: no date of their own, not the last one shown.
    const FlightPtr second = addFlight(QDate(2019, 5, 1));
    window->refreshBrowser();
    first->setMarked(true);
    second->setMarked(true);
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 2);
    editorPane()->editor()->reread(first, true);
    EXPECT_TRUE(date->text().trimmed().isEmpty()) << date->text().toStdString();
    second->setMarked(false);
    first->setMarked(false);
    editorPane()->editor()->reread(first, true);
    EXPECT_EQ(date->date(), QDate(2018, 4, 3));
    for (const auto& [event, number] : window->menu()->itemList())
        if (event.compare("pshFlugNeu", Qt::CaseInsensitive) == 0) window->menu()->action(number)->trigger();
    setTodayFunction({});
    ASSERT_EQ(logbook->count(), 3);
    const FlightPtr made = listPane()->currentFlight();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->flightDate(), today);
    QTRY_COMPARE(date->date(), today);
    EXPECT_EQ(date->text(), "13.12.26");
    EXPECT_EQ(listCell(*listPane()->listWindow(), pdbTxt(110)), "13.12.2026");
}

TEST_F(MainWindow, TheStatisticsPeriodReadsWholeOrFromItsBeginningInEveryLanguage) {
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    window->show();
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(language);
        auto* combo = editorPane()->editor()->control<QComboBox>(QStringLiteral("CMBYEAR"));
        ASSERT_TRUE(combo && combo->lineEdit());
        // "Monat (2023)", "Month (2023)", "Mois (2023)": whole, not "onat (2023)".
        QTRY_COMPARE(combo->currentText(), pdbTxt(10046) + " (2023)");
        EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->currentText()), combo->lineEdit()->width());
        EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
        // The longest choice at least shows where it begins.
        const int weekday = combo->findText(pdbTxt(10048), Qt::MatchStartsWith);
        ASSERT_GE(weekday, 0);
        combo->setCurrentIndex(weekday);
        EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
        EXPECT_GE(combo->font().pointSizeF(), 0.7 * window->font().pointSizeF());
        // The pilot's choice stays over the next switch; the months are chosen again here.
        combo->setCurrentIndex(combo->findText(pdbTxt(10046) + " (2023)"));
    }
}

TEST_F(MainWindow, ChoosingFlightsOffersWhatTheListHolds) {
    const FlightPtr marked = addFlight(QDate(2023, 5, 1), true);
    const FlightPtr current = addFlight(QDate(2023, 5, 2));
    const FlightPtr other = addFlight(QDate(2023, 5, 3));
    marked->setArea("Wank");
    current->setArea("Brauneck");
    other->setArea("Wank");
    window->refreshBrowser();
    // A move without Ctrl takes the marks along: the pilot marks the flight again after it.
    listPane()->gotoFlight(current);
    ASSERT_EQ(listPane()->currentFlight(), current);
    marked->setMarked(true);
    ui.choices = {2};
    FlightSet set = window->getSelectedFlights(QString(), true, true, false, true);
    EXPECT_EQ(ui.offers.last().prompt, pdbTxt(12088));
    EXPECT_EQ(ui.offers.last().choices,
              QStringList({pdbTxt(12090), pdbTxt(12091), pdbTxt(10076)}));
    EXPECT_EQ(ui.offers.last().preselected, 2);
    // The current flight comes first, then the marked ones.
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.flights()[0], current);
    EXPECT_EQ(set.flights()[1], marked);

    // A filtered list offers its flights by the caption the status bar shows.
    ASSERT_NO_FATAL_FAILURE(filterList("WANK"));
    // The filtered list's cursor row is marked on arrival; the pilot keeps only the first.
    for (const FlightPtr& f : {marked, current, other}) f->setMarked(f == marked);
    const QString caption = currentFilterCaption();
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(window->statusText("FILTER"), caption);
    ui.choices = {2};
    set = window->getSelectedFlights("Export", false, true, true, true);
    EXPECT_EQ(ui.offers.last().choices,
              QStringList({caption, pdbTxt1(12092, caption), pdbTxt(12089)}));
    EXPECT_EQ(ui.offers.last().preselected, 3);
    ASSERT_EQ(set.count(), 1);
    EXPECT_EQ(set.flights()[0], marked);
    EXPECT_EQ(set.description, pdbTxt1(12092, caption));
    ui.choices = {1};
    set = window->getSelectedFlights("Export", false, true, true, true);
    EXPECT_EQ(set.flights(), QList<FlightPtr>({other, marked}));
    EXPECT_EQ(set.description, caption);

    ui.choices = {0};
    EXPECT_EQ(window->getSelectedFlights("x", true, true, false, true).count(), 0);
}

// Closing with a changed logbook and changed places asks once; each button does what it
// says, through the window's own close.
struct CloseCase {
    int button;
    bool closes;
    bool saved;
};
class ClosingWithChanges : public test::WindowFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithChanges, AsksOnceAndTheButtonDoesWhatItSays) {
    const CloseCase c = GetParam();
    window->show();
    QFile file(data("Flugbuch.XML"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logbookBefore = file.readAll();
    file.close();
    addFlight(QDate(2023, 5, 1));
    auto place = std::make_shared<Location>();
    place->name = QStringLiteral("Tegelberg");
    place->breite = 4756000;
    place->laenge = 1074000;
    places->addLocation(place, false, false);
    window->setChange(true);
    window->setChangeLocations(true);
    ui.answers = {c.button};

    EXPECT_EQ(window->close(), c.closes);
    EXPECT_EQ(window->isVisible(), !c.closes);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(test::isEndQuestion(ui.boxes[0].text)) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(12142));
    EXPECT_EQ(ui.boxes[0].style & 0xF, mb::kYesNoCancel);
    EXPECT_EQ(ui.boxes[0].buttons, QStringList({pdbTxt(95000), pdbTxt(95001), pdbTxt(10076)}));
    EXPECT_TRUE(ui.offers.isEmpty());  // no second question about what to save
    EXPECT_EQ(window->changed(), !c.saved);
    EXPECT_EQ(window->placesChanged(), !c.saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (c.saved)
        EXPECT_EQ(Logbuch::readFile(data("Flugbuch.XML"))->count(), 1);
    else
        EXPECT_EQ(file.readAll(), logbookBefore);
    const LocationListPtr placesWritten = readLocationListFile(data("Locations.XML"));
    EXPECT_EQ(placesWritten ? placesWritten->count() : 0, c.saved ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClosingWithChanges,
                         ::testing::Values(CloseCase{mb::kIdCancel, false, false},
                                           CloseCase{mb::kIdNo, true, false},
                                           CloseCase{mb::kIdYes, true, true}));

// The editor's "-" beside the IGC name renames the track in the flight folder at once. Ended
// without saving, the logbook file still names the old name: the track gets it back. Saved,
// the file names the new one.
class SteppedNameAtTheEnd : public test::WindowFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SteppedNameAtTheEnd, TheLogbookFileNamesTheTrackThatIsThere) {
    const bool save = GetParam() == mb::kIdYes;
    const FlightPtr f = addFlight(QDate(2023, 5, 1));
    f->setIgc("2023-05-01-XCT-ABC-03.igc");
    const QString folder = logbook->extDataDir();
    QDir().mkpath(folder);
    QFile track(folder + f->igc());
    ASSERT_TRUE(track.open(QIODevice::WriteOnly));
    track.write(test::igcFlight(QDate(2023, 5, 1), QTime(10, 0), 47.5, 10.7));
    track.close();
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->show();
    window->refreshBrowser(true);
    listPane()->gotoFlight(f);
    QTRY_COMPARE(editorPane()->editor()->flight(), f);
    auto* down = editorPane()->editor()->control<QPushButton>(QStringLiteral("PSHIGCDOWN"));
    ASSERT_TRUE(down);
    down->click();
    ASSERT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"2023-05-01-XCT-ABC-02.IGC"}));
    EXPECT_TRUE(window->changed());

    ui.answers = {GetParam()};
    EXPECT_TRUE(window->close());
    const QString named = Logbuch::readFile(data("Flugbuch.XML"))->flights().value(0)->igc();
    EXPECT_EQ(named, save ? "2023-05-01-XCT-ABC-02.IGC" : "2023-05-01-XCT-ABC-03.igc");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({named}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, SteppedNameAtTheEnd, ::testing::Values(mb::kIdNo, mb::kIdYes));

// Saving that fails keeps the window open and the changes marked; so does an instrument
// being read.
TEST_F(MainWindow, AFailedSaveOrAnInstrumentAtWorkKeepsTheWindowOpen) {
    window->show();
    window->disableClose();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(ui.boxes.isEmpty());
    window->enableClose();

    // A flight after the day the program started is refused by the logbook's save.
    addFlight(QDate::currentDate().addDays(3));
    window->setChange(true);
    ui.answers = {mb::kIdYes};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->changed());
}

TEST_F(MainWindow, DeveloperModeClosesWithoutAsking) {
    auto flags = std::make_unique<DebugFlags>();
    flags->developerMode = true;
    setDebugFlags(std::move(flags));
    window->show();
    window->setChange(true);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(MainWindow, DockedWindowsFollowMinimiseAndRestoreWhileMagnetic) {
    currentConfig()->magneticWindow = true;
    window->show();
    QWidget tool;
    tool.show();
    window->windowManager()->dockWindow(&tool);
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(tool.isMinimized());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(tool.isMinimized());
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

using MainWindow = test::WindowFixture;

TEST_F(MainWindow, TheImportCommandAsksForFilesInTheImportFolder) {
    QString folderAsked;
    const QString file = flightFile("menu.igc", QDate(2023, 7, 14), QTime(10, 0));
    currentConfig()->igcPath = program.path() + "incoming";
    SdiLogbuch::setFilesDialog([&](const QString& folder, const QString& filter) {
        folderAsked = folder;
        EXPECT_TRUE(filter.contains("*.igc") && filter.contains("*.IGC"));
        return QStringList{file};
    });
    window->runCommand("ImportIGCs");
    EXPECT_EQ(folderAsked, program.path() + "incoming");
    EXPECT_EQ(logbook->count(), 1);
    // With automatic import the command opens no dialog.
    currentConfig()->igcAutoImport = true;
    folderAsked.clear();
    window->runCommand("ImportIGCs");
    EXPECT_TRUE(folderAsked.isEmpty());
}

TEST_F(MainWindow, LayoutsAreSavedPerScreenAndRestored) {
    window->show();
    window->resize(1111, 650);
    window->runCommand("SaveLayout");
    const QList<ScreenLayouts> saved = layoutsFromSetting(currentConfig()->layouts);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].screenKey, currentScreenKey());
    window->resize(1300, 700);
    window->runCommand("RestoreLayout");
    EXPECT_EQ(window->width(), 1111);
}

TEST_F(MainWindow, TabletSettingAddsTheStickyKeys) {
    currentConfig()->tablet = true;
    window->expandToolbar();
    auto* shift = window->toolbar()->findChild<QAbstractButton*>("SHIFT");
    auto* ctrl = window->toolbar()->findChild<QAbstractButton*>("STRG");
    ASSERT_TRUE(shift && ctrl);
    EXPECT_FALSE(shiftPressed());
    shift->setChecked(true);
    EXPECT_TRUE(shiftPressed());
    ctrl->setChecked(true);
    EXPECT_TRUE(ctrlPressed());
    ctrl->setChecked(false);
    EXPECT_FALSE(ctrlPressed());
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

using MainWindow = test::WindowFixture;

TEST_F(MainWindow, ChangedSettingsReachTheLowerLayersAndTheIcons) {
    currentConfig()->magneticRange = 30;
    currentConfig()->ownMaps = true;
    currentConfig()->farben = {QVariantList{makeSymbol("MAPTRACK"), 10, 20, 30}};
    settingsChanged();
    window->applySettings();
    EXPECT_EQ(globalMagneticRange(), 30);
    EXPECT_EQ(window->statusIcon("OWNMAPS"), "ICOOWNMAPS");
    EXPECT_EQ(getGlobal("COLORMAPTRACK").value<QColor>(), QColor(10, 20, 30));
    setGlobalMagneticRange(90);
}

}  // namespace
}  // namespace vs
