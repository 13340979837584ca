#pragma once
// Inside the optimiser: what the searches share. A search node is one range of fixes (a
// tree node) per route point; its bound is at least the value of every route whose points
// lie in the ranges. Nodes are taken best bound first; when the queue is full, a node's
// children are searched depth first instead, so memory stays bounded and the result exact.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "optimizer/closing_distances.h"
#include "optimizer/contest_optimizer.h"
#include "optimizer/fix_tree.h"
#include "optimizer/search_control.h"

namespace vs {

template <std::size_t K>
using Ranges = std::array<std::uint32_t, K>;

template <std::size_t K>
struct SearchNode {
    double bound;
    Ranges<K> r;
    bool operator<(const SearchNode& o) const { return bound < o.bound; }
};

// The fix at or before a point (or at or after it) farthest from it.
struct Farthest {
    double distance = 0.0;
    int fix = -1;  // -1: not known yet
};

// The big buffers of a run, kept between runs on a thread: fresh memory of this size costs
// a page fault per page, a good part of a run on a long track.
// A route point pair and its distance, for the tables of short tracks.
struct DensePair {
    double distance;
    int a;
    int b;
};

struct SearchWorkspace {
    FixTree tree;
    ClosingDistances closing;
    std::vector<SearchNode<3>> queue;
    std::vector<Farthest> before, after;
    std::vector<double> dense;        // distances of every pair of a short track
    std::vector<DensePair> nearest;   // closing distances of every pair
    std::vector<double> legBefore, legAfter;
    std::vector<int> from;
    std::vector<std::pair<double, int>> pairs;
};

struct SearchContext {
    std::span<const TrackFix> fixes;
    const TrackMetric& metric;
    const FixTree& tree;
    ClosingDistances& closing;
    SearchControl& control;
    std::size_t memoryLimit;
    SearchWorkspace& work;

