// The track map of the ticked flights: track points per flight, flights without their IGC
// file left out, one map window that a second menu call only brings to the front.

#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "foundation/texts.h"
#include "logbook/flight_images.h"
#include "window_fixture.h"

namespace vs {
namespace {

class MapWindow : public test::WindowFixture {
protected:
    void TearDown() override {
        delete DlgTracks::instance();
        test::WindowFixture::TearDown();
    }
};

TEST_F(MapWindow, TrackPointsFallWithTheNumberOfFlights) {
    for (const auto& [modus, only, flights, expected] :
         {std::tuple{1, false, 1, 500}, {1, false, 2, 200}, {4, false, 6, 200}, {1, false, 7, 100},
          {1, false, 9, 100}, {1, false, 10, 75}, {1, false, 0, 75}, {5, false, 3, 0},
          {6, true, 3, 10}})
        EXPECT_EQ(mapTrackPoints(modus, only, flights), expected) << flights;
}

TEST_F(MapWindow, TickedFlightsWithTheirTrackGoOnTheOneMap) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr track = logbook->flights().first();
    track->setMarked(true);
    const FlightPtr lost = addFlight(QDate(2023, 5, 1), true);
    lost->setIgc("gone.igc");
    window->refreshBrowser();
    currentConfig()->autoThermik = true;  // no options dialog
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(12221));
    EXPECT_EQ(map->map().flightSet().flights(), QList<FlightPtr>({track}));
    EXPECT_EQ(map->modus(), 1);

    // The hard copy goes to the pictures of the list's current flight, which the main
    // window hands the map.
    const FlightPtr current = window->browser()->currentFlight();
    ASSERT_TRUE(current);
    EXPECT_FALSE(hasImages(*current));
    map->pshHardCopy();
    EXPECT_TRUE(hasImages(*current));

    // Open already: the menu only brings it to the front, without a question.
    ui.boxes.clear();
    window->runCommand("pshShowMap");
    EXPECT_EQ(DlgTracks::instance(), map);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

}  // namespace
}  // namespace vs
