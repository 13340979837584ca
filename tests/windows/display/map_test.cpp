// The map: its box and scale, tracks with their colours and segments, take-off and landing,
// contest routes, airspaces, places with the route, and the navigation arrows.

#include <gtest/gtest.h>

#include "airspace/thermal_airspace.h"
#include "foundation/texts.h"
#include "app/config.h"
#include "display_test_support.h"
#include "app/startup_tables.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "geo/distance.h"
#include "tracks/thermal.h"
#include "places/thermal_places.h"
#include "geo/geo_point.h"

namespace vs {
namespace {

// Looks up a draw object by name and hands back its points. A missing object or one of another
// class gives an empty list, so a size check fails instead of a null pointer being followed. Tests
// that index the result need the object to exist.
QList<QPoint> verticesOf(BaroGraphicsController& c, const QString& name) {
    const auto line = std::dynamic_pointer_cast<LineObjectExtended>(c.getDrawObject(name));
    return line ? line->vertices() : QList<QPoint>{};
}

// Positions are whole numbers in 1e-5 degrees, Breite for latitude and Laenge for longitude. With
// two fixes the box is exactly one step in each direction, so every expected number below can be
// worked out by hand.
TEST(MapExtent, BoxScaleAndZoomLimits) {
    test::Display d(QSize(1000, 500), true, true, {"MSL"});
    auto& c = d.c();
    test::SyntheticTrack t;
    t.fixes = 2;
    t.startBreite = 4710000;
    t.startLaenge = 1130000;
    t.stepBreite = 2000;
    t.stepLaenge = 5000;
    c.setFlight(test::syntheticFlight(t));
    c.initGraphics();
    c.calcGeoLimits();
    // The box carries Laenge as x and Breite as y, with the smallest values as its corner: from
    // 1130000 it is 5000 wide, from 4710000 it is 2000 high.
    EXPECT_EQ(c.geoBox(), QRect(1130000, 4710000, 5000, 2000));
    const ChartParams map = c.calcGeoParameters(c.getChartParameterArray());
    // The span is a little wider than the box, 5100 against 5000, which leaves a margin beside the
    // outermost fixes. The height in the next check follows from it: 5100 / 1.9 = 2684.21 to each
    // side of the middle.
    EXPECT_EQ(c.dSpanX(), 5100);
    EXPECT_NEAR(map.yMax - map.yMin, 2 * 2684.21, 0.01);
    // A degree of longitude is shorter than one of latitude away from the equator. At 47.1 degrees
    // the ratio is 1 / cos(47.1) = 1.47, so a square map must show that many more units across
    // than up.
    EXPECT_NEAR((map.xMax - map.xMin) / (map.yMax - map.yMin), 1.47, 0.01);
    // The map is a square: 900 world units high, as wide in pixels.
    EXPECT_EQ(c.gpsAreaRightPhys() - c.gpsAreaLeftPhys(), c.gpsAreaTopPhys() - c.gpsAreaBottomPhys());

    // Asked for 1900, the factor reads 5100 / 10 = 510 after the parameters are computed again. At
    // the other end 0.0001 becomes 5100 / 40000 = 0.1275. Both limits depend on the span, so they
    // move with the size of the flight.
    c.setFactorPercent(95 * 20);  // zoomed in past the limit
    c.calcGeoParameters(c.getChartParameterArray());
    EXPECT_NEAR(c.factorPercent(), c.dSpanX() / 10, 1e-9);
    c.setFactorPercent(0.0001);
    c.calcGeoParameters(c.getChartParameterArray());
    EXPECT_NEAR(c.factorPercent(), c.dSpanX() / 40000, 1e-12);

    // A second computation without a reset keeps the box.
    c.setFlight(test::syntheticFlight());
    c.calcGeoLimits();
    EXPECT_EQ(c.geoBox(), QRect(1130000, 4710000, 5000, 2000));
}

// A single place has no extent of its own, so the box reaches 5000 units to each side of it:
// 1100000 - 5000 = 1095000, and 10000 wide. With nothing to show at all, the box is 2 by 2 around
// zero and the span still isn't zero.
TEST(MapExtent, PlacesBoxAndTheKeptBox) {
    test::Display d(QSize(600, 400), false);
    auto& c = d.c();
    d.surface.offersLocations = true;
    d.surface.places = {test::place("alone", 4700000, 1100000)};
    c.calcGeoLimits();
    EXPECT_EQ(c.geoBox(), QRect(1095000, 4695000, 10000, 10000));

    test::Display empty(QSize(600, 400), false);
    empty.c().calcGeoLimits();
    EXPECT_EQ(empty.c().geoBox(), QRect(-1, -1, 2, 2));

    // The pan moves the centre off zero first, otherwise the check after center() could not tell a
    // kept centre from one that was put back.
    d.paint();
    c.panUp(10);
    c.setSuppressGeoLimitsCalc(true);
    c.center();
    EXPECT_NE(c.mitteY(), 0);  // kept
    // The place now lies far from the old one, so a recomputed box would differ. The suppression
    // makes reset() and calcGeoLimits() keep the old box and is used up by them: the flag reads
    // false afterwards, and has to be set again for another keep.
    d.surface.places = {test::place("elsewhere", 4000000, 1000000)};
    c.reset();
    c.calcGeoLimits();
    EXPECT_EQ(c.geoBox(), QRect(1095000, 4695000, 10000, 10000));
    EXPECT_FALSE(c.suppressGeoLimitsCalc());
}

// Seven fixes 4 s apart cover 0 to 24 s, of which three are drawn. The same flight stands in the
// list three times, because the tracks are told apart by their place in the list, counted from 1
// in the object names.
TEST(MapTracks, ThinningAndTheColoursOfFurtherTracks) {
    test::Display d(QSize(600, 400), false);
    auto& c = d.c();
    addGlobal("COLORMAPTRACK", QVariant::fromValue(QColor(200, 0, 0)));
    test::SyntheticTrack t;
    t.fixes = 7;
    t.interval = 4;
    t.stepLaenge = 100;
    const FlightPtr f = test::syntheticFlight(t);
    d.surface.trackList = QList<FlightPtr>{f, f, f};
    d.paint();
    EXPECT_EQ(verticesOf(c, "TRACK1").size(), 3);  // 0, 12, 24 s
    // Reads the colour of a track's first pen. It follows the pointer unchecked, so the track must
    // have been drawn.
    const auto colour = [&](const QString& name) {
        return std::dynamic_pointer_cast<LineObjectExtended>(c.getDrawObject(name))->pens().first().first;
    };
    EXPECT_EQ(colour("TRACK1"), QColor(200, 0, 0));
    // Further tracks step on from the first colour by 30, 40 and 35: (200, 0, 0) gives (230, 40,
    // 35). For the third track red would reach 260, beyond 255, and stands at 0 instead, while
    // green and blue go on to 80 and 70.
    EXPECT_EQ(colour("TRACK2"), QColor(230, 40, 35));
    EXPECT_EQ(colour("TRACK3"), QColor(0, 80, 70));
    // Painting again must start from the configured colour, not carry on from the colour the last
    // track ended with.
    d.paint();
    EXPECT_EQ(colour("TRACK1"), QColor(200, 0, 0));
    // Named globals outlive the test, so the colour has to be removed or later tests in the same
    // process would draw with it.
    killGlobal("COLORMAPTRACK");
}

// A track is cut into runs of one colour, named TRACK1_0, TRACK1_1 and so on. Here the host first
// asks for violations to be shown; later that setting is left empty and the climb colours take
// over.
TEST(MapTracks, ViolationAndClimbSegments) {
    test::Display d(QSize(600, 400), true, true, {"MSL"});
    auto& c = d.c();
    test::FakeHost host;
    host.violations = true;
    d.surface.hostWindow = &host;
    test::SyntheticTrack t;
    t.fixes = 5;
    t.interval = 10;
    t.climb = 0.3;  // a bound itself falls into the next class: 7
    c.setFlight(test::syntheticFlight(t));
    d.paint();
    QList<QPoint> v = verticesOf(c, "TRACK1_0");
    ASSERT_EQ(v.size(), 6);  // all five, the first twice
    EXPECT_EQ(v[0], v[1]);
    const auto line = std::dynamic_pointer_cast<LineObjectExtended>(c.getDrawObject("TRACK1_0"));
    EXPECT_EQ(line->pens().first().second.widthF(), 3);
    EXPECT_EQ(line->pens().first().first, trackColors()[3].color);
    // Without violation points all fixes share one state, so there is a single run in row 4's
    // colour.
    EXPECT_FALSE(c.getDrawObject("TRACK1_1"));

    // Fixes 3 and 4 in a violated airspace: the stretches into them take their state.
    c.flight()->setViolationPoints({3, 4});
    d.paint();
    // Each new run starts at the point where the one before ended, which keeps the line free of
    // gaps: point 2 belongs to the first and second run, point 4 to the second and third.
    EXPECT_EQ(verticesOf(c, "TRACK1_0").size(), 3);  // 1, 1, 2
    EXPECT_EQ(verticesOf(c, "TRACK1_1").size(), 3);  // 2, 3, 4 in row 11's colour
    EXPECT_EQ(std::dynamic_pointer_cast<LineObjectExtended>(c.getDrawObject("TRACK1_1"))->pens().first().first,
              trackColors()[10].color);
    EXPECT_EQ(verticesOf(c, "TRACK1_2").size(), 2);  // 4, 5

    host.violations = std::nullopt;
    currentConfig()->googleMapsShowClimb = true;
    d.paint();
    v = verticesOf(c, "TRACK1_0");
    ASSERT_EQ(v.size(), 2);  // kept point 1 twice, in row 5's colour
    EXPECT_EQ(std::dynamic_pointer_cast<LineObjectExtended>(c.getDrawObject("TRACK1_0"))->pens().first().first,
              trackColors()[4].color);
    // The second run holds all five points in row 7's colour, the class of a climb of 0.3. The
    // short run before it covers no distance, since both its points are the same.
    EXPECT_EQ(verticesOf(c, "TRACK1_1").size(), 5);
    EXPECT_EQ(std::dynamic_pointer_cast<LineObjectExtended>(c.getDrawObject("TRACK1_1"))->pens().first().first,
              trackColors()[6].color);
    // The configuration is shared by the whole process, so the switch is put back for the tests
    // that follow.
    currentConfig()->googleMapsShowClimb = false;
}

TEST(MapTracks, TakeOffLandingAndContestRoutes) {
    test::Display d(QSize(600, 400), true, true, {"MSL"});
    auto& c = d.c();
    c.setFlight(test::syntheticFlight());
    d.paint();
    EXPECT_TRUE(c.getDrawObject("START"));
    EXPECT_TRUE(c.getDrawObject("LAND"));
    EXPECT_TRUE(c.getDrawObject("STARTLAND"));
    // White stands for "do not draw" here: the line between take-off and landing disappears while
    // the take-off marker stays.
    addGlobal("COLORMAPSTARTLAND", QVariant::fromValue(QColor(255, 255, 255)));
    d.paint();
    EXPECT_TRUE(c.getDrawObject("START"));
    EXPECT_FALSE(c.getDrawObject("STARTLAND"));
    killGlobal("COLORMAPSTARTLAND");

    // Each point is a pair with Laenge first and Breite second. The route returns to its first
    // point, so three pairs draw it there and back.
    const QVariantList route = {QVariantList{1130000, 4710000}, QVariantList{1131000, 4711000},
                                QVariantList{1130000, 4710000}};
    c.addTaskTypeObjects(route, "COLORMAPFLD", 1);
    // The object's name is the last three characters of the colour name and number put together:
    // COLORMAPFLD with 1 ends in LD1, COLORMAPFAI with 10 in I10, and COLORMAPFST with 123 keeps
    // just the digits.
    EXPECT_EQ(verticesOf(c, "LD1").size(), 3);
    c.addTaskTypeObjects(route, "COLORMAPFAI", 10);
    EXPECT_TRUE(c.getDrawObject("I10"));
    c.addTaskTypeObjects(route, "COLORMAPFST", 123);
    EXPECT_TRUE(c.getDrawObject("123"));
    addGlobal("COLORMAPFLD", QVariant::fromValue(QColor(255, 255, 255)));
    // A fresh number is needed for the white colour, because LD1 from the call above is still
    // among the draw objects.
    c.addTaskTypeObjects(route, "COLORMAPFLD", 2);
    EXPECT_FALSE(c.getDrawObject("LD2"));
    killGlobal("COLORMAPFLD");
}

// Three airspaces, one for each way of drawing: a circle from an arc, an open outline while it is
// being drawn, and a finished polygon. AIR1 to AIR3 follow their order in the list.
TEST(MapAirspaces, CirclesPolygonsAndAirspacesBeingDrawn) {
    test::Display d(QSize(600, 600), false);
    auto& c = d.c();
    d.surface.offersAirspaces = true;
    auto circle = std::make_shared<Airspace>();
    circle->name = "ring";
    circle->setKlasse("CTR");
    auto arc = std::make_shared<AirspaceArc>(47.05, 11.0);  // due north of the centre
    arc->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    arc->radius = 5000;
    circle->addPoint(arc);
    auto temp = test::polygonAirspace("new", "R", {{46.9, 10.9}, {46.95, 10.95}, {46.9, 11.0}});
    temp->setTemp(true);
    auto closed = test::polygonAirspace("box", "D", {{46.8, 10.8}, {46.8, 10.85}, {46.85, 10.85}});
    d.surface.airspaceList = {circle, temp, closed};
    d.paint();
    const auto ring = c.getDrawObject("AIR1");
    ASSERT_TRUE(ring);
    // The arc's point lies 0.05 degrees north of the centre, 5000 units of Breite, so the pixel
    // distance between the two is the radius. It is measured up and down because a unit of Laenge
    // has another length on the screen.
    const int radius = std::abs(c.breiteToPhysY(4705000) - c.breiteToPhysY(4700000));
    EXPECT_EQ(ring->size(), QSize(2 * radius, 2 * radius));
    EXPECT_EQ(verticesOf(c, "AIR2").size(), 3);  // open: two edges
    // An airspace being drawn gets a dot on each corner; the finished polygon AIR3 has none.
    for (const char* dot : {"AIR2_1", "AIR2_2", "AIR2_3"}) EXPECT_EQ(c.getDrawObject(dot)->size(), QSize(11, 11));
    EXPECT_EQ(c.getDrawObject("AIR3")->className(), "POLYGONOBJECTEXTENDED");
    EXPECT_FALSE(c.getDrawObject("AIR3_1"));

    // A thermal shown as an airspace: its ground point joined to its centre.
    auto thermal = Thermal::create();
    thermal->setCenter(std::make_shared<GeoCoordinate>(4700000, 1100000));
    thermal->groundPoint = std::make_shared<GeoCoordinate3D>();
    // The ground point lies 1000 units south and west of the centre, 0.01 degrees each way, so the
    // joining line has a length to draw.
    thermal->groundPoint->breite = 4699000;
    thermal->groundPoint->laenge = 1099000;
    thermal->hoeheMin = 1200;
    thermal->hoeheMax = 1800;
    const AirspacePtr shown = thermalAsAirspace(thermal);
    d.surface.airspaceList = {shown};
    d.paint();
    EXPECT_TRUE(c.getDrawObject("AIRC1"));
    const auto label = c.getDrawObject("AIRD1");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text()->startsWith(pdbTxt(98047) + " "));
}

// Where relief data is missing the map says so, not the tile's file name ("35_08").
TEST(MapPlaces, AMissingTileIsNamedForThePilot) {
    test::Display d(QSize(600, 600), false);
    d.surface.bmp = false;
    d.surface.offersLocations = true;
    auto tile = test::place("35_08", 4700000, 1100000);
    // The symbol decides that the label takes the general text; the name "35_08" stays in the
    // place itself.
    tile->mapSymbol = "TILE";
    d.surface.places.append(tile);
    d.paint();
    const auto label = d.c().getDrawObject("LOC1");
    ASSERT_TRUE(label && label->text());
    EXPECT_EQ(*label->text(), pdbTxt(49240));
}

TEST(MapPlaces, PlacesRouteCylindersAndCrossLines) {
    test::Display d(QSize(600, 600), false);
    auto& c = d.c();
    d.surface.bmp = false;  // no relief: no places for missing tiles in the list
    d.surface.offersLocations = true;
    for (int i = 0; i < 10; ++i) d.surface.places.append(test::place(QString("P%1").arg(i), 4700000 + i * 100, 1100000));
    // An invalid place is left out but keeps its number: the second one gives no LOC2, and the
    // third is still LOC3.
    d.surface.places[1]->invalid = true;
    auto routePoint = [](qint32 breite, qint32 laenge, qint32 cylinder, const QString& type) {
        auto p = std::make_shared<IndexedLocation>();
        p->breite = breite;
        p->laenge = laenge;
        auto info = std::make_shared<RoutePointInfo>();
        info->cylinder = cylinder;
        info->type = type;
        p->setRoutePointInfo(info);
        return p;
    };
    // The four points cover the cases of a cylinder: a radius gives a circle whatever the type
    // (400 with "L", 1000 with an empty type), no radius with "L" gives a line across, and no
    // radius with "X" gives nothing. After ten places their numbers run from 12 to 15.
    d.surface.route = QList<IndexedLocationPtr>{routePoint(4700000, 1100000, 400, "L"),
                                                routePoint(4702000, 1100000, 0, "L"),
                                                routePoint(4702000, 1103000, 0, "X"),
                                                routePoint(4700000, 1103000, 1000, "")};
    d.paint();
    EXPECT_TRUE(c.getDrawObject("LOC1"));
    EXPECT_FALSE(c.getDrawObject("LOC2"));
    EXPECT_TRUE(c.getDrawObject("LOC3"));

    EXPECT_EQ(verticesOf(c, "ROUTE").size(), 4);
    EXPECT_EQ(c.getDrawObject("LOCCYL12")->className(), "ELLIPSEOBJECTEXTENDED");
    EXPECT_EQ(c.getDrawObject("LOCCYL13")->className(), "LINEOBJECTEXTENDED");  // a line across
    EXPECT_FALSE(c.getDrawObject("LOCCYL14"));
    EXPECT_EQ(c.getDrawObject("LOCCYL15")->className(), "ELLIPSEOBJECTEXTENDED");
    // The cross line stands across the leg, about 2 km long.
    const QList<QPoint> cross = verticesOf(c, "LOCCYL13");
    // The pixels are taken back through world coordinates to units of 1e-5 degrees, then to
    // degrees, longitude first. The line's ends are whole pixels, hence the tolerance of 0.1 km.
    const double km = distBtwn(c.worldXToLaenge(c.graphics()->worldX(cross[0].x())) / 1e5,
                               c.worldYToBreite(c.graphics()->worldY(cross[0].y())) / 1e5,
                               c.worldXToLaenge(c.graphics()->worldX(cross[1].x())) / 1e5,
                               c.worldYToBreite(c.graphics()->worldY(cross[1].y())) / 1e5, kDistGreatCircle);
    EXPECT_NEAR(km, 2.0, 0.1);
    // The leg into the second point runs due north, from 4700000 to 4702000 at the same Laenge, so
    // the line across it is level. Across the leg that leaves it, which runs east, the line would
    // stand upright.
    EXPECT_EQ(cross[0].y(), cross[1].y());

    // While an airspace is being edited the places stay on the map, but the route and its
    // cylinders give way.
    test::FakeHost host;
    host.edited = std::make_shared<Airspace>();
    d.surface.hostWindow = &host;
    d.paint();
    EXPECT_TRUE(c.getDrawObject("LOC1"));
    EXPECT_FALSE(c.getDrawObject("ROUTE"));
    EXPECT_FALSE(c.getDrawObject("LOCCYL12"));

    d.surface.hostWindow = nullptr;
    // A single point has no leg, so there is no route line even with places on the map.
    d.surface.route = QList<IndexedLocationPtr>{routePoint(4700000, 1100000, 0, "")};
    d.paint();
    EXPECT_FALSE(c.getDrawObject("ROUTE"));
    d.surface.places.clear();
    d.surface.route = QList<IndexedLocationPtr>{routePoint(4700000, 1100000, 0, ""), routePoint(4701000, 1100000, 0, "")};
    d.paint();
    EXPECT_FALSE(c.getDrawObject("ROUTE"));  // no places, no route
}

TEST(MapNavigation, ArrowsAndTheirButtons) {
    test::Display d(QSize(600, 600), false);
    auto& c = d.c();
    d.paint();
    // The area's edges are known after a paint. Its top has the larger number, so taking 5 from
    // the top and adding 8 to the bottom both land inside, on the arrows.
    const int l = c.gpsAreaLeftPhys();
    const int mid = (c.gpsAreaBottomPhys() + c.gpsAreaTopPhys()) / 2;
    // Moving over an arrow highlights it but answers with an empty name; a pressed left button
    // answers with the direction. Between the arrows, as at 300, 300, a press gives an empty name
    // too.
    EXPECT_EQ(c.addDrawObjectsPanButtons(kMouseMove, l + 5, mid), "");
    ASSERT_TRUE(c.drawEntry("NAVACT"));
    EXPECT_EQ(c.drawObjects().first().name, "NAVACT");  // painted over the arrow
    EXPECT_EQ(c.addDrawObjectsPanButtons(kLeftButtonDown, l + 5, mid), "LEFT");
    EXPECT_EQ(c.addDrawObjectsPanButtons(kLeftButtonDown, (l + c.gpsAreaRightPhys()) / 2, c.gpsAreaTopPhys() - 5), "UP");
    EXPECT_EQ(c.addDrawObjectsPanButtons(kLeftButtonDown, (l + c.gpsAreaRightPhys()) / 2, c.gpsAreaBottomPhys() + 8), "DOWNTO");
    EXPECT_EQ(c.addDrawObjectsPanButtons(kLeftButtonDown, c.gpsAreaRightPhys() - 5, mid), "RIGHT");
    EXPECT_EQ(c.addDrawObjectsPanButtons(kLeftButtonDown, 300, 300), "");
    // The arrows are painted in the map.
    const QImage image = d.picture();
    EXPECT_EQ(test::pixelAt(image, l + 4, mid), QColor(192, 192, 192));
}

}  // namespace
}  // namespace vs
