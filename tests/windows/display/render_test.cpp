// A shared IGC flight drawn as a pilot sees it: one, two and three charts beside the map
// with relief tiles, the track, its contest route, take-off and landing, places, airspaces
// and thermals; the mouse following the nearest fix. The pictures are saved in the test's
// temporary folder (and in VS_RENDER_DIR when that is set).

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "airspace/airspace.h"
#include "airspace/thermal_airspace.h"
#include "display_test_support.h"
#include "foundation/paths.h"
#include "geo/relief_tiles.h"
#include "app/language.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "places/thermal_places.h"
#include "test_support.h"
#include "geo/geo_point.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"
#include "relief_sample.h"

namespace vs {
namespace {

class SharedFlightRender : public ::testing::Test {
protected:
    void SetUp() override {
        path = test::sharedData("igc/scoring/trifai-xcontest-189.65.igc");
        if (path.isEmpty()) GTEST_SKIP() << "shared data not found beside the project";
        setLanguage("GERMAN");
        // The analysis finds the thermals, as the program's start-up has it do.
        auto limits = std::make_shared<ThermalLimits>();
        limits->minClimbRate = 1.0;
        limits->minSeconds = 60;
        limits->minGain = 150;
        installThermalDetection([limits] { return limits; });
        flight = test::igcFlight(path);
        ASSERT_TRUE(flight);
        ASSERT_TRUE(hasFlightBaro(*flight));
        ASSERT_TRUE(test::writeReliefTiles(standardDataDir() + "SRTM/", {"39_03"}, 64));
        QElapsedTimer timer;
        timer.start();
        optimize(*flight, true, nullptr, 0, path);
        optimizeMs = timer.elapsed();
    }

    // What the barogram window shows around a flight: places, airspaces, thermals.
    void TearDown() override { installThermalDetection({}); }

    void dress(test::Display& d) {
        const GraphValues& v = flightBaro(*flight)->graphValues();
        const TrackRow& first = v.track.first();
        const TrackRow& last = v.track.last();
        d.surface.offersLocations = true;
        auto start = test::place("Emberger Alm", first.breite, first.laenge);
        start->start = true;
        start->mapSymbol = "B";
        auto landing = test::place("Landeplatz", last.breite - 150, last.laenge + 200);
        landing->land = true;
        auto town = test::place("Greifenburg", 4675000, 1323000);
        town->mapSymbol = "O";
        d.surface.places = {start, landing, town, test::place("Gipfelkreuz", 4683000, 1300000)};
        d.surface.offersAirspaces = true;
        d.surface.airspaceList = {
            test::polygonAirspace("CTR Klagenfurt", "CTR", {{46.60, 13.55}, {46.68, 13.70}, {46.58, 13.80}}),
            test::polygonAirspace("R Sperrgebiet", "R", {{46.70, 12.95}, {46.74, 12.95}, {46.74, 13.05}, {46.70, 13.05}}, 3000)};
        for (const auto& object : flightThermals(*flight))
            if (const auto thermal = std::dynamic_pointer_cast<Thermal>(object))
                if (thermal->center() && thermal->center()->breite != 0)
                    d.surface.airspaceList.append(thermalAsAirspace(thermal));
    }

