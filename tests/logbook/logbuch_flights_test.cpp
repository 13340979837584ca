// Adding, finding, replacing and removing flights; running numbers; the flight class; the
// value lists that flights feed into the main logbook.

#include <gtest/gtest.h>

#include "logbook/logbuch.h"
#include "test_support.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight.h"

namespace vs {
namespace {

FlightPtr makeFlight(const QString& id, const QDate& date = QDate(2024, 5, 1),
                     const QString& start = QStringLiteral("10:00"),
                     const QString& igc = QString()) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(date);
    f->setTimeStart(start);
    f->setIgc(igc);
    return f;
}

// The main place list as the logbook tells it of new flights.
class FakeMainPlaces : public PlaceLookup {
public:
    Place locationByGeoCoordinates(int, int, int, bool, bool, bool, bool) override { return {}; }
    bool hasAutoAddFlightId(const QString&) override { return false; }
    void addFlight(Flight& flight, bool last) override {
        added.append(flight.id());
        lastFlags.append(last);
    }
    QStringList added;
    QList<bool> lastFlags;
};

class LogbuchFlightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbuchSettings().countStart = 0;
        logbuchServices() = LogbuchServices();
        logbuchServices().setChange = [this](bool) { ++changes; };
        logbuchServices().places = &places;
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
    }

    LogbuchPtr logbook = Logbuch::create();
    FakeMainPlaces places;
    int changes = 0;
};

TEST_F(LogbuchFlightsTest, AddFindsDuplicatesByIdentityThenByIgcName) {
    auto a = makeFlight("2024050110001100", QDate(2024, 5, 1), "10:00", "X1.IGC");
    auto b = makeFlight("2024050212001300");
    EXPECT_EQ(logbook->addFlight(a, false, 0, true, false), 1);
    EXPECT_EQ(logbook->addFlight(b, false, 0, true, false), 2);

    // Same identity: refused without replace, in place of the old one with it.
    auto a2 = makeFlight("2024050110001100");
    EXPECT_EQ(logbook->addFlight(a2, false, 0, true, false), 0);
    EXPECT_EQ(logbook->getFlight(1), a);
    logbook->setSorted(true);
    EXPECT_EQ(logbook->addFlight(a2, true, 0, true, false), 1);
    EXPECT_EQ(logbook->getFlight(1), a2);
    EXPECT_FALSE(logbook->sorted());
    EXPECT_EQ(logbook->count(), 2);

    // A new identity with the IGC name of a flight in other letter case is that flight.
    auto renamed = makeFlight("2024050110001105", QDate(2024, 5, 1), "10:00", "X1.IGC");
    logbook->getFlight(1)->setIgc("x1.igc");
    EXPECT_EQ(logbook->addFlight(renamed, false, 0, true, false), 0);
    EXPECT_EQ(logbook->addFlight(renamed, true, 0, true, false), 1);
    EXPECT_EQ(logbook->getFlight(1), renamed);

    EXPECT_EQ(logbook->getFlightIndexById("2024050212001300"), 2);
    EXPECT_EQ(logbook->getFlightIndexById("2024050212001300 "), 0);
    EXPECT_EQ(logbook->getFlightIndexByIgc("X1.igc"), 1);
    EXPECT_EQ(logbook->getFlightIndex(*b), 2);
    EXPECT_EQ(logbook->getFlight(0), nullptr);
    EXPECT_EQ(logbook->getFlight(3), nullptr);
}

TEST_F(LogbuchFlightsTest, MarksOnAddAndReplace) {
    struct Case {
        bool replace;
        int mark;
        bool ownMark;
        bool expected;
    };
    const Case cases[] = {
        {false, 5, false, true}, {false, 0, true, false}, {false, -1, false, true},
        {true, 0, true, true},   {true, 0, false, false}, {true, -1, false, false},
        {true, -1, true, true},  {true, 3, false, true},
    };
    for (const Case& c : cases) {
        auto lb = Logbuch::create();
        if (c.replace) lb->addFlight(makeFlight("A"), false, 0, true, false);
        auto f = makeFlight("A");
        f->setMarked(c.ownMark);
        EXPECT_EQ(lb->addFlight(f, c.replace, c.mark, true, false), 1);
        EXPECT_EQ(f->marked(), c.expected) << c.replace << " " << c.mark << " " << c.ownMark;
    }
    logbook->addFlight(makeFlight("A"), false, 1, true, false);
    logbook->addFlight(makeFlight("B"), false, 0, true, false);
    EXPECT_EQ(logbook->countMarked(), 1);
}

