// The competition route of a place list: legs, total, scores, display and repair.

#include "foundation/small_services.h"
#include "geo/distance.h"
#include "places/places_fixture.h"
#include "tracks/contest_optimization.h"

namespace vs::test {
namespace {

class RouteTest : public PlacesTest {
protected:
    ~RouteTest() override {
        setOptimizerLibrary({});
        setOptimizedIgcReader({});
    }
    static QString leg(int number, double km) {
        return QStringLiteral("\r\n") + QString::number(number).rightJustified(2) + ":" +
               QString::number(km, 'f', 2).rightJustified(6) + " km";
    }
    static double km(const Location& a, const Location& b) { return a.distanceFrom(b); }

    LocationPtr a = place("Start", 47.0, 11.0, 1500);
    LocationPtr b = place("North", 47.2, 11.0, 900);
    LocationPtr c = place("East", 47.1, 11.3, 800);
};

TEST_F(RouteTest, EmptyOneAndTwoPoints) {
    auto list = LocationList::create();
    QStringList shown;
    list->setRouteBitmapControl([&shown](const QString& s) { shown.append(s); });
    list->setRouteTextControl([&shown](const QString& s) { shown.append(s); });
    list->calcRoute();
    EXPECT_EQ(list->routeLength, 0);
    EXPECT_EQ(list->routeLengthInfo, "");
    EXPECT_EQ(shown, (QStringList{"BMPNONE", "  "}));
    EXPECT_FALSE(list->route());

    list->addRoutePoint(*a);
    EXPECT_EQ(list->routeLengthInfo,
              "Route length:\r\n-------------------------\r\n=    0.00 km");
    EXPECT_EQ(shown.mid(2), (QStringList{"BMPFST", "  simple route"}));
    const auto first = std::static_pointer_cast<IndexedLocation>(list->routePoints->locations[0]);
    EXPECT_EQ(first->name, "TP001 Start");
    EXPECT_TRUE(first->routePointInfo());  // fresh task data

    list->addRoutePoint(*b, nullptr, "Turn");
    EXPECT_EQ(list->routeLengthInfo, "Route length:" + leg(2, km(*a, *b)) +
                                         "\r\n-------------------------\r\n=  " +
                                         QString::number(km(*a, *b), 'f', 2).rightJustified(6) + " km");
    EXPECT_EQ(list->routePoints->locations[1]->name, "TP002 Turn");
    EXPECT_TRUE(list->route());
}

TEST_F(RouteTest, ThreePointsAreScored) {
    installContestOptimizer();
    auto list = LocationList::create();
    QString caption;
    list->setRouteTextControl([&caption](const QString& s) { caption = s; });
    for (const LocationPtr& p : {a, b, c}) list->addRoutePoint(*p);
    const double total = km(*a, *b) + km(*b, *c);
    EXPECT_NEAR(list->routeLength, total, 1e-9);
    const QStringList lines = list->routeLengthInfo.split("\r\n");
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[3], QString(25, '-'));
    EXPECT_EQ(lines[5], "");
    // The best score names the route and its picture.
    EXPECT_TRUE(caption.startsWith("  Route: "));
    EXPECT_TRUE(caption.endsWith(" km"));
    EXPECT_NE(list->routePicture(), "BMPNONE");
    EXPECT_TRUE(lines[6].startsWith("Free distance: ") || lines[6].startsWith("Flat triangle: ") ||
                lines[6].startsWith("FAI triangle: "));
}

TEST_F(RouteTest, LongRoutesGiveValidFixTimes) {
    QString sent;
    setOptimizerLibrary([&sent](const QString& input, int) {
        sent = input;
        return QString();
    });
    auto list = LocationList::create();
    for (int i = 0; i < 61; ++i) list->routePoints->locations.append(place("P", 47.0 + i * 0.01, 11.0));
    list->calcRoute();
    const QStringList records = sent.split("\r\n");
    ASSERT_EQ(records.size(), 122);
    EXPECT_EQ(records[0].mid(1, 6), "000100");
    EXPECT_EQ(records[1].mid(1, 6), "000102");
    EXPECT_EQ(records[116].mid(1, 6), "005900");
    EXPECT_EQ(records[118].mid(1, 6), "010000");
    EXPECT_EQ(records[120].mid(1, 6), "010100");  // point 61: one hour and one minute
    EXPECT_EQ(list->routeName(), "simple route");  // no result: the name stays
}

TEST_F(RouteTest, PlainPlacesInTheRouteAreRepaired) {
    auto list = LocationList::create();
    auto info = std::make_shared<RoutePointInfo>();
    info->cylinder = 400;
    list->routePointInfos = {info};
    list->routePoints->locations = {place("Old", 47.0, 11.0, 900), place("Older", 47.1, 11.0)};
    EXPECT_TRUE(list->checkRouteConsistency());
    const auto p = std::dynamic_pointer_cast<IndexedLocation>(list->routePoints->locations[0]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->index(), 1u);
    EXPECT_EQ(p->hoehe, 900);
    EXPECT_EQ(p->routePointInfo(), info);
    EXPECT_TRUE(std::static_pointer_cast<IndexedLocation>(list->routePoints->locations[1])->routePointInfo());
    EXPECT_TRUE(list->routePointInfos.isEmpty());
    EXPECT_FALSE(list->checkRouteConsistency());

    // A point at 0/0 is no predecessor of the next one.
    list->routePoints->locations = {place("Zero", 0, 0), place("Next", 47.0, 11.0)};
    list->calcRoute();
    EXPECT_EQ(list->routeLength, 0);
    list->clearRoutePoints();
    EXPECT_FALSE(list->hasRoutePoint());
}

}  // namespace
}  // namespace vs::test
