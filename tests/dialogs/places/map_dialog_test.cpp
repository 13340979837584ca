// The map-dialog base: the surfaces, the debounced selection display, what the selection
// puts on the map (limits, the 500 km cut on the own map, the route), the own map's lists
// and the grid's tool tips; the web map's pure texts.

#include <QElapsedTimer>
#include <QTimer>

#include "foundation/message_boxes.h"

#include "dialogs/places/location_dialog_window.h"
#include "geo/geo_point.h"
#include "windows/display/baro_controller.h"
#include "places/route_point.h"
#include "places_fixture.h"
#include "tracks/thermal.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::test {
namespace {

// Drives a real place grid and a LocationDialogWindow whose web map is a recording fake. Tests
// select rows, then ask for a display either through showSelectedLocations(), which waits for the
// selection timer, or through showSelectedLocationsNow(), which acts at once. The outcome is read
// from the fake's counters and shown places, or from the own map's lists and graphics controller.
// The adapter needs its list and contents before rows can be selected, so a test that swaps the
// places calls refreshAll() first. The web map's text functions are tested without a dialog.
class TestMapDialog : public LocationDialogWindow {
public:
    TestMapDialog() : grid(new LocationListView(this, this)) {
        auto fake = std::make_unique<FakeWebMap>(this);
        // The raw pointer is taken before the move, which empties the unique_ptr. It stays valid
        // as long as the window keeps this surface.
        web = fake.get();
        setWebMap(std::move(fake));
    }
    LocationListAdapter* mainListAdapter() override { return grid->adapter(); }
    void updateCaption() override { ++captions; }
    LocationListView* grid;
    FakeWebMap* web;
    int captions = 0;
};

class MapDialogTest : public PlacesTest {
protected:
    MapDialogTest() {
        global->locations = {place("A", 47.0, 11.0), place("B", 47.1, 11.1), place("C", 47.2, 11.2),
                             place("D", 47.3, 11.3), place("E", 47.4, 11.4), place("F", 47.5, 11.5)};
        dialog.grid->adapter()->setLocationList(global);
        dialog.grid->adapter()->getContents();
    }
    QStringList shownLabels() const {
        QStringList labels;
        // Cuts the label at its first " [" so that tests compare bare names; a label without that
        // mark stays whole.
        for (const WebMapPlace& p : dialog.web->shown) labels << p.label.section(QStringLiteral(" ["), 0, 0);
        return labels;
    }
    void select(const QList<int>& items) {
        // Item numbers start at 1, so item 1 is "A". Each call adds to the selection and drops
        // nothing chosen before.
        for (int item : items) dialog.grid->selectItem(item);
    }
    TestMapDialog dialog;
};

TEST_F(MapDialogTest, SurfacesSwitchOnlyOnChange) {
    EXPECT_EQ(dialog.mapStatus(), LocationDialogWindow::kNewMaps);
    dialog.showMapControl(1);
    EXPECT_FALSE(dialog.web->widget()->isHidden());
    EXPECT_TRUE(dialog.mapPane()->isHidden());
    // Hiding the surface by hand leaves a trace: had the second call with mode 1 shown it again,
    // isHidden() would be false.
    dialog.web->widget()->hide();
    dialog.showMapControl(1);  // same mode: nothing shown again
    EXPECT_TRUE(dialog.web->widget()->isHidden());
    dialog.showMapControl(3);
    EXPECT_TRUE(dialog.mapPane()->isHidden());
    EXPECT_EQ(dialog.mapStatus(), 3);
    EXPECT_NE(dialog.graphicsController(), nullptr);
}

TEST_F(MapDialogTest, BurstOfSelectionChangesGivesOneDisplay) {
    dialog.grid->setCurrentItemNo(1);
    select({1, 2});
    // No events are processed between these ten calls, so the timer cannot fire among them and the
    // display count must still be 0.
    for (int i = 0; i < 10; ++i) dialog.showSelectedLocations();
    EXPECT_TRUE(dialog.inputTimerActive());
    EXPECT_EQ(dialog.web->displays, 0);
    // One display, once the selection timer has run out, never before.
    auto* timer = dialog.findChild<QTimer*>(QStringLiteral("inputTimer"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 750);
    EXPECT_TRUE(timer->isSingleShot());
    QElapsedTimer guard;
    guard.start();
    // The 10 second guard keeps a timer that never stops from hanging the test; the assertion
    // after the loop then fails instead. The count is checked before events are processed, while
    // the timer is known to be running.
    while (dialog.inputTimerActive() && guard.elapsed() < 10000) {
        EXPECT_EQ(dialog.web->displays, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_FALSE(dialog.inputTimerActive());
    // Runs whatever the timeout left queued, so that a second display would show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.web->displays, 1);
    EXPECT_EQ(shownLabels(), (QStringList{"A", "B"}));
    // The web map's marker cache is the list shown.
    EXPECT_EQ(dialog.web->markers().size(), 2);
}

TEST_F(MapDialogTest, OpenBoxHoldsTheDisplayBack) {
    dialog.grid->setCurrentItemNo(1);
    select({1});
    setBoxOpen(true);
    // With a delay of 0 the display would be due at once, so two rounds of events are enough to
    // tell "held back" from "not yet due".
    dialog.showSelectedLocations(0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The flag is set through a free function and not on the dialog, so it is taken back here;
    // otherwise it could reach into later tests.
    setBoxOpen(false);
    EXPECT_EQ(dialog.web->displays, 0);
}

TEST_F(MapDialogTest, NoCurrentItemBlanksThePage) {
    // Items count from 1, so 0 means that no item is current.
    dialog.grid->setCurrentItemNo(0);
    dialog.grid->clearSelection();
    dialog.showSelectedLocationsNow();
    EXPECT_EQ(dialog.web->blanks, 1);
    EXPECT_EQ(dialog.web->displays, 0);
}

TEST_F(MapDialogTest, CurrentItemNotSelectedGivesWayToFirstSelected) {
    // Item 1 is current but not selected. "C", the first selected place, therefore leads the
    // display and "A" does not appear.
    dialog.grid->setCurrentItemNo(1);
    dialog.grid->clearSelection();
    select({3, 4});
    dialog.showSelectedLocationsNow();
    EXPECT_EQ(shownLabels(), (QStringList{"C", "D"}));
}

TEST_F(MapDialogTest, LimitOfElementsStopsTheWalkWithANotice) {
    // With six places selected and a limit of 2, "E" and "F" are the ones that fall away.
    currentConfig()->maxElements = 2;
    dialog.grid->setCurrentItemNo(1);
    select({1, 2, 3, 4, 5, 6});
    dialog.showSelectedLocationsNow();
    // The reference place and three more, then the box names the limit.
    EXPECT_EQ(shownLabels(), (QStringList{"A", "B", "C", "D"}));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(13473).replace(QStringLiteral("%1"), QStringLiteral("2")));
}

TEST_F(MapDialogTest, OwnMapLeavesOutPlacesBeyond500Km) {
    const LocationPtr ref = global->locations.first();
    // 500 km north of the reference is about 4.4966 degrees of latitude.
    const double perKm = 1.0 / 111.19492664;
    global->locations = {ref, place("Near", 47.0 + 499.9 * perKm, 11.0), place("Far", 47.0 + 500.2 * perKm, 11.0)};
    dialog.grid->adapter()->refreshAll();
    dialog.setOwnMaps(true);
    dialog.grid->setCurrentItemNo(1);
    select({1, 2, 3});
    dialog.showSelectedLocationsNow();
    EXPECT_TRUE(dialog.reduced());
    EXPECT_EQ(dialog.reducedTo(), QStringLiteral("A"));
    QStringList names;
    for (const LocationPtr& p : dialog.locations()) names << p->name;
    // (Painting adds the places of missing relief tiles.)
    EXPECT_TRUE(names.contains(QStringLiteral("A")));
    EXPECT_TRUE(names.contains(QStringLiteral("Near")));
    EXPECT_FALSE(names.contains(QStringLiteral("Far")));
    EXPECT_EQ(dialog.mapStatus(), LocationDialogWindow::kOwnMap);
}

TEST_F(MapDialogTest, OwnMapFitsEachNewSelection) {
    global->locations = {place("Here", 47.0, 11.0), place("There", 48.2, 12.6)};
    dialog.grid->adapter()->refreshAll();
    dialog.setOwnMaps(true);
    dialog.resize(1000, 700);
    dialog.show();
    dialog.grid->setCurrentItemNo(1);
    select({1});
    dialog.showSelectedLocationsNow();
    // Both places: the map widens to hold the second, not only the first display's area.
    select({1, 2});
    dialog.showSelectedLocationsNow();
    ASSERT_TRUE(dialog.graphicsController());
    const auto area = dialog.graphicsController()->currentRectangle();
    // The two places span 47.0 to 48.2 and 11.0 to 12.6 degrees, in units of 1/100000 degree. The
    // area may be larger than that, so each side is only bounded.
    EXPECT_LE(area->breiteMin(), 4700000);
    EXPECT_GE(area->breiteMax(), 4820000);
    EXPECT_LE(area->laengeMin(), 1100000);
    EXPECT_GE(area->laengeMax(), 1260000);
}

TEST_F(MapDialogTest, RouteShowsSelectionThenRoutePoints) {
    auto file = LocationList::create();
    file->locations = global->locations;
    // The route points lie around 46 degrees, away from the places of the list, and are not
    // selected: they can reach the display only by way of the route.
    file->addRoutePoint(*place("R1", 46.0, 10.0));
    file->addRoutePoint(*place("R2", 46.1, 10.1));
    dialog.grid->adapter()->setLocationList(file);
    dialog.grid->adapter()->refreshAll();
    dialog.grid->setCurrentItemNo(2);
    select({2});
    dialog.showSelectedLocationsNow();
    // The first of the list (the selected place) becomes the reference, not repeated.
    EXPECT_EQ(shownLabels().first(), QStringLiteral("B"));
    EXPECT_EQ(shownLabels().count(QStringLiteral("B")), 1);
    EXPECT_TRUE(shownLabels().last().endsWith(QStringLiteral("R2")));
}

TEST_F(MapDialogTest, OwnMapListsTurnThermalsAndAirspacesIntoAirspaces) {
    auto single = airspace("Box", 47.0, 11.0, 47.1, 11.1);
    auto inList = airspace("List", 47.0, 11.0, 47.1, 11.1);
    // A thermal travels as a Location with its thermal field set, so the list handed over can mix
    // it with airspaces and plain places.
    auto thermal = std::make_shared<Location>();
    thermal->thermal = std::make_shared<Thermal>();
    thermal->breite = 4700000;
    thermal->laenge = 1100000;
    dialog.setInternalItemList(single, {inList, thermal, global->locations.first()});
    // The three are the copy of the single airspace, the airspace of the list and the one made
    // from the thermal. The plain place "A" goes to locations() instead.
    ASSERT_EQ(dialog.airspaces().size(), 3);
    EXPECT_NE(dialog.airspaces().first(), single);  // a copy of the single airspace
    EXPECT_EQ(dialog.airspaces().at(1), inList);    // list airspaces in place
    EXPECT_EQ(dialog.locations().size(), 1);
}

TEST_F(MapDialogTest, CellToolTips) {
    // The altitude is 0 on purpose: the tip must still state "0 MSL" and not treat zero as
    // unknown.
    auto landing = place("Field", 47.0, 11.0, 0);
    landing->mapSymbol = QStringLiteral("L");
    landing->land = true;
    const QString tip = dialog.cellToolTip(*landing);
    const QStringList lines = tip.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1), pdbTxt(12617));
    EXPECT_EQ(lines.at(2), pdbTxt(13151) + QStringLiteral(", ") + pdbTxt(131) + QStringLiteral(": 0 MSL"));
    auto box = airspace("CTR X", 47, 11, 47.1, 11.1);
    // An airspace does not get the three-line tip of a landing place; its complete long name is
    // the whole text.
    EXPECT_EQ(dialog.cellToolTip(*box), box->waypointNameLongComplete());
}

TEST(WebMapTexts, ProperHtml) {
    EXPECT_EQ(properHtml(QStringLiteral("<p>x</p>")), QStringLiteral("<HTML><BODY><p>x</p></BODY></HTML>"));
    const QString body = QStringLiteral("<html><body>x</body></html>");
    // Lower-case tags count as well: a text that already has its frame comes back unchanged and is
    // not wrapped twice.
    EXPECT_EQ(properHtml(body), body);
}

TEST(WebMapTexts, FullUrlEncodesNames) {
    const QString url = fullUrl(QStringLiteral("47.1,11.2"), QStringLiteral("Kössen & (Süd)"));
    EXPECT_TRUE(url.contains(QLatin1String("&ll=47.1%2C11.2&ie=UTF8")));
    // The name is spelt out and travels encoded: no raw blank or "&" from the name.
    EXPECT_FALSE(url.contains(QLatin1Char(' ')));
    EXPECT_TRUE(url.contains(QLatin1String("Koessen")));
    // Round brackets turn into square ones and umlauts are spelt out before the encoding: "(Süd)"
    // becomes "[Sued]" and then "%5BSued%5D".
    EXPECT_TRUE(url.contains(QLatin1String("%5BSued%5D")));
}

TEST(WebMapTexts, AddressOfTheArea) {
    GeoRectangle box;
    box.setBreiteMin(4700000);
    box.setBreiteMax(4720000);
    box.setLaengeMin(1100000);
    box.setLaengeMax(1120000);
    const QString address = webMapAddress(box).toString();
    EXPECT_TRUE(address.startsWith(QLatin1String("https://www.openstreetmap.org/#map=")));
    // The address ends with the middle of the area to five decimals: 47.0 and 47.2 give 47.10000,
    // 11.0 and 11.2 give 11.10000. The zoom level before it is left open.
    EXPECT_TRUE(address.endsWith(QLatin1String("/47.10000/11.10000")));
    // Without places there is no area, so the result is empty and not a rectangle at zero.
    EXPECT_FALSE(boxOfPlaces({}).has_value());
}

}  // namespace
}  // namespace vs::test
