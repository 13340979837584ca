// The airspace check from the main window and the flight list: without airspaces it says
// that there is nothing to check and marks no flight as checked; an airspace entered shows
// in the list's cell with its name, the time and the altitude where the track went in.

#include <QAbstractItemModel>
#include <QFile>
#include <cmath>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "logbook/flight_airspaces.h"
#include "logbook/flight_from_raw.h"
#include "document/igc_import.h"
#include "tracks/barogram.h"
#include "window_fixture.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_list_window.h"

namespace vs {
namespace {

class AirspaceCheck : public test::WindowFixture {
protected:
    FlightPtr importFlight() {
        IgcImportArguments args;
        args.files = {flightFile("check.igc", QDate(2024, 5, 1), QTime(10, 0))};
        args.autoCommit = true;
        const IgcImportResult result = window->importIgcs(args);
        return result.added.isEmpty() ? nullptr : result.added.first();
    }
    FlightListWindow* list() const { return listPane()->listWindow(); }
    int airspaceColumn() const { return list()->browser().columnOf({QStringLiteral("BMPAIRSPACEFILTER")}); }
    QString cellTip(const FlightPtr& f) const {
        const int row = static_cast<int>(list()->browser().visibleFlights().indexOf(f));
        return list()->model()->index(row, airspaceColumn()).data(Qt::ToolTipRole).toString();
    }
};

TEST_F(AirspaceCheck, NothingPassesWithoutAirspacesAndAnEntryShowsNameTimeAndHeight) {
    const FlightPtr flight = importFlight();
    ASSERT_TRUE(flight);
    ASSERT_TRUE(flight->marked());
    ASSERT_GE(airspaceColumn(), 0);
    // The column's tip says what its pictures mean, not the picture's name.
    const QString header =
        list()->model()->headerData(airspaceColumn(), Qt::Horizontal, Qt::ToolTipRole).toString();
    EXPECT_EQ(header, pdbTxt(95506));

    // No airspace loaded: the check says so and leaves the flight unchecked.
    ui.boxes.clear();
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(95507));
    EXPECT_FALSE(flight->airspaceTest());
    EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPNONE");
    EXPECT_EQ(cellTip(flight), pdbTxt(95505));
    ASSERT_EQ(list()->browser().flight(), flight);
    list()->commands()->run("PSHCHKAIRSPACE");
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].text, pdbTxt(95507));
    EXPECT_FALSE(flight->airspaceTest());

    // A control zone over the middle of the track, from the ground up.
    updateBarogram(*flight, false);
    const QList<TrackRow> track = flightBaro(*flight)->graphValues().track;
    ASSERT_GT(track.size(), 100);
    const TrackRow mid = track[track.size() / 2];
    const double lat = mid.breite / 1e5;
    const double lon = mid.laenge / 1e5;
    const double half = 0.002;
    auto ctr = std::make_shared<Airspace>();
    ctr->name = "Hausberg";
    ctr->setKlasse("CTR");
    ctr->setFloor("GND");
    ctr->setCeiling("FL100");
    for (const auto& [dy, dx] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}})
        ctr->addPoint(std::make_shared<AirspacePoint>(lat + dy * half, lon + dx * half));
    places->locations.append(ctr);
    qsizetype first = 0;
    while (first < track.size() && !(std::abs(track[first].breite / 1e5 - lat) <= half &&
                                     std::abs(track[first].laenge / 1e5 - lon) <= half))
        ++first;
    ASSERT_LT(first, track.size());

    ui.boxes.clear();
    window->runCommand("TestAirspaces");
    // What it found, with the crosses in the list.
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(97405, pdbTxt(97407))) << "one flight, one airspace, in number";
    ASSERT_TRUE(flight->airspaceTest());
    EXPECT_EQ(dynamicAirspaceBitmap(*flight), "BMPKREUZ");
    const QString entered = pdbTxt(95502) + "\nCTR Hausberg: " +
                            pdbTxt2(95503, barogramClockTime(*flight, track[first].seconds),
                                    QString::number(track[first].altitude));
    EXPECT_EQ(cellTip(flight), entered);
    // After a restart the logbook knows the airspace; the track tells the rest again.
    flight->setAirspaceEntryCache({});
    EXPECT_EQ(cellTip(flight), entered);
}

}  // namespace
}  // namespace vs
