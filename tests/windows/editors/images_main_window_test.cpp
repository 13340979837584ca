// The pictures window from the main window: the list's and the editor's commands open the
// one window on the current flight, and it follows the flight the list moves to.

#include <QApplication>
#include <QImage>

#include "editor_fixture.h"
#include "foundation/process.h"
#include "wiring/flight_editor_wiring.h"
#include "windows/editors/images_pane.h"
#include "windows/editors/images_window.h"
#include "wiring/flight_list_wiring.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/settings_wiring.h"

namespace vs::test {
namespace {

class ImagesMainWindow : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        // The window's size and place are kept for the run: each test starts without.
        killGlobal(QStringLiteral("DLGIMAGESSIZE"));
        killGlobal(QStringLiteral("DLGIMAGESORIGIN"));
        config->noPing = true;
        config->fastStart = false;
        ConnectionProbe::setTest([] { return false; });
        installWindowServices();
        setKeyState(nullptr);
        panes = programPanes(programFlightListLinks());
    }
    void TearDown() override {
        delete ImagesWindow::instance();
        delete window;
        uninstallWindowServices();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionProbe::setTest({});
        FlightListFixture::TearDown();
    }

    SdiLogbuch* window = nullptr;
    MainWindowPanes panes;
};

TEST_F(ImagesMainWindow, TheListAndTheEditorOpenOneWindowThatFollowsTheCurrentFlight) {
    const FlightPtr anna = addFlight({2024, 5, 1}, "10:00", "Anna", "Delta 4", "Wank");
    const FlightPtr bert = addFlight({2024, 5, 2}, "11:00", "Bert", "Rush 6", "Tegelberg");
    QDir().mkpath(folder);
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(90, 160, 60));
    ASSERT_TRUE(picture.save(folder + anna->id() + ".SUMMIT.JPG"));
    window = new SdiLogbuch(panes);
    installImagesWindow(*window);
    window->resize(1280, 800);
    window->refreshMenu(true);
    window->show();
    QApplication::processEvents();
    auto* list = dynamic_cast<MainFlightListPane*>(window->browser());
    ASSERT_TRUE(list);
    list->gotoFlight(anna);
    ASSERT_TRUE(list->listWindow()->runCommand("PSHSTARTIMAGES"));
    ImagesWindow* images = ImagesWindow::instance();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->flight(), anna);
    EXPECT_EQ(images->pane()->files().size(), 1);
    EXPECT_TRUE(images->windowTitle().startsWith("1 picture of "));
    // The main window hands the open window each flight the editor reads.
    list->gotoFlight(bert);
    window->showFlightWindows();
    EXPECT_EQ(images->flight(), bert);
    EXPECT_TRUE(window->runCommand("SHOWDLGIMAGES"));
    EXPECT_EQ(ImagesWindow::instance(), images);
}

}  // namespace
}  // namespace vs::test
