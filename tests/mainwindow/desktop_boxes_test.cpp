// Boxes on a desktop with a real window manager (Xvfb with openbox): every kind of box (a
// question, a message, a notice, a file dialog, an options dialog, the settings) comes up on
// top of every window of the program, tool windows included, whether the main window or the
// tool window asked, and the pilot's click on its button answers it. A notice never covers
// a question, which holds the keyboard, and answering either ends nothing but itself.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QSpontaneKeyEvent>
#include <QAbstractItemView>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "dialogs/import/igc_import_dialog.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/settings/config_dialog.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "foundation/yes_no_cancel.h"
#include "geo/tile_lists.h"
#include "places/location.h"
#include "places/location_list.h"
#include "ui/boxes_in_front.h"
#include "ui/geometry.h"
#include "ui/x11_windows.h"
#include "windows/editors/flight_editor.h"
#include "wiring/dialog_wiring.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

// What the pilot met when a box came up.
struct Met {
    bool seen = false;       // it came up
    bool inFront = false;    // on top of the window manager's stacking order
    std::string top;         // what was on top instead
    bool clickable = false;  // its button is what the pilot sees at that point
    bool answered = false;   // a click there answered it
    std::string seenThere;   // what the pilot sees where its button is
};

// The window manager has taken the window on (it gave it its state).
bool managedByWm(const QWidget* w) { return test::wmState(w) == QLatin1String("Normal"); }

// Until the window stops moving: the program keeps it on the screen once the window manager
// has framed it.
void settleBox(const QWidget* w) {
    QRect last;
    QElapsedTimer still;
    still.start();
    test::desktopWaitFor([&] {
        if (w->frameGeometry() != last) {
            last = w->frameGeometry();
            still.restart();
        }
        return still.elapsed() > 400;
    }, 5000);
}

// A box as the test knows it once it is up, and the button the pilot clicks in it.
struct Box {
    std::function<QWidget*()> find;
    std::function<QAbstractButton*(QWidget*)> button;
};

// A kind of box: how the program opens it, and the boxes that come one after the other.
struct Kind {
    const char* name;
    std::function<void()> open;  // returns once the boxes are answered (a notice at once)
    QList<Box> boxes;
};

const QString kCaption = QStringLiteral("Box in front");

QWidget* modalOf(const char* className) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->inherits(className) ? modal : nullptr;
}

QWidget* askedNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !box->isModal() && box->windowTitle() == kCaption)
            return box;
    return nullptr;
}

QWidget* shownTerrainNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == pdbTxt(94960))
            return box;
    return nullptr;
}

bool isNoticeUp() { return QApplication::activeWindow() == shownTerrainNotice(); }

QAbstractButton* cancelOf(QWidget* dialog) {
    for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
        if (QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel); cancel && cancel->isVisible()) return cancel;
    return dialog->findChild<QAbstractButton*>(QStringLiteral("pshCancel"));
}

QAbstractButton* messageButton(QWidget* box, QMessageBox::StandardButton which) {
    auto* message = qobject_cast<QMessageBox*>(box);
    return message ? message->button(which) : nullptr;
}

// A question and a notice up together: which came first, what asks the question, and the key
// the pilot presses for it.
struct QuestionAndNotice {
    const char* what;
    bool noticeFirst;
    bool closeBox;                      // the main window's close box asks; else the summary
    bool (*press)();                    // the key the pilot presses for the question
    QMessageBox::StandardButton meant;  // the button that key stands for
    int tool = -1;                      // the tool window open beside them (tools()), or none
    bool fromTool = false;              // the tool window asks (the box is its own)
};

class DesktopBoxes : public test::DesktopFixture, public ::testing::WithParamInterface<int> {
protected:
    QList<Kind> kinds() {
        return {
            {"question",
             [] { vs::ui().messageBox(QStringLiteral("Go on?"), kCaption, mb::kYesNo | mb::kIconQuestion); },
             {{[] { return modalOf("QMessageBox"); }, [](QWidget* box) { return messageButton(box, QMessageBox::No); }}}},
            {"message",
             [] { zulMessageBox(QStringLiteral("Done."), kCaption); },
             {{[] { return modalOf("QMessageBox"); }, [](QWidget* box) { return messageButton(box, QMessageBox::Ok); }}}},
            {"notice",
             [] { vs::ui().notice(QStringLiteral("For your information."), kCaption); },
             {{askedNotice, [](QWidget* box) { return messageButton(box, QMessageBox::Ok); }}}},
            {"file dialog",
             [] { vs::ui().openFileName(kCaption, QDir::tempPath(), QStringLiteral("IGC (*.igc)")); },
             {{[] { return modalOf("QFileDialog"); }, cancelOf}}},
            {"options dialog", [] { askIgcImportDefaults({}); }, {{[] { return modalOf("vs::DlgIgcImport"); }, cancelOf}}},
            {"settings",
             [this] { window->runCommand(QStringLiteral("Setup")); },
             {{[] { return modalOf("vs::DlgConfig"); }, cancelOf}}},
        };
    }

