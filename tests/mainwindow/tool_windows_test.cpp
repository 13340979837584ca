// The program's tool windows as the window system sees them, through the main window:
// owned by the main window (kept above it) with the boxes of windows of their own,
// the statistics window clear of the menu bar, and the dialogs that are never snapped or
// docked however close to the main window the pilot drops them.

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QWindow>
#include <functional>

#include "airspace/overlay_manager.h"
#include "dialogs/import/reference_browser.h"
#include "dialogs/import/sync_dialogs.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_add_thermal.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/dlg_overlays.h"
#include "dialogs/places/places_entry.h"
#include "dialogs/settings/config_dialog.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/message_boxes.h"
#include "mainwindow/download_list_dialog.h"
#include "ui/tool_window_place.h"
#include "ui/window_manager.h"
#include "ui/window_snapping.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "wiring/flight_editor_wiring.h"
#include "window_fixture.h"
#include "../ui/ui_test_helpers.h"

namespace vs {
namespace {

class ToolWindows : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        setGlobalMagneticRange(90);
        currentConfig()->magneticWindow = true;
        installImagesWindow(*window);
        window->resize(window->minimumSize());
        window->move(40, 60);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        delete DlgTracks::instance();
        QList<QPointer<QWidget>> places;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DlgLocations*>(w)) places << w;
        for (const QPointer<QWidget>& w : places) delete w.data();
        WindowFixture::TearDown();
    }
    DialogGroup& group() { return window->windowManager()->dialogGroup(); }
};

TEST_F(ToolWindows, BelongToTheMainWindowWithTheBoxesOfWindowsOfTheirOwn) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    flight->setMarked(true);
    window->refreshBrowser();
    listPane()->gotoFlight(flight);
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGBAROMODAL", "SHOWDLGIMAGES"})
        EXPECT_TRUE(window->runCommand(command)) << command;
    currentConfig()->autoThermik = true;  // no options dialog
    ui.answers = {mb::kIdYes};
    window->runCommand("pshShowMap");
    showLocations(window, nullptr, QStringLiteral("Places"), QString());
    QCoreApplication::processEvents();

    const QList<std::pair<const char*, QWidget*>> tools = {
        {"statistics", group().getWindow("DLGSTATMODAL")},
        {"charts", BaroWindow::instance(false)},
        {"images", ImagesWindow::instance()},
        {"tracks map", DlgTracks::instance()},
        {"places", qobject_cast<QWidget*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>())},
    };
    for (const auto& [name, tool] : tools) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tool);
        ASSERT_TRUE(tool->isVisible());
        // A dialog owned by the main window: the window system keeps it above that window.
        EXPECT_EQ(tool->windowType(), Qt::Dialog);
        ASSERT_TRUE(tool->windowHandle());
        EXPECT_EQ(tool->windowHandle()->type(), Qt::Dialog);
        EXPECT_EQ(tool->windowHandle()->transientParent(), window->windowHandle());
        EXPECT_TRUE(tool->windowFlags() & Qt::WindowMinimizeButtonHint);
    }
}

TEST_F(ToolWindows, TheStatisticsWindowOpensClearOfTheMenuBar) {
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGTOTALMODAL"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(window->runCommand(command));
        QWidget* statistics = group().getWindowByIndex(group().count());
        ASSERT_TRUE(qobject_cast<DlgStatModal*>(statistics));
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->menuWidget());
        // No room beside the main window: at its bottom edge, the statistics window's lower-left
        // corner where the rule puts it; the totals window, nearly as tall as the main window,
        // moved down below its menu and tool bars.
        const bool totals = qobject_cast<DlgStatModal*>(statistics)->totalMode();
        const QRect frame = statistics->frameGeometry();
        if (!totals) {
            EXPECT_EQ(yUpGeometry(statistics).origin(), window->statisticsOrigin(totals));
            EXPECT_EQ(frame.bottom(), window->frameGeometry().bottom());
        }
        EXPECT_GE(frame.top(), barsBottomOf(window));
    }
}

TEST_F(ToolWindows, TheSettingsPlaceGridAndThermalDialogsAreNeverSnappedOrDocked) {
    OverlayManager overlays;
    QList<DownloadOffer> offers;
    const QList<std::pair<const char*, std::function<DialogWindowAbstract*()>>> dialogs = {
        {"settings", [this] { return new DlgConfig(window); }},
        {"thermal", [this] { return new DlgAddThermal(window); }},
        {"place", [this] { return new DlgAddLocation(window, places); }},
        {"overlays", [&, this] { return new DlgOverlays(window, overlays, overlays.overlays()); }},
        {"sync differences", [this] { return new DlgSync3Diff(window); }},
        {"update list", [&, this] { return new DlgDownloadList(window, offers); }},
        {"reference flights", [this] { return new DlgReferenceFlights(window); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        QPointer<DialogWindowAbstract> dialog = make();
        dialog->setModal(false);
        dialog->show();
        QCoreApplication::processEvents();
        // Dropped 40 pixels right of the main window, within its height.
        const QRect frame = window->frameGeometry();
        const QPoint dropped(frame.right() + 1 + 40, frame.top() + 60);
        dialog->move(dropped);
        QCoreApplication::processEvents();
        test::expireTimer(dialog->findChild<QTimer*>(QStringLiteral("moveSettleTimer")));
        EXPECT_FALSE(window->windowManager()->isDocked(dialog));
        EXPECT_EQ(dialog->frameGeometry().topLeft(), dropped);
        if (!qEnvironmentVariableIsEmpty("VS_SCREENSHOT_DIR"))
            test::grabToPng(dialog, QString(), QStringLiteral("never-docked-") + QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('-')));
        delete dialog;
    }
}

}  // namespace
}  // namespace vs
