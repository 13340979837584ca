// Boxes on a desktop with a real window manager (Xvfb with openbox): every kind of box (a
// question, a message, a notice, a file dialog, an options dialog, the settings) comes up on
// top of every window of the program, tool windows included, whether the main window or the
// tool window asked, and the pilot's click on its button answers it. A notice never owns a
// box: answered first, it leaves the box it came with open and the program running.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "dialogs/import/igc_import_dialog.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/settings/config_dialog.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "geo/tile_lists.h"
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
                  {{[] { return modalOf("vs::DlgSetCountryCode"); }, cancelOf}}}}) {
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

    // The next start: the notice is given while the program starts, then the main window
    // shows and the layout brings the tool windows back.
    services_.setOwner(nullptr);
    resetTileLists();
    noteMissingTerrainData();
    restart();
    window->show();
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
    EXPECT_EQ(test::topmostWindow(), notice) << "on top: " << test::nameOf(test::topmostWindow());
    test::grabScreen(QStringLiteral("terrain_notice_over_the_restored_windows"));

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

// The notice that terrain heights are missing comes up while an import runs; the import's
// summary comes after it, while the notice has the keyboard. The pilot answers the two by
// clicks through the X server, in either order: each click ends its own box, nothing else.
TEST_F(DesktopBoxes, TheNoticeAndTheSummaryAreAnsweredInEitherOrder) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    const QString summary = pdbTxt(10070);
    for (const bool noticeFirst : {true, false}) {
        SCOPED_TRACE(noticeFirst ? "the notice answered first" : "the summary answered first");
        activate(window);
        resetTileLists();  // the run's notice not given yet
        bool clicked = false;
        // The pilot, once both are up (while the summary waits for its answer).
        QTimer pilot;
        pilot.setInterval(50);
        QObject::connect(&pilot, &QTimer::timeout, &pilot, [&] {
            QPointer<QWidget> box = modalOf("QMessageBox");
            QPointer<QWidget> notice = shownTerrainNotice();
            if (!box || !notice || !managedByWm(box) || !managedByWm(notice)) return;
            pilot.stop();
            const QPointer<QWidget> first = noticeFirst ? notice : box;
            const QPointer<QWidget> second = noticeFirst ? box : notice;
            // The notice lies over the summary, which has the keyboard: the pilot clicks the
            // notice's OK, or presses Return for the summary.
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == notice; }, 5000))
                << "on top: " << test::nameOf(test::topmostWindow());
            EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == box; }, 5000))
                << "the keyboard is with " << test::nameOf(QApplication::activeWindow());
            for (const QPointer<QWidget>& w : {first, second}) {
                SCOPED_TRACE(test::nameOf(w));
                ASSERT_TRUE(w) << "it went before its answer";
                if (w == notice) {
                    QAbstractButton* ok = messageButton(w, QMessageBox::Ok);
                    ASSERT_TRUE(ok);
                    const QPoint at = ok->mapToGlobal(ok->rect().center());
                    EXPECT_TRUE(test::desktopWaitFor([&] { return test::seenAt(at) == w; }, 5000))
                        << "its OK button lies under " << test::nameOf(test::seenAt(at));
                    ASSERT_TRUE(test::clickAt(at));
                } else {
                    EXPECT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == w; }, 5000))
                        << "the keyboard is with " << test::nameOf(QApplication::activeWindow());
                    ASSERT_TRUE(test::pressReturn());
                }
                EXPECT_TRUE(test::desktopWaitFor([&] { return !w || !w->isVisible(); }, 5000))
                    << "the click did not answer it";
                if (w == first) {
                    QTest::qWait(300);
                    EXPECT_TRUE(second && second->isVisible()) << "the other box went with it";
                }
            }
            clicked = true;
            if (box && box->isVisible()) box->close();  // the test goes on
        });
        pilot.start();
        // The import: the notice comes while it runs and takes the keyboard, the summary after.
        noteMissingTerrainData();
        ASSERT_TRUE(test::desktopWaitFor(isNoticeUp));
        const int answer = vs::ui().messageBox(QStringLiteral("3 flights imported."), summary, mb::kOk);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(answer, mb::kIdOk);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(shownTerrainNotice());
    }
}

// Pictures of the boxes in front, in the three languages: the end question over the places
// and chart windows, and the terrain notice over the import's summary. Only with VS_SHOTS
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
            if (name.startsWith(QLatin1String("notice")) && (!notice || !managedByWm(notice))) return;
            pilot.stop();
            settleBox(box);
            EXPECT_TRUE(test::desktopWaitFor([&] { return test::topmostWindow() == (notice ? notice : box.data()); }, 5000));
            test::grabScreen(name);
            if (notice) notice->close();
            if (box) box->close();
        });
        pilot.start();
        window->setChange(true);
        window->close();
        EXPECT_TRUE(window->isVisible());
        name = QStringLiteral("notice_over_summary_") + QLatin1String(language);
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