    // Opens the boxes and, as the window manager shows each, looks where it is and clicks its
    // button through the X server. What the pilot met, box by box.
    QList<Met> meet(const Kind& kind) {
        QList<Met> met(kind.boxes.size());
        qsizetype at = 0;  // the box the pilot waits for
        QElapsedTimer since;
        since.start();
        QTimer watch;
        watch.setInterval(50);
        bool givenUp = false;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            if (givenUp) {
                // The rest of the command's boxes go unanswered, so that it ends.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            if (at >= kind.boxes.size()) return;
            const Box& expected = kind.boxes.at(at);
            QWidget* box = expected.find();
            if (!box || !box->isVisible() || !managedByWm(box)) {
                if (since.elapsed() > 20000) {
                    // Another box came, or none: the test says which and goes on.
                    met[at].top = test::nameOf(QApplication::activeModalWidget());
                    givenUp = true;
                }
                return;
            }
            watch.stop();
            Met& m = met[at];
            m.seen = true;
            m.inFront = test::desktopWaitFor([box] { return test::topmostWindow() == box; }, 5000);
            m.top = test::nameOf(test::topmostWindow());
            QAbstractButton* button = expected.button(box);
            settleBox(box);
            const QPoint point = button ? button->mapToGlobal(button->rect().center()) : QPoint();
            m.clickable = button && test::seenAt(point) == box;
            m.seenThere = test::nameOf(test::seenAt(point)) + " at " + std::to_string(point.x()) + "," +
                          std::to_string(point.y());
            if (!m.clickable) test::grabScreen(QStringLiteral("hidden_button_") + QString::number(++hidden_));
            const QPointer<QWidget> open(box);
            if (button && test::clickAt(point))
                m.answered = test::desktopWaitFor([&open] { return !open || !open->isVisible(); }, 5000);
            if (open && open->isVisible()) open->close();  // the test goes on
            ++at;
            since.restart();
            watch.start();
        });
        watch.start();
        kind.open();
        // A notice leaves open() at once.
        EXPECT_TRUE(test::desktopWaitFor([&] { return at >= kind.boxes.size() || givenUp; }, 30000));
        watch.stop();
        return met;
    }

    // Each box came up on top of every window, its button in sight, and a click answered it.
    static void expectMetAndAnswered(const QList<Met>& met) {
        for (qsizetype i = 0; i < met.size(); ++i) {
            SCOPED_TRACE("box " + std::to_string(i + 1));
            const Met& m = met.at(i);
            ASSERT_TRUE(m.seen) << "the box did not come up; up instead: " << m.top;
            EXPECT_TRUE(m.inFront) << "under " << m.top;
            EXPECT_TRUE(m.clickable) << "its button lies under " << m.seenThere;
            EXPECT_TRUE(m.answered) << "the click did not answer it";
        }
    }

    void activate(QWidget* w) {
        w->raise();
        w->activateWindow();
        ASSERT_TRUE(test::desktopWaitFor([w] { return QApplication::activeWindow() == w; })) << test::nameOf(w);
        QTest::qWait(200);  // the window manager's restacking
    }

    // The question lies over the notice and holds the keyboard; the key answers it; the notice,
    // still open, comes back in front with the keyboard and a click on its OK answers it.
    void meetBoth(const QuestionAndNotice& c, const QPointer<QWidget>& box, const QPointer<QWidget>& notice) {
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == box; }, 5000))
            << "on top: " << test::nameOf(test::topmostWindow());
        EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == box; }, 5000))
            << "the keyboard is with " << test::nameOf(QApplication::activeWindow());
        if (!box) return;
        settleBox(box);
        // Nothing of the program lies over it: each of its buttons is where the pilot sees it.
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) continue;
            const QPoint at = button->mapToGlobal(button->rect().center());
            EXPECT_EQ(test::seenAt(at), box.data())
                << button->text().toStdString() << " lies under " << test::nameOf(test::seenAt(at));
        }
        test::grabScreen(QStringLiteral("question_and_notice_") + QString::number(++hidden_));
        // A click on what shows of the notice beneath (its frame's edge) does not cover the
        // question: it stays in front with the keyboard.
        const QRect frame = notice ? notice->frameGeometry() : QRect();
        for (const QPoint& edge : {frame.topLeft() + QPoint(3, 3), frame.topRight() + QPoint(-3, 3),
                                   frame.bottomLeft() + QPoint(3, -3), frame.bottomRight() + QPoint(-3, -3)}) {
            if (frame.isEmpty() || test::seenAt(edge) != notice) continue;
            ASSERT_TRUE(test::clickAt(edge));
            QTest::qWait(500);
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == box; }, 5000))
                << "after a click on the notice, on top: " << test::nameOf(test::topmostWindow());
            EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == box; }, 5000))
                << "after a click on the notice, the keyboard is with " << test::nameOf(QApplication::activeWindow());
            break;
        }
        const auto answered = std::make_shared<int>(-1);
        const auto* message = qobject_cast<QMessageBox*>(box.data());
        QObject::connect(message, &QMessageBox::buttonClicked, message, [answered, message](QAbstractButton* b) {
            *answered = message->standardButton(b);
        });
        ASSERT_TRUE(c.press());
        EXPECT_TRUE(test::desktopWaitFor([&] { return !box || !box->isVisible(); }, 5000))
            << "the key did not answer the question";
        EXPECT_EQ(*answered, c.meant);
        QTest::qWait(300);
        ASSERT_TRUE(notice && notice->isVisible()) << "the notice went with the question";
        // Seen again, with the keyboard, and answered by its OK.
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == notice; }, 5000))
            << "on top: " << test::nameOf(test::topmostWindow());
        EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == notice; }, 5000))
            << "the keyboard is with " << test::nameOf(QApplication::activeWindow());
        QAbstractButton* ok = messageButton(notice, QMessageBox::Ok);
        ASSERT_TRUE(ok);
        settleBox(notice);
        const QPoint at = ok->mapToGlobal(ok->rect().center());
        EXPECT_TRUE(test::desktopWaitFor([&] { return test::seenAt(at) == notice; }, 5000))
            << "its OK button lies under " << test::nameOf(test::seenAt(at));
        ASSERT_TRUE(test::clickAt(at));
        EXPECT_TRUE(test::desktopWaitFor([&] { return !notice || !notice->isVisible(); }, 5000))
            << "the click did not answer it";
    }

    // The cases of TheQuestionLiesOverTheNoticeAndTakesTheKey, on the desktop.
    void questionOverNotice() {
        window->setGeometry(20, 40, 1000, 680);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        const QList<QuestionAndNotice> cases{
            {"the close box over the notice, Escape", true, true, test::pressEscape, QMessageBox::Cancel},
            {"the summary over the notice, Return", true, false, test::pressReturn, QMessageBox::Ok},
            {"the notice during the summary, Return", false, false, test::pressReturn, QMessageBox::Ok},
            {"the close box over the notice with the chart open, Escape", true, true, test::pressEscape,
             QMessageBox::Cancel, 2},
            // The window manager gives the keyboard back to the window the box belonged to as it
            // goes, which the notice must not cover then.
            {"the notice during the places window's own box, Escape", false, false, test::pressEscape,
             QMessageBox::Ok, 5, true},
            {"the places window's own box over the notice, Escape", true, false, test::pressEscape, QMessageBox::Ok,
             5, true},
        };
        for (const QuestionAndNotice& c : cases) {
            SCOPED_TRACE(c.what);
            QWidget* tool = nullptr;
            if (c.tool >= 0) {
                tool = openTool(tools().at(c.tool));
                ASSERT_TRUE(tool);
            }
            activate(c.fromTool ? tool : window);
            resetTileLists();  // the run's notice not given yet
            bool met = false;
            bool noticeGiven = false;
            QTimer pilot;
            pilot.setInterval(50);
            QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
                QPointer<QWidget> box = modalOf("QMessageBox");
                if (!box || !managedByWm(box)) return;
                if (!noticeGiven) {
                    // Given while the question waits for its answer, as a chart drawn meanwhile
                    // gives it.
                    noticeGiven = true;
                    noteMissingTerrainData();
                }
                QPointer<QWidget> notice = shownTerrainNotice();
                if (!notice || !managedByWm(notice)) return;
                pilot.stop();
                met = true;
                meetBoth(c, box, notice);
                // The test goes on, whatever the pilot met.
                if (box && box->isVisible()) box->close();
            });
            if (c.noticeFirst) {
                // The notice comes as a chart draws, and takes the keyboard.
                noteMissingTerrainData();
                noticeGiven = true;
                ASSERT_TRUE(test::desktopWaitFor(isNoticeUp));
            }
            pilot.start();
            if (c.closeBox) {
                window->setChange(true);  // a change not saved yet: the end asks
                test::askToClose(window);
                EXPECT_TRUE(test::desktopWaitFor([&] { return met && !QApplication::activeModalWidget(); }, 60000));
                window->setChange(false);
            } else {
                const int answer = vs::ui().messageBox(QStringLiteral("3 flights imported."), pdbTxt(10070), mb::kOk);
                EXPECT_EQ(answer, mb::kIdOk);
            }
            pilot.stop();
            EXPECT_TRUE(met) << "the question and the notice did not come up together";
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(test::desktopWaitFor([] { return !shownTerrainNotice(); }, 5000));
            if (QWidget* left = shownTerrainNotice()) left->close();
        }
    }

    // Settings and the import options, each with a question asked from inside it, over the
    // chart and places windows.
    void boxesFromInsideModalDialogs() {
        window->setGeometry(20, 40, 1000, 680);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        ASSERT_TRUE(openTool(tools().at(2)));
        ASSERT_TRUE(openTool(tools().at(5)));
        const QList<std::pair<const char*, std::function<void()>>> dialogs{
            {"vs::DlgConfig", [this] { window->runCommand(QStringLiteral("Setup")); }},
            {"vs::DlgIgcImport", [] { askIgcImportDefaults({}); }},
        };
        for (const auto& entry : dialogs) {
            // Plain names, not structured bindings: lambdas below take them.
            const char* const dialogClass = entry.first;
            const std::function<void()>& openDialog = entry.second;
            SCOPED_TRACE(dialogClass);
            activate(window);
            int state = 0;  // 0 the dialog, 1 the box from inside it, 2 the dialog again, 3 done
            bool busy = false;
            bool boxInFront = false, boxAnswered = false, dialogInFront = false, dialogHasKeys = false,
                 dialogEnded = false;
            QPointer<QWidget> dialog;
            QPointer<QWidget> box;
            QTimer pilot;
            pilot.setInterval(50);
            QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
                if (busy) return;
                busy = true;
                if (state == 0) {
                    dialog = modalOf(dialogClass);
                    if (dialog && managedByWm(dialog)) {
                        state = 1;
                        // Asked by the dialog, as its own commands ask.
                        QTimer::singleShot(0, dialog, [] {
                            vs::ui().messageBox(QStringLiteral("Go on?"), kCaption, mb::kYesNo | mb::kIconQuestion);
                        });
                    }
                } else if (state == 1) {
                    box = modalOf("QMessageBox");
                    if (box && managedByWm(box)) {
                        boxInFront = test::desktopWaitFor([&] { return test::topmostWindow() == box; }, 5000);
                        settleBox(box);
                        QAbstractButton* no = messageButton(box, QMessageBox::No);
                        const QPoint at = no->mapToGlobal(no->rect().center());
                        if (test::seenAt(at) == box && test::clickAt(at))
                            boxAnswered = test::desktopWaitFor([&] { return !box || !box->isVisible(); }, 5000);
                        if (box && box->isVisible()) box->close();
                        state = 2;
                    }
                } else if (state == 2) {
                    state = 3;
                    dialogInFront = test::desktopWaitFor([&] { return test::topmostWindow() == dialog; }, 5000);
                    dialogHasKeys = test::desktopWaitFor([&] { return QApplication::activeWindow() == dialog; }, 5000);
                    test::grabScreen(QStringLiteral("dialog_after_its_box_") + QLatin1String(dialogClass).mid(4) +
                                     QLatin1Char('_') + test::desktopWindowManager());
                    QAbstractButton* cancel = dialog ? cancelOf(dialog) : nullptr;
                    const QPoint at = cancel ? cancel->mapToGlobal(cancel->rect().center()) : QPoint();
                    if (cancel && test::seenAt(at) == dialog && test::clickAt(at))
                        dialogEnded = test::desktopWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000);
                    if (dialog && dialog->isVisible()) dialog->close();
                }
                busy = false;
            });
            pilot.start();
            openDialog();
            pilot.stop();
            EXPECT_EQ(state, 3) << "the dialog or its box did not come up";
            EXPECT_TRUE(boxInFront) << "the box lies under " << test::nameOf(test::topmostWindow());
            EXPECT_TRUE(boxAnswered) << "a click on its No did not answer it";
            EXPECT_TRUE(dialogInFront) << "after the box, on top: " << test::nameOf(test::topmostWindow());
            EXPECT_TRUE(dialogHasKeys) << "after the box, the keyboard is with " << test::nameOf(QApplication::activeWindow());
            EXPECT_TRUE(dialogEnded) << "a click on its Cancel did not end the dialog";
        }
    }

    void keyboardWhereTheNoticeIs() {
        window->setGeometry(20, 40, 1000, 680);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        twoFlights();
        const auto noticeNow = [] {
            resetTileLists();
            noteMissingTerrainData();
            EXPECT_TRUE(test::desktopWaitFor(isNoticeUp, 5000)) << "the notice did not take the keyboard";
            return QPointer<QWidget>(shownTerrainNotice());
        };
        const auto keyboardUnder = [](const QWidget* notice) {
            QWidget* keyboard = QApplication::activeWindow();
            return keyboard && notice && keyboard != notice && frameRect(keyboard).intersects(frameRect(notice)) &&
                   test::stackingOrder().indexOf(notice) > test::stackingOrder().indexOf(keyboard);
        };

        {
            SCOPED_TRACE("a row clicked under the notice");
            const QPointer<QWidget> notice = noticeNow();
            ASSERT_TRUE(notice);
            QAbstractItemView* grid = window->findChild<QAbstractItemView*>(QStringLiteral("FLIGHTBROWSER"));
            ASSERT_TRUE(grid);
            const FlightPtr other = listPane()->visibleFlights().value(1);
            ASSERT_TRUE(other);
            QPoint at = grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(1, 1)).center());
            // A part of the row the notice leaves in sight.
            for (int x = grid->viewport()->mapToGlobal(QPoint(4, 0)).x(); test::seenAt(at) != window && x < at.x() + 600; x += 40)
                at.setX(x);
            ASSERT_EQ(test::seenAt(at), window) << "no part of the row in sight";
            ASSERT_TRUE(test::clickAt(at));
            EXPECT_TRUE(test::desktopWaitFor([&] { return listPane()->currentFlight() == other; }, 5000))
                << "the click did not choose the row";
            QTest::qWait(500);
            test::desktopWaitFor([&] { return !keyboardUnder(notice); }, 5000);
            EXPECT_FALSE(keyboardUnder(notice)) << "the keyboard is with " << test::nameOf(QApplication::activeWindow())
                                                << ", which the notice covers";
            test::grabScreen(QStringLiteral("keyboard_after_a_row_under_the_notice_") + test::desktopWindowManager());
            ASSERT_TRUE(test::pressReturn());
            EXPECT_TRUE(test::desktopWaitFor([&] { return !notice || !notice->isVisible(); }, 5000))
                << "Return did not answer the notice";
            EXPECT_EQ(listPane()->currentFlight(), other);
            EXPECT_FALSE(QApplication::activeModalWidget()) << "Return acted in the list: " << test::nameOf(QApplication::activeModalWidget());
        }
        {
            SCOPED_TRACE("a tool window asked for under the notice");
            const QPointer<QWidget> notice = noticeNow();
            ASSERT_TRUE(notice);
            auto* statistics = editorPane()->editor()->control<QAbstractButton>(QStringLiteral("PSHSTATISTIK"));
            ASSERT_TRUE(statistics && statistics->isVisible());
            const QPoint at = statistics->mapToGlobal(statistics->rect().center());
            ASSERT_EQ(test::seenAt(at), window) << "the editor's button lies under " << test::nameOf(test::seenAt(at));
            ASSERT_TRUE(test::clickAt(at));
            QWidget* tool = nullptr;
            ASSERT_TRUE(test::desktopWaitFor([&] {
                tool = group().getWindow(QStringLiteral("DLGSTATMODAL"));
                return tool && test::framedByManager(tool);
            })) << "the statistics window did not come up";
            QTest::qWait(500);
            test::desktopWaitFor([&] { return !keyboardUnder(notice); }, 5000);
            EXPECT_FALSE(keyboardUnder(notice)) << "the keyboard is with " << test::nameOf(QApplication::activeWindow())
                                                << ", which the notice covers";
            EXPECT_EQ(test::topmostWindow(), notice.data()) << "on top: " << test::nameOf(test::topmostWindow());
            test::grabScreen(QStringLiteral("keyboard_after_a_tool_window_under_the_notice_") + test::desktopWindowManager());
            if (notice) notice->close();
            tool->close();
        }
        {
            SCOPED_TRACE("the notice answered over another window that stands as a notice");
            const QPointer<QWidget> first = showNoticeWindow(QStringLiteral("New in this version"));
            ASSERT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == first; }, 5000));
            const QPointer<QWidget> notice = noticeNow();
            ASSERT_TRUE(notice);
            QAbstractButton* ok = messageButton(notice, QMessageBox::Ok);
            settleBox(notice);
            ASSERT_TRUE(test::clickAt(ok->mapToGlobal(ok->rect().center())));
            ASSERT_TRUE(test::desktopWaitFor([&] { return !notice || !notice->isVisible(); }, 5000));
            EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == first; }, 5000))
                << "the keyboard is with " << test::nameOf(QApplication::activeWindow());
            if (first) first->close();
        }
    }

    void earlyKeyMeetsTheQuestion() {
        window->setGeometry(20, 40, 1000, 680);
        window->show();
        ASSERT_TRUE(test::framedByManager(window));
        resetTileLists();
        noteMissingTerrainData();
        ASSERT_TRUE(test::desktopWaitFor(isNoticeUp));
        const std::optional<quint32> pressed = serverTimeNow();
        ASSERT_TRUE(pressed);
        bool keptThroughTheEarlyKey = false;
        QTimer pilot;
        pilot.setInterval(50);
        QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
            QPointer<QWidget> box = modalOf("QMessageBox");
            if (!box || QApplication::activeWindow() != box) return;
            pilot.stop();
            // Return as the X server stamped it when the pilot pressed it, before the question came,
            // and handed on to the question.
            QKeyEvent early(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            early.setTimestamp(*pressed);
            QSpontaneKeyEvent::setSpontaneous(&early);
            QCoreApplication::instance()->notify(box->focusWidget() ? box->focusWidget() : box.data(), &early);
            QTest::qWait(300);
            keptThroughTheEarlyKey = box && box->isVisible();
            test::grabScreen(QStringLiteral("question_after_an_early_key"));
            settleBox(box);
            EXPECT_TRUE(test::pressEscape());
        });
        pilot.start();
        const int answer = yesNoCancelBox(QStringLiteral("Save and end?"), kCaption);
        pilot.stop();
        EXPECT_TRUE(keptThroughTheEarlyKey) << "a key pressed before the question was on the screen answered it";
        EXPECT_EQ(answer, mb::kIdCancel) << "the key the pilot pressed once he saw it did not answer it";
        if (QWidget* notice = shownTerrainNotice()) notice->close();
    }

    // Two flights of our own in the list, the first current.
    void twoFlights() {
        window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                             flightFile("b.igc", QDate(2023, 7, 15), QTime(10, 0))});
        ASSERT_EQ(logbook->count(), 2);
        window->refreshBrowser();
        listPane()->gotoFlight(listPane()->visibleFlights().first());
    }

    int hidden_ = 0;
    // The index of the window in the stacking order, -1 when it is not there.
    static qsizetype stackedAt(const QWidget* w) { return test::stackingOrder().indexOf(w); }
};

