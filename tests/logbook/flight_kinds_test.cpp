#include "logbook/flight_kinds.h"

#include <gtest/gtest.h>

namespace vs {
namespace {

TEST(FlightKinds, FlagWordAndFlagProperties) {
    auto f = Flight::create();
    f->setProperty("FLUGINFO", 2304);
    for (const FlightKind& k : flightKinds()) {
        const bool expected = k.bit == flugInfo::kTandem || k.bit == flugInfo::kCheckflug;
        EXPECT_EQ(f->property(k.property).toBool(), expected) << k.property;
    }
    EXPECT_FALSE(f->setProperty("TANDEM", false).toBool());
    EXPECT_EQ(f->flugInfo(), 2048);

    f->setFlugInfo(flugInfo::kGleitflug);
    EXPECT_FALSE(f->getFlugInfo(3));
    f->setProperty("THERMIKFLUG", true);
    EXPECT_TRUE(f->getFlugInfo(3));
    EXPECT_EQ(f->property("FLUGINFO").toLongLong(), 3);
    EXPECT_EQ(flightKinds().size(), 12);
}

std::shared_ptr<Flight> flaggedFlight(const QDate& date, const QString& start, const QString& land,
                                      quint32 flags = 0) {
    auto f = Flight::create();
    f->setFlightDate(date);
    f->setTimeStart(start);
    f->setTimeLand(land);
    f->setFlugInfo(flags);
    return f;
}

TEST(FlightKinds, ValidTandemNeedsFourMinutesWithinNinetyDays) {
    const QDate ref(2021, 3, 15);
    // Times of day carry only minutes: 3:59 cannot be written, 3 minutes is the largest short.
    EXPECT_FALSE(flaggedFlight(ref, "10:00", "10:03")->isValidTandem(ref));
    EXPECT_TRUE(flaggedFlight(ref, "10:00", "10:04")->isValidTandem(ref));
    EXPECT_TRUE(flaggedFlight(ref.addDays(-90), "10:00", "10:30")->isValidTandem(ref));
    EXPECT_FALSE(flaggedFlight(ref.addDays(-91), "10:00", "10:30")->isValidTandem(ref));
    // Equal times give no duration whatever MINUTES holds.
    auto same = flaggedFlight(ref, "", "");
    same->setMinutes(60);
    EXPECT_FALSE(same->isValidTandem(ref));
    // The tandem flag is not asked.
    EXPECT_TRUE(flaggedFlight(ref, "10:00", "10:30")->isValidTandem(ref));
}

TEST(FlightKinds, ValidCheckFlightWithinTwoYears) {
    const quint32 both = flugInfo::kTandem | flugInfo::kCheckflug;
    const QDate ref(2021, 3, 15);
    EXPECT_TRUE(flaggedFlight(QDate(2019, 3, 15), "10:00", "10:30", both)->isValidCheckflug(ref));
    EXPECT_FALSE(flaggedFlight(QDate(2019, 3, 14), "10:00", "10:30", both)->isValidCheckflug(ref));
    EXPECT_FALSE(flaggedFlight(ref, "10:00", "10:30", flugInfo::kCheckflug)->isValidCheckflug(ref));
    // From 29 February the limit is 28 February two years before.
    const QDate leap(2024, 2, 29);
    EXPECT_TRUE(flaggedFlight(QDate(2022, 2, 28), "10:00", "10:30", both)->isValidCheckflug(leap));
    EXPECT_FALSE(flaggedFlight(QDate(2022, 2, 27), "10:00", "10:30", both)->isValidCheckflug(leap));
}

TEST(FlightKinds, TandemCurrencyCounts) {
    const QDate ref(2021, 3, 15);
    const quint32 both = flugInfo::kTandem | flugInfo::kCheckflug;
    QList<std::shared_ptr<Flight>> flights = {
        flaggedFlight(ref, "10:00", "10:30", flugInfo::kTandem),
        flaggedFlight(ref.addDays(-10), "10:00", "10:02", flugInfo::kTandem),  // too short
        flaggedFlight(ref.addDays(-200), "10:00", "10:30", both),              // old: check only
        flaggedFlight(ref.addDays(-5), "10:00", "11:00", both),
        flaggedFlight(QDate(2018, 1, 1), "10:00", "11:00", both),  // neither
        nullptr,
    };
    const TandemCounts counts = countTandemCurrency(flights, ref);
    EXPECT_EQ(counts.tandem, 2);
    EXPECT_EQ(counts.checkflug, 2);
}

TEST(FlightKinds, DerivedProperties) {
    struct Alt {
        int start, land;
        bool flat;
    };
    for (const Alt& a : {Alt{700, 450, true}, Alt{701, 450, false}, Alt{700, 0, false},
                         Alt{300, 600, false}, Alt{0, 100, false}}) {
        auto f = Flight::create();
        f->setAltStart(a.start);
        f->setAltLand(a.land);
        EXPECT_EQ(f->property("FLATLAND").toBool(), a.flat) << a.start << "/" << a.land;
    }
    auto walk = Flight::create();
    walk->setAltStart(1500);
    walk->setAltLand(800);
    EXPECT_EQ(walk->property("ALTWALKANDFLY").toInt(), 0);
    walk->setWalkAndFly(true);
    EXPECT_EQ(walk->property("ALTWALKANDFLY").toInt(), 700);
    walk->setAltStart(800);
    walk->setAltLand(1500);
    EXPECT_EQ(walk->altWalkAndFly(), 0);

    auto f = flaggedFlight(QDate(2021, 3, 15), "10:00", "10:30");
    EXPECT_TRUE(f->property("FLIGHT30MIN").toBool());
    EXPECT_FALSE(f->property("FLIGHT60MIN").toBool());
    f->setTimeLand("10:29");
    EXPECT_FALSE(f->flight30Min());
    EXPECT_FALSE(f->property("AUSBILDUNG").toBool());
    f->setKurs(true);
    EXPECT_TRUE(f->ausbildung());
    f->setKurs(false);
    f->setSicherheitsflug(true);
    EXPECT_TRUE(f->property("AUSBILDUNG").toBool());
}

}  // namespace
}  // namespace vs
