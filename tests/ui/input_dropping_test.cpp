// Clicks, keys and menu commands made while the program waits for an external program
// (startApplicationAndWaitForExit) or while a message box was up (clearMsg)
// never reach the program's windows, not even once the wait or the box is over.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include "foundation/message_boxes.h"
#include "foundation/shell.h"
#include "ui/qt_ui_services.h"

namespace vs {
namespace {

// A window of the program: a "read" button, a text field and a menu command with its shortcut.
struct ReadWindow {
    ReadWindow() {
        auto* layout = new QVBoxLayout(&window);
        read = new QPushButton(QStringLiteral("Read"));
        field = new QLineEdit;
        layout->addWidget(read);
        layout->addWidget(field);
        command = new QAction(&window);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        command->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(command);
        QObject::connect(read, &QPushButton::clicked, [this] { ++reads; });
        QObject::connect(command, &QAction::triggered, [this] { ++commands; });
        window.show();
        window.activateWindow();
        field->setFocus();
        QCoreApplication::processEvents();
    }
    // Input as the window system delivers it: a click on the button, a word typed into the
    // field, the command's shortcut.
    void useIt() {
        QTest::mouseClick(read, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
    }
    // The same input posted to the widgets, as it waits in the queue.
    void queueInput() {
        const QPointF centre = QRectF(read->rect()).center();
        QCoreApplication::postEvent(read, new QMouseEvent(QEvent::MouseButtonPress, centre, read->mapToGlobal(centre),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(read, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                          read->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                                                          Qt::NoModifier));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    }
    QWidget window;
    QPushButton* read = nullptr;
    QLineEdit* field = nullptr;
    QAction* command = nullptr;
    int reads = 0;
    int commands = 0;
};

TEST(InputDuringAWait, ClicksKeysAndCommandsAreDroppedForGood) {
    ReadWindow w;
    // Outside a wait the window takes its input.
    w.useIt();
    ASSERT_EQ(w.reads, 1);
    ASSERT_EQ(w.field->text(), QStringLiteral("abc"));
    ASSERT_EQ(w.commands, 1);
    w.field->clear();

    bool timerRan = false;
    QTimer::singleShot(50, [&] {
        timerRan = true;
        w.useIt();
        w.queueInput();
    });
    EXPECT_TRUE(startApplicationAndWaitForExit(QStringLiteral("/bin/sleep"), {QStringLiteral("0.3")}, false));
    EXPECT_TRUE(timerRan);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w.reads, 1);
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_EQ(w.commands, 1);

    // After the wait the window works again.
    w.useIt();
    EXPECT_EQ(w.reads, 2);
    EXPECT_EQ(w.field->text(), QStringLiteral("abc"));
    EXPECT_EQ(w.commands, 2);
}

// A box that a timer of the program opens during the wait stays up through the pilot's
// click, keys and the title bar's close, and goes when the program itself closes it; so
// does a window of the program. Were the program's own close dropped too, the box would
// never go and the wait would never end (here a guard hides it after a few seconds).
TEST(InputDuringAWait, OnlyTheProgramClosesABoxOpenedMeanwhile) {
    struct Case {
        const char* how;
        std::function<void(QMessageBox&)> close;
    };
    const Case cases[] = {
        {"its button clicked by the program", [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }},
        {"done()", [](QMessageBox& box) { box.done(QMessageBox::Ok); }},
        {"accept()", [](QMessageBox& box) { box.accept(); }},
        {"close()", [](QMessageBox& box) { box.close(); }},
    };
    QtUiServices services;
    setUiServices(&services);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ReadWindow w;
        bool stayedThroughPilot = false;
        bool guardHid = false;
        bool windowClosed = false;
        QTimer::singleShot(20, [&] {
            QTimer::singleShot(0, [&] {
                QMessageBox* box = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
                ASSERT_NE(box, nullptr);
                QTimer::singleShot(5000, box, [box, &guardHid] {
                    guardHid = true;
                    box->hide();
                });
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClick(box, Qt::Key_Escape);
                // The window system's close, as the title bar's button sends it.
                QCloseEvent titleBarClose;
                QSpontaneKeyEvent::setSpontaneous(&titleBarClose);
                QCoreApplication::instance()->notify(box->windowHandle(), &titleBarClose);
                QCoreApplication::processEvents();
                stayedThroughPilot = box->isVisible();
                if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
                    QDir().mkpath(shots);
                    box->grab().save(shots + "/box-during-wait.png");
                }
                w.window.close();
                windowClosed = !w.window.isVisible();
                c.close(*box);
            });
            zulMessageBox(QStringLiteral("GPSDump is reading."), QStringLiteral("Read"));
        });
        EXPECT_TRUE(startApplicationAndWaitForExit(QStringLiteral("/bin/sleep"), {QStringLiteral("0.2")}, false));
        EXPECT_TRUE(stayedThroughPilot);
        EXPECT_TRUE(windowClosed);
        EXPECT_FALSE(guardHid);
    }
    setUiServices(nullptr);
}

TEST(InputDuringABox, WhatWaitsWhenTheBoxClosesIsDropped) {
    ReadWindow w;
    QtUiServices services;
    setUiServices(&services);
    // While the box is up, input for the window behind it gets queued; then the box is
    // answered.
    QTimer::singleShot(0, [&] {
        w.queueInput();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->isVisible()) box->button(QMessageBox::Ok)->click();
        }
    });
    zulMessageBox(QStringLiteral("GPSDump ended."), QStringLiteral("Read"));
    setUiServices(nullptr);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w.reads, 0);
    EXPECT_EQ(w.field->text(), QString());

    // Input made later reaches the window.
    w.queueInput();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.reads, 1);
    EXPECT_EQ(w.field->text(), QStringLiteral("x"));
}

}  // namespace
}  // namespace vs