// With each tool window open in turn, each kind of box asked from the main window and from the
// tool window.
TEST_P(DesktopBoxes, EveryKindOfBoxComesUpOnTopAndTakesTheClick) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    const Tool tool = tools().at(GetParam());
    QWidget* open = openTool(tool);
    ASSERT_TRUE(open);
    for (QWidget* asker : {static_cast<QWidget*>(window), open}) {
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(std::string(kind.name) + " asked by the " + (asker == window ? "main window" : tool.name));
            activate(asker);
            expectMetAndAnswered(meet(kind));
            // The tool window stays above the main window.
            EXPECT_TRUE(test::desktopWaitFor([&] { return stackedAt(open) > stackedAt(window); }, 3000));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachToolWindow, DesktopBoxes, ::testing::Range(0, 6), [](const ::testing::TestParamInfo<int>& p) {
    std::string name = test::DesktopFixture::tools().at(p.param).name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

// The program's own questions and dialogs where pilots met them hidden under a tool window,
// through the program's commands: each comes up on top and takes the click.
TEST_F(DesktopBoxes, TheProgramsQuestionsComeUpOnTopOfTheToolWindows) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    maximise();
    const auto answered = [](QMessageBox::StandardButton which) {
        return [which](QWidget* box) { return messageButton(box, which); };
    };
    const Box question{[] { return modalOf("QMessageBox"); }, answered(QMessageBox::Yes)};
    const Box message{[] { return modalOf("QMessageBox"); }, answered(QMessageBox::Ok)};
    {
        SCOPED_TRACE("the places window open");
        auto* places = qobject_cast<DlgLocations*>(openTool(tools().at(5)));
        ASSERT_TRUE(places);
        currentConfig()->autoThermik = false;
        for (const Kind& kind : QList<Kind>{
                 {"End the program",
                  [this] {
                      window->setChange(true);  // the import not saved yet
                      window->close();
                  },
                  {{[] { return modalOf("QMessageBox"); }, answered(QMessageBox::Cancel)}}},
                 {"Show the ticked flights on the map? and the map's options",
                  [this] { window->runCommand(QStringLiteral("pshShowMap")); },
                  {question, {[] { return modalOf("vs::DlgThermalLimitsCombi"); }, cancelOf}}},
                 {"OLC, Check airspaces", [this] { window->runCommand(QStringLiteral("TestAirspaces")); }, {message}},
                 {"Places, Choose the country code", [places] { places->runCommand(QStringLiteral("SetCountryCode")); },
                  {{[] { return modalOf("vs::DlgSetCountryCode"); }, cancelOf}}},
                 {"End the program, the places window's list not saved",
                  [this, places] {
                      // A list of the window's own, as one read from a file and changed.
                      auto list = LocationList::create();
                      auto p = std::make_shared<Location>();
                      p->name = QStringLiteral("Krvavec");
                      p->breite = 4629000;
                      p->laenge = 1454000;
                      p->start = true;
                      list->locations.append(p);
                      places->fillLocationsFrom(list);
                      window->close();
                  },
                  // The end's one question names the list; Cancel keeps it.
                  {{[] { return modalOf("QMessageBox"); }, answered(QMessageBox::Cancel)}}}}) {
            SCOPED_TRACE(kind.name);
            activate(kind.name == QLatin1String("Places, Choose the country code") ? static_cast<QWidget*>(places) : window);
            expectMetAndAnswered(meet(kind));
            EXPECT_TRUE(window->isVisible());
        }
    }
    {
        SCOPED_TRACE("the chart window open");
        QWidget* chart = openTool(tools().at(2));
        ASSERT_TRUE(chart);
        installImportOptionsDialog(*window);  // as the program has it
        activate(chart);
        // File, Import, Flights, IGC files: the file dialog takes a file, then the options.
        const QString file = flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0));
        const Box files{[] { return modalOf("QFileDialog"); },
                        [file](QWidget* dialog) -> QAbstractButton* {
                            // The pilot types the file's name.
                            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                                name->setText(file);
                            QAbstractButton* open = nullptr;
                            for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
                                if (QAbstractButton* b = buttons->button(QDialogButtonBox::Open)) open = b;
                            // Open once the dialog has taken the file.
                            EXPECT_TRUE(open && test::desktopWaitFor([open] { return open->isEnabled(); }, 5000))
                                << (open ? open->text().toStdString() : std::string("no Open button"));
                            return open;
                        }};
        expectMetAndAnswered(meet({"Import IGC files", [this] { window->runCommand(QStringLiteral("ImportIGCs")); },
                                   {files, {[] { return modalOf("vs::DlgIgcImport"); }, cancelOf}}}));
    }
}

