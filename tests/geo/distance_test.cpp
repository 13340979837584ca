/*
 * Checks distances and headings between points given as longitude, then latitude, in degrees.
 * distBtwn picks a flat or a great-circle calculation by mode and answers in kilometres;
 * distBtwnInteger takes the same coordinates as whole numbers. Failures and other modes give 0 and
 * leave their details in the trace, so those tests use a fixture that collects the lines. Exact
 * results are compared closely, rounded ones within a tolerance.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>

#include "foundation/trace.h"
#include "geo/distance.h"

namespace vs {
namespace {

constexpr double kPi = 3.141592653589793;

class DistanceTrace : public ::testing::Test {
protected:
    void SetUp() override {
        setTraceSwitch(true);
        // The sink refers to this object, so TearDown has to take it away again.
        setTraceSink([this](const QString& l) { lines << l; });
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setTraceSwitch(false);
    }
    QStringList lines;
};

// Equal points are answered before the mode matters: even mode 3, which otherwise traces two
// lines, stays silent.
TEST_F(DistanceTrace, EqualPointsAreZeroInEveryModeWithoutTrace) {
    for (int mode : {1, 2, 3}) EXPECT_EQ(distBtwn(11, 47, 11, 47, mode), 0.0) << mode;
    EXPECT_TRUE(lines.isEmpty());
}

// One degree of latitude is 111 km in the flat model and 6371 * pi / 180 = 111.194927 km on the
// sphere. Both are traced, neither is returned.
TEST_F(DistanceTrace, OtherModeTracesBothValuesAndAnswersZero) {
    EXPECT_EQ(distBtwn(11, 47, 11, 48, 3), 0.0);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("flat :     111.000000")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("orth :     111.194927")))
        << lines[1].toStdString();
}

// NaN is not equal to anything, itself included, so the shortcut for equal points cannot catch it
// and the calculation has to fail in an orderly way.
TEST_F(DistanceTrace, FailedComputationTracesItsStepAndAnswersZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(distBtwn(nan, 47, 11, 48, 2), 0.0);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("error caught after 1")));
    lines.clear();
    EXPECT_EQ(headingBtwn(11, nan, 11, 48, false), 0.0);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("error ")));
}

// A degree counts 111 km in both directions, also at latitude 47. The integer form holds degrees
// times 100000, so 1100000 is 11.
TEST(Distance, FlatModeHasNoLatitudeCorrection) {
    EXPECT_DOUBLE_EQ(distBtwn(11, 47, 11, 48, kDistFlat), 111.0);
    EXPECT_DOUBLE_EQ(distBtwn(11, 47, 12, 47, kDistFlat), 111.0);
    EXPECT_DOUBLE_EQ(distBtwnInteger(1100000, 4700000, 1200000, 4700000, kDistFlat), 111.0);
}

TEST(Distance, GreatCircle) {
    EXPECT_NEAR(distBtwn(0, 0, 1, 0, kDistGreatCircle), 6371 * kPi / 180, 1e-9);
    EXPECT_NEAR(distBtwn(11, 60, 12, 60, kDistGreatCircle), 55.6, 0.05);
    EXPECT_NEAR(distBtwn(0, 0, 180, 0, kDistGreatCircle), 6371 * kPi, 1e-6);
    EXPECT_NEAR(distBtwnInteger(0, 0, 100000, 0, kDistGreatCircle), 111.19, 0.01);
}

// The flat model sees 359 degrees, 359 * 111 = 39849 km, where the great circle sees one. The
// heading also uses the plain difference and points west, 270, although the short way is east.
TEST(Distance, NoWrapAtTheDateLine) {
    EXPECT_NEAR(distBtwn(179.5, 0, -179.5, 0, kDistFlat), 39849.0, 1e-6);
    EXPECT_NEAR(distBtwn(179.5, 0, -179.5, 0, kDistGreatCircle), 111.19, 0.01);
    EXPECT_NEAR(headingBtwn(179.5, 0, -179.5, 0, false), 270.0, 1e-9);
}

// Rounding puts the cosine of these pairs just beyond -1 and 1; the distance must still
// come out as half the circumference and as (nearly) nothing.
TEST(Distance, GreatCircleSurvivesRoundingBeyondOne) {
    // Opposite points: the latitude changes its sign and -22.24 + 180 = 157.76.
    EXPECT_NEAR(distBtwn(-22.24, -44.53, 157.76, 44.53, kDistGreatCircle), 6371 * kPi, 1e-3);
    EXPECT_NEAR(distBtwn(44.21, 6.16, -135.79, -6.16, kDistGreatCircle), 6371 * kPi, 1e-3);
    const double near = distBtwn(-22.24, -44.53, -22.2400001, -44.53, kDistGreatCircle);
    // An arc cosine of a value above 1 would be NaN, which this check catches by name.
    EXPECT_TRUE(std::isfinite(near));
    EXPECT_LT(near, 0.001);
}

TEST(Distance, HeadingClockwiseFromNorth) {
    struct Case {
        double lon2, lat2;
        bool axis;
        double expected;
    };
    // All start from 11, 47. With the axis flag 270 becomes 90, but 180 stays 180, so the result
    // can reach 180 and is not folded to 0. Equal points give 0.
    const Case cases[] = {
        {11, 48, false, 0}, {12, 47, false, 90}, {11, 46, false, 180}, {10, 47, false, 270},
        {10, 47, true, 90}, {11, 46, true, 180}, {11, 47, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(headingBtwn(11, 47, c.lon2, c.lat2, c.axis), c.expected, 1e-9)
            << c.lon2 << " " << c.lat2 << " " << c.axis;
    const double southWest = headingBtwn(11, 47, 10, 46, false);
    EXPECT_GT(southWest, 180.0);
    EXPECT_LT(southWest, 270.0);
    // With the axis flag the orientation of the line: 180 is subtracted, not 360.
    EXPECT_NEAR(headingBtwn(11, 47, 10, 46, true), southWest - 180.0, 1e-9);
}

// Values outside -1 to 1 are treated as the nearest limit, where the standard functions would
// return NaN. 1.0000000000000002 is the next double above 1, the size of error that rounding
// produces.
TEST(Distance, ArcFunctionsHoldTheirRange) {
    EXPECT_DOUBLE_EQ(arcSin(1.5), kPi / 2);
    EXPECT_DOUBLE_EQ(arcSin(-2), -kPi / 2);
    EXPECT_DOUBLE_EQ(arcSin(0.5), kPi / 6);
    EXPECT_DOUBLE_EQ(arcCos(0), kPi / 2);
    EXPECT_DOUBLE_EQ(arcCos(-1), kPi);
    EXPECT_DOUBLE_EQ(arcCos(1), 0.0);
    EXPECT_DOUBLE_EQ(arcCos(0.5), kPi / 3);
    EXPECT_DOUBLE_EQ(arcCos(1.0000000000000002), 0.0);
    EXPECT_DOUBLE_EQ(arcCos(-1.0000000000000002), kPi);
}

}  // namespace
}  // namespace vs
