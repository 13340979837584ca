// The adapter's selection commands: select all and visible, the airspace toggles shared by
// every adapter, the stored selection and the place lists made of selections, and the
// selection restored from a stored list.

#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

GeoRectangle box(double south, double west, double north, double east) {
    GeoRectangle r;
    r.setBreiteMin(qRound(south * 100000));
    r.setBreiteMax(qRound(north * 100000));
    r.setLaengeMin(qRound(west * 100000));
    r.setLaengeMax(qRound(east * 100000));
    return r;
}

class SelectionTest : public PlaceViewsTest {
protected:
    SelectionTest() {
        global->locations = {place("Inside", 47.25, 11.25, 0, "Tirol"), place("Outside", 46.0, 10.0, 0, "Tirol"),
                             place("Inside", 47.3, 11.3, 0, "Bayern"),
                             airspace("Near", "D", 47.1, 11.1, 47.2, 11.2), airspace("Far", "C", 45.0, 9.0, 45.1, 9.1)};
        g = grid();
    }
    QStringList selectedNames() {
        QStringList n;
        for (const LocationPtr& p : g->adapter()->selectedLocations()) n << p->waypointNameLong();
        n.sort();
        return n;
    }
    std::unique_ptr<LocationListView> g;
};

TEST_F(SelectionTest, SelectAllAndVisible) {
    const int menus = owner.menus;
    g->adapter()->selectAll();
    EXPECT_EQ(g->selectedCount(), 5);
    EXPECT_EQ(owner.menus, menus + 1);

    g->adapter()->selectVisible();  // no map area: nothing changes
    EXPECT_EQ(g->selectedCount(), 5);
    owner.area = box(47.15, 11.15, 47.5, 11.5);
    g->adapter()->selectVisible();
    EXPECT_EQ(selectedNames(), (QStringList{"Bayern-Inside", "Near", "Tirol-Inside"}));

    // An empty view: nothing selected, the menu still refreshed.
    g->adapter()->setLocationList(LocationList::create());
    g->adapter()->getContents();
    g->adapter()->selectAll();
    EXPECT_EQ(g->selectedCount(), 0);
    EXPECT_EQ(owner.menus, menus + 3);
}

TEST_F(SelectionTest, AirspaceTogglesAreSharedAndNeedMaps) {
    owner.area = box(47.0, 11.0, 47.5, 11.5);
    g->adapter()->toggleAirspaces();
    EXPECT_EQ(selectedNames(), QStringList{"Near"});
    EXPECT_TRUE(LocationListAdapter::airspaceToggleState());
    // The second view finds the state on: its toggle deselects.
    auto other = grid();
    other->adapter()->toggleAllAirspaces();
    EXPECT_EQ(other->selectedCount(), 0);
    other->adapter()->toggleAllAirspaces();
    EXPECT_EQ(other->selectedCount(), 2);
    // Maps off: no change, and the state stays.
    owner.maps = false;
    const bool state = LocationListAdapter::airspaceToggleState();
    const int shown = owner.shown;
    g->adapter()->toggleAirspaces();
    EXPECT_EQ(LocationListAdapter::airspaceToggleState(), state);
    EXPECT_EQ(selectedNames(), QStringList{"Near"});
    EXPECT_EQ(owner.shown, shown + 1);
}

TEST_F(SelectionTest, StoredSelectionAndListsOfTheSelection) {
    g->selectItem(1);
    g->selectItem(3);
    g->adapter()->setSeek(QStringLiteral("AB"));
    g->adapter()->updateLastSelection();
    EXPECT_EQ(g->adapter()->lastSelection(), (QList<int>{1, 3}));
    EXPECT_EQ(g->adapter()->seek(), QString());
    EXPECT_EQ(g->adapter()->lastSelected(), 3);

    const LocationListPtr current = g->adapter()->currentSelectionAsLocationList();
    ASSERT_EQ(current->count(), 2);
    EXPECT_EQ(current->locations.first(), g->getItemValue(1));  // the places themselves

    // After a refill the stored numbers name whatever stands there now.
    global->locations.prepend(place("Aaa", 47.0, 11.0));
    g->adapter()->getContents();
    const LocationListPtr stored = g->adapter()->lastSelectionAsLocationList();
    ASSERT_EQ(stored->count(), 2);
    EXPECT_EQ(stored->locations.first()->name, "Aaa");

    // Restoring by area and name: both rows of a twice-shown place; another area stays off.
    auto wanted = LocationList::create();
    wanted->locations = {place("Inside", 0, 0, 0, "Tirol"), place("Near", 0, 0)};
    g->adapter()->selectFromStoredLocationList(*wanted);
    EXPECT_EQ(selectedNames(), (QStringList{"Near", "Tirol-Inside"}));
}

}  // namespace
}  // namespace vs::test
