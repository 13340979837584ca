// Take-off and landing markers set in a flight's chart, as the pilot sets them with Shift and
// a click: the list, the editor, the chart window's title and the analysis take the times
// between them, and so do the saved logbook and the flight read again from its IGC file; the
// "max" column is the straight line between them.
// The split at the landing marker, and IGC files with records a reader must pass over.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>
#include <cmath>

#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_text.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/raw_flight_from_igc.h"
#include "window_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/display/display_interfaces.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/info_panes.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_list_window.h"
#include "igc_samples.h"

namespace vs {
namespace {

// The local time of day that lies the axis seconds after the barogram's first point.
QString localAt(const Barogram& baro, qint32 seconds) {
    return QTime::fromString(baro.rawTimeStart(), QStringLiteral("hh:mm:ss")).addSecs(seconds).toString("hh:mm");
}

class FlightMarkers : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    void TearDown() override {
        setModifierQuery({});
        delete BaroWindow::instance(false);
        WindowFixture::TearDown();
    }
    // A flight of two hours in the air from noon, imported as the pilot imports one.
    FlightPtr importFlight(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        IgcImportArguments args;
        args.files = {path};
        args.autoCommit = true;
        const IgcImportResult result = window->importIgcs(args);
        return result.added.isEmpty() ? nullptr : result.added.first();
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    FlightBrowser& browser() const { return listPane()->listWindow()->browser(); }
    void show(const FlightPtr& f) {
        listPane()->gotoFlight(f);
        browser().editorTimerFired();
    }
    QString rowText(const FlightPtr& f) const {
        RowServer* s = browser().server();
        for (int r = 1; r <= s->recCount(); ++r)
            if (s->flightOf(r) == f) {
                QStringList cells;
                for (const QVariant& v : s->row(r)) cells << v.toString();
                return cells.join(QLatin1Char('|'));
            }
        return {};
    }
    // Shift and a click in the editor's chart at those axis seconds: the left button sets the
    // take-off, the right button the landing; with Ctrl the click removes that marker.
    void setMarker(double seconds, bool landing, bool remove = false) {
        BaroPane* pane = editor()->baroWindow();
        ASSERT_TRUE(pane && pane->controller());
        BaroGraphicsController& c = *pane->controller();
        const int x = c.graphics()->getPhysCoordX(c.chartWorldXOfTime(seconds));
        setModifierQuery([remove] { return ModifierState{!remove, remove}; });
        c.onMouseAction(landing ? kRightButtonUp : kLeftButtonUp, x, pane->height() / 2);
        setModifierQuery({});
    }
    void showChart(const FlightPtr& f) {
        window->resize(1280, 800);
        window->show();
        show(f);
        editor()->setStatMode(2);
        editor()->drawData(true);
        ASSERT_TRUE(editor()->baroWindow() && editor()->baroWindow()->isVisible());
        editor()->baroWindow()->render();
    }
};

TEST_F(FlightMarkers, TakeOffAndLandingSetInTheChartHoldEverywhereAndAfterARestart) {
    const FlightPtr f = importFlight("long.igc", test::igcFlight(QDate(2024, 6, 2), QTime(12, 0), 47.68, 11.57, 240));
    ASSERT_TRUE(f);
    const QString detectedStart = f->timeStart();
    const QString detectedLand = f->timeLand();
    showChart(f);
    setMarker(1800, false);
    setMarker(4 * 3600 - 1800, true);
    ASSERT_FALSE(f->startUtc().isEmpty());
    ASSERT_FALSE(f->landUtc().isEmpty());
    const auto baro = flightBaro(*f);
    ASSERT_TRUE(baro);
    const QString start = localAt(*baro, Barogram::secondsOfTime(f->startUtc()));
    const QString land = localAt(*baro, Barogram::secondsOfTime(f->landUtc()));
    ASSERT_NE(start, detectedStart);
    ASSERT_NE(land, detectedLand);
    const QString duration =
        QTime(0, 0).addSecs(QTime::fromString(start, "hh:mm").secsTo(QTime::fromString(land, "hh:mm"))).toString("hh:mm");

    // The flight, its row, the editor's fields, the chart window's title and the analysis.
    EXPECT_EQ(f->timeStart(), start);
    EXPECT_EQ(f->timeLand(), land);
    EXPECT_TRUE(f->dauer().startsWith(duration)) << f->dauer().toStdString();
    EXPECT_TRUE(rowText(f).contains(start)) << rowText(f).toStdString();
    EXPECT_TRUE(rowText(f).contains(land));
    EXPECT_EQ(editor()->fieldGet("TIMESTART").toString().left(5), start);
    EXPECT_EQ(editor()->fieldGet("TIMELAND").toString().left(5), land);
    EXPECT_FALSE(editor()->edited());
    BaroWindow* chart = BaroWindow::show(f, false, window);
    EXPECT_TRUE(chart->windowTitle().contains(start + " - " + land)) << chart->windowTitle().toStdString();
    EXPECT_EQ(baro->timeStart().left(5), start);
    EXPECT_EQ(baro->timeLand().left(5), land);
    for (const ChartPoint& p : baro->graphValues().vario)
        if (p.x < Barogram::secondsOfTime(f->startUtc())) {
            ASSERT_EQ(p.y, 0) << p.x;
        }
    EXPECT_TRUE(window->changed());

    // Saved and opened again, as after a restart.
    window->runCommand("SaveForced");
    ASSERT_FALSE(window->changed());
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    ASSERT_EQ(mainLogbuch()->count(), 1);
    const FlightPtr again = mainLogbuch()->flights().first();
    EXPECT_EQ(again->startUtc(), f->startUtc());
    EXPECT_EQ(again->timeStart(), start);
    EXPECT_EQ(again->timeLand(), land);
    show(again);
    EXPECT_EQ(editor()->fieldGet("TIMESTART").toString().left(5), start);
    BaroWindow::show(again, false, window);
    EXPECT_TRUE(chart->windowTitle().contains(start + " - " + land)) << chart->windowTitle().toStdString();

    // The IGC file read again, the markers kept (No to dropping them): the same times.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    listPane()->runCommand("PSHVERWERFEFLUGAENDERUNGEN");
    EXPECT_EQ(again->startUtc(), f->startUtc());
    EXPECT_EQ(again->timeStart(), start);
    EXPECT_EQ(again->timeLand(), land);
    EXPECT_TRUE(rowText(again).contains(start));
    updateBarogram(*again, false);
    const auto rebuilt = flightBaro(*again);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->timeStart().left(5), start);
    EXPECT_EQ(rebuilt->timeLand().left(5), land);

