// The legacy logbook import's guards and the tracks dropped from memory: only tracks their
// IGC file can bring back go, and the quiet form asks its question until answered yes.

#include "app/config.h"
#include "foundation/texts.h"
#include "logbook/flight_from_raw.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight.h"
#include "window_fixture.h"

namespace vs {
namespace {

class Legacy : public test::WindowFixture {};

TEST_F(Legacy, AMissingLegacyFileImportsNothingSilently) {
    EXPECT_EQ(window->importFlg({program.path() + "none.FLG", program.path() + "other.FLG"}), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(logbook->count(), 0);
    // Dropped: the same path, no not-implemented box.
    ASSERT_TRUE(test::writeFile(program.path() + "bad.FLG", "not a logbook"));
    window->drop({program.path() + "bad.FLG"}, false);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_EQ(currentConfig()->flgPath + "/", program.path());
}

TEST_F(Legacy, OnlyTracksThatTheirFileBringsBackLeaveMemory) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr track = logbook->flights().first();
    updateBarogram(*track, false);
    ASSERT_TRUE(hasFlightBaro(*track));
    const FlightPtr instrument = addFlight(QDate(2023, 5, 1));
    // An instrument's flight: its barogram came with the raw data, no file brings it back.
    auto raw = std::make_shared<RawFlight>();
    auto baro = std::make_shared<Barogram>();
    raw->setBaro(baro);
    instrument->setRawFlight(raw);
    instrument->setBarogram(baro);

    ui.answers = {mb::kIdYes};
    window->runCommand("RemoveAllIGCRawData");
    EXPECT_FALSE(hasFlightBaro(*track));
    EXPECT_TRUE(instrument->hasBaro());

    // Quiet: the note until it is once answered yes.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->removeAllIgcRawData(true);
    ui.answers = {mb::kIdYes};
    window->removeAllIgcRawData(true);
    window->removeAllIgcRawData(true);
    EXPECT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(currentConfig()->flagSuspendEmptyCacheWarning);
}

}  // namespace
}  // namespace vs
