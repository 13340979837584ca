#include "places/location.h"

#include "airspace/airspace.h"
#include "airspace/thermal_airspace.h"
#include "places/places_fixture.h"
#include "places/route_point.h"
#include "places/thermal_places.h"

namespace vs::test {
namespace {

using LocationTest = PlacesTest;

TEST_F(LocationTest, InstrumentWaypointNames) {
    struct Case {
        const char* area;
        const char* name;
        const char* shortName;
        qint32 altitude;
        const char* expected;
    } cases[] = {
        {"", "K\u00f6ssen", "", 0, "KO0000"},
        {"Tirol", "K\u00f6ssen", "", 930, "TIK093"},
        {"Tirol", "K\u00f6ssen", "", -9999, "TIK000"},
        {"Tirol", "K\u00f6ssen", "k\u00f6ss", 1234, "KOS123"},
        {"Tirol", "K\u00f6ssen", "KOE", 5, "KOE000"},
        {"Tirol", "K\u00f6ssen", "", 0, "TIROKO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Location::createWaypointName(QString::fromUtf8(c.area), QString::fromUtf8(c.name),
                                               QString::fromUtf8(c.shortName), c.altitude),
                  c.expected)
            << c.expected;
}

TEST_F(LocationTest, LongNamesAndKinds) {
    LocationPtr p = place(QString::fromUtf8("K\u00f6ssen"), 47.12345, 11.12345, 930);
    EXPECT_EQ(p->waypointNameLong(), QString::fromUtf8("K\u00f6ssen"));
    EXPECT_TRUE(p->isWaypoint());
    p->area = QString::fromUtf8("S\u00fcdtirol");
    EXPECT_EQ(p->waypointNameLong(), QString::fromUtf8("S\u00fcdtirol-K\u00f6ssen"));
    EXPECT_EQ(p->waypointNameLongNorm(), "SUEDTIROL-Koessen");
    EXPECT_EQ(p->waypointNameForVario(), "SUED-Koessen");
    EXPECT_EQ(p->waypointNameListId(), QString::fromUtf8("S\u00fcdtirol-K\u00f6ssen").toUpper());
    EXPECT_FALSE(p->isWaypoint());
    p->invalid = true;
    EXPECT_EQ(p->waypointNameLongComplete(), QString::fromUtf8("S\u00fcdtirol-K\u00f6ssen - invalid!"));
    EXPECT_TRUE(p->displayRed());

    p->start = true;
    p->mapSymbol = "B";
    EXPECT_EQ(p->artAsString(), "S");
    EXPECT_EQ(p->mapSymbolType(), "TRIANGLESTART");
    EXPECT_EQ(p->mapColorName(), "COLORMAPWAYPOINTSTART");
    p->start = false;
    p->mapSymbol = "O";
    EXPECT_EQ(p->artAsString(), "O");
    EXPECT_EQ(p->mapSymbolType(), "TOWN");
    p->mapSymbol = "L";
    p->land = true;
    EXPECT_EQ(p->mapSymbolType(), "LAND");
    EXPECT_EQ(p->countrySortString(), "?");
}

TEST_F(LocationTest, AttributeTextBothWays) {
    LocationPtr p = place(QString::fromUtf8("K\u00f6ssen"), 47.12345, 11.12345, 930, "Tirol", "KOE");
    p->start = true;
    p->countryCode = "A";
    EXPECT_EQ(p->attributesToString(),
              QString::fromUtf8("Tirol-K\u00f6ssen [KOE093],n:A,a:Tirol,t:S,s:KOE"));

    LocationPtr plain = place("Hoch, <Alm>@Nord", 47.0, 11.0);
    EXPECT_EQ(plain->attributesToString(), "Hoch  Alm,Nord [HO0000]");

    Location read;
    read.start = true;
    read.attributesFromString("Whatever [X],t:L,a:Alps");
    EXPECT_FALSE(read.start);
    EXPECT_TRUE(read.land);
    EXPECT_EQ(read.area, "Alps");
    read.attributesFromString("Whatever,n:CH");
    EXPECT_TRUE(read.land);  // no "t:" part: the flags stay
    EXPECT_EQ(read.countryCode, "CH");
}

TEST_F(LocationTest, CopyAndMerge) {
    LocationPtr a = place("A", 47.0, 11.0, 900);
    LocationPtr b = place("A", 47.0, 11.0, 900);
    EXPECT_FALSE(a->copyFrom(*b));
    b->warnDistanz = 5;
    EXPECT_FALSE(a->copyFrom(*b));  // the warning distance is never taken
    b->hoehe = 950;
    EXPECT_TRUE(a->copyFrom(*b));
    EXPECT_EQ(a->hoehe, 950);

    const LocationPtr t1 = thermalAsLocation(thermal(47.0, 11.0, 1000, 1500, 2.0, 100));
    const LocationPtr t2 = thermalAsLocation(thermal(47.002, 11.004, 1200, 1500, 3.0, 200));
    EXPECT_TRUE(t1->copyFrom(*t1));  // a thermal always counts as a change
    ASSERT_TRUE(t1->mergeFrom(*t2));
    const Thermal& m = *t1->thermal;
    EXPECT_EQ(m.hoeheMin, 1100);
    EXPECT_EQ(m.hoeheMax, 1100 + 500);  // the larger gain
    EXPECT_DOUBLE_EQ(m.climbRate, 2.5);
    EXPECT_EQ(m.seconds(), 150);
    EXPECT_EQ(m.center()->breite, 4700100);
    EXPECT_EQ(m.center()->laenge, 1100200);
    EXPECT_EQ(t1->breite, 4700100);
    EXPECT_EQ(t1->hoehe, 1100);
    EXPECT_EQ(t1->name, m.makeCaption());
    EXPECT_NE(t2->thermal.get(), t1->thermal.get());

    // A plain place merged into a thermal marker is copied over it.
    LocationPtr marker = thermalAsLocation(thermal(47.0, 11.0, 1000, 1500, 2.0));
    EXPECT_TRUE(marker->mergeFrom(*b));
    EXPECT_EQ(marker->name, "A");
    EXPECT_TRUE(marker->isThermal());
}

TEST_F(LocationTest, DistancesAndEquality) {
    LocationPtr a = place("A", 47.0, 11.0);
    LocationPtr near = place("B", 47.0269, 11.0);  // about 2.99 km north
    LocationPtr far = place("C", 47.0271, 11.0);   // about 3.01 km north
    EXPECT_TRUE(a->inSameAreaAs(near.get()));
    EXPECT_FALSE(a->inSameAreaAs(far.get()));
    EXPECT_FALSE(a->inSameAreaAs(nullptr));
    LocationPtr same = place("A", 47.0, 11.0, 1234);
    same->start = true;
    EXPECT_TRUE(a->equal(*same));
    ASSERT_EQ(a->points().size(), 1);
    EXPECT_DOUBLE_EQ(a->points().first()->breite, 47.0);
    EXPECT_EQ(a->rectangle(), nullptr);
}

TEST_F(LocationTest, PlacesFeedTheValueLists) {
    QStringList fed;
    placesServices().addValueToList = [&fed](const QString& list, const QString& value, bool,
                                             bool) { fed.append(list + "=" + value); };
    LocationPtr p = place("Unterberg", 47.0, 11.0, 900, "Tirol");
    p->start = true;
    p->land = true;
    p->updateLists(true, false);
    EXPECT_EQ(fed, (QStringList{"START=Unterberg", "LAND=Unterberg", "AREA=Tirol"}));
    fed.clear();
    place("Plain", 47.0, 11.0)->updateLists(true, false);
    EXPECT_TRUE(fed.isEmpty());  // no area: nothing
}

TEST_F(LocationTest, ThermalAsPlaceAndAsCircle) {
    auto t = thermal(47.0, 11.0, 1000, 1650, 2.3);
    const LocationPtr marker = thermalAsLocation(t);
    EXPECT_TRUE(marker->isThermal());
    EXPECT_EQ(marker->breite, 4700000);
    EXPECT_EQ(marker->hoehe, 1000);
    EXPECT_EQ(marker->shortName, t->makeShortName());
    EXPECT_EQ(marker->klasse(), "X");

    const AirspacePtr circle = thermalAsAirspace(t);
    ASSERT_TRUE(circle->isCircle());
    const auto arc = std::static_pointer_cast<AirspaceArc>(circle->points().first());
    EXPECT_EQ(arc->radius, t->radiusFromGain());
    EXPECT_NEAR(arc->breite, 47.0 + arc->radius / 111000.0, 1e-12);
    EXPECT_EQ(circle->thermal, t);
    EXPECT_EQ(circle->name, t->makeCaption());

    const AirspacePtr south = thermalAsAirspace(thermal(-33.5, 150.0, 500, 900, 1.0));
    EXPECT_LT(south->points().first()->breite, -33.5);
}

}  // namespace
}  // namespace vs::test
