// The display controller's state and draw-object list: adding and replacing entries, the
// removal rules, the painting rules by name and area, the layout in world units, the
// geographic mapping, pan and zoom steps, tile bookkeeping and the hit tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>

#include "display_test_support.h"
#include "foundation/paths.h"
#include "test_support.h"

namespace vs {
namespace {

// The tests fill the controller's draw-object list with coloured squares and texts, then check the
// list itself, the pixels of the rendered picture and the invalidations recorded by the test
// surface. Later tests cover layout, mapping, zoom, tiles and hit tests, where expected numbers
// follow from a world of 1000 by 1000 units stretched over the canvas. Tests that fake the Shift
// and Ctrl keys install a global query and must reset it before they end.
DrawObjectPtr box(int x, int y, const QColor& colour, int size = 20) {
    return std::make_shared<RectangleObject>(QPoint(x, y), QSize(size, size), QPen(Qt::NoPen), QBrush(colour));
}

TEST(DisplayList, AddingUnderAKnownNameKeepsPlaceAndLabel) {
    test::Display d(QSize(200, 200), false, true);
    auto& c = d.c();
    c.addDrawObject("A", std::make_shared<TextObject>(QPoint(1, 1), "first", QFont(), Qt::black), true, true);
    c.addDrawObject("B", box(0, 0, Qt::red), false, false);
    // Holding the pointer keeps the old object alive after the list lets go of it, so destroyed()
    // can still be asked.
    const DrawObjectPtr oldA = c.getDrawObject("A");
    // The lower-case name finds entry "A": names are matched without regard to case, and the
    // stored spelling stays. The map and static flags, unlike place and label, come from the new
    // call.
    c.addDrawObject("a", box(5, 5, Qt::blue), false, false);
    ASSERT_EQ(c.drawObjects().size(), 2);
    EXPECT_EQ(c.drawObjects()[0].name, "A");
    EXPECT_EQ(c.drawObjects()[0].label, "first");
    EXPECT_FALSE(c.drawObjects()[0].map);
    EXPECT_FALSE(c.drawObjects()[0].isStatic);
    EXPECT_TRUE(oldA->destroyed());  // a static object is killed when replaced
    // Adding new entries does not invalidate anything, as the removal test below shows with its
    // count of 0, so this one comes from the replacement.
    EXPECT_EQ(d.surface.invalidations, 1);

    const DrawObjectPtr oldB = c.getDrawObject("B");
    c.addDrawObject("B", box(5, 5, Qt::green), true, true);
    EXPECT_FALSE(oldB->destroyed());  // a dynamic one is left alone
    // An object without text is labelled with its type name in capitals.
    EXPECT_EQ(c.drawObjects()[1].label, "RECTANGLEOBJECT");

    c.addDrawObjectAsStaticGps("C", box(0, 0, Qt::black));
    EXPECT_EQ(c.drawObjects().last().name, "C");
    EXPECT_TRUE(c.drawObjects().last().map && c.drawObjects().last().isStatic);
}

TEST(DisplayList, EntryOneIsPaintedLast) {
    test::Display d(QSize(100, 100), true);  // charts: non-map entries are painted
    d.c().initGraphics();
    d.c().addDrawObject("UNDER", box(10, 10, Qt::red), false, false);
    // The last argument is a position counted from 1, so this entry becomes drawObjects()[0].
    // Painting runs from the end of the list to the front; without a position the entry would be
    // appended and end up beneath the red square.
    d.c().addDrawObject("OVER", box(10, 10, Qt::blue), false, false, 1);
    const QImage image = d.picture();
    EXPECT_EQ(test::pixelAt(image, 15, 15), QColor(Qt::blue));
    EXPECT_EQ(d.c().drawObjects()[0].name, "OVER");
}

TEST(DisplayList, StaticObjectsKeepTheirPlaceInTheOrderWhenPaintedFromTheirLayer) {
    test::Display d(QSize(100, 100), true);
    d.c().initGraphics();
    d.c().addDrawObject("S", box(10, 10, Qt::red), false, true);
    d.c().addDrawObject("UNDER", box(10, 10, Qt::green), false, false);
    EXPECT_EQ(test::pixelAt(d.picture(), 15, 15), QColor(Qt::red));
    d.c().addDrawObject("OVER", box(10, 10, Qt::blue), false, false, 1);
    EXPECT_EQ(test::pixelAt(d.picture(), 15, 15), QColor(Qt::blue));
    // Both interactive squares go and the static S stays, so nothing covers the pixel tested next.
    // The yellow replacement shows only if the layer of static objects is rebuilt and does not go
    // on showing the old red.
    d.c().removeInteractiveBaroLines(false);
    d.c().addDrawObject("S", box(10, 10, Qt::yellow), false, true);
    const QImage image = d.picture();
    EXPECT_EQ(test::pixelAt(image, 15, 15), QColor(Qt::yellow));
    EXPECT_TRUE(d.c().drawEntry("S")->drawn);
    // Statics split by an interactive entry are painted one by one, in order.
    d.c().addDrawObject("MIDDLE", box(50, 50, Qt::green), false, false);
    // The list is now S, MIDDLE, T and is painted backwards. T must come before MIDDLE and S after
    // it; painting both statics together after MIDDLE would cover the green with red.
    d.c().addDrawObject("T", box(50, 50, Qt::red), false, true);
    EXPECT_EQ(test::pixelAt(d.picture(), 55, 55), QColor(Qt::green));
}

TEST(DisplayList, RemovalOfInteractiveObjects) {
    auto fill = [](test::Display& d) {
        // The two flags are map and static: P is a static map object, Q an interactive chart
        // object and R an interactive map object.
        d.c().addDrawObject("P", box(0, 0, Qt::red), true, true);
        d.c().addDrawObject("Q", box(30, 30, Qt::red), false, false);
        d.c().addDrawObject("R", box(60, 60, Qt::red), true, false);
    };
    test::Display d(QSize(100, 100), false, true);
    fill(d);
    const DrawObjectPtr p = d.c().getDrawObject("P");
    const DrawObjectPtr q = d.c().getDrawObject("Q");
    const DrawObjectPtr r = d.c().getDrawObject("R");
    d.c().removeInteractiveBaroLines(false);
    ASSERT_EQ(d.c().drawObjects().size(), 1);
    EXPECT_EQ(d.c().drawObjects()[0].name, "P");
    EXPECT_TRUE(q->destroyed());
    EXPECT_TRUE(r->destroyed());
    EXPECT_FALSE(p->destroyed());
    // R is removed and destroyed as well, but being a map object it causes no invalidation.
    ASSERT_EQ(d.surface.invalidated.size(), 1);  // only Q (chart, interactive) was undrawn
    // The box is the square with one pixel added on each side: 30 - 1 = 29 and 20 + 2 = 22.
    EXPECT_EQ(d.surface.invalidated[0], (DeviceBox{29, 29, 22, 22}));

    test::Display all(QSize(100, 100), false, true);
    fill(all);
    // Clearing everything drops the static P too, and not even Q is undrawn singly.
    all.c().removeInteractiveBaroLines(true);
    EXPECT_TRUE(all.c().drawObjects().isEmpty());
    EXPECT_EQ(all.surface.invalidations, 0);
    EXPECT_EQ(all.c().drawObjectsInfo(), "ges:0, static:0, map:0, drawn:0");
}

TEST(DisplayList, ADrawnStaticChartObjectIsUndrawnOnce) {
    test::Display d(QSize(100, 100), true);
    d.c().initGraphics();
    d.c().addDrawObject("S", box(0, 0, Qt::red), false, true);
    d.picture();
    EXPECT_EQ(d.c().drawObjectsInfo(), "ges:1, static:1, map:0, drawn:1");
    // S is static and stays in the list, but as a drawn chart object it is invalidated once. The
    // second call finds it already undrawn, so the count stays at 1.
    d.c().removeInteractiveBaroLines(false);
    EXPECT_EQ(d.surface.invalidations, 1);
    d.c().removeInteractiveBaroLines(false);
    EXPECT_EQ(d.surface.invalidations, 1);
}

TEST(DisplayList, WithChartsMapObjectsArePaintedByNameOrWhenInside) {
    test::Display d(QSize(1000, 500), true, true, {"MSL"});
    d.c().setFlight(test::syntheticFlight());
    d.paint();
    const int left = d.c().gpsAreaLeftPhys();
    const int bottom = d.c().gpsAreaBottomPhys();
    // This text starts 10 pixels left of the map area and is therefore skipped. The track line
    // starts outside as well, at x 0, but is painted because of its name.
    d.c().addDrawObject("TEXTHALF", std::make_shared<TextObject>(QPoint(left - 10, bottom + 50), "half out", QFont(), Qt::black), true, false);
    d.c().addDrawObject("TRACKLINE", std::make_shared<LineObject>(QPoint(0, 100), QPoint(left + 50, 100), QPen(Qt::red)), true, false);
    d.c().addDrawObject("TEXTSTART", std::make_shared<TextObject>(QPoint(200, 200), "x", QFont(), Qt::black), false, false);
    d.c().addDrawObject("LABEL", std::make_shared<TextObject>(QPoint(200, 220), "y", QFont(), Qt::black), false, false);
    d.c().addDrawObject("TEXTSTATIC", std::make_shared<TextObject>(QPoint(200, 240), "z", QFont(), Qt::black), false, true);
    QImage scratch(1000, 500, QImage::Format_RGB32);
    {
        // The inner scope ends this painter before the next one opens on the same image; Qt allows
        // one active painter per paint device.
        QPainter painter(&scratch);
        d.c().drawInteractiveBaroLines(painter, true, false);
    }
    EXPECT_FALSE(d.c().drawEntry("TEXTHALF")->drawn);
    EXPECT_TRUE(d.c().drawEntry("TRACKLINE")->drawn);
    // All three names now hold equal rectangles, so the next pass cannot decide by object type.
    // TEXTSTART and LABEL differ only in name, TEXTSTART and TEXTSTATIC also in the static flag,
    // and a chart entry needs both the right name and a cleared flag to be painted.
    for (const QString name : {"TEXTSTART", "LABEL", "TEXTSTATIC"})
        d.c().addDrawObject(name, box(200, 200, Qt::red), false, name == "TEXTSTATIC");
    {
        QPainter painter(&scratch);
        d.c().drawInteractiveBaroLines(painter, true, true);
    }
    EXPECT_TRUE(d.c().drawEntry("TEXTSTART")->drawn);
    EXPECT_FALSE(d.c().drawEntry("LABEL")->drawn);
    EXPECT_FALSE(d.c().drawEntry("TEXTSTATIC")->drawn);
}

TEST(DisplayLayout, ChartsMapSquareAndBands) {
    test::Display d(QSize(1000, 500), true, true, {"MSL"});
    d.c().setFlight(test::syntheticFlight());
    d.c().initGraphics();
    auto& c = d.c();
    EXPECT_EQ(c.chartWorldOriginX(), 120);
    EXPECT_EQ(c.chartWorldOriginY(), 50);
    EXPECT_EQ(c.chartAreaHeight(), 900);
    EXPECT_EQ(c.gpsAreaTopWorld(), 950);
    EXPECT_EQ(c.gpsAreaBottomWorld(), 50);
    // The map is square in pixels: 900 units high at 0.5 pixels per unit is 450 pixels, which is
    // 450 units across at 1.0. Its right edge is at 980, so the left one is at 980 - 450 = 530.
    EXPECT_DOUBLE_EQ(c.gpsAreaLeftWorld(), 530);
    EXPECT_EQ(c.faktorX(), 1.0);
    EXPECT_EQ(c.faktorY(), 0.5);
    // Index 2 holds the layout for three charts. The heights add up to 860, and two gaps of 20
    // fill the chart area of 900.
    const QList<Band> three = c.bandLayouts()[2];
    EXPECT_EQ(three[0].high - three[0].low, 290);
    EXPECT_EQ(three[1].high - three[1].low, 290);
    EXPECT_EQ(three[2].high - three[2].low, 280);
    // The chart area's border counts, the map square does not.
    EXPECT_TRUE(c.inChartWorld(120, 25));
    EXPECT_TRUE(c.inChartWorld(120, 475));
    EXPECT_FALSE(c.inChartWorld(600, 250));
    EXPECT_TRUE(c.inGpsWorld(600, 250));

    test::Display mapOnly(QSize(600, 400), false);
    mapOnly.c().initGraphics();
    EXPECT_EQ(mapOnly.c().chartWorldOriginX(), 0);
    EXPECT_FALSE(mapOnly.c().hasCharts());
    EXPECT_TRUE(mapOnly.c().fullGps());

    // A flight pane asked for a map alone shows the map only where the pane wants it.
    test::Display asked(QSize(600, 400), true, std::nullopt, {}, true);
    EXPECT_FALSE(asked.c().hasCharts());
    EXPECT_FALSE(asked.c().fullGps());
}

TEST(DisplayMapping, LinearMappingAndItsInverse) {
    test::Display d(QSize(1000, 1000), false);
    auto& c = d.c();
    c.initGraphics();
    // Without a mapping there is no range to divide by, and the answer is a plain 0.
    EXPECT_EQ(c.worldXToLaenge(500), 0);  // before any mapping
    // 100,000 geographic units over 800 world units make 125 per unit, so 4750000 lies 50,000 /
    // 125 = 400 above 100, at 500.
    c.setMappingY(100, 900, 4700000, 4800000);
    EXPECT_EQ(c.breiteToWorldY(4750000), 500);
    EXPECT_DOUBLE_EQ(c.worldYToBreite(500), 4750000);
    EXPECT_EQ(c.breiteToWorldY(4749999.9), 499);  // 499.9992 cut toward zero
    test::Display charts(QSize(1000, 1000), true);
    charts.c().setMappingY(100, 900, 4700000, 4800000);
    // With charts the result is raised by the chart area's origin of 50, and the inverse has to
    // take the same 50 off again.
    EXPECT_EQ(charts.c().breiteToWorldY(4750000), 550);
    EXPECT_DOUBLE_EQ(charts.c().worldYToBreite(550), 4750000);
}

TEST(DisplayMapping, PanAndZoomSteps) {
    test::Display d(QSize(400, 400), true);  // no flight: the repaint after each step draws nothing
    auto& c = d.c();
    c.setMappingY(0, 1000, 0, 20000);
    // The argument is a percentage of the mapped span: 10 % of 20,000 moves the centre by 2000.
    c.panUp(10);
    EXPECT_DOUBLE_EQ(c.mitteY(), 2000);
    c.panDown(10);
    EXPECT_DOUBLE_EQ(c.mitteY(), 0);

    // Zooming in divides by the step and zooming out multiplies by it, so one of each returns to
    // 95. The step is 0.9 without keys, 0.8 with Shift and 0.5 with Ctrl, for example 95 / 0.8 =
    // 118.75 and 95 * 0.5 = 47.5. With both keys held Shift decides.
    const struct {
        bool shift, ctrl;
        double in, out;
    } cases[] = {{false, false, 105.5556, 85.5}, {true, false, 118.75, 76}, {false, true, 190, 47.5}, {true, true, 118.75, 76}};
    for (const auto& k : cases) {
        setModifierQuery([&] { return ModifierState{k.shift, k.ctrl}; });
        c.resetZoom();
        // The qualified call runs the base class's step directly, past any override in the chart
        // controller.
        c.GeoGraphicsController::zoomIn();
        EXPECT_NEAR(c.factorPercent(), k.in, 0.001);
        c.GeoGraphicsController::zoomOut();
        EXPECT_NEAR(c.factorPercent(), 95, 1e-9);
        c.GeoGraphicsController::zoomOut();
        EXPECT_NEAR(c.factorPercent(), k.out, 0.001);
    }
    // The query refers to the loop variable, which is gone by now; left installed, it would read a
    // dead object in a later call.
    setModifierQuery({});
}

TEST(DisplayState, FlightStatesAndMarkers) {
    test::Display pane(QSize(400, 300), true, true, {"MSL"});
    auto& c = pane.c();
    EXPECT_FALSE(c.hasValidFlight());
    EXPECT_FALSE(c.hasBaroFlight());
    test::SyntheticTrack noGps;
    noGps.gpsTrack = false;
    c.setFlight(test::syntheticFlight(noGps));
    EXPECT_TRUE(c.hasValidFlight());
    EXPECT_FALSE(c.gps());  // the map wanted, but the flight has no track
    c.setFlight(test::syntheticFlight());
    EXPECT_TRUE(c.gps());
    // Emptying the graph values separates the two states: the flight still counts as valid but no
    // longer as one with a barogram.
    test::graphValuesOf(c.flight()).clear();
    EXPECT_TRUE(c.hasValidFlight());
    EXPECT_FALSE(c.hasBaroFlight());

    c.flight()->setStartUtc("00:10:00");
    // The result tells whether there was a time to clear, so the repeated call returns false.
    EXPECT_TRUE(c.resetMarkerStart());
    EXPECT_TRUE(c.flight()->startUtc().isEmpty());
    EXPECT_FALSE(c.resetMarkerStart());
    c.flight()->setLandUtc("01:00:00");
    c.flight()->setStartUtc("00:20:00");
    EXPECT_TRUE(c.resetMarkerLand());
    EXPECT_EQ(c.flight()->startUtc(), "00:20:00");
    EXPECT_EQ(c.markLandX(), 0);
}

TEST(DisplayState, ActionSetupByButtonAndKeys) {
    test::Display pane(QSize(400, 300), true, true, {"MSL"});
    auto& c = pane.c();
    c.setFlight(test::syntheticFlight());
    const struct {
        unsigned code;
        bool shift, ctrl;
        bool start, land, diff, result;
    } cases[] = {
        {kLeftButtonUp, true, false, true, false, false, true},   // empty take-off: changed
        {kLeftButtonDown, true, true, true, false, false, true},  // Shift wins
        {kLeftButtonUp, false, false, false, false, true, false},
        {kRightButtonUp, true, false, false, true, false, true},
        {kRightButtonDown, false, false, false, false, false, false},
        {kRightDoubleClick, false, false, false, false, false, false},
        {kMouseMove, true, false, false, false, false, false},
    };
    for (const auto& k : cases) {
        setModifierQuery([&] { return ModifierState{k.shift, k.ctrl}; });
        // The mode starts out as the opposite of what is expected, so a setup() that leaves it
        // alone fails. Rows with Shift, the double click and the mouse move are left out of the
        // check below.
        c.setDiffMode(!k.diff);
        BaroGraphicsControllerAction action;
        EXPECT_EQ(action.setup(k.code, c, c.flight().get()), k.result) << k.code;
        EXPECT_EQ(action.setStartMarker, k.start);
        EXPECT_EQ(action.setLandMarker, k.land);
        if (k.code != kMouseMove && k.code != kRightDoubleClick && !k.shift) {
            EXPECT_EQ(c.diffMode(), k.diff);
        }
    }
    setModifierQuery({});
}

TEST(DisplayTiles, ShownTilesAreSortedByRowThenColumnAndDropWhenTheirFileGoes) {
    test::TempProgramFolder program;
    // The folder has to exist first, since QImage::save does not create directories.
    QDir().mkpath(standardDataDir() + "SRTM");
    for (const QString tile : {"38_03", "37_04", "37_03"}) {
        QImage picture(500, 500, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // chopped(4) cuts off the four characters of the extension, so every tile gets a file with
        // the suffix _500 next to its plain one.
        ASSERT_TRUE(picture.save(GeoGraphicsController::tileFile(tile).chopped(4) + "_500.jpg"));
        QFile::copy(GeoGraphicsController::tileFile(tile).chopped(4) + "_500.jpg", GeoGraphicsController::tileFile(tile));
    }
    test::Display d(QSize(200, 200), false);
    auto& c = d.c();
    for (const QString tile : {"38_03", "37_04", "37_03"}) c.createDib(tile, 4500000, 5000000, 500000, 1000000, 500, false);
    // The second number of the name is compared first and the first number after it, which puts
    // 38_03 ahead of 37_04.
    EXPECT_EQ(c.bmp(), (QStringList{"37_03", "38_03", "37_04"}));
    const auto kept = c.getTileBitmap("38_03");
    c.createDib("38_03", 4500000, 5000000, 500000, 1000000, 500, false);
    EXPECT_EQ(c.getTileBitmap("38_03"), kept);  // same grid: reused
    c.createDib("38_03", 4500000, 5000000, 500000, 1000000, 2000, false);
    EXPECT_NE(c.getTileBitmap("38_03"), kept);  // another grid: rebuilt
    // Only the plain file is deleted while the _500 one remains, and the tile is still dropped:
    // the plain file decides whether a tile exists.
    QFile::remove(GeoGraphicsController::tileFile("38_03"));
    c.createDib("38_03", 4500000, 5000000, 500000, 1000000, 500, false);
    EXPECT_EQ(c.bmp(), (QStringList{"37_03", "37_04"}));
    EXPECT_FALSE(c.getTileBitmap("38_03"));
    c.createDib("01_01", 0, 1, 0, 1, 500, false);  // no file, not cached: nothing
    EXPECT_EQ(c.tileBitmapCount(), 2);
}

TEST(DisplayHits, NearestPlaceLowestAirspace) {
    test::Display d(QSize(400, 400), false);
    auto& c = d.c();
    d.surface.offersLocations = true;
    d.surface.places = {test::place("first", 4700000, 1100000), test::place("second", 4700000, 1100000)};
    d.surface.offersAirspaces = true;
    d.surface.airspaceList = {
        test::polygonAirspace("high", "CTR", {{46.9, 10.9}, {46.9, 11.1}, {47.1, 11.1}, {47.1, 10.9}}, 1500),
        test::polygonAirspace("low", "D", {{46.95, 10.95}, {46.95, 11.05}, {47.05, 11.05}, {47.05, 10.95}}, 500),
        test::polygonAirspace("low too", "C", {{46.95, 10.95}, {46.95, 11.05}, {47.05, 11.05}, {47.05, 10.95}}, 500)};
    // Limits, layout and mapping are set up in this order before the hit tests ask for places by
    // coordinate.
    c.calcGeoLimits();
    c.initGraphics();
    c.calcGeoParameters(c.getChartParameterArray());
    // Coordinates are degrees times 100,000 with the longitude first, so this point is just beside
    // 47.0 north, 11.0 east.
    EXPECT_EQ(c.getLocation(1100010, 4700010)->name, "second");  // equal distances: the later
    // All three polygons contain the point. The floor of 500 beats 1500, and unlike the places
    // above, a tie goes to the earlier entry. Longitude 12.0 in the next check is beyond every
    // polygon's eastern edge, at most 11.1.
    EXPECT_EQ(c.getAirspace(1100000, 4700000)->name, "low");       // lowest floor, first of equals
    EXPECT_FALSE(c.getAirspace(1200000, 4700000));
    EXPECT_GT(c.dSpanX(), 200);  // tolerance = the span in degrees, read as km
    EXPECT_FALSE(c.getLocation(1300000, 4700000));
}

}  // namespace
}  // namespace vs
