// The order of the program's windows on a desktop with a real window manager, under openbox and
// under KDE's kwin_x11: the main window lowest, a click into it leaves every other window of
// the program above it; a newly opened tool window in front of the older ones; help, system
// information and the print window ("Logbook") above the tool windows, and each window brought
// to the front by a click on it; a tool window's own minimise minimises it alone. (KWin brings
// the main window's other windows back in the order they were opened, the oldest in front, as
// a click raises one of them: the window clicked comes in front of them all; the program puts
// the window opened or brought up last back in front.)

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>

#include "app/stand_ins.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "ui/html_dialog.h"
#include "ui/x11_windows.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

class DesktopWindowOrder : public test::DesktopFixture {
protected:
    static qsizetype stackedAt(const QWidget* w) { return test::stackingOrder().indexOf(w); }

    // The windows the window manager stacks, bottom to top.
    static std::string order() {
        std::string names;
        for (const QWidget* w : test::stackingOrder())
            names += (names.empty() ? "" : " < ") + test::nameOf(w) + " (" + test::wmState(w).toStdString() + ")";
        return names;
    }
    // A point of the window's title bar that no other window of the program covers: where a
    // pilot clicks it. None when it is covered.
    static std::optional<QPoint> titleBarOf(const QWidget* w) {
        const QRect frame = frameRect(w);
        const QRect inner = w->geometry();
        // Clear of the buttons and menus at its ends.
        for (int x = inner.left() + 80; x < inner.right() - 160; x += 10)
            if (test::seenAt(QPoint(x, inner.top() + 1)) == w) return QPoint(x, (frame.top() + inner.top()) / 2);
        return std::nullopt;
    }
    // Its title bar, else the free end of its menu bar, else a part of a report's page the
    // pilot sees (the tool windows placed where each can be seen may cover the main window's
    // title bar all along).
    static std::optional<QPoint> seenPartOf(const QWidget* w) {
        if (const std::optional<QPoint> title = titleBarOf(w)) return title;
        if (const auto* bar = w->findChild<QMenuBar*>(); bar && bar->isVisible() && bar->window() == w) {
            int end = 0;
            for (QAction* a : bar->actions()) end = std::max(end, bar->actionGeometry(a).right());
            for (int x = bar->width() - 10; x > end + 10; x -= 10)
                if (const QPoint at = bar->mapToGlobal(QPoint(x, bar->height() / 2)); test::seenAt(at) == w) return at;
        }
        if (!qobject_cast<const DlgHtml*>(w)) return std::nullopt;
        const QRect inner = w->geometry();
        for (int y = inner.top() + 20; y < inner.bottom() - 60; y += 20)
            for (int x = inner.left() + 20; x < inner.right() - 20; x += 20)
                if (test::seenAt(QPoint(x, y)) == w) return QPoint(x, y);
        return std::nullopt;
    }
    // The pilot clicks the window's title bar: the window manager brings it to the front.
    void clickOn(QWidget* target) {
        const QPointer<QWidget> w(target);
        // Where nothing of it is seen, the pilot picks it in the task bar.
        if (const std::optional<QPoint> at = seenPartOf(w)) {
            ASSERT_TRUE(test::clickAt(*at));
        } else {
            giveKeyboardAsThePilotWould(w);
        }
        ASSERT_TRUE(test::desktopWaitFor([&w] { return w && QApplication::activeWindow() == w; }, 5000))
            << "the click on " << test::nameOf(w) << " gave the keyboard to " << test::nameOf(QApplication::activeWindow());
        QTest::qWait(300);  // the window manager's restacking
    }
    // Every window of the program on the screen lies above the main window.
    void expectAboveTheMainWindow(const QList<QPointer<QWidget>>& windows, const char* after) {
        for (const QPointer<QWidget>& w : windows) {
            if (!w || !w->isVisible()) continue;
            EXPECT_GT(stackedAt(w), stackedAt(window)) << test::nameOf(w) << " lies behind the main window " << after << ": " << order();
        }
    }
    // The report shown last (help, system information, the print window).
    static DlgHtml* newestReport(const QList<DlgHtml*>& before) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<DlgHtml*>(w); report && report->isVisible() && !before.contains(report))
                return report;
        return nullptr;
    }
    static QList<DlgHtml*> reports() {
        QList<DlgHtml*> all;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<DlgHtml*>(w)) all << report;
        return all;
    }
    // Opens a report by the main window's command (its boxes answered as the pilot answers
    // them: OK, or the choice offered): it comes up in front with the keyboard, above the
    // tool windows.
    DlgHtml* openReport(const char* command) {
        const QList<DlgHtml*> before = reports();
        const QPointer<QTimer> answering = answerModals([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* yes = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
                if (yes) yes->click();
            } else {
                // The choice as offered, by the dialog's default button.
                for (QPushButton* button : modal->findChildren<QPushButton*>())
                    if (button->isDefault() && button->isVisible()) {
                        button->click();
                        return true;
                    }
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
            }
            return true;
        });
        EXPECT_TRUE(window->runCommand(QLatin1String(command))) << command;
        DlgHtml* report = nullptr;
        EXPECT_TRUE(test::desktopWaitFor([&] {
            report = newestReport(before);
            return report && test::framedByManager(report);
        })) << command << " showed nothing";
        delete answering.data();
        if (!report) return nullptr;
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == report; }, 5000))
            << command << ": " << order();
        EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == report; }, 5000))
            << command << ": the keyboard is with " << test::nameOf(QApplication::activeWindow());
        return report;
    }

    void lastClickedStaysInFront();
    void theOrderHolds() {
        window->setGeometry(20, 40, 1000, 680);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        ASSERT_TRUE(test::writeFile(helpFilePath(), "<html><body><p id=\"en\">Help</p></body></html>"));
        QList<QPointer<QWidget>> open;
        // Each tool window newly opened comes up in front of those open already.
        for (const Tool& tool : tools()) {
            SCOPED_TRACE(tool.name);
            QWidget* shown = openTool(tool);
            ASSERT_TRUE(shown);
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == shown; }, 5000))
                << "it opened under " << order();
            open << shown;
            expectAboveTheMainWindow(open, "as it opens");
        }
        test::grabScreen(QStringLiteral("tool_windows_open_") + test::desktopWindowManager());
        // A click into the main window gives it the keyboard; the tool windows stay above it.
        clickOn(window);
        expectAboveTheMainWindow(open, "after a click into it");
        // A click on a tool window behind the others brings it to the front.
        clickOn(open.first());
        EXPECT_EQ(test::topmostWindow(), open.first().data()) << order();
        clickOn(window);
        expectAboveTheMainWindow(open, "after a second click into it");

        // The reports come up above the tool windows, and a click brings each to the front; so
        // does the XC planner, a window no other window asked for.
        for (const char* command : {"Help", "ShowSysInfo", "Print", "pshROZuriziz"}) {
            SCOPED_TRACE(command);
            DlgHtml* report = openReport(command);
            ASSERT_TRUE(report);
            test::grabScreen(QStringLiteral("report_%1_%2").arg(QLatin1String(command), test::desktopWindowManager()));
            // The pilot moves it aside, to see the windows beneath.
            report->setGeometry(QRect(QPoint(820, 330), QSize(700, 520)));
            ASSERT_TRUE(test::windowsSettled({report}));
            // A click into the main window leaves the report and the tool windows above it; a
            // click on the report brings it to the front, as one on the tool window lowest in the
            // order whose title bar the pilot sees brings that one.
            clickOn(window);
            expectAboveTheMainWindow(open, "after a click into it with the report open");
            EXPECT_GT(stackedAt(report), stackedAt(window)) << order();
            // The report, opened last, stays in front of the tool windows at that click under
            // every window manager (KWin stacks the main window's windows again in an order of
            // its own at such a click; the program puts the last one back in front).
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == report; }, 5000))
                << "the click into the main window put it under " << order();
            clickOn(report);
            EXPECT_EQ(test::topmostWindow(), report) << "the click on it left it under " << order();
            QWidget* behind = nullptr;
            for (const QWidget* w : test::stackingOrder())
                for (const QPointer<QWidget>& tool : open)
                    if (!behind && tool == w && titleBarOf(tool)) behind = tool;
            ASSERT_TRUE(behind) << "every tool window's title bar is covered; " << order();
            clickOn(behind);
            EXPECT_EQ(test::topmostWindow(), behind) << order();
            const QPointer<DlgHtml> gone(report);
            report->close();
            ASSERT_TRUE(test::desktopWaitFor([&] { return !gone || !gone->isVisible(); }));
        }

        // A tool window's own minimise minimises it alone: the main window and the other windows
        // stay.
        QWidget* chart = open.at(2);
        test::askToMinimise(chart);
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(chart) == QLatin1String("Iconic"); }, 5000));
        QTest::qWait(500);
        EXPECT_EQ(test::wmState(window), QLatin1String("Normal")) << "the main window went with it";
        for (const QPointer<QWidget>& w : open)
            if (w && w != chart) {
                EXPECT_EQ(test::wmState(w), QLatin1String("Normal")) << test::nameOf(w) << " went with it";
            }
        window->runCommand(QStringLiteral("SHOWDLGBAROMODAL"));
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::wmState(chart) == QLatin1String("Normal"); }, 5000))
            << "its command does not bring it back";
        EXPECT_TRUE(test::desktopWaitFor([&] { return stackedAt(chart) > stackedAt(window); }, 5000));

        // Pictures of the reports and the planner over the tool windows in the three languages.
        if (qEnvironmentVariable("VS_SHOTS").isEmpty()) return;
        for (const char* language : {"German", "English", "French"}) {
            window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
            for (const char* command : {"Help", "ShowSysInfo", "Print", "pshROZuriziz"}) {
                DlgHtml* report = openReport(command);
                test::grabScreen(QStringLiteral("%1_over_tool_windows_%2_%3")
                                     .arg(QLatin1String(command), QLatin1String(language), test::desktopWindowManager()));
                delete report;
            }
        }
    }
};

