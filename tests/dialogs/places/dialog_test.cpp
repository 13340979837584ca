// The places dialog: opening on the global list, size, filters, sort modes, the route
// check after loading, the map rectangle, drawing on the own map, and drops of files and
// of places from another dialog.

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRadioButton>
#include <QUrl>

#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/dlg_route_point_info.h"
#include "dialogs/places/route_list_box.h"
#include "dialogs/places/web_map_places.h"
#include "foundation/texts.h"
#include "places/place_import.h"
#include "tracks/contest_optimization.h"
#include "windows/display/baro_controller.h"
#include "places_fixture.h"
#include "windows/display/display_interfaces.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_clipboard.h"

namespace vs::test {
namespace {

// Runs real places dialogs on lists built in memory and checks grid, route area, map and list
// contents after commands, map clicks, drops and closing. The fixture fills the global list with
// two places and one airspace, open() shows that list or one passed in, and gridNames() reads back
// what the filters let through. Message boxes are answered from ui, and program services are
// replaced by callbacks. Dialogs on the global list work on the very object the test holds, so a
// place added through one dialog is seen by the others.
class DialogTest : public PlacesTest {
protected:
    DialogTest() {
        // The order counts: the closing test takes index 0 as Koessen and index 1 as Unterberg.
        // Grid checks do not depend on it, because gridNames() sorts.
        global->locations = {place("Koessen", 47.66, 12.4, 930), place("Unterberg", 47.67, 12.43, 1200),
                             airspace("CTR Salzburg", 47.7, 12.9, 47.9, 13.1)};
    }
    // A dialog on the global list, or on a list of its own (routes belong to those only).
    std::unique_ptr<DlgLocations> open(int w = 1200, int h = 900, const QString& sym = QStringLiteral("DLGLOCATIONS"),
                                       LocationListPtr list = nullptr) {
        // The symbol also identifies the dialog as a drag source, so two dialogs that exchange
        // places need different ones; places dropped under a dialog's own symbol are turned down.
        auto d = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), w, h, sym);
        // The unique_ptr owns the dialog. With delete-on-close left on, a successful close() would
        // have Qt delete it as well.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->fillLocationsFrom(list ? list : global);
        return d;
    }
    static QStringList gridNames(DlgLocations& d) {
        QStringList n;
        // Grid items are numbered from 1 to itemCount() inclusive, unlike the index into
        // locations, which starts at 0.
        for (int i = 1; i <= d.mainListBox()->itemCount(); ++i) n << d.mainListBox()->getItemValue(i)->name;
        n.sort();
        return n;
    }
};

TEST_F(DialogTest, OpensOnTheGlobalListAtLeast800By600) {
    auto d = open(300, 200);
    // No smaller than the program's windows share (without a main window, its rule).
    EXPECT_EQ(d->minimumSize(), QSize(1024, 580));
    // Of the 300 by 200 asked for, the width stops at the minimum of 1024. The height becomes 600,
    // above the minimum of 580, so a second lower bound applies when the dialog opens.
    EXPECT_EQ(d->size(), QSize(1024, 600));
    EXPECT_EQ(gridNames(*d), (QStringList{"CTR Salzburg", "Koessen", "Unterberg"}));
    EXPECT_EQ(d->sortCombo()->count(), 10);
    EXPECT_EQ(d->sortMode().value(), QStringLiteral("RESET"));
    // Each code has a comma on both sides, the outer ones included, so ",S," can be looked up
    // without hitting part of a longer code. An empty filter is therefore a single comma and not
    // an empty text.
    EXPECT_EQ(d->locationFilterText(), QStringLiteral(",S,L,B,O,W,T,"));
    EXPECT_TRUE(d->airspaceFilterText().endsWith(QLatin1String("FAI1,FAI2,FAI3,FAIC,")));
    // No route: the grid takes the whole column.
    EXPECT_EQ(d->routeRect().height(), 0);
    auto big = open(1200, 900, QStringLiteral("DLGLOCATIONS1"));
    EXPECT_EQ(big->size(), QSize(1200, 900));
}

TEST_F(DialogTest, AListWithoutFileIsAskedAboutBeforeClosing) {
    auto fresh = LocationList::create();
    fresh->locations = {place("Th1", 47.1, 11.2, 900)};
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), fresh);
    d->show();
    // The answer has to be waiting before close() is called, because the question is asked and
    // answered inside that call.
    ui.answers = {mb::kIdNo};
    EXPECT_FALSE(d->close());
    EXPECT_TRUE(d->isVisible());
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.contains(pdbTxt(13488)));
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(d->close());
    // The program's list and a list with its file close without a question.
    const int asked = ui.boxes.size();
    auto onGlobal = open();
    onGlobal->show();
    EXPECT_TRUE(onGlobal->close());
    // Giving the list a path is enough to count as having a file; the test writes nothing to disk.
    fresh->setFullPath(folder.file("th.cup"));
    auto withFile = open(1200, 900, QStringLiteral("DLGLOCATIONS2"), fresh);
    withFile->show();
    EXPECT_TRUE(withFile->close());
    // Both closes above must have left the number of boxes as it was, which also covers the list
    // that was asked about before it got its path.
    EXPECT_EQ(ui.boxes.size(), asked);
}

TEST_F(DialogTest, AirspaceFilterNoneStillHasFaiAndHidesAirspaces) {
    auto d = open();
    d->runCommand(QStringLiteral("AirspaceFilter_None"));
    // The four FAI codes are not switched off by the None command, so the text never shrinks to a
    // lone comma here as the location filter does below.
    EXPECT_EQ(d->airspaceFilterText(), QStringLiteral(",FAI1,FAI2,FAI3,FAIC,"));
    EXPECT_EQ(gridNames(*d), (QStringList{"Koessen", "Unterberg"}));
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(gridNames(*d).size(), 3);
    d->runCommand(QStringLiteral("LocationFilter_None"));
    EXPECT_EQ(d->locationFilterText(), QStringLiteral(","));
}

TEST_F(DialogTest, SortModeFollowsTheAdapter) {
    auto d = open();
    d->setSortMode(QStringLiteral("NE"));
    EXPECT_EQ(d->sortMode().value(), QStringLiteral("NE"));
    // An empty mode does not mean "no sorting": it reads back as X, while no sorting has the name
    // RESET.
    d->setSortMode(QString());
    EXPECT_EQ(d->sortMode().value(), QStringLiteral("X"));
}

