#include "optimizer/contest_optimizer.h"

#include <memory>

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
    // The thread's workspace, unless a run on this thread is under way (a progress
    // callback that starts another run): that one gets its own.
    thread_local SearchWorkspace shared;
    thread_local bool sharedInUse = false;
    std::unique_ptr<SearchWorkspace> own;
    SearchWorkspace* work = &shared;
    if (sharedInUse) {
        own = std::make_unique<SearchWorkspace>();
        work = own.get();
    }
    struct Release {
        bool active;
        ~Release() {
            if (active) sharedInUse = false;
        }
    } release{work == &shared};
    sharedInUse = true;

    if (static_cast<std::ptrdiff_t>(fixes.size()) <= options.tableUpTo) {
        SearchContext ctx{fixes, metric, work->tree, work->closing, control, options.memoryLimit / 2,
                          *work};
        searchShortTrack(ctx, result.freeDistance, result.flatTriangle, result.faiTriangle);
        result.cancelled = control.cancelled();
        result.overWorkLimit = control.overWorkLimit();
        return result;
    }
    work->tree.build(fixes, metric);
    work->closing.reset(work->tree, fixes, metric, options.memoryLimit / 4);
    SearchContext ctx{fixes, metric, work->tree, work->closing, control, options.memoryLimit / 2,
                      *work};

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
    result.overWorkLimit = control.overWorkLimit();
    return result;
}

}  // namespace vs
