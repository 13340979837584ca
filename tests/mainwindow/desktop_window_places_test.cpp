// Where the statistics, totals, chart and pictures windows open, on a desktop with a real
// window manager (Xvfb with openbox): back where and as large as the pilot left them in
// this run, beside the main window where the screen has room, else clear of its title, menu
// and tool bars, and wholly on the screen with their frames, also when the window manager
// frames them late.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <cstdlib>
#include <functional>
#include <memory>

#include "dialogs/settings/statistics_window.h"
#include "ui/tool_window_place.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "wiring/dialog_wiring.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class DesktopWindowPlaces : public test::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (!test::onRealDesktop()) return;
        currentConfig()->magneticWindow = false;  // where the program or the pilot puts them, not snapped
        currentConfig()->autoThermik = true;      // no options dialog before a map
    }
    void placeMainWindow(const QRect& geometry) {
        window->setGeometry(geometry);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        waitStill(window);
    }
    // Waits until the window manager and the program are done with the window: framed, and
    // its frame unchanged for a moment.
    static void waitStill(const QWidget* w) {
        ASSERT_TRUE(test::framedByManager(w));
        QRect before;
        ASSERT_TRUE(test::desktopWaitFor([&] {
            const QRect now = frameRect(w);
            const bool still = now == before;
            before = now;
            if (!still) QTest::qWait(500);
            return still;
        }));
    }
    // The statistics (or totals) window the command opens: a new one each time.
    DlgStatModal* openStatistics(bool totals) {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets()) before.insert(w);
        EXPECT_TRUE(window->runCommand(totals ? "SHOWDLGTOTALMODAL" : "SHOWDLGSTATMODAL"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<DlgStatModal*>(w); s && !before.contains(w) && s->totalMode() == totals) {
                waitStill(s);
                return s;
            }
        ADD_FAILURE() << "no window opened";
        return nullptr;
    }
    static void closeAndWait(QWidget* w) {
        const QPointer<QWidget> gone(w);
        w->close();
        ASSERT_TRUE(test::desktopWaitFor([&] { return gone.isNull() || !gone->isVisible(); }));
    }
    QRect area() const { return window->screen()->availableGeometry(); }
    // The main window's title bar, menu bar and tool bars.
    QRect bars() const {
        const QRect frame = frameRect(window);
        return {frame.topLeft(), QPoint(frame.right(), barsBottomOf(window) - 1)};
    }
};

// Moved and sized by the pilot, closed and opened again (twice, and after a language
// switch), each kind of window comes back where and as large as it was; the saved layout
// brings it back there at the next start, and it is opened again there after that.
TEST_F(DesktopWindowPlaces, StatisticsAndTotalsComeBackWhereAndAsLargeAsThePilotLeftThem) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    chooseAFlight();
    placeMainWindow(QRect(560, 60, 1000, 760));
    const QList<std::pair<bool, QRect>> kinds = {{false, QRect(30, 120, 400, 280)}, {true, QRect(300, 150, 460, 580)}};
    QList<QRect> left;
    for (const auto& kind : kinds) {
        // named apart, not bound: clang does not let a lambda capture a structured binding
        const bool totals = kind.first;
        const QRect placed = kind.second;
        SCOPED_TRACE(totals ? "totals" : "statistics");
        DlgStatModal* stats = openStatistics(totals);
        ASSERT_TRUE(stats);
        stats->setGeometry(placed);
        ASSERT_TRUE(test::desktopWaitFor([&] { return stats->geometry() == placed; }));
        waitStill(stats);
        const QRect frame = frameRect(stats);
        left.append(frame);
        for (const char* language : {"FRENCH", "GERMAN", "ENGLISH"}) {
            SCOPED_TRACE(language);
            closeAndWait(stats);
            window->switchToLanguage(QLatin1String(language));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            stats = openStatistics(totals);
            ASSERT_TRUE(stats);
            EXPECT_EQ(frameRect(stats), frame) << text(frameRect(stats)) << " for " << text(frame);
            if (totals) test::grabScreen(QStringLiteral("statistics_and_totals_back_") + QLatin1String(language));
        }
        // The other kind keeps its own place: a statistics window opened now comes there, beside
        // the one still open at it, a title bar lower and aside, where both can be seen.
        if (totals) {
            DlgStatModal* statistics = openStatistics(false);
            ASSERT_TRUE(statistics);
            const QRect opened = frameRect(statistics);
            const QPoint aside = opened.topLeft() - left.first().topLeft();
            EXPECT_EQ(opened.size(), left.first().size());
            EXPECT_TRUE(aside.y() > 0 && std::abs(aside.x()) == aside.y())
                << text(opened) << " beside " << text(left.first());
        }
    }

    window->runCommand("SaveLayout");
    restart();
    currentConfig()->magneticWindow = false;
    window->show();
    window->runCommand("RestoreLayout");
    for (const bool totals : {false, true}) {
        SCOPED_TRACE(totals ? "totals after the start" : "statistics after the start");
        QWidget* stats = group().getWindow(totals ? "DLGTOTALMODAL" : "DLGSTATMODAL");
        ASSERT_TRUE(stats) << "not restored";
        waitStill(stats);
        const QRect restored = frameRect(stats);
        EXPECT_EQ(restored, left.at(totals ? 1 : 0)) << text(restored);
        closeAndWait(stats);
        DlgStatModal* again = openStatistics(totals);
        ASSERT_TRUE(again);
        EXPECT_EQ(frameRect(again), restored) << text(frameRect(again));
    }
}

