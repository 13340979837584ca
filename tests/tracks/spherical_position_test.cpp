#include "tracks/spherical_position.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cstring>

namespace vs {
namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The prepared positions give the great-circle distances of distBtwn to the last bit, on
// points of a track (1/100000 degree) and on averaged positions (any degrees).
TEST(SphericalPosition, DistancesAreThoseOfDistBtwn) {
    QRandomGenerator random(4711);
    for (int i = 0; i < 20000; ++i) {
        const qint32 b1 = random.bounded(-9000000, 9000001);
        const qint32 l1 = random.bounded(-18000000, 18000001);
        // Mostly near neighbours, as in a track, some anywhere.
        const bool near = i % 4 != 0;
        const qint32 b2 = near ? b1 + random.bounded(-300, 301) : random.bounded(-9000000, 9000001);
        const qint32 l2 =
            near ? l1 + random.bounded(-300, 301) : random.bounded(-18000000, 18000001);
        const double expected = distBtwnInteger(l1, b1, l2, b2, kDistGreatCircle);
        const double got = greatCircleKm(sphericalPosition(l1, b1), sphericalPosition(l2, b2));
        ASSERT_TRUE(sameBits(got, expected)) << l1 << ' ' << b1 << ' ' << l2 << ' ' << b2;

        const double lon = l1 / 100000.0 + random.generateDouble() / 1000.0;
        const double lat = b1 / 100000.0 - random.generateDouble() / 1000.0;
        ASSERT_TRUE(sameBits(greatCircleKm(sphericalPosition(l2, b2), sphericalPosition(lon, lat)),
                             distBtwn(l2 / 100000.0, b2 / 100000.0, lon, lat, kDistGreatCircle)));
    }
}

// Whole km/h told from the cosine are those of the distance, also where the speed lies a
// hair's breadth from a whole number or the distance is a few centimetres.
TEST(SphericalPosition, WholeSpeedsAreThoseOfTheDistance) {
    QRandomGenerator random(99);
    int told = 0;
    for (int i = 0; i < 300000; ++i) {
        double cosine = 0;
        if (i % 3 == 0) {
            // Any cosine near 1: down to the last bits of the double.
            cosine = 1.0 - std::ldexp(1.0, -random.bounded(20, 53)) * (1 + random.generateDouble());
        } else {
            const qint32 b = random.bounded(-8000000, 8000001);
            const qint32 l = random.bounded(-17900000, 17900001);
            const qint32 reach = i % 3 == 1 ? 30 : 3000;
            const SphericalPosition a = sphericalPosition(l, b);
            const SphericalPosition c = sphericalPosition(l + random.bounded(-reach, reach + 1),
                                                          b + random.bounded(-reach, reach + 1));
            if (a.laenge == c.laenge && a.breite == c.breite) continue;
            cosine = centralCosine(a, c);
        }
        const double seconds =
            i % 2 ? double(random.bounded(1, 20)) : 5.1 + random.generateDouble();
        const std::optional<qint64> kmh = wholeKmhOfCosine(cosine, seconds);
        if (!kmh) continue;
        ++told;
        const double d = 1000.0 * kmOfCosine(cosine);
        ASSERT_EQ(*kmh, qint64(std::trunc(3.6 * d / seconds))) << cosine << ' ' << seconds;
    }
    EXPECT_GT(told, 150000);
    // Far legs and cosines of 1 are left to the distance.
    EXPECT_FALSE(wholeKmhOfCosine(0.99, 1.0));
    EXPECT_FALSE(wholeKmhOfCosine(1.0, 1.0));
    EXPECT_FALSE(wholeKmhOfCosine(0.9999999999, 0.0));
}

// Speeds and metres told from near positions without a library call are those of the
// distance: over neighbours of a track, averaged positions, and legs whose speed or length
// is set a hair's breadth from a whole number (or from a half for the metres).
TEST(SphericalPosition, WholeSpeedsAndMetresBetweenPositionsAreThoseOfTheDistance) {
    QRandomGenerator random(2024);
    int toldKmh = 0;
    int toldMetres = 0;
    const int rounds = 200000;
    for (int i = 0; i < rounds; ++i) {
        const qint32 b = random.bounded(-8000000, 8000001);
        const qint32 l = random.bounded(-17900000, 17900001);
        const qint32 reach = i % 4 == 0 ? 3 : i % 4 == 1 ? 60 : 3000;
        const SphericalPosition a = sphericalPosition(l, b);
        SphericalPosition c = sphericalPosition(l + random.bounded(-reach, reach + 1),
                                                b + random.bounded(-reach, reach + 1));
        if (i % 5 == 0)  // an averaged position, as a thermal's centre
            c = sphericalPosition(c.laenge + random.generateDouble() / 1e5,
                                  c.breite - random.generateDouble() / 1e5);
        if (a.laenge == c.laenge && a.breite == c.breite) continue;
        const double km = greatCircleKm(a, c);
        double seconds = i % 2 ? double(random.bounded(1, 20)) : 5.1 + random.generateDouble();
        if (i % 3 == 0) {
            // A speed next to a whole number, from either side.
            const double whole = std::floor(3.6 * 1000.0 * km / seconds) + 1.0;
            seconds = 3.6 * 1000.0 * km / whole * (1.0 + (i % 2 ? 1e-15 : -1e-15));
        }
        if (const std::optional<qint64> kmh = wholeKmhBetween(a, c, seconds)) {
            ++toldKmh;
            ASSERT_EQ(*kmh, qint64(std::trunc(3.6 * (1000.0 * km) / seconds)))
                << a.laenge << ' ' << a.breite << ' ' << c.laenge << ' ' << c.breite << ' '
                << seconds;
        }
        SphericalPosition m = c;
        if (i % 3 == 1) {
            // A length next to a half metre: moved along the meridian.
            const double target = std::floor(1000.0 * km) + 0.5 + (i % 2 ? 1e-9 : -1e-9);
            m = sphericalPosition(c.laenge,
                                  a.breite + (c.breite - a.breite) * target / (1000.0 * km));
        }
        const qint64 metres = wholeMetresBetween(a, m);
        if (nearCentralCosine(a, m) &&
            wholeMetresOfCosine(*nearCentralCosine(a, m), kNearCosineSpread))
            ++toldMetres;
        ASSERT_EQ(metres, std::lround(greatCircleKm(a, m) * 1000.0))
            << a.laenge << ' ' << a.breite << ' ' << m.laenge << ' ' << m.breite;
    }
    // Most are told at once; legs of a few centimetres and the ones set at the edge not.
    EXPECT_GT(toldKmh, rounds / 2);
    EXPECT_GT(toldMetres, rounds / 2);
    // Longitudes far apart are left to the library.
    EXPECT_FALSE(wholeKmhBetween(sphericalPosition(0, 0), sphericalPosition(100000, 0), 1.0));
    EXPECT_EQ(wholeMetresBetween(sphericalPosition(0, 0), sphericalPosition(100000, 0)),
              std::lround(distBtwn(0, 0, 1, 0, kDistGreatCircle) * 1000.0));
}

TEST(SphericalPosition, EqualAndOppositePoints) {
    const SphericalPosition here = sphericalPosition(1140000, 4720000);
    EXPECT_EQ(greatCircleKm(here, here), 0.0);
    EXPECT_TRUE(sameBits(greatCircleKm(sphericalPosition(0, 0), sphericalPosition(18000000, 0)),
                         distBtwn(0, 0, 180, 0, kDistGreatCircle)));
    EXPECT_NEAR(greatCircleKm(sphericalPosition(0, 9000000), sphericalPosition(0, -9000000)),
                6371.0 * 3.141592653589793, 1e-9);
}

}  // namespace
}  // namespace vs
