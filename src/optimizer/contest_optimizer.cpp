#include "optimizer/contest_optimizer.h"

#include "foundation/call_stack.h"
#include "optimizer/closing_distances.h"
#include "optimizer/fix_tree.h"
#include "optimizer/route_search.h"
#include "optimizer/search_control.h"

namespace vs {

OptimizerResult runOptimizer(std::span<const TrackFix> fixes, const TrackMetric& metric,
                             const OptimizerOptions& options) {
    VS_SCOPE("OPTIMIZETRACK");
    OptimizerResult result;
    SearchControl control(options);
    if (fixes.empty()) {
        result.freeDistance.proven = result.flatTriangle.proven = result.faiTriangle.proven = true;
        return result;
    }
    // A quarter of the memory for the closing distances, the rest for one search queue at
    // a time.
    const FixTree tree(fixes, metric);
    ClosingDistances closing(tree, fixes, metric, options.memoryLimit / 4);
    SearchContext ctx{fixes, metric, tree, closing, control, options.memoryLimit / 2};

    sampleRoutes(ctx, result.freeDistance, result.flatTriangle, result.faiTriangle);
    OptimizerProgress& best = control.best();
    best.freeDistance = result.freeDistance.distance;
    best.flatTriangle = result.flatTriangle.distance;
    best.faiTriangle = result.faiTriangle.distance;

    // Each search may use the time the ones before it left over.
    control.beginPhase(0.0, 0.4, 0.4);
    searchFreeDistance(ctx, result.freeDistance);
    control.beginPhase(0.4, 0.7, 0.7);
    searchTriangle(ctx, true, result.faiTriangle);
    control.beginPhase(0.7, 1.0, 1.0);
    searchTriangle(ctx, false, result.flatTriangle);

    result.cancelled = control.cancelled();
    result.timedOut = control.everTimedOut();
    return result;
}

}  // namespace vs