// A screen and the main window on it, with or without room for a statistics window beside it.
struct MainOnScreenWithRoom {
    QSize screen;
    QRect main;
    bool room;
};

class DesktopOpening : public DesktopWindowPlaces, public ::testing::WithParamInterface<MainOnScreenWithRoom> {};

// With room beside the main window, the statistics and totals windows open there, side by
// side or one below the other, and leave the main window in sight; without, at its lower
// edge, the statistics at the left and the totals at the right. The chart and pictures
// windows, as wide as the main window, open over its lower part. Each stays clear of the main
// window's title bar, menus, tool bar and filter box, wholly on the screen.
TEST_P(DesktopOpening, StatisticsAndTotalsOpenBesideTheMainWindowElseClearOfItsBars) {
    VS_ON_REAL_DESKTOP(GetParam().screen);
    chooseAFlight();
    placeMainWindow(GetParam().main);
    QList<QWidget*> statistics;
    for (const bool totals : {false, true}) statistics.append(openStatistics(totals));
    ASSERT_TRUE(window->runCommand("SHOWDLGBAROMODAL"));
    ASSERT_TRUE(window->runCommand("SHOWDLGIMAGES"));
    QWidget* chart = BaroWindow::instance(false);
    QWidget* pictures = ImagesWindow::instance();
    ASSERT_TRUE(chart && pictures && statistics.at(0) && statistics.at(1));
    waitStill(chart);
    waitStill(pictures);
    closeNotices();
    test::grabScreen(QStringLiteral("tool_windows_opened_%1x%2_main_at_%3")
                         .arg(GetParam().screen.width())
                         .arg(GetParam().screen.height())
                         .arg(GetParam().main.x()));
    const QRect mainFrame = frameRect(window);
    for (QWidget* w : {statistics.at(0), statistics.at(1), chart, pictures}) {
        SCOPED_TRACE(test::nameOf(w));
        const QRect frame = frameRect(w);
        EXPECT_FALSE(frame.intersects(bars())) << text(frame) << " covers the bars " << text(bars());
        EXPECT_TRUE(area().contains(frame)) << text(frame);
        if (GetParam().room && statistics.contains(w)) {
            EXPECT_FALSE(frame.intersects(mainFrame)) << text(frame) << " over the main window " << text(mainFrame);
        }
    }
    if (GetParam().room) {
        EXPECT_FALSE(frameRect(statistics.at(0)).intersects(frameRect(statistics.at(1))))
            << "the totals window covers the statistics window";
    }
    // The filter box at the tool bar's right end is there for the pilot's click.
    const QWidget* filter = window->findChild<QWidget*>(QStringLiteral("FILTERCOMBO"));
    ASSERT_TRUE(filter && filter->isVisible());
    const QPoint at = filter->mapToGlobal(filter->rect().center());
    EXPECT_EQ(test::seenAt(at), window) << "the filter box is covered by " << test::nameOf(test::seenAt(at));
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopOpening,
                         ::testing::Values(MainOnScreenWithRoom{QSize(1600, 1000), QRect(1, 40, 1030, 880), true},
                                           MainOnScreenWithRoom{QSize(1600, 1000), QRect(561, 40, 1030, 880), true},
                                           MainOnScreenWithRoom{QSize(1600, 1000), QRect(80, 60, 1440, 540), false},
                                           MainOnScreenWithRoom{QSize(1366, 768), QRect(40, 40, 1280, 540), false}),
                         [](const ::testing::TestParamInfo<MainOnScreenWithRoom>& p) {
                             return std::to_string(p.param.screen.width()) + "x" + std::to_string(p.param.screen.height()) +
                                    "MainAt" + std::to_string(p.param.main.x());
                         });