    double distance(int a, int b) const { return metric.distance(fixes[a], fixes[b]); }
};

// The metric's upper bound over chords up to `most` as a line, base + slope * chord: the
// bound is convex, so its secant from 0 lies above it there. A sum of such lines over the
// legs of a route through boxes is still convex in the points and largest at corners, and
// costs a multiplication per corner pair instead of the metric's inverse sine.
struct ChordLine {
    double base = 0.0;
    double slope = 0.0;
    ChordLine(const TrackMetric& m, double base, double most)
        : base(base), slope(most > 0.0 ? (m.upperFromChord(most) - base) / most : 0.0) {}
    double operator()(double chord) const { return base + slope * chord; }
};

// Ranges of at most this many fixes are searched through completely.
inline constexpr int kSmallRange = 4;
// Every so many nodes taken from the queue one is also followed down at once.
inline constexpr std::size_t kDiveEvery = 128;
inline constexpr double kNoRoute = -std::numeric_limits<double>::infinity();

// Triangles whose every leg is at least 28 % of the perimeter.
inline bool isFaiShaped(double a, double b, double c, double p) {
    return 25.0 * a >= 7.0 * p && 25.0 * b >= 7.0 * p && 25.0 * c >= 7.0 * p;
}

// The longest route of four legs (start, three turn points, finish, repeats allowed) over n
// points whose distances the n x n table holds row by row: its length and its points.
double longestFourLegs(std::span<const double> d, int n, std::array<int, 5>& points,
                       SearchWorkspace& w);
// All three kinds exactly over tables of every distance, for short tracks.
void searchShortTrack(SearchContext& ctx, OptimizedRoute& freeDistance,
                      OptimizedRoute& flatTriangle, OptimizedRoute& faiTriangle);

// Best routes over an even sample of at most 64 fixes (a quarter of shorter tracks): exact
// values of real routes, a first lower bound for the searches.
void sampleRoutes(SearchContext& ctx, OptimizedRoute& freeDistance, OptimizedRoute& flatTriangle,
                  OptimizedRoute& faiTriangle);
// Improve a route to the best of its kind; `proven` tells whether the search ended.
void searchFreeDistance(SearchContext& ctx, OptimizedRoute& route);
void searchTriangle(SearchContext& ctx, bool fai, OptimizedRoute& route);

// Shrinks each range to the part where a point can lie when the points must follow each
// other at least `gap` fixes apart; false when no route fits. A range of fixes all at one
// place whose neighbours lie wholly before and after it becomes its first fix: any of them
// gives the same routes, since the starts before and the finishes after them that the
// others add lie at the same place too.
template <std::size_t K>
bool narrowRanges(const FixTree& t, Ranges<K>& r, int gap) {
    int need = 0;
    for (std::size_t k = 0; k < K; ++k) {
        while (!t.isLeaf(r[k]) && t.hi(2 * r[k]) < need) {
            if (!t.exists(2 * r[k] + 1)) return false;
            r[k] = 2 * r[k] + 1;
        }
        if (t.hi(r[k]) < need) return false;
        need = std::max(need, t.lo(r[k])) + gap;
    }
    int cap = t.size() - 1;
    for (std::size_t k = K; k-- > 0;) {
        while (!t.isLeaf(r[k]) && t.exists(2 * r[k] + 1) && t.lo(2 * r[k] + 1) > cap) {
            r[k] = 2 * r[k];
        }
        if (t.lo(r[k]) > cap) return false;
        cap = std::min(cap, t.hi(r[k])) - gap;
    }
    int p = t.lo(r[0]);
    for (std::size_t k = 1; k < K; ++k) {
        p = std::max(p + gap, t.lo(r[k]));
        if (p > t.hi(r[k])) return false;
    }
    for (std::size_t k = 0; k < K; ++k) {
        if (t.isLeaf(r[k]) || !t.samePlace(r[k])) continue;
        const bool clearBefore = k == 0 || t.hi(r[k - 1]) + gap <= t.lo(r[k]);
        const bool clearAfter = k + 1 == K || t.hi(r[k]) + gap <= t.lo(r[k + 1]);
        if (clearBefore && clearAfter) r[k] = t.leaf(t.lo(r[k]));
    }
    return true;
}

// The range to split: the widest one of more than one fix; -1 when all hold at most
// kSmallRange fixes. A few fixes on both sides of a gap in the track span a wide box, which
// would keep every other range from being pruned: they are split too when they are the
// widest.
template <std::size_t K>
int rangeToSplit(const FixTree& t, const Ranges<K>& r) {
    int best = -1;
    double widest = -1.0;
    int most = 0;
    bool large = false;
    for (std::size_t k = 0; k < K; ++k) {
        const int c = t.count(r[k]);
        if (c <= 1) continue;
        large = large || c > kSmallRange;
        const double e = t.extent(r[k]);
        if (e > widest || (e == widest && c > most)) {
            best = static_cast<int>(k);
            widest = e;
            most = c;
        }
    }
    return large ? best : -1;
}

// Problem: double best(); bool prepare(Ranges&); double bound(const Ranges&);
// void exhaust(const Ranges&) (search small ranges completely). `queue` is emptied first;
// its storage is reused. Answers true when the search ended, false when it was stopped.
template <std::size_t K, class Problem>
bool branchAndBound(Problem& pb, const FixTree& t, SearchControl& control, std::size_t memoryLimit,
                    std::vector<SearchNode<K>>& queue) {
    using Node = SearchNode<K>;
    const std::size_t maxQueue = std::max<std::size_t>(1024, memoryLimit / sizeof(Node));
    queue.clear();

    auto depthFirst = [&](auto& self, const Ranges<K>& r, double bound) -> void {
        if (bound <= pb.best() || control.stop()) return;
        const int k = rangeToSplit<K>(t, r);
        if (k < 0) {
            pb.exhaust(r);
            return;
        }
        Node kids[2];
        int n = 0;
        for (std::uint32_t c : {2 * r[k], 2 * r[k] + 1}) {
            if (!t.exists(c)) continue;
            Ranges<K> child = r;
            child[k] = c;
            if (!pb.prepare(child)) continue;
            kids[n++] = {pb.bound(child), child};
        }
        if (n == 2 && kids[1].bound > kids[0].bound) std::swap(kids[0], kids[1]);
        for (int i = 0; i < n; ++i) self(self, kids[i].r, kids[i].bound);
    };

    // A dive follows the more promising child down to small ranges: a good route early
    // lets the queue drop more.
    auto dive = [&](Ranges<K> r) {
        for (int k = rangeToSplit<K>(t, r); k >= 0; k = rangeToSplit<K>(t, r)) {
            double most = pb.best();
            bool found = false;
            Ranges<K> next;
            for (std::uint32_t c : {2 * r[k], 2 * r[k] + 1}) {
                if (!t.exists(c)) continue;
                Ranges<K> child = r;
                child[k] = c;
                if (!pb.prepare(child)) continue;
                const double bound = pb.bound(child);
                if (bound > most) {
                    most = bound;
                    next = child;
                    found = true;
                }
            }
            if (!found) return;
            r = next;
        }
        pb.exhaust(r);
    };

    Ranges<K> root;
    root.fill(FixTree::kRoot);
    if (!pb.prepare(root)) return true;
    const double rootBound = pb.bound(root);
    if (rootBound <= pb.best()) return true;
    dive(root);
    queue.push_back({rootBound, root});
    std::size_t pops = 0;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end());
        const Node node = queue.back();
        queue.pop_back();
        if (node.bound <= pb.best()) break;  // nothing left can beat the best
        const double gap = rootBound - pb.best();
        control.setPhaseFraction(gap > 0.0 ? (rootBound - node.bound) / gap : 1.0);
        if (control.stop()) return false;
        if (++pops % kDiveEvery == 0) dive(node.r);
        const int k = rangeToSplit<K>(t, node.r);
        if (k < 0) {
            pb.exhaust(node.r);
            continue;
        }
        for (std::uint32_t c : {2 * node.r[k], 2 * node.r[k] + 1}) {
            if (!t.exists(c)) continue;
            Ranges<K> child = node.r;
            child[k] = c;
            if (!pb.prepare(child)) continue;
            const double bound = pb.bound(child);
            if (bound <= pb.best()) continue;
            if (queue.size() < maxQueue) {
                queue.push_back({bound, child});
                std::push_heap(queue.begin(), queue.end());
            } else {
                depthFirst(depthFirst, child, bound);
            }
        }
    }
    return !control.stopped();
}

}  // namespace vs
