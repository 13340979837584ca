// The keyboard in the window the pilot sees on top, on desktops with a real window manager: as
// the terrain notice or a box goes, the window manager gives the keyboard to a window of its
// choice (KWin to the main window that owns the notice, openbox to the window it gave it to
// last), and the program hands it on to the window in front; while notices are up, the one
// with the keyboard stays in front, and the window manager draws that one active (xfwm4 took
// "New in this version" beneath it for the active one).

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>
#include <string>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "geo/tile_lists.h"
#include "ui/html_dialog.h"
#include "ui/x11_windows.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

// The program's window the window manager draws active (_NET_ACTIVE_WINDOW, EWMH); null where
// that is no window of the program.
QWidget* activeAsTheManagerSays() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
    if (!screens.rem || !atom) {
        std::free(atom);
        return nullptr;
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screens.data->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::free(atom);
    xcb_window_t id = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        id = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (id != XCB_WINDOW_NONE && w->testAttribute(Qt::WA_WState_Created) && xcb_window_t(w->internalWinId()) == id)
            return w;
    return nullptr;
}

QWidget* terrainNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == pdbTxt(94960))
            return box;
    return nullptr;
}

QWidget* newsWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<DlgHtml*>(w) && w->isVisible() && w->windowTitle() == pdbTxt(12190)) return w;
    return nullptr;
}

class DesktopKeyboardOnTop : public test::DesktopFixture {
protected:
    static std::string order() {
        std::string names;
        for (const QWidget* w : test::stackingOrder()) names += (names.empty() ? "" : " < ") + test::nameOf(w);
        return names;
    }
    // The window holds the keyboard as Qt and the window manager have it, and lies in front.
    static bool keyboardAndFront(const QWidget* w) {
        return w && QApplication::activeWindow() == w && activeAsTheManagerSays() == w && test::topmostWindow() == w;
    }
    static std::string keyboardSaid() {
        return "Qt gives the keyboard to " + test::nameOf(QApplication::activeWindow()) + ", the window manager to " +
               test::nameOf(activeAsTheManagerSays()) + "; stacked " + order();
    }
    // The terrain notice given now, in front with the keyboard.
    static QPointer<QWidget> noticeNow() {
        resetTileLists();
        noteMissingTerrainData();
        EXPECT_TRUE(test::desktopWaitFor([] { return terrainNotice() && QApplication::activeWindow() == terrainNotice(); }))
            << "the notice did not take the keyboard";
        return terrainNotice();
    }
    // A point of the window's title bar that no other window covers.
    static std::optional<QPoint> titleBarOf(const QWidget* w) {
        const QRect frame = frameRect(w);
        const QRect inner = w->geometry();
        for (int x = inner.left() + 80; x < inner.right() - 160; x += 10)
            if (test::seenAt(QPoint(x, inner.top() + 1)) == w) return QPoint(x, (frame.top() + inner.top()) / 2);
        return std::nullopt;
    }

    // The notice answered by Return while a tool window, asked for under it, lies over the main
    // window: the tool window gets the keyboard, not the main window beneath it, where the
    // pilot's next Ctrl+X would cut the flight unseen.
    void noticeAnsweredOverAToolWindow() {
        window->setGeometry(20, 40, 1500, 900);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        chooseAFlight();
        for (const int tool : {5, 0, 2}) {  // places, statistics, chart
            SCOPED_TRACE(tools().at(tool).name);
            const QPointer<QWidget> notice = noticeNow();
            ASSERT_TRUE(notice);
            QWidget* opened = openTool(tools().at(tool), false);
            ASSERT_TRUE(opened);
            ASSERT_TRUE(test::windowsSettled({opened}));
            ASSERT_TRUE(notice && notice->isVisible());
            ASSERT_TRUE(test::desktopWaitFor([&] { return keyboardAndFront(notice); }, 5000)) << keyboardSaid();
            ASSERT_TRUE(test::pressReturn());
            ASSERT_TRUE(test::desktopWaitFor([&] { return !notice || !notice->isVisible(); }, 5000));
            EXPECT_TRUE(test::desktopWaitFor([&] { return keyboardAndFront(opened); }, 5000))
                << "after the notice: " << keyboardSaid();
            test::grabScreen(QStringLiteral("keyboard_after_notice_") + QLatin1String(tools().at(tool).name) +
                             QLatin1Char('_') + test::desktopWindowManager());
            // Ctrl+X, meant for the window in front, leaves the flight in the logbook.
            if (tool == 2) {
                ASSERT_TRUE(test::pressKeys(Qt::Key_X, Qt::ControlModifier));
                QTest::qWait(500);
                EXPECT_EQ(logbook->count(), 1) << "Ctrl+X cut the flight unseen";
            }
        }
    }
};