TEST_F(DialogTest, NumberedWaypointsBecomeARouteAfterLoading) {
    auto file = LocationList::create();
    file->locations = {place("WP001", 47.0, 11.0), place("WP002", 47.1, 11.1), place("WP003", 47.2, 11.2)};
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    // The argument asks for the route check. WP001 to WP003 run on without a gap, so all three
    // become route points, the first place is marked as start and the last as landing.
    d->postLoad(true);
    ASSERT_TRUE(file->hasRoutePoint());
    EXPECT_EQ(file->routePoints->locations.size(), 3);
    EXPECT_TRUE(file->locations.first()->start);
    EXPECT_TRUE(file->locations.last()->land);
    // The route area has two heights in these tests: 150 when the list has a route and 0 when it
    // has none.
    EXPECT_EQ(d->routeRect().height(), 150);
}

TEST_F(DialogTest, AListOpensWithItsFirstPlaceChosenSoTheMapShowsIt) {
    auto file = LocationList::create();
    file->locations = {place("Buchenberg", 47.6, 10.7), place("Tegelberg", 47.6, 10.8)};
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    d->postLoad(false);
    LocationListAdapter* adapter = d->mainListAdapter();
    EXPECT_EQ(adapter->selectedCount(), 1);
    // Selection and current item are kept separately in the adapter. Both must point at the same
    // place after loading, or the map and the grid's cursor would speak of different places.
    EXPECT_EQ(adapter->firstSelected(), adapter->currentItemNo());
}

TEST_F(DialogTest, RouteCheckLeavesOtherListsAlone) {
    // Three lists that must not turn into a route: one with a gap (WP002 is absent), one with a
    // single numbered place, and an empty one.
    for (const QStringList& names : {QStringList{"WP001", "WP003"}, QStringList{"WP001"}, QStringList{}}) {
        auto file = LocationList::create();
        for (const QString& n : names) file->locations.append(place(n, 47.0, 11.0));
        auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
        d->postLoad(true);
        EXPECT_FALSE(file->hasRoutePoint()) << names.join(',').toStdString();
        // The empty list takes part in the loop too, and first() may not be called on it.
        if (!file->locations.isEmpty()) {
            EXPECT_FALSE(file->locations.first()->start);
        }
    }
    auto file = LocationList::create();
    file->locations = {place("WP001", 47.0, 11.0), place("WP002", 47.1, 11.1)};
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    // The numbers follow each other here, but the check is not asked for, so the names alone must
    // not create a route.
    d->postLoad(false);
    EXPECT_FALSE(file->hasRoutePoint());
}

TEST_F(DialogTest, AFilterChangeKeepsTheSelectionAndTheCurrentPlace) {
    auto d = open();
    LocationListView* grid = d->mainListBox();
    // Looks the item up by name each time, because a filter change can renumber the rows. 0 means
    // "not shown", which no real item uses.
    const auto rowOf = [grid](const QString& name) {
        for (int n = 1; n <= grid->itemCount(); ++n)
            if (grid->getItemValue(n)->name == name) return n;
        return 0;
    };
    // The init capture takes the raw pointer under the same name, since a unique_ptr cannot be
    // copied into the lambda. The names are sorted so the comparison does not depend on the order
    // of selection.
    const auto selectedNames = [d = d.get()] {
        QStringList names;
        for (const LocationPtr& p : d->mainListAdapter()->selectedLocations()) names << p->name;
        names.sort();
        return names;
    };
    // Emptied first, so the two items chosen next are the whole selection whatever the dialog had
    // chosen on opening.
    grid->clearSelection();
    grid->selectItem(rowOf(QStringLiteral("Koessen")));
    grid->selectItem(rowOf(QStringLiteral("Unterberg")));
    grid->setCurrentItemNo(rowOf(QStringLiteral("Unterberg")));
    // The airspaces go; the two places stay chosen, the current one stays current.
    d->runCommand(QStringLiteral("AirspaceFilter_None"));
    EXPECT_EQ(gridNames(*d), (QStringList{"Koessen", "Unterberg"}));
    EXPECT_EQ(selectedNames(), (QStringList{"Koessen", "Unterberg"}));
    // Stops the test when no item is current, because the next line would otherwise ask the grid
    // for item 0.
    ASSERT_GT(grid->currentItemNo(), 0);
    EXPECT_EQ(grid->getItemValue(grid->currentItemNo())->name, QStringLiteral("Unterberg"));
    // A place the filter hides is no longer chosen; the others stay.
    grid->clearSelection();
    // This time the filter widens: the airspace returns to the grid unselected, and Koessen must
    // stay chosen even if its item number changes.
    grid->selectItem(rowOf(QStringLiteral("Koessen")));
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(gridNames(*d), (QStringList{"CTR Salzburg", "Koessen", "Unterberg"}));
    EXPECT_EQ(selectedNames(), QStringList{"Koessen"});
}

TEST_F(DialogTest, ClosingBringsTheLogbookListsAndTheFlightEditorUpToDate) {
    QStringList added;
    int refills = 0;
    // Each call is written down as one text, with the two flags as suffixes, so a single list
    // comparison checks values, order and flags together.
    placesServices().addValueToList = [&](const QString& list, const QString& value, bool sort, bool rebuild) {
        added << list + QLatin1Char('=') + value + (sort ? QStringLiteral(" sorted") : QString()) +
                     (rebuild ? QStringLiteral(" rebuilt") : QString());
    };
    placeViewsServices().refillEditorLists = [&] { ++refills; };
    // Koessen gets the start mark and Unterberg the landing mark, both with the same area.
    // AREA=Kaiser is thus expected once for each of them: repeated values reach the service
    // unfiltered. The airspace has neither mark and adds no entry.
    global->locations[0]->start = true;
    global->locations[0]->area = QStringLiteral("Kaiser");
    global->locations[1]->land = true;
    global->locations[1]->area = QStringLiteral("Kaiser");
    // A refused close changes nothing.
    auto fresh = LocationList::create();
    fresh->locations = {place("Th1", 47.1, 11.2, 900)};
    auto unsaved = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), fresh);
    unsaved->show();
    ui.answers = {mb::kIdNo};
    EXPECT_FALSE(unsaved->close());
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(refills, 0);

    auto d = open();
    d->show();
    EXPECT_TRUE(d->close());
    // Every place unsorted, then the first once more, sorted and forced.
    EXPECT_EQ(added, (QStringList{"START=Koessen", "AREA=Kaiser", "LAND=Unterberg", "AREA=Kaiser",
                                  "START=Koessen sorted rebuilt", "AREA=Kaiser sorted rebuilt"}));
    // The editor lists are refilled once for the whole close, not once for each value handed over.
    EXPECT_EQ(refills, 1);
    // The callback holds references to locals of this test, so it is taken out before they go out
    // of scope.
    placesServices().addValueToList = nullptr;
}

