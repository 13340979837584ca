#pragma once
// The texts of an optimised route, one per point (start, turn points 1-3, finish), as the
// result record keeps them: the point's time and position, then a distance in km.

#include <QString>
#include <QStringList>
#include <span>

#include "optimizer/contest_optimizer.h"

namespace vs {

// An unsigned angle as degrees and minutes: 8.5025 gives "8:30.150", 5.1 gives "5:06.000".
QString printDegrees(double degrees);
// "12:03:45 N 47:12.345 E 8:30.150": time of day, then latitude and longitude.
QString printPoint(const TrackFix& fix);

// Free distance: each point followed by the leg from the point before (the start by "0").
// Triangle: the start by "0", turn point 1 by the closing distance, turn point 2 by the leg
// 1-2, turn point 3 by the leg 2-3, the finish by the leg 1-3. Distances in km, 8 wide with
// 3 decimals.
QStringList waypointTexts(std::span<const TrackFix> fixes, const OptimizedRoute& route,
                          bool triangle, const TrackMetric& metric);

template <class D = GreatCircleDistance>
QStringList waypointTexts(std::span<const TrackFix> fixes, const OptimizedRoute& route,
                          bool triangle, const D& distance = {}) {
    const MetricOf<D> metric(distance, fixes);
    return waypointTexts(fixes, route, triangle, static_cast<const TrackMetric&>(metric));
}

}  // namespace vs
