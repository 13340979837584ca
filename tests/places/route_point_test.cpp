#include "places/route_point.h"

#include "places/places_fixture.h"

namespace vs::test {
namespace {

using RoutePointTest = PlacesTest;

TEST_F(RoutePointTest, RouteNamesReplaceTheirPrefix) {
    IndexedLocation p;
    p.setIndex(5);
    p.name = QString::fromUtf8("TP002 K\u00f6ssen");
    p.setName();
    EXPECT_EQ(p.name, QString::fromUtf8("TP005 K\u00f6ssen"));
    EXPECT_EQ(p.shortName, "TP005");
    p.name = QString::fromUtf8("TPX K\u00f6ssen");
    p.setName();
    EXPECT_EQ(p.name, QString::fromUtf8("TP005 TPX K\u00f6ssen"));
}

TEST_F(RoutePointTest, TaskDataTexts) {
    RoutePointInfo info;
    EXPECT_EQ(info.typeAsString(), "Route point");
    info.type = "X";
    info.cylinder = 400;
    info.startTime = "12:30";
    EXPECT_EQ(info.asString().value(), QString::fromUtf8("Exit, \u00d8 800m, 12:30"));
    EXPECT_EQ(info.typeAsString(), QString::fromUtf8("Turn point (Cylinder \u00d8 800m, EXIT)"));
    info.type = "x";  // lower case counts as a plain turn point
    EXPECT_EQ(info.asString().value(), QString::fromUtf8("Turn point, \u00d8 800m, 12:30"));

    RoutePointInfo gates;
    gates.numGates = 3;
    EXPECT_EQ(gates.startInfoAsString(), "3");
    gates.startTime = "12:00";
    gates.gap = 15;
    EXPECT_EQ(gates.startInfoAsString(), "12:00 opens, Gates:3 zu 15min");
    gates.endTime = "18:00";
    gates.numGates = 0;
    EXPECT_EQ(gates.startInfoAsString(), "12:00 opens - 18:00 closes");
}

}  // namespace
}  // namespace vs::test
