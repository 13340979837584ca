// Operations over chosen flights: only flights with their IGC file are optimised or
// recalculated, last to first, and the airspace test goes over the visible marked flights.

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "airspace/airspace.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight_text.h"
#include "tracks/xc_settings.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_model.h"
#include "window_fixture.h"

namespace vs {
namespace {

class Batch : public test::WindowFixture {
protected:
    // A control zone in the place list, so that the airspace test has something to check.
    void loadAirspace() {
        auto ctr = std::make_shared<Airspace>();
        ctr->name = "Somewhere";
        ctr->setKlasse("CTR");
        ctr->setFloor("GND");
        ctr->setCeiling("FL100");
        for (const auto& [lat, lon] : {std::pair{45.0, 7.0}, {45.0, 7.1}, {45.1, 7.1}})
            ctr->addPoint(std::make_shared<AirspacePoint>(lat, lon));
        places->locations.append(ctr);
    }
};

TEST_F(Batch, OnlyFlightsWithTheirTrackAreOptimisedAndRecalculated) {
    // A fix given twice, as loggers do: the optimiser gets the track without it, through a
    // file of its own in the data folder.
    const QString file = flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0));
    QFile igc(file);
    ASSERT_TRUE(igc.open(QIODevice::ReadOnly));
    QByteArray text = igc.readAll();
    igc.close();
    const qsizetype fix = text.indexOf("\nB") + 1;
    text.insert(fix, text.mid(fix, text.indexOf('\n', fix) + 1 - fix));
    ASSERT_TRUE(test::writeFile(file, text));
    window->importFiles({file});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr track = logbook->flights().first();
    const FlightPtr bare = addFlight(QDate(2023, 5, 1), true);
    window->refreshBrowser();

    ui.progressSteps.clear();
    ui.choices = {1};
    const QString handOver = dataDir() + "TMP~";
    ASSERT_FALSE(QFileInfo::exists(handOver));
    window->runCommand("OptimizeAll");
    EXPECT_TRUE(ui.boxes.isEmpty());
    // The optimiser's hand-over folder goes with its file: left empty, it would show in every
    // file dialog of the data folder.
    EXPECT_FALSE(QFileInfo::exists(handOver));

    ui.choices = {1};
    window->runCommand("RecalcPointsAll");
    EXPECT_EQ(listPane()->currentFlight(), track);

    // Nothing with a track: no progress at all, and the pilot's tick stays.
    logbook->flights().removeAll(track);
    window->refreshBrowser();
    listPane()->gotoFlight(bare);
    ui.progressSteps.clear();
    ui.choices = {1};
    window->runCommand("OptimizeAll");
    EXPECT_TRUE(ui.progressSteps.isEmpty());
    EXPECT_TRUE(bare->marked());
}

TEST_F(Batch, TheAirspaceTestGoesOverTheVisibleMarkedFlightsLastFirst) {
    const FlightPtr first = addFlight(QDate(2023, 5, 1));
    addFlight(QDate(2023, 5, 2));
    const FlightPtr third = addFlight(QDate(2023, 5, 3));
    window->refreshBrowser();
    listPane()->gotoFlight(first);
    ctrlClick({third});
    loadAirspace();
    ui.progressSteps.clear();
    window->runCommand("TestAirspaces");
    const QList<FlightPtr> marked = window->visibleAndCheckedFlights();
    ASSERT_EQ(marked.size(), 2);
    ASSERT_EQ(ui.progressSteps.size(), 2);
    EXPECT_EQ(ui.progressSteps[0], infoZeile(*marked.last()));
    EXPECT_EQ(ui.progressSteps[1], infoZeile(*marked.first()));
    EXPECT_TRUE(marked.contains(first) && marked.contains(third));
}

// Cancel in the progress window ends the work over the flights after the current one.
TEST_F(Batch, CancelEndsTheAirspaceTestAfterTheCurrentFlight) {
    for (int day = 1; day <= 3; ++day) addFlight(QDate(2023, 5, day), true);
    window->refreshBrowser();
    loadAirspace();
    ui.progressSteps.clear();
    ui.cancelAtStep = 1;
    window->runCommand("TestAirspaces");
    EXPECT_EQ(ui.cancelOffers, 1);
    EXPECT_EQ(ui.progressSteps.size(), 1);
}

// The editor below the list shows the clicked flight's new points and kilometres as soon as
// a command over all flights has set them, as the list does.
TEST_F(Batch, TheEditorShowsTheCurrentFlightsNewContestValuesAtOnce) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                         flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0), 47.7, 11.6)});
    ASSERT_EQ(logbook->count(), 2);
    for (const FlightPtr& f : logbook->flights()) {
        f->setOptimizedIgc(nullptr);
        f->setXcKm(0);
        f->setXcPunkte(0);
    }
    window->refreshBrowser();
    const FlightPtr clicked = logbook->flights().last();
    FlightListWindow* list = listPane()->listWindow();
    listPane()->gotoFlight(clicked);
    list->browser().editorTimerFired();
    FlightEditor* editor = editorPane()->editor();
    ASSERT_EQ(editor->flight(), clicked);
    const auto field = [editor](const char* name) { return editor->control<QLineEdit>(QLatin1String(name))->text(); };
    // What the list's row shows for the flight.
    const auto cell = [&](const FlightPtr& f, const char* property) {
        const int row = static_cast<int>(list->browser().visibleFlights().indexOf(f));
        const int column = list->browser().columnOf({QLatin1String(property)});
        return list->model()->index(row, column).data(Qt::DisplayRole).toString();
    };
    EXPECT_EQ(field("XCKM"), "0.0");

    ui.choices = {1};
    window->runCommand("OptimizeAll");
    ASSERT_GT(clicked->xcKm(), 0);
    EXPECT_EQ(list->browser().flight(), clicked);
    EXPECT_EQ(field("XCKM"), QString::number(clicked->xcKm(), 'f', 1));
    EXPECT_EQ(field("XCPUNKTE"), QString::number(clicked->xcPunkte(), 'f', 1));
    EXPECT_EQ(field("DISTANCE"), QString::number(clicked->distance(), 'f', 1));
    EXPECT_EQ(field("XCKM"), cell(clicked, "XCKM"));
    EXPECT_FALSE(editor->edited());
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + "/editor_after_optimise_all.png");

    // Points again from the stored result, with twice the points per kilometre of each kind.
    const XcSettings before = xcSettings();
    setXcSettings({before.xcFaktorNormal * 2, before.xcFaktorDreieck * 2, before.xcFaktorFai * 2});
    const double points = clicked->xcPunkte();
    ui.choices = {1};
    window->runCommand("RecalcPointsAll");
    setXcSettings(before);
    // The command leaves the last flight of the logbook's order current: the one clicked.
    ASSERT_EQ(list->browser().flight(), clicked);
    ASSERT_EQ(editor->flight(), clicked);
    EXPECT_NEAR(clicked->xcPunkte(), 2 * points, 0.05);
    EXPECT_EQ(field("XCPUNKTE"), QString::number(clicked->xcPunkte(), 'f', 1));
}

}  // namespace
}  // namespace vs