TEST_F(DesktopKeyboardOnTop, UnderKWinTheNoticeAnsweredLeavesTheKeyboardInTheToolWindowInFront) {
    VS_ON_KWIN_DESKTOP(QSize(1600, 1000));
    noticeAnsweredOverAToolWindow();
}

TEST_F(DesktopKeyboardOnTop, TheNoticeAnsweredLeavesTheKeyboardInTheToolWindowInFront) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    noticeAnsweredOverAToolWindow();
}

// The logbook report open, the places window over it and the places window's print preview up,
// the pilot drags the report by its title bar, then closes the preview with Escape: the keyboard
// goes to the window in front, not to the report it covers, where the next Return or Escape
// would close the report unseen.
TEST_F(DesktopKeyboardOnTop, APreviewClosedLeavesNoKeyboardInACoveredReport) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(0, 0, 1366, 740);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    chooseAFlight();
    // File › Print… › the flights ticked › the flight list, as offered.
    QList<QWidget*> before = QApplication::topLevelWidgets();
    const QPointer<QTimer> answering = takeWhatIsOffered();
    ASSERT_TRUE(window->runCommand(QStringLiteral("Print")));
    QPointer<QWidget> report;
    ASSERT_TRUE(test::desktopWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DlgHtml*>(w) && w->isVisible() && !before.contains(w)) report = w;
        return report && test::framedByManager(report);
    })) << "no report";
    delete answering.data();
    auto* places = qobject_cast<DlgLocations*>(openTool(tools().at(5)));
    ASSERT_TRUE(places);
    ASSERT_TRUE(test::windowsSettled({report, places}));
    // The pilot takes the places window by its title bar, and leaves the report's in sight.
    const std::optional<QPoint> placesTitle = titleBarOf(places);
    ASSERT_TRUE(placesTitle) << order();
    ASSERT_TRUE(test::clickAt(*placesTitle));
    ASSERT_TRUE(test::desktopWaitFor([&] { return keyboardAndFront(places); }, 5000)) << keyboardSaid();
    if (!titleBarOf(report)) {
        places->move(places->pos() + QPoint(0, 120));
        ASSERT_TRUE(test::windowsSettled({places}));
    }
    bool dragged = false;
    bool escaped = false;
    QTimer pilot;
    pilot.setInterval(50);
    QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (!preview || !preview->inherits("QPrintPreviewDialog") || test::wmState(preview) != QLatin1String("Normal"))
            return;
        pilot.stop();
        test::desktopWaitFor([&] { return QApplication::activeWindow() == preview; }, 5000);
        if (const std::optional<QPoint> title = titleBarOf(report)) dragged = test::dragFromTo(*title, *title + QPoint(60, 30));
        QTest::qWait(500);
        // The preview takes the Escape; the program's own click where the window manager gave
        // the keyboard elsewhere.
        giveKeyboardAsThePilotWould(preview);
        test::desktopWaitFor([&] { return QApplication::activeWindow() == preview; }, 5000);
        escaped = test::pressEscape();
        QTest::qWait(300);
        if (QApplication::activeModalWidget() == preview) static_cast<QDialog*>(preview)->reject();
    });
    pilot.start();
    places->runCommand(QStringLiteral("PSHPRINT"));
    pilot.stop();
    ASSERT_TRUE(dragged) << "the report's title bar was not in sight";
    ASSERT_TRUE(escaped);
    // Whichever window the keyboard is in lies in front.
    QTest::qWait(500);
    EXPECT_TRUE(test::desktopWaitFor(
        [&] {
            QWidget* keyboard = QApplication::activeWindow();
            return keyboard && keyboard == test::topmostWindow() && activeAsTheManagerSays() == keyboard;
        },
        5000))
        << keyboardSaid();
    test::grabScreen(QStringLiteral("keyboard_after_preview_with_report"));
}

