// The XC planner command: the program's planner page in the program's planner window, or
// the user's address in the desktop's browser with the current flight's take-off, height
// and rules, and the IGC copy offered for dragging.

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <QPointer>
#include <QScreen>
#include <QUrl>

#include "app/config.h"
#include "foundation/shell.h"
#include "places/location.h"
#include "foundation/texts.h"
#include "ui/geometry.h"
#include "ui/html_dialog.h"
#include "ui/tool_window_place.h"
#include "windows/placeviews/place_views_services.h"
#include "window_fixture.h"
#include "mainwindow/xc_planner.h"

namespace vs {
namespace {

class XcPlanner : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        setUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override {
        setUrlOpener({});
        test::WindowFixture::TearDown();
    }
    QStringList opened;
};

TEST_F(XcPlanner, AltitudeRoundsToTheNearestHundredAfterAdding300) {
    for (const auto& [height, expected] :
         {std::pair{1960, 2300}, {2049, 2300}, {2345, 2600}, {0, 300}})
        EXPECT_EQ(xcPlannerAltitude(height), expected) << height;
}

TEST_F(XcPlanner, OwnAddressWithTheFlightsTakeOffAndTheIgcCopy) {
    auto hill = std::make_shared<Location>();
    hill->name = "Wallberg";
    hill->breite = 4768000 + 50;
    hill->laenge = 1157000;
    hill->start = true;
    places->locations.append(hill);
    window->importFiles({flightFile("known.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();

    // The program's page first, in the program's own planner window over the main
    // window's list; a second call reuses it. The desktop's browser stays shut.
    // Offline the window says that the planner needs the network.
    placeViewsSettings().plannerAddress = "https://server.example/rozuriziz";
    window->refreshBrowser();
    listPane()->gotoFlight(flight);
    window->show();
    window->runCommand("pshROZuriziz");
    QPointer<DlgHtml> planner = xcPlannerWindow();
    ASSERT_TRUE(planner);
    EXPECT_EQ(planner->windowTitle(), pdbTxt(40636));
    QFile notice(planner->shownPath());
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly)) << planner->shownPath().toStdString();
    EXPECT_TRUE(QString::fromUtf8(notice.readAll()).contains(pdbTxt(96002).toHtmlEscaped()));
    placeViewsServices().online = [] { return true; };
    window->runCommand("pshROZuriziz");
    EXPECT_EQ(xcPlannerWindow(), planner.data());
    EXPECT_TRUE(planner->isVisible());
    EXPECT_TRUE(planner->fileBased());
    EXPECT_TRUE(planner->shownPath().endsWith("?getgpx=Volatiscriptor")) << planner->shownPath().toStdString();
    // Over the main window below its menu and tool bars, which stay in sight, on the screen.
    EXPECT_GE(frameRect(planner).top(), barsBottomOf(window));
    EXPECT_TRUE(planner->screen()->availableGeometry().contains(frameRect(planner)));
    window->runCommand("pshROZuriziz");
    EXPECT_EQ(xcPlannerWindow(), planner.data());
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<DlgHtml*>(w) && w->isVisible(); }),
              1);
    EXPECT_TRUE(opened.isEmpty());
    planner->pshOk();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(planner);
    EXPECT_FALSE(xcPlannerWindow());
    window->hide();
    placeViewsSettings().plannerAddress.clear();
    placeViewsServices().online = nullptr;

    currentConfig()->rozurizizStandardUrl = "https://planner.example/xc";
    currentConfig()->xcFaktorNormal = 1.5f;
    const QString copy = openXcPlanner(flight);
    ASSERT_EQ(opened.size(), 2);  // the page and the folder of the copy
    EXPECT_TRUE(opened[0].startsWith("https://planner.example/xc?c=47.680")) << opened[0].toStdString();
    EXPECT_TRUE(opened[0].contains(QStringLiteral("&a=%1&l=leonardo").arg(xcPlannerAltitude(flight->maxA1()))));
    EXPECT_TRUE(copy.endsWith("Flugbuch/rozuriziz/rozuriziz.igc")) << copy.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Without a flight: the bare address, nothing copied.
    opened.clear();
    EXPECT_TRUE(openXcPlanner(nullptr).isEmpty());
    EXPECT_EQ(opened, QStringList({"https://planner.example/xc"}));
}

}  // namespace
}  // namespace vs
