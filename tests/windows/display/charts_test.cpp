// Charts: axis limits of the six chart kinds, the zoom window of the graph values, the
// chart description of a paint, the labels, the marker lines and the painted bands.

#include <gtest/gtest.h>

#include "display_test_support.h"
#include "foundation/texts.h"

namespace vs {
namespace {

// Each test hands a display a synthetic flight, lets the controller work out limits, window or
// layout, and checks the outcome as numbers, label texts or pixels. Some overwrite the flight's
// graph values afterwards, so the order is: set the flight, change its values, then compute or
// paint. This helper finds a kind by its position in chartKinds(), so chartSet() must keep that
// same order; the reference it returns shows later recalculations too.
const ChartDefinition& definition(BaroGraphicsController& c, const QString& kind) {
    return c.chartSet()[BaroGraphicsController::chartKinds().indexOf(kind)];
}

TEST(ChartLimits, AxesOfTheChartKinds) {
    test::Display d(QSize(1000, 600), true, std::nullopt, {"MSL"});
    auto& c = d.c();
    c.setFlight(test::syntheticFlight());
    GraphValues& v = test::graphValuesOf(c.flight());
    v.altitude = {{0, 412}, {10, 1980}};
    v.terrain = {{0, 380}};
    v.vario = {{0, -3.4}, {10, 5.2}};
    v.speed = {{0, 57.3}};
    v.distance = {{0, 12.5}};
    v.glide = {{0, 9}};
    v.gLoad = {{0, 2.4}};
    const ChartLimits l = c.setChartLimits(0);
    const ChartDefinition& msl = definition(c, "MSL");
    // The low end has to cover the terrain's 380 as well as the lowest altitude; 412 rounded down
    // to a hundred would give 400.
    EXPECT_EQ(msl.low, 300);
    EXPECT_EQ(msl.high, 2000);
    EXPECT_EQ(msl.step, 300);
    EXPECT_EQ(msl.title, pdbTxt(13146));
    EXPECT_EQ(msl.colour, 4);
    const ChartDefinition& vario = definition(c, "VARIO");
    // Both ends move outward to whole numbers, -3.4 to -4 and 5.2 to 6.
    EXPECT_EQ(vario.low, -4);
    EXPECT_EQ(vario.high, 6);
    EXPECT_EQ(vario.step, 1);
    EXPECT_EQ(l.varioLow, -4);
    EXPECT_EQ(l.varioHigh, 6);
    // Speed gets 10 on top of its peak, 57.3 + 10, while distance goes up to the next whole
    // number, 12.5 to 13.
    EXPECT_NEAR(definition(c, "SPEED").high, 67.3, 1e-9);
    EXPECT_EQ(definition(c, "DISTANCE").high, 13);
    EXPECT_EQ(definition(c, "DISTANCE").step, 2);
    EXPECT_EQ(definition(c, "GFORCE").high, 3);
    EXPECT_EQ(definition(c, "GLIDERATIO").high, 20);
    // The returned peak stays raw; the axis alone is rounded up to 3.
    EXPECT_EQ(l.maxG, 2.4);

    // These steps cut the axis into six to ten intervals: 200 / 25 is 8, 150 / 20 is 7.5, 60 / 10
    // is 6.
    const struct {
        double distance, step;
    } steps[] = {{200, 25}, {150, 20}, {100, 10}, {60, 10}, {30, 5}, {15, 2}, {10, 1}};
    for (const auto& s : steps) {
        v.distance = {{0, s.distance}};
        c.setChartLimits(0);
        EXPECT_EQ(definition(c, "DISTANCE").step, s.step) << s.distance;
    }
}

TEST(ChartLimits, AFlightWithoutBarogramKeepsTheDefinitions) {
    test::Display d(QSize(1000, 600), true, std::nullopt, {"MSL"});
    auto& c = d.c();
    c.setFlight(test::syntheticFlight());
    c.setChartLimits(0);
    // Kept as a number, because a reference into the chart set would follow a change and the
    // comparison below could not fail.
    const double before = definition(c, "MSL").high;
    c.setFlight(Flight::create());
    const ChartLimits l = c.setChartLimits(1.5);
    EXPECT_EQ(definition(c, "MSL").high, before);
    EXPECT_EQ(l.maxSpeed, 0);
    EXPECT_EQ(l.maxG, 1.5);  // the seventh is not cleared
}

TEST(ChartZoom, WindowOfTheGraphValues) {
    test::Display d(QSize(1000, 600), true, std::nullopt, {"MSL"});
    auto& c = d.c();
    test::SyntheticTrack t;
    t.fixes = 100;
    t.markers = {10, 20};
    c.setFlight(test::syntheticFlight(t));
    EXPECT_EQ(c.setFactor(0), 1);
    EXPECT_EQ(c.setFactor(-3), 1);
    EXPECT_EQ(c.graphValues().altitude.size(), 100);

    c.setFactor(4);
    // Factor 4 leaves 100 / 4 = 25 values. Centred on 50, the window would begin at 50 - 12.5 =
    // 37.5, which is cut to 37.
    c.setFlightPosition(50);
    EXPECT_EQ(c.graphValues().altitude.size(), 25);
    EXPECT_EQ(c.graphValues().altitude.first().x, 37);
    EXPECT_EQ(c.graphValues().track.size(), 25);
    EXPECT_TRUE(c.graphValues().markers.isEmpty());
    // Near either end the window is shifted, not shortened: position 0 starts at 0, and position
    // 100 still gives 25 values, 75 to 99.
    c.setFlightPosition(0);
    EXPECT_EQ(c.graphValues().altitude.first().x, 0);
    // At the end the window reaches the last fix.
    c.setFlightPosition(100);
    EXPECT_EQ(c.graphValues().altitude.last().x, 99);
    EXPECT_EQ(c.graphValues().altitude.size(), 25);

    // With the map beside the charts the whole flight is shown.
    test::Display map(QSize(1000, 600), true, true, {"MSL"});
    map.c().setFlight(c.flight());
    map.c().setFactor(4);
    EXPECT_EQ(map.c().graphValues().altitude.size(), 100);
}

TEST(ChartSetup, TimeAxisAndMarkerLines) {
    test::Display d(QSize(1000, 1000), true, std::nullopt, {"MSL"});
    auto& c = d.c();
    test::SyntheticTrack t;
    t.fixes = 861;
    t.interval = 60;  // 51,600 s on 860 world units: 60 s per unit
    c.setFlight(test::syntheticFlight(t));
    // The axis starts at world x 120, so 12:30:00, or 45,000 s, lies 45,000 / 60 = 750 units
    // further on, at 870. In the same way 13:00:00 gives 780 + 120 = 900.
    c.flight()->setStartUtc("12:30:00");
    c.flight()->setLandUtc("13:00:00");
    d.paint();
    EXPECT_DOUBLE_EQ(c.fVirtualFactorX(), 60);
    EXPECT_EQ(c.markStartX(), 870);
    EXPECT_EQ(c.markLandX(), 900);
    ASSERT_TRUE(c.drawEntry("LINEMANSTART"));
    EXPECT_FALSE(c.drawEntry("LINEMANSTART")->isStatic);
    const ChartParams p = c.getChartParameterArray();
    EXPECT_EQ(p.xMax, 51600);
    EXPECT_EQ(p.xStep, 7200);  // two hours, not 02:09:00
    EXPECT_EQ(p.xLabel(3725), "01:02:05");

    test::Display map(QSize(1600, 1000), true, true, {"MSL"});
    map.c().setFlight(c.flight());
    map.c().initGraphics();
    const ChartParams withMap = map.c().getChartParameterArray();
    EXPECT_EQ(withMap.xStep, 21600);
    // Round steps only: a 20-minute flight is marked every 2 minutes, not every 00:03:00.
    const struct {
        double raw, step;
    } steps[] = {{798, 900}, {180, 120}, {260, 300}, {1500, 1800}, {40, 30}, {0, 1}, {200000, 172800}};
    for (const auto& s : steps) EXPECT_EQ(roundTimeStep(s.raw), s.step) << s.raw;
    // The world is 1000 units wide and high whatever the pixel size, so on a canvas of aspect 1.6
    // the map takes 920 / 1.6 = 575 units of the 860 between 120 and 980. That leaves 285 for the
    // time axis, hence the wider step above.
    EXPECT_NEAR(withMap.xRight, 980 - 120 - 920 / 1.6, 1e-9);
}

TEST(ChartLabels, FormattersOfTheKinds) {
    test::Display d(QSize(1000, 1000), true, std::nullopt, {"MSL", "VARIO"});
    auto& c = d.c();
    c.setFlight(test::syntheticFlight());
    d.paint();  // the limits of this paint
    // The blank belongs to the first request, so these two calls have to stay in this order.
    EXPECT_EQ(c.chartLabel("MSL", 1000), "");  // the first altitude label a chart asks for
    EXPECT_EQ(c.chartLabel("MSL", 1500), "\t  1500 m");
    const ChartDefinition& vario = definition(c, "VARIO");
    EXPECT_EQ(c.chartLabel("VARIO", vario.low), "");
    EXPECT_EQ(c.chartLabel("VARIO", vario.high), "");
    EXPECT_EQ(c.chartLabel("VARIO", 0), "\t 0.0 m/s");
    // Speed and glide ratio are not in this display's preset, yet their labels can be asked for.
    EXPECT_EQ(c.chartLabel("SPEED", 0), "");
    EXPECT_EQ(c.chartLabel("SPEED", 20), "\t 20 km/h");
    EXPECT_EQ(c.chartLabel("GLIDERATIO", 5), "\t     5:1");
}

TEST(ChartPainting, MarksInEveryBandLabelsAtTheTop) {
    test::Display d(QSize(1000, 1000), true, std::nullopt, {"MSL", "VARIO", "SPEED"});
    auto& c = d.c();
    test::SyntheticTrack t;
    t.markers = {300};
    c.setFlight(test::syntheticFlight(t));
    const QImage image = d.paint();
    const int x = c.graphics()->getPhysCoordX(c.chartWorldXOfTime(300));
    const QColor mark(128, 192, 128);
    // One pixel is one world unit here and y counts from the bottom. The bands are 50..340,
    // 360..650 and 670..950, so these heights fall inside one band each and 350 falls between the
    // first two.
    for (const int y : {200, 500, 800}) EXPECT_TRUE(test::colourNear(image, x, y, mark, 3, 10)) << y;
    EXPECT_FALSE(test::colourNear(image, x, 350, mark, 3, 10));  // the gap between bands
    EXPECT_TRUE(test::colourNear(image, x, 962, QColor(108, 172, 108), 25, 60));  // the label
    // 663 is as far above the second band's top, 650, as a repeated label would be; the real one
    // sits above 950.
    EXPECT_FALSE(test::colourNear(image, x, 663, QColor(108, 172, 108), 3, 10));
}

TEST(ChartPainting, SpeedOnlyWithValuesAndGpsAndTheGroundFill) {
    test::SyntheticTrack t;
    t.speed = 0;
    t.climb = 0;
    test::Display d(QSize(1000, 1000), true, std::nullopt, {"MSL", "SPEED", "VARIO"});
    d.c().setFlight(test::syntheticFlight(t));
    // One altitude of 700 pulls the axis below the ground. On 700..1100 the ground at 800 fills a
    // quarter of the 290 units, from 50 to about 122, which is why y 60 is tested below.
    test::graphValuesOf(d.c().flight()).altitude[0].y = 700;
    QImage image = d.paint();
    // Speed band (world y 360..650): frame but no curve.
    bool speedCurve = false;
    for (int x = 200; x < 900; x += 5)
        for (int y = 400; y < 640; y += 2)
            if (test::pixelAt(image, x, y) == kitColour(2)) speedCurve = true;
    EXPECT_FALSE(speedCurve);
    // A vario of 0 is still drawn, in the middle of its band.
    EXPECT_TRUE(test::colourNear(image, 500, 50 + 620 + 140, kitColour(1), 3, 160));
    // The ground (800 m) fills the bottom of the altitude chart (700..1100 m).
    EXPECT_EQ(test::pixelAt(image, 500, 60), QColor(100, 80, 0));

    t.gpsTrack = false;
    t.speed = 30;
    test::Display noGps(QSize(1000, 1000), true, std::nullopt, {"MSL", "SPEED", "VARIO"});
    noGps.c().setFlight(test::syntheticFlight(t));
    image = noGps.paint();
    // Without a GPS track the speed chart is dropped although it has values, but its band stays
    // reserved: the vario remains in the third band.
    EXPECT_EQ(test::pixelAt(image, 500, 500), QColor(217, 224, 225));  // band 2 left empty
    EXPECT_NE(test::pixelAt(image, 500, 800), QColor(217, 224, 225));
}

TEST(ChartPainting, APresetOfNoKnownKindPaintsNoCharts) {
    for (const QStringList& preset : {QStringList(), QStringList{"NOSUCHCHART"}}) {
        test::Display d(QSize(1000, 600), true, std::nullopt, preset);
        d.c().setFlight(test::syntheticFlight(test::SyntheticTrack()));
        const QImage image = d.paint();
        EXPECT_FALSE(image.isNull()) << preset.join(',').toStdString();
    }
}

}  // namespace
}  // namespace vs