// The notice that terrain heights are missing, given at start before the main window
// exists, comes up on top of the windows the saved layout brings back, and stays on top when
// the tool windows are closed and the main window comes to the front. The pilot clicks it away.
TEST_F(DesktopBoxes, TheTerrainNoticeAtStartStaysOnTopOfTheRestoredWindows) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    for (const int tool : {0, 2, 5}) ASSERT_TRUE(openTool(tools().at(tool)));  // statistics, chart, places
    window->runCommand(QStringLiteral("SaveLayout"));

    // The next start, of a new version: the notice is given while the program starts, then
    // the main window shows, "New in this version" comes, and the layout brings the tool
    // windows back.
    services_.setOwner(nullptr);
    resetTileLists();
    noteMissingTerrainData();
    restart();
    window->show();
    ASSERT_TRUE(test::writeFile(programFolder() + QStringLiteral("whatsnew.htm"), "<p>What is new.</p>"));
    window->changeLog();
    window->runCommand(QStringLiteral("RestoreLayout"));
    ASSERT_TRUE(test::framedByManager(window));
    QWidget* notice = nullptr;
    ASSERT_TRUE(test::desktopWaitFor([&] {
        notice = shownTerrainNotice();
        return notice && managedByWm(notice);
    })) << "no notice";
    QWidget* statistics = group().getWindow(QStringLiteral("DLGSTATMODAL"));
    ASSERT_TRUE(statistics && test::framedByManager(statistics)) << "the statistics window did not come back";
    QTest::qWait(1500);  // the restored windows placed
    const QWidget* top = test::topmostWindow();
    EXPECT_TRUE(top == notice || (top && top->windowTitle() == pdbTxt(12190))) << "on top: " << test::nameOf(top);
    // The keyboard with the topmost of them, where the pilot looks, not with the main window
    // they cover.
    EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == test::topmostWindow(); }, 5000))
        << "the keyboard is with " << test::nameOf(QApplication::activeWindow()) << ", on top: "
        << test::nameOf(test::topmostWindow());
    test::grabScreen(QStringLiteral("terrain_notice_over_the_restored_windows"));
    // Its question whether to show it again, once it is closed, answered as the pilot would.
    answerModals([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(QMessageBox::Yes)) return true;
        box->button(QMessageBox::Yes)->click();
        return false;
    });
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == pdbTxt(12190)) w->close();
    QTest::qWait(300);

    window->runCommand(QStringLiteral("CloseRestorableSubWindows"));
    activate(window);
    EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == notice; }, 3000))
        << "on top: " << test::nameOf(test::topmostWindow());
    const QPointer<QWidget> open(notice);
    QAbstractButton* ok = messageButton(notice, QMessageBox::Ok);
    ASSERT_TRUE(ok);
    settleBox(notice);
    ASSERT_TRUE(test::clickAt(ok->mapToGlobal(ok->rect().center())));
    EXPECT_TRUE(test::desktopWaitFor([&] { return !open || !open->isVisible(); }, 5000)) << "the click did not answer it";
}

