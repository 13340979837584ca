// The places dialog's map side as the pilot steers it: the own map's wheel and keys, the
// map taking the keyboard from the lists, the route on the own map, the bare map of an
// empty list, and what the web map page reports (a dragged place, the space bar).

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/route_list_box.h"
#include "places/route_point.h"
#include "places_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::test {
namespace {

class MapSideTest : public PlacesTest {
protected:
    MapSideTest() {
        list = LocationList::create();
        list->locations = {place("Koessen", 47.66, 12.40, 930), place("Unterberg", 47.68, 12.45, 1200),
                           place("Walchsee", 47.64, 12.32, 660)};
        // The window the pilot works in is this one.
        placeViewsServices().isTopMostWindow = [](PlaceListOwner*) { return true; };
        placeViewsServices().editLocation = [this](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
            offered.append(r.place);
            return std::nullopt;
        };
    }
    std::unique_ptr<DlgLocations> open(bool ownMaps) {
        currentConfig()->ownMaps = ownMaps;
        auto d = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 800,
                                                QStringLiteral("DLGLOCATIONS1"));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        auto surface = std::make_unique<FakeWebMap>(d.get());
        web = surface.get();
        d->setWebMap(std::move(surface));
        d->fillLocationsFrom(list);
        d->show();
        return d;
    }
    // Everything shown on the own map.
    static void showAll(DlgLocations& d) {
        d.mainListAdapter()->selectAll();
        d.mainListAdapter()->setCurrentItemNo(1);
        d.showSelectedLocationsNow();
    }
    static GeoRectangle shownArea(DlgLocations& d) { return *d.graphicsController()->currentRectangle(); }

    LocationListPtr list;
    FakeWebMap* web = nullptr;
    QList<LocationPtr> offered;
};

TEST_F(MapSideTest, TheOwnMapZoomsWithTheWheelAndPansAndZoomsWithTheKeys) {
    auto d = open(true);
    showAll(*d);
    ASSERT_FALSE(d->mapPane()->isHidden());
    const GeoRectangle start = shownArea(*d);
    const QPointF at(100, 100);
    QWheelEvent in(at, d->mapPane()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(d->mapPane(), &in);
    const GeoRectangle zoomed = shownArea(*d);
    EXPECT_LT(zoomed.laengeMax() - zoomed.laengeMin(), start.laengeMax() - start.laengeMin());
    QWheelEvent out(at, d->mapPane()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(d->mapPane(), &out);
    EXPECT_GT(shownArea(*d).laengeMax() - shownArea(*d).laengeMin(), zoomed.laengeMax() - zoomed.laengeMin());

    // The keys: a click gives the map the keyboard; an arrow pans, Page Up zooms.
    d->mapPane()->setFocus();
    const GeoRectangle before = shownArea(*d);
    QTest::keyClick(d->mapPane(), Qt::Key_Right);
    EXPECT_GT(shownArea(*d).laengeMin(), before.laengeMin());
    const GeoRectangle panned = shownArea(*d);
    QTest::keyClick(d->mapPane(), Qt::Key_PageUp);
    EXPECT_LT(shownArea(*d).laengeMax() - shownArea(*d).laengeMin(), panned.laengeMax() - panned.laengeMin());
}

TEST_F(MapSideTest, ThePointerOverTheMapHandsItTheKeyboardUntilTheListIsTouched) {
    list->addRoutePoint(*list->locations[0]);
    list->addRoutePoint(*list->locations[1]);
    auto d = open(true);
    showAll(*d);
    EXPECT_FALSE(d->mapControlled().value_or(true));
    QTest::mouseMove(d->mapPane(), QPoint(50, 50));
    QTest::mouseMove(d->mapPane(), QPoint(60, 60));
    EXPECT_TRUE(d->mapControlled().value_or(false));
    // While the pilot steers the map, Delete in the route list takes no route point out.
    ASSERT_EQ(list->routePoints->count(), 2);
    QTest::keyClick(d->routeListBox(), Qt::Key_Delete);
    EXPECT_EQ(list->routePoints->count(), 2);
    // A touch of the grid takes the keyboard back.
    QTest::mouseClick(d->mainListBox()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(d->mapControlled().value_or(true));
}

TEST_F(MapSideTest, TheOwnMapDrawsTheRouteOfTheList) {
    list->addRoutePoint(*list->locations[0], std::make_shared<RoutePointInfo>());
    list->addRoutePoint(*list->locations[1]);
    list->addRoutePoint(*list->locations[2]);
    std::static_pointer_cast<IndexedLocation>(list->routePoints->locations[1])->routePointInfo()->cylinder = 400;
    auto d = open(true);
    showAll(*d);
    QStringList names;
    for (const DrawEntry& e : d->graphicsController()->drawObjects()) names << e.name;
    EXPECT_TRUE(names.contains(QStringLiteral("ROUTE"))) << names.join(' ').toStdString();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("LOCCYL"); }));
}

