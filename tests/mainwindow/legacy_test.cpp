// The legacy logbook import's guards and the tracks dropped from memory: only tracks their
// IGC file can bring back go, and the quiet form asks its question until answered yes.

#include "app/config.h"
#include "app/memory_stats.h"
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
    // Dropped: the same path, no not-implemented box; what it announces is missing.
    ASSERT_TRUE(test::writeFile(program.path() + "bad.FLG", "not a logbook"));
    window->drop({program.path() + "bad.FLG"}, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98763));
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

// A measure of the memory in use that the test sets; the rest is the process's own.
class MeasuredMemory : public MemorySource {
public:
    explicit MeasuredMemory(int* percent) : percent_(percent) {}
    qint64 setSize(qint64 pages) override { return pages; }
    qint64 size() const override { return 2048; }
    qint64 setMaximum(qint64 bytes) override { return bytes; }
    qint64 maximumBytes() const override { return 4096 * kMemoryPage; }
    qint64 usedBytes() const override { return 0; }
    qint64 freeBytes() const override { return 0; }
    int usedPercent() const override { return *percent_; }
    int collectCount() const override { return collections_; }
    void collect() override { ++collections_; }

private:
    int* percent_;
    int collections_ = 0;
};

// Leaving a row is the list's safe point: above 60 % of the memory in use, the tracks their
// IGC file brings back leave memory without a question first; the note after it comes until
// answered yes, and the move itself lands where the pilot went.
TEST_F(Legacy, LeavingARowOverSixtyPercentDropsTheTracksQuietly) {
    int percent = 60;
    struct Restore {
        ~Restore() { resetMemoryTuning(); }
    } restore;
    setMemorySource(std::make_unique<MeasuredMemory>(&percent));
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                         flightFile("b.igc", QDate(2023, 7, 15), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 2);
    const FlightPtr a = logbook->flights().at(0);
    const FlightPtr b = logbook->flights().at(1);
    const int collections = memorySource().collectCount();
    const auto loaded = [&] {
        updateBarogram(*a, false);
        updateBarogram(*b, false);
        return hasFlightBaro(*a) && hasFlightBaro(*b);
    };
    const auto questions = [&] {
        int n = 0;
        for (const test::ShownBox& box : ui.boxes) {
            EXPECT_NE(box.text, pdbTxt(12046)) << "the quiet form asks nothing first";
            n += box.text == pdbTxt(12048) ? 1 : 0;
        }
        return n;
    };

    // 60 % is not more than 60 %: the tracks stay.
    ASSERT_TRUE(loaded());
    listPane()->gotoFlight(a);
    listPane()->gotoFlight(b);
    EXPECT_GT(memorySource().collectCount(), collections);
    EXPECT_TRUE(hasFlightBaro(*a) && hasFlightBaro(*b));
    EXPECT_EQ(questions(), 0);

    percent = 61;
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    listPane()->gotoFlight(a);
    EXPECT_FALSE(hasFlightBaro(*a));
    EXPECT_FALSE(hasFlightBaro(*b));
    EXPECT_EQ(listPane()->currentFlight(), a);
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(currentConfig()->flagSuspendEmptyCacheWarning);

    ASSERT_TRUE(loaded());
    ui.answers = {mb::kIdYes};
    listPane()->gotoFlight(b);
    EXPECT_FALSE(hasFlightBaro(*a));
    EXPECT_EQ(listPane()->currentFlight(), b);
    EXPECT_EQ(questions(), 2);
    EXPECT_TRUE(currentConfig()->flagSuspendEmptyCacheWarning);
    listPane()->gotoFlight(a);
    EXPECT_EQ(questions(), 2);  // answered yes: not asked again
}

}  // namespace
}  // namespace vs
