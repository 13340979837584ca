#include "optimizer/fai_fatness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vs {

namespace {

constexpr double kFirst = 10.0;  // metres
constexpr double kStep = 1.002;
constexpr double kPlanar = 0.99995;

}  // namespace

FaiFatness::FaiFatness(const TrackMetric& metric, double largestPerimeter) {
    for (double p = kFirst; p <= largestPerimeter * kStep; p *= kStep) perimeter_.push_back(p);
    const std::size_t count = perimeter_.size();
    width_.resize(count);
    shortLeg_.resize(count);
    for (std::size_t t = 0; t < count; ++t) {
        // Perimeters p to q = the next entry. The legs' chords c_i lie between the least
        // and the most chord of their lengths; their sum is least for legs of 28 %, 28 %
        // and 44 % (the inverse of a convex bound is concave), and the shortest is a share
        // of at least c(0.28 p) / (3 c(q / 3)) of it. In the plane of the first two
        // coordinates a chord whose ends lie dz apart in the third is at least
        // sqrt(c^2 - dz^2) >= 0.99995 c when dz <= 0.01 c.
        const double p = perimeter_[t];
        const double q = p * kStep;
        const double shortest = metric.leastChord(0.28 * p);
        const double share = kPlanar * shortest / (3.0 * metric.mostChord(q / 3.0));
        const double sum = kPlanar * (2.0 * shortest + metric.leastChord(0.44 * p));
        width_[t] = share > 0.25 ? std::sqrt(share - 0.25) * sum : 0.0;
        shortLeg_[t] = 0.01 * shortest;
    }
    for (std::size_t t = count; t-- > 1;) width_[t - 1] = std::min(width_[t - 1], width_[t]);
}

double FaiFatness::perimeterBound(double width, double dz) const {
    const auto t = static_cast<std::size_t>(std::upper_bound(width_.begin(), width_.end(), width) -
                                            width_.begin());
    const auto flat = static_cast<std::size_t>(
        std::lower_bound(shortLeg_.begin(), shortLeg_.end(), dz) - shortLeg_.begin());
    const std::size_t from = std::max(t, flat);
    return from < perimeter_.size() ? perimeter_[from] : std::numeric_limits<double>::infinity();
}

}  // namespace vs
