// The saved window layout through the program's main window with its own flight list and
// editor: the statistics, totals, barogram and images windows saved, closed with the
// restorable windows and opened again after a restart at their places, the barogram docked
// to the main window; and the open flight windows following the list's current flight.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>

#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "ui/boxes_in_front.h"
#include "ui/geometry.h"
#include "ui/screen_fit.h"
#include "ui/ui_settings.h"
#include "ui/window_manager.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "wiring/flight_editor_wiring.h"
#include "windows/flightlist/flight_list_window.h"
#include "window_fixture.h"
#include "../ui/ui_test_helpers.h"

namespace vs {
namespace {

class WindowLayout : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        setGlobalMagneticRange(90);
        currentConfig()->magneticWindow = true;
        startWindow();
    }
    void TearDown() override {
        delete DlgTracks::instance();
        WindowFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The main window as the program starts it: the images command added, shown.
    void startWindow() {
        installImagesWindow(*window);
        window->move(200, 150);
        window->show();
        QCoreApplication::processEvents();
    }
    DialogGroup& group() { return window->windowManager()->dialogGroup(); }
    QStringList restorableNames() {
        QStringList names;
        for (const DialogGroup::Entry& e : group().restorableDialogs()) names << e.name;
        names.sort();
        return names;
    }
    // The pilot drags a tool window's frame to a place (y down) and lets go.
    static void dragTo(QWidget* w, const QPoint& topLeft) {
        w->move(topLeft);
        QCoreApplication::processEvents();
        test::expireTimer(w->findChild<QTimer*>(QStringLiteral("moveSettleTimer")));
    }
    // The pilot chooses the flight in the list; the editor takes it once the list settles.
    void choose(const FlightPtr& flight) {
        FlightBrowser& browser = listPane()->listWindow()->browser();
        ASSERT_TRUE(browser.gotoFlight(flight));
        browser.editorTimerFired();
        settle();
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WindowLayout, ToolWindowsComeBackAfterARestartWhereTheyWere) {
    const FlightPtr first = addFlight(QDate(2024, 5, 1));
    addFlight(QDate(2024, 5, 2));
    window->refreshBrowser();
    listPane()->gotoFlight(first);
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGTOTALMODAL", "SHOWDLGBAROMODAL", "SHOWDLGIMAGES"})
        EXPECT_TRUE(window->runCommand(command)) << command;
    auto* statistics = qobject_cast<DlgStatModal*>(group().getWindow("DLGSTATMODAL"));
    auto* totals = qobject_cast<DlgStatModal*>(group().getWindow("DLGTOTALMODAL"));
    BaroWindow* baro = BaroWindow::instance(false);
    ImagesWindow* images = ImagesWindow::instance();
    ASSERT_TRUE(statistics && totals && baro && images);
    EXPECT_EQ(restorableNames(), QStringList({"DLGBAROMODAL", "DLGIMAGES", "DLGSTATMODAL", "DLGTOTALMODAL"}));

    statistics->setStatMode(3, "2024");
    // The main window low on the test's screen (800 by 800), so that the tool windows find
    // free places above it, out of its snapping range (its top at 700).
    window->move(2, 700);
    QCoreApplication::processEvents();
    dragTo(statistics, {10, 20});
    dragTo(totals, {300, 20});
    images->resize(300, 200);
    dragTo(images, {10, 300});
    // 40 pixels above the main window and within its width: the barogram snaps onto its
    // top edge and docks.
    QRect frame = window->frameGeometry();
    dragTo(baro, {frame.left() + 50, frame.top() - 40 - baro->frameGeometry().height()});
    ASSERT_TRUE(window->windowManager()->isDocked(baro));
    EXPECT_EQ(baro->frameGeometry().bottom(), frame.top() - 1);
    for (QWidget* w : {static_cast<QWidget*>(statistics), static_cast<QWidget*>(totals), static_cast<QWidget*>(images)})
        EXPECT_FALSE(window->windowManager()->isDocked(w)) << w->objectName().toStdString();
    const QPoint statisticsAt = statistics->frameGeometry().topLeft();
    const QPoint totalsAt = totals->frameGeometry().topLeft();
    const QPoint imagesAt = images->frameGeometry().topLeft();
    const QSize imagesSize = images->size();
    const QPoint baroFromCorner = baro->frameGeometry().topLeft() - frame.topRight();
    const QSize mainSize = frame.size();

    window->runCommand("SaveLayout");
    const QList<ScreenLayouts> saved = uiSettings().layouts();
    ASSERT_EQ(saved.size(), 1);
    QStringList kept;
    for (const DialogLayout& l : saved[0].layouts.mid(1)) kept << l.name + (l.docked ? " docked" : "");
    EXPECT_EQ(kept, QStringList({"DLGBAROMODAL docked", "DLGIMAGES", "DLGSTATMODAL", "DLGTOTALMODAL"}));

    // Closing the restorable windows closes these four.
    window->runCommand("CloseRestorableSubWindows");
    settle();
    EXPECT_TRUE(restorableNames().isEmpty());
    EXPECT_FALSE(BaroWindow::instance(false));
    EXPECT_FALSE(ImagesWindow::instance());

    // A restart: the window goes, the settings are read again from their file.
    delete window;
    window = nullptr;
    settle();
    setCurrentConfig(Config::create());
    processConfig(QString());
    ASSERT_EQ(uiSettings().layouts().size(), 1) << "the layout is in the settings file";
    window = new SdiLogbuch(panes);
    window->resize(900, 640);
    window->refreshMenu(true);
    startWindow();
    window->runCommand("RestoreLayout");
    settle();

    EXPECT_EQ(restorableNames(), QStringList({"DLGBAROMODAL", "DLGIMAGES", "DLGSTATMODAL", "DLGTOTALMODAL"}));
    EXPECT_EQ(window->frameGeometry().size(), mainSize);
    EXPECT_EQ(window->frameGeometry().topLeft(), frame.topLeft());
    statistics = qobject_cast<DlgStatModal*>(group().getWindow("DLGSTATMODAL"));
    totals = qobject_cast<DlgStatModal*>(group().getWindow("DLGTOTALMODAL"));
    baro = BaroWindow::instance(false);
    images = ImagesWindow::instance();
    ASSERT_TRUE(statistics && totals && baro && images);
    EXPECT_EQ(statistics->frameGeometry().topLeft(), statisticsAt);
    EXPECT_EQ(statistics->statisticNumber(), 3);
    EXPECT_EQ(statistics->grouping(), "2024");
    EXPECT_TRUE(totals->totalMode());
    EXPECT_EQ(totals->frameGeometry().topLeft(), totalsAt);
    EXPECT_EQ(images->frameGeometry().topLeft(), imagesAt);
    EXPECT_EQ(images->size(), imagesSize);
    EXPECT_EQ(images->flight(), window->browser()->currentFlight());
    ASSERT_TRUE(window->windowManager()->isDocked(baro));
    frame = window->frameGeometry();
    EXPECT_EQ(baro->frameGeometry().topLeft() - frame.topRight(), baroFromCorner);
    EXPECT_EQ(baro->flight(), window->browser()->currentFlight());
    EXPECT_TRUE(ui.boxes.isEmpty());

    // The docked barogram follows the main window, the free windows stay.
    window->move(window->pos() + QPoint(60, 40));
    settle();
    EXPECT_EQ(baro->frameGeometry().topLeft() - window->frameGeometry().topRight(), baroFromCorner);
    EXPECT_EQ(statistics->frameGeometry().topLeft(), statisticsAt);
}

// Processes events until the condition holds, for at most a few seconds.
bool waitForWindows(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

TEST_F(WindowLayout, DockedWindowsFollowOnlyANormalMainWindowWhileMagnetic) {
    const FlightPtr flight = addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    listPane()->gotoFlight(flight);
    ASSERT_TRUE(window->runCommand("SHOWDLGIMAGES"));
    ImagesWindow* images = ImagesWindow::instance();
    ASSERT_TRUE(images);
    window->move(2, 700);
    QCoreApplication::processEvents();
    images->resize(300, 200);
    QRect frame = window->frameGeometry();
    dragTo(images, {frame.left() + 50, frame.top() - 40 - images->frameGeometry().height()});
    ASSERT_TRUE(window->windowManager()->isDocked(images));
    const QPoint imagesAt = images->frameGeometry().topLeft();
    const QPoint fromCorner = imagesAt - frame.topRight();
    const auto offset = [&] { return images->frameGeometry().topLeft() - window->frameGeometry().topRight(); };

    // Maximised, the main window fills the screen: the docked window stays on it, where it
    // was, and is back at its corner once the main window is restored.
    window->showMaximized();
    ASSERT_TRUE(waitForWindows([&] { return window->frameGeometry().top() < frame.top(); }));
    settle();
    EXPECT_EQ(images->frameGeometry().topLeft(), imagesAt);
    if (const QString dir = qEnvironmentVariable("VS_SHOT_DIR"); !dir.isEmpty()) {
        // The screen as the pilot sees it: the maximised main window, the docked one above.
        QImage screen(window->screen()->geometry().size(), QImage::Format_RGB32);
        screen.fill(Qt::darkGray);
        QPainter painter(&screen);
        for (QWidget* w : {static_cast<QWidget*>(window), static_cast<QWidget*>(images)})
            painter.drawPixmap(w->geometry().topLeft(), w->grab());
        painter.end();
        screen.save(dir + "/docked-while-maximised.png");
    }
    window->showNormal();
    ASSERT_TRUE(waitForWindows([&] { return window->frameGeometry() == frame; }));
    settle();
    EXPECT_EQ(offset(), fromCorner);

    // Magnetic windows off: a move leaves the docked window; on again, it follows.
    currentConfig()->magneticWindow = false;
    window->move(window->pos() + QPoint(-60, 40));
    settle();
    EXPECT_EQ(images->frameGeometry().topLeft(), imagesAt);
    currentConfig()->magneticWindow = true;
    window->move(window->pos() + QPoint(60, -40));
    settle();
    EXPECT_EQ(offset(), fromCorner);
}

TEST_F(WindowLayout, OpenBarogramWindowsFollowTheListsCurrentFlight) {
    const FlightPtr first = addFlight(QDate(2024, 5, 1));
    const FlightPtr second = addFlight(QDate(2024, 5, 2));
    window->refreshBrowser();
    listPane()->gotoFlight(first);
    window->runCommand("SHOWDLGBAROMAPONLY");
    BaroWindow* map = BaroWindow::instance(true);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->flight(), first);

    // The map alone follows; then both windows do.
    choose(second);
    EXPECT_EQ(map->flight(), second);
    window->runCommand("SHOWDLGBAROMODAL");
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    choose(first);
    EXPECT_EQ(charts->flight(), first);
    EXPECT_EQ(map->flight(), first);
}

// Restored at the start while a notice or "New in this version" is up, the layout leaves the
// keyboard with it: the main window beneath would take the pilot's Return unseen.
TEST_F(WindowLayout, ARestoreLeavesTheKeyboardWithTheNotice) {
    window->show();
    window->runCommand("SaveLayout");
    const QPointer<QWidget> open = showNoticeWindow(QStringLiteral("New in this version"));
    settle();
    ASSERT_EQ(QApplication::activeWindow(), open.data());
    window->runCommand("RestoreLayout");
    settle();
    EXPECT_EQ(QApplication::activeWindow(), open.data())
        << "the keyboard went to " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    if (open) open->close();
    // Without a notice the keyboard goes to the main window, as before.
    window->runCommand("RestoreLayout");
    settle();
    EXPECT_EQ(QApplication::activeWindow(), window);
}

TEST_F(WindowLayout, TheTrackMapFollowsTheTickedFlightsAndLeavesTheKeyboardInTheList) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                         flightFile("b.igc", QDate(2023, 7, 15), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 2);
    FlightPtr a, b;
    for (const FlightPtr& f : logbook->flights()) (f->flightDate().day() == 14 ? a : b) = f;
    a->setMarked(true);
    window->refreshBrowser();
    listPane()->gotoFlight(a);
    currentConfig()->autoThermik = true;  // no options dialog
    ui.answers = {mb::kIdYes};
    window->runCommand("pshShowMap");
    QPointer<DlgTracks> map = DlgTracks::instance();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->map().flightSet().flights(), QList<FlightPtr>({a}));

