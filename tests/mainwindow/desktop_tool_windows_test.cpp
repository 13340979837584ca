// The tool windows on a desktop with a real window manager (Xvfb with openbox): minimising
// one never takes the main window away, and the main window's minimise takes them all along
// and brings them back with it; a notice given as a dialog opens waits beneath the dialog, which
// holds the keyboard, and comes to the front once the dialog is closed.

#include <QApplication>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "dialogs/import/tracks_dialog.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "geo/tile_lists.h"
#include "ui/tool_window_place.h"
#include "mainwindow/xc_planner.h"
#include "ui/html_dialog.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "windows/placeviews/location_list_adapter.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

class DesktopToolWindows : public test::DesktopFixture {
protected:
    // Every tool window open, each with the command that brings it back.
    struct OpenTool {
        const char* name;
        QWidget* window;
        const char* command;
    };
    QList<OpenTool> openToolWindows() {
        QList<OpenTool> open;
        for (const Tool& tool : tools()) open.append({tool.name, openTool(tool), tool.command});
        return open;
    }
};

TEST_F(DesktopToolWindows, MinimisingAToolWindowLeavesTheMainWindowInSight) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(30, 60, 1100, 640);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    const QList<OpenTool> open = openToolWindows();
    for (const OpenTool& tool : open) {
        SCOPED_TRACE(tool.name);
        ASSERT_TRUE(tool.window);
        ASSERT_TRUE(test::framedByManager(tool.window));
        ASSERT_TRUE(test::desktopWaitFor([&] { return test::wmState(tool.window) == QLatin1String("Normal"); }));
        // Minimised alone, it is brought back from the task bar as well as by its command.
        EXPECT_FALSE(test::netWmState(tool.window).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")))
            << test::netWmState(tool.window).join(' ').toStdString();
    }
    closeNotices();
    test::grabScreen(QStringLiteral("tool_windows_open"));

    for (const OpenTool& tool : open) {
        SCOPED_TRACE(tool.name);
        // What the title bar offers and what its minimise box (or a task bar) asks.
        const bool offered = test::allowedActions(tool.window).contains(QLatin1String("_NET_WM_ACTION_MINIMIZE"));
        test::askToMinimise(tool.window);
        QTest::qWait(600);  // the window manager's answer
        EXPECT_EQ(test::wmState(window), QLatin1String("Normal")) << "the main window went with it";
        if (test::wmState(tool.window) == QLatin1String("Iconic")) {
            // Minimised alone: its command brings it back.
            EXPECT_TRUE(offered);
            window->runCommand(tool.command);
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(tool.window) == QLatin1String("Normal"); }))
                << "its command does not bring it back";
        } else {
            EXPECT_FALSE(offered) << "a minimise box that does nothing";
        }
        // The main window is there for the pilot's next click.
        EXPECT_TRUE(window->isVisible() && !window->isMinimized());
    }

    // The main window's minimise takes the tool windows along, and they come back with it.
    test::askToMinimise(window);
    EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(window) == QLatin1String("Iconic"); }));
    for (const OpenTool& tool : open)
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(tool.window) == QLatin1String("Iconic"); })) << tool.name;
    window->showNormal();
    window->activateWindow();
    EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(window) == QLatin1String("Normal"); }));
    for (const OpenTool& tool : open)
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(tool.window) == QLatin1String("Normal"); })) << tool.name;
    test::grabScreen(QStringLiteral("tool_windows_back_with_the_main_window"));
}

// A screen and the main window on it: maximised (an empty rectangle), or placed there.
struct MainOnScreen {
    QSize screen;
    QRect main;
};

class DesktopToolPlaces : public DesktopToolWindows, public ::testing::WithParamInterface<MainOnScreen> {};

