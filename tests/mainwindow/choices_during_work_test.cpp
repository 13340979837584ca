// What the pilot chooses while a command works behind its progress box (an IGC import, the
// contest optimisation of all flights) is refused at once, and a note beside the box says so:
// it is never carried out afterwards on whatever the command left current. Every way a choice
// is made: a key of the flight list, a click on one of its rows or a key that moves it, an
// entry of the main menu or of the list's context menu, a toolbar button, a button of the
// editor, a file dropped on the main window, Enter or a pick in the toolbar's filter box and
// a Ctrl double click that filters the list. On the desktop
// with its window manager, Ctrl+X pressed through the X server during the import's progress
// box cuts nothing either.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/language.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"
#include "desktop_fixture.h"
#include "work_notes.h"
#include "x_desktop.h"

namespace vs {
namespace {

constexpr int kTextNotDone = 99970;

using test::notDoneNote;
using test::progressOfTheWork;

// The program's own progress boxes; its questions answered No, its messages OK, "all flights"
// chosen where it asks which.
class ProgressAsTheProgramShowsIt : public QtUiServices {
public:
    QStringList asked;
    int messageBox(const QString& text, const QString&, int style) override { return answer(text, style); }
    int messageBoxWithButtons(const QString& text, const QString&, int style, const QStringList&) override {
        return answer(text, style);
    }
    int choose(const QString&, const QStringList&, int) override { return 1; }

private:
    int answer(const QString& text, int style) {
        asked << text;
        return (style & 0xF) == 0 ? mb::kIdOk : mb::kIdNo;
    }
};

// Once the progress box of the work has shown its first step: the pilot's choice, made then,
// with what was seen right after it.
class ChoiceDuringWork {
public:
    explicit ChoiceDuringWork(std::function<void()> choose) : choose_(std::move(choose)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            DlgProcess* box = progressOfTheWork();
            if (made || !box || box->step() < 1) return;
            made = true;
            atWork = WorkInHand::running() > 0;
            choose_();
            const QLabel* note = notDoneNote();
            noteText = note ? note->text() : QString();
            // Beside the box the pilot waits for, not over it.
            noteBesideTheBox = note && !note->frameGeometry().intersects(box->frameGeometry());
        });
        timer_.start(0);
    }
    bool made = false;
    bool atWork = false;
    QString noteText;
    bool noteBesideTheBox = false;

private:
    std::function<void()> choose_;
    QTimer timer_;
};

class ChoicesDuringWork : public test::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        window->show();
    }
    void TearDown() override {
        setKeyState(nullptr);
        if (!test::onRealDesktop()) setUiServices(&ui);
        DesktopFixture::TearDown();
    }
    void useProgramProgress() {
        boxes.setOwner(window);
        setUiServices(&boxes);
    }
    QStringList tracks(int count, int year) {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << flightFile(QStringLiteral("%1-07-%2-XXX-1.IGC").arg(year).arg(10 + i), QDate(year, 7, 10 + i),
                                QTime(10, 0), 47.68 + 0.01 * i, 11.57);
        return files;
    }
    QAbstractItemView* grid() const { return window->findChild<QAbstractItemView*>(QStringLiteral("FLIGHTBROWSER")); }
    // On the desktop: the main window framed, three flights of June 2023, the second clicked.
    void secondOfThreeClicked(FlightPtr& second) {
        window->setGeometry(20, 40, 1000, 680);
        ASSERT_TRUE(test::framedByManager(window));
        for (int day = 1; day <= 3; ++day) addFlight(QDate(2023, 6, day));
        window->refreshBrowser();
        second = logbook->flights().at(1);
        clickIntoTheList();
        clickRow(second);
    }
    // The pilot's click on the flight's row in the list, through the X server on the desktop.
    void clickRow(const FlightPtr& f) {
        QAbstractItemView* view = grid();
        ASSERT_TRUE(view);
        const int row = static_cast<int>(listPane()->visibleFlights().indexOf(f));
        ASSERT_GE(row, 0);
        const QPoint at = view->visualRect(view->model()->index(row, FlightGridView::kFrozen)).center();
        if (test::onRealDesktop()) {
            ASSERT_TRUE(test::clickAt(view->viewport()->mapToGlobal(at)));
            ASSERT_TRUE(test::desktopWaitFor([&] { return listPane()->currentFlight() == f; }));
        } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        }
        ASSERT_EQ(listPane()->currentFlight(), f);
    }
    static QAction* entry(const Menzul* menu, const QString& event) {
        for (const auto& [name, number] : menu->itemList())
            if (name.compare(event, Qt::CaseInsensitive) == 0) return menu->action(number);
        ADD_FAILURE() << "no entry " << event.toStdString();
        return nullptr;
    }
    // Waits a while for anything that would still come after the work.
    static void afterTheWork() { QTest::qWait(600); }

    ProgressAsTheProgramShowsIt boxes;
};