// The saved layout loaded at the start with "New in this version" and the terrain notice: the
// window manager draws the window in front active, the one with the keyboard.
TEST_F(DesktopKeyboardOnTop, UnderXfwm4TheNoticeAtStartHoldsTheKeyboardOverTheNews) {
    VS_ON_XFWM4_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    for (const int tool : {0, 2, 5}) ASSERT_TRUE(openTool(tools().at(tool)));  // statistics, chart, places
    window->runCommand(QStringLiteral("SaveLayout"));
    // The next start, of a new version, as main() makes it: the notice given as the program
    // starts, the main window shown, "New in this version", the layout loaded.
    services_.setOwner(nullptr);
    resetTileLists();
    noteMissingTerrainData();
    restart();
    window->show();
    ASSERT_TRUE(test::writeFile(programFolder() + QStringLiteral("whatsnew.htm"), "<p>What is new.</p>"));
    window->changeLog();
    window->runCommand(QStringLiteral("RestoreLayout"));
    services_.setOwner(window);
    ASSERT_TRUE(test::framedByManager(window));
    QPointer<QWidget> notice;
    ASSERT_TRUE(test::desktopWaitFor([&] {
        notice = terrainNotice();
        return notice && test::wmState(notice) == QLatin1String("Normal") && newsWindow();
    })) << "no notice";
    QTest::qWait(1500);  // the restored windows placed
    EXPECT_TRUE(test::desktopWaitFor([&] { return keyboardAndFront(notice); }, 5000)) << keyboardSaid();
    test::grabScreen(QStringLiteral("notice_at_start_xfwm4"));
}

// The terrain notice given, then "New in this version" over it; the pilot brings the notice in
// front (as from the task bar) and opens a menu of the main window and closes it with Escape,
// then switches the language by its flag: the notice, which he had in front, stays in front of
// the news with the keyboard.
TEST_F(DesktopKeyboardOnTop, AMenuOrALanguageSwitchLeavesTheNoticeOverTheNews) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    const QPointer<QWidget> notice = noticeNow();
    ASSERT_TRUE(notice);
    ASSERT_TRUE(test::writeFile(programFolder() + QStringLiteral("whatsnew.htm"), "<p>What is new.</p>"));
    window->changeLog();
    QPointer<QWidget> news;
    ASSERT_TRUE(test::desktopWaitFor([&] { return (news = newsWindow()) && test::framedByManager(news); }));
    ASSERT_TRUE(test::windowsSettled({news, notice}));
    giveKeyboardAsThePilotWould(notice);
    ASSERT_TRUE(test::desktopWaitFor([&] { return keyboardAndFront(notice); }, 5000)) << keyboardSaid();
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_TRUE(bar && !bar->actions().isEmpty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a menu closed with Escape" : "the language switched");
        if (round == 0) {
            const QPoint file = bar->mapToGlobal(bar->actionGeometry(bar->actions().first()).center());
            ASSERT_EQ(test::seenAt(file), window) << "the menu bar is covered";
            ASSERT_TRUE(test::clickAt(file));
            ASSERT_TRUE(test::desktopWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
            QTest::qWait(300);
            ASSERT_TRUE(test::pressEscape());
            ASSERT_TRUE(test::desktopWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
            // Escape closes the menu; the bar itself still has the keyboard until the next one.
            if (QApplication::activeWindow() == window) {
                ASSERT_TRUE(test::pressEscape());
            }
        } else {
            window->runCommand(QStringLiteral("Switch2English"));
        }
        QTest::qWait(800);
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::stackingOrder().indexOf(notice) > test::stackingOrder().indexOf(news); }, 5000))
            << order();
        EXPECT_TRUE(test::desktopWaitFor([&] { return keyboardAndFront(notice); }, 5000)) << keyboardSaid();
    }
    test::grabScreen(QStringLiteral("notice_over_news_after_menu"));
}

}  // namespace
}  // namespace vs
