/*
 * Exercises the three thresholds a climb must reach to count as a thermal: climb rate, duration
 * and gain. The cases hinge on suppression: three zeros mean the search is off, and any other
 * setting lets ensureMinValues raise the values that are too low. The later cases cover the text,
 * an independent copy, creation by class name, a trip through the stored form and the comparison
 * with a Thermal.
 */
#include "tracks/thermal_limits.h"

#include <gtest/gtest.h>

#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/thermal.h"
#include "tracks/tracks_classes.h"

namespace vs {
namespace {

ThermalLimits limits(double climb, qint64 seconds, qint64 gain) {
    ThermalLimits l;
    l.minClimbRate = climb;
    l.minSeconds = seconds;
    l.minGain = gain;
    return l;
}

TEST(ThermalLimits, NewLimitsAreSuppressedAndStayAtZero) {
    ThermalLimits l;
    EXPECT_TRUE(l.suppress());
    // Raising the zeros here would switch a suppressed setting on, so they must survive the call.
    l.ensureMinValues();
    EXPECT_EQ(l.minClimbRate, 0.0);
    EXPECT_EQ(l.minSeconds, 0);
    EXPECT_EQ(l.minGain, 0);
}

TEST(ThermalLimits, EnsureMinValuesRaisesEachThreshold) {
    struct Case {
        ThermalLimits in;
        double climb;
        qint64 seconds;
        qint64 gain;
    };
    const Case cases[] = {
        {limits(0.0, 0, 50), 1.0, 30, 100},    // one threshold set: all raised
        {limits(0.5, 0, 0), 1.0, 30, 100},     // a climb rate alone is not suppressed
        {limits(2.5, 60, 300), 2.5, 60, 300},  // above the minimums: unchanged
        {limits(1.0, 30, 100), 1.0, 30, 100},
    };
    for (const Case& c : cases) {
        ThermalLimits l = c.in;
        EXPECT_FALSE(l.suppress());
        l.ensureMinValues();
        EXPECT_EQ(l.minClimbRate, c.climb);
        EXPECT_EQ(l.minSeconds, c.seconds);
        EXPECT_EQ(l.minGain, c.gain);
    }
}

TEST(ThermalLimits, WritingSuppress) {
    ThermalLimits l = limits(2.0, 60, 200);
    // Passing false leaves existing thresholds alone, while passing true expresses suppression by
    // zeroing them.
    EXPECT_FALSE(l.setSuppress(false));
    EXPECT_EQ(l.minGain, 200);
    EXPECT_TRUE(l.setSuppress(true));
    EXPECT_TRUE(l.suppress());
    EXPECT_EQ(l.minClimbRate, 0.0);
    EXPECT_EQ(l.minSeconds, 0);

    ThermalLimits none;
    // Suppression follows from the thresholds themselves, so it cannot be lifted while they are
    // still zero.
    none.setSuppress(false);
    EXPECT_TRUE(none.suppress());
}

TEST(ThermalLimits, TextAndCopy) {
    const ThermalLimits l = limits(1.5, 45, 150);
    EXPECT_EQ(*l.asString(), "MinGain     : 150 m\r\nMinSeconds  : 45 s\r\nMinClimbRate: 1.50 m/s");
    const auto c = l.copy();
    EXPECT_EQ(*c->asString(), *l.asString());
    c->minGain = 10;
    EXPECT_EQ(l.minGain, 150);
}

TEST(ThermalLimits, CreatedByNameAndStored) {
    registerTracksClasses();
    // The settings create their two limits by class name.
    const auto bare = ClassRegistry::instance().createBare(QStringLiteral("THERMALLIMITS"));
    ASSERT_NE(std::dynamic_pointer_cast<ThermalLimits>(bare), nullptr);
    EXPECT_TRUE(std::static_pointer_cast<ThermalLimits>(bare)->suppress());

    auto l = std::make_shared<ThermalLimits>(limits(2.5, 60, 300));
    const QString text = objectToXmlSerializedString(l, true, false, 1, false, false, true);
    const auto back =
        std::dynamic_pointer_cast<ThermalLimits>(objectFromXmlSerializedString(text, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back->asString(), *l->asString());
}

TEST(ThermalLimits, MatchLimitsComparesAllThree) {
    auto t = Thermal::create();
    t->climbRate = 2.0;
    t->start = 100;
    // 160 - 100 = 60 s and 1150 - 1000 = 150 m, exactly the limits below, so equality has to count
    // as a match.
    t->ende = 160;
    t->hoeheMin = 1000;
    t->hoeheMax = 1150;
    const ThermalLimits equal = limits(2.0, 60, 150);
    EXPECT_TRUE(t->matchLimits(&equal));
    EXPECT_FALSE(t->matchLimits(nullptr));
    // Zero thresholds mean "off" here, not "everything passes".
    const ThermalLimits off;
    EXPECT_FALSE(t->matchLimits(&off));
    // Each entry exceeds the thermal in one threshold, so a single failed comparison must be
    // enough.
    for (const ThermalLimits& higher :
         {limits(2.01, 60, 150), limits(2.0, 61, 150), limits(2.0, 60, 151)})
        EXPECT_FALSE(t->matchLimits(&higher));
}

}  // namespace
}  // namespace vs
