// The one gate of the pilot's input while the program works or waits: what he chooses meanwhile
// is refused with the program's note, never carried out later and never dropped without a word.
// A gesture whose press was refused is refused whole (its release, double click, drag and
// wheel), also when the work ends before he lets go; one he began before the work is his to
// finish. Text from an input method is refused as keys are. While the program waits for an
// external program, or as a message box has been answered (clearMsg), his clicks, keys and menu
// commands are refused with the note too; a box the program asks meanwhile he answers; the
// shortcut of a window a box holds gets the note, not a beep alone.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include "foundation/message_boxes.h"
#include "foundation/shell.h"
#include "ui/choice_gate.h"
#include "ui/qt_ui_services.h"

namespace vs {
namespace {

// The note that says a choice was not carried out, while it shows.
QLabel* refusalNote() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* note = qobject_cast<QLabel*>(w); note && note->objectName() == "CHOICEREFUSED" && note->isVisible())
            return note;
    return nullptr;
}

void closeRefusalNotes() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("CHOICEREFUSED")) delete w;
}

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

// A pane that acts on the mouse's release, as the charts and the map do, and tells what of a
// gesture reached it.
class ReleasePane : public QWidget {
public:
    ReleasePane() { resize(200, 100); }
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent*) override { seen << "press"; }
    void mouseReleaseEvent(QMouseEvent*) override { seen << "release"; }
    void mouseDoubleClickEvent(QMouseEvent*) override { seen << "double"; }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() != Qt::NoButton) seen << "drag";
    }
    void wheelEvent(QWheelEvent*) override { seen << "wheel"; }
};

class ChoiceGateTest : public ::testing::Test {
protected:
    void SetUp() override { installChoiceGate(); }
    void TearDown() override {
        removeChoiceGate();
        closeRefusalNotes();
    }
    // The pilot's mouse as the window system hands it on: a press, a drag, the wheel, a
    // double click, a release, each with the buttons held after it.
    static void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(50, 50);
        QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QCoreApplication::instance()->notify(w, &e);
    }
    static void wheel(QWidget* w, Qt::MouseButtons held) {
        const QPointF at(50, 50);
        QWheelEvent e(at, w->mapToGlobal(at), {}, QPoint(0, 120), held, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QCoreApplication::instance()->notify(w, &e);
    }
};

