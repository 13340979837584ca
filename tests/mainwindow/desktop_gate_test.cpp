// What the pilot does through the X server while the program is at work, on a desktop with a
// window manager, against the windows as the program builds them:
// - Shift clicks on the editor's chart, in its charts and on its map, while an import of
//   tracks works behind its progress box, move neither the take-off nor the landing of the
//   flight shown, and a middle click pastes no selection into its weather: each is refused
//   with the note (the chart acts on the release, the field pastes on it);
// - a key pressed while the program holds the pilot's input back (a page's script at work) is
//   refused with the note once the window system hands it on, never carried out then;
// - the end of the work waits for nothing of the X server;
// - a question whose default answer writes and ends (the end of the program, asked by the
//   window manager's close) takes no key the pilot pressed in its first moments on the screen,
//   under openbox and under KWin: Return meant for the field he typed into does not end the
//   program; the key he presses once he has seen it answers it.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <xcb/xcb.h>

#include "foundation/input_wait.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "ui/choice_gate.h"
#include "ui/progress_dialog.h"
#include "windows/display/baro_controller.h"
#include "windows/editors/flight_editor.h"
#include "windows/editors/info_panes.h"
#include "desktop_fixture.h"
#include "work_notes.h"
#include "x_desktop.h"

namespace vs {
namespace {

constexpr int kTextNotDone = 99970;

using test::notDoneNote;
using test::progressOfTheWork;

class DesktopGate : public test::DesktopFixture {
protected:
    FlightEditor* editor() const { return editorPane()->editor(); }
    QLineEdit* weather() const { return editor()->control<QLineEdit>(QStringLiteral("CLIMATE")); }
    QStringList tracks(int count, int year) {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << flightFile(QStringLiteral("%1-07-%2-XXX-1.IGC").arg(year).arg(10 + i), QDate(year, 7, 10 + i),
                                QTime(10, 0), 47.68 + 0.01 * i, 11.57);
        return files;
    }
    // A point of the chart pane (from its top left) where the charts are, at that time of the
    // track; and one where its map is.
    static std::optional<QPoint> chartPoint(BaroPane& pane, double seconds) {
        BaroGraphicsController* c = pane.controller();
        if (!c || !c->graphics()) return std::nullopt;
        const QPoint at(c->graphics()->getPhysCoordX(c->chartWorldXOfTime(seconds)), pane.height() / 2);
        if (!c->inChartWorld(at.x(), pane.height() - at.y())) return std::nullopt;
        return at;
    }
    static std::optional<QPoint> mapPoint(BaroPane& pane) {
        BaroGraphicsController* c = pane.controller();
        if (!c) return std::nullopt;
        QList<QPoint> map;
        for (int y = 0; y < pane.height(); y += 4)
            for (int x = 0; x < pane.width(); x += 4)
                if (c->inGpsWorld(x, pane.height() - y) && !c->inChartWorld(x, pane.height() - y)) map << QPoint(x, y);
        if (map.isEmpty()) return std::nullopt;
        return map.at(map.size() / 2);
    }
};

// A flight of our own with its track, in the editor's chart with the map beside it; an import
// of five tracks; while its progress box shows, the pilot Shift clicks the charts (take-off),
// Shift right clicks the map (landing) and middle clicks the weather, where the selection
// would be pasted. Nothing of it happens, then or after the import, and the note says so.
// Without the work the same Shift click moves the take-off.
TEST_F(DesktopGate, ChartClicksAndAPasteDuringAnImportChangeNothing) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1300, 700);
    ASSERT_NO_FATAL_FAILURE(chooseAFlight());
    const FlightPtr flight = logbook->flights().first();
    showInEditor(flight);
    ASSERT_TRUE(test::framedByManager(window));
    clickIntoTheList();
    currentConfig()->baroMap = true;
    editor()->setStatMode(2);
    editor()->drawData(true);
    BaroPane* pane = editor()->baroWindow();
    ASSERT_TRUE(pane && pane->isVisible());
    ASSERT_TRUE(test::desktopWaitFor([&] { return chartPoint(*pane, 1500) && mapPoint(*pane); }))
        << "the chart shows no charts and map";
    // The pilot holds Shift as he clicks; the chart looks at it as the click comes.
    const auto shiftClick = [&](const QPoint& at, Qt::MouseButton button) {
        ASSERT_TRUE(test::holdModifiers(Qt::ShiftModifier, true));
        QTest::qWait(100);
        ASSERT_TRUE(test::clickAt(pane->mapToGlobal(at), {}, button));
        QTest::qWait(400);
        ASSERT_TRUE(test::holdModifiers(Qt::ShiftModifier, false));
        QTest::qWait(100);
    };
    const QString detectedStart = flight->startUtc();
    ASSERT_NO_FATAL_FAILURE(shiftClick(*chartPoint(*pane, 1200), Qt::LeftButton));
    ASSERT_NE(flight->startUtc(), detectedStart) << "a Shift click on the chart did not move the take-off";
    const QString startBefore = flight->startUtc();
    const QString landBefore = flight->landUtc();
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"), QClipboard::Selection);