// A question and the notice that terrain heights are missing, up together: the question holds
// the keyboard and lies over the notice, whichever came first, so that the key the pilot
// presses answers the box he sees. The notice stays open beneath it and, once the question is
// answered, comes back to the front with the keyboard, where a click on its OK answers it. Each
// answer ends its own box, nothing else. The question: the end of the program asked by the
// main window's close box through the window manager (also with a tool window open), the
// import's summary, and the summary asked while the notice is not given yet (it comes during
// the summary).
TEST_F(DesktopBoxes, TheQuestionLiesOverTheNoticeAndTakesTheKey) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    questionOverNotice();
}

TEST_F(DesktopBoxes, UnderKWinTheQuestionLiesOverTheNoticeAndTakesTheKey) {
    VS_ON_KWIN_DESKTOP(QSize(1366, 768));
    questionOverNotice();
}

// Under KDE's window manager the same, in one run: with every tool window open at once, each
// kind of box asked from the main window and from each tool window comes up over all of them
// and takes the click, and the tool windows stay above the main window.
TEST_F(DesktopBoxes, UnderKWinEveryKindOfBoxComesUpOverAllToolWindows) {
    VS_ON_KWIN_DESKTOP(QSize(1600, 1000));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    QList<QWidget*> askers{window};
    for (const Tool& tool : tools()) {
        QWidget* open = openTool(tool);
        ASSERT_TRUE(open) << tool.name;
        askers << open;
    }
    for (QWidget* asker : askers) {
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(std::string(kind.name) + " asked by " + test::nameOf(asker));
            activate(asker);
            expectMetAndAnswered(meet(kind));
            for (qsizetype i = 1; i < askers.size(); ++i)
                EXPECT_TRUE(test::desktopWaitFor([&] { return stackedAt(askers[i]) > stackedAt(window); }, 3000))
                    << test::nameOf(askers[i]) << " fell behind the main window";
        }
    }
}

