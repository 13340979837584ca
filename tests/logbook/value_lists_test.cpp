#include "logbook/value_lists.h"

#include <gtest/gtest.h>

#include "foundation/formats.h"
#include "foundation/texts.h"
#include "logbook/flight.h"

namespace vs {
namespace {

struct Lists : ValueListOwner {
    QHash<QString, QVariantList> lists;
    bool flightClass = false;
    QVariantList* valueList(const QString& s) override {
        static const QStringList known = {"PILOT", "PILOTJOB",     "WING",      "AREA",   "START",
                                          "LAND",  "REGISTRATION", "PASSENGER", "HARNESS"};
        if (!known.contains(s)) return nullptr;
        if (s == "LAND" && flightClass) return &lists["START"];
        return &lists[s];
    }
    bool hasFlightClass() const override { return flightClass; }
};

struct MainLists {
    Lists lists;
    int comboChanged = 0;
    MainLists() {
        setMainValueListOwner(&lists);
        setComboChangedHandler([this] { ++comboChanged; });
    }
    ~MainLists() {
        setMainValueListOwner(nullptr);
        setComboChangedHandler({});
    }
};

TEST(ValueLists, GrowthIsExactSortedAndTellsTheEditor) {
    MainLists main;
    auto f = Flight::create();
    for (const char* name : {"Zoe", "Anna", "Mia", "Anna", "", "anna"}) f->setPilot(name);
    EXPECT_EQ(main.lists.lists["PILOT"], (QVariantList{"Anna", "Mia", "Zoe", "anna"}));
    EXPECT_EQ(main.comboChanged, 4);
    f->setPilot2("Bea");
    EXPECT_TRUE(main.lists.lists["PILOT"].contains("Bea"));
    QVariantList list{"b", "a"};
    EXPECT_FALSE(addValueToList(list, "c", false));
    EXPECT_EQ(list, (QVariantList{"b", "a", "c"}));
    EXPECT_TRUE(addValueToList(list, "", true, true));
    EXPECT_EQ(list, (QVariantList{"a", "b", "c"}));
}

TEST(ValueLists, JarLogbookKeepsLandingPlacesWithTheTakeOffs) {
    MainLists main;
    main.lists.flightClass = true;
    auto f = Flight::create();
    f->setLand("Wiese");
    EXPECT_EQ(main.lists.lists["START"], QVariantList{"Wiese"});
    EXPECT_TRUE(main.lists.lists["LAND"].isEmpty());
}

TEST(ValueLists, FixedLists) {
    const QVariantList kinds = startArtList();
    ASSERT_EQ(kinds.size(), 8);
    EXPECT_EQ(kinds.at(0).toList(), (QVariantList{pdbTxt(14258), "H"}));
    EXPECT_EQ(kinds.at(5).toList(), (QVariantList{pdbTxt(14264), "F"}));
    EXPECT_EQ(kinds.at(7).toList(), (QVariantList{QString(), QString()}));
    const QStringList wind = windBearingList();
    EXPECT_EQ(wind.size(), 17);
    EXPECT_EQ(wind.first(), " ");
}

struct FakePlaces : PlaceLookup {
    struct Call {
        int lat, lon, radius;
        bool extended;
    };
    QList<Call> calls;
    Place answer;
    QStringList known;
    QStringList added;
    QList<bool> lastFlags;
    Place locationByGeoCoordinates(int lat, int lon, int radius, bool, bool, bool extended,
                                   bool) override {
        calls.append({lat, lon, radius, extended});
        return answer;
    }
    bool hasAutoAddFlightId(const QString& id) override { return known.contains(id); }
    void addFlight(Flight& f, bool last) override {
        added.append(f.id());
        lastFlags.append(last);
    }
};

TEST(ValueLists, PlaceLookups) {
    FakePlaces places;
    EXPECT_EQ(getAreaByGeoCoordinates(places, 0, 1100000), "");
    EXPECT_TRUE(places.calls.isEmpty());
    EXPECT_EQ(getAreaByGeoCoordinates(places, 4700000, 1100000), "");
    places.answer = {true, "Hang", "Alpen", "AUT"};
    EXPECT_EQ(getAreaByGeoCoordinates(places, 4700000, 1100000), "Alpen");
    EXPECT_EQ(places.calls.last().radius, 3000);
    EXPECT_FALSE(places.calls.last().extended);
    EXPECT_EQ(getPlaceByGeoCoordinates(places, 4700000, 1100000), (QStringList{"Hang", "AUT"}));
    EXPECT_EQ(places.calls.last().radius, 300);
    EXPECT_TRUE(places.calls.last().extended);
    places.answer = {};
    EXPECT_EQ(getPlaceByGeoCoordinates(places, 4700000, 1100000), (QStringList{"", ""}));
    EXPECT_EQ(getPlaceByGeoCoordinates(places, 4700000, 0), (QStringList{"", ""}));
}

TEST(ValueLists, RebuildFromTheFlights) {
    MainLists main;
    main.lists.lists["WING"] = {"Old glider"};
    auto a = Flight::create();
    a->setId("A");
    a->setWing("Sigma");
    a->setPilot2Job("Student");
    auto b = Flight::create();
    b->setId("B");
    b->setArea("Alpen");
    FakePlaces places;
    places.known = {"A"};
    bool sorted = true;
    updateLocationListAndCombos(main.lists, {a, b}, false, sorted, &places);
    EXPECT_EQ(main.lists.lists["WING"], (QVariantList{"Old glider", "Sigma"}));  // not rebuilt
    EXPECT_FALSE(sorted);
    EXPECT_EQ(places.added, QStringList{"B"});
    EXPECT_EQ(places.lastFlags, QList<bool>{true});
    updateLocationListAndCombos(main.lists, {a, b}, false, sorted, nullptr);
    EXPECT_EQ(main.lists.lists["WING"], QVariantList{"Sigma"});
    EXPECT_EQ(main.lists.lists["PILOTJOB"], QVariantList{"Student"});
    EXPECT_EQ(main.lists.lists["AREA"], QVariantList{"Alpen"});
}

TEST(ValueLists, CountryCodeOfAnArea) {
    auto a = Flight::create();
    a->setArea("Alpen");
    auto b = Flight::create();
    b->setArea("alpen");
    updateCountryCodes({a, b}, "", "CHE");
    EXPECT_EQ(a->countryCode(), "");
    updateCountryCodes({a, b}, "Alpen", "AUT");
    EXPECT_EQ(a->countryCode(), "AUT");
    EXPECT_EQ(b->countryCode(), "");
}

}  // namespace
}  // namespace vs
