// The random pilot's rules fed a broken state: each must break on it, and hold on the state
// beside it that is sound.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>

#include "input_watch.h"
#include "qstring_printer.h"
#include "real_desktop.h"
#include "screen_rules.h"
#include "ui/boxes_in_front.h"

namespace vs::explore {
namespace {

// A window that waits for the pilot's answer lies above another that has the keyboard: the
// pilot's Return would go to the window beneath. The windows stand apart, so that nothing
// covers the one with the keyboard.
TEST(ScreenRules, TheKeyboardBeneathANoticeBreaksTheRule) {
    VS_ON_REAL_DESKTOP(QSize(1200, 800));
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(20, 40, 400, 300);
    main.show();
    // Owned by the window, the notice stays above it whichever of them has the keyboard.
    auto* notice = new QMessageBox(QMessageBox::Information, QStringLiteral("notice"), QStringLiteral("Terrain"),
                                   QMessageBox::Ok, &main);
    notice->setModal(false);
    addNotice(notice);
    notice->show();
    notice->move(700, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == notice; }, 20000)) << describeScreen().toStdString();
    EXPECT_EQ(brokenScreenRule(), QString()) << describeScreen().toStdString();

    askToActivate(&main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == &main; }, 20000)) << describeScreen().toStdString();
    const QString broken = brokenScreenRule();
    EXPECT_TRUE(broken.contains(QLatin1String("awaits the pilot's answer"))) << broken.toStdString() << "\n"
                                                                            << describeScreen().toStdString();

    // A window that awaits nothing may lie above the keyboard's.
    delete notice;
    QWidget tool(&main, Qt::Tool);
    tool.setGeometry(700, 400, 200, 100);
    tool.show();
    askToActivate(&main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == &main && tool.isVisible(); }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(brokenScreenRule(), QString()) << describeScreen().toStdString();
}

// The program takes the pilot's input as long as its event loop lets input in; a loop of its
// own that leaves input waiting takes none, though its timers run.
TEST(InputWatchRule, InputNotTakenWithinTheLimitBreaksTheRule) {
    VS_ON_REAL_DESKTOP(QSize(800, 600));
    std::atomic<qint64> silent{0};
    InputWatch watch(1000, [&silent](qint64 ms) { silent = ms; });
    ASSERT_TRUE(watch.start());
    QTest::qWait(2000);
    EXPECT_EQ(silent.load(), 0) << "input taken by the event loop was not seen";

    QEventLoop loop;
    QTimer::singleShot(2500, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    EXPECT_GE(silent.load(), 1000) << "a loop that took no input for 2.5 s did not break the rule";
}

}  // namespace
}  // namespace vs::explore