    // Both markers removed (Ctrl and a click): the detected times come back.
    showChart(again);
    setMarker(3600, false, true);
    setMarker(3600, true, true);
    EXPECT_TRUE(again->startUtc().isEmpty());
    EXPECT_TRUE(again->landUtc().isEmpty());
    EXPECT_EQ(again->timeStart(), detectedStart);
    EXPECT_EQ(again->timeLand(), detectedLand);
}

// Great-circle distance in km between two fixes of a file, worked out here.
double kmBetweenFixes(const test::IgcFix& a, const test::IgcFix& b) {
    const double rad = M_PI / 180.0 / 100000.0;
    const double dLat = (b.breite - a.breite) * rad;
    const double dLon = (b.laenge - a.laenge) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.breite * rad) * std::cos(b.breite * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

// The "max" column says what its tip says, take-off to landing in a straight line: with the
// markers set, between the fixes at the markers, in the list and after a restart; without
// them again, between the track's ends.
TEST_F(FlightMarkers, TheMaxColumnIsTheStraightLineBetweenTheMarkers) {
    QList<test::IgcSample> flights = {{"max.igc", test::igcFlight(QDate(2024, 6, 9), QTime(12, 0), 47.68, 11.57, 240)}};
    // A public flight whose column showed its first to last fix with markers at 11:54:03 and
    // 13:09:03 UTC.
    for (const test::IgcSample& shared : test::igcSamples({}, {"scoring/trifai-xcontest-189.65.igc"}))
        if (!shared.igc.isEmpty()) flights.append(shared);
    const auto column = [this](const FlightPtr& f) {
        FlightListWindow* list = listPane()->listWindow();
        const int row = static_cast<int>(list->browser().visibleFlights().indexOf(f));
        return list->model()->index(row, list->browser().columnOf({"DISTANCE"})).data(FlightGridModel::kValueRole).toDouble();
    };
    for (const test::IgcSample& sample : flights) {
        SCOPED_TRACE(sample.name.toStdString());
        const FlightPtr f = importFlight(sample.name, sample.igc);
        ASSERT_TRUE(f);
        QHash<QTime, test::IgcFix> fixes;
        for (const test::IgcFix& x : test::fixesOfIgc(sample.igc)) fixes.insert(x.utc, x);
        window->refreshBrowser();
        const double whole = column(f);
        showChart(f);
        const auto baro = flightBaro(*f);
        ASSERT_TRUE(baro);
        const bool shared = sample.name != "max.igc";
        const auto axis = [&baro](const char* utc) {
            return Barogram::secondsOfTime(QString::fromLatin1(utc)) - Barogram::secondsOfTime(baro->rawTimeStartUtc());
        };
        setMarker(shared ? axis("11:54:03") : 1800, false);
        setMarker(shared ? axis("13:09:03") : 4 * 3600 - 1800, true);
        // The markers are kept as the time from the track's first fix.
        const QTime first = QTime::fromString(baro->rawTimeStartUtc(), "hh:mm:ss");
        const QTime takeOff = first.addSecs(Barogram::secondsOfTime(f->startUtc()));
        const QTime landing = first.addSecs(Barogram::secondsOfTime(f->landUtc()));
        ASSERT_TRUE(fixes.contains(takeOff) && fixes.contains(landing)) << f->startUtc().toStdString();
        const double expected = kmBetweenFixes(fixes.value(takeOff), fixes.value(landing));
        if (shared && takeOff == QTime(11, 54, 3) && landing == QTime(13, 9, 3)) {
            EXPECT_NEAR(expected, 4.68, 0.01);
        }
        const double tolerance = 0.005 + 0.003 * expected;  // a sphere of another radius
        EXPECT_NEAR(column(f), expected, tolerance);
        EXPECT_NEAR(f->distance(), expected, tolerance);
        EXPECT_GT(std::abs(whole - expected), 0.5) << "the markers do not matter here";
        // The stored take-off and landing positions are those fixes.
        EXPECT_EQ(f->property("BREITESTART").toInt(), fixes.value(takeOff).breite);
        EXPECT_EQ(f->property("LAENGELAND").toInt(), fixes.value(landing).laenge);

        window->runCommand("SaveForced");
        window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
        window->refreshBrowser();
        const FlightPtr again = mainLogbuch()->flights().first();
        EXPECT_NEAR(column(again), expected, tolerance);

        // Markers removed: the track's ends again.
        showChart(again);
        setMarker(axis("12:00:00"), false, true);
        setMarker(axis("12:00:00"), true, true);
        ASSERT_TRUE(again->startUtc().isEmpty() && again->landUtc().isEmpty());
        EXPECT_NEAR(column(again), whole, 0.005);
        mainLogbuch()->flights().clear();
        window->refreshBrowser();
    }
}

// The split cuts at the fix of the landing marker, also with a take-off marker set and a
// flight that took off at some seconds past the minute; with "delete the original" the
// flight goes once both parts came in as flights.
TEST_F(FlightMarkers, TheSplitCutsAtTheFixOfTheLandingMarker) {
    // Take-off at 12:00:37: the barogram starts at seconds past the minute.
    const FlightPtr f = importFlight("split.igc", test::igcFlight(QDate(2024, 6, 3), QTime(12, 0, 37), 47.68, 11.57, 60));
    ASSERT_TRUE(f);
    showChart(f);
    setMarker(600, false);
    setMarker(1800, true);
    const auto baro = flightBaro(*f);
    ASSERT_TRUE(baro && !baro->rawTimeStartUtc().endsWith(":00"));
    const QString cut = baro->utcAtAxis(Barogram::secondsOfTime(f->landUtc()));
    ui.boxes.clear();
    ui.answers = {mb::kIdYes, mb::kIdYes};
    listPane()->runCommand("PSHSPLIT");
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes[0].text.contains(baro->localAtAxis(Barogram::secondsOfTime(f->landUtc()))))
        << ui.boxes[0].text.toStdString();
    // Both parts are flights, and the second begins with the fix at the marker.
    ASSERT_EQ(logbook->count(), 2) << ui.boxes.last().text.toStdString();
    EXPECT_EQ(logbook->getFlightIndexById(f->id()), 0);
    bool second = false;
    for (const FlightPtr& part : logbook->flights()) {
        const QByteArray text = [&] {
            QFile in(igcFullPath(*part));
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        }();
        const qsizetype firstFix = text.indexOf("\r\nB");
        ASSERT_GE(firstFix, 0);
        if (text.mid(firstFix + 3, 6) == QString(cut).remove(':').toLatin1()) second = true;
    }
    EXPECT_TRUE(second) << cut.toStdString();
}

// The pilot cancels the import of the parts after the first: the second stretch of the
// track has no flight, so the flight stays with its file, and the pilot is told.
TEST_F(FlightMarkers, ASplitWhoseSecondPartDidNotArriveKeepsTheFlight) {
    const FlightPtr f = importFlight("cut.igc", test::igcFlight(QDate(2024, 6, 4), QTime(12, 0), 47.68, 11.57, 60));
    ASSERT_TRUE(f);
    showChart(f);
    setMarker(1800, true);
    ASSERT_FALSE(f->landUtc().isEmpty());
    ui.boxes.clear();
    ui.answers = {mb::kIdYes, mb::kIdYes};
    ui.cancelAtStep = int(ui.progressSteps.size()) + 1;
    listPane()->runCommand("PSHSPLIT");
    ui.cancelAtStep = -1;
    ASSERT_EQ(logbook->count(), 2) << ui.boxTexts().join("\n---\n").toStdString();  // the flight and its first part
    EXPECT_GE(logbook->getFlightIndexById(f->id()), 1);
    EXPECT_TRUE(QFile::exists(igcFullPath(*f)));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(98720, infoZeile(*f)));
}

