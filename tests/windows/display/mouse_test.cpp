// Mouse actions on a display: the sample and fix under the pointer, markers and the
// difference display, the track-point information, the map's click hand-over, hover boxes,
// edit overlay and pan buttons.

#include <gtest/gtest.h>

#include "display_test_support.h"
#include "foundation/colours.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "geo/distance.h"

namespace vs {
namespace {

// The text of a draw object, empty when the object is missing or carries no text. Since the two
// cases look alike here, checks for absence ask getDrawObject instead.
QString textOf(BaroGraphicsController& c, const QString& name) {
    const DrawObjectPtr o = c.getDrawObject(name);
    return o && o->text() ? *o->text() : QString();
}

// A flight pane with the charts (and the map when asked) of a synthetic flight, steered by
// a barogram window.
struct ChartPane {
    // The flight is set and painted here, because the positions a test asks for with xOf depend on
    // the scale that the paint sets up.
    explicit ChartPane(const test::SyntheticTrack& t = {}, bool map = false, QSize size = QSize(1000, 1000))
        : d(size, true, map, {"MSL"}) {
        d.surface.control = &window;
        d.c().setFlight(test::syntheticFlight(t));
        d.paint();
    }
    // Turns seconds since the start of the flight into a pixel column, by way of the chart's world
    // coordinate. After a change of zoom it holds again once the pane is painted.
    int xOf(double seconds) { return d.c().graphics()->getPhysCoordX(d.c().chartWorldXOfTime(seconds)); }
    // Declared before the display, which keeps a pointer to it: members are destroyed in reverse
    // order, so the window outlives the display.
    test::FakeControlWindow window;
    test::Display d;
};

// The synthetic flight starts at 10:00 and 1000 m, with a fix every second and a climb of 0.5 m/s.
// At 100 s that makes 00:01:40, the time of day 10:01:40 and 1000 + 100 * 0.5 = 1050 m.
TEST(MouseOnCharts, MoveShowsTheSampleAtOrAfterThePointer) {
    ChartPane pane;
    auto& c = pane.d.c();
    pane.d.mouse(kMouseMove, pane.xOf(100), 500);
    ASSERT_TRUE(c.getDrawObject("CURSORLINE"));
    EXPECT_EQ(textOf(c, "TEXT1"), "00:01:40 (10:01:40)");
    EXPECT_EQ(textOf(c, "TEXT2"), "1050 MSL");
    EXPECT_EQ(textOf(c, "TEXT3"), "0.50 m/s");
    EXPECT_EQ(textOf(c, "TEXT5"), "1 km " + pdbTxt(98048));
    EXPECT_EQ(textOf(c, "TEXT6"), "30 km/h /  8.5:1");
    EXPECT_FALSE(c.getDrawObject("TEXT4"));  // a G force of 1 is not shown
    const DrawObjectPtr background = c.getDrawObject("TEXTBG");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->size(), QSize(90, 55));
    // Objects are painted from the end of the list to its front, so the background has to be last
    // or it would cover its own texts.
    EXPECT_EQ(c.drawObjects().last().name, "TEXTBG");  // painted first, under the texts

