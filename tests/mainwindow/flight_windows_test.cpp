// The barogram windows opened from the main window: one window of each kind, the other
// kind following the flight, the limit of the ticked flights and the first window's place.

#include "window_fixture.h"
#include "windows/editors/baro_window.h"
#include "mainwindow/flight_windows.h"

namespace vs {
namespace {

class FlightWindows : public test::WindowFixture {
protected:
    void TearDown() override {
        delete BaroWindow::instance(false);
        delete BaroWindow::instance(true);
        WindowFixture::TearDown();
    }
};

TEST_F(FlightWindows, OneWindowPerKindTheOtherFollows) {
    const FlightPtr first = addFlight(QDate(2024, 5, 1));
    const FlightPtr second = addFlight(QDate(2024, 5, 2));
    window->refreshBrowser();
    listPane()->gotoFlight(first);
    window->runCommand("SHOWDLGBAROMAPONLY");
    BaroWindow* map = BaroWindow::instance(true);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->flight(), first);
    EXPECT_FALSE(BaroWindow::instance(false));

    listPane()->gotoFlight(second);
    window->runCommand("SHOWDLGBAROMODAL");
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->flight(), second);
    EXPECT_EQ(BaroWindow::instance(true), map);
    EXPECT_EQ(map->flight(), second);  // the open map follows
    window->runCommand("SHOWDLGBAROMODAL");
    EXPECT_EQ(BaroWindow::instance(false), charts);
    EXPECT_TRUE(ui.boxes.isEmpty());  // no not-implemented box
    QCoreApplication::processEvents();
    if (qEnvironmentVariableIsSet("VS_GRAB_DIR"))
        charts->grab().save(qEnvironmentVariable("VS_GRAB_DIR") + "/baro_window.png");
}

TEST_F(FlightWindows, TwelveTickedFlightsOpenNothingElevenTheFirst) {
    QList<FlightPtr> flights;
    for (int day = 1; day <= 12; ++day) flights << addFlight(QDate(2024, 5, day));
    window->refreshBrowser();
    listPane()->gotoFlight(flights.first());
    ctrlClick(flights.mid(1));
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 12);
    window->runCommand("SHOWDLGBAROMODAL");
    EXPECT_FALSE(BaroWindow::instance(false));
    ctrlClick({flights.last()});
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 11);
    window->runCommand("SHOWDLGBAROMODAL");
    ASSERT_TRUE(BaroWindow::instance(false));
    EXPECT_EQ(BaroWindow::instance(false)->flight(), flights.first());
}

TEST_F(FlightWindows, TheFirstWindowSpansTheCanvasAtTheEditor) {
    EXPECT_EQ(baroWindowDefault(QRect(100, 50, 1000, 700), 4, QSize(990, 600), 300),
              QRect(104, 350, 990, 495));
    EXPECT_EQ(baroWindowDefault(QRect(0, 0, 1000, 700), 4, QSize(990, 400), 300).height(), 400);
}

}  // namespace
}  // namespace vs
