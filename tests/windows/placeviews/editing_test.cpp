// The adapter's editing commands through the grid: a new list from the selection, edits by
// the add/edit dialogs, delete and remove, copy and paste, the route toggled, cleared and
// measured, the airspace test, map symbols and country codes.

#include "foundation/icons_choice.h"
#include "persistence/object_reader.h"
#include "places/thermal_places.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

class EditingTest : public PlaceViewsTest {
protected:
    EditingTest() {
        for (int i = 0; i < 5; ++i)
            global->locations.append(place(QString(QChar('A' + i)), 47 + i * 0.1, 11, 1000, QStringLiteral("Tirol")));
        g = grid();
    }
    // The picker is shared beyond the test and may hold a lambda that captured a test's local
    // variables, so it is cleared here.
    ~EditingTest() override { setCountryCodePicker({}); }

    QStringList names() { return shownNames(*g); }
    // The places of the rows, selected by their names.
    void select(const QStringList& which) {
        // Clearing first makes the selection exactly the given names. Item numbers start at 1,
        // unlike the indexes of global->locations.
        g->clearSelection();
        for (int n = 1; n <= g->itemCount(); ++n)
            if (which.contains(g->getItemValue(n)->name)) g->selectItem(n);
    }
    // A list of its own (not the global one) with the global list's places, shown.
    void showOwnList() {
        // Both lists point to the same place objects: an append to one list leaves the other
        // alone, but a change to a shared place shows in both.
        auto own = LocationList::create();
        own->locations = global->locations;
        g->adapter()->setLocationList(own);
        g->adapter()->getContents();
    }

    std::unique_ptr<LocationListView> g;
};

TEST_F(EditingTest, NewListFromTheSelectionOrEmpty) {
    // Starts from an empty text, so the message compared below must have come from newList.
    owner.info = QString();
    select({"B", "D"});
    const LocationPtr b = global->locations[1];
    ASSERT_TRUE(g->adapter()->newList());
    EXPECT_NE(g->adapter()->locationList(), global);
    EXPECT_EQ(names(), (QStringList{"B", "D"}));
    EXPECT_EQ(g->adapter()->locationList()->locations.first(), b);  // the places themselves
    EXPECT_EQ(g->selectedCount(), 2);
    EXPECT_EQ(*owner.info, pdbTxt(14117));

    // With nothing selected the command still replaces the shown list, so the two rows give way to
    // none.
    g->clearSelection();
    g->adapter()->newList();
    EXPECT_EQ(g->itemCount(), 0);
    EXPECT_EQ(g->adapter()->locationList()->count(), 0);
}

TEST_F(EditingTest, EditThroughTheDialogAndCountryCodesOfTheArea) {
    PlaceEditRequest asked;
    // The replaced dialog changes the place itself and returns the same pointer. It sets the code
    // on B alone, so the other four places can get it only from the adapter.
    placeViewsServices().editLocation = [&](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        asked = r;
        r.place->name = QStringLiteral("B2");
        r.place->countryCode = QStringLiteral("A");
        return PlaceEditResult{r.place, false};
    };
    g->setCurrentItemNo(2);
    g->adapter()->edit();
    EXPECT_EQ(asked.list, global);
    EXPECT_EQ(asked.owner, &window);
    EXPECT_TRUE(names().contains("B2"));
    EXPECT_EQ(g->currentLocation()->name, "B2");
    // The new code reaches the places of its area, and is offered next time.
    for (const LocationPtr& p : global->locations) EXPECT_EQ(p->countryCode, "A") << p->name.toStdString();
    QString offered;
    setCountryCodePicker([&](const QString& code, const QString&) -> std::optional<QString> {
        offered = code;
        return std::nullopt;
    });
    g->adapter()->setCountryCode();
    EXPECT_EQ(offered, "A");
    EXPECT_GT(owner.autoSorts, 0);

    // A cancelled dialog changes nothing; a task place is not edited at all.
    int calls = 0;
    // An empty optional means the dialog was cancelled. The counter tells a cancelled dialog from
    // one that was not opened: it reaches 1 here and stays at 1 for the turn point.
    placeViewsServices().editLocation = [&](const PlaceEditRequest&) -> std::optional<PlaceEditResult> {
        ++calls;
        return std::nullopt;
    };
    const QStringList before = names();
    g->adapter()->edit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(names(), before);
    g->currentLocation()->turnPoint = true;
    g->adapter()->edit();
    EXPECT_EQ(calls, 1);
}