    void save(const QImage& image, const QString& name) {
        ASSERT_TRUE(image.save(dir.path() + "/" + name));
        const QByteArray keep = qgetenv("VS_RENDER_DIR");
        if (!keep.isEmpty()) image.save(QString::fromLocal8Bit(keep) + "/" + name);
    }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QTemporaryDir dir;
    QString path;
    FlightPtr flight;
    qint64 optimizeMs = 0;
};

TEST_F(SharedFlightRender, MapAndThreeCharts) {
    test::Display d(QSize(1600, 1000), true, true, {"SPEED", "VARIO", "MSL"});
    dress(d);
    d.c().setTileGridRes(2000);
    d.c().setFlight(flight);
    const QImage image = d.paint();
    save(image, "shared-flight-map-3-charts.png");
    auto& c = d.c();

    // The map: relief under it, the track in its colour on its fixes.
    EXPECT_EQ(c.bmp(), QStringList{"39_03"});
    const GraphValues& v = flightBaro(*flight)->graphValues();
    const QColor track = namedColour("COLORMAPTRACK");
    // The drawn points of the track (one per 10 seconds), a sample of them.
    int onTrack = 0, tried = 0;
    qint64 last = -1000;
    for (int i = 0; i < v.track.size(); ++i) {
        if (v.track[i].seconds - last < 10) continue;
        last = v.track[i].seconds;
        if (++tried % 40) continue;
        onTrack += test::colourNear(image, c.laengeToPhysX(v.track[i].laenge), c.breiteToPhysY(v.track[i].breite), track, 1, 90);
    }
    EXPECT_GE(onTrack, tried / 40 - 2) << "of " << tried / 40;
    // The contest route: an FAI triangle of this flight, in its colour at its corners.
    const QVariantList fai = faiWaypoints(*flight);
    ASSERT_GE(fai.size(), 4) << "optimised in " << optimizeMs << " ms";
    const QVariantList corner = fai[1].toList();
    EXPECT_TRUE(test::colourNear(image, c.laengeToPhysX(corner[0].toDouble()), c.breiteToPhysY(corner[1].toDouble()),
                                 namedColour("COLORMAPFAI"), 2, 60));
    EXPECT_TRUE(c.getDrawObject("AI1"));
    EXPECT_TRUE(c.getDrawObject("START"));
    EXPECT_TRUE(c.getDrawObject("LAND"));
    EXPECT_TRUE(c.getDrawObject("LOC1"));
    EXPECT_TRUE(c.getDrawObject("AIR1"));
    EXPECT_TRUE(c.getDrawObject("NAVUP"));

    // Charts: the altitude curve at its value in the top band.
    const ChartDefinition& msl = c.chartSet()[0];
    EXPECT_LE(msl.low, flight->maxA1());
    EXPECT_GE(msl.high, flight->maxA1());
    const int sample = static_cast<int>(v.altitude.size() / 2);
    const ChartPoint& p = v.altitude[sample];
    const Band top = c.bandLayouts()[2][2];
    const double y = 50 + top.low + (p.y - msl.low) / (msl.high - msl.low) * (top.high - top.low);
    EXPECT_TRUE(test::colourNear(image, c.graphics()->getPhysCoordX(c.chartWorldXOfTime(p.x)),
                                 c.graphics()->getPhysCoordY(y), kitColour(4), 2, 60));
}

TEST_F(SharedFlightRender, OneAndTwoChartsAndTheMouse) {
    for (const QStringList& preset : {QStringList{"MSL"}, QStringList{"MSL", "VARIO"}}) {
        test::Display d(QSize(1600, 1000), true, true, preset);
        test::FakeControlWindow window;
        d.surface.control = &window;
        dress(d);
        d.c().setTileGridRes(2000);
        d.c().setFlight(flight);
        d.paint();
        auto& c = d.c();
        EXPECT_EQ(c.posDef(), static_cast<quint32>(preset.size()));
        const GraphValues& v = flightBaro(*flight)->graphValues();
        // Across the charts: the marker follows to the fix of the pointer's time.
        for (const double share : {0.2, 0.5, 0.8}) {
            const double t = v.altitude.last().x * share;
            const int x = c.graphics()->getPhysCoordX(c.chartWorldXOfTime(t));
            d.mouse(kMouseMove, x, 500);
            const auto marker = c.getDrawObject("MARKER");
            ASSERT_TRUE(marker);
            int index = 0;
            while (index < v.track.size() && v.track[index].seconds + 4 < t) ++index;
            const QPoint centre = marker->origin() + QPoint(5, 5);
            bool near = false;
            for (int i = std::max(0, index - 8); i < std::min<int>(v.track.size(), index + 8); ++i)
                near |= std::abs(c.laengeToPhysX(v.track[i].laenge) - centre.x()) <= 1 &&
                        std::abs(c.breiteToPhysY(v.track[i].breite) - centre.y()) <= 1;
            EXPECT_TRUE(near) << share;
            EXPECT_TRUE(c.getDrawObject("TEXT1"));
        }
        // On the map: the cursor line jumps to the fix under the pointer.
        const TrackRow& fix = v.track[v.track.size() / 3];
        d.mouse(kMouseMove, c.laengeToPhysX(fix.laenge), c.breiteToPhysY(fix.breite));
        const auto line = std::dynamic_pointer_cast<LineObject>(c.getDrawObject("CURSORLINE"));
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->from().x(), c.graphics()->getPhysCoordX(c.chartWorldXOfTime(fix.seconds)), 3);
        save(d.picture(), QString("shared-flight-%1-chart%2.png").arg(preset.size()).arg(preset.size() > 1 ? "s" : ""));
    }
}

TEST_F(SharedFlightRender, MapAloneWithPanAndZoom) {
    test::Display d(QSize(1000, 800), false);
    dress(d);
    d.surface.trackList = QList<FlightPtr>{flight};
    d.c().setTileGridRes(2000);
    d.paint();
    auto& c = d.c();
    const double span = c.gpsVirtualSpanX();
    c.zoomIn();
    EXPECT_LT(c.gpsVirtualSpanX(), span);
    c.panRight(10);
    EXPECT_GT(c.mitteX(), 0);
    save(d.picture(), "shared-flight-map-alone.png");
}

}  // namespace
}  // namespace vs