// The tool windows open beside the main window or below its menu and tool bars: every menu
// stays in sight for the pilot's click, and each tool window can be made as small as it may
// be below the bars.
TEST_P(DesktopToolPlaces, ToolWindowsOpenClearOfTheMenuAndToolBars) {
    VS_ON_REAL_DESKTOP(GetParam().screen);
    if (GetParam().main.isEmpty()) {
        maximise();
    } else {
        window->setGeometry(GetParam().main);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
    }
    const QList<OpenTool> open = openToolWindows();
    QList<QWidget*> placed{window};
    for (const OpenTool& tool : open) {
        ASSERT_TRUE(tool.window && test::framedByManager(tool.window)) << tool.name;
        placed << tool.window;
    }
    ASSERT_TRUE(test::windowsSettled(placed)) << "the windows keep moving";
    closeNotices();
    const QRect area = window->screen()->availableGeometry();
    const QRect mainFrame = frameRect(window);
    const int barsBottom = barsBottomOf(window);
    const QRect bars(QPoint(mainFrame.left(), window->menuWidget()->mapToGlobal(QPoint(0, 0)).y()),
                     QPoint(mainFrame.right(), barsBottom - 1));
    test::grabScreen(QStringLiteral("tool_windows_%1x%2_%3")
                         .arg(area.width())
                         .arg(area.height())
                         .arg(GetParam().main.isEmpty() ? QStringLiteral("maximised") : QStringLiteral("beside")));
    for (const OpenTool& tool : open) {
        SCOPED_TRACE(tool.name);
        const QRect frame = frameRect(tool.window);
        EXPECT_FALSE(frame.intersects(bars)) << "covers the menu or tool bar: " << frame.x() << "," << frame.y() << " "
                                             << frame.width() << "x" << frame.height();
        // Its least size fits below the bars.
        const QSize least = tool.window->minimumSize() + (frame.size() - tool.window->size());
        EXPECT_LE(least.width(), area.width());
        EXPECT_LE(least.height(), area.bottom() + 1 - barsBottom);
    }
    // Every menu of the menu bar is there for the pilot's click, and the tool bar's buttons.
    auto* menuBar = qobject_cast<QMenuBar*>(window->menuWidget());
    ASSERT_TRUE(menuBar);
    for (QAction* menu : menuBar->actions()) {
        if (!menu->isVisible() || menuBar->actionGeometry(menu).isEmpty()) continue;
        const QPoint at = menuBar->mapToGlobal(menuBar->actionGeometry(menu).center());
        EXPECT_EQ(test::seenAt(at), window) << menu->text().toStdString() << " is covered by " << test::nameOf(test::seenAt(at));
    }
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        const QPoint at = bar->mapToGlobal(QPoint(bar->width() / 4, bar->height() / 2));
        EXPECT_EQ(test::seenAt(at), window) << "the tool bar is covered by " << test::nameOf(test::seenAt(at));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopToolPlaces,
                         ::testing::Values(MainOnScreen{QSize(1366, 768), QRect()}, MainOnScreen{QSize(1600, 1000), QRect()},
                                           MainOnScreen{QSize(1600, 1000), QRect(700, 40, 880, 700)}),
                         [](const ::testing::TestParamInfo<MainOnScreen>& p) {
                             return std::to_string(p.param.screen.width()) + "x" + std::to_string(p.param.screen.height()) +
                                    (p.param.main.isEmpty() ? "Maximised" : "Beside");
                         });