TEST_F(MapSideTest, SpaceOnTheOwnMapIsGet) {
    auto d = open(true);
    showAll(*d);
    d->mapPane()->setFocus();
    QTest::keyClick(d->mapPane(), Qt::Key_Space);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0]->name, list->locations[0]->name);
}

TEST_F(MapSideTest, AnEmptyListShowsTheBareWebMapForAFirstPlace) {
    list->locations.clear();
    auto d = open(false);
    web->runsPage = true;
    d->showSelectedLocationsNow();
    // The map page itself (zoom buttons, the pilot's first marker), not a blank page.
    ASSERT_EQ(web->data, QStringList{QString()});
    EXPECT_EQ(web->blanks, 0);
}

TEST_F(MapSideTest, APlaceDraggedOnTheWebMapIsAskedAboutAsItIsLetGo) {
    auto d = open(false);
    web->runsPage = true;
    const LocationPtr walchsee = list->locations[2];
    const QString label = walchsee->googleMapsTooltip().section(QLatin1Char('\n'), -1).toUpper();
    web->marked = QStringLiteral("W|") + label + QStringLiteral("|(47.7,12.1)");
    ui.answers = {mb::kIdYes};
    web->report(QStringLiteral("locations"));
    // Answered once the page's own message is through.
    EXPECT_TRUE(ui.boxes.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(13504));
    EXPECT_EQ(walchsee->breite, 4770000);
    EXPECT_EQ(walchsee->laenge, 1210000);
    // The map is shown anew at once: the page no longer reports the move.
    EXPECT_FALSE(web->data.isEmpty());

    // A marker of the pilot's own waits for "Get"; the space bar on the page is "Get".
    web->marked = QStringLiteral("NEW|(NEW HUT)|(47.5,12.2)");
    web->report(QStringLiteral("locations"));
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(offered.isEmpty());
    web->report(QStringLiteral("key"));
    QCoreApplication::processEvents();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0]->name, QStringLiteral("New Hut"));
}

TEST_F(MapSideTest, APlaceTakenFromTheMapIsDrawnAtOnce) {
    placeViewsServices().editLocation = [](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        auto made = std::make_shared<Location>(*r.place);
        return PlaceEditResult{made, false};
    };
    auto d = open(false);
    d->mainListAdapter()->setCurrentItemNo(1);
    d->mainListAdapter()->selectItem(1);
    web->marked = QStringLiteral("NEW|(NEW HUT)|(47.5,12.2)");
    d->pshGet();
    ASSERT_EQ(list->count(), 4);
    ASSERT_TRUE(d->inputTimerActive());
    d->showSelectedLocationsNow();
    QStringList shown;
    for (const WebMapPlace& p : web->shown) shown << p.label;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& l) { return l.contains("New Hut"); }))
        << shown.join('|').toStdString();
}

}  // namespace
}  // namespace vs::test
