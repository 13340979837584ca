// The saved window layout on a desktop with a real window manager (Xvfb with openbox): five
// starts in a row that load the layout bring the main window, the statistics window and the
// track map back where and as large as they were saved, also while the window manager is
// busy as the program starts and answers the program's first requests late.

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "dialogs/import/tracks_dialog.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

class DesktopLayout : public test::DesktopFixture {};

TEST_F(DesktopLayout, FiveStartsBringTheWindowsBackAsLargeAsTheyWereSaved) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    currentConfig()->magneticWindow = false;  // where the pilot put them, not snapped
    currentConfig()->autoThermik = true;      // no options dialog before the map
    chooseAFlight();
    window->setGeometry(40, 60, 1100, 600);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    answerModals([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(QMessageBox::Yes)) return true;
        box->button(QMessageBox::Yes)->click();
        return false;
    });
    for (const char* command : {"SHOWDLGSTATMODAL", "pshShowMap"}) ASSERT_TRUE(window->runCommand(command)) << command;
    QWidget* statistics = group().getWindow("DLGSTATMODAL");
    QWidget* map = DlgTracks::instance();
    ASSERT_TRUE(test::framedByManager(statistics) && test::framedByManager(map));
    map->setGeometry(700, 120, 620, 600);
    ASSERT_TRUE(test::desktopWaitFor([&] { return map->geometry() == QRect(700, 120, 620, 600); }));
    QTest::qWait(1000);
    closeNotices();
    const QRect mainFrame = window->frameGeometry();
    const QRect statisticsFrame = statistics->frameGeometry();
    const QRect mapFrame = map->frameGeometry();
    window->runCommand("SaveLayout");

    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        restart();
        currentConfig()->autoRestoreAtStart = true;
        {
            // As the program starts: shown, then the layout loaded before the window manager
            // has framed a window; the window manager, busy elsewhere, catches up afterwards.
            test::BusyWindowManager busy;
            window->show();
            window->runCommand("RestoreLayout");
            busy.stutter(2000);
        }
        statistics = group().getWindow("DLGSTATMODAL");
        map = DlgTracks::instance();
        ASSERT_TRUE(statistics) << "the statistics window did not come back";
        ASSERT_TRUE(test::framedByManager(window) && test::framedByManager(statistics));
        QTest::qWait(500);
        // What the program asked of the two windows before their frames were known (their
        // saved outer sizes, for their inner areas), answered only now by the window manager.
        test::requestInnerSize(window, mainFrame.size());
        test::requestInnerSize(statistics, statisticsFrame.size());
        // Once the window manager and the program are done with them: back in their saved frames
        // (a loaded machine may take a while) and still.
        test::desktopWaitFor([&] {
            return window->frameGeometry() == mainFrame && statistics->frameGeometry() == statisticsFrame &&
                   (!map || map->frameGeometry() == mapFrame);
        });
        test::windowsSettled({window, statistics, map});
        EXPECT_EQ(window->frameGeometry(), mainFrame);
        EXPECT_EQ(statistics->frameGeometry(), statisticsFrame);
        EXPECT_TRUE(map) << "the track map did not come back";
        if (map) {
            EXPECT_EQ(map->frameGeometry(), mapFrame);
            EXPECT_EQ(DlgTracks::instance()->shownTracks().size(), 1) << "the ticked flight on the map";
        }
        // Saved again at the end of each run, nothing grows.
        window->runCommand("SaveLayout");
    }
    test::grabScreen(QStringLiteral("layout_after_five_starts"));
}

}  // namespace
}  // namespace vs
