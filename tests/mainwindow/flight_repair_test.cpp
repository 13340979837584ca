// The two repairs from files: every IGC file read again into its flight (and the place
// list started afresh on request), and the pilot, glider and instrument texts compared with
// an older copy of the logbook and taken back from it.

#include "foundation/ui_services.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "tracks/raw_flight.h"
#include "window_fixture.h"
#include "mainwindow/flight_repair.h"

namespace vs {
namespace {

constexpr int kNo = mb::kIdNo;

class FlightRepair : public test::WindowFixture {
protected:
    FlightPtr textFlight(Logbuch& book, const QString& igc, const QString& pilot,
                         const QString& wing, int day) {
        auto f = Flight::create();
        f->setFlightDate(QDate(2023, 5, day));
        f->setTimeStart("10:00");
        f->setId(QStringLiteral("202305%1").arg(day, 2, 10, QLatin1Char('0')));
        f->setPilot(pilot);
        f->setWing(wing);
        book.addFlight(f, false, 0, true, true);
        // Set afterwards: adding matches IGC names regardless of case.
        f->setIgc(igc);
        return f;
    }
};

TEST_F(FlightRepair, ReReadingTheIgcFilesRestoresTheTrackValues) {
    const QString file = flightFile("2023-07-14-XXX-1.IGC", QDate(2023, 7, 14), QTime(10, 0));
    window->importFiles({file});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    const int height = flight->maxA1();
    ASSERT_GT(height, 1000);
    // A flight whose file is gone is neither counted nor touched.
    const FlightPtr lost = addFlight(QDate(2023, 5, 2));
    lost->setIgc("gone.IGC");
    flight->setMaxA1(5);

    // No to the first question: nothing happens.
    ui.answers = {kNo};
    window->runCommand("ReReadAllIGCRawData");
    EXPECT_EQ(flight->maxA1(), 5);

    // Yes, and no to keeping the place list: it starts empty and the flights fill it.
    const LocationListPtr oldPlaces = LocationList::globalList();
    ui.answers = {mb::kIdYes, kNo};
    window->runCommand("ReReadAllIGCRawData");
    EXPECT_EQ(flight->maxA1(), height);
    EXPECT_NE(LocationList::globalList(), oldPlaces);
    EXPECT_FALSE(lost->rawFlight());
    EXPECT_TRUE(window->changed());
}

TEST_F(FlightRepair, ReReadingNeedsALogbookFile) {
    logbook->setActualPath(QString());
    window->runCommand("ReReadAllIGCRawData");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12079));
}

TEST_F(FlightRepair, TheBackupComparisonAddsUpAndCorrectsOnRequest) {
    auto backup = Logbuch::create();
    textFlight(*backup, "a.igc", "Anna", "Rush", 1);
    textFlight(*backup, "b.igc", "Bea", "Mentor", 2);
    textFlight(*backup, "c.igc", "Cleo", "Alpina", 3);
    textFlight(*backup, "c.igc", "Second", "Other", 4);  // the first of a name counts
    textFlight(*backup, "d.igc", "Dora", "Sigma", 5);

    const FlightPtr same = textFlight(*logbook, "a.igc", "Anna", "Rush", 1);
    const FlightPtr b = textFlight(*logbook, "b.igc", "B.", "Mentor", 2);
    const FlightPtr c = textFlight(*logbook, "c.igc", "C.", "Alp", 3);
    const FlightPtr d = textFlight(*logbook, "d.igc", "D.", "Sigma", 5);
    const FlightPtr upper = textFlight(*logbook, "A.IGC", "X", "Y", 6);  // case differs
    const FlightPtr none = textFlight(*logbook, "", "Z", "Z", 7);

    // The first difference: correct, and then every further one without asking.
    ui.answers = {mb::kIdYes, mb::kIdYes};
    const BackupComparison counts = compareWithBackup(*logbook, *backup);
    EXPECT_EQ(counts.equal, 2);
    EXPECT_EQ(counts.corrected, 3);
    EXPECT_EQ(counts.different, 0);
    EXPECT_EQ(counts.missing, 1);
    EXPECT_EQ(counts.equal + counts.corrected + counts.different + counts.missing, counts.total);
    EXPECT_EQ(b->pilot(), "Bea");
    EXPECT_EQ(c->pilot(), "Cleo");
    EXPECT_EQ(c->wing(), "Alpina");
    EXPECT_EQ(d->pilot(), "Dora");
    EXPECT_EQ(upper->pilot(), "X");
    ASSERT_GE(ui.boxes.size(), 2);
    EXPECT_TRUE(ui.boxes[0].text.contains("now:\r\nPilot = B.\r\n"));
    EXPECT_FALSE(ui.boxes[0].text.contains("Glider = "));
    EXPECT_EQ(ui.boxes.size(), 2);

    // No to the correction, yes to stopping: the rest is counted, not corrected.
    b->setPilot("B.");
    c->setPilot("C.");
    ui.boxes.clear();
    ui.answers = {kNo, mb::kIdYes};
    const BackupComparison second = compareWithBackup(*logbook, *backup);
    EXPECT_EQ(second.different, 2);
    EXPECT_EQ(second.corrected, 0);
    EXPECT_EQ(c->pilot(), "C.");
    EXPECT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(counts.summary(),
              "same: 2\r\ncorrected: 3\r\ndifferent: 0\r\nnot in the backup: 1\r\nin all: 6");
}

}  // namespace
}  // namespace vs