// A box asked from inside a modal dialog (Settings, the import options) comes up over the
// dialog and every other window, takes the click, and leaves the dialog in front with the
// keyboard, where the pilot's click on its Cancel ends it.
TEST_F(DesktopBoxes, ABoxFromInsideAModalDialogComesUpOverIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    boxesFromInsideModalDialogs();
}

TEST_F(DesktopBoxes, UnderKWinABoxFromInsideAModalDialogComesUpOverIt) {
    VS_ON_KWIN_DESKTOP(QSize(1366, 768));
    boxesFromInsideModalDialogs();
}

// The notice that terrain heights are missing, open beside the places window when the pilot
// opens its print preview: closed with Escape, the preview leaves the notice in front with the
// keyboard, or the window that has the keyboard in front of it, never the keyboard in a window
// the notice covers. Also with the main window minimised while the preview is up.
TEST_F(DesktopBoxes, ThePrintPreviewOfThePlacesWindowLeavesNoKeyboardUnderTheNotice) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    auto* places = qobject_cast<DlgLocations*>(openTool(tools().at(5)));
    ASSERT_TRUE(places);
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "the main window minimised" : "the main window open");
        resetTileLists();
        noteMissingTerrainData();
        ASSERT_TRUE(test::desktopWaitFor(isNoticeUp));
        const QPointer<QWidget> notice = shownTerrainNotice();
        activate(places);
        bool escaped = false;
        bool takenAlong = false;
        QTimer pilot;
        pilot.setInterval(50);
        QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
            QPointer<QWidget> preview = modalOf("QPrintPreviewDialog");
            if (!preview || !managedByWm(preview)) return;
            pilot.stop();
            const bool keyboard = test::desktopWaitFor([&] { return QApplication::activeWindow() == preview; }, 5000);
            if (minimised) {
                test::askToMinimise(window);
                EXPECT_TRUE(test::desktopWaitFor([&] { return window->isMinimized(); }, 5000));
                // A window manager that minimises the program's windows as one (xfwm4) takes
                // the places window and its preview along: no window is left to hold the keyboard.
                QTest::qWait(300);
                if (test::wmState(preview) == QLatin1String("Iconic")) {
                    takenAlong = true;
                    static_cast<QDialog*>(preview.data())->reject();
                    return;
                }
            }
            QTest::qWait(300);
            if (keyboard) escaped = test::pressEscape();
            // The test goes on whatever the pilot met.
            QTest::qWait(300);
            if (preview && preview->isVisible()) {
                ADD_FAILURE() << "the preview did not take the keyboard or the Escape";
                static_cast<QDialog*>(preview.data())->reject();
            }
        });
        pilot.start();
        places->runCommand(QStringLiteral("PSHPRINT"));
        pilot.stop();
        if (takenAlong) {
            notice->close();
            window->showNormal();
            ASSERT_TRUE(test::desktopWaitFor([&] { return !window->isMinimized(); }, 5000));
            continue;
        }
        ASSERT_TRUE(escaped) << "the preview did not come up";
        // The window manager hands the keyboard to the preview's window as the preview is
        // destroyed, and the program hands it on to the notice through the window manager: on
        // a busy machine that round takes a while. A keyboard left under the notice stays there.
        QWidget* keyboard = nullptr;
        const auto underTheNotice = [&] {
            keyboard = QApplication::activeWindow();
            return keyboard && keyboard != notice.data() && frameRect(keyboard).intersects(frameRect(notice)) &&
                   test::stackingOrder().indexOf(notice.data()) > test::stackingOrder().indexOf(keyboard);
        };
        QTest::qWait(500);
        test::desktopWaitFor([&] { return !underTheNotice(); }, 5000);
        ASSERT_TRUE(notice && notice->isVisible());
        ASSERT_TRUE(keyboard);
        EXPECT_FALSE(underTheNotice()) << "the keyboard is with " << test::nameOf(keyboard) << ", which the notice covers";
        test::grabScreen(minimised ? "notice_after_preview_main_minimised" : "notice_after_preview");
        notice->close();
        if (minimised) {
            window->showNormal();
            ASSERT_TRUE(test::desktopWaitFor([&] { return !window->isMinimized(); }, 5000));
        }
    }
}