// The place editor looks up the terrain height of a place without one as it opens; without
// terrain data the notice that says so comes with it. The editor holds the keyboard and stays
// in front, the notice waiting beneath it, so that what the pilot types goes where he sees
// it; once the editor is closed the notice comes to the front, where the pilot's click on its
// OK answers it. In each of the program's languages.
TEST_F(DesktopToolWindows, TheTerrainNoticeOfThePlaceEditorWaitsBeneathIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    maximise();
    DlgLocations* places = openPlaces();
    ASSERT_TRUE(places && test::framedByManager(places));
    int cell = 0;
    const auto shownNotice = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == pdbTxt(94960))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QLatin1String(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        LocationListAdapter* adapter = places->mainListAdapter();
        ASSERT_TRUE(adapter && adapter->itemCount() > 0);
        const LocationPtr place = adapter->getItemValue(1);
        ASSERT_TRUE(place && place->hoehe <= 0);
        resetTileLists();  // the notice not given yet in this run
        place->breite = 4750000 + 100000 * cell++;  // a terrain tile not looked up before

        QPointer<QMessageBox> notice;
        bool editorInFront = false;
        QElapsedTimer editorShown;
        answerModals([&](QWidget* modal) {
            if (!qobject_cast<DlgAddLocation*>(modal) || frameUnknown(modal)) return true;
            if (!editorShown.isValid()) editorShown.start();
            notice = shownNotice();
            if (!notice || frameUnknown(notice)) {
                // No notice at all: the editor closes, and the test says so below.
                if (editorShown.elapsed() < 15000) return true;
                modal->close();
                return false;
            }
            editorInFront = test::desktopWaitFor([modal] {
                return test::topmostWindow() == modal && QApplication::activeWindow() == modal &&
                       test::seenAt(test::middleOf(modal)) == modal;
            }, 5000);
            test::grabScreen(QStringLiteral("place_editor_over_the_terrain_notice_") + QLatin1String(language));
            modal->close();  // the pilot is done with the place
            return false;
        });
        adapter->edit(place);
        ASSERT_TRUE(notice) << "no terrain notice came with the editor";
        EXPECT_TRUE(editorInFront) << "the notice lies over the place editor, or has its keyboard";
        ASSERT_TRUE(notice->isVisible()) << "the notice went with the editor";
        // Seen again, and answered by a click on its OK through the X server.
        EXPECT_TRUE(test::desktopWaitFor([&] { return notice && test::seenAt(test::middleOf(notice)) == notice; }, 5000))
            << "the notice stays hidden";
        test::grabScreen(QStringLiteral("terrain_notice_after_the_place_editor_") + QLatin1String(language));
        QAbstractButton* ok = notice->button(QMessageBox::Ok);
        ASSERT_TRUE(test::clickAt(ok->mapToGlobal(ok->rect().center())));
        EXPECT_TRUE(test::desktopWaitFor([&] { return !notice || !notice->isVisible(); }, 5000))
            << "the notice cannot be answered";
        if (notice) notice->close();
    }
}

// The terrain notice given while a dialog of the places window is up waits beneath it; once
// the dialog is closed the notice is in front with the keyboard, and it stays there as the
// places window comes forward at the end of its command, and as the chart's command brings the
// open chart window forward: a tool window the program brings forward comes beneath the open
// notice, never over the window that holds the keyboard.
TEST_F(DesktopToolWindows, TheNoticeStaysInFrontOfAToolWindowTheProgramBringsForward) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    QWidget* chart = openTool(tools().at(2));
    auto* places = qobject_cast<DlgLocations*>(openTool(tools().at(5)));
    ASSERT_TRUE(chart && places);
    const auto shownNotice = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == pdbTxt(94960))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    // In front with the keyboard, and no window of the program over any part of it.
    const auto inFront = [](QWidget* notice) {
        return test::desktopWaitFor([notice] {
            return test::topmostWindow() == notice && QApplication::activeWindow() == notice &&
                   test::seenAt(test::middleOf(notice)) == notice;
        }, 5000);
    };
    resetTileLists();  // the run's notice not given yet
    QPointer<QMessageBox> notice;
    bool dialogInFront = false;
    answerModals([&](QWidget* modal) {
        if (!modal->inherits("vs::DlgSetCountryCode") || !test::framedAsTheManagerSays(modal)) return true;
        if (!notice) {
            // Given as a map draws while the dialog is up.
            noteMissingTerrainData();
            notice = shownNotice();
            return true;
        }
        if (test::wmState(notice) != QLatin1String("Normal")) return true;
        dialogInFront = test::desktopWaitFor([modal] { return test::topmostWindow() == modal; }, 5000);
        modal->close();  // the pilot's Cancel
        return false;
    });
    places->runCommand(QStringLiteral("SetCountryCode"));
    ASSERT_TRUE(notice) << "no notice came";
    EXPECT_TRUE(dialogInFront) << "the notice covered the dialog";
    EXPECT_TRUE(inFront(notice)) << "after the places command, on top: " << test::nameOf(test::topmostWindow())
                                 << "; the keyboard with " << test::nameOf(QApplication::activeWindow());
    test::grabScreen(QStringLiteral("notice_over_the_places_window_after_its_command"));
    window->runCommand(QStringLiteral("SHOWDLGBAROMODAL"));
    QTest::qWait(500);  // the window manager's restacking
    EXPECT_TRUE(inFront(notice)) << "after the chart's command, on top: " << test::nameOf(test::topmostWindow())
                                 << "; the keyboard with " << test::nameOf(QApplication::activeWindow());
    EXPECT_GT(test::stackingOrder().indexOf(chart), test::stackingOrder().indexOf(places)) << "the chart stayed behind";
    if (notice) notice->close();
}

