// Flat and FAI triangles: turn points i < j < k, scored p - cd(i, k) when p >= 5 cd(i, k).
//
// Bound of three ranges: the perimeter over the corners of the boxes (convex, as for the
// free distance), less a lower bound of the closing distance. An FAI triangle is also at
// most 25/7 of its shortest leg, and it is fat: no strip narrower than about 17 % of its
// perimeter holds it, which rules out ranges that lie along one line (a ridge flown to
// and fro). Ranges whose legs cannot all reach 28 % hold no FAI triangle, ranges whose
// legs all must hold no flat one.

#include "optimizer/fai_fatness.h"
#include "optimizer/route_search.h"

#include <cmath>
#include <memory>

namespace vs {

namespace {

constexpr std::size_t kTriangleCorners = 3;
using TriangleRanges = Ranges<kTriangleCorners>;
// First and last ranges of at most this many fixes are bounded with the exact closing
// distance of their inner ends.
constexpr int kExactClosingRange = 64;

class TriangleProblem {
public:
    // `fatness` is needed for the search of FAI triangles only.
    TriangleProblem(SearchContext& ctx, bool fai, OptimizedRoute& route,
                    const FaiFatness* fatness = nullptr)
        : ctx_(ctx),
          fai_(fai),
          route_(route),
          fatness_(fatness),
          atZero_(ctx.metric.upperFromChord(0.0)) {}

    double best() const { return route_.distance; }

    bool prepare(TriangleRanges& r) const {
        return narrowRanges<kTriangleCorners>(ctx_.tree, r, 1);
    }

    double bound(const TriangleRanges& r) const {
        const FixTree& t = ctx_.tree;
        const TrackMetric& m = ctx_.metric;
        const Box& bi = t.box(r[0]);
        const Box& bj = t.box(r[1]);
        const Box& bk = t.box(r[2]);
        const double chordIJ = maxChord(bi, bj);
        const double chordJK = maxChord(bj, bk);
        const double chordIK = maxChord(bi, bk);
        const double ij = m.upperFromChord(chordIJ);
        const double jk = m.upperFromChord(chordJK);
        const double ik = m.upperFromChord(chordIK);
        const double lij = m.lowerFromChord(minChord(bi, bj));
        const double ljk = m.lowerFromChord(minChord(bj, bk));
        const double lik = m.lowerFromChord(minChord(bi, bk));
        const double closing = ctx_.closing.lowerBound(t.hi(r[0]), t.lo(r[2]));
        double cap = ij + jk + ik;
        if (fai_) {
            if (18.0 * ij < 7.0 * (ljk + lik) || 18.0 * jk < 7.0 * (lij + lik) ||
                18.0 * ik < 7.0 * (lij + ljk)) {
                return kNoRoute;
            }
            cap = std::min(cap, 25.0 / 7.0 * std::min({ij, jk, ik}));
            if (fatness_ && cap - closing > best()) {
                cap =
                    std::min(cap, fatness_->perimeterBound(stripWidth(r), thirdSpread(bi, bj, bk)));
                // Ranges far apart along a valley or a ridge lie in a strip narrow for the
                // triangle their distances ask for: no FAI triangle there, however far.
                if (cap < lij + ljk + lik) return kNoRoute;
            }
        } else if (18.0 * lij >= 7.0 * (jk + ik) && 18.0 * ljk >= 7.0 * (ij + ik) &&
                   18.0 * lik >= 7.0 * (ij + jk)) {
            return kNoRoute;
        }
        if (cap < 5.0 * closing) return kNoRoute;
        if (cap - closing <= best()) return cap - closing;

        // The exact closing distance is left to small ranges: on tracks that cross
        // themselves often it costs far more than it prunes.
        double legs[3], twoLegs[3];
        cap = std::min(cap, cornerPerimeter(r, chordIJ, chordJK, chordIK, legs, twoLegs));
        // The turned rectangles bound each leg closer than the boxes: a near-FAI triangle
        // on a track that zig-zags along a valley has many neighbours of almost its size.
        if (fai_) {
            cap = std::min(cap, 25.0 / 7.0 * std::min({legs[0], legs[1], legs[2]}));
            // No leg of an FAI triangle is over 44 % of it, so the two legs beside it make at
            // least 56 %. Taken together at the corners, the two legs of ranges that lie
            // along one line, as on a ridge or in a valley flown out and back, are little
            // more than the third: no fat triangle there.
            if (twoLegs[0] < 14.0 / 11.0 * lik || twoLegs[1] < 14.0 / 11.0 * lij ||
                twoLegs[2] < 14.0 / 11.0 * ljk) {
                return kNoRoute;
            }
            cap = std::min(cap, std::min({twoLegs[0], twoLegs[1], twoLegs[2]}) / 0.56);
        }
        if (cap < 5.0 * closing) return kNoRoute;
        if (cap - closing <= best() || t.count(r[0]) > kExactClosingRange ||
            t.count(r[2]) > kExactClosingRange) {
            return cap - closing;
        }
        // The closing distance is at most that of the inner ends themselves: when even that
        // would not prune, the search for the nearest pair is not worth it.
        const int x = t.hi(r[0]), y = t.lo(r[2]);
        if (ctx_.closing.upperBound(x, y) < std::min(cap / 5.0, cap - best())) return cap - closing;
        const double exact = ctx_.closing.exact(x, y).distance;
        if (cap < 5.0 * exact) return kNoRoute;
        return cap - exact;
    }