// ---- the keyboard where the notice is ----------------------------------------------------------

// While the notice is up, the keyboard is in it or in a window above it, never in a window it
// covers, where Return, meant for its OK, would act unseen:
// - a click on a row of the list chooses the row, and the keyboard goes back to the notice,
//   where Return answers it and nothing in the list;
// - a tool window the pilot asks for with the editor's button comes up beneath the notice, and
//   the keyboard stays with the notice, not with the main window the notice covers;
// - answered, the notice leaves the keyboard to the next notice ("New in this version" among
//   them), not to the main window beneath it.
TEST_F(DesktopBoxes, TheKeyboardIsNeverInAWindowTheNoticeCovers) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    keyboardWhereTheNoticeIs();
}

TEST_F(DesktopBoxes, UnderKWinTheKeyboardIsNeverInAWindowTheNoticeCovers) {
    VS_ON_KWIN_DESKTOP(QSize(1366, 768));
    keyboardWhereTheNoticeIs();
}

// A question that comes up as the pilot presses Return for the notice takes no key he
// pressed before it was on the screen: Qt hands such a key on to the window it has just made
// the focus window. The question then takes the keys he presses once he sees it.
TEST_F(DesktopBoxes, AQuestionTakesNoKeyPressedBeforeItWasOnTheScreen) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    earlyKeyMeetsTheQuestion();
}

