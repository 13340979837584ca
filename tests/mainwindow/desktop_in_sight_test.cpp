// Windows open where the pilot can use them, on a desktop with a real window manager (Xvfb
// with openbox): the help, the system information, the print page and the XC planner leave
// the main window's title, menu and tool bars in sight; the statistics and totals windows a
// command opens each lie where they can be seen, not exactly on another one.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/application.h"
#include "foundation/named_globals.h"
#include "dialogs/settings/statistics_window.h"
#include "mainwindow/xc_planner.h"
#include "ui/html_dialog.h"
#include "windows/editors/baro_window.h"
#include "ui/tool_window_place.h"
#include "windows/placeviews/place_views_services.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The program's boxes and windows, the choices answered by their first entry.
class FirstChoice : public QtUiServices {
public:
    int choose(const QString&, const QStringList&, int) override { return 1; }
};

class DesktopInSight : public test::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (!test::onRealDesktop()) return;
        currentConfig()->magneticWindow = false;
        currentConfig()->autoThermik = true;
        choices_.setOwner(window);
        setUiServices(&choices_);
    }
    void TearDown() override {
        if (test::onRealDesktop()) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<DlgHtml*>(w) || qobject_cast<DlgStatModal*>(w)) delete w;
            setUiServices(&services_);
            choices_.setOwner(nullptr);
        }
        DesktopFixture::TearDown();
    }
    // The main window framed at that frame, still.
    void placeMainWindow(const QRect& frame) {
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        const QRect now = frameRect(window);
        const QMargins decorations(window->geometry().left() - now.left(), window->geometry().top() - now.top(),
                                   now.right() - window->geometry().right(), now.bottom() - window->geometry().bottom());
        window->setGeometry(frame.marginsRemoved(decorations));
        ASSERT_TRUE(test::desktopWaitFor([&] { return frameRect(window) == frame; })) << text(frameRect(window));
        ASSERT_TRUE(test::windowsSettled({window}));
    }
    // The main window's title bar, menu bar and tool bars, as the pilot sees them.
    QRect bars() const {
        const QRect frame = frameRect(window);
        return {frame.topLeft(), QPoint(frame.right(), barsBottomOf(window) - 1)};
    }
    QRect area() const { return window->screen()->availableGeometry(); }
    // The report window that came up, framed and still.
    DlgHtml* newReport(const QSet<QWidget*>& before) {
        DlgHtml* found = nullptr;
        test::desktopWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DlgHtml*>(w); d && d->isVisible() && !before.contains(w)) found = d;
            return found != nullptr;
        });
        if (found) {
            EXPECT_TRUE(test::framedByManager(found));
            EXPECT_TRUE(test::windowsSettled({found, window}));
        }
        return found;
    }
    static QSet<QWidget*> openWindows() {
        QSet<QWidget*> all;
        for (QWidget* w : QApplication::topLevelWidgets()) all.insert(w);
        return all;
    }
    // The window opens clear of the main window's bars, wholly on the screen, and they stay in
    // sight where the pilot looks for them.
    void expectBarsInSight(QWidget* opened, const char* what) {
        const QRect frame = frameRect(opened);
        EXPECT_FALSE(frame.intersects(bars())) << what << " at " << text(frame) << " over the bars " << text(bars());
        EXPECT_TRUE(area().contains(frame)) << what << " at " << text(frame) << " off the screen " << text(area());
        for (const QPoint& p : {bars().center(), QPoint(bars().left() + 40, barsBottomOf(window) - 8)})
            EXPECT_EQ(test::seenAt(p), window) << what << ": the bars hidden at " << p.x() << "," << p.y();
    }

    FirstChoice choices_;
};

// At 1600 x 1000 with the main window 1041 px wide (559 px free at its right): each window
// as large as the main window, below its bars.
TEST_F(DesktopInSight, HelpSystemInformationPrintAndPlannerLeaveTheBarsInSight) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    chooseAFlight();
    ASSERT_NO_FATAL_FAILURE(placeMainWindow(QRect(3, 252, 1041, 743)));
    ASSERT_TRUE(test::writeFile(helpFilePath(), "<html><body><h2 id=\"en\">Help</h2><p>Text</p></body></html>"));
    placeViewsSettings().plannerAddress = "https://server.example/rozuriziz";
    placeViewsServices().online = [] { return false; };  // the window says it needs the network
    const struct {
        const char* what;
        const char* command;
    } windows[] = {{"help", "Help"}, {"system information", "ShowSysInfo"}, {"print page", "Print"},
                   {"XC planner", "pshROZuriziz"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        const QSet<QWidget*> before = openWindows();
        ASSERT_TRUE(window->runCommand(QLatin1String(w.command)));
        DlgHtml* opened = newReport(before);
        ASSERT_TRUE(opened) << "no window";
        expectBarsInSight(opened, w.what);
        test::grabScreen(QStringLiteral("in_sight_") + QLatin1String(w.command));
        const QPointer<DlgHtml> gone(opened);
        opened->close();
        ASSERT_TRUE(test::desktopWaitFor([&] { return gone.isNull() || !gone->isVisible(); }));
    }
}