// ---- during an import ------------------------------------------------------------------------

enum class Way {
    KeyOfTheList,
    MainMenu,
    ContextMenu,
    ToolbarButton,
    EditorButton,
    DropOnTheMainWindow,
    RowOfTheList,
    CursorKeyOfTheList,
    // Through the window system's events, as the pilot's own clicks and keys come:
    MenuBarClick,
    TypingIntoTheEditor,
    EditorSlider,
    ChartDoubleClick,
};

struct WayOfChoosing {
    const char* name;
    Way way;
    bool cut = false;  // the choice cuts the current flight
};

class ChoicesDuringAnImport : public ChoicesDuringWork, public ::testing::WithParamInterface<WayOfChoosing> {
protected:
    // Ctrl+X, the cut, by its key, or in a menu; Save as its toolbar button; the chart as the
    // editor's button; one more track dropped.
    void choose(Way way) {
        switch (way) {
            case Way::KeyOfTheList:
                // The test's screen keeps the keyboard with the progress box: the key's own
                // action, as the key triggers it (the desktop test below presses the key).
                for (QAction* key : listPane()->listWindow()->actions())
                    if (key->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_X)) key->trigger();
                break;
            case Way::MainMenu:
                entry(window->menu(), "pshFlugAusschneiden")->trigger();
                break;
            case Way::ContextMenu:
                entry(listPane()->listWindow()->contextMenu(), "pshFlugAusschneiden")->trigger();
                break;
            case Way::ToolbarButton: {
                auto* toolbar = window->findChild<QToolBar*>();
                ASSERT_TRUE(toolbar);
                auto* button = qobject_cast<QAbstractButton*>(toolbar->widgetForAction(entry(window->menu(), "SaveForced")));
                ASSERT_TRUE(button);
                button->click();
                break;
            }
            case Way::EditorButton: {
                auto* button = qobject_cast<QAbstractButton*>(editorPane()->editor()->control("PSHBARO"));
                ASSERT_TRUE(button);
                button->click();
                break;
            }
            case Way::RowOfTheList: {
                // A Shift click on the top row: it would tick a range and leave the flight the
                // editor shows while the import works.
                struct Shift : KeyState {
                    bool shift() const override { return true; }
                };
                setKeyState(std::make_unique<Shift>());
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                                  grid()->visualRect(grid()->model()->index(0, FlightGridView::kFrozen)).center());
                setKeyState(nullptr);
                break;
            }
            case Way::CursorKeyOfTheList:
                QTest::keyClick(grid(), Qt::Key_Up);
                break;
            case Way::MenuBarClick: {
                // The Edit menu, whose Cut would take the flight current after the work.
                auto* bar = window->menuBar();
                ASSERT_TRUE(bar);
                const QList<QAction*> menus = bar->actions();
                ASSERT_GT(menus.size(), 1);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menus.at(1)).center());
                EXPECT_FALSE(QApplication::activePopupWidget()) << "a menu opened during the work";
                break;
            }
            case Way::TypingIntoTheEditor: {
                auto* weather = editorPane()->editor()->control<QLineEdit>(QStringLiteral("CLIMATE"));
                ASSERT_TRUE(weather);
                QTest::keyClicks(weather, QStringLiteral("windy"));
                EXPECT_FALSE(weather->text().contains("windy")) << "the editor took the keys during the work";
                break;
            }
            case Way::EditorSlider: {
                auto* smoothing = editorPane()->editor()->control<QSlider>(QStringLiteral("GLAETTUNG"));
                ASSERT_TRUE(smoothing);
                const int before = smoothing->value();
                QTest::keyClick(smoothing, smoothing->value() > smoothing->minimum() ? Qt::Key_Left : Qt::Key_Right);
                EXPECT_EQ(smoothing->value(), before);
                break;
            }
            case Way::ChartDoubleClick: {
                QWidget* chart = editorPane()->editor()->chartBox();
                ASSERT_TRUE(chart);
                QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->rect().center());
                break;
            }
            case Way::DropOnTheMainWindow: {
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(tracks(1, 2025).first())});
                QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window, &enter);
                ASSERT_TRUE(enter.isAccepted());
                QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window, &drop);
                // Not taken from the drag either.
                EXPECT_FALSE(drop.isAccepted());
                break;
            }
        }
    }
};