TEST_F(DialogTest, NewRouteMakesTheSelectedPlacesTheRouteOfANewList) {
    global->locations.append(place("Hahnenkamm", 47.43, 12.37, 1660));
    auto d = open();
    LocationListView* grid = d->mainListBox();
    grid->clearSelection();
    for (int n = 1; n <= grid->itemCount(); ++n)
        if (!grid->getItemValue(n)->isAirspace()) grid->selectItem(n);
    // Taken before the command so that the test can show the route's places went into a new list
    // and not into the program's own.
    const auto globalBefore = global->locations.size();
    EXPECT_TRUE(d->runCommand(QStringLiteral("NewRoute")));
    // NewRoute swaps the dialog's list, so it has to be fetched again afterwards; the list the
    // dialog was opened with is no longer the one shown.
    const LocationListPtr list = d->locationList();
    ASSERT_TRUE(list);
    EXPECT_NE(list, global);
    EXPECT_EQ(global->locations.size(), globalBefore);
    ASSERT_TRUE(list->hasRoutePoint());
    // The route in list order, each point named after its place.
    ASSERT_EQ(list->locations.size(), 3);
    ASSERT_EQ(list->routePoints->locations.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list->routePoints->locations[i]->name.endsWith(list->locations[i]->name))
            << list->routePoints->locations[i]->name.toStdString();
    EXPECT_EQ(d->routeRect().height(), 150);
    if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty()) {
        d->show();
        d->grab().save(dir + QStringLiteral("/new-route.png"));
    }
    // Nothing selected: a new empty list without a route.
    grid->clearSelection();
    // The grid pointer stays usable across the list change, as the dialog keeps its grid and only
    // fills it anew. An empty selection is no error: the command succeeds, and the route area
    // closes from 150 back to 0.
    EXPECT_TRUE(d->runCommand(QStringLiteral("NewRoute")));
    EXPECT_TRUE(d->locationList()->locations.isEmpty());
    EXPECT_FALSE(d->locationList()->hasRoutePoint());
    EXPECT_EQ(d->routeRect().height(), 0);
}

TEST_F(DialogTest, WebMapRectangleComesFromTheMapCache) {
    auto d = open();
    auto fake = std::make_unique<FakeWebMap>(d.get());
    FakeWebMap* web = fake.get();
    // Ownership goes to the dialog here. The raw pointer taken just before is the test's only way
    // to reach the fake afterwards and is valid as long as the dialog keeps that map.
    d->setWebMap(std::move(fake));
    d->setMapsActive(true);
    // Until the web map has reported an area there is no rectangle, which is told by an empty
    // optional and not by a rectangle of zeros.
    EXPECT_FALSE(d->visibleRectangle().has_value());
    GeoRectangle box;
    // Positions in lists and rectangles are whole numbers of 1/100000 degree, so 4710000 stands
    // for 47.1 degrees. Map clicks, in contrast, are given in degrees.
    box.setBreiteMin(4710000);
    box.setBreiteMax(4830000);
    box.setLaengeMin(1120000);
    box.setLaengeMax(1290000);
    web->area = box;
    ASSERT_TRUE(d->visibleRectangle().has_value());
    EXPECT_EQ(d->visibleRectangle()->breiteMax(), 4830000);
}

// ---- drawing ----------------------------------------------------------------------------------

class DrawingTest : public DialogTest {
protected:
    // Copying locations copies the pointers: file is a separate list, but its entries are the same
    // place objects the global list holds. Drawing adds to file alone, while a change to one of
    // the shared places would show in both.
    DrawingTest() {
        file = LocationList::create();
        file->locations = global->locations;
        d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
        d->setMapsActive(false);
        // Called on the class and not on this dialog's drawing, so it clears state that would
        // carry over from a drawing made earlier in the same process.
        MapDrawing::resetStart();
    }
    // Hands a position in degrees straight to the dialog, without going through pixels. The result
    // is the finished shape when a double-click completes one, and null when the drawing cannot be
    // finished yet.
    AirspacePtr click(unsigned code, double lat, double lon) {
        return d->mapMouseClick(code, lat, lon, nullptr, nullptr, 0);
    }
    // Clicks the button as the pilot would, so the dialog's own handler sets the mode. The name
    // must be the object name of a radio button in the dialog, as the found pointer is used
    // directly.
    void chooseMode(const char* name) {
        d->findChild<QRadioButton*>(QString::fromLatin1(name))->click();
    }
    LocationListPtr file;
    std::unique_ptr<DlgLocations> d;
};

TEST_F(DrawingTest, RouteOfClicksBecomesRtpPoints) {
    // Replaces the terrain lookup for the whole program by a fixed height, so the 777 found in the
    // first route point shows that its altitude came from here. It is taken out again at the end
    // of the test.
    setRouteAltitudeLookup([](qint32, qint32) { return 777; });
    chooseMode("RBROUTE");
    click(kLeftButtonDown, 47.0, 11.0);
    click(kLeftButtonDown, 47.1, 11.2);
    // Two points and the double-click's press: three, enough for a route.
    click(kLeftButtonDown, 47.3, 11.3);
    // A real double-click arrives as a press followed by the double-click event at the same spot,
    // which is why the last position is sent twice.
    const AirspacePtr drawn = click(kLeftDoubleClick, 47.3, 11.3);
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(file->hasRoutePoint());
    QStringList names;
    // Only the last word of each point's name is compared, because the names may carry other text
    // in front of it.
    for (const LocationPtr& p : file->routePoints->locations) names << p->name.section(QLatin1Char(' '), -1);
    // The double-click's press repeats the last point, which the line keeps once.
    EXPECT_EQ(names, (QStringList{"RTP_01", "RTP_02", "RTP_03"}));
    EXPECT_EQ(file->routePoints->locations.first()->hoehe, 777);
    EXPECT_EQ(d->routeRect().height(), 150);
    EXPECT_FALSE(d->drawing().editing());
    setRouteAltitudeLookup(nullptr);
}

