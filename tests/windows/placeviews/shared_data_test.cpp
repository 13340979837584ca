// The shared real waypoint files in the place grid and the list box: every place shown, the
// distance order from the home place with the western sector first, and a picture of both
// views (VS_SCREENSHOT_DIR names a folder to keep it).

#include <QFileInfo>
#include <QTest>

#include "../../ui/ui_test_helpers.h"
#include "app/config.h"
#include "windows/placeviews/location_list_box.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

class SharedDataTest : public PlaceViewsTest {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(sharedPath("waypoints/simple.cup")))
            GTEST_SKIP() << "shared data not beside the project";
    }
    // Loads the shared file into the view as the pilot's load does.
    static void load(LocationListAdapter& adapter, const QString& name) {
        LoadRequest r;
        r.fileName = sharedPath(name);
        r.quiet = true;
        ASSERT_TRUE(adapter.load(r)) << name.toStdString();
    }
};

TEST_F(SharedDataTest, EveryWaypointFileShowsItsFivePlaces) {
    auto g = grid();
    for (const char* name : {"waypoints/waypoints.cup", "waypoints/waypoints3.cup", "waypoints/waypoints_geo.wpt",
                             "waypoints/waypoints_compe_geo.wpt",
                             "waypoints/waypoints_ozi.wpt"}) {
        SCOPED_TRACE(name);
        load(*g->adapter(), name);
        EXPECT_EQ(g->itemCount(), 5);
        EXPECT_EQ(g->model()->columnCount(), 3);
        EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxes.last().caption.toStdString() << ": " << ui.boxes.last().text.toStdString();
        // Every row's place sits where the file puts it: one lies in the Andes.
        bool andes = false;
        for (int n = 1; n <= g->itemCount(); ++n) {
            const LocationPtr p = g->getItemValue(n);
            andes = andes || (std::abs(p->breite + 3265333) < 200 && std::abs(p->laenge + 7001167) < 200);
        }
        EXPECT_TRUE(andes);
    }
}

TEST_F(SharedDataTest, DistanceOrderFromHomeWithTheWesternSectorFirst) {
    auto g = grid();
    load(*g->adapter(), "waypoints/simple.cup");
    ASSERT_EQ(g->itemCount(), 8);
    // Home at Meiersberg.
    for (int n = 1; n <= g->itemCount(); ++n)
        if (qRound(g->getItemValue(n)->breite / 1000.0) == 5130) g->setCurrentItemNo(n);
    g->adapter()->enableHome();
    ASSERT_NE(currentConfig()->homeBreite, 0);
    g->adapter()->sortCommand(QStringLiteral("W"));
    // The places by their latitudes (whole hundredths of a degree).
    QStringList names;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        names << QString::number(
            qRound(g->getItemValue(g->model()->index(r, 1).data(PlaceRowModel::RecordRole).toInt())->breite / 1000.0));
    // The reference first; Eddln0 and Weisweiler lie west, nearest first, all others after.
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.first(), "5130");  // Meiersberg
    EXPECT_EQ(names.mid(1, 2), (QStringList{"5141", "5084"})) << names.join(',').toStdString();
    double last = -1;
    for (int r = 1; r < g->model()->rowCount(); ++r) {
        const double d = g->model()->index(r, 0).data(PlaceRowModel::DistanceRole).toDouble();
        EXPECT_GE(d, last);
        last = d;
    }
    EXPECT_GT(last, 100000);  // Sydney: outside the sector
}

TEST_F(SharedDataTest, PictureOfGridAndListBox) {
    window.resize(760, 420);
    auto g = std::make_unique<LocationListView>(&owner, &window);
    g->adapter()->setAirspaceFilter(QStringLiteral(",CTR,R,Q,A,B,C,D,E,F,W,FAI1,FAI2,FAI3,FAIC,"));
    auto box = std::make_unique<LocationListBox>(&owner, &window);
    g->setViewGeometry(QRect(5, 5, 440, 410));
    box->setGeometry(455, 5, 300, 410);
    load(*g->adapter(), "waypoints/simple.cup");
    g->adapter()->locationList()->locations.append(
        airspace(QStringLiteral("CTR Duesseldorf"), QStringLiteral("CTR"), 51.25, 6.65, 51.35, 6.85));
    g->adapter()->getContents();
    load(*box->adapter(), "waypoints/waypoints.cup");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Sorted from Meiersberg with the western places first, two rows selected.
    for (int n = 1; n <= g->itemCount(); ++n)
        if (qRound(g->getItemValue(n)->breite / 1000.0) == 5130) g->setCurrentItemNo(n);
    g->adapter()->sortCommand(QStringLiteral("W"));
    g->selectItem(3);
    g->selectItem(5);
    g->updateCaption();
    box->selectItem(2);
    runEvents(50);
    const QImage image = grabToPng(&window, folder.path(), QStringLiteral("place_views"));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(g->itemCount(), 9);
    EXPECT_EQ(box->count(), 5);
}

}  // namespace
}  // namespace vs::test