TEST_F(LogbuchFlightsTest, MainLogbookTellsWindowAndPlaceList) {
    logbook->addFlight(makeFlight("other"), false, 0, false, false);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(places.added.isEmpty());

    setMainLogbuch(logbook);
    logbook->addFlight(makeFlight("A"), false, 0, false, false);
    logbook->addFlight(makeFlight("B"), false, 0, true, false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(places.added, QStringList{"A"});
    EXPECT_EQ(places.lastFlags, QList<bool>{true});
    // A refused duplicate changes nothing.
    EXPECT_EQ(logbook->addFlight(makeFlight("A"), false, 0, false, false), 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(places.added.size(), 1);
}

TEST_F(LogbuchFlightsTest, RemoveFlightDestroysItAndAlwaysMarksTheMainLogbook) {
    auto f = makeFlight("A");
    f->setBarogram(Barogram::create());
    logbook->addFlight(f, false, 0, true, false);
    logbook->addFlight(makeFlight("B", QDate(2024, 5, 2)), false, 0, true, false);

    logbook->removeFlight(makeFlight("unknown"), true);
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_EQ(changes, 0);

    logbook->setSorted(true);
    logbook->removeFlight(f, true);  // this logbook is not the main one
    EXPECT_EQ(logbook->count(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(f->barogram());
    EXPECT_TRUE(logbook->sorted());
    EXPECT_EQ(logbook->getFlight(1)->index(), 1);  // renumbered
}

TEST_F(LogbuchFlightsTest, UpdateIndexNumbersOldestFirstAndKeepsTheOrder) {
    logbuchSettings().countStart = 200;
    for (const auto& [id, date, start] :
         {std::tuple{"newest", QDate(2024, 5, 3), "09:00"},
          std::tuple{"b", QDate(2024, 5, 1), "10:05"}, std::tuple{"a", QDate(2024, 5, 1), "09:30"},
          std::tuple{"oldest", QDate(2023, 1, 1), "18:00"}})
        logbook->addFlight(makeFlight(id, date, start), false, 0, true, false);
    logbook->recalc(false, false);  // newest first for display
    QStringList order;
    for (const FlightPtr& f : logbook->flights()) order.append(f->id());
    EXPECT_EQ(order, (QStringList{"newest", "b", "a", "oldest"}));

    logbook->updateIndex();
    QStringList after;
    for (const FlightPtr& f : logbook->flights()) after.append(f->id());
    EXPECT_EQ(after, order);
    EXPECT_EQ(logbook->getFlight(4)->index(), 201);
    EXPECT_EQ(logbook->getFlight(3)->index(), 202);
    EXPECT_EQ(logbook->getFlight(2)->index(), 203);
    EXPECT_EQ(logbook->getFlight(1)->index(), 204);

    // Adding with renumber numbers the newcomer too.
    logbook->addFlight(makeFlight("newer", QDate(2024, 6, 1)), false, 0, true, true);
    EXPECT_EQ(logbook->getFlight(5)->index(), 205);
}

TEST_F(LogbuchFlightsTest, FlightClassChangesOnlyWhileEmpty) {
    EXPECT_TRUE(logbook->flightClass().isEmpty());
    EXPECT_EQ(logbook->setFlightClass("flightjar"), QStringLiteral("FLIGHTJAR"));
    EXPECT_TRUE(logbook->hasFlightClass());
    EXPECT_TRUE(logbook->createFlight());  // a FLIGHT record shown the JAR way
    logbook->addFlight(makeFlight("A"), false, 0, true, false);
    EXPECT_EQ(logbook->setFlightClass(QString()), QStringLiteral("FLIGHTJAR"));
}

TEST_F(LogbuchFlightsTest, FlightsFeedTheMainLogbooksValueLists) {
    setMainLogbuch(logbook);
    auto f = Flight::create();
    f->setPilot2("Zora");
    f->setPilot("Anna");
    f->setPilot("Anna");
    f->setLand("Valley");
    EXPECT_EQ(*logbook->valueList("PILOT"), (QVariantList{"Anna", "Zora"}));
    EXPECT_EQ(*logbook->valueList("LAND"), QVariantList{"Valley"});

    // The JAR-style logbook keeps landing places with the take-off places.
    auto jar = Logbuch::create();
    jar->setFlightClass("FLIGHTJAR");
    setMainLogbuch(jar);
    f->setLand("Field");
    EXPECT_EQ(*jar->valueList("START"), QVariantList{"Field"});
}

TEST_F(LogbuchFlightsTest, FindsByRawFlightIdentity) {
    auto raw = RawFlight::create();
    raw->setFlightDate(QDate(2019, 7, 14));
    raw->setTimeStart("12:30");
    raw->setTimeLand("14:15");
    auto f = makeFlight("any");
    f->setRawFlight(raw);
    logbook->addFlight(makeFlight("first"), false, 0, true, false);
    logbook->addFlight(f, false, 0, true, false);

    auto probe = RawFlight::create();
    probe->setFlightDate(QDate(2019, 7, 14));
    probe->setTimeStart("12:30");
    probe->setTimeLand("14:15");
    EXPECT_EQ(logbook->getFlightIndexByRawId(*probe), 2);
    probe->setTimeLand("14:16");
    EXPECT_EQ(logbook->getFlightIndexByRawId(*probe), 0);
}

}  // namespace
}  // namespace vs