    // Every triangle of ranges of at most kSmallRange fixes.
    void exhaust(const TriangleRanges& r) {
        const FixTree& t = ctx_.tree;
        const int i0 = t.lo(r[0]), i1 = t.hi(r[0]);
        const int j0 = t.lo(r[1]), j1 = t.hi(r[1]);
        const int k0 = t.lo(r[2]), k1 = t.hi(r[2]);
        double dij[kSmallRange][kSmallRange], djk[kSmallRange][kSmallRange];
        for (int i = i0; i <= i1; ++i) {
            for (int j = std::max(j0, i + 1); j <= j1; ++j)
                dij[i - i0][j - j0] = ctx_.distance(i, j);
        }
        for (int j = j0; j <= j1; ++j) {
            for (int k = std::max(k0, j + 1); k <= k1; ++k)
                djk[j - j0][k - k0] = ctx_.distance(j, k);
        }
        // Every closing distance here is at least that of the inner ends, cd(i1, k0): known
        // once one pair of ends is worth a look, it rules out most of the others. The finish
        // runs backwards so that each exact closing distance has a known neighbour.
        double inner = -1.0;
        for (int i = i0; i <= i1; ++i) {
            for (int k = k1; k >= std::max(k0, i + 2); --k) {
                // The exact closing distance is asked only for triangles of the right shape
                // that could beat the best even with the least closing distance.
                const double ik = ctx_.distance(i, k);
                auto worthALook = [&](double least) {
                    for (int j = std::max(j0, i + 1); j <= std::min(j1, k - 1); ++j) {
                        const double a = dij[i - i0][j - j0];
                        const double b = djk[j - j0][k - k0];
                        const double p = a + b + ik;
                        if (isFaiShaped(a, b, ik, p) == fai_ && p >= 5.0 * least &&
                            p - least > best()) {
                            return true;
                        }
                    }
                    return false;
                };
                const double least = std::max(inner, ctx_.closing.lowerBound(i, k));
                if (!worthALook(least)) continue;
                if (inner < 0.0 && i1 < k0) {
                    inner = ctx_.closing.exact(i1, k0).distance;
                    if (inner > least && !worthALook(inner)) continue;
                }
                const ClosingPair closing = ctx_.closing.exact(i, k);
                for (int j = std::max(j0, i + 1); j <= std::min(j1, k - 1); ++j) {
                    offer(i, j, k, dij[i - i0][j - j0], djk[j - j0][k - k0], ik, closing);
                }
            }
        }
    }

    // A triangle with its legs i-j, j-k, i-k and closing pair.
    void offer(int i, int j, int k, double a, double b, double c, const ClosingPair& closing) {
        const double p = a + b + c;
        if (isFaiShaped(a, b, c, p) != fai_ || p < 5.0 * closing.distance) return;
        const double value = p - closing.distance;
        if (!(value > route_.distance)) return;
        route_.found = true;
        route_.distance = value;
        route_.perimeter = p;
        route_.closing = closing.distance;
        route_.points = {closing.start, i, j, k, closing.finish};
        (fai_ ? ctx_.control.best().faiTriangle : ctx_.control.best().flatTriangle) = value;
    }

private:
    // Narrowest strip found that holds the three ranges: across each line between the
    // middles of two boxes, and across each direction of the support table.
    double stripWidth(const TriangleRanges& r) const {
        const FixTree& t = ctx_.tree;
        double least = std::numeric_limits<double>::infinity();
        for (int a = 0; a < 3; ++a) {
            const Box& p = t.box(r[a]);
            const Box& q = t.box(r[(a + 1) % 3]);
            const double dx = (q.x0 + q.x1 - p.x0 - p.x1) / 2.0;
            const double dy = (q.y0 + q.y1 - p.y0 - p.y1) / 2.0;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (length > 0.0) {
                const double nx = -dy / length, ny = dx / length;
                least = std::min({least, t.stripWidth(r, nx, ny), cornerWidth(r, nx, ny)});
            }
        }
        for (int d = 0; d < FixTree::kDirections / 2; ++d)
            least = std::min(least, t.stripWidth(r, d));
        return least + 1e-12;  // the rounding of the support values' blend
    }