// The pilot is on flight 2 and imports five tracks; while the progress box shows he chooses.
// Nothing of it happens, then or after the import: no flight is cut (the newest imported one,
// current after the import, least of all), nothing saved, no chart opened, no file imported.
TEST_P(ChoicesDuringAnImport, AreRefusedAndSaidNeverDoneAfterIt) {
    const Way way = GetParam().way;
    for (int day = 1; day <= 3; ++day) addFlight(QDate(2023, 6, day));
    window->refreshBrowser();
    const FlightPtr second = logbook->flights().at(1);
    clickRow(second);
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->setChange(false);
    const QByteArray savedBefore = [this] {
        QFile file(logbook->actualPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const int modeBefore = editorPane()->editor()->statMode();
    const QStringList files = tracks(5, 2024);
    SdiLogbuch::setFilesDialog([files](const QString&, const QString&) { return files; });
    useProgramProgress();

    ChoiceDuringWork choice([this, way] { choose(way); });
    window->runCommand("ImportIGCs");
    ASSERT_TRUE(choice.made) << "the import ended before the choice";
    EXPECT_TRUE(choice.atWork);
    afterTheWork();

    EXPECT_EQ(logbook->count(), 3 + 5);
    EXPECT_GE(logbook->getFlightIndexById(second->id()), 1);
    EXPECT_FALSE(listPane()->flightInBuffer());
    QFile saved(logbook->actualPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), savedBefore);
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(editorPane()->editor()->statMode(), modeBefore);
    EXPECT_FALSE(editorPane()->editor()->edited());
    EXPECT_FALSE(group().getWindow("DLGSTATMODAL")) << "the statistics opened after the work";
    // Said at once, beside the box.
    EXPECT_EQ(choice.noteText, pdbTxt(kTextNotDone));
    EXPECT_TRUE(choice.noteBesideTheBox);

    // Once the import has ended the same choice is carried out: the cut takes the flight the
    // pilot sees, the newest imported one.
    if (GetParam().cut) {
        const FlightPtr shown = listPane()->currentFlight();
        ASSERT_TRUE(shown);
        choose(way);
        EXPECT_EQ(logbook->count(), 3 + 5 - 1);
        ASSERT_TRUE(listPane()->flightInBuffer());
        EXPECT_EQ(listPane()->flightInBuffer()->id(), shown->id());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ChoicesDuringAnImport,
                         ::testing::Values(WayOfChoosing{"keyOfTheList", Way::KeyOfTheList, true},
                                           WayOfChoosing{"mainMenu", Way::MainMenu, true},
                                           WayOfChoosing{"contextMenu", Way::ContextMenu, true},
                                           WayOfChoosing{"toolbarButton", Way::ToolbarButton},
                                           WayOfChoosing{"editorButton", Way::EditorButton},
                                           WayOfChoosing{"dropOnTheMainWindow", Way::DropOnTheMainWindow},
                                           WayOfChoosing{"rowOfTheList", Way::RowOfTheList},
                                           WayOfChoosing{"cursorKeyOfTheList", Way::CursorKeyOfTheList},
                                           WayOfChoosing{"menuBarClick", Way::MenuBarClick},
                                           WayOfChoosing{"typingIntoTheEditor", Way::TypingIntoTheEditor},
                                           WayOfChoosing{"editorSlider", Way::EditorSlider},
                                           WayOfChoosing{"chartDoubleClick", Way::ChartDoubleClick}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- during the optimisation of all flights --------------------------------------------------

enum class Filtering { EnterInTheBox, PickInTheBox, CtrlDoubleClickInTheList };

struct WayOfFiltering {
    const char* name;
    Filtering way;
};

class FiltersDuringTheOptimisation : public ChoicesDuringWork, public ::testing::WithParamInterface<WayOfFiltering> {
protected:
    FilterBox* box() const { return window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO")); }
    // "2024" typed and Enter, or picked from the box's list, or a Ctrl double click on the
    // date of the first row.
    void filter(Filtering way) {
        switch (way) {
            case Filtering::EnterInTheBox:
                box()->setCurrentText("2024");
                emit box()->lineEdit()->returnPressed();
                break;
            case Filtering::PickInTheBox: {
                const int entry = box()->findText("2024");
                ASSERT_GE(entry, 0);
                box()->setCurrentIndex(entry);
                emit box()->activated(entry);
                break;
            }
            case Filtering::CtrlDoubleClickInTheList: {
                struct Ctrl : KeyState {
                    bool ctrl() const override { return true; }
                };
                setKeyState(std::make_unique<Ctrl>());
                emit grid()->doubleClicked(grid()->model()->index(0, 2));
                setKeyState(nullptr);
                break;
            }
        }
    }
};

// Flights of 2023 and 2024, all ticked, "Optimise all": a filter chosen meanwhile would hide
// and untick flights the optimisation works on. It is refused and said; the list, its ticks
// and the flights' results are as the optimisation leaves them.
TEST_P(FiltersDuringTheOptimisation, AreRefusedAndTheTicksStay) {
    const Filtering way = GetParam().way;
    window->importFiles(tracks(2, 2023) + tracks(2, 2024));
    ASSERT_EQ(logbook->count(), 4);
    for (const FlightPtr& f : logbook->flights()) f->setOptimizedIgc(nullptr);
    // "2024" typed and applied once: an entry of the box's list to pick.
    ASSERT_TRUE(box());
    box()->setCurrentText("2024");
    box()->apply();
    box()->setCurrentText(QString());
    box()->apply();
    ASSERT_EQ(listPane()->visibleFlights().size(), 4);
    listPane()->listWindow()->runCommand("PSHMARK");
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 4);
    useProgramProgress();

    ChoiceDuringWork choice([this, way] { filter(way); });
    window->runCommand("OptimizeAll");
    ASSERT_TRUE(choice.made);
    EXPECT_TRUE(choice.atWork);
    afterTheWork();

    EXPECT_EQ(listPane()->visibleFlights().size(), 4);
    EXPECT_EQ(window->visibleAndCheckedFlights().size(), 4);
    for (const FlightPtr& f : logbook->flights()) EXPECT_TRUE(f->optimizedIgc());
    EXPECT_EQ(choice.noteText, pdbTxt(kTextNotDone));
}

INSTANTIATE_TEST_SUITE_P(Ways, FiltersDuringTheOptimisation,
                         ::testing::Values(WayOfFiltering{"enterInTheBox", Filtering::EnterInTheBox},
                                           WayOfFiltering{"pickInTheBox", Filtering::PickInTheBox},
                                           WayOfFiltering{"ctrlDoubleClickInTheList", Filtering::CtrlDoubleClickInTheList}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- on the desktop --------------------------------------------------------------------------

// Flight 2 clicked, five tracks imported; while "Please wait…" shows, the pilot gives the list
// the keyboard and presses Ctrl+X through the X server: nothing is cut, then or after the
// import, and the note beside the box says so.
TEST_F(ChoicesDuringWork, CtrlXPressedDuringTheImportCutsNothingOnTheDesktop) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    FlightPtr second;
    ASSERT_NO_FATAL_FAILURE(secondOfThreeClicked(second));
    const QStringList files = tracks(5, 2024);
    SdiLogbuch::setFilesDialog([files](const QString&, const QString&) { return files; });
    // The import's summary at its end, answered as the pilot does.
    const QPointer<QTimer> answering = answerModals([](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) message->done(QMessageBox::Ok);
        return true;
    });

    bool pressed = false;
    bool keyboardInTheList = false;
    QString noteText;
    QTimer pilot;
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        DlgProcess* box = progressOfTheWork();
        if (pressed || !box || box->step() < 1) return;
        pressed = true;
        ASSERT_TRUE(test::framedByManager(box));
        window->activateWindow();
        keyboardInTheList = test::desktopWaitFor([&] { return QApplication::activeWindow() == window; }, 10000);
        grid()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(test::pressKeys(Qt::Key_X, Qt::ControlModifier));
        ASSERT_TRUE(test::desktopWaitFor([] { return notDoneNote() != nullptr; }, 10000)) << "no word of it";
        const QLabel* note = notDoneNote();
        noteText = note->text();
        // Beside the box, and the keyboard stays where it was.
        EXPECT_FALSE(frameRect(note).intersects(frameRect(box)));
        EXPECT_EQ(QApplication::activeWindow(), window);
        test::grabScreen(QStringLiteral("choice_refused"));
    });
    pilot.start(20);
    window->runCommand("ImportIGCs");
    pilot.stop();
    delete answering.data();
    ASSERT_TRUE(pressed) << "the import ended before the key";
    EXPECT_TRUE(keyboardInTheList) << "the keyboard is with " << test::nameOf(QApplication::activeWindow());
    QTest::qWait(1000);

    EXPECT_EQ(noteText, pdbTxt(kTextNotDone));
    EXPECT_EQ(logbook->count(), 3 + 5);
    EXPECT_GE(logbook->getFlightIndexById(second->id()), 1);
    EXPECT_FALSE(listPane()->flightInBuffer());
}

// Ctrl+X pressed through the X server as the work is ending, while it no longer looks at what
// comes: the key waits with the window system until after the work, and is refused all the
// same, never carried out on what the work left current.
TEST_F(ChoicesDuringWork, CtrlXPressedAsTheWorkEndsCutsNothingAfterIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    FlightPtr second;
    ASSERT_NO_FATAL_FAILURE(secondOfThreeClicked(second));
    ASSERT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == window; }, 10000));
    {
        const WorkInHand work;
        ASSERT_TRUE(test::pressKeys(Qt::Key_X, Qt::ControlModifier));
        // The work's last moments, busy.
        QThread::msleep(500);
    }
    QTest::qWait(1000);
    EXPECT_TRUE(notDoneNote()) << "no word of it";
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_GE(logbook->getFlightIndexById(second->id()), 1);
    EXPECT_FALSE(listPane()->flightInBuffer());
}