TEST_F(DesktopBoxes, UnderKWinAQuestionTakesNoKeyPressedBeforeItWasOnTheScreen) {
    VS_ON_KWIN_DESKTOP(QSize(1366, 768));
    earlyKeyMeetsTheQuestion();
}

// Pictures of the boxes in front, in the three languages: the end question over the places
// and chart windows, and the import's summary over the terrain notice. Only with VS_SHOTS
// naming the folder they go to.
TEST_F(DesktopBoxes, PicturesOfTheBoxesInFront) {
    if (qEnvironmentVariable("VS_SHOTS").isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    ASSERT_TRUE(openTool(tools().at(2)));  // the chart
    ASSERT_TRUE(openTool(tools().at(5)));  // the places
    currentConfig()->autoThermik = false;
    for (const char* language : {"German", "English", "French"}) {
        SCOPED_TRACE(language);
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        QString name = QStringLiteral("end_question_") + QLatin1String(language);
        QTimer pilot;
        pilot.setInterval(50);
        QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
            QPointer<QWidget> box = modalOf("QMessageBox");
            if (!box || !managedByWm(box)) return;
            QWidget* notice = shownTerrainNotice();
            if (name.startsWith(QLatin1String("summary")) && (!notice || !managedByWm(notice))) return;
            pilot.stop();
            settleBox(box);
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == box; }, 5000));
            test::grabScreen(name);
            if (notice) notice->close();
            if (box) box->close();
        });
        pilot.start();
        window->setChange(true);
        window->close();
        EXPECT_TRUE(window->isVisible());
        name = QStringLiteral("summary_over_notice_") + QLatin1String(language);
        resetTileLists();
        noteMissingTerrainData();
        ASSERT_TRUE(test::desktopWaitFor(isNoticeUp));
        pilot.start();
        // The summary of an import that met one flight twice, as the import words it.
        vs::ui().messageBox(pdbTxt(12029) + QStringLiteral("\r\n\r\na again.igc\r\n\r\n") + pdbTxt(12030),
                            pdbTxt(10070), mb::kOk);
        pilot.stop();
        window->setChange(false);
    }
}

}  // namespace
}  // namespace vs