    // A new action removes the old objects; a pane without barogram window shows no box.
    pane.d.surface.control = nullptr;
    pane.d.mouse(kMouseMove, pane.xOf(200), 500);
    EXPECT_TRUE(c.getDrawObject("CURSORLINE"));
    EXPECT_FALSE(c.getDrawObject("TEXT1"));
}

TEST(MouseOnCharts, SinkingGForceAndTheColumnNearTheRightEdge) {
    test::SyntheticTrack t;
    t.climb = -1.25;
    t.gLoad = 2;
    ChartPane pane(t);
    auto& c = pane.d.c();
    pane.d.mouse(kMouseMove, pane.xOf(10), 500);
    EXPECT_EQ(textOf(c, "TEXT3"), "1.25 m/s");  // drawn without its sign, in red
    EXPECT_EQ(std::dynamic_pointer_cast<TextObject>(c.getDrawObject("TEXT3"))->colour(), QColor(255, 0, 0));
    EXPECT_EQ(textOf(c, "TEXT4"), "2 G");
    // The G force adds a row, and the box grows from 55 to 65 pixels with it.
    EXPECT_EQ(c.getDrawObject("TEXTBG")->size(), QSize(90, 65));
    const int x = pane.xOf(590);
    pane.d.mouse(kMouseMove, x, 500);
    // At 590 of 599 s there is no room for 90 pixels on the right. The box then starts 90 to the
    // left of the pointer, with its text 5 pixels further in.
    EXPECT_EQ(c.getDrawObject("TEXT1")->origin().x(), x - 90 + 5);  // flipped to the left
}

TEST(MouseOnCharts, NoSampleAfterTheLastOneAndZoomedIndex) {
    test::SyntheticTrack t;
    ChartPane pane(t);
    auto& c = pane.d.c();
    // Cut to 400 samples, the altitudes end at second 399 while the track goes on. The pointer at
    // 500 s has no sample at or after it, so neither line nor text may appear. The flight is
    // handed over again after the change, before the paint.
    test::graphValuesOf(c.flight()).altitude.resize(400);
    c.setFlight(c.flight());
    pane.d.paint();
    pane.d.mouse(kMouseMove, pane.xOf(500), 500);
    EXPECT_FALSE(c.getDrawObject("CURSORLINE"));
    EXPECT_FALSE(c.getDrawObject("TEXT1"));

    ChartPane zoomed(t);
    auto& z = zoomed.d.c();
    // Factor 3 shows a third of the 600 samples, and position 0 the first third.
    z.setFactor(3);
    z.setFlightPosition(0);
    zoomed.d.paint();
    // Half way across a chart of the first 200 samples: sample 100.
    const int middle = z.graphics()->getPhysCoordX(z.chartWorldOriginX() + (980 - 120) / 2.0);
    zoomed.d.mouse(kMouseMove, middle, 500);
    // The hundredth sample has index 99, and at one sample a second that is 99 s, or 00:01:39.
    EXPECT_TRUE(textOf(z, "TEXT1").startsWith("00:01:39"));
}

// Shift with the left button sets the take-off, with the right button the landing, and Ctrl with
// the right button clears the landing. Whichever marker is set, the landing may not come before
// the take-off, so the other one is pulled along.
TEST(MouseOnCharts, MarkersByShiftAndCtrlStayInOrder) {
    test::SyntheticTrack t;
    t.fixes = 500;
    t.interval = 10;
    ChartPane pane(t);
    auto& c = pane.d.c();
    int notices = 0;
    setMarkerChangeHandler([&](Flight&) { ++notices; });
    setModifierQuery([] { return ModifierState{true, false}; });
    // Setting a marker on the flight directly sends no notice; the counts below come from the
    // mouse actions alone.
    c.flight()->setLandUtc("00:30:00");
    // 2710 s is 00:45:10, later than the landing at 00:30:00, so the landing moves to the same
    // time. Both changes together give one notice.
    pane.d.mouse(kLeftButtonUp, pane.xOf(2710), 500);
    EXPECT_EQ(c.flight()->startUtc(), "00:45:10");
    EXPECT_EQ(c.flight()->landUtc(), "00:45:10");
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(c.getDrawObject("LINEMANSTART"));

    c.flight()->setStartUtc("00:20:00");
    c.flight()->setLandUtc("");
    // The other direction: a landing at 600 s, 00:10:00, lies before the take-off at 00:20:00 and
    // pulls it back to the same time.
    pane.d.mouse(kRightButtonUp, pane.xOf(600), 500);
    EXPECT_EQ(c.flight()->startUtc(), "00:10:00");
    EXPECT_EQ(c.flight()->landUtc(), "00:10:00");
    EXPECT_EQ(notices, 2);

    setModifierQuery([] { return ModifierState{false, true}; });
    pane.d.mouse(kRightButtonUp, pane.xOf(600), 500);
    EXPECT_TRUE(c.flight()->landUtc().isEmpty());
    EXPECT_EQ(c.flight()->startUtc(), "00:10:00");
    EXPECT_EQ(notices, 3);
    // Both handlers are shared by the whole process, and the notice handler refers to a local
    // counter, so they must be removed before the test ends.
    setModifierQuery({});
    setMarkerChangeHandler({});
}

TEST(MouseOnCharts, MovingAMarkerThatIsSetIsAChangeToo) {
    ChartPane pane;
    auto& c = pane.d.c();
    int notices = 0;
    setMarkerChangeHandler([&](Flight&) { ++notices; });
    setModifierQuery([] { return ModifierState{true, false}; });
    c.flight()->setStartUtc("00:01:00");
    c.flight()->setLandUtc("00:08:00");
    // 200 s is 00:03:20, still before the landing at 00:08:00, so that marker stays where it is.
    // The landing then moves to 500 s, or 00:08:20.
    pane.d.mouse(kLeftButtonUp, pane.xOf(200), 500);
    EXPECT_EQ(c.flight()->startUtc(), "00:03:20");
    pane.d.mouse(kRightButtonUp, pane.xOf(500), 500);
    EXPECT_EQ(c.flight()->landUtc(), "00:08:20");
    EXPECT_EQ(notices, 2);
    // The same place again changes nothing.
    pane.d.mouse(kRightButtonUp, pane.xOf(500), 500);
    EXPECT_EQ(notices, 2);
    setModifierQuery({});
    setMarkerChangeHandler({});
}

TEST(MouseOnCharts, DifferenceDisplay) {
    ChartPane pane;
    auto& c = pane.d.c();
    // A left click without Shift or Ctrl sets the reference that later moves are compared with.
    pane.d.mouse(kLeftButtonUp, pane.xOf(300), 500);  // reference
    EXPECT_TRUE(c.diffMode());
    EXPECT_TRUE(c.getDrawObject("LINESTART"));
    pane.d.mouse(kMouseMove, pane.xOf(0), 500);
    // Differences are the pointer's value less the reference's: 0 - 300 s is -00:05:00, and 1000 -
    // 1150 m is -150 m. The longer rows widen the box from 90 to 190 pixels.
    EXPECT_EQ(textOf(c, "TEXT1"), "00:00:00 (10:00:00) / -00:05:00");
    EXPECT_EQ(textOf(c, "TEXT2"), "1000 MSL / -150 m");
    EXPECT_EQ(c.getDrawObject("TEXTBG")->size().width(), 190);
    // The last fix has index 599, and 599 - 300 = 299 s is 00:04:59, a positive difference this
    // time.
    pane.d.mouse(kMouseMove, pane.xOf(600 - 1), 500);
    EXPECT_TRUE(textOf(c, "TEXT1").endsWith(" / 00:04:59"));
    const TrackRow a = test::graphValuesOf(c.flight()).track[300];
    const TrackRow b = test::graphValuesOf(c.flight()).track[599];
    // With one fix a second the row number equals the seconds, so rows 300 and 599 are the two
    // ends. The distance shown is the direct one between them, with two decimals.
    const double km = distBtwn(a.laenge / 1e5, a.breite / 1e5, b.laenge / 1e5, b.breite / 1e5, kDistGreatCircle);
    EXPECT_TRUE(textOf(c, "TEXT5").contains(QString(" / %1 km").arg(km, 0, 'f', 2))) << textOf(c, "TEXT5").toStdString();
    EXPECT_TRUE(textOf(c, "TEXT5").contains(" / Ø ")) << textOf(c, "TEXT5").toStdString();
    // A right click without Shift or Ctrl ends the comparison and takes the reference line away,
    // wherever the pointer is.
    pane.d.mouse(kRightButtonUp, pane.xOf(10), 500);
    EXPECT_FALSE(c.diffMode());
    EXPECT_FALSE(c.getDrawObject("LINESTART"));
}

// 23:59:00 plus 75 s is 24:00:15, which must read 00:00:15. The first time is the flight time and
// runs on without wrapping.
TEST(MouseOnCharts, TimeOfDayCarriesAndWrapsAtMidnight) {
    test::SyntheticTrack t;
    t.timeStart = "23:59";
    t.fixes = 200;
    ChartPane pane(t);
    pane.d.mouse(kMouseMove, pane.xOf(75), 500);
    EXPECT_EQ(textOf(pane.d.c(), "TEXT1"), "00:01:15 (00:00:15)");
}

TEST(MouseOnMap, FollowsTheNearestFixAndMarksIt) {
    test::SyntheticTrack t;
    t.fixes = 60;  // fixes far enough apart to point at one
    ChartPane pane(t, true, QSize(1600, 1000));
    auto& c = pane.d.c();
    const TrackRow fix = test::graphValuesOf(c.flight()).track[25];
    // The pointer is put on the pixel of fix 25 itself, so the nearest fix is known beforehand.
    pane.d.mouse(kMouseMove, c.laengeToPhysX(fix.laenge), c.breiteToPhysY(fix.breite));
    const DrawObjectPtr marker = c.getDrawObject("MARKER");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->size(), QSize(10, 10));
    // The marker's origin is its corner, so half of its 10 pixels is taken off in each direction
    // to centre it on the fix.
    EXPECT_EQ(marker->origin(), QPoint(c.laengeToPhysX(fix.laenge) - 5, c.breiteToPhysY(fix.breite) - 5));
    // The charts mirror it: the cursor line at the fix's time.
    const auto line = std::dynamic_pointer_cast<LineObject>(c.getDrawObject("CURSORLINE"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->from().x(), pane.xOf(25));
    EXPECT_TRUE(textOf(c, "TEXT1").startsWith("00:00:25"));

    c.addDrawObjectsMarkerInMap(100000);  // beyond the track: nothing
    test::Display full(QSize(600, 600), false);
    full.c().setFlight(c.flight());
    full.paint();
    full.c().addDrawObjectsMarkerInMap(1);
    // A map that fills the display alone gets a marker of 20 pixels, twice the size used beside
    // the charts.
    EXPECT_EQ(full.c().getDrawObject("MARKER")->size(), QSize(20, 20));
}

// A map alone over places, with the places dialog's editing behind it.
struct PlacesMap {
    // The hosts and places are wired up before the paint, so the map's box is made from these
    // places. With charts a flight is set as well.
    PlacesMap(QSize size = QSize(1600, 1000), bool charts = false) : d(size, charts, true, {"MSL"}) {
        host.editing = &editing;
        d.surface.hostWindow = &host;
        d.surface.bmp = false;
        d.surface.offersLocations = true;
        d.surface.places = {test::place("Kössen", 4766000, 1240000), test::place("Unterberg", 4763000, 1243000)};
        d.surface.places[0]->hoehe = 750;
        if (charts) d.c().setFlight(test::syntheticFlight());
        d.paint();
    }
    // The two hosts come before the display, which reaches them through pointers, so they are
    // destroyed after it.
    test::FakeEditHost editing;
    test::FakeHost host;
    test::Display d;
};

TEST(MouseOnMap, AClickOnAPlaceFindsItWithinAPixel) {
    for (const bool charts : {false, true}) {
        SCOPED_TRACE(charts);
        PlacesMap m(QSize(1600, 1000), charts);
        auto& c = m.d.c();
        if (charts) {
            // Beside the charts the synthetic flight decides the map: put the place on it.
            const TrackRow fix = test::graphValuesOf(c.flight()).track[50];
            m.d.surface.places[0]->breite = fix.breite;
            m.d.surface.places[0]->laenge = fix.laenge;
            m.d.paint();
        }
        const LocationPtr p = m.d.surface.places[0];
        const int x = c.laengeToPhysX(p->laenge);
        const int y = c.breiteToPhysY(p->breite);
        m.d.mouse(kLeftButtonDown, x, y);
        ASSERT_EQ(m.editing.clicks.size(), 1);
        EXPECT_EQ(m.editing.clicks[0].place, p);
        // World units per pixel, divided by 1e5 for degrees: the error that rounding a place to a
        // whole pixel may leave in the position handed over.
        const double degreesPerPixelX = c.fVirtualFactorXGps() / c.faktorX() / 1e5;
        const double degreesPerPixelY = c.fVirtualFactorYGps() / c.faktorY() / 1e5;
        EXPECT_LE(std::abs(m.editing.clicks[0].longitude - p->laenge / 1e5), degreesPerPixelX);
        EXPECT_LE(std::abs(m.editing.clicks[0].latitude - p->breite / 1e5), degreesPerPixelY);
        EXPECT_EQ(textOf(c, "TEXTLOCATION0"), p->name);  // the hover box
    }
}

TEST(MouseOnMap, PlacePanelAndItsFlip) {
    PlacesMap m(QSize(800, 600));
    auto& c = m.d.c();
    const LocationPtr p = m.d.surface.places[0];
    const int x = c.laengeToPhysX(p->laenge);
    const int y = c.breiteToPhysY(p->breite);
    // Clears what earlier actions left in the list, because the checks below go by position in it.
    c.removeInteractiveBaroLines(true);
    c.addDrawObjectsLocation(p, x + 10, y, false);
    EXPECT_EQ(textOf(c, "TEXTLOCATION2"), "(750 MSL)");
    const DrawObjectPtr box = c.getDrawObject("XBOX");
    EXPECT_EQ(box->size().height(), 42);
    EXPECT_EQ(c.drawObjects()[3].name, "XBOX");  // right behind the three texts
    EXPECT_EQ(c.drawObjects()[0].name, "TEXTLOCATION2");
    // The box is 10 pixels wider than its text. At 790 of 800 pixels the panel doesn't fit on the
    // right, so it moves left by the text's width plus 30.
    const int w = box->size().width() - 10;
    c.addDrawObjectsLocation(p, 790, y, false);
    EXPECT_EQ(c.getDrawObject("TEXTLOCATION0")->origin().x(), 790 + 5 - (w + 30));
}

TEST(MouseOnMap, AirspacePanels) {
    test::Display d(QSize(800, 600), false);
    auto& c = d.c();
    // Nothing is painted in this test, so the graphics must be set up by hand before a panel can
    // be placed.
    c.initGraphics();
    auto a = test::polygonAirspace("TMA Innsbruck", "D", {{47, 11}, {47, 11.5}, {47.5, 11.5}}, 5500);
    a->setTelefon("Innsbruck Radar 119.275");
    c.addDrawObjectsAirspace(a, 100, 300);
    EXPECT_EQ(textOf(c, "TEXTAIRSPACE0"), "TMA Innsbruck");
    // The lower limit is shown in metres too: 5500 ft * 0.3048 = 1676 m. An airspace without a
    // lower limit, as the second one, reads GND.
    EXPECT_EQ(textOf(c, "TEXTAIRSPACE2"), "5500ft AMSL (1676m) - FL95");
    EXPECT_EQ(c.getDrawObject("TEXTBOX")->size().height(), 45);
    // The box stands right behind its four texts in the list and is therefore painted before them.
    EXPECT_EQ(c.drawObjects()[4].name, "TEXTBOX");
    auto ground = test::polygonAirspace("CTR", "CTR", {{47, 11}, {47, 11.5}, {47.5, 11.5}});
    c.removeInteractiveBaroLines(true);
    c.addDrawObjectsAirspace(ground, 700, 300);
    EXPECT_EQ(textOf(c, "TEXTAIRSPACE2"), "GND - FL95");
    // At 700 of 800 pixels the panel goes to the left of the pointer: 155 back for the box and 15
    // in for the text, which puts it at 560.
    EXPECT_EQ(c.getDrawObject("TEXTAIRSPACE0")->origin().x(), 700 - 155 + 15);
}

TEST(MouseOnMap, ClicksGoToTheHostExceptOnAPanButton) {
    PlacesMap m(QSize(800, 600));
    auto& c = m.d.c();
    const int midX = (c.gpsAreaLeftPhys() + c.gpsAreaRightPhys()) / 2;
    const int top = c.gpsAreaTopPhys();
    // The arrows act on the left button. The right one still highlights the arrow, but its click
    // goes to the host like any other.
    m.d.mouse(kRightButtonDown, midX, top - 5);  // right button on the up arrow: handed over
    ASSERT_EQ(m.editing.clicks.size(), 1);
    EXPECT_EQ(m.editing.clicks[0].code, kRightButtonDown);
    EXPECT_TRUE(c.drawEntry("NAVACT"));

    // Centre and span are read before the click, since the click changes the map. With Ctrl held,
    // the up arrow moves the centre by half the visible height.
    const double before = c.mitteY();
    const double span = c.gpsVirtualSpanY();
    setModifierQuery([] { return ModifierState{false, true}; });
    m.d.mouse(kLeftButtonDown, midX, top - 5);
    setModifierQuery({});
    EXPECT_EQ(m.editing.clicks.size(), 1);  // not handed over
    EXPECT_NEAR(c.mitteY() - before, span / 2, 1e-6);

    m.d.mouse(kMouseMove, 400, 300);
    EXPECT_EQ(m.editing.clicks.size(), 1);  // moves are not clicks
}

TEST(MouseOnMap, DoubleClickHandsOverAPlaceOrANewOne) {
    PlacesMap m(QSize(800, 600));
    auto& c = m.d.c();
    const LocationPtr p = m.d.surface.places[1];
    m.d.mouse(kLeftDoubleClick, c.laengeToPhysX(p->laenge), c.breiteToPhysY(p->breite));
    ASSERT_EQ(m.editing.taken.size(), 1);
    EXPECT_EQ(m.editing.taken[0], p);

    // Away from any place, a double click makes a new one with a standard name at the clicked
    // position. The click holds degrees and the place units of 1e-5 degrees, hence the factor and
    // the tolerance of one unit.
    m.d.mouse(kLeftDoubleClick, 30, 30);
    ASSERT_EQ(m.editing.taken.size(), 2);
    EXPECT_EQ(m.editing.taken[1]->name, pdbTxt(14053));
    EXPECT_NEAR(m.editing.taken[1]->laenge, m.editing.clicks.last().longitude * 1e5, 1);

    // Neither while a route is edited nor while the host wants a selection is a place handed over.
    // The mode is cleared in between so that each condition is tested by itself.
    m.editing.mode = "ROUTE";
    m.d.mouse(kLeftDoubleClick, 30, 30);
    EXPECT_EQ(m.editing.taken.size(), 2);
    m.editing.mode.clear();
    m.host.wanted = "SELECT";
    m.d.mouse(kLeftDoubleClick, 30, 30);
    EXPECT_EQ(m.editing.taken.size(), 2);
}

// Steps through the states of editing on one map. Each mouse move removes the overlay of the move
// before and builds a new one from what the hosts report, so changing the hosts and moving again
// is enough.
TEST(MouseOnMap, EditOverlay) {
    PlacesMap m(QSize(800, 600));
    auto& c = m.d.c();
    auto edited = test::polygonAirspace("new", "R", {{47.64, 12.38}, {47.66, 12.42}, {47.62, 12.43}});
    m.host.edited = edited;
    // The list holds shared pointers to the airspace's own points, so a point moved by the mouse
    // shows its new position here as well.
    const AirspacePointList points = edited->points();

    m.editing.nearest = points.last();
    m.d.mouse(kMouseMove, 400, 300);
    auto arrow = std::dynamic_pointer_cast<PolygonObjectExtended>(c.getDrawObject("CROSSLEFT"));
    ASSERT_TRUE(arrow);
    // The arrow at the nearest point is blue for the last point and red for the first.
    EXPECT_EQ(arrow->pen()->color(), QColor(0, 0, 255));
    EXPECT_TRUE(c.getDrawObject("EDITEDAIRSPACE1"));
    EXPECT_TRUE(c.getDrawObject("EDITEDAIRSPACE2"));
    EXPECT_TRUE(textOf(c, "TEXTLOC_AIR").contains("N"));  // the pointer's position
    m.editing.nearest = points.first();
    m.d.mouse(kMouseMove, 400, 300);
    arrow = std::dynamic_pointer_cast<PolygonObjectExtended>(c.getDrawObject("CROSSLEFT"));
    EXPECT_EQ(arrow->pen()->color(), QColor(255, 0, 0));

    // Moving the first point: it follows the pointer, one red line to its neighbour.
    m.editing.moving = points.first();
    m.d.mouse(kMouseMove, 420, 310);
    EXPECT_FALSE(c.getDrawObject("EDITEDAIRSPACE1"));
    EXPECT_TRUE(c.getDrawObject("EDITEDAIRSPACE2"));
    EXPECT_NEAR(points.first()->laenge, c.worldXToLaenge(c.graphics()->worldX(420)) / 1e5, 1e-9);
    // Released before the next part, otherwise further moves would go on dragging the first point.
    m.editing.moving.reset();

    // The route grows from its end: one line.
    edited->shortName = "ROUTE";
    m.d.mouse(kMouseMove, 400, 300);
    EXPECT_TRUE(c.getDrawObject("EDITEDAIRSPACE1"));
    EXPECT_FALSE(c.getDrawObject("EDITEDAIRSPACE2"));
    EXPECT_TRUE(c.getDrawObject("TEXTLOC_RT0"));

    // One point: a circle follows the pointer, not while selecting.
    auto single = test::polygonAirspace("dot", "R", {{47.64, 12.40}});
    m.host.edited = single;
    m.editing.nearest.reset();
    m.d.mouse(kMouseMove, 500, 300);
    EXPECT_TRUE(c.getDrawObject("EDITEDAIRSPACE0"));
    EXPECT_TRUE(textOf(c, "TEXTLOC_AIR").contains("km)"));
    // While selecting, the circle is gone and the text at the pointer is a fixed hint in place of
    // the position.
    m.host.wanted = "SELECT";
    m.d.mouse(kMouseMove, 500, 300);
    EXPECT_FALSE(c.getDrawObject("EDITEDAIRSPACE0"));
    EXPECT_EQ(textOf(c, "TEXTLOC_AIR"), pdbTxt(98049));

    // With the helper switched off by the host, neither lines nor text follow the pointer.
    m.host.noHelper = true;
    m.d.mouse(kMouseMove, 500, 300);
    EXPECT_FALSE(c.getDrawObject("EDITEDAIRSPACE1"));
    EXPECT_FALSE(c.getDrawObject("TEXTLOC_AIR"));
}

// With a map in the pane zooming changes the map's own factor. With charts alone the request goes
// to the barogram window, and zooming out is passed on just when the factor is above 1.
TEST(MouseOnMap, ZoomGoesToTheMapOrTheBarogramWindow) {
    ChartPane withMap(test::SyntheticTrack{}, true, QSize(1600, 1000));
    const double before = withMap.d.c().factorPercent();
    withMap.d.c().zoomIn();
    EXPECT_GT(withMap.d.c().factorPercent(), before);
    EXPECT_EQ(withMap.window.zoomIns, 0);

    ChartPane charts;
    charts.d.c().zoomIn();
    EXPECT_EQ(charts.window.zoomIns, 1);
    charts.d.c().zoomOut();  // factor 1: nothing
    EXPECT_EQ(charts.window.zoomOuts, 0);
    charts.d.c().setFactor(2);
    charts.d.c().zoomOut();
    EXPECT_EQ(charts.window.zoomOuts, 1);
}

TEST(MouseOnCharts, DoubleClickInAnalysisModeMovesTheWindowsPosition) {
    ChartPane pane;
    pane.window.analysis = true;
    pane.d.mouse(kLeftDoubleClick, pane.xOf(299), 500);
    // The position is a percentage of the last index in whole numbers: 29900 / 599 gives 49. The
    // double click must not set a reference for the difference display.
    EXPECT_EQ(pane.window.position, 299 * 100 / 599);
    EXPECT_FALSE(pane.d.c().diffMode());
}


// A value put into the shared colours and brushes in place of what they would
// make: what the display draws with it came from there, not from a colour of its own.
class PlantedInCache {
public:
    // The value lasts as long as this object, so it needs a named variable; a temporary would take
    // the entry out again at once. After the removal the colour is made anew when next asked for.
    PlantedInCache(const QString& key, const QVariant& value) : key_(key) { addGlobal(key, value); }
    ~PlantedInCache() { funGlobal(GlobalAction::Kill, key_); }

private:
    QString key_;
};

TEST(MouseColours, TheTrackPointInformationTakesItsColoursFromTheCache) {
    const QColor planted(1, 2, 3);
    // Planted before the pane exists, because the pane paints as soon as it is built.
    const PlantedInCache red(colorKey(255, 0, 0), QVariant::fromValue(planted));
    test::SyntheticTrack t;
    t.climb = -1.25;
    ChartPane pane(t);
    pane.d.mouse(kMouseMove, pane.xOf(10), 500);
    EXPECT_EQ(std::dynamic_pointer_cast<TextObject>(pane.d.c().getDrawObject("TEXT3"))->colour(), planted);
    // A colour first asked for is made and kept: climbing is green.
    funGlobal(GlobalAction::Kill, colorKey(0, 128, 0));
    test::SyntheticTrack up;
    ChartPane climbing(up);
    climbing.d.mouse(kMouseMove, climbing.xOf(10), 500);
    // The entry was removed before this pane was built, so finding it now shows that the drawing
    // put it there.
    EXPECT_TRUE(isGlobal(colorKey(0, 128, 0)));
    EXPECT_EQ(std::dynamic_pointer_cast<TextObject>(climbing.d.c().getDrawObject("TEXT3"))->colour(), QColor(0, 128, 0));
}

TEST(MouseColours, TheEditMarkersTakeTheirColoursFromTheCache) {
    // Blue and red are replaced by two different values, so the check also tells which of the two
    // the arrow took: blue's for the last point, red's for the first.
    const PlantedInCache blue(colorKey(0, 0, 255), QVariant::fromValue(QColor(4, 5, 6)));
    const PlantedInCache red(colorKey(255, 0, 0), QVariant::fromValue(QColor(7, 8, 9)));
    PlacesMap m(QSize(800, 600));
    auto edited = test::polygonAirspace("new", "R", {{47.64, 12.38}, {47.66, 12.42}, {47.62, 12.43}});
    m.host.edited = edited;
    m.editing.nearest = edited->points().last();
    m.d.mouse(kMouseMove, 400, 300);
    auto arrow = std::dynamic_pointer_cast<PolygonObjectExtended>(m.d.c().getDrawObject("CROSSLEFT"));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->pen()->color(), QColor(4, 5, 6));
    m.editing.nearest = edited->points().first();
    m.d.mouse(kMouseMove, 400, 300);
    arrow = std::dynamic_pointer_cast<PolygonObjectExtended>(m.d.c().getDrawObject("CROSSLEFT"));
    EXPECT_EQ(arrow->pen()->color(), QColor(7, 8, 9));
}

TEST(MouseColours, ThePaintErasesWithTheCachedBackground) {
    const PlantedInCache background(colorKey(217, 224, 225), QVariant::fromValue(QColor(10, 200, 30)));
    test::Display d(QSize(400, 300), true);  // a flight pane before its flight: only the erased canvas
    const QImage picture = d.paint();
    // One pixel at the corner and one in the middle, to show that the whole canvas is erased with
    // the planted colour and not just its edge.
    EXPECT_EQ(test::pixelAt(picture, 1, 1), QColor(10, 200, 30));
    EXPECT_EQ(test::pixelAt(picture, 200, 150), QColor(10, 200, 30));
}

}  // namespace
}  // namespace vs