// The main window made narrower by the pilot in the run (its frame's right edge dragged), the
// statistics and totals windows open beside it as it is now, where the screen now has room,
// also when they were open before at the place the wide main window left them (over its
// lower part), and closed.
// (The main window dragged narrower by its frame's corner.)
TEST_F(DesktopWindowPlaces, StatisticsAndTotalsOpenBesideTheMainWindowAsLargeAsItIsNow) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    chooseAFlight();
    placeMainWindow(QRect(1, 40, 1366, 880));
    for (const bool totals : {false, true}) {
        DlgStatModal* shown = openStatistics(totals);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(frameRect(shown).intersects(frameRect(window))) << "no room beside the wide main window";
        closeAndWait(shown);
    }
    const QRect before = frameRect(window);
    // The grip at its frame's lower right corner.
    const QPoint edge(before.right() - 2, before.bottom() - 2);
    ASSERT_TRUE(test::dragFromTo(edge, edge - QPoint(325, 0)));
    ASSERT_TRUE(test::desktopWaitFor([&] { return frameRect(window).width() < before.width() - 300; }))
        << "the drag left the main window at " << text(frameRect(window));
    waitStill(window);
    const QRect mainFrame = frameRect(window);
    for (const bool totals : {false, true}) {
        SCOPED_TRACE(totals ? "totals" : "statistics");
        DlgStatModal* shown = openStatistics(totals);
        ASSERT_TRUE(shown);
        const QRect frame = frameRect(shown);
        EXPECT_FALSE(frame.intersects(mainFrame)) << text(frame) << " over the main window " << text(mainFrame);
        EXPECT_TRUE(area().contains(frame)) << text(frame);
    }
    test::grabScreen(QStringLiteral("statistics_beside_the_narrowed_main_window"));
}

class DesktopWholly : public DesktopWindowPlaces, public ::testing::WithParamInterface<QSize> {};

// The window manager, busy as the program works, frames the windows late and answers the
// program's requests piecemeal: the import options, statistics, totals and chart windows all
// end wholly on the screen, frames included.
TEST_P(DesktopWholly, WindowsFramedLateEndWhollyOnTheScreen) {
    VS_ON_REAL_DESKTOP(GetParam());
    chooseAFlight();
    maximise();
    waitStill(window);
    const auto wholly = [this](const QWidget* w) {
        return !frameUnknown(w) && area().contains(frameRect(w));
    };
    // Each a few times: a late frame does not always leave a window where the program asked.
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGTOTALMODAL", "SHOWDLGBAROMODAL", "SHOWDLGSTATMODAL",
                                "SHOWDLGTOTALMODAL", "SHOWDLGSTATMODAL"}) {
        SCOPED_TRACE(command);
        {
            test::BusyWindowManager busy;
            ASSERT_TRUE(window->runCommand(command));
            QTest::qWait(1000);  // the window manager busy elsewhere meanwhile
        }
        QWidget* w = std::string(command) == "SHOWDLGBAROMODAL" ? static_cast<QWidget*>(BaroWindow::instance(false))
                                                                 : group().getWindowByIndex(group().count());
        ASSERT_TRUE(w);
        waitStill(w);
        EXPECT_TRUE(test::desktopWaitFor([&] { return wholly(w); }, 3000)) << text(frameRect(w));
    }
    closeNotices();
    test::grabScreen(QStringLiteral("wholly_on_the_screen_%1x%2").arg(GetParam().width()).arg(GetParam().height()));

    installImportOptionsDialog(*window);
    currentConfig()->igcAutoImport = false;
    auto busy = std::make_unique<test::BusyWindowManager>();
    bool seen = false;
    answerModals([&](QWidget* modal) {
        if (busy) {
            QTest::qWait(1000);
            busy.reset();
            return true;
        }
        if (std::string(modal->metaObject()->className()) != "vs::DlgIgcImport") return true;
        seen = true;
        waitStill(modal);
        EXPECT_TRUE(test::desktopWaitFor([&] { return wholly(modal); }, 3000)) << text(frameRect(modal));
        test::grabScreen(QStringLiteral("import_options_wholly_on_the_screen_%1x%2").arg(GetParam().width()).arg(GetParam().height()));
        modal->close();
        return false;
    });
    window->importFiles({flightFile("b.igc", QDate(2023, 7, 15), QTime(10, 0))});
    busy.reset();
    EXPECT_TRUE(seen) << "no import options";
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopWholly, ::testing::Values(QSize(1600, 1000), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& screen) {
                             return std::to_string(screen.param.width()) + "x" + std::to_string(screen.param.height());
                         });

}  // namespace
}  // namespace vs
