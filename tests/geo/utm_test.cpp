#include <gtest/gtest.h>

#include <cmath>

#include "geo/utm.h"

namespace vs {
namespace {

struct Published {
    const char* what;
    double easting, northing;
    const char* zone;
    double latitude, longitude;
    double tolerance;  // degrees; the sources round to whole metres or fewer decimals
};

// Published pairs of grid and geographic coordinates (WGS84). The southern row mirrors the
// Madrid row across the equator: the projection is symmetric, so its northing is
// 10000000 minus the northern one.
const Published kPublished[] = {
    {"Madrid area", 458731, 4462881, "30T", 40.315430, -3.485713, 2e-5},
    {"Alps", 407653, 5126290, "32T", 46.283902, 7.801235, 2e-5},
    {"California", 239027, 4163083, "11S", 37.577834, -119.955246, 2e-5},
    {"Canary Islands", 230253, 3171843, "28R", 28.645647, -17.759537, 2e-5},
    {"Missouri", 343898, 4302285, "15S", 38.855552, -94.799019, 2e-5},
    {"Taiwan", 362850, 2772478, "51R", 25.061780, 121.640266, 2e-5},
    {"Eiffel Tower", 448251, 5411932, "31U", 48.8582, 2.2945, 1e-4},
    {"Kashmir", 476779, 3706747, "43S", 33.5, 74.75, 2e-5},
    {"Flinders Peak", 273741.297, 5796489.777, "55H", -37.95103342, 144.42486789, 1e-7},
    {"Madrid area mirrored south", 458731, 5537119, "30G", -40.315430, -3.485713, 2e-5},
};

TEST(Utm, PublishedCoordinates) {
    for (const Published& p : kPublished) {
        const auto r = utm2LatLon(p.easting, p.northing, QString::fromLatin1(p.zone));
        ASSERT_TRUE(r.has_value()) << p.what;
        EXPECT_NEAR(r->latitude, p.latitude, p.tolerance) << p.what;
        EXPECT_NEAR(r->longitude, p.longitude, p.tolerance) << p.what;
    }
}

TEST(Utm, EquatorAndCentralMeridian) {
    const auto north = utm2LatLon(500000, 0, QStringLiteral("31N"));
    ASSERT_TRUE(north.has_value());
    EXPECT_NEAR(north->latitude, 0.0, 1e-12);
    EXPECT_NEAR(north->longitude, 3.0, 1e-12);
    const auto south = utm2LatLon(500000, 10000000, QStringLiteral("31M"));
    ASSERT_TRUE(south.has_value());
    EXPECT_NEAR(south->latitude, 0.0, 1e-12);
    // On the central meridian the longitude is the meridian's exactly; west of it smaller.
    const auto onMeridian = utm2LatLon(500000, 5300000, QStringLiteral("32U"));
    ASSERT_TRUE(onMeridian.has_value());
    EXPECT_DOUBLE_EQ(onMeridian->longitude, radToDeg(utmCentralMeridian(32)));
    EXPECT_NEAR(onMeridian->longitude, 9.0, 1e-12);
    const auto west = utm2LatLon(400000, 5300000, QStringLiteral("32U"));
    ASSERT_TRUE(west.has_value());
    EXPECT_LT(west->longitude, 9.0);
}

TEST(Utm, BandLetterDecidesTheHemisphereInAnyCase) {
    const auto upper = utm2LatLon(458731, 4462881, QStringLiteral("30T"));
    const auto lower = utm2LatLon(458731, 4462881, QStringLiteral("30t"));
    const auto spaced = utm2LatLon(458731, 4462881, QStringLiteral(" 30 T "));
    ASSERT_TRUE(upper && lower && spaced);
    EXPECT_EQ(upper->latitude, lower->latitude);
    EXPECT_EQ(upper->latitude, spaced->latitude);
    // "M" is the last southern band, "N" the first northern one.
    const auto m = utm2LatLon(500000, 9000000, QStringLiteral("31M"));
    const auto n = utm2LatLon(500000, 9000000, QStringLiteral("31N"));
    ASSERT_TRUE(m && n);
    EXPECT_LT(m->latitude, 0.0);
    EXPECT_GT(n->latitude, 0.0);
}

// A zone without its band letter would have its last digit read as the letter ("32" as
// zone 3, south) and land thousands of kilometres away: it is refused.
TEST(Utm, ZoneTextWithoutBandLetterIsRefused) {
    for (const char* zone : {"32", "", "U", " ", "0U", "61U", "32UU", "3 2U", "32-", "x32U"})
        EXPECT_FALSE(utm2LatLon(500000, 5300000, QString::fromLatin1(zone)).has_value()) << zone;
    EXPECT_TRUE(utm2LatLon(500000, 5300000, QStringLiteral("1C")).has_value());
    EXPECT_TRUE(utm2LatLon(500000, 5300000, QStringLiteral("60X")).has_value());
}

TEST(Utm, AngleConversionsUseTheirOwnPi) {
    EXPECT_DOUBLE_EQ(degToRad(180.0), 3.14159265358979);
    EXPECT_DOUBLE_EQ(radToDeg(3.14159265358979), 180.0);
    EXPECT_DOUBLE_EQ(utmCentralMeridian(31), degToRad(3.0));
    EXPECT_DOUBLE_EQ(footpointLatitude(0.0), 0.0);
}

}  // namespace
}  // namespace vs
