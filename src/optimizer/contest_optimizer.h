#pragma once
// The contest optimiser: for one track, the longest free distance over up to three turn
// points, the best flat triangle and the best FAI triangle, each the exact best over all
// fixes (not over a sample), found by branch and bound over ranges of fixes.
//
// Routes, in fix order: start, three turn points, finish.
// - Free distance: the sum of the four legs; points may repeat (fewer turn points).
// - Triangle: turn points i < j < k with perimeter p = d(i,j) + d(j,k) + d(i,k). Start and
//   finish are the nearest pair of a fix at or before i and a fix at or after k; their
//   distance, the closing distance c, may be at most a fifth of the perimeter (p >= 5 c).
//   The triangle counts p - c. It is FAI-shaped when every leg is at least 28 % of the
//   perimeter (25 leg >= 7 p); an FAI-shaped triangle competes only as FAI, any other one
//   as flat.
//
// The search stops early on the time limit, on the work limit, on the cancel flag or when
// the progress callback answers false; it then answers the best routes found so far, marked as not
// proven. Distances go through the metric (by default the program's great-circle distance,
// which traces through the error handler stack, so run the optimiser on one thread).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "optimizer/track_metric.h"

namespace vs {

struct OptimizerProgress {
    double fraction = 0.0;      // 0..1, a rough share of the work done
    double freeDistance = 0.0;  // best so far, metres
    double flatTriangle = 0.0;
    double faiTriangle = 0.0;
};

struct OptimizerOptions {
    double timeLimit = 10.0;               // seconds for the whole search; 0: none
    // Search nodes for the whole run, a limit that does not hang on the machine's speed;
    // 0: none.
    std::uint64_t workLimit = 0;
    std::size_t memoryLimit = 256u << 20;  // bytes for queues and caches of the search
    const std::atomic<bool>* cancel = nullptr;
    std::function<bool(const OptimizerProgress&)> progress;  // false stops the search
    double progressInterval = 0.1;                           // seconds between progress calls
    // Tracks of at most this many fixes are searched over a table of all their distances
    // (quicker there, as exact); 0 searches every track by ranges of fixes.
    int tableUpTo = 320;
};

struct OptimizedRoute {
    bool found = false;           // a route of this kind exists in the track
    bool proven = false;          // no better route exists
    double distance = 0.0;        // metres: the route's length or the triangle's p - c
    double perimeter = 0.0;       // triangles only
    double closing = 0.0;         // triangles only
    std::array<int, 5> points{};  // fix indices: start, turn points 1-3, finish
};

struct OptimizerResult {
    OptimizedRoute freeDistance;
    OptimizedRoute flatTriangle;
    OptimizedRoute faiTriangle;
    bool cancelled = false;
    bool timedOut = false;
    bool overWorkLimit = false;
    bool proven() const { return freeDistance.proven && flatTriangle.proven && faiTriangle.proven; }
};

OptimizerResult runOptimizer(std::span<const TrackFix> fixes, const TrackMetric& metric,
                             const OptimizerOptions& options);

// D is a distance functor as GreatCircleDistance: operator()(fix, fix) in metres, embed,
// upperFromChord, lowerFromChord and optionally prepare (see TrackMetric).
template <class D = GreatCircleDistance>
OptimizerResult optimizeTrack(std::span<const TrackFix> fixes, const OptimizerOptions& options = {},
                              const D& distance = {}) {
    const MetricOf<D> metric(distance, fixes);
    return runOptimizer(fixes, metric, options);
}

}  // namespace vs