// A split whose logbook is not saved takes the files of its parts along: "End without saving"
// leaves the flight-file folder as the saved logbook names it, the split flight's own track
// and the pilot's other files included. Saved, the parts keep their files.
class SplitThenEnd : public FlightMarkers, public ::testing::WithParamInterface<bool> {};

TEST_P(SplitThenEnd, OnlyASavedSplitKeepsTheFilesOfItsParts) {
    const bool saved = GetParam();
    const FlightPtr f = importFlight("whole.igc", test::igcFlight(QDate(2024, 6, 8), QTime(12, 0), 47.68, 11.57, 60));
    ASSERT_TRUE(f);
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->setChange(false);
    const QString folder = logbook->extDataDir();
    ASSERT_TRUE(test::writeFile(folder + "notes.txt", "the pilot's"));
    const QStringList before = QDir(folder).entryList(QDir::Files);
    showChart(f);
    setMarker(1800, true);
    ui.boxes.clear();
    // Split; unsaved, the flight goes too (its track stays with the saved logbook).
    ui.answers = {mb::kIdYes, saved ? mb::kIdNo : mb::kIdYes};
    listPane()->runCommand("PSHSPLIT");
    ASSERT_EQ(logbook->count(), saved ? 3 : 2) << ui.boxTexts().join("\n").toStdString();
    const QStringList parts = QDir(folder).entryList(QDir::Files);
    ASSERT_GE(parts.size(), before.size() + 2) << parts.join(' ').toStdString();

    // Save and end, or end without saving.
    ui.answers = {saved ? mb::kIdYes : mb::kIdNo};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), saved ? parts : before);
    EXPECT_TRUE(QFile::exists(folder + bareFileName(f->igc())));
}