// At 1366 x 768 with the main window maximised the planner left the menu bar cut in half.
TEST_F(DesktopInSight, ThePlannerLeavesTheMenuBarOfAMaximisedMainWindowWhole) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    chooseAFlight();
    maximise();
    ASSERT_TRUE(test::windowsSettled({window}));
    placeViewsSettings().plannerAddress = "https://server.example/rozuriziz";
    placeViewsServices().online = [] { return false; };
    const QSet<QWidget*> before = openWindows();
    ASSERT_TRUE(window->runCommand("pshROZuriziz"));
    DlgHtml* planner = newReport(before);
    ASSERT_TRUE(planner);
    expectBarsInSight(planner, "XC planner");
    test::grabScreen(QStringLiteral("planner_over_the_maximised_main_window"));
}

// Each command opens a window of its own: the totals beside the statistics, a second
// statistics window beside the first, each with its title bar in sight.
TEST_F(DesktopInSight, EachStatisticsWindowLiesWhereItCanBeSeen) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    chooseAFlight();
    ASSERT_NO_FATAL_FAILURE(placeMainWindow(QRect(3, 252, 1041, 743)));
    QList<QWidget*> opened;
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGTOTALMODAL", "SHOWDLGSTATMODAL", "SHOWDLGTOTALMODAL"}) {
        SCOPED_TRACE(command);
        const QSet<QWidget*> before = openWindows();
        ASSERT_TRUE(window->runCommand(QLatin1String(command)));
        QWidget* shown = nullptr;
        ASSERT_TRUE(test::desktopWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<DlgStatModal*>(w) && w->isVisible() && !before.contains(w)) shown = w;
            return shown != nullptr;
        }));
        ASSERT_TRUE(test::framedByManager(shown));
        opened.append(shown);
        ASSERT_TRUE(test::windowsSettled(opened));
    }
    for (qsizetype i = 0; i < opened.size(); ++i) {
        const QRect frame = frameRect(opened[i]);
        EXPECT_TRUE(area().contains(frame)) << i << " at " << text(frame);
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_NE(frameRect(opened[j]).topLeft(), frame.topLeft())
                << j << " and " << i << " both at " << text(frame);
    }
    // The title bar of each, where the pilot takes it: no later window hides it.
    for (qsizetype i = 0; i < opened.size(); ++i) {
        const QRect frame = frameRect(opened[i]);
        const QRect title(frame.topLeft(), QSize(std::min(200, frame.width()), opened[i]->geometry().top() - frame.top()));
        for (qsizetype j = i + 1; j < opened.size(); ++j)
            EXPECT_FALSE(frameRect(opened[j]).contains(title)) << "the title bar of " << i << " under " << j;
    }
    test::grabScreen(QStringLiteral("statistics_and_totals_each_in_sight"));
}

// The main window kept by a run on a 1366 x 768 screen, 60 px below the top: on this
// 1600 x 1000 screen it opens 60 px below the top too (it came 232 px lower), and the places
// window over it lies wholly on the screen below its bars.
TEST_F(DesktopInSight, AMainWindowKeptOnASmallerScreenOpensAsFarFromTheTop) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    currentConfig()->magneticWindow = true;
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    window->setGeometry(QRect(41, 80, 1098, 620));
    ASSERT_TRUE(test::desktopWaitFor([&] { return window->geometry() == QRect(41, 80, 1098, 620); }));
    ASSERT_TRUE(test::windowsSettled({window}));
    const QRect kept = frameRect(window);
    ASSERT_TRUE(window->close());
    // The settings as the run on the smaller screen left them: the same place from the top
    // counts 232 px less from the bottom there.
    const QVariantList origin = currentConfig()->origin;
    ASSERT_EQ(origin.size(), 2);
    ASSERT_EQ(currentConfig()->originScreen, QVariantList({1600, 1000}));
    currentConfig()->origin = {origin.at(0).toInt(), origin.at(1).toInt() - (1000 - 768)};
    currentConfig()->originScreen = {1366, 768};
    currentConfig()->writeToFile();

    restart();
    choices_.setOwner(window);
    setUiServices(&choices_);
    window->adjustSize();
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    ASSERT_TRUE(test::windowsSettled({window}));
    EXPECT_EQ(frameRect(window), kept) << text(frameRect(window)) << " for " << text(kept);
    window->runCommand("EditLocations");
    auto* places = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(places);
    ASSERT_TRUE(test::framedByManager(places));
    ASSERT_TRUE(test::windowsSettled({window, places}));
    expectBarsInSight(places, "the places window");
    test::grabScreen(QStringLiteral("main_window_kept_on_a_smaller_screen"));
}

