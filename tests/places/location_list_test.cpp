#include "places/location_list.h"

#include "airspace/airspace.h"
#include "places/places_fixture.h"
#include "places/thermal_places.h"

namespace vs::test {
namespace {

// About 1/100000 degree of latitude in metres.
constexpr double kMetresPerUnit = 1.11195;

class FakeOverlay : public PlaceOverlay {
public:
    LocationListPtr list = LocationList::create();
    bool initialized() override { return true; }
    LocationListPtr locationList() override { return list; }
};

class LocationListTest : public PlacesTest {
protected:
    // A place the given metres north of 47, 11.
    static LocationPtr north(const QString& name, double metres) {
        auto p = place(name, 47.0, 11.0);
        p->breite += qRound(metres / kMetresPerUnit);
        return p;
    }
    static AirspacePtr airspace(const QString& name, const QString& shortName) {
        auto a = std::make_shared<Airspace>();
        a->name = name;
        a->shortName = shortName;
        a->addPoint(std::make_shared<AirspacePoint>(47.0, 11.0));
        a->addPoint(std::make_shared<AirspacePoint>(47.1, 11.0));
        a->addPoint(std::make_shared<AirspacePoint>(47.1, 11.1));
        return a;
    }
};

TEST_F(LocationListTest, PlacesByPosition) {
    auto list = LocationList::create();
    list->locations = {north("A", 0)};
    EXPECT_EQ(list->findLocation(*north("x", 299)), list->locations[0]);
    EXPECT_EQ(list->findLocation(*north("x", 301)), nullptr);
    list->locations[0]->invalid = true;  // invalid places count for identity
    EXPECT_EQ(list->findLocation(*north("x", 100)), list->locations[0]);

    // Of two places at the same distance the later one wins.
    list->locations = {north("A", 100), north("B", 100), north("T", 0)};
    list->locations[2]->thermal = thermal(47.0, 11.0, 1000, 1500, 2);
    EXPECT_EQ(list->getLocationByGeoCoordinates(4700000, 1100000, 300, false, false, false, true)->name, "B");
    EXPECT_EQ(list->getLocationByGeoCoordinates(4700000, 1100000, 300, false, true, false, true)->name, "T");
    // No search at latitude or longitude 0.
    EXPECT_EQ(list->getLocationByGeoCoordinates(0, 1100000, 300, false, false, false, true), nullptr);
    // A negative radius finds the nearest place at any distance, of the same kind.
    list->locations = {north("far", 50000), north("farther", 90000)};
    EXPECT_EQ(list->getLocationByGeoCoordinates(4700000, 1100000, -1, false, false, false, true)->name, "far");
}

TEST_F(LocationListTest, ExtendedSearchReachesFurtherAndAdoptsOverlayPlaces) {
    auto global = LocationList::create();
    LocationList::setGlobalList(global);
    auto overlay = std::make_shared<FakeOverlay>();
    overlay->list->locations = {north("Overlay place", 1400)};
    auto entry = std::make_shared<OverlayEntry>(OverlayEntry{overlay, true});
    placesServices().overlays = [entry] { return OverlayEntries{entry}; };
    global->getOverlays(false);

    const LocationPtr found =
        global->getLocationByGeoCoordinates(4700000, 1100000, 300, false, false, true, false);
    ASSERT_EQ(found, overlay->list->locations[0]);  // the overlay's own object
    ASSERT_EQ(global->count(), 1);                   // and an own copy of it
    EXPECT_NE(global->locations[0], found);
    EXPECT_FALSE(global->locations[0]->overlayed());
    EXPECT_TRUE(placesChanged());
    // The copy is own now: the next search finds it without adopting again.
    global->getLocationByGeoCoordinates(4700000, 1100000, 300, false, false, true, false);
    EXPECT_EQ(global->count(), 1);
    // Beyond five times the radius nothing.
    EXPECT_EQ(global->getLocationByGeoCoordinates(4700000, 1100000, 250, false, false, true, true), nullptr);
}

TEST_F(LocationListTest, ExtendedListLeavesOutOverlayDuplicates) {
    auto list = LocationList::create();
    auto own = north("Kössen", 0);
    auto ownThermal = thermalAsLocation(thermal(47.0, 11.0, 900, 1200, 2));
    auto ownAirspace = airspace("CTR", "CTR1");
    list->locations = {own, ownThermal, ownAirspace};
    auto first = std::make_shared<FakeOverlay>();
    auto twin = north("Kössen", 5000);  // same list key as an own place
    auto fresh = north("Zell", 8000);
    fresh->overlayId = "ID1";
    auto sameId = north("Other name", 9000);
    sameId->overlayId = "ID1";
    first->list->locations = {twin, fresh, sameId, thermalAsLocation(thermal(47.1, 11.0, 900, 1200, 2))};
    auto second = std::make_shared<FakeOverlay>();
    second->list->locations = {north("Alpha", 3000)};
    auto e1 = std::make_shared<OverlayEntry>(OverlayEntry{first, true});
    auto e2 = std::make_shared<OverlayEntry>(OverlayEntry{second, false});
    OverlayEntries order{e1, e2};
    placesServices().overlays = [&order] { return order; };
    list->getOverlays(false);

    const auto names = [](const LocationPtrList& places) {
        QStringList n;
        for (const LocationPtr& p : places) n.append(p->name);
        return n;
    };
    const LocationPtrList extended = list->extendedLocations(false, false);
    // Own places always stay (airspaces and thermals too); the second overlay is off.
    EXPECT_TRUE(extended.contains(own));
    EXPECT_TRUE(extended.contains(ownThermal));
    EXPECT_TRUE(extended.contains(ownAirspace));
    EXPECT_FALSE(extended.contains(twin));
    // Of two overlay places with one overlay identity the first by list key stays.
    EXPECT_TRUE(extended.contains(sameId));
    EXPECT_FALSE(extended.contains(fresh));
    EXPECT_EQ(names(extended).filter("Alpha").size(), 0);
    EXPECT_EQ(extended.size(), 4);
    EXPECT_TRUE(sameId->overlayed());

    // The manager changed its order in between: each flag stays with its overlay.
    const OverlayEntries given = list->overlays();
    order = {std::make_shared<OverlayEntry>(OverlayEntry{second, false}),
             std::make_shared<OverlayEntry>(OverlayEntry{first, false})};
    const LocationPtrList again = list->extendedLocations(false, false, &given);
    EXPECT_TRUE(again.contains(sameId));
    EXPECT_EQ(names(again).filter("Alpha").size(), 0);
    EXPECT_TRUE(order[1]->enabled);
    EXPECT_FALSE(order[0]->enabled);
    list->getOverlays(true);
    EXPECT_FALSE(order[1]->enabled);
}

TEST_F(LocationListTest, AddingPlaces) {
    auto global = LocationList::create();
    LocationList::setGlobalList(global);
    const LocationPtr marker = thermalAsLocation(thermal(47.0, 11.0, 900, 1200, 2));
    EXPECT_FALSE(global->addLocation(marker, false, true));
    EXPECT_EQ(global->count(), 0);

    EXPECT_TRUE(global->addLocation(north("Unterberg", 0), false, true));
    EXPECT_TRUE(placesChanged());
    auto better = north("Unterberg", 100);
    better->hoehe = 1000;
    EXPECT_TRUE(global->addLocation(better, false, true));  // merged
    EXPECT_EQ(global->count(), 1);
    EXPECT_EQ(global->locations[0]->hoehe, 1000);
    EXPECT_FALSE(global->addLocation(north("Unterberg", 50), false, false));  // no merge
    // A key that differs from the known place's area + name adds a second place.
    auto keyed = north("Unterberg", 0);
    EXPECT_TRUE(global->addLocation(keyed, false, false, "TirolUnterberg"));
    EXPECT_EQ(global->count(), 2);

    auto other = LocationList::create();
    other->setImportMode(true);
    EXPECT_FALSE(other->addLocation(north("A", 0), false, true));
    EXPECT_FALSE(other->addLocation(north("A", 0), false, true));
    EXPECT_EQ(other->count(), 2);  // duplicates in import mode
    EXPECT_FALSE(other->addLocation(marker, false, true));
    EXPECT_EQ(other->count(), 3);  // only the global list refuses thermal markers
}

TEST_F(LocationListTest, RemovingPlaces) {
    auto list = LocationList::create();
    for (int i = 0; i < 6000; ++i)
        list->locations.append(thermalAsLocation(thermal(47.0 + i * 0.001, 11.0, 900, 1200, 2)));
    list->locations.insert(10, north("Own", 0));
    auto five = LocationList::create();
    five->locations = list->locations.mid(0, 5001);  // 5000 thermals and the own place
    EXPECT_EQ(five->removeUnwantedThermals(), 5000);
    EXPECT_EQ(five->count(), 5001);
    EXPECT_FALSE(five->shortened());
    EXPECT_EQ(list->removeUnwantedThermals(), 5001);
    EXPECT_EQ(list->count(), 5001);
    EXPECT_TRUE(list->shortened());
    EXPECT_EQ(list->countLocations(), 5001);

    auto near = LocationList::create();
    auto a = place("a", 47.0, 11.0);
    auto b = place("b", 47.00005, 10.99995);
    auto c = place("c", 47.00006, 11.0);
    auto sky = airspace("CTR", "C");
    sky->breite = 4700000;
    sky->laenge = 1100000;
    near->locations = {a, b, c, sky};
    near->killLocationByGeoCoordinates(4700000, 1100000);
    EXPECT_EQ(near->locations, (LocationPtrList{c, sky}));
    near->locations.append(place("zero", 0, 11.0));
    near->killLocationByGeoCoordinates(0, 1100000);
    EXPECT_EQ(near->count(), 3);

    auto unnamed = place("", 47.0, 11.0);
    auto invalid = place("bad", 47.0, 11.0);
    invalid->invalid = true;
    near->locations = {unnamed, invalid, a};
    near->clear(true);
    EXPECT_EQ(near->locations, (LocationPtrList{invalid, a}));
    near->clear(false);
    EXPECT_EQ(near->locations, (LocationPtrList{a}));
}

TEST_F(LocationListTest, AirspacesByNameAndShortName) {
    auto list = LocationList::create();
    auto first = airspace("ABC", "x1");
    auto second = airspace("Other", "Abc");
    auto blank = airspace("", "");
    list->locations = {place("abc", 47, 11), first, second, blank};
    EXPECT_EQ(list->getAirspaceByName("abc"), first);
    list->locations.removeOne(first);
    EXPECT_EQ(list->getAirspaceByName("abc"), second);
    EXPECT_EQ(list->getAirspaceByName(""), blank);
    auto turn = place("Abc", 40, 5);
    turn->turnPoint = true;
    EXPECT_EQ(list->findLocation(*turn), second);
}

TEST_F(LocationListTest, AddingAirspacesUpdatesByShortName) {
    auto global = LocationList::create();
    LocationList::setGlobalList(global);
    qint64 added = 0;
    qint64 updated = 0;
    auto a = airspace("CTR Innsbruck", "LOWI ");
    EXPECT_TRUE(global->addAirspace(a, added, updated));
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(global->addAirspace(a, added, updated));
    EXPECT_EQ(updated, 1);

    auto again = airspace("CTR Innsbruck", "LOWI");  // trailing blank only
    again->setFloor("1500 MSL");
    EXPECT_TRUE(global->addAirspace(again, added, updated));
    EXPECT_EQ(global->count(), 1);
    EXPECT_EQ(global->locations[0], a);  // updated in place
    EXPECT_EQ(a->floor(), "1500 MSL");
    EXPECT_EQ(a->untergrenze(), 1500);
    auto same = airspace("CTR Innsbruck", "LOWI");  // the outline read again
    same->setFloor("1500 MSL");
    EXPECT_FALSE(global->addAirspace(same, added, updated));
    EXPECT_EQ(updated, 3);
    EXPECT_TRUE(global->addAirspace(airspace("x", "lowi"), added, updated));  // case counts
    EXPECT_EQ(global->count(), 2);

    const QList<AirspaceDistance> near = global->getAirspacesFromPoint(AirspacePoint(47.0, 11.0), 0);
    ASSERT_EQ(near.size(), 2);
    EXPECT_DOUBLE_EQ(near[0].km, 0.0);
    EXPECT_TRUE(global->getAirspacesFromPoint(AirspacePoint(48.0, 11.0), 10).isEmpty());
}

TEST_F(LocationListTest, PlacesFromFlights) {
    auto global = LocationList::create();
    LocationList::setGlobalList(global);
    FlightPlaces flight;
    flight.id = "F1";
    flight.area = "Tirol";
    flight.start = "Unterberg";
    flight.land = "Kössen";
    flight.countryCode = "A";
    flight.breiteStart = 4766000;
    flight.laengeStart = 1240000;
    flight.altStart = 1500;
    flight.breiteLand = 4767000;
    flight.laengeLand = 1241000;
    flight.altLand = 600;
    global->addFlight(flight, false, false, false, false);
    ASSERT_EQ(global->count(), 2);
    EXPECT_TRUE(global->locations[0]->start);
    EXPECT_TRUE(global->locations[0]->fromFlight);
    EXPECT_EQ(global->locations[1]->area, "Tirol");  // within 3 km of the take-off
    EXPECT_TRUE(global->locations[1]->land);
    EXPECT_EQ(global->autoAddFlightIds, QStringList{"F1"});

    // An outlanding removes the places flights made at the landing, never the user's own.
    auto own = place("My field", 48.00001, 12.0);
    own->land = true;
    global->locations.append(own);
    auto made = place("Old outlanding", 48.0, 12.00002);
    made->fromFlight = true;
    global->locations.append(made);
    FlightPlaces out = flight;
    out.id = "F2";
    out.aussen = true;
    out.breiteLand = 4800000;
    out.laengeLand = 1200000;
    global->addFlight(out, false, false, false, false);
    EXPECT_TRUE(global->locations.contains(own));
    EXPECT_FALSE(global->locations.contains(made));
    EXPECT_EQ(global->count(), 3);
    EXPECT_EQ(global->autoAddFlightIds, (QStringList{"F1", "F2"}));
}

TEST_F(LocationListTest, AutoAddedFlightIdsFollowEveryChangeOfTheList) {
    auto list = LocationList::create();
    EXPECT_FALSE(list->hasAutoAddFlightId("F1"));
    for (int i = 0; i < 100; ++i) list->autoAddFlightIds.append(QStringLiteral("F%1").arg(i));
    EXPECT_TRUE(list->hasAutoAddFlightId("F1"));
    EXPECT_TRUE(list->hasAutoAddFlightId("F99"));
    EXPECT_FALSE(list->hasAutoAddFlightId("f1"));
    list->autoAddFlightIds.append("G");  // after the first question
    EXPECT_TRUE(list->hasAutoAddFlightId("G"));
    list->autoAddFlightIds = QStringList{"H"};  // as a file read sets it
    EXPECT_FALSE(list->hasAutoAddFlightId("F1"));
    EXPECT_TRUE(list->hasAutoAddFlightId("H"));
    list->destroy();
    list->autoAddFlightIds.append("K");
    EXPECT_FALSE(list->hasAutoAddFlightId("H"));
    EXPECT_TRUE(list->hasAutoAddFlightId("K"));
}

TEST_F(LocationListTest, PlacesByAreaAndNameIgnoreCase) {
    auto list = LocationList::create();
    const auto add = [&](const QString& area, const QString& name) {
        auto p = place(name, 47.0, 11.0);
        p->area = area;
        list->locations.append(p);
        return p;
    };
    const auto kuehboden = add("Fiesch", "Kühboden");
    const auto strasse = add("Ost", "Straße");
    const auto split = add("AB", "C");
    const auto greek = add("Ωmega", "Δ");
    const struct {
        const char* area;
        const char* name;
        LocationPtr expected;
    } cases[] = {
        {"FIESCH", "KÜHBODEN", kuehboden}, {"fiesch", "kühboden", kuehboden},
        {"Fiesch", "Kuhboden", nullptr},   {"OST", "STRASSE", strasse},
        {"ost", "straße", strasse},        {"Ost", "Strase", nullptr},
        {"A", "BC", split},                {"ωMEGA", "δ", greek},
        {"Fiesch", "", nullptr},           {"", "Kühboden", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->getLocationByAreaAndName(QString::fromUtf8(c.area),
                                                 QString::fromUtf8(c.name)),
                  c.expected)
            << c.area << " " << c.name;
}

TEST_F(LocationListTest, OnlyTheGlobalListSignalsChanges) {
    auto list = LocationList::create();
    list->addLocation(north("A", 0), false, true);
    EXPECT_FALSE(placesChanged());
    auto global = LocationList::create();
    LocationList::setGlobalList(global);
    QList<bool> told;
    int refreshed = 0;
    placesServices().setChangeLocations = [&told](bool c) { told.append(c); };
    placesServices().refreshLocationInfo = [&refreshed] { ++refreshed; };
    global->updateCountryCodes("Tirol", "A");
    EXPECT_TRUE(told.isEmpty());  // nothing changed
    global->locations = {place("x", 47, 11, 0, "Tirol")};
    global->updateCountryCodes("Tirol", "A");
    EXPECT_EQ(told, QList<bool>{true});
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(global->locations[0]->countryCode, "A");
}

}  // namespace
}  // namespace vs::test