    const QStringList files = tracks(5, 2024);
    SdiLogbuch::setFilesDialog([files](const QString&, const QString&) { return files; });
    const QPointer<QTimer> answering = answerModals([](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) message->done(QMessageBox::Ok);
        return true;
    });
    bool clicked = false;
    bool stillShown = false;
    QString weatherAfterTheClick;
    bool noted = false;
    QTimer pilot;
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        const DlgProcess* box = progressOfTheWork();
        if (clicked || !box || box->step() < 1) return;
        clicked = true;
        stillShown = editor()->flight() == flight;
        const std::optional<QPoint> chart = chartPoint(*pane, 1500);
        const std::optional<QPoint> map = mapPoint(*pane);
        ASSERT_TRUE(chart && map);
        ASSERT_NO_FATAL_FAILURE(shiftClick(*chart, Qt::LeftButton));
        ASSERT_NO_FATAL_FAILURE(shiftClick(*map, Qt::RightButton));
        ASSERT_TRUE(test::clickAt(weather()->mapToGlobal(weather()->rect().center()), {}, Qt::MiddleButton));
        QTest::qWait(400);
        weatherAfterTheClick = weather()->text();
        noted = notDoneNote() && notDoneNote()->text() == pdbTxt(kTextNotDone);
        test::grabScreen(QStringLiteral("chart_clicks_during_an_import"));
    });
    pilot.start(20);
    window->runCommand("ImportIGCs");
    pilot.stop();
    delete answering.data();
    ASSERT_TRUE(clicked) << "the import ended before the clicks";
    ASSERT_TRUE(stillShown) << "the editor showed another flight during the import";
    QTest::qWait(1000);

    EXPECT_EQ(logbook->count(), 1 + 5);
    EXPECT_TRUE(noted) << "no word of it";
    EXPECT_EQ(flight->startUtc(), startBefore) << "the take-off moved";
    EXPECT_EQ(flight->landUtc(), landBefore) << "the landing moved";
    EXPECT_FALSE(weatherAfterTheClick.contains(QLatin1String("PASTED"))) << "the selection was pasted";
}

// The program holds the pilot's input back while it waits (for a page's script, for a page to
// load before its copy); Ctrl+X pressed through the X server then cuts nothing once the window
// system hands it on, and the note says so.
TEST_F(DesktopGate, AKeyHeldBackDuringAWaitIsRefusedAfterIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    for (int day = 1; day <= 3; ++day) addFlight(QDate(2023, 6, day));
    window->refreshBrowser();
    clickIntoTheList();
    listPane()->gotoFlight(logbook->flights().at(1));
    window->findChild<QAbstractItemView*>(QStringLiteral("FLIGHTBROWSER"))->setFocus(Qt::MouseFocusReason);
    {
        const InputWait wait(false);
        QEventLoop loop;
        QTimer::singleShot(100, &loop, [] { test::pressKeys(Qt::Key_X, Qt::ControlModifier); });
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QTest::qWait(1000);
    EXPECT_TRUE(notDoneNote()) << "no word of it";
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_FALSE(listPane()->flightInBuffer());
}

// The end of the work asks the X server's clock and goes on: a server busy with another
// client (its grab) holds nothing of it up. What asks belongs to the application.
TEST_F(DesktopGate, TheEndOfTheWorkWaitsForNoXServer) {
    VS_ON_BARE_X_SERVER(QSize(1366, 768));
    installChoiceGate();  // as the main window does
    { const WorkInHand warmUp; }
    QCoreApplication::processEvents();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_grab_server(other);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    std::atomic<bool> released = false;
    std::thread busy([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        xcb_ungrab_server(other);
        xcb_flush(other);
        released = true;
    });
    { const WorkInHand work; }
    const bool endedWhileBusy = !released;
    busy.join();
    xcb_disconnect(other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(endedWhileBusy) << "the end of the work waited for the X server";
    bool owned = false;
    for (const QObject* child : qApp->children())
        owned = owned || child->objectName() == QLatin1String("serverTimeAsker");
    EXPECT_TRUE(owned) << "what asks the X server's clock does not belong to the application";
}

// Tells each window of the program exposed, before the program's own filters see it.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(std::function<void(QWindow*)> seen) : seen_(std::move(seen)) { qApp->installEventFilter(this); }
    ~ExposeWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            if (auto* w = qobject_cast<QWindow*>(watched); w && w->isExposed()) seen_(w);
        return false;
    }

private:
    std::function<void(QWindow*)> seen_;
};

