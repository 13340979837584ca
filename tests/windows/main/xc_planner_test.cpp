// The XC planner command: the program's planner page, or the user's address with the
// current flight's take-off, height and rules, and the IGC copy offered for dragging.

#include <QUrl>

#include "app/config.h"
#include "foundation/shell.h"
#include "places/location.h"
#include "window_fixture.h"
#include "windows/main/xc_planner.h"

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

    // The program's page first.
    window->refreshBrowser();
    list->gotoFlight(flight);
    window->runCommand("pshROZuriziz");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith("?getgpx=Volatiscriptor")) << opened[0].toStdString();

    currentConfig()->rozurizizStandardUrl = "https://planner.example/xc";
    currentConfig()->xcFaktorNormal = 1.5f;
    const QString copy = openXcPlanner(flight);
    ASSERT_EQ(opened.size(), 3);  // the page and the folder of the copy
    EXPECT_TRUE(opened[1].startsWith("https://planner.example/xc?c=47.680")) << opened[1].toStdString();
    EXPECT_TRUE(opened[1].contains(QStringLiteral("&a=%1&l=leonardo").arg(xcPlannerAltitude(flight->maxA1()))));
    EXPECT_TRUE(copy.endsWith("Flugbuch/rozuriziz/rozuriziz.igc")) << copy.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Without a flight: the bare address, nothing copied.
    opened.clear();
    EXPECT_TRUE(openXcPlanner(nullptr).isEmpty());
    EXPECT_EQ(opened, QStringList({"https://planner.example/xc"}));
}

}  // namespace
}  // namespace vs
