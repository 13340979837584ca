// Free distance: start, three turn points and finish in fix order (repeats allowed), the sum
// of the four legs as long as possible.
//
// Only the turn points are searched over: for a first turn point p the best start is the
// fix at or before p farthest from it, and for a third turn point the best finish is the
// farthest fix at or after it.
//
// Bound of three ranges: the route's length is a convex function of the turn points (a sum
// of distances that grow convexly with the chord), so over the three boxes it is largest at
// corners of the boxes; the best chain of corners is found leg by leg, starting with the
// farthest any fix before the first range comes from each of its corners and ending with
// the same after the last range. Unlike a sum of box-to-box distances this keeps a range
// that lies along a straight route from counting its length twice, which is what makes
// straight flights tractable.

#include "optimizer/route_search.h"

#include <cmath>
#include <unordered_map>

namespace vs {

namespace {

constexpr std::size_t kPoints = 3;
using FreeRanges = Ranges<kPoints>;

class FreeDistanceProblem {
public:
    FreeDistanceProblem(SearchContext& ctx, OptimizedRoute& route)
        : ctx_(ctx),
          route_(route),
          before_(ctx.work.before),
          after_(ctx.work.after),
          atZero_(ctx.metric.upperFromChord(0.0)) {
        before_.assign(ctx.tree.size(), Farthest{});
        after_.assign(ctx.tree.size(), Farthest{});
    }

    double best() const { return route_.distance; }

    bool prepare(FreeRanges& r) const { return narrowRanges<kPoints>(ctx_.tree, r, 0); }

    double bound(const FreeRanges& r) {
        const FixTree& t = ctx_.tree;
        const TrackMetric& m = ctx_.metric;
        const Reach& first = reach(r[0], true);
        const Reach& last = reach(r[2], false);
        const double chord01 = maxChord(t.box(r[0]), t.box(r[1]));
        const double chord12 = maxChord(t.box(r[1]), t.box(r[2]));
        const double cheap =
            first.most + m.upperFromChord(chord01) + m.upperFromChord(chord12) + last.most;
        if (cheap <= best()) return cheap;

        Corners prev = t.corners(r[0]);
        double val[4];
        std::copy(first.chord, first.chord + prev.count, val);
        for (std::size_t k = 1; k < kPoints; ++k) {
            const Corners cur = t.corners(r[k]);
            const double dz = maxThirdGap(t.box(r[k - 1]), t.box(r[k]));
            const ChordLine leg(m, atZero_, k == 1 ? chord01 : chord12);
            double next[4];
            for (int j = 0; j < cur.count; ++j) {
                double most = kNoRoute;
                for (int i = 0; i < prev.count; ++i) {
                    const double dx = cur.x[j] - prev.x[i];
                    const double dy = cur.y[j] - prev.y[i];
                    most = std::max(most, val[i] + leg(std::sqrt(dx * dx + dy * dy + dz * dz)));
                }
                next[j] = most + (k + 1 == kPoints ? last.chord[j] : 0.0);
            }
            std::copy(next, next + cur.count, val);
            prev = cur;
        }
        return std::min(cheap, *std::max_element(val, val + prev.count));
    }

    // Every choice of turn points in ranges of at most kSmallRange fixes.
    void exhaust(const FreeRanges& r) {
        const FixTree& t = ctx_.tree;
        // The legs between the second and the third turn point, measured once for every
        // first one.
        const int j0 = t.lo(r[1]), k0 = t.lo(r[2]);
        double leg23[kSmallRange][kSmallRange];
        for (int p2 = j0; p2 <= t.hi(r[1]); ++p2) {
            for (int p3 = std::max(p2, k0); p3 <= t.hi(r[2]); ++p3)
                leg23[p2 - j0][p3 - k0] = ctx_.distance(p2, p3);
        }
        for (int p1 = t.lo(r[0]); p1 <= t.hi(r[0]); ++p1) {
            const Farthest start = farthest(p1, true);
            for (int p2 = std::max(p1, j0); p2 <= t.hi(r[1]); ++p2) {
                const double upTo2 = start.distance + ctx_.distance(p1, p2);
                for (int p3 = std::max(p2, k0); p3 <= t.hi(r[2]); ++p3) {
                    const Farthest finish = farthest(p3, false);
                    const double value = upTo2 + leg23[p2 - j0][p3 - k0] + finish.distance;
                    if (!(value > route_.distance)) continue;
                    route_.found = true;
                    route_.distance = value;
                    route_.points = {start.fix, p1, p2, p3, finish.fix};
                    ctx_.control.best().freeDistance = value;
                }
            }
        }
    }

private:
    // For each corner of a node's box: at most how far a fix before the node's end (or
    // after its start) lies from a point at that corner; and the largest of these.
    struct Reach {
        double most = 0.0;
        double chord[4] = {};
    };