// A window the pilot asks for by a menu while the terrain notice waits for its OK (the XC
// planner, the track map, the report of a contest upload that ends behind its progress box): it
// comes up beneath the notice, which keeps the keyboard, so that Return answers the notice the
// pilot sees; once the notice is answered, the window is there for the keyboard.
TEST_F(DesktopToolWindows, AWindowAskedForWhileTheNoticeWaitsComesUpBeneathIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    chooseAFlight();
    const auto report = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DlgHtml*>(w) && w->isVisible() && w->windowTitle() == pdbTxt(98000)) return w;
        return static_cast<QWidget*>(nullptr);
    };
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> opened;
    } cases[] = {
        {"XC planner", [this] { window->runCommand(QStringLiteral("pshROZuriziz")); },
         [] { return static_cast<QWidget*>(xcPlannerWindow()); }},
        {"track map", [this] { window->runCommand(QStringLiteral("SHOWDLGBAROMAPONLY")); },
         [] { return static_cast<QWidget*>(BaroWindow::instance(true)); }},
        {"upload report",
         [this, report] {
             if (QWidget* shown = report()) shown->close();
             // The upload's progress box ends, and the contest's answer is shown.
             std::unique_ptr<Progress> progress = vs::ui().startProgress({pdbTxt(12122), {pdbTxt(12122)}, 1});
             QTest::qWait(300);
             progress->end();
             showHtml(window, QStringLiteral("<html><body><p>OK</p></body></html>"), pdbTxt(98000));
         },
         report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetTileLists();  // the run's notice not given yet
        noteMissingTerrainData();
        QMessageBox* notice = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == pdbTxt(94960))
                notice = box;
        ASSERT_TRUE(notice) << "no notice came";
        ASSERT_TRUE(test::desktopWaitFor([notice] { return test::framedAsTheManagerSays(notice); }));
        ASSERT_TRUE(test::desktopWaitFor([notice] { return QApplication::activeWindow() == notice; }, 5000));

        c.open();
        QWidget* opened = c.opened();
        ASSERT_TRUE(opened) << "the command opened nothing";
        ASSERT_TRUE(test::framedByManager(opened));
        ASSERT_TRUE(test::windowsSettled({opened, notice}));
        QTest::qWait(500);  // the window manager's restacking
        EXPECT_EQ(QApplication::activeWindow(), notice)
            << "the keyboard with " << test::nameOf(QApplication::activeWindow());
        EXPECT_EQ(test::topmostWindow(), notice) << "on top: " << test::nameOf(test::topmostWindow());
        EXPECT_EQ(test::seenAt(test::middleOf(notice)), notice);
        test::grabScreen(QStringLiteral("notice_over_the_") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));

        // Return answers the notice; then the window asked for holds the keyboard at its next
        // request, in front.
        ASSERT_TRUE(test::pressKeys(Qt::Key_Return));
        ASSERT_TRUE(test::desktopWaitFor([notice = QPointer<QMessageBox>(notice)] { return !notice || !notice->isVisible(); }, 5000))
            << "Return did not answer the notice";
        c.open();
        opened = c.opened();
        EXPECT_TRUE(test::desktopWaitFor([opened] { return QApplication::activeWindow() == opened; }, 5000))
            << "the keyboard with " << test::nameOf(QApplication::activeWindow());
        EXPECT_TRUE(test::desktopWaitFor([opened] { return test::topmostWindow() == opened; }, 5000))
            << "on top: " << test::nameOf(test::topmostWindow());
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vs