    window->activateWindow();
    settle();
    // Moving in the list ticks the flight it moves to, alone.
    b->setMarked(true);
    choose(b);
    EXPECT_EQ(map->map().flightSet().flights(), QList<FlightPtr>({b}));
    EXPECT_NE(QApplication::activeWindow(), map.data());

    // Saved with the layout and closed with the restorable windows; a restore opens it
    // again where it was, over the flights ticked then, without a question or the options
    // dialog, and leaves the keyboard with the main window.
    map->resize(map->minimumSize() + QSize(40, 30));
    map->move(30, 40);
    settle();
    const QRect mapFrame = map->frameGeometry();
    window->runCommand("SaveLayout");
    QStringList kept;
    for (const DialogLayout& l : uiSettings().layouts().value(0).layouts.mid(1)) kept << l.name;
    EXPECT_EQ(kept, QStringList({"DLGTRACKS"}));
    window->runCommand("CloseRestorableSubWindows");
    settle();
    EXPECT_FALSE(map);
    ui.boxes.clear();
    currentConfig()->autoThermik = false;  // the options dialog would come with the map command
    window->runCommand("RestoreLayout");
    settle();
    map = DlgTracks::instance();
    ASSERT_TRUE(map) << "the saved map did not come back";
    EXPECT_EQ(map->frameGeometry(), mapFrame);
    EXPECT_EQ(map->map().flightSet().flights(), QList<FlightPtr>({b}));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_NE(QApplication::activeWindow(), map.data());
}

