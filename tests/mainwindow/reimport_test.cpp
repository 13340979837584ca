// Files whose flights the logbook holds already, imported through the main window: a second
// file of a flight with its own track is skipped by name and leaves nothing behind; a new
// track for a flight without its file keeps the flight's number, the pilot's entries and
// its contest result, computed again.

#include <QDir>
#include <QFile>

#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_reimport.h"
#include "document/igc_import.h"
#include "window_fixture.h"

namespace vs {
namespace {

class Reimport : public test::WindowFixture {
protected:
    QString folder() const { return data("Flugbuch/"); }
    IgcImportResult import(const QStringList& files) {
        IgcImportArguments args;
        args.files = files;
        args.autoCommit = true;
        return window->importIgcs(args);
    }
    // A copy of a file under another name, as a pilot keeps a download twice.
    QString copyOf(const QString& file, const QString& name) {
        const QString copy = program.path() + "incoming/" + name;
        EXPECT_TRUE(QFile::copy(file, copy));
        return copy;
    }
};

TEST_F(Reimport, AFlightThatHasItsTrackIsSkippedByNameAndLeavesNoCopy) {
    const QString a = flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0));
    const QString b = flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0));
    ASSERT_EQ(import({a, b}).added.size(), 2);
    const QList<FlightPtr> before = logbook->flights();
    const FlightPtr flightA = logbook->getFlight(logbook->getFlightIndexByIgc("a.igc"));
    const FlightPtr flightB = logbook->getFlight(logbook->getFlightIndexByIgc("b.igc"));
    ASSERT_TRUE(flightA && flightB);
    flightA->setRemarks("first soaring day");
    const QStringList filesBefore = QDir(folder()).entryList(QDir::Files);
    ui.boxes.clear();

    const IgcImportResult again = import({copyOf(a, "2023-07-14 copy.igc"), copyOf(b, "b again.igc")});
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_EQ(logbook->flights(), before);
    EXPECT_EQ(flightA->igc(), "a.igc");
    EXPECT_EQ(flightA->remarks(), "first soaring day");
    // No copy, no KML of the skipped files in the flight-file folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), filesBefore);
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString box = ui.boxes[0].text;
    EXPECT_TRUE(box.startsWith(pdbTxt(12028))) << box.toStdString();
    EXPECT_FALSE(box.contains(pdbTxt(12030)));
    EXPECT_TRUE(box.contains("2023-07-14 copy.igc " + pdbTxt2(95500, QString::number(flightA->index()),
                                                               flightReference(*flightA))))
        << box.toStdString();
    EXPECT_TRUE(box.contains("b again.igc " + pdbTxt2(95500, QString::number(flightB->index()),
                                                       flightReference(*flightB))));
}

TEST_F(Reimport, ANewTrackKeepsTheFlightsNumberEntriesAndResult) {
    const QString a = flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0));
    ASSERT_EQ(import({flightFile("older.igc", QDate(2023, 6, 1), QTime(9, 0)), a}).added.size(), 2);
    const FlightPtr flight = logbook->getFlight(logbook->getFlightIndexByIgc("a.igc"));
    ASSERT_TRUE(flight);
    ASSERT_EQ(optimize(*flight, true, nullptr, 0, QString()), 1);
    const double points = flight->xcPunkte();
    ASSERT_GT(points, 0);
    const qint64 number = flight->index();
    ASSERT_EQ(number, 2);
    flight->setRemarks("Thermik am Hausberg");
    flight->setWing("My Own Wing");
    flight->setPassenger("Ben");
    // The flight's own file went missing; a copy of the track lies in the folder under
    // another name, belonging to no flight, and comes from elsewhere once more.
    ASSERT_TRUE(QFile::remove(folder() + "a.igc"));
    ASSERT_TRUE(test::writeFile(folder() + "a2.igc", "old track"));
    const QString again = copyOf(a, "a2.igc");
    ui.answers = {mb::kIdYes};

    const IgcImportResult result = import({again});
    ASSERT_EQ(result.added.size(), 1);
    EXPECT_EQ(result.added[0], flight);
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_EQ(logbook->getFlight(logbook->getFlightIndexById(flight->id())), flight);
    EXPECT_EQ(flight->index(), number);
    EXPECT_EQ(flight->remarks(), "Thermik am Hausberg");
    EXPECT_EQ(flight->wing(), "My Own Wing");
    EXPECT_EQ(flight->passenger(), "Ben");
    EXPECT_EQ(flight->pilot(), "Anna Test");
    EXPECT_EQ(flight->igc(), "a2.igc");
    EXPECT_TRUE(flight->marked());
    // The result is computed again on the new track: the same track, the same points.
    EXPECT_DOUBLE_EQ(flight->xcPunkte(), points);
    EXPECT_GT(flight->maxA1(), 1000);
    EXPECT_EQ(file2String(folder() + "a2.IBK"), "old track");
}

}  // namespace
}  // namespace vs
