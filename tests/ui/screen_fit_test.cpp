// Windows open inside the screen's available area, whatever place or size they ask for.

#include "ui/screen_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

namespace vs {
namespace {

// The program's rule for the test's length only: other tests place windows freely.
struct OnScreen {
    OnScreen() { keepWindowsOnScreen(*qApp); }
    ~OnScreen() { keepWindowsOnScreen(*qApp, false); }
};

TEST(ScreenFit, WindowsOpenInsideTheAvailableArea) {
    const OnScreen onScreen;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QRect asked;
        QSize minimum;
    } cases[] = {
        // A chart window below the middle, taller than what is left under it.
        {QRect(area.left() + 20, area.top() + area.height() - 40, 600, area.height() + 120), {}},
        // The whole area asked for by a window whose frame is added on top.
        {QRect(area.topLeft(), area.size()), {}},
        // Left of and above the screen.
        {QRect(area.left() - 300, area.top() - 200, 300, 200), {}},
        // Wider than the screen, with a smaller minimum.
        {QRect(area.left(), area.top(), area.width() * 2, 100), QSize(200, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(c.asked.x())
                         .arg(c.asked.y())
                         .arg(c.asked.width())
                         .arg(c.asked.height())
                         .toStdString());
        QMainWindow window;
        window.statusBar()->showMessage(QStringLiteral("status"));
        if (!c.minimum.isEmpty()) window.setMinimumSize(c.minimum);
        window.move(c.asked.topLeft());
        window.resize(c.asked.size());
        window.show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().y();
        // The status bar lies on the screen.
        const QRect status(window.statusBar()->mapToGlobal(QPoint(0, 0)), window.statusBar()->size());
        EXPECT_TRUE(area.contains(status));
    }
}

TEST(ScreenFit, AWindowThatFitsStaysWhereItWasPut) {
    const OnScreen onScreen;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.move(area.left() + 10, area.top() + 10);
    dialog.resize(200, 100);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.pos(), QPoint(area.left() + 10, area.top() + 10));
    EXPECT_EQ(dialog.size(), QSize(200, 100));
    // What the user does afterwards is the user's.
    dialog.move(area.right() - 50, area.top() + 10);
    QApplication::processEvents();
    EXPECT_EQ(dialog.pos().x(), area.right() - 50);
}

// The window system can frame a window late, while another one opening keeps the program
// busy: the main window then stood with its title bar above the screen. It is brought back
// once the frame is there; a window whose title bar can be reached stays.
TEST(ScreenFit, ATitleBarLeftAboveTheScreenByALateFrameIsBroughtBack) {
    const OnScreen onScreen;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow above;
    QDialog reachable;
    for (QWidget* w : {static_cast<QWidget*>(&above), static_cast<QWidget*>(&reachable)}) {
        w->resize(300, 200);
        w->move(area.left() + 40, area.top() + 40);
        w->show();
    }
    QTest::qWait(400);
    // Where a late frame leaves them.
    above.move(area.left() + 40, area.top() - 150);
    reachable.move(area.right() - 100, area.top() + 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleBarReachable(&above); }, 8000));
    EXPECT_GE(above.frameGeometry().top(), area.top());
    EXPECT_EQ(reachable.pos(), QPoint(area.right() - 100, area.top() + 40));
}

// A dialog taller than the screen, at opening or once a hidden part of it is shown, keeps
// its frame on the screen and its last button in reach by scrolling.
TEST(ScreenFit, ADialogTallerThanTheScreenScrollsItsContent) {
    const OnScreen onScreen;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "grown after opening" : "tall at opening");
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* tall = new QWidget;
        tall->setMinimumHeight(area.height() + 200);
        layout->addWidget(tall);
        auto* save = new QPushButton(QStringLiteral("Save"));
        layout->addWidget(save);
        if (grows) tall->hide();
        dialog.move(area.left() + 40, area.top() + area.height() / 2);
        dialog.show();
        QApplication::processEvents();
        if (grows) {
            tall->show();
            dialog.adjustSize();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return area.contains(dialog.frameGeometry()); }, 5000))
            << dialog.frameGeometry().y() << " " << dialog.frameGeometry().height();
        auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }, 5000));
        scroll->ensureWidgetVisible(save);
        QApplication::processEvents();
        const QRect button(save->mapToGlobal(QPoint(0, 0)), save->size());
        EXPECT_TRUE(area.contains(button));
        const QRect inView(save->mapTo(scroll->viewport(), QPoint(0, 0)), save->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
            << inView.x() << "," << inView.y() << " " << inView.width() << "x" << inView.height() << " in "
            << scroll->viewport()->width() << "x" << scroll->viewport()->height();
    }
}

}  // namespace
}  // namespace vs
