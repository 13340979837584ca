// The public OpenAir files beside the project: what becomes airspaces keeps the classes,
// names, limits and geometry their sources state, and the inside test holds on them.

#include <gtest/gtest.h>

#include <QDir>

#include "airspace/airspace.h"
#include "airspace/openair_import.h"
#include "airspace_shapes.h"
#include "geo/distance.h"
#include "places/location_list.h"
#include "places/place_import.h"

namespace vs::test {
namespace {

class SharedOpenAirTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, so the tests below may take the folder for
    // granted.
    void SetUp() override {
        if (!QDir(folder).exists()) GTEST_SKIP() << "shared data not found: " << folder.toStdString();
    }
    // Returns the places with recalc done, so the tests see calculated values. The list of skipped
    // parts that the import gives back is dropped; a test that needs it calls the import itself.
    LocationListPtr read(const char* name) {
        auto list = LocationList::create();
        importOpenAirspaceFile(*list, folder + name, true);
        for (const LocationPtr& p : list->locations) p->recalc();
        return list;
    }
    const QString folder = QStringLiteral(VS_SHARED_DATA) + "/openair/";
};

TEST_F(SharedOpenAirTest, CircleAndPolygonGeometry) {
    const LocationListPtr list = read("openair.txt");
    const AirspacePtr circle = list->getAirspaceByName("Circle-Test");
    ASSERT_TRUE(circle);
    ASSERT_TRUE(circle->isCircle());
    const auto arc = std::static_pointer_cast<AirspaceArc>(circle->points().first());
    EXPECT_EQ(arc->radius, 9261);  // 5 NM
    // The centre is 1°05'30" N, 0°05'30" E: 1 + 5/60 + 30/3600 = 1.091667. The tolerance of 1e-4
    // degrees is about 11 m.
    EXPECT_NEAR(arc->zentrum->breite, 1.091667, 1e-4);
    EXPECT_NEAR(arc->zentrum->laenge, 0.091667, 1e-4);
    // The polygon lies at the radius, within half a percent.
    for (const AirspacePointPtr& p : circle->polygonPoints()) {
        // Takes longitude before latitude and gives kilometres, hence the factor 1000. Half a
        // percent of the radius allows about 46 m for the straight sides of the polygon.
        const double m = distBtwn(arc->zentrum->laenge, arc->zentrum->breite, p->laenge, p->breite,
                                  kDistGreatCircle) * 1000;
        EXPECT_NEAR(m, 9261, 9261 * 0.005);
    }
    // 1000 ft to 2000 ft: 305 m to 610 m.
    const qint32 lat = units(arc->zentrum->breite);
    const qint32 lon = units(arc->zentrum->laenge);
    // The inside test wants longitude first, both in whole units, then the height in metres. 304
    // and 611 below lie one metre outside the limits of 305 and 610.
    EXPECT_TRUE(circle->isAirspacePointInside(lon, lat, 400));
    EXPECT_FALSE(circle->isAirspacePointInside(lon, lat, 611));
    EXPECT_FALSE(circle->isAirspacePointInside(lon, lat, 304));
    // Degrees of longitude that span the radius plus 1000 m, at 111195 m to the degree and
    // shortened by the cosine of the latitude: about 0.0923. Four fifths of it are some 8200 m and
    // lie inside again.
    const double beyond = (9261 + 1000) / 111195.0 / std::cos(arc->zentrum->breite * M_PI / 180);
    EXPECT_FALSE(circle->isAirspacePointInside(lon + units(beyond), lat, 400));
    EXPECT_TRUE(circle->isAirspacePointInside(lon + units(beyond * 0.8), lat, 400));

    const AirspacePtr polygon = list->getAirspaceByName("Polygon-Test");
    ASSERT_TRUE(polygon);
    const double c = 1 + 30 / 60.0 + 30 / 3600.0;
    // Latitude first, in the order of the file: north-west, north-east, south-east, south-west,
    // each 1°30'30" from zero.
    const QList<DegreePair> corners{{c, -c}, {c, c}, {-c, c}, {-c, -c}};
    const AirspacePointList points = polygon->points();
    ASSERT_EQ(points.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i]->breite, corners[i].breite, 1e-9) << i;
        EXPECT_NEAR(points[i]->laenge, corners[i].laenge, 1e-9) << i;
    }
    EXPECT_TRUE(polygon->isAirspacePointInside(0, 0, 400));  // around 0/0 too
    EXPECT_FALSE(polygon->isAirspacePointInside(units(c + 0.01), 0, 400));
}

