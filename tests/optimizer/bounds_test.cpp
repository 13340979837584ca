// The bounds the searches prune with must hold for every fix; a bound that is too tight
// only shows in the search results when a better route happens to be pruned, so they are
// checked here one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "optimizer/fai_fatness.h"
#include "optimizer/fix_tree.h"
#include "optimizer/track_metric.h"

namespace vs {
namespace {

constexpr double kPi = 3.141592653589793;

double chord(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// A fix `metres` east and north of another (on a sphere, near enough for tests).
TrackFix moved(const TrackFix& f, double east, double north) {
    const double lat = f.lat + north / 111195.0;
    return {f.time, lat, f.lon + east / (111195.0 * std::cos(f.lat * kPi / 180.0))};
}

template <class D>
void expectBracketed(const D& distance, const TrackFix& a, const TrackFix& b) {
    const std::vector<TrackFix> pair{a, b};
    const MetricOf<D> metric(distance, pair);
    const double c = chord(metric.embed(a), metric.embed(b));
    const double d = metric.distance(a, b);
    EXPECT_LE(metric.lowerFromChord(c), d) << a.lat << " " << a.lon << " " << b.lat << " " << b.lon;
    EXPECT_GE(metric.upperFromChord(c), d) << a.lat << " " << a.lon << " " << b.lat << " " << b.lon;
    EXPECT_LE(metric.leastChord(d), c);
    EXPECT_GE(metric.mostChord(d), c);
}

// The great circle without its own inverses: the search finds them by bisection.
struct PlainGreatCircle {
    GreatCircleDistance g;
    double operator()(const TrackFix& a, const TrackFix& b) const { return g(a, b); }
    void prepare(std::span<const TrackFix> fixes) { g.prepare(fixes); }
    Vec3 embed(const TrackFix& f) const { return g.embed(f); }
    double upperFromChord(double c) const { return g.upperFromChord(c); }
    double lowerFromChord(double c) const { return g.lowerFromChord(c); }
};

TEST(OptimizerBounds, ChordBoundsHoldTheDistance) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0), u(0.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
        const TrackFix a{0, lat(rng), lon(rng)};
        // From a hair's breadth to across the globe.
        const double metres = std::pow(10.0, -3.0 + 10.0 * u(rng));
        const double angle = 2.0 * kPi * u(rng);
        const TrackFix b = metres < 3e5
                               ? moved(a, metres * std::cos(angle), metres * std::sin(angle))
                               : TrackFix{0, lat(rng), lon(rng)};
        expectBracketed(GreatCircleDistance{}, a, b);
        expectBracketed(FlatDistance{}, a, b);
        expectBracketed(PlainGreatCircle{}, a, b);
    }
    expectBracketed(GreatCircleDistance{}, {0, 46.0, 13.0}, {0, 46.0, 13.0});
    expectBracketed(GreatCircleDistance{}, {0, 46.0, 13.0}, {0, 46.0, 13.0 + 1e-12});
    expectBracketed(GreatCircleDistance{}, {0, 10.0, 20.0}, {0, -10.0, -160.0});  // antipodes
}

TEST(OptimizerBounds, LongLegsNeedOnlyMillimetresOfSlack) {
    // Routes along a straight flight differ by centimetres; a slack of decimetres per leg
    // would keep the search from pruning any of them.
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 500; ++i) {
        const TrackFix a{0, -60.0 + 120.0 * u(rng), -180.0 + 360.0 * u(rng)};
        const double metres = 1000.0 * std::pow(10.0, 3.0 * u(rng));  // 1 to 1000 km
        const double angle = 2.0 * kPi * u(rng);
        const TrackFix b = moved(a, metres * std::cos(angle), metres * std::sin(angle));
        const std::vector<TrackFix> pair{a, b};
        const MetricOf<GreatCircleDistance> metric(GreatCircleDistance{}, pair);
        const double c = chord(metric.embed(a), metric.embed(b));
        EXPECT_LT(metric.upperFromChord(c) - metric.distance(a, b), 0.002) << metres;
    }
}