// Ctrl+X pressed in the list during the work, just as the work puts up a box (the import's
// options for its next flight): the key reaches the program once the box is up, while the main
// window still has the keyboard, and Qt runs that window's shortcuts all the same. It cuts
// nothing, and is refused with the note, during the work as under a box without work.
class KeyUnderTheBox : public ChoicesDuringWork, public ::testing::WithParamInterface<bool> {};

TEST_P(KeyUnderTheBox, CutsNothingInTheMainWindow) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    const bool atWork = GetParam();
    FlightPtr second;
    ASSERT_NO_FATAL_FAILURE(secondOfThreeClicked(second));
    ASSERT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == window; }, 10000));
    QString noteText;
    {
        std::optional<WorkInHand> work;
        if (atWork) work.emplace();
        ASSERT_TRUE(test::pressKeys(Qt::Key_X, Qt::ControlModifier));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Import"), QStringLiteral("The next flight?"),
                        QMessageBox::Ok | QMessageBox::Cancel, window);
        QTimer::singleShot(1500, &box, [&] {
            if (const QLabel* note = notDoneNote()) noteText = note->text();
            test::grabScreen(QStringLiteral("key_under_the_box_%1").arg(atWork ? "at_work" : "no_work"));
            box.done(QMessageBox::Cancel);
        });
        box.exec();
    }
    QTest::qWait(1000);
    EXPECT_EQ(noteText, pdbTxt(kTextNotDone));
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_GE(logbook->getFlightIndexById(second->id()), 1);
    EXPECT_FALSE(listPane()->flightInBuffer());
}

INSTANTIATE_TEST_SUITE_P(Work, KeyUnderTheBox, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return std::string(p.param ? "AtWork" : "NoWork"); });

}  // namespace
}  // namespace vs