TEST_F(WindowLayout, EachWindowComesBackAsLargeAsItWasSavedFrameIncluded) {
    addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    EXPECT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    auto* statistics = qobject_cast<DlgStatModal*>(group().getWindow("DLGSTATMODAL"));
    ASSERT_TRUE(statistics);
    // Wholly on the test's screen and free (no snapping to the main window), once the window
    // has taken the place it opened at.
    currentConfig()->magneticWindow = false;
    ASSERT_TRUE(waitForWindows([&] { return !statistics->findChild<QObject*>(QStringLiteral("pendingPlacement")); }));
    statistics->resize(420, 300);
    dragTo(statistics, {360, 20});
    const QRect mainFrame = window->frameGeometry();
    const QRect statisticsFrame = statistics->frameGeometry();
    window->runCommand("SaveLayout");
    const QList<DialogLayout> first = uiSettings().layouts().value(0).layouts;
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].size(), mainFrame.size());
    EXPECT_EQ(first[1].size(), statisticsFrame.size());

    // The next start restores before the window system has framed the main window.
    window->runCommand("CloseRestorableSubWindows");
    delete window;
    settle();
    window = new SdiLogbuch(panes);
    window->refreshMenu(true);
    installImagesWindow(*window);
    window->runCommand("RestoreLayout");
    window->show();
    settle();
    EXPECT_EQ(window->frameGeometry(), mainFrame);
    statistics = qobject_cast<DlgStatModal*>(group().getWindow("DLGSTATMODAL"));
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->frameGeometry(), statisticsFrame);

    // Saved again, nothing has grown.
    window->runCommand("SaveLayout");
    const QList<DialogLayout> second = uiSettings().layouts().value(0).layouts;
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0].size(), first[0].size());
    EXPECT_EQ(second[1].size(), first[1].size());
    EXPECT_EQ(second[1].origin(), first[1].origin());
}