// Random FAI triangles, many as thin as the rule allows, anywhere on the globe and of any
// size, and for half of them the track's middle far away (a long flight, whose far end lies
// tilted against the plane of the strip): the strip that holds their three fixes must not
// rule them out.
template <class D>
void expectFatEnough(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const D distance;
    const std::vector<TrackFix> somewhere{{0, 0.0, 0.0}};
    const FaiFatness fatness(MetricOf<D>(distance, somewhere), 0.0, 1e6);
    // A search that holds a triangle of 1 km bounds only the longer ones.
    const FaiFatness fromKm(MetricOf<D>(distance, somewhere), 1000.0, 1e6);
    int checked = 0;
    for (int i = 0; i < 4000; ++i) {
        const double size = std::pow(10.0, 1.5 + 4.0 * u(rng));  // 30 m to 300 km
        // Sides as shares of the perimeter: half of them on the thin edge of the rule.
        double sa = 0.28 + (u(rng) < 0.5 ? 0.002 * u(rng) : 0.1 * u(rng));
        double sb = 0.28 + (u(rng) < 0.5 ? 0.002 * u(rng) : 0.1 * u(rng));
        const double sc = 1.0 - sa - sb;
        if (sc < 0.28 || sc >= sa + sb) continue;
        // Corner c from the base a-b by the law of cosines, then turned and placed.
        const double base = sc * size, left = sb * size, right = sa * size;
        const double x = (base * base + left * left - right * right) / (2.0 * base);
        const double y = std::sqrt(std::max(0.0, left * left - x * x));
        const double turn = 2.0 * kPi * u(rng);
        auto place = [&](const TrackFix& o, double px, double py) {
            return moved(o, px * std::cos(turn) - py * std::sin(turn),
                         px * std::sin(turn) + py * std::cos(turn));
        };
        const TrackFix o{0, -70.0 + 140.0 * u(rng), -180.0 + 360.0 * u(rng)};
        const std::vector<TrackFix> fixes{o, place(o, base, 0.0), place(o, x, y)};
        const double ab = distance(fixes[0], fixes[1]), bc = distance(fixes[1], fixes[2]),
                     ca = distance(fixes[2], fixes[0]);
        const double p = ab + bc + ca;
        if (25 * ab < 7 * p || 25 * bc < 7 * p || 25 * ca < 7 * p) continue;

        std::vector<TrackFix> track = fixes;
        if (u(rng) < 0.5) {
            // Up to 2,000 km off, towards the equator: the middle lies half way.
            const double off = 4000e3 * u(rng), course = 2.0 * kPi * u(rng);
            const TrackFix far = moved(o, off * std::sin(course),
                                       -std::copysign(off * std::abs(std::cos(course)), o.lat));
            track.insert(track.end(), 3, far);
        }
        MetricOf<D> metric(distance, track);
        Vec3 e[3];
        for (int k = 0; k < 3; ++k) e[k] = metric.embed(fixes[k]);
        // The narrowest strip of three points in the plane: the least height.
        auto planar = [&](int s, int t) {
            return std::hypot(e[s][0] - e[t][0], e[s][1] - e[t][1]);
        };
        const double area = std::abs((e[1][0] - e[0][0]) * (e[2][1] - e[0][1]) -
                                     (e[2][0] - e[0][0]) * (e[1][1] - e[0][1])) /
                            2.0;
        const double width = 2.0 * area / std::max({planar(0, 1), planar(1, 2), planar(2, 0)});
        const double dz =
            std::max({e[0][2], e[1][2], e[2][2]}) - std::min({e[0][2], e[1][2], e[2][2]});
        ASSERT_GE(fatness.perimeterBound(width, dz), p)
            << "size " << size << " shares " << ab / p << " " << bc / p << " " << ca / p;
        if (p >= 1000.0) {
            ASSERT_GE(fromKm.perimeterBound(width, dz), p) << "size " << size;
        }
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(OptimizerBounds, FaiTrianglesAreFatEnough) {
    expectFatEnough<GreatCircleDistance>(21);
    expectFatEnough<FlatDistance>(22);
    expectFatEnough<PlainGreatCircle>(23);
}

TEST(OptimizerBounds, StripWidthHoldsEveryFix) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<TrackFix> fixes;
    TrackFix f{0, 46.0, 13.0};
    for (int i = 0; i < 300; ++i) {
        f = moved(f, (u(rng) - 0.3) * 500.0, (u(rng) - 0.5) * 500.0);
        fixes.push_back(f);
    }
    const MetricOf<GreatCircleDistance> metric(GreatCircleDistance{}, fixes);
    const FixTree tree(fixes, metric);
    for (int i = 0; i < 2000; ++i) {
        std::uint32_t ids[3];
        for (auto& id : ids) {
            do {
                id = 1 + static_cast<std::uint32_t>(u(rng) * (2 * tree.leaf(0) - 1));
            } while (!tree.exists(id));
        }
        const double angle = 2.0 * kPi * u(rng);
        const double nx = std::cos(angle), ny = std::sin(angle);
        double lo = 1e300, hi = -1e300;
        for (std::uint32_t id : ids) {
            for (int k = tree.lo(id); k <= tree.hi(id); ++k) {
                const Vec3 e = metric.embed(fixes[k]);
                lo = std::min(lo, nx * e[0] + ny * e[1]);
                hi = std::max(hi, nx * e[0] + ny * e[1]);
            }
        }
        EXPECT_GE(tree.stripWidth(ids, nx, ny), hi - lo);
        const int d = i % FixTree::kDirections;
        const double dx = std::cos(2.0 * kPi * d / FixTree::kDirections);
        const double dy = std::sin(2.0 * kPi * d / FixTree::kDirections);
        lo = 1e300, hi = -1e300;
        for (std::uint32_t id : ids) {
            for (int k = tree.lo(id); k <= tree.hi(id); ++k) {
                const Vec3 e = metric.embed(fixes[k]);
                lo = std::min(lo, dx * e[0] + dy * e[1]);
                hi = std::max(hi, dx * e[0] + dy * e[1]);
            }
        }
        EXPECT_GE(tree.stripWidth(ids, d), hi - lo);
    }
}

}  // namespace
}  // namespace vs