// The chart window and the map window saved in the layout, with magnetic windows on, come back
// where they were at the next start (under xfwm4 the map window came back 5 px left).
class DesktopFlightWindowsBack : public DesktopInSight, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopFlightWindowsBack, TheFlightWindowComesBackWhereItWasSaved) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    const bool mapOnly = GetParam();
    currentConfig()->magneticWindow = true;
    chooseAFlight();
    ASSERT_NO_FATAL_FAILURE(placeMainWindow(QRect(3, 252, 1041, 743)));
    ASSERT_TRUE(window->runCommand(mapOnly ? "SHOWDLGBAROMAPONLY" : "SHOWDLGBAROMODAL"));
    BaroWindow* shown = BaroWindow::instance(mapOnly);
    ASSERT_TRUE(shown && test::framedByManager(shown));
    ASSERT_TRUE(test::windowsSettled({shown}));
    closeNotices();
    // Moved by the pilot (magnetism may dock it to the main window's edge).
    shown->setGeometry(1100, 140, 480, 420);
    ASSERT_TRUE(test::windowsSettled({shown, window}));
    ASSERT_TRUE(area().contains(frameRect(shown))) << text(frameRect(shown));
    const QRect placed = frameRect(shown);
    const QRect mainPlaced = frameRect(window);
    window->runCommand("SaveLayout");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        restart();
        currentConfig()->autoRestoreAtStart = true;
        window->show();
        window->runCommand("RestoreLayout");
        shown = BaroWindow::instance(mapOnly);
        ASSERT_TRUE(shown && test::framedByManager(shown));
        test::desktopWaitFor([&] { return frameRect(shown) == placed && frameRect(window) == mainPlaced; });
        ASSERT_TRUE(test::windowsSettled({shown, window}));
        EXPECT_EQ(frameRect(window), mainPlaced) << text(frameRect(window)) << " for " << text(mainPlaced);
        EXPECT_EQ(frameRect(shown), placed) << text(frameRect(shown)) << " for " << text(placed);
        closeNotices();
        window->runCommand("SaveLayout");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopFlightWindowsBack, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "Map" : "Chart");
});

// Starts as the program makes them: the main window where the last run left it (as the first
// start made it, or where the pilot put it), the places window opened by its command over it,
// the program ended with the main window's place kept in the settings, magnetic windows on.
// Each start puts both windows where the one before did, the places window below the main
// window's bars: it came a title bar higher (over the tool bar and the filter box) or a border
// aside on every other start.
class DesktopStarts : public DesktopInSight, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopStarts, EachStartPutsTheMainAndThePlacesWindowsWhereTheLastDid) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    currentConfig()->magneticWindow = true;
    QList<QRect> mains;
    QList<QRect> placesFrames;
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE(start);
        if (start > 1) {
            restart();
            choices_.setOwner(window);
            setUiServices(&choices_);
        }
        window->adjustSize();
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        ASSERT_TRUE(test::windowsSettled({window}));
        if (start == 1 && GetParam()) {
            ASSERT_NO_FATAL_FAILURE(placeMainWindow(QRect(3, 252, 1041, 743)));
        }
        window->runCommand("EditLocations");
        auto* places = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
        ASSERT_TRUE(places);
        ASSERT_TRUE(test::framedByManager(places));
        ASSERT_TRUE(test::windowsSettled({window, places}));
        mains.append(frameRect(window));
        placesFrames.append(frameRect(places));
        expectBarsInSight(places, "the places window");
        if (start > 1) {
            EXPECT_EQ(mains.last(), mains.first()) << text(mains.last()) << " after " << text(mains.first());
            EXPECT_EQ(placesFrames.last(), placesFrames.first())
                << text(placesFrames.last()) << " after " << text(placesFrames.first());
        }
        test::grabScreen(QStringLiteral("places_at_start_%1_%2").arg(GetParam() ? "placed" : "first").arg(start));
        // Ended as the pilot ends it; a question asked on the way is answered No.
        const QPointer<QTimer> answering = answerModals([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::No))
                box->button(QMessageBox::No)->click();
            else
                modal->close();
            return true;
        });
        places->close();
        ASSERT_TRUE(window->close());
        delete answering.data();
        currentConfig()->writeToFile();
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, DesktopStarts, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "PlacedByThePilot" : "AsTheFirstStartMadeIt");
});

}  // namespace
}  // namespace vs