TEST_F(SharedOpenAirTest, ClassesNamesAndLimits) {
    const LocationListPtr list = read("openair.txt");
    for (const char* k : {"R", "Q", "P", "CTR", "A", "B", "C", "D", "GP", "W", "E", "F", "TMZ", "G", "RMZ"}) {
        const AirspacePtr a = list->getAirspaceByName(QStringLiteral("Class-%1-Test").arg(k));
        ASSERT_TRUE(a) << k;
        EXPECT_EQ(a->klasse(), k);
    }
    struct Limits {
        const char* name;
        const char* floor;
        const char* ceiling;
        qint32 floorFeet;
        bool floorAgl;
    };
    // The texts come back as the file writes them, while the number is in feet: 100 m / 0.3048
    // gives 328. UNLIM and UNLIMITED are kept as two different texts.
    for (const Limits& l : {Limits{"Height-Test-1", "SFC", "2000 ft", 0, false},
                            Limits{"Height-Test-2", "0", "FL 65", 0, false},
                            Limits{"Height-Test-3", "100 Agl", "UNLIM", 100, true},
                            Limits{"Height-Test-4", "100m", "UNLIMITED", 328, false}}) {
        const AirspacePtr a = list->getAirspaceByName(l.name);
        ASSERT_TRUE(a) << l.name;
        EXPECT_EQ(a->floor(), l.floor);
        EXPECT_EQ(a->ceiling(), l.ceiling);
        EXPECT_EQ(a->untergrenze(), l.floorFeet) << l.name;
        EXPECT_EQ(a->isUntergrenzeAgl(), l.floorAgl) << l.name;
    }
    // A flight level counts hundreds of feet, so FL 65 is 6500.
    EXPECT_EQ(list->getAirspaceByName("Height-Test-2")->obergrenze(), 6500);

    // The Minden sample: its circles, and classes D and W as stated.
    const LocationListPtr sample = read("sample.txt");
    int circles = 0;
    QMap<QString, int> classes;
    for (const LocationPtr& p : sample->locations) {
        const auto a = std::static_pointer_cast<Airspace>(p);
        // The order of the two conditions matters: the cast to an arc is valid only after isArc(),
        // and arcs that do not close to a circle are not counted.
        for (const AirspacePointPtr& e : a->points())
            circles += e->isArc() && static_cast<AirspaceArc&>(*e).isCircle();
        ++classes[a->klasse()];
        EXPECT_FALSE(a->name.isEmpty());
    }
    EXPECT_EQ(circles, 5);
    EXPECT_EQ(classes.value("D"), 2);
    EXPECT_EQ(classes.value("W"), 1);
    const AirspacePtr reno = sample->getAirspaceByName("RENO-C");
    ASSERT_TRUE(reno);
    EXPECT_EQ(reno->klasse(), "C");
    EXPECT_EQ(static_cast<AirspaceArc&>(*reno->points().first()).radius, 9261);
    // The terrain outline after the wave window is no part of it.
    EXPECT_EQ(sample->getAirspaceByName("Minden West")->points().size(), 4);
}

TEST_F(SharedOpenAirTest, ABrokenFileLoadsWhatItCanAndSaysWhatNot) {
    // Calls the import directly, because read() would drop the list of skipped parts.
    auto list = LocationList::create();
    const QStringList skipped = importOpenAirspaceFile(*list, folder + "broken.txt", true);
    // The circle without centre (line 5) spoils the first block, the unknown record of
    // line 9 is passed over; the third block is whole.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(skipped.size(), 2);
}

}  // namespace
}  // namespace vs::test