TEST_F(DrawingTest, TooFewRoutePointsKeepDrawing) {
    chooseMode("RBROUTE");
    click(kLeftButtonDown, 47.0, 11.0);
    click(kLeftButtonDown, 47.1, 11.1);
    // The double-click repeats the second position, so just two distinct points exist. That is too
    // few for a route: nothing is returned and the list gets no route points.
    EXPECT_EQ(click(kLeftDoubleClick, 47.1, 11.1), nullptr);
    EXPECT_FALSE(file->hasRoutePoint());
}

TEST_F(DrawingTest, TheRouteBeingDrawnShowsItsBestContestResult) {
    // The contest result in the map text comes from this optimizer, which has to be installed
    // before the route is drawn.
    installContestOptimizer();
    d->show();
    for (int n = 1; n <= d->mainListBox()->itemCount(); ++n) d->mainListBox()->selectItem(n);
    // Shows the selection at once, where a click in the grid would reach the map only after its
    // delay. The map's area then covers the list's places, and the triangle drawn next lies inside
    // it.
    d->showSelectedLocationsNow();
    chooseMode("RBROUTE");
    // A triangle within the shown area of the list's places.
    click(kLeftButtonDown, 47.68, 12.45);
    click(kLeftButtonDown, 47.85, 12.50);
    click(kLeftButtonDown, 47.75, 12.95);
    // Grabbing makes the pane paint itself straight away, before the test turns positions into
    // pixels.
    d->mapPane()->grab();
    BaroGraphicsController* c = d->graphicsController();
    ASSERT_TRUE(c);
    // The pointer back near the start closes the triangle.
    // The pixel the map reads as that position (the kit counts y from the bottom, the pane
    // from the top).
    const auto nearest = [](int size, const std::function<double(int)>& value, double wanted) {
        // Tries every pixel and keeps the closest, so no inverse of the map's projection is needed
        // and it does not matter whether values rise or fall along the axis. With equal distances
        // the lower pixel stays.
        int best = 0;
        for (int i = 1; i < size; ++i)
            if (std::abs(value(i) - wanted) < std::abs(value(best) - wanted)) best = i;
        return best;
    };
    Graphics& g = *c->graphics();
    // 1246000 and 4769000 are 12.46 and 47.69 degrees, a hundredth of a degree from the first
    // corner at 47.68 and 12.45.
    const int px = nearest(g.getDeviceWidth(), [&](int x) { return c->worldXToLaenge(g.worldX(x)); }, 1246000);
    const int py = nearest(g.getDeviceHeight(), [&](int y) { return c->worldYToBreite(g.worldY(y)); }, 4769000);
    // Turns the y axis over: in a pane 600 high, a map pixel of 150 counted from the bottom lies
    // at 450 from the top.
    const QPointF at(px, g.getDeviceHeight() - py);
    QMouseEvent move(QEvent::MouseMove, at, d->mapPane()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(d->mapPane(), &move);
    // The pane hands a move on once the pointer rests.
    QElapsedTimer rest;
    // The text appears some time after the move, so events are processed until its first line
    // exists, for 5 seconds at the longest.
    rest.start();
    while (!c->getDrawObject(QStringLiteral("TEXTLOC_RT0")) && rest.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList lines;
    // The text lines are separate draw objects numbered from 0; the first number without an object
    // ends the list.
    for (int i = 0; c->getDrawObject(QStringLiteral("TEXTLOC_RT") + QString::number(i)); ++i)
        lines << *c->getDrawObject(QStringLiteral("TEXTLOC_RT") + QString::number(i))->text();
    // Guards the fixed indexes below, which would otherwise reach past the end of a short list.
    ASSERT_GE(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines[1].trimmed().startsWith(QLatin1String("1:")));
    EXPECT_TRUE(lines[3].trimmed().startsWith(QLatin1String("3:")));  // the leg to the pointer
    const QString best = lines.last();
    // Which of the three texts leads the line depends on how the optimizer rates the shape, so any
    // of them is accepted.
    EXPECT_TRUE(best.startsWith(pdbTxt(10031)) || best.startsWith(pdbTxt(10032)) || best.startsWith(pdbTxt(10033)))
        << best.toStdString();
    EXPECT_TRUE(best.contains(QLatin1String(" Pt/")));
    if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty())
        d->grab().save(dir + QStringLiteral("/route-drawing.png"));
}

TEST_F(DrawingTest, PolygonAndCircleAirspaces) {
    chooseMode("RBAIRSPACE");
    click(kLeftButtonDown, 47.0, 11.0);
    click(kLeftButtonDown, 47.0, 11.2);
    click(kLeftButtonDown, 47.2, 11.2);
    // Three distinct corners make a polygon; the repeated last position adds no fourth. Finishing
    // it also frees the drawing, so the circle below starts without choosing the mode again.
    AirspacePtr polygon = click(kLeftDoubleClick, 47.2, 11.2);
    ASSERT_NE(polygon, nullptr);
    EXPECT_FALSE(polygon->isCircle());
    EXPECT_EQ(polygon->name, pdbTxt(13491));
    EXPECT_EQ(polygon->klasse(), QStringLiteral("X"));

    // With two distinct points the same mode gives a circle: the first click is the centre and the
    // second lies on the edge.
    click(kLeftButtonDown, 47.0, 11.0);
    click(kLeftButtonDown, 47.01, 11.0);
    AirspacePtr circle = click(kLeftDoubleClick, 47.01, 11.0);
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(circle->isCircle());
    auto arc = std::dynamic_pointer_cast<AirspaceArc>(circle->points().first());
    // The clicks are 0.01 degree of latitude apart. One degree is about 111.2 km, which makes a
    // radius of about 1112 m; the margin of 2 m leaves room for the earth radius used.
    EXPECT_NEAR(arc->radius, 1112, 2);
    // The centre of an arc is kept in degrees as a floating-point number, unlike the whole-number
    // breite of a place.
    EXPECT_DOUBLE_EQ(arc->zentrum->breite, 47.0);
}

TEST_F(DrawingTest, EditPointsMoveAndGo) {
    chooseMode("RBAIRSPACE");
    click(kLeftButtonDown, 47.0, 11.0);
    click(kLeftButtonDown, 47.0, 11.2);
    // A press next to a point picks it up, the release moves it.
    click(kLeftButtonDown, 47.0005, 11.2);
    // The press lies 0.0005 degree, roughly 55 m, north of the second corner. That is close enough
    // to grab the corner instead of adding a third one.
    ASSERT_NE(d->editedAirspacePoint(), nullptr);
    click(kLeftButtonUp, 47.3, 11.3);
    EXPECT_EQ(d->drawing().edited()->points().at(1)->breite, 47.3);
    // Still two points: picking one up and releasing it elsewhere changes that point in place and
    // appends nothing.
    EXPECT_EQ(d->drawing().edited()->points().size(), 2);
    // This lookup takes whole numbers of 1/100000 degree, so 4730000 and 1130000 are the 47.3 and
    // 11.3 of the release.
    EXPECT_EQ(d->nearestEditPoint(4730000, 1130000), d->drawing().edited()->points().at(1));
    d->resetEditedAirspace();
    EXPECT_FALSE(d->drawing().editing());
}

TEST_F(DrawingTest, SelectByArea) {
    chooseMode("RBSELECT");
    // The clicks enclose 47.6 to 47.665 north and 12.35 to 12.45 east. Koessen at 47.66 and 12.40
    // is inside, Unterberg at 47.67 lies just above the upper edge, and the airspace starts only
    // at 47.7.
    click(kLeftButtonDown, 47.6, 12.35);
    click(kLeftButtonDown, 47.6, 12.45);
    click(kLeftButtonDown, 47.665, 12.45);
    click(kLeftButtonDown, 47.665, 12.35);
    click(kLeftDoubleClick, 47.665, 12.35);
    QStringList selected;
    for (const LocationPtr& p : d->mainListAdapter()->selectedLocations()) selected << p->name;
    EXPECT_EQ(selected, QStringList{"Koessen"});
}

// ---- drops -------------------------------------------------------------------------------------

TEST_F(DialogTest, DroppedPlaceFilesGoIntoAListOfItsOwnNeverIntoTheProgramsList) {
    const QString cup = dataPath(QStringLiteral("places/places.cup"));
    auto onGlobal = open();
    const auto globalBefore = global->locations.size();
    // Files dropped on a dialog showing the program's list are refused as a whole, and they do not
    // land in the place clipboard either.
    EXPECT_FALSE(onGlobal->dropFiles({cup}));
    EXPECT_EQ(global->locations.size(), globalBefore);
    EXPECT_FALSE(placeClipboard());

    auto file = LocationList::create();
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    EXPECT_TRUE(d->dropFiles({cup}));
    const auto afterCup = file->locations.size();
    EXPECT_GT(afterCup, 0);
    // Two files of one kind: the first only; the ending is read in any letter case.
    const QString lower = folder.file("second.gpx");
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("places/places.gpx")), lower));
    EXPECT_TRUE(d->dropFiles({lower, cup}));
    const auto afterGpx = file->locations.size();
    EXPECT_GT(afterGpx, afterCup);
    // Unknown endings and IGC files without thermal detection add nothing.
    EXPECT_FALSE(d->dropFiles({dataPath(QStringLiteral("places/Alps.mp"))}));
    // Flights are searched for thermals only once the configuration holds limits for it, as
    // DroppedFlightsShowTheirProgress sets them. None are set here, so the flight is turned down.
    EXPECT_FALSE(d->dropFiles({dataPath(QStringLiteral("igc/midnight.igc"))}));
    EXPECT_EQ(file->locations.size(), afterGpx);
    EXPECT_EQ(global->locations.size(), globalBefore);
}