// Weather typed into the flight, the program's end asked through the window manager (as Alt+F4
// asks), and Return 40 ms after the question came on the screen: the question stays, the
// program goes on; Escape, pressed once the pilot has seen it, answers it.
class EarlyKeyAndTheEndQuestion : public DesktopGate {
protected:
    void run() {
        window->setGeometry(20, 40, 1000, 680);
        ASSERT_NO_FATAL_FAILURE(chooseAFlight());
        showInEditor(logbook->flights().first());
        ASSERT_TRUE(test::framedByManager(window));
        clickIntoTheList();
        const QPointer<QLineEdit> field = weather();
        ASSERT_TRUE(field && field->isVisible());
        ASSERT_TRUE(test::clickAt(field->mapToGlobal(field->rect().center())));
        ASSERT_TRUE(test::desktopWaitFor([&] { return field->hasFocus(); }, 10000));
        for (const Qt::Key key : {Qt::Key_W, Qt::Key_I, Qt::Key_N, Qt::Key_D, Qt::Key_Y})
            ASSERT_TRUE(test::pressKeys(key));
        ASSERT_TRUE(test::desktopWaitFor([&] { return field->text().endsWith(QLatin1String("windy")); }, 10000));

        QPointer<QMessageBox> question;
        // When the question's window was first exposed, as the program sees it: a machine too
        // busy to press Return within its first moments cannot judge what an early key does.
        QElapsedTimer exposed;
        ExposeWatch watch([&](QWindow* w) {
            if (!exposed.isValid() && qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) &&
                QApplication::activeModalWidget()->windowHandle() == w)
                exposed.start();
        });
        qint64 pressedAfterMs = 0;
        bool returned = false;
        bool stayed = false;
        bool answered = false;
        bool done = false;
        QTimer pilot;
        pilot.setInterval(2);
        QObject::connect(&pilot, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
            pilot.stop();
            question = box;
            QTimer::singleShot(40, [&] {
                pressedAfterMs = exposed.isValid() ? exposed.elapsed() : 0;
                returned = test::pressReturn();
                QTest::qWait(600);
                stayed = question && question->isVisible();
                test::grabScreen(QStringLiteral("end_question_after_an_early_return_") + test::desktopWindowManager());
                if (stayed)
                    answered = test::pressEscape() &&
                               test::desktopWaitFor([&] { return !question || !question->isVisible(); }, 10000);
                done = true;
            });
        });
        pilot.start();
        test::askToClose(window);
        EXPECT_TRUE(test::desktopWaitFor([&] { return done; }, 30000)) << "no question came";
        pilot.stop();
        test::desktopWaitFor([] { return !QApplication::activeModalWidget(); }, 10000);
        EXPECT_TRUE(returned);
        if (!stayed && pressedAfterMs > 120) {
            GTEST_SKIP() << "Return went out " << pressedAfterMs
                         << " ms after the question was on the screen: the machine was too busy to press it early";
        }
        EXPECT_TRUE(stayed) << "Return pressed " << pressedAfterMs << " ms after the question came up answered it";
        EXPECT_TRUE(answered) << "Escape pressed once it was seen did not answer it";
        EXPECT_TRUE(window->isVisible()) << "the program ended";
        if (window->isVisible()) {
            ASSERT_TRUE(field);
            EXPECT_TRUE(field->text().endsWith(QLatin1String("windy")));
        }
    }
};

TEST_F(EarlyKeyAndTheEndQuestion, UnderOpenbox) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    run();
}

TEST_F(EarlyKeyAndTheEndQuestion, UnderKWin) {
    VS_ON_KWIN_DESKTOP(QSize(1366, 768));
    run();
}

}  // namespace
}  // namespace vs