// Pressed on the pane while the work runs, let go after it: nothing of the gesture reaches the
// pane, and the note says so once. Pressed before the work, the pilot finishes his gesture on
// the pane he began it on.
TEST_F(ChoiceGateTest, AGestureRefusedAtItsPressIsRefusedWhole) {
    ReleasePane pane;
    pane.show();
    {
        const WorkInHand work;
        send(&pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(refusalNote()) << "no word of it";
        send(&pane, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        wheel(&pane, Qt::LeftButton);
    }
    // The work has ended; the gesture goes on.
    send(&pane, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(&pane, QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
    send(&pane, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    send(&pane, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pane.seen, QStringList()) << pane.seen.join(' ').toStdString();

    // The next gesture is the pilot's again.
    send(&pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(&pane, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pane.seen, (QStringList{"press", "release"}));

    // Begun before the work.
    pane.seen.clear();
    send(&pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    {
        const WorkInHand work;
        send(&pane, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        send(&pane, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_EQ(pane.seen, (QStringList{"press", "drag", "release"}));
}

// Text an input method hands on while the work runs is refused as a key is, with the note;
// after the work the field takes it.
TEST_F(ChoiceGateTest, TextFromAnInputMethodIsRefusedDuringTheWork) {
    ReadWindow w;
    const auto commit = [&w](const QString& text) {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(w.field, &typed);
    };
    {
        const WorkInHand work;
        commit(QStringLiteral("windy"));
    }
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_TRUE(refusalNote());
    commit(QStringLiteral("calm"));
    EXPECT_EQ(w.field->text(), QStringLiteral("calm"));
}

// Under a box that no work asked (the end question), the shortcut of the window it holds,
// pressed as the box came up, runs nothing and is said, as during work: never a beep alone.
TEST_F(ChoiceGateTest, AShortcutUnderABoxGetsTheNote) {
    ReadWindow w;
    bool ran = false;
    bool refused = false;
    bool noted = false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("End"), QStringLiteral("End the program?"),
                    QMessageBox::Yes | QMessageBox::No, &w.window);
    QTimer::singleShot(0, &box, [&] {
        refused = !WorkInHand::runChoice(w.command, [&] { ran = true; });
        noted = refusalNote() != nullptr;
        box.done(QMessageBox::No);
    });
    box.exec();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(noted);
}

TEST_F(ChoiceGateTest, DuringAWaitForAProgramChoicesAreRefusedWithTheNote) {
    ReadWindow w;
    // Outside a wait the window takes its input.
    w.useIt();
    ASSERT_EQ(w.reads, 1);
    ASSERT_EQ(w.field->text(), QStringLiteral("abc"));
    ASSERT_EQ(w.commands, 1);
    w.field->clear();

    bool timerRan = false;
    bool noted = false;
    QTimer::singleShot(50, [&] {
        timerRan = true;
        w.useIt();
        w.queueInput();
        QCoreApplication::processEvents();
        noted = refusalNote() != nullptr;
    });
    EXPECT_TRUE(startApplicationAndWaitForExit(QStringLiteral("/bin/sleep"), {QStringLiteral("0.3")}, false));
    EXPECT_TRUE(timerRan);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w.reads, 1);
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_EQ(w.commands, 1);
    EXPECT_TRUE(noted) << "the pilot was not told";

    // After the wait the window works again.
    w.useIt();
    EXPECT_EQ(w.reads, 2);
    EXPECT_EQ(w.field->text(), QStringLiteral("abc"));
    EXPECT_EQ(w.commands, 2);
}

// A box that a timer of the program opens during the wait is the pilot's to answer; the window
// system's request to close another window of the program is refused meanwhile, with the note,
// and the window stays; the program's own close of a window passes.
TEST_F(ChoiceGateTest, DuringAWaitABoxAskedIsAnsweredAndTheWindowSystemsCloseRefused) {
    QtUiServices services;
    setUiServices(&services);
    ReadWindow w;
    ReadWindow other;
    bool answeredByThePilot = false;
    bool stayed = false;
    bool noted = false;
    bool ownCloseDone = false;
    QTimer::singleShot(20, [&] {
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
            ASSERT_NE(box, nullptr);
            // The window system's close, as the title bar's button sends it.
            QCloseEvent titleBarClose;
            QSpontaneKeyEvent::setSpontaneous(&titleBarClose);
            QCoreApplication::instance()->notify(&w.window, &titleBarClose);
            stayed = w.window.isVisible() && !titleBarClose.isAccepted();
            noted = refusalNote() != nullptr;
            other.window.close();
            ownCloseDone = !other.window.isVisible();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            answeredByThePilot = !box->isVisible();
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                w.window.grab().save(shots + "/window-during-wait.png");
            }
            if (box->isVisible()) box->done(QMessageBox::Ok);
        });
        zulMessageBox(QStringLiteral("GPSDump is reading."), QStringLiteral("Read"));
    });
    EXPECT_TRUE(startApplicationAndWaitForExit(QStringLiteral("/bin/sleep"), {QStringLiteral("0.3")}, false));
    setUiServices(nullptr);
    EXPECT_TRUE(answeredByThePilot);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(noted);
    EXPECT_TRUE(ownCloseDone);
}

TEST_F(ChoiceGateTest, WhatWaitsWhenABoxIsAnsweredIsRefusedWithTheNote) {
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
    EXPECT_TRUE(refusalNote()) << "the pilot was not told";

    // Input made later reaches the window.
    w.queueInput();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.reads, 1);
    EXPECT_EQ(w.field->text(), QStringLiteral("x"));
}

}  // namespace
}  // namespace vs