TEST_F(DialogTest, AShellDropOnTheWindowReadsTheFiles) {
    auto file = LocationList::create();
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    d->show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dataPath(QStringLiteral("places/places.cup")))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the dialog and handled before the call returns, so the mime data may live
    // on the stack.
    QCoreApplication::sendEvent(d.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &drop);
    EXPECT_GT(file->locations.size(), 0);
    // The grid must be filled as well: a drop that only reached the list would leave the pilot
    // looking at an empty dialog.
    EXPECT_GT(d->mainListBox()->itemCount(), 0);
}

TEST_F(DialogTest, PlacesDraggedBetweenTwoDialogs) {
    auto source = open();
    auto other = LocationList::create();
    other->locations = {place("Elsewhere", 45.0, 7.0)};
    auto target = std::make_unique<DlgLocations>(nullptr, QString(), QString(), 800, 600, QStringLiteral("DLGLOCATIONS1"));
    target->fillLocationsFrom(other);
    // The start half: the source puts its selection into the place clipboard.
    source->mainListBox()->selectItem(1);
    // The places themselves travel through the place clipboard; the drag data made below is built
    // from nothing but the source's symbol. Without this copy there would be nothing to drop.
    source->mainListAdapter()->copy();
    ASSERT_TRUE(placeClipboard());
    std::unique_ptr<QMimeData> data(placeDragData(QStringLiteral("DLGLOCATIONS")));
    // The drop half.
    EXPECT_TRUE(target->drop(*data));
    EXPECT_EQ(other->locations.size(), 2);
    // Dropped on its own dialog, nothing is added.
    const auto count = global->locations.size();
    // The symbol names the dialog itself as source. The clipboard still holds its places, so
    // accepting the drop would double them.
    EXPECT_FALSE(source->dropPlaces(QStringLiteral("DLGLOCATIONS")));
    EXPECT_EQ(global->locations.size(), count);
    // Places from another window reach the program's list too (files do not).
    target->mainListBox()->clearSelection();
    // Searched by name, since the earlier drop added a second place and the grid may show the two
    // in either order.
    for (int n = 1; n <= target->mainListBox()->itemCount(); ++n)
        if (target->mainListBox()->getItemValue(n)->name == QLatin1String("Elsewhere")) target->mainListBox()->selectItem(n);
    target->mainListAdapter()->copy();
    std::unique_ptr<QMimeData> back(placeDragData(QStringLiteral("DLGLOCATIONS1")));
    EXPECT_TRUE(source->drop(*back));
    EXPECT_EQ(global->locations.size(), count + 1);
}

}  // namespace
}  // namespace vs::test