INSTANTIATE_TEST_SUITE_P(Saved, SplitThenEnd, ::testing::Bool());

// A pilot name written in UTF-8 (as newer loggers write it) reads the same in the import and
// in the re-read of the flight's file.
TEST_F(FlightMarkers, Utf8NamesReadTheSameInTheImportAndTheReread) {
    QByteArray text = test::igcFlight(QDate(2024, 6, 5), QTime(12, 0), 47.68, 11.57, 20, "NAME");
    text.replace("HFPLTPILOTINCHARGE:NAME", "HFPLTPILOTINCHARGE:Jürgen Müller");
    ASSERT_TRUE(text.contains("Jürgen Müller"));
    const FlightPtr f = importFlight("utf8.igc", text);
    ASSERT_TRUE(f) << ui.boxTexts().join("\n").toStdString();
    EXPECT_EQ(f->pilot(), "Jürgen Müller");
    const auto raw = f->rawFlightAs<RawFlightFromIgc>();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(raw->rereadFromIgcFile(igcFullPath(*f), 0, false, true, {}, {}, false));
    EXPECT_EQ(raw->pilot(), "Jürgen Müller");
    // A name in Windows-1252, as older loggers and this program write it, reads as before.
    QByteArray older = test::igcFlight(QDate(2024, 6, 6), QTime(12, 0), 47.68, 11.57, 20, "NAME");
    older.replace("HFPLTPILOTINCHARGE:NAME", "HFPLTPILOTINCHARGE:J\xfcrgen");
    EXPECT_TRUE(igcText(older).contains(QString::fromUtf8("PILOTINCHARGE:Jürgen\r\n")));
}