TEST_F(EditingTest, ThermalsAndAirspacesGoToTheirOwnDialogs) {
    auto t = Thermal::create();
    t->setCenter(std::make_shared<GeoCoordinate>(4725000, 1115000));
    // The thermal is added before showOwnList copies the places, so both lists hold it. The
    // airspace is added afterwards to the shown list alone, so finding it in the global list later
    // proves that the edit put it there.
    global->locations.append(thermalAsLocation(t));
    auto a = airspace(QStringLiteral("CTR X"), QStringLiteral("D"), 47.2, 11.2, 47.3, 11.5);
    showOwnList();
    g->adapter()->locationList()->locations.append(a);
    g->adapter()->getContents();
    int thermals = 0;
    int airspaces = 0;
    placeViewsServices().editThermal = [&](const PlaceEditRequest&) -> std::optional<PlaceEditResult> {
        ++thermals;
        return std::nullopt;
    };
    placeViewsServices().editAirspace = [&](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        ++airspaces;
        // Returns a changed copy instead of the object passed in, so the adapter has to take over
        // the result. The name is kept, which the search below relies on.
        auto changed = std::dynamic_pointer_cast<Airspace>(safeClone(r.place));
        changed->setCeiling(QStringLiteral("FL95"));
        return PlaceEditResult{changed, false};
    };
    for (int n = 1; n <= g->itemCount(); ++n) {
        const LocationPtr p = g->getItemValue(n);
        if (p->isThermal() || p->isAirspace()) g->adapter()->edit(p);
    }
    EXPECT_EQ(thermals, 1);
    EXPECT_EQ(airspaces, 1);
    // The edited airspace also reaches the global list when another list is shown.
    bool inGlobal = false;
    for (const LocationPtr& p : global->locations) inGlobal = inGlobal || (p->isAirspace() && p->name == "CTR X");
    EXPECT_TRUE(inGlobal);
}

TEST_F(EditingTest, DeleteRowsOrPlacesAndTheNextRowBecomesCurrent) {
    // The current row is C, which is among the deleted ones, so the current row has to move on to
    // D, the next one left.
    g->setCurrentItemNo(3);
    select({"B", "C"});
    // With false the rows go but the places stay: three rows are shown while the global list still
    // counts five.
    g->adapter()->deleteRows(false);
    EXPECT_EQ(names(), (QStringList{"A", "D", "E"}));
    EXPECT_EQ(global->count(), 5);
    ASSERT_TRUE(g->currentLocation());
    EXPECT_EQ(g->currentLocation()->name, "D");
    g->adapter()->getContents();
    EXPECT_EQ(g->itemCount(), 5);  // back after a refill

    select({"A", "E"});
    // This takes the places out of the list itself, so 5 - 2 = 3 remain. Two places are too few
    // for progress to be reported.
    g->adapter()->remove();
    EXPECT_EQ(names(), (QStringList{"B", "C", "D"}));
    EXPECT_EQ(global->count(), 3);
    EXPECT_TRUE(ui.progressSteps.isEmpty());
}

TEST_F(EditingTest, ProgressOnlyBeyondTenPlaces) {
    // The two counts sit on either side of the limit: 10 places report no progress, 11 do.
    for (const int count : {10, 11}) {
        SCOPED_TRACE(count);
        global->locations.clear();
        for (int i = 0; i < count; ++i) global->locations.append(place("P" + QString::number(i), 47, 11 + i * 0.01));
        g->adapter()->getContents();
        g->markAllSuper();
        ui.progressSteps.clear();
        // With true the places leave the global list as well, which is why its count drops to 0.
        g->adapter()->deleteRows(true);
        EXPECT_EQ(global->count(), 0);
        EXPECT_EQ(ui.progressSteps.isEmpty(), count == 10);
    }
}

TEST_F(EditingTest, CopyThenPasteIntoAnotherList) {
    select({"A", "C"});
    g->adapter()->copy();
    ASSERT_TRUE(placeClipboard());
    EXPECT_EQ(placeClipboard()->count(), 2);

    // Pasting into a new, empty list makes sure that the names shown afterwards come from the
    // clipboard.
    auto target = LocationList::create();
    g->adapter()->setLocationList(target);
    g->adapter()->getContents();
    EXPECT_EQ(g->itemCount(), 0);
    g->adapter()->paste();
    EXPECT_EQ(names(), (QStringList{"A", "C"}));
    EXPECT_EQ(placeClipboard()->count(), 2);  // the clipboard stays

    // A thermal in the clipboard is merged with the thermal near it, not added beside it.
    auto near = Thermal::create();
    near->setCenter(std::make_shared<GeoCoordinate>(4725000, 1115000));
    target->locations.append(thermalAsLocation(near));
    g->adapter()->getContents();
    auto t = Thermal::create();
    // Two units from the first thermal in both coordinates, where 100000 units are one degree, so
    // a few metres apart. The target holds A, C and that thermal, and its count stays at 3 after
    // the paste.
    t->setCenter(std::make_shared<GeoCoordinate>(4725002, 1115002));
    auto clip = LocationList::create();
    clip->locations = {thermalAsLocation(t)};
    setPlaceClipboard(clip);
    g->adapter()->paste();
    EXPECT_EQ(target->count(), 3);

    // An empty clipboard pastes nothing.
    funGlobal(GlobalAction::Kill, QStringLiteral("LOCATIONCLIPBOARD"));
    // The clipboard's named global has just been removed, so paste has to cope with having no list
    // at all.
    g->adapter()->paste();
    EXPECT_EQ(target->count(), 3);
}

