#include "optimizer/fai_fatness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vs {

namespace {

constexpr double kFirst = 10.0;  // metres
constexpr double kStep = 1.002;

}  // namespace

FaiFatness::FaiFatness(const TrackMetric& metric, double smallestPerimeter,
                       double largestPerimeter) {
    // Strips too narrow for the first row hold only triangles below its perimeter.
    const double first = std::max(kFirst, smallestPerimeter);
    for (double p = first; p <= largestPerimeter * kStep; p *= kStep) perimeter_.push_back(p);
    const std::size_t count = perimeter_.size();
    shortest_.resize(count);
    width_.resize(count * kTilts.size());
    for (std::size_t t = 0; t < count; ++t) {
        // Perimeters p to q = the next entry. The legs' chords c_i lie between the least
        // and the most chord of their lengths; their sum is least for legs of 28 %, 28 %
        // and 44 % (the inverse of a convex bound is concave), and the shortest is a share
        // of at least c(0.28 p) / (3 c(q / 3)) of it. In the plane of the first two
        // coordinates a chord whose ends lie dz apart in the third is at least
        // sqrt(c^2 - dz^2) >= sqrt(1 - e^2) c when dz <= e c.
        const double p = perimeter_[t];
        const double q = p * kStep;
        const double shortest = metric.leastChord(0.28 * p);
        const double most = 3.0 * metric.mostChord(q / 3.0);
        const double least = 2.0 * shortest + metric.leastChord(0.44 * p);
        shortest_[t] = shortest;
        for (std::size_t e = 0; e < kTilts.size(); ++e) {
            const double planar = std::sqrt(1.0 - kTilts[e] * kTilts[e]) * (1.0 - 1e-12);
            const double share = planar * shortest / most;
            width_[e * count + t] = share > 0.25 ? std::sqrt(share - 0.25) * planar * least : 0.0;
        }
    }
    for (std::size_t e = 0; e < kTilts.size(); ++e) {
        double* row = width_.data() + e * count;
        for (std::size_t t = count; t-- > 1;) row[t - 1] = std::min(row[t - 1], row[t]);
    }
}

double FaiFatness::perimeterBound(double width, double dz) const {
    const std::size_t count = perimeter_.size();
    std::size_t best = count;
    // A larger tilt needs shorter legs but gives a weaker width: the first tilt whose legs
    // are long enough is as far as it is worth going.
    for (std::size_t e = 0; e < kTilts.size(); ++e) {
        const double* row = width_.data() + e * count;
        const auto t = static_cast<std::size_t>(std::upper_bound(row, row + count, width) - row);
        if (t >= best) break;
        // The shortest leg's chord must be long enough for dz to be within the tilt.
        const auto flat = static_cast<std::size_t>(
            std::lower_bound(shortest_.begin(), shortest_.end(), dz / kTilts[e]) -
            shortest_.begin());
        best = std::min(best, std::max(t, flat));
        if (flat <= t) break;
    }
    return best < count ? perimeter_[best] : std::numeric_limits<double>::infinity();
}

}  // namespace vs