// The example file of the IGC standard carries a D record (differential GPS) among its fixes:
// it is passed over as the F, E and K records are.
TEST_F(FlightMarkers, DRecordsAmongTheFixesArePassedOver) {
    QByteArray text = test::igcFlight(QDate(2024, 6, 7), QTime(12, 0), 47.68, 11.57, 20);
    const qsizetype second = text.indexOf("\r\nB", text.indexOf("\r\nB") + 3);
    text.insert(second + 2, "D20331\r\n");
    const FlightPtr f = importFlight("dgps.igc", text);
    ASSERT_TRUE(f) << ui.boxTexts().join("\n").toStdString();
    EXPECT_TRUE(ui.boxes.isEmpty());

    const QString example = QStringLiteral(VS_SHARED_DATA "/igc/example.igc");
    if (!QFile::exists(example)) GTEST_SKIP() << "no shared data at " << example.toStdString();
    const FlightPtr standard = importFlight("example.igc", [&] {
        QFile in(example);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }());
    ASSERT_TRUE(standard) << ui.boxTexts().join("\n").toStdString();
    EXPECT_EQ(standard->pilot(), "Bloggs Bill D");
    EXPECT_EQ(standard->flightDate(), QDate(2001, 7, 16));
}

// Pictures of a flight with both markers, in German and English: only with VS_SHOTS naming
// the folder they go to.
TEST_F(FlightMarkers, PicturesOfAMarkedFlight) {
    const QString folder = qEnvironmentVariable("VS_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    const FlightPtr f = importFlight("long.igc", test::igcFlight(QDate(2024, 6, 2), QTime(12, 0), 47.68, 11.57, 240));
    ASSERT_TRUE(f);
    for (const char* language : {"GERMAN", "ENGLISH"}) {
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        showChart(f);
        setMarker(1800, false);
        setMarker(4 * 3600 - 1800, true);
        BaroWindow* chart = BaroWindow::show(f, false, window);
        chart->resize(1100, 650);
        QTest::qWait(300);
        window->grab().save(folder + "/markers_main_" + QLatin1String(language) + ".png");
        chart->grab().save(folder + "/markers_chart_" + QLatin1String(language) + ".png");
    }
}

}  // namespace
}  // namespace vs
