/*
 * Checks points and bounding boxes that hold latitude (breite) and longitude (laenge) as whole
 * 1/100000 degree, so 47.5 degrees is 4750000. A box starts empty, grows with each point, list,
 * place or other box handed to it, and keeps its edges and centre in step. The tests build a box
 * through these update calls, then read edges, centre, extents and texts, or ask whether a place
 * or a second box lies within a tolerance. Each test makes its own objects, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/error.h"
#include "geo/geo_point.h"

namespace vs {
namespace {

// A place as the place lists hold it: fields in 1/100000 degree.
struct Place {
    qint32 breite = 0;
    qint32 laenge = 0;
};

// A place that serves its position through read methods.
class PlaceWithAccessors {
public:
    PlaceWithAccessors(qint32 b, qint32 l) : b_(b), l_(l) {}
    qint32 breite() const { return b_; }
    qint32 laenge() const { return l_; }

private:
    // Private, so matchLocation can reach the position only through the methods, unlike the open
    // fields of Place.
    qint32 b_, l_;
};

GeoRectangle box(qint32 b1, qint32 l1, qint32 b2, qint32 l2) {
    GeoRectangle r;
    r.updateFromUnits(b1, l1);
    r.updateFromUnits(b2, l2);
    return r;
}

TEST(GeoCoordinate, TextsKeepSignAndLatitudeFirst) {
    EXPECT_EQ(*GeoCoordinate(4750000, 1125000).asString(), "4750000N,1125000E");
    EXPECT_EQ(*GeoCoordinate(-3350000, 1850000).asString(), "-3350000S,1850000E");
    EXPECT_EQ(*GeoCoordinate(-3350000, -7050000).asString(), "-3350000S,-7050000W");
    EXPECT_EQ(*GeoCoordinate3D(4750000, 1125000, 1830).asString(), "4750000N,1125000E,1830 MSL");
    const GeoCoordinate p;
    EXPECT_EQ(p.breite, 0);
    EXPECT_EQ(p.laenge, 0);
}

TEST(GeoCoordinate, DistancesInKilometres) {
    const GeoCoordinate a(4700000, 1100000), b(4700000, 1200000);
    EXPECT_DOUBLE_EQ(a.getDistanceFlat(b), 111.0);
    // The flat distance counts 111.0 km per degree in both directions. Shrinking that by cos 47°
    // would give 75.70, outside the tolerance, so this method needs a slightly longer degree of
    // about 111.19 km.
    EXPECT_NEAR(a.getDistanceOrtho(b), 75.83, 0.01);  // one degree of longitude at 47 N
}

TEST(GeoRectangle, NewBoxIsInvalidAtZero) {
    const GeoRectangle r;
    EXPECT_FALSE(r.valid());
    EXPECT_EQ(*r.asString(), "0N,0E - 0N,0E");
    EXPECT_EQ(r.breite(), 0);
    EXPECT_EQ(r.laenge(), 0);
}

TEST(GeoRectangle, OnePointMakesADegenerateBox) {
    GeoRectangle r;
    // The first point must replace the zero edges of the new box, not widen from them; otherwise
    // the minimum would stay at 0.
    r.updateFromUnits(4700000, 1100000);
    EXPECT_TRUE(r.valid());
    EXPECT_EQ(r.breiteMin(), 4700000);
    EXPECT_EQ(r.breiteMax(), 4700000);
    EXPECT_EQ(r.laengeMin(), 1100000);
    EXPECT_EQ(r.laengeMax(), 1100000);
    EXPECT_EQ(r.breite(), 4700000);
    EXPECT_EQ(r.laenge(), 1100000);
    EXPECT_EQ(r.breitenAusdehnung(), 0.0);
    EXPECT_EQ(r.laengenAusdehnung(), 0.0);
    EXPECT_EQ(r.radius(), 0.0);
}

TEST(GeoRectangle, TheNumberTypeChoosesTheUnit) {
    GeoRectangle degrees, units, generic;
    degrees.updateFromLatLon(47.5, 11.25);
    units.updateFromLatLon(4750000, 1125000);
    // In the list form the position sits in the second and third entries; the leading 0 does not
    // reach the edges.
    generic.update({0, qint64(4750000), 1125000});
    for (const GeoRectangle* r : {&degrees, &units, &generic}) {
        EXPECT_EQ(r->breiteMin(), 4750000);
        EXPECT_EQ(r->laengeMin(), 1125000);
    }
    // Degrees are cut toward zero; one float makes both values degrees.
    GeoRectangle cut;
    // 4712345.6 becomes 4712345 and -1.5 becomes -1; rounding down would turn the second into -2.
    cut.updateFromLatLon(47.123456, -0.000015);
    EXPECT_EQ(cut.breiteMin(), 4712345);
    EXPECT_EQ(cut.laengeMin(), -1);
    GeoRectangle mixed;
    mixed.updateFromLatLon(47, 11.25);
    EXPECT_EQ(mixed.breiteMin(), 4700000);
    EXPECT_EQ(mixed.laengeMin(), 1125000);
}

TEST(GeoRectangle, BadCoordinatesAreRefusedAndLeaveTheBox) {
    GeoRectangle r;
    r.updateFromUnits(4700000, 1100000);
    // Text is refused even when it spells a number.
    EXPECT_THROW(r.updateFromLatLon(QStringLiteral("47"), 11.0), Error);
    EXPECT_THROW(r.updateFromLatLon(QVariant(), 11.0), Error);
    EXPECT_THROW(r.update({0, 47.0}), Error);
    EXPECT_THROW(r.updateFromDegrees(1e300, 0), Error);
    EXPECT_THROW(r.updateFromDegrees(std::nan(""), 0), Error);
    // 2^40 fits the 64-bit argument but not a 32-bit edge, so it must throw instead of being
    // truncated.
    EXPECT_THROW(r.update({0, qint64(1) << 40, 0}), Error);
    EXPECT_EQ(*r.asString(), "4700000N,1100000E - 4700000N,1100000E");
}

TEST(GeoRectangle, ExtentsRadiusAndTexts) {
    const GeoRectangle r = box(4700000, 1100000, 4800000, 1200000);
    EXPECT_DOUBLE_EQ(r.breitenAusdehnung(), 111000.0);
    // Longitude is not shortened by latitude here: one degree counts 111000 m even at 47 N. The
    // radius is half of that.
    EXPECT_DOUBLE_EQ(r.laengenAusdehnung(), 111000.0);
    EXPECT_DOUBLE_EQ(r.radius(), 55500.0);
    EXPECT_EQ(*r.asString(), "4700000N,1100000E - 4800000N,1200000E");
    EXPECT_EQ(r.punktAsString(), QStringLiteral("4750000N,1150000E Ø 111000m"));
}

TEST(GeoRectangle, PointTestIncludesEdgesAndTolerance) {
    const GeoRectangle r = box(4700000, 1100000, 4800000, 1200000);
    EXPECT_TRUE(r.matchLocation(Place{4800000, 1200000}));
    EXPECT_TRUE(r.matchLocation(Place{4700000, 1100000}));
    EXPECT_FALSE(r.matchLocation(Place{4800001, 1200000}));
    EXPECT_TRUE(r.matchLocation(Place{4800001, 1200000}, 1));
    EXPECT_FALSE(r.matchLocation(Place{4750000, 1099999}));
    EXPECT_TRUE(r.matchLocation(PlaceWithAccessors(4750000, 1150000)));
    EXPECT_TRUE(r.matchLocation(GeoCoordinate(4750000, 1150000)));
}

TEST(GeoRectangle, BoxesMatchWhenTheyOverlapWithinTolerance) {
    const GeoRectangle a = box(4700000, 1100000, 4800000, 1200000);
    EXPECT_TRUE(a.matchRectangle(box(4800000, 1200000, 4900000, 1300000)));  // one corner
    EXPECT_TRUE(a.matchRectangle(box(4750000, 1200000, 4760000, 1300000)));  // one edge
    // The gap to the northern edge is 10 units. Tolerance 9 must fail, which shows that it is
    // applied once and not to both boxes, where it would bridge 18.
    const GeoRectangle apart = box(4800010, 1100000, 4900000, 1200000);
    EXPECT_FALSE(a.matchRectangle(apart));
    EXPECT_FALSE(a.matchRectangle(apart, 9));
    EXPECT_TRUE(a.matchRectangle(apart, 10));
    EXPECT_TRUE(apart.matchRectangle(a, 10));
    const GeoRectangle west = box(4700000, 1000000, 4800000, 1099990);
    EXPECT_FALSE(a.matchRectangle(west, 9));
    EXPECT_TRUE(a.matchRectangle(west, 10));
    EXPECT_TRUE(a.matchRectangle(box(4720000, 1120000, 4730000, 1130000)));  // inside
}

TEST(GeoRectangle, ClearStartsAFreshBox) {
    GeoRectangle r = box(4700000, 1100000, 4800000, 1200000);
    r.clear();
    EXPECT_FALSE(r.valid());
    // The point test does not ask for validity: a cleared box still matches its zero corner.
    EXPECT_TRUE(r.matchLocation(Place{0, 0}));
    EXPECT_FALSE(r.matchLocation(Place{1, 0}));
    r.updateFromUnits(4500000, 700000);
    EXPECT_EQ(*r.asString(), "4500000N,700000E - 4500000N,700000E");
}

TEST(GeoRectangle, EdgeWritesRecentreAndValidate) {
    GeoRectangle r;
    r.setBreiteMin(-3);
    EXPECT_TRUE(r.valid());
    EXPECT_EQ(r.breite(), -1);  // (0 + -3) / 2 cut toward zero
    r.setLaengeMax(3);
    EXPECT_EQ(r.laenge(), 1);
    r.setBreiteMax(4800000);
    r.setBreiteMin(4700000);
    EXPECT_EQ(r.breite(), 4750000);
    // Until the next write the minimum 1100000 lies above the maximum 3. The setters must neither
    // swap nor clamp, or the centre would end at 600001 instead of 1150000.
    r.setLaengeMin(1100000);
    r.setLaengeMax(1200000);
    EXPECT_EQ(r.laenge(), 1150000);
}

TEST(GeoRectangle, CenterIsSharedAndCopiesAreIndependent) {
    GeoRectangle r = box(4700000, 1100000, 4800000, 1200000);
    const auto center = r.center();
    // Latitude now spans 4700000 to 4900000, moving the centre from 4750000 to 4800000 in the
    // object already handed out.
    r.updateFromUnits(4900000, 1100000);
    EXPECT_EQ(center->breite, 4800000);  // the handed-out centre follows the box
    const GeoRectangle copy = r;
    r.clear();
    EXPECT_EQ(copy.breite(), 4800000);
    EXPECT_TRUE(copy.valid());
}

// The points lie 0.2 degrees apart across the date line, yet the box spans the 359.8 degrees the
// other way round.
TEST(GeoRectangle, NoWrapAtTheDateLine) {
    GeoRectangle r;
    r.updateFromUnits(0, 17990000);
    r.updateFromUnits(0, -17990000);
    EXPECT_EQ(r.laenge(), 0);
    EXPECT_EQ(r.laengeMin(), -17990000);
    EXPECT_EQ(r.laengeMax(), 17990000);
}

TEST(GeoRectangle, WideningFromOtherShapes) {
    GeoRectangle r;
    r.updateFromGeoCoordinate(GeoCoordinate(4700000, 1100000));
    r.updateFromLocation(Place{4800000, 1200000});
    EXPECT_EQ(*r.asString(), "4700000N,1100000E - 4800000N,1200000E");

    GeoRectangle total;
    total.updateFromGeoRectangle(r);
    EXPECT_EQ(*total.asString(), *r.asString());
    // An empty box still adds its corners at 0, 0.
    total.updateFromGeoRectangle(GeoRectangle());
    EXPECT_EQ(*total.asString(), "0N,0E - 4800000N,1200000E");
    // Source and target are the same object here, so widening must leave every edge as it was.
    total.updateFromGeoRectangle(total);
    EXPECT_EQ(*total.asString(), "0N,0E - 4800000N,1200000E");
}

}  // namespace
}  // namespace vs