namespace vs::test {
namespace {

// The dialog over a shared waypoint file, grabbed for a look (VS_GRAB_DIR names the
// folder of the pictures).
TEST_F(DialogTest, SharedWaypointsOnTheOwnMap) {
    const QString file = QStringLiteral(VS_SHARED_DATA "/waypoints/waypoints.cup");
    // The shared file lies outside the project, so its absence skips the test instead of failing
    // it.
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "shared data not found beside the project";
    QString info;
    LocationListPtr list = readLocationList(file, info, QStringLiteral("waypoints.cup"), QStringLiteral("NONE"),
                                            true, false, true);
    ASSERT_TRUE(list);
    ASSERT_GE(list->locations.size(), 5);
    auto d = open(1200, 800, QStringLiteral("DLGLOCATIONS1"), list);
    d->setMapsActive(false);
    d->show();
    // Five items are selected, and then item 1 is made current, because selection and current item
    // are set independently of each other.
    for (int i = 1; i <= 5; ++i) d->mainListBox()->selectItem(i);
    d->mainListBox()->setCurrentItemNo(1);
    d->showSelectedLocationsNow();
    EXPECT_EQ(d->mapStatus(), LocationDialogWindow::kOwnMap);
    EXPECT_GE(d->locations().size(), 1);
    const QString dir = qEnvironmentVariable("VS_GRAB_DIR");
    // The pictures are made only when a folder is named in the environment; the checks above run
    // either way.
    if (!dir.isEmpty()) {
        QCoreApplication::processEvents();
        d->grab().save(dir + QStringLiteral("/places_own_map.png"));
        d->setMapsActive(true);
        d->showSelectedLocationsNow();
        QCoreApplication::processEvents();
        d->grab().save(dir + QStringLiteral("/places_web_map.png"));
        DlgAddLocation place(nullptr, list);
        place.fillFromLocation(list->locations.first());
        place.show();
        QCoreApplication::processEvents();
        place.grab().save(dir + QStringLiteral("/place_dialog.png"));
        DlgRoutePointInfo point(nullptr, std::make_shared<RoutePointInfo>());
        point.show();
        QCoreApplication::processEvents();
        point.grab().save(dir + QStringLiteral("/route_point_dialog.png"));
    }
}

}  // namespace
}  // namespace vs::test