    // Width of the strip with the unit normal (nx, ny) that holds the rectangles of the
    // three ranges: between directions of the support table its bound widens by the length
    // of the ranges, while a range flown straight lies in a thin turned rectangle.
    double cornerWidth(const TriangleRanges& r, double nx, double ny) const {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (std::uint32_t id : r) {
            const Corners& c = ctx_.tree.corners(id);
            for (int i = 0; i < c.count; ++i) {
                const double v = c.x[i] * nx + c.y[i] * ny;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        return hi - lo;
    }

    static double thirdSpread(const Box& a, const Box& b, const Box& c) {
        return std::max({a.z1, b.z1, c.z1}) - std::min({a.z0, b.z0, c.z0});
    }

    // The largest perimeter over the corners of the ranges' rectangles, in `legs` the
    // largest of each leg (i-j, j-k, i-k) and in `twoLegs` the largest sum of the two legs
    // beside each of them (i-j-k, j-k-i, k-i-j).
    double cornerPerimeter(const TriangleRanges& r, double chordIJ, double chordJK,
                           double chordIK, double legs[3], double twoLegs[3]) const {
        const FixTree& t = ctx_.tree;
        const Box& bi = t.box(r[0]);
        const Box& bj = t.box(r[1]);
        const Box& bk = t.box(r[2]);
        const Corners ci = t.corners(r[0]), cj = t.corners(r[1]), ck = t.corners(r[2]);
        double tij[4][4], tjk[4][4], tki[4][4];
        legTable(ci, cj, maxThirdGap(bi, bj), ChordLine(ctx_.metric, atZero_, chordIJ), tij);
        legTable(cj, ck, maxThirdGap(bj, bk), ChordLine(ctx_.metric, atZero_, chordJK), tjk);
        legTable(ck, ci, maxThirdGap(bk, bi), ChordLine(ctx_.metric, atZero_, chordIK), tki);
        double most = kNoRoute;
        legs[0] = legs[1] = legs[2] = kNoRoute;
        for (int a = 0; a < ci.count; ++a) {
            for (int b = 0; b < cj.count; ++b) {
                legs[0] = std::max(legs[0], tij[a][b]);
                for (int c = 0; c < ck.count; ++c) {
                    most = std::max(most, tij[a][b] + tjk[b][c] + tki[c][a]);
                }
            }
        }
        for (int b = 0; b < cj.count; ++b)
            for (int c = 0; c < ck.count; ++c) legs[1] = std::max(legs[1], tjk[b][c]);
        for (int c = 0; c < ck.count; ++c)
            for (int a = 0; a < ci.count; ++a) legs[2] = std::max(legs[2], tki[c][a]);
        // The largest leg into each corner plus the largest out of it.
        twoLegs[0] = twoLegs[1] = twoLegs[2] = kNoRoute;
        for (int b = 0; b < cj.count; ++b) {
            double in = kNoRoute, out = kNoRoute;
            for (int a = 0; a < ci.count; ++a) in = std::max(in, tij[a][b]);
            for (int c = 0; c < ck.count; ++c) out = std::max(out, tjk[b][c]);
            twoLegs[0] = std::max(twoLegs[0], in + out);
        }
        for (int c = 0; c < ck.count; ++c) {
            double in = kNoRoute, out = kNoRoute;
            for (int b = 0; b < cj.count; ++b) in = std::max(in, tjk[b][c]);
            for (int a = 0; a < ci.count; ++a) out = std::max(out, tki[c][a]);
            twoLegs[1] = std::max(twoLegs[1], in + out);
        }
        for (int a = 0; a < ci.count; ++a) {
            double in = kNoRoute, out = kNoRoute;
            for (int c = 0; c < ck.count; ++c) in = std::max(in, tki[c][a]);
            for (int b = 0; b < cj.count; ++b) out = std::max(out, tij[a][b]);
            twoLegs[2] = std::max(twoLegs[2], in + out);
        }
        return most;
    }

    static void legTable(const Corners& a, const Corners& b, double dz, const ChordLine& leg,
                         double out[4][4]) {
        for (int i = 0; i < a.count; ++i) {
            for (int j = 0; j < b.count; ++j) {
                const double dx = a.x[i] - b.x[j];
                const double dy = a.y[i] - b.y[j];
                out[i][j] = leg(std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        }
    }

    SearchContext& ctx_;
    bool fai_;
    OptimizedRoute& route_;
    const FaiFatness* fatness_;
    const double atZero_;
};

}  // namespace

void searchTriangle(SearchContext& ctx, bool fai, OptimizedRoute& route) {
    if (ctx.tree.size() < 3) {
        route.proven = true;
        return;
    }
    std::unique_ptr<FaiFatness> fatness;
    if (fai) {
        const Box& all = ctx.tree.box(FixTree::kRoot);
        const double diameter = ctx.metric.upperFromChord(maxChord(all, all));
        // Only triangles longer than the best one known count.
        fatness =
            std::make_unique<FaiFatness>(ctx.metric, std::max(0.0, route.distance), 3.0 * diameter);
    }
    TriangleProblem problem(ctx, fai, route, fatness.get());
    route.proven = branchAndBound<kTriangleCorners>(problem, ctx.tree, ctx.control, ctx.memoryLimit,
                                                    ctx.work.queue);
}

// The sample search of all three kinds lives here too: it shares the triangle rules.
void sampleRoutes(SearchContext& ctx, OptimizedRoute& freeDistance, OptimizedRoute& flatTriangle,
                  OptimizedRoute& faiTriangle) {
    const int n = ctx.tree.size();
    if (n == 0) return;
    // A quarter of a short track: its search still has work to do, which keeps the bounds
    // honest where the sample alone would already be exhaustive.
    const int m = std::clamp(n / 4, std::min(n, 2), 64);
    std::vector<int> idx(m);
    for (int a = 0; a < m; ++a) {
        idx[a] =
            m == 1 ? 0 : static_cast<int>(std::lround(static_cast<double>(a) * (n - 1) / (m - 1)));
    }
    std::vector<double> d(static_cast<std::size_t>(m) * m, 0.0);
    auto at = [&](std::vector<double>& v, int a, int b) -> double& {
        return v[static_cast<std::size_t>(a) * m + b];
    };
    for (int a = 0; a < m; ++a) {
        for (int b = a + 1; b < m; ++b) at(d, a, b) = at(d, b, a) = ctx.distance(idx[a], idx[b]);
    }

    // Free distance, leg by leg.
    freeDistance.found = true;
    freeDistance.distance = longestFourLegs(d, m, freeDistance.points, ctx.work);
    for (int& point : freeDistance.points) point = idx[point];

    // Triangles, with the closing distance over the sample (never below the true one).
    std::vector<double> cd(static_cast<std::size_t>(m) * m, 0.0);
    for (int a = 0; a < m; ++a) {
        for (int b = m - 1; b > a; --b) {
            double v = at(d, a, b);
            if (a > 0) v = std::min(v, at(cd, a - 1, b));
            if (b + 1 < m) v = std::min(v, at(cd, a, b + 1));
            at(cd, a, b) = v;
        }
    }
    // Two legs are at most the sample's path between their ends: pairs of ends that cannot
    // close a triangle (or beat both found) are passed over, most of them on a flight
    // across country. A miss here only makes the first bound weaker.
    std::vector<double> path(m, 0.0);
    for (int a = 1; a < m; ++a) path[a] = path[a - 1] + at(d, a - 1, a);
    double bestValue[2] = {kNoRoute, kNoRoute};  // flat, FAI
    std::array<int, 3> bestPoints[2] = {};
    for (int a = 0; a < m; ++a) {
        for (int c = a + 2; c < m; ++c) {
            const double closing = at(cd, a, c);
            const double most = at(d, a, c) + (path[c] - path[a]) * (1.0 + 1e-9) + 1.0;
            if (most < 5.0 * closing || most - closing <= std::min(bestValue[0], bestValue[1]))
                continue;
            for (int b = a + 1; b < c; ++b) {
                const double p = at(d, a, b) + at(d, b, c) + at(d, a, c);
                if (p < 5.0 * closing) continue;
                const int kind = isFaiShaped(at(d, a, b), at(d, b, c), at(d, a, c), p) ? 1 : 0;
                if (p - closing > bestValue[kind]) {
                    bestValue[kind] = p - closing;
                    bestPoints[kind] = {a, b, c};
                }
            }
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        if (bestValue[kind] == kNoRoute) continue;
        const auto [a, b, c] = bestPoints[kind];
        TriangleProblem problem(ctx, kind == 1, kind == 1 ? faiTriangle : flatTriangle);
        problem.offer(idx[a], idx[b], idx[c], at(d, a, b), at(d, b, c), at(d, a, c),
                      ctx.closing.exact(idx[a], idx[c]));
    }
}

}  // namespace vs