TEST_F(EditingTest, RouteToggledClearedAndMeasured) {
    // Not in the global list.
    g->adapter()->toggleRoute(true);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14427));
    ui.boxes.clear();

    // The global list refused the route above, so the rest of the test works on a list of its own.
    showOwnList();
    const LocationListPtr own = g->adapter()->locationList();
    own->locations.append(airspace(QStringLiteral("CTR X"), QStringLiteral("D"), 47.2, 11.2, 47.3, 11.5));
    g->adapter()->getContents();
    select({"A", "C", "CTR X"});
    // Three rows are selected, but no route point has been set yet, so a plain message comes up
    // instead of a length.
    g->adapter()->showRouteLength();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14133));
    EXPECT_EQ(ui.boxes.first().caption, "Info");
    ui.boxes.clear();

    const int routeLists = owner.routeLists;
    g->adapter()->toggleRoute(true);
    EXPECT_EQ(own->routePoints->count(), 2);  // the airspace is no route point
    EXPECT_GT(owner.routeLists, routeLists);
    g->adapter()->showRouteLength();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().caption, pdbTxt(14135));
    EXPECT_TRUE(ui.boxes.first().text.contains(QString::number(own->routeLength, 'f', 2)));
    // A lies at 47.0 and C at 47.2 degrees on the same meridian: 0.2 degrees times about 111 km
    // gives 22.2 km.
    EXPECT_NEAR(own->routeLength, 22.2, 0.3);

    // Nothing selected: a place at the home position is appended.
    g->clearSelection();
    g->adapter()->toggleRoute(true);
    ASSERT_EQ(own->routePoints->count(), 3);
    EXPECT_TRUE(own->routePoints->locations.last()->name.endsWith("Dummy"));

    // Maps off: nothing is appended.
    owner.maps = false;
    g->adapter()->toggleRoute(true);
    EXPECT_EQ(own->routePoints->count(), 3);

    g->adapter()->disableAllRoutePoints();
    EXPECT_FALSE(own->hasRoutePoint());
}

TEST_F(EditingTest, MapSymbolsAndCountryCodesOfTheSelection) {
    global->locations.append(airspace(QStringLiteral("CTR X"), QStringLiteral("D"), 47.2, 11.2, 47.3, 11.5));
    g->adapter()->getContents();
    select({"A", "CTR X"});
    ui.choices = {4};
    // The selection holds a place and an airspace, but the blank symbol reaches the place alone.
    // Answer 5 in the second round leaves that blank as it is.
    g->adapter()->setMapSymbol();
    EXPECT_EQ(global->locations[0]->mapSymbol, " ");
    EXPECT_NE(global->locations[5]->mapSymbol, " ");
    ui.choices = {5};
    g->adapter()->setMapSymbol();
    EXPECT_EQ(global->locations[0]->mapSymbol, " ");

    // E moves to another area before the code is set. With A alone selected, A to D take the code
    // through their common area.
    global->locations[4]->area = QStringLiteral("Bayern");
    select({"A"});
    setCountryCodePicker([](const QString&, const QString&) -> std::optional<QString> { return QStringLiteral("A"); });
    g->adapter()->setCountryCode();
    // The whole area takes the code; other areas and airspaces do not.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(global->locations[i]->countryCode, "A");
    EXPECT_TRUE(global->locations[4]->countryCode.isEmpty());
    EXPECT_TRUE(global->locations[5]->countryCode.isEmpty());
}

TEST_F(EditingTest, AirspaceTestCountsTestedAndChanged) {
    g->clearSelection();
    g->adapter()->testAirspaces();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14112));
    ui.boxes.clear();

    global->locations.append(airspace(QStringLiteral("CTR X"), QStringLiteral("D"), 47.2, 11.2, 47.3, 11.5));
    g->adapter()->getContents();
    // All six rows are selected, yet the message counts one: the five ordinary places are skipped.
    g->markAllSuper();
    g->adapter()->testAirspaces();
    ASSERT_EQ(ui.boxes.size(), 1);
    // One airspace: the singular.
    EXPECT_EQ(ui.boxes.first().text, "1 airspace checked; 0 changed its validity.");
    ui.boxes.clear();
    global->locations.append(airspace(QStringLiteral("CTR Y"), QStringLiteral("D"), 47.4, 11.2, 47.5, 11.5));
    g->adapter()->getContents();
    g->markAllSuper();
    g->adapter()->testAirspaces();
    ASSERT_EQ(ui.boxes.size(), 1);
    // With two airspaces the numbers are filled into the text from the table, in the order
    // checked, then changed.
    EXPECT_EQ(ui.boxes.first().text, pdbTxt2(14116, "2", "0"));
}

}  // namespace
}  // namespace vs::test