namespace vs::test {
namespace {

TEST(WebMapPlaces, PositionsFromMapAddresses) {
    struct Case {
        const char* text;
        bool found;
        double lat, lon;
    };
    // A bare pair of numbers counts as a position. Turned down are 0,0 although it exists on the
    // globe, 91 because latitude ends at 90, a fragment with letters in place of the latitude, and
    // a local file address even though its fragment would be readable.
    const Case cases[] = {
        {"https://www.openstreetmap.org/#map=13/47.66000/12.40000", true, 47.66, 12.4},
        {"https://www.openstreetmap.org/?mlat=47.1&mlon=11.2#map=12/47.1/11.2", true, 47.1, 11.2},
        {"https://www.google.com/maps/place/Foo/@47.6612,12.4021,15z", true, 47.6612, 12.4021},
        {"https://maps.example.org/maps?q=-33.85,151.21", true, -33.85, 151.21},
        {"47.5, 11.1", true, 47.5, 11.1},
        {"0,0", false, 0, 0},
        {"91, 11", false, 0, 0},
        {"https://www.openstreetmap.org/#map=13/abc/12.4", false, 0, 0},
        {"file:///etc/passwd#map=1/47/11", false, 0, 0},
        {"hello", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto p = positionFromMapText(QString::fromLatin1(c.text));
        // Ends the test at the first text judged wrongly, and the message names that text. The
        // values are compared only where a position was found.
        ASSERT_EQ(p.has_value(), c.found) << c.text;
        if (p) {
            EXPECT_DOUBLE_EQ(p->first, c.lat) << c.text;
            EXPECT_DOUBLE_EQ(p->second, c.lon) << c.text;
        }
    }
}

TEST_F(DialogTest, PlaceTakenFromAPastedMapAddress) {
    auto file = LocationList::create();
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    LocationPtr offered;
    // Stands in for the edit dialog. It remembers the place it was offered and returns a renamed
    // copy, so the test can tell what was proposed from what was finally added.
    placeViewsServices().editLocation = [&](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        offered = r.place;
        auto p = std::make_shared<Location>(*r.place);
        p->name = QStringLiteral("Landing field");
        return PlaceEditResult{p, false};
    };
    // Text without a position must fail before the editor is opened, which is why no place has
    // been offered afterwards.
    EXPECT_FALSE(d->takeLocationFromWebMap(QStringLiteral("no address")));
    EXPECT_EQ(offered, nullptr);
    EXPECT_TRUE(d->takeLocationFromWebMap(QStringLiteral("https://www.openstreetmap.org/#map=15/47.66/12.4")));
    ASSERT_NE(offered, nullptr);
    // 47.66 degrees from the address becomes 4766000 in the units of a place.
    EXPECT_EQ(offered->breite, 4766000);
    ASSERT_EQ(file->locations.size(), 1);
    EXPECT_EQ(file->locations.first()->name, QStringLiteral("Landing field"));
}

}  // namespace
}  // namespace vs::test

#include <QApplication>
#include <QDragLeaveEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/planner_window.h"
#include "foundation/whole_file.h"
#include "tracks/thermal_limits.h"
#include "ui/browser_control.h"
#include "ui/html_dialog.h"
#include "../../ui/ui_test_helpers.h"

namespace vs::test {
namespace {

TEST_F(DialogTest, AnUnsavedListIsAskedAboutBeforeAnotherIsLoaded) {
    auto fresh = LocationList::create();
    fresh->locations = {place("Just added", 47.1, 11.2, 900)};
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), fresh);
    const QString cup = dataPath(QStringLiteral("places/places.cup"));
    // No: the pilot's places stay.
    ui.fileNames = {cup};
    // A chosen file waits as well, so the list can stay only because the question was answered
    // with No, not because the file selection was empty.
    ui.answers = {mb::kIdNo};
    d->runCommand(QStringLiteral("LoadWayPointList"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(13488) + QLatin1Char(' ') + pdbTxt(96004));
    // Compares the list object itself: the dialog must still hold the same list, not an equal one.
    EXPECT_EQ(d->locationList(), fresh);
    // Yes: the file's list comes in.
    ui.fileNames = {cup};
    ui.answers = {mb::kIdYes};
    d->runCommand(QStringLiteral("LoadWayPointList"));
    EXPECT_NE(d->locationList(), fresh);
    EXPECT_GT(d->locationList()->count(), 0);
    // The program's list is saved by the program: replacing it asks nothing.
    auto onGlobal = open();
    // Forgets the earlier questions, so the check below covers the dialog on the program's list
    // alone.
    ui.boxes.clear();
    ui.fileNames = {cup};
    onGlobal->runCommand(QStringLiteral("LoadWayPointList"));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_NE(onGlobal->locationList(), global);
}

TEST_F(DialogTest, TheRouteShowsItsResultAboveTheRouteList) {
    auto file = LocationList::create();
    file->locations = {place("A", 47.0, 11.0), place("B", 47.3, 11.0), place("C", 47.15, 11.4)};
    for (const LocationPtr& p : file->locations) file->addRoutePoint(*p);
    // Adding the first place again closes the triangle: three places, four route points.
    file->addRoutePoint(*file->locations[0]);
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    auto* caption = d->findChild<QLabel*>(QStringLiteral("xcInfo"));
    auto* picture = d->findChild<QLabel*>(QStringLiteral("xcBitmap"));
    ASSERT_TRUE(caption && picture);
    EXPECT_EQ(caption->text(), QStringLiteral("  ") + file->routeName());
    EXPECT_FALSE(caption->text().trimmed().isEmpty());
    EXPECT_FALSE(picture->pixmap().isNull());
    // Qt reports a child as visible only while its window is shown, so visibility is checked after
    // show(), the texts and the picture before it.
    d->show();
    EXPECT_TRUE(picture->isVisible());
    grabToPng(d.get(), folder.path(), "places_route_result");
    // Another list shown: the first one's route shows here no more.
    d->fillLocationsFrom(global);
    // A marker text: if the dialog still listened to the old list, recalculating its route would
    // write over it.
    caption->setText(QStringLiteral("kept"));
    file->calcRoute();
    EXPECT_EQ(caption->text(), QStringLiteral("kept"));
}

TEST_F(DialogTest, TheCaptionSaysWhenAirspacesAndWaypointsAreShownTogether) {
    auto d = open();
    d->setListInfo(QStringLiteral("Places"));
    // Selecting everything puts both places and the airspace on the map together, which is what
    // adds the bracketed hint to the caption.
    d->mainListAdapter()->selectAll();
    d->mainListAdapter()->setCurrentItemNo(1);
    d->showSelectedLocationsNow();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Places (") + pdbTxt(96001) + QLatin1Char(')'));
}

TEST_F(DialogTest, AutoSortLeavesSeveralChosenPlacesChosen) {
    currentConfig()->autoSort = true;
    auto d = open();
    d->setSortMode(QStringLiteral("X"));
    LocationListAdapter* a = d->mainListAdapter();
    a->clearSelection();
    // Items 1 and 3 are not neighbours, so a sort that rebuilt the selection from one place or
    // from a row range would show in the count.
    a->selectItem(1);
    a->selectItem(3);
    EXPECT_TRUE(d->performAutoSort(false, true));
    EXPECT_EQ(a->selectedCount(), 2);
    // The selection handler is run as well, because it is the other way a choice leads to an
    // automatic sort.
    d->onMainListBoxSelect();
    EXPECT_EQ(a->selectedCount(), 2);
}

TEST_F(DialogTest, ADragEndsWithItsDropOrAsItLeaves) {
    auto file = LocationList::create();
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    d->show();
    d->setDragging(true);
    // The window system's drag: in over the dialog, out again.
    std::unique_ptr<QMimeData> places(placeDragData(QStringLiteral("DLGLOCATIONS")));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, places.get(), Qt::LeftButton, Qt::NoModifier);
    // Goes to the native window, not to the widget, so Qt's own window layer passes the drag on to
    // the dialog as it does for a real one.
    QCoreApplication::sendEvent(d->windowHandle(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(d->windowHandle(), &leave);
    // The state is optional. Falling back to true makes an unset value fail too, so the dialog
    // must really have stored false.
    EXPECT_FALSE(d->dragging().value_or(true));
    d->setDragging(true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dataPath(QStringLiteral("places/Alps.mp")))});
    // The file kind is unknown and nothing is taken, yet the refused drop ends the drag all the
    // same.
    EXPECT_FALSE(d->drop(data));
    EXPECT_FALSE(d->dragging().value_or(true));
    // A drag started in the grid ends with its QDrag, dropped or not.
    placeViewsServices().startDrag = [&d](QMimeData* dragged, QWidget*) {
        EXPECT_TRUE(d->dragging().value_or(false));
        // The drag service takes over the mime data, so this replacement has to delete it.
        // Returning false reports a drag that ended without a drop.
        delete dragged;
        return false;
    };
    file->locations = {place("A", 47.0, 11.0)};
    // The list was filled directly, behind the adapter's back, so the adapter must read it again
    // before item 1 can be selected.
    d->mainListAdapter()->refreshAll();
    d->mainListAdapter()->selectItem(1);
    EXPECT_FALSE(d->mainListBox()->behaviour().startDrag());
    EXPECT_FALSE(d->dragging().value_or(true));
}

// The progress of a place file being read says what it does in the pilot's language, in
// sentences apart ("Reading places. Please wait …", never "placesPlease").
TEST_F(DialogTest, ADroppedPlaceFileShowsItsReadingInThePilotsLanguage) {
    const QString cup = dataPath(QStringLiteral("places/places.cup"));
    // The language is set for the whole program, so the old one is kept and put back after the
    // loop.
    const QString before = currentLanguage();
    const QStringList expected[] = {{cup, QStringLiteral("Reading places. Please wait …")},
                                    {cup, QStringLiteral("Lecture des lieux. Veuillez patienter …")},
                                    {cup, QStringLiteral("Lese Orte. Bitte warten …")}};
    const char* languages[] = {"ENG", "FRA", "GER"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(languages[i]);
        ASSERT_TRUE(loadLanguage(QString::fromLatin1(languages[i])));
        auto file = LocationList::create();
        auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
        // Earlier rounds have left their progress entries; clearing them makes entry 0 belong to
        // this drop.
        ui.progressSpecs.clear();
        EXPECT_TRUE(d->dropFiles({cup}));
        ASSERT_FALSE(ui.progressSpecs.isEmpty());
        EXPECT_EQ(ui.progressSpecs[0].lines, expected[i]);
    }
    loadLanguage(before);
}

TEST_F(DialogTest, DroppedFlightsShowTheirProgress) {
    // Limits in the configuration switch on the search for thermals in dropped flights, without
    // which the flights would be turned away.
    auto limits = std::make_shared<ThermalLimits>();
    limits->minGain = 100;
    currentConfig()->thermalLimitsErmittlung = limits;
    auto file = LocationList::create();
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    const QString igc = dataPath(QStringLiteral("igc/midnight.igc"));
    // The same flight twice counts as two files. One progress display covers both, and its text
    // carries the number 2.
    d->dropFiles({igc, igc});
    ASSERT_EQ(ui.progressSpecs.size(), 1);
    EXPECT_EQ(ui.progressSpecs[0].lines, QStringList{pdbTxt1(13507, QStringLiteral("2"))});
}

TEST_F(DialogTest, AnAirspaceEditedInTheDialogStaysOneAirspace) {
    auto file = LocationList::create();
    auto ctr = airspace("CTR TEST", 47.0, 11.0, 47.1, 11.1);
    file->locations = {place("A", 47.2, 11.2), ctr};
    // The program's list holds its own airspace of the same name. The edit below must not leave a
    // second copy of it there.
    global->locations.append(airspace("CTR TEST", 47.0, 11.0, 47.1, 11.1));
    auto d = open(1200, 900, QStringLiteral("DLGLOCATIONS1"), file);
    d->mainListAdapter()->moveToLocation(ctr, true);
    // Starts as true, so the test also fails when the timer never reaches the edit dialog.
    bool nameOpen = true;
    // The pilot types over the name and gives a new designation in the real dialog.
    QTimer::singleShot(0, [&nameOpen] {
        // This runs inside the event loop of the modal dialog. It has to be queued before the EDIT
        // command, because that call returns only after the dialog has closed.
        auto* edit = qobject_cast<DlgAddAirspace*>(QApplication::activeModalWidget());
        ASSERT_TRUE(edit);
        nameOpen = edit->nameEdit()->isEnabled();
        // The name field is locked, so the typed letter must have no effect; the old name still
        // finds the airspace afterwards.
        QTest::keyClicks(edit->nameEdit(), QStringLiteral("X"));
        edit->designationEdit()->setText(QStringLiteral("Kufstein CTR"));
        edit->pshAdd();
    });
    d->runCommand(QStringLiteral("EDIT"));
    EXPECT_FALSE(nameOpen);
    ASSERT_EQ(file->countAirspaces(), 1);
    // The lookup still uses the name from before the edit, while the name member carries the new
    // designation. The two are kept apart, so an edited airspace can still be matched with its
    // entry in another list.
    const auto kept = file->getAirspaceByName(QStringLiteral("CTR TEST"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, QStringLiteral("Kufstein CTR"));
    EXPECT_EQ(global->countAirspaces(), 2);  // the Salzburg CTR and this one, once
}

TEST_F(DialogTest, TheProgramsPlannerOpensInItsWindowAndSaysWhenItCannotShow) {
    auto d = open();
    // Without a connection: the window says why it shows no planner.
    placeViewsSettings().plannerAddress = QStringLiteral("https://planner.example/rozuriziz");
    ASSERT_TRUE(d->pshRozuriziz());
    // A QPointer turns null if the window is deleted meanwhile, which a plain pointer would not
    // show.
    QPointer<DlgHtml> planner = plannerWindow();
    ASSERT_TRUE(planner);
    EXPECT_EQ(planner->windowTitle(), pdbTxt(40636));
    // Without a connection, shownPath() is a local page holding the notice and can be read as a
    // file. Online it is the planner's web address.
    const QString notice = file2String(planner->shownPath());
    EXPECT_TRUE(notice.contains(pdbTxt(96002).toHtmlEscaped().toUtf8())) << planner->shownPath().toStdString();
    grabToPng(planner, folder.path(), "planner_offline");
    // Online, the page itself; the same window again.
    placeViewsServices().online = [] { return true; };
    ASSERT_TRUE(d->pshRozuriziz());
    // The window is kept between calls, so a second command reuses it and opens no further one.
    EXPECT_EQ(plannerWindow(), planner.data());
    EXPECT_EQ(planner->shownPath(), QStringLiteral("https://planner.example/rozuriziz?getgpx=Volatiscriptor"));
    // Online, but the server does not answer: the window says so instead of staying blank.
    emit planner->browser()->loadFailed(QUrl(planner->shownPath()));
    // After a failed load the window goes back to a local page, whose text names only the host
    // from the address that was tried.
    EXPECT_TRUE(file2String(planner->shownPath()).contains(pdbTxt1(96009, "planner.example").toHtmlEscaped().toUtf8()));
    // No address of the program's server at all: said so as well.
    placeViewsSettings().plannerAddress = QStringLiteral("/rozuriziz");
    ASSERT_TRUE(d->pshRozuriziz());
    // An address without a host cannot lead to a server, so it gets a text of its own even though
    // the program counts as online.
    EXPECT_TRUE(file2String(planner->shownPath()).contains(pdbTxt(96003).toHtmlEscaped().toUtf8()));
    placeViewsSettings().plannerAddress.clear();
    // The planner window does not close with the command that opened it, so the test deletes it
    // here, after clearing the address it had set.
    delete planner;
}

}  // namespace
}  // namespace vs::test
