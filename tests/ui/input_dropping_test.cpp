// Clicks, keys and menu commands made while the program waits for an external program
// (startApplicationAndWaitForExit) or while a message box was up (clearMsg)
// never reach the program's windows, not even once the wait or the box is over.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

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