// The tool window the pilot clicked last stays in front of the others when he then clicks into
// the main window, whatever the order they were opened in.
void DesktopWindowOrder::lastClickedStaysInFront() {
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    QList<QPointer<QWidget>> open;
    for (const int tool : {5, 1, 2, 0}) {  // places, totals, chart, statistics
        QWidget* shown = openTool(tools().at(tool));
        ASSERT_TRUE(shown) << tools().at(tool).name;
        open << shown;
    }
    for (QWidget* clicked : {open.at(2).data(), open.at(0).data(), open.at(1).data()}) {
        SCOPED_TRACE(test::nameOf(clicked));
        // Picked as the pilot picks it in the task bar (its title bar may lie under the others).
        giveKeyboardAsThePilotWould(clicked);
        ASSERT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == clicked; }, 5000)) << order();
        ASSERT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == clicked; }, 5000)) << order();
        clickOn(window);
        QTest::qWait(300);
        qsizetype highest = -1;
        const QWidget* top = nullptr;
        for (const QPointer<QWidget>& w : open)
            if (stackedAt(w) > highest) {
                highest = stackedAt(w);
                top = w;
            }
        EXPECT_EQ(top, clicked) << "the click into the main window put it under " << order();
    }
}

TEST_F(DesktopWindowOrder, TheToolWindowClickedLastStaysInFront) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    lastClickedStaysInFront();
}

TEST_F(DesktopWindowOrder, UnderKWinTheToolWindowClickedLastStaysInFront) {
    VS_ON_KWIN_DESKTOP(QSize(1600, 1000));
    lastClickedStaysInFront();
}

TEST_F(DesktopWindowOrder, TheMainWindowLowestTheNewestAndTheClickedInFront) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    theOrderHolds();
}

TEST_F(DesktopWindowOrder, UnderKWinTheMainWindowLowestTheNewestAndTheClickedInFront) {
    VS_ON_KWIN_DESKTOP(QSize(1600, 1000));
    theOrderHolds();
}

}  // namespace
}  // namespace vs