    const Reach& reach(std::uint32_t id, bool before) {
        auto [it, added] = (before ? reachBefore_ : reachAfter_).try_emplace(id);
        Reach& r = it->second;
        if (!added) return r;
        const FixTree& t = ctx_.tree;
        const Box& b = t.box(id);
        const Corners c = t.corners(id);
        r.most = kNoRoute;
        for (int i = 0; i < c.count; ++i) {
            const Box corner{c.x[i], c.x[i], c.y[i], c.y[i], b.z0, b.z1};
            const double chord = before ? farthestChord(corner, 0, t.hi(id))
                                        : farthestChord(corner, t.lo(id), t.size() - 1);
            r.chord[i] = ctx_.metric.upperFromChord(chord);
            r.most = std::max(r.most, r.chord[i]);
        }
        return r;
    }

    // Largest chord between a point of the target box and a fix of first..last.
    double farthestChord(const Box& target, int first, int last) {
        const FixTree& t = ctx_.tree;
        t.cover(first, last, stack_);
        double most = 0.0;
        while (!stack_.empty()) {
            const std::uint32_t id = stack_.back();
            stack_.pop_back();
            const double chord = maxChord(t.box(id), target);
            if (chord <= most) continue;
            if (t.isLeaf(id)) {
                most = chord;
                continue;
            }
            const std::uint32_t l = 2 * id, h = 2 * id + 1;
            if (!t.exists(h)) {
                stack_.push_back(l);
            } else if (maxChord(t.box(l), target) > maxChord(t.box(h), target)) {
                stack_.push_back(h);
                stack_.push_back(l);
            } else {
                stack_.push_back(l);
                stack_.push_back(h);
            }
        }
        return most;
    }

    // The fix at or before p (or at or after it) farthest from p, exactly.
    Farthest farthest(int p, bool before) {
        Farthest& known = (before ? before_ : after_)[p];
        if (known.fix >= 0) return known;
        const FixTree& t = ctx_.tree;
        Farthest best{0.0, p};
        const Box& target = t.box(t.leaf(p));
        std::vector<std::uint32_t> nodes;
        if (before) {
            t.cover(0, p, nodes);
        } else {
            t.cover(p, t.size() - 1, nodes);
        }
        while (!nodes.empty()) {
            const std::uint32_t id = nodes.back();
            nodes.pop_back();
            if (ctx_.metric.upperFromChord(maxChord(t.box(id), target)) <= best.distance) continue;
            if (t.count(id) <= kSmallRange) {
                for (int a = t.lo(id); a <= t.hi(id); ++a) {
                    const double d = before ? ctx_.distance(a, p) : ctx_.distance(p, a);
                    if (d > best.distance) best = {d, a};
                }
                continue;
            }
            // The farther half first: a far fix found early rules out the rest. Before a
            // turn point on a flight out and back the near ones come last in time.
            const std::uint32_t l = 2 * id, h = 2 * id + 1;
            if (!t.exists(h)) {
                nodes.push_back(l);
            } else if (maxChord(t.box(l), target) > maxChord(t.box(h), target)) {
                nodes.push_back(h);
                nodes.push_back(l);
            } else {
                nodes.push_back(l);
                nodes.push_back(h);
            }
        }
        known = best;
        return best;
    }

    SearchContext& ctx_;
    OptimizedRoute& route_;
    std::vector<Farthest>& before_;
    std::vector<Farthest>& after_;
    const double atZero_;
    std::unordered_map<std::uint32_t, Reach> reachBefore_, reachAfter_;
    std::vector<std::uint32_t> stack_;
};

}  // namespace

void searchFreeDistance(SearchContext& ctx, OptimizedRoute& route) {
    FreeDistanceProblem problem(ctx, route);
    route.proven =
        branchAndBound<kPoints>(problem, ctx.tree, ctx.control, ctx.memoryLimit, ctx.work.queue);
}

}  // namespace vs
