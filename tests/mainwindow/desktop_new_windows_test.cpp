// Windows where the pilot can see them, on desktops with a real window manager: a new window
// never lands wholly on an open one (it cascades where the screen has no room); "New in this
// version" leaves the main window's bars and flags in reach and speaks the
// language switched to; the places window comes back where and as large as the pilot left it;
// the terrain notice on opening the chart marks nothing as changed.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <string>

#include "dialogs/settings/statistics_window.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "geo/tile_lists.h"
#include "ui/html_dialog.h"
#include "ui/tool_window_place.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "wiring/flight_editor_wiring.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class DesktopNewWindows : public test::DesktopFixture {
protected:
    static std::string order() {
        std::string names;
        for (const QWidget* w : test::stackingOrder()) names += (names.empty() ? "" : " < ") + test::nameOf(w);
        return names;
    }
    // The main window's title bar, menu bar and tool bars.
    QRect bars() const {
        const QRect frame = frameRect(window);
        return {frame.topLeft(), QPoint(frame.right(), barsBottomOf(window) - 1)};
    }
    // The window the command opened: one of the program's that was not shown before.
    QWidget* opened(const std::function<void()>& command) {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        command();
        QWidget* found = nullptr;
        EXPECT_TRUE(test::desktopWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && !w->isModal() && w != window &&
                    (qobject_cast<DialogWindowAbstract*>(w) || qobject_cast<DlgHtml*>(w)))
                    found = w;
            return found && test::framedByManager(found);
        })) << "nothing opened";
        if (found) {
            EXPECT_TRUE(test::windowsSettled({found}));
        }
        return found;
    }
};

// At 1366×768, the main window maximised: the logbook report, the places window, four
// statistics windows, three totals windows, the chart and the track map, opened one after the
// other.
// None lands on an open one (top-left corners a title bar apart at least) nor covers one wholly;
// each is wholly on the screen.
TEST_F(DesktopNewWindows, NoNewWindowCoversAnOpenOneWhollyAt1366x768) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    maximise();
    chooseAFlight();
    currentConfig()->magneticWindow = false;
    const QPointer<QTimer> answering = takeWhatIsOffered();
    QList<QPointer<QWidget>> open;
    const QList<std::pair<const char*, std::function<void()>>> commands{
        {"the logbook report", [this] { window->runCommand(QStringLiteral("Print")); }},
        {"the places", [this] { window->runCommand(QStringLiteral("EditLocations")); }},
        {"statistics 1", [this] { window->runCommand(QStringLiteral("SHOWDLGSTATMODAL")); }},
        {"totals 1", [this] { window->runCommand(QStringLiteral("SHOWDLGTOTALMODAL")); }},
        {"statistics 2", [this] { window->runCommand(QStringLiteral("SHOWDLGSTATMODAL")); }},
        {"totals 2", [this] { window->runCommand(QStringLiteral("SHOWDLGTOTALMODAL")); }},
        {"statistics 3", [this] { window->runCommand(QStringLiteral("SHOWDLGSTATMODAL")); }},
        {"the chart", [this] { window->runCommand(QStringLiteral("SHOWDLGBAROMODAL")); }},
        {"statistics 4", [this] { window->runCommand(QStringLiteral("SHOWDLGSTATMODAL")); }},
        {"totals 3", [this] { window->runCommand(QStringLiteral("SHOWDLGTOTALMODAL")); }},
        {"the track map", [this] { window->runCommand(QStringLiteral("pshShowMap")); }},
    };
    const QRect area = window->screen()->availableGeometry();
    for (const auto& command : commands) {
        SCOPED_TRACE(command.first);
        QWidget* w = opened(command.second);
        ASSERT_TRUE(w);
        closeNotices();
        const QRect frame = frameRect(w);
        EXPECT_TRUE(area.contains(frame)) << text(frame);
        for (const QPointer<QWidget>& older : open) {
            if (!older || !older->isVisible()) continue;
            const QRect other = frameRect(older);
            // Title bar on title bar.
            EXPECT_FALSE(std::abs(other.left() - frame.left()) < 8 && std::abs(other.top() - frame.top()) < 8)
                << text(frame) << " lies on " << test::nameOf(older) << " " << text(other);
            EXPECT_FALSE(frame.contains(other)) << text(frame) << " covers " << test::nameOf(older) << " " << text(other);
        }
        open << w;
    }
    delete answering.data();
    test::grabScreen(QStringLiteral("new_windows_cascade_1366x768"));
}