TEST_F(WindowLayout, AWindowSavedOutOfReachComesBackOnTheScreenNoSmallerThanItMayBe) {
    addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    EXPECT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    window->runCommand("SaveLayout");
    QList<ScreenLayouts> all = uiSettings().layouts();
    ASSERT_EQ(all.value(0).layouts.size(), 2);
    // Saved with the main window's title bar above the screen, and a statistics window
    // shrunk to a dot far off every screen.
    const int canvas = canvasHeightOf(window);
    DialogLayout& main = all[0].layouts[0];
    main.setOrigin(toYUp(QRect(QPoint(100, -524), main.size()), canvas).origin());
    DialogLayout& dot = all[0].layouts[1];
    dot.setSize(QSize(1, 1));
    dot.setOrigin(QPoint(5000, -3000));
    uiSettings().setLayouts(all);

    window->runCommand("RestoreLayout");
    settle();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(window->frameGeometry().top(), area.top());
    EXPECT_TRUE(titleBarReachable(window));
    auto* statistics = qobject_cast<DlgStatModal*>(group().getWindow("DLGSTATMODAL"));
    ASSERT_TRUE(statistics);
    EXPECT_TRUE(titleBarReachable(statistics));
    EXPECT_TRUE(area.contains(statistics->frameGeometry())) << statistics->frameGeometry().x();
    EXPECT_GE(statistics->width(), statistics->minimumWidth());
    EXPECT_GE(statistics->height(), statistics->minimumHeight());
    EXPECT_EQ(statistics->minimumSize(), statistics->minSize());
}

TEST_F(WindowLayout, RestoredToolWindowsComeBackWhollyOnTheScreen) {
    addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGIMAGES"}) EXPECT_TRUE(window->runCommand(command)) << command;
    window->runCommand("SaveLayout");
    QList<ScreenLayouts> all = uiSettings().layouts();
    ASSERT_EQ(all.value(0).layouts.size(), 3);
    // The statistics window saved with its lower edge 15 pixels below the screen's.
    const int canvas = canvasHeightOf(window);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (DialogLayout& l : all[0].layouts)
        if (l.name == QLatin1String("DLGSTATMODAL"))
            l.setOrigin(toYUp(QRect(QPoint(40, area.bottom() + 16 - l.size().height()), l.size()), canvas).origin());
    uiSettings().setLayouts(all);
    window->runCommand("CloseRestorableSubWindows");
    settle();

    // The window manager keeps them in front of the main window (the desktop tests look).
    window->runCommand("RestoreLayout");
    settle();
    const QStringList names = restorableNames();
    ASSERT_EQ(names, QStringList({"DLGIMAGES", "DLGSTATMODAL"}));
    for (const QString& name : names) {
        QWidget* w = group().getWindow(name);
        ASSERT_TRUE(w) << name.toStdString();
        EXPECT_TRUE(w->isVisible()) << name.toStdString();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << name.toStdString();
    }
    // The keyboard stays with the main window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
}

}  // namespace
}  // namespace vs
