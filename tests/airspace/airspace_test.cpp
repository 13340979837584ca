#include "airspace/airspace.h"

#include <gtest/gtest.h>

#include "airspace/airspace_classes.h"
#include "qstring_printer.h"
#include "foundation/value_text.h"
#include "geo/geo_point.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "places/location_list.h"
#include "places/places_classes.h"

namespace vs {
namespace {

AirspacePtr triangle() {
    auto a = std::make_shared<Airspace>();
    a->name = "Triangle";
    a->shortName = "TRI";
    a->setKlasse("D");
    a->addPoint(std::make_shared<AirspacePoint>(47.1, 11.2));
    a->addPoint(std::make_shared<AirspacePoint>(47.2, 11.3));
    a->addPoint(std::make_shared<AirspacePoint>(47.0, 11.4));
    return a;
}

std::shared_ptr<AirspaceArc> circleAround(double lat, double lon, qint32 radius) {
    auto c = std::make_shared<AirspaceArc>(lat + radius / 111000.0, lon);
    c->zentrum = std::make_shared<AirspacePoint>(lat, lon);
    c->endpunkt = std::make_shared<AirspacePoint>(c->breite, c->laenge);
    c->radius = radius;
    return c;
}

TEST(AirspaceTest, ElementsComeFromTheStoredTextOnFirstUse) {
    Airspace empty;
    empty.setCsv(QString());
    EXPECT_TRUE(empty.points().isEmpty());

    Airspace a;
    a.setCsv("47.10000|11.20000;47.20000|11.30000;47.05000|11.00000|1|47.00000|11.00000|47.05000|11.00000|5556");
    EXPECT_FALSE(a.isCircle());  // still text
    const AirspacePointList elements = a.points();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_FALSE(elements[0]->isArc());
    EXPECT_FALSE(elements[1]->isArc());
    EXPECT_TRUE(elements[2]->isArc());
    EXPECT_EQ(a.points().first(), elements.first());  // the same objects
    EXPECT_EQ(a.csv(), "47.10000|11.20000;47.20000|11.30000;"
                       "47.05000|11.00000|1|47.00000|11.00000|47.05000|11.00000|5556");
    // Written text is kept while the list holds elements.
    a.setCsv("1|2");
    EXPECT_EQ(a.points().size(), 3);
}

TEST(AirspaceTest, AddingAndRemovingElements) {
    AirspacePtr a = triangle();
    a->addPoint(std::make_shared<AirspacePoint>(47.0, 11.4));  // repeats the last one
    EXPECT_EQ(a->points().size(), 3);
    a->addPoint(std::make_shared<AirspaceArc>(47.0, 11.4));  // an arc there is new
    EXPECT_EQ(a->points().size(), 4);
    const auto equal = std::make_shared<AirspacePoint>(47.1, 11.2);
    a->removePoint(equal.get());
    EXPECT_EQ(a->points().size(), 4);  // an equal object is not that element
    a->removePoint(a->points().first().get());
    EXPECT_EQ(a->points().size(), 3);
    a->removeLastPoint().removeLastPoint().removeLastPoint();
    EXPECT_EQ(a->points().size(), 1);
}

TEST(AirspaceTest, LimitsInFeetFromTheirTexts) {
    Airspace a;
    a.setFloor("GND");
    a.setCeiling("FL95");
    a.recalc();
    EXPECT_EQ(a.untergrenze(), 0);
    EXPECT_EQ(a.obergrenze(), 9500);
    EXPECT_FALSE(a.isUntergrenzeAgl());
    EXPECT_FALSE(a.isObergrenzeAgl());
    EXPECT_EQ(a.obergrenzeMeter(), 2896);
    EXPECT_EQ(a.obergrenzeFl(), 95);
    EXPECT_TRUE(a.fromGround());
    EXPECT_EQ(a.bottom(), a.untergrenze());

    a.setFloor("1000 AGL");
    a.recalc();
    EXPECT_EQ(a.untergrenze(), 1000);
    EXPECT_TRUE(a.isUntergrenzeAgl());
    EXPECT_FALSE(a.fromGround());

    a.setFloor("gnd");
    a.setUntergrenze(5000);
    a.recalc();
    EXPECT_EQ(a.untergrenze(), 0);
    a.setFloor("SFC");
    EXPECT_TRUE(a.fromGround());
    a.setFloor("1000 MSL");
    EXPECT_FALSE(a.fromGround());
}

TEST(AirspaceTest, CentreBoxAndPairs) {
    Airspace none;
    none.recalc();
    EXPECT_EQ(none.breite, 0);
    EXPECT_EQ(none.laenge, 0);
    EXPECT_EQ(none.rectangle()->breiteMax(), 0);

    AirspacePtr a = triangle();
    const auto box = a->rectangle();  // computed once
    EXPECT_EQ(a->rectangle(), box);
    EXPECT_EQ(box->breiteMin(), 4700000);
    EXPECT_EQ(box->breiteMax(), 4720000);
    EXPECT_EQ(box->laengeMin(), 1120000);
    EXPECT_EQ(box->laengeMax(), 1140000);
    EXPECT_EQ(a->breite, 4710000);
    EXPECT_EQ(a->laenge, 1130000);

    const QList<DegreePair> pairs = a->polygonPointsAsPairs();
    ASSERT_EQ(pairs.size(), 4);
    EXPECT_EQ(pairs.last(), pairs.first());
    a->setOpenPolygon(true);
    EXPECT_EQ(a->polygonPointsAsPairs().size(), 3);
    a->setOpenPolygon(false);
    const auto& ints = a->polygonPointsAsIntegerPairs();
    ASSERT_EQ(ints.size(), 4);
    EXPECT_EQ(ints.first(), qMakePair(1120000, 4710000));
}

TEST(AirspaceTest, AnElementAtZeroMakesTheAirspaceInvalid) {
    AirspacePtr a = triangle();
    a->polygonPoints();
    EXPECT_FALSE(a->invalid);
    a->addPoint(std::make_shared<AirspacePoint>());
    a->polygonPoints();
    EXPECT_TRUE(a->invalid);
}

// A list holding a polygon, a circle and an arc, written and read back.
LocationListPtr storedAndRead(const LocationListPtr& list) {
    // Degrees are stored with five decimals, as the place list's writer stores them.
    const int decimals = decimalCount();
    setDecimalCount(5);
    const QString text = objectToXmlSerializedString(list, true, false, 50, false, false, true);
    setDecimalCount(decimals);
    return readLocationListText(text);
}

TEST(AirspaceTest, EveryElementSurvivesStoreAndLoad) {
    registerPlacesClasses();
    auto list = LocationList::create();
    AirspacePtr polygon = triangle();
    polygon->setFloor("1500ft MSL");
    polygon->setCeiling("FL100");
    polygon->setTelefon("+43 1 234");
    auto circle = std::make_shared<Airspace>();
    circle->name = "Circle";
    circle->shortName = "CIR";
    circle->setKlasse("R");
    circle->addPoint(circleAround(47.0, 11.0, 5556));
    auto arc = std::make_shared<Airspace>();
    arc->name = "Arc";
    arc->shortName = "ARC";
    arc->setKlasse("C");
    arc->addPoint(std::make_shared<AirspacePoint>(47.0, 11.0));
    auto part = std::make_shared<AirspaceArc>(47.1, 11.0);
    part->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    part->endpunkt = std::make_shared<AirspacePoint>(47.0, 11.147);
    part->drehrichtung = -1;
    arc->addPoint(part);
    for (const AirspacePtr& a : {polygon, circle, arc}) {
        a->recalc();
        list->locations.append(a);
    }
    for (int format : {-1, 1}) {
        setAirspaceStorageFormat(format);
        const LocationListPtr back = storedAndRead(list);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->countAirspaces(), 3);
        if (format == -1) {
            // Elements stay text until used.
            EXPECT_FALSE(std::static_pointer_cast<Airspace>(back->locations[1])->isCircle());
        }
        for (int i = 0; i < 3; ++i) {
            auto a = std::dynamic_pointer_cast<Airspace>(back->locations[i]);
            auto orig = std::static_pointer_cast<Airspace>(list->locations[i]);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->csv(), orig->csv());
            EXPECT_EQ(a->floor(), orig->floor());
            EXPECT_EQ(a->ceiling(), orig->ceiling());
            EXPECT_EQ(a->klasse(), orig->klasse());
            EXPECT_EQ(a->telefon(), orig->telefon());
            EXPECT_EQ(a->obergrenze(), orig->obergrenze());
            EXPECT_EQ(a->polygonPoints().size(), orig->polygonPoints().size());
        }
        auto c = std::static_pointer_cast<Airspace>(back->locations[1]);
        c->points();
        EXPECT_TRUE(c->isCircle());
        EXPECT_EQ(c->polygonPoints().size(), 74);
    }
    setAirspaceStorageFormat(-1);
}

TEST(AirspaceTest, ADeepCopyOwnsItsElementsAtOnce) {
    registerPlacesClasses();
    auto a = std::make_shared<Airspace>();
    a->name = "Circle";
    a->addPoint(circleAround(47.0, 11.0, 1000));
    auto copy = std::dynamic_pointer_cast<Airspace>(safeClone(a));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isCircle());
    EXPECT_NE(copy->points().first(), a->points().first());
}

}  // namespace
}  // namespace vs