// "New in this version", shown as the program starts and the saved layout moves the main
// window: clear of the main window's title, menus and tool bar, whose flags the pilot can
// click; its caption and buttons in the language switched to.
TEST_F(DesktopNewWindows, TheNewsLeavesTheBarsInReachAndSpeaksTheNewLanguage) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(60, 140, 1200, 560);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    ASSERT_TRUE(test::windowsSettled({window}));
    window->runCommand(QStringLiteral("SaveLayout"));
    // The next start: the main window where it opens at first, the news, then the layout.
    restart();
    window->setGeometry(0, 0, 1366, 700);
    window->show();
    ASSERT_TRUE(test::writeFile(programFolder() + QStringLiteral("whatsnew.htm"), "<p>What is new.</p>"));
    window->changeLog();
    window->runCommand(QStringLiteral("RestoreLayout"));
    QPointer<DlgHtml> news;
    ASSERT_TRUE(test::desktopWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* html = qobject_cast<DlgHtml*>(w); html && html->isVisible()) news = html;
        return news && test::framedByManager(news);
    }));
    ASSERT_TRUE(test::windowsSettled({window, news}));
    test::grabScreen(QStringLiteral("news_at_start"));
    EXPECT_FALSE(frameRect(news).intersects(bars())) << text(frameRect(news)) << " over the bars " << text(bars());
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->isVisible()) {
                const QPoint at = button->mapToGlobal(button->rect().center());
                EXPECT_EQ(test::seenAt(at), window) << button->text().toStdString() << " lies under " << test::nameOf(test::seenAt(at));
            }
    for (const char* language : {"English", "French", "German"}) {
        SCOPED_TRACE(language);
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        QCoreApplication::processEvents();
        ASSERT_TRUE(news);
        EXPECT_EQ(news->windowTitle(), pdbTxt(12190));
        EXPECT_EQ(news->printButton()->text(), pdbTxt(20000));
        EXPECT_TRUE(news->printButton()->geometry().right() < news->okButton()->geometry().left());
    }
    test::grabScreen(QStringLiteral("news_after_switch"));
}

// The places window moved and made smaller by the pilot, closed and opened again in the run:
// where and as large as he left it.
TEST_F(DesktopNewWindows, ThePlacesWindowComesBackWhereAndAsLargeAsThePilotLeftIt) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    window->setGeometry(20, 40, 1500, 900);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    QWidget* places = openTool(tools().at(5));
    ASSERT_TRUE(places);
    places->setGeometry(QRect(QPoint(300, 260), QSize(1024, 580)));
    ASSERT_TRUE(test::desktopWaitFor([&] { return places->size() == QSize(1024, 580); }));
    ASSERT_TRUE(test::windowsSettled({places}));
    const QRect left = frameRect(places);
    for (int again = 0; again < 2; ++again) {
        const QPointer<QWidget> gone(places);
        places->close();
        ASSERT_TRUE(test::desktopWaitFor([&] { return !gone; }));
        places = openTool(tools().at(5));
        ASSERT_TRUE(places);
        ASSERT_TRUE(test::windowsSettled({places}));
        EXPECT_EQ(frameRect(places), left) << text(frameRect(places)) << " for " << text(left);
    }
}

// KWin: the pilot, reading a flight's weather, opens the chart as the terrain notice comes,
// answers the notice with Return and types on, meaning the chart in front; he then opens the
// File menu where he sees it. Nothing is marked as changed, and the end asks nothing (the
// keyboard was left in the main window beneath, where the keys went into the flight's weather
// unseen).
TEST_F(DesktopNewWindows, UnderKWinTheNoticeOnOpeningTheChartChangesNothing) {
    VS_ON_KWIN_DESKTOP(QSize(1366, 768));
    maximise();
    chooseAFlight();
    window->setChange(false);
    window->setChangeLocations(false);
    ASSERT_FALSE(window->changed() || window->placesChanged() || window->editInHand());
    auto* weather = editorPane()->editor()->control<QLineEdit>(QStringLiteral("CLIMATE"));
    ASSERT_TRUE(weather && weather->isVisible());
    ASSERT_TRUE(test::clickAt(weather->mapToGlobal(weather->rect().center())));
    ASSERT_TRUE(test::desktopWaitFor([&] { return weather->hasFocus(); }, 5000));
    const QPointer<QTimer> answering = answerYesOnce();
    // The notice comes as the chart draws for the first time.
    QTimer::singleShot(0, window, [] {
        resetTileLists();
        noteMissingTerrainData();
    });
    ASSERT_TRUE(window->runCommand(QStringLiteral("SHOWDLGBAROMODAL")));
    delete answering.data();
    QPointer<QWidget> notice;
    ASSERT_TRUE(test::desktopWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible() && !w->isModal()) notice = w;
        return notice && QApplication::activeWindow() == notice;
    })) << "no notice";
    QWidget* chart = BaroWindow::instance(false);
    ASSERT_TRUE(chart && test::framedByManager(chart));
    ASSERT_TRUE(test::pressReturn());
    ASSERT_TRUE(test::desktopWaitFor([&] { return !notice || !notice->isVisible(); }, 5000));
    ASSERT_TRUE(test::windowsSettled({window, chart}));
    QTest::qWait(500);
    ASSERT_TRUE(test::pressKeys(Qt::Key_2));
    test::grabScreen(QStringLiteral("kwin_chart_after_notice"));
    EXPECT_FALSE(frameRect(chart).intersects(bars())) << text(frameRect(chart)) << " over the bars " << text(bars());
    // File › … where the pilot sees the menu bar.
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_TRUE(bar && !bar->actions().isEmpty());
    ASSERT_TRUE(test::clickAt(bar->mapToGlobal(bar->actionGeometry(bar->actions().first()).center())));
    EXPECT_TRUE(test::desktopWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
        << "the click on File opened no menu";
    if (QApplication::activePopupWidget()) {
        ASSERT_TRUE(test::pressEscape());
        test::desktopWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
    }
    QTest::qWait(500);
    EXPECT_FALSE(window->changed()) << "the logbook";
    EXPECT_FALSE(window->placesChanged()) << "the places";
    EXPECT_FALSE(window->editInHand()) << "the flight editor: " << weather->text().toStdString();
}

}  // namespace
}  // namespace vs
