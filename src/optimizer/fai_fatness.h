#pragma once
// How wide an FAI triangle must be. A triangle whose every leg is at least a share r > 1/4
// of its perimeter c has all its heights at least sqrt(r - 1/4) c (least for the sides r,
// r and 1 - 2r); for FAI triangles (r = 28 %) that is about 17 % of the perimeter. So the
// fixes of an FAI triangle never fit in a strip narrower than that, and a strip bounds the
// perimeter of any FAI triangle in it.

#include <array>
#include <vector>

#include "optimizer/track_metric.h"

namespace vs {

class FaiFatness {
public:
    // Bounds for perimeters from `smallestPerimeter` up to `largestPerimeter` metres under
    // the metric's bounds: a search that already holds a triangle need not tell the
    // smaller ones apart.
    FaiFatness(const TrackMetric& metric, double smallestPerimeter, double largestPerimeter);

    // A perimeter no FAI triangle reaches whose fixes lie, as TrackMetric::embed places
    // them, in a strip of the given width in the plane of the first two coordinates and at
    // most dz apart in the third (at least the smallest perimeter); infinity when nothing is
    // known.
    double perimeterBound(double width, double dz) const;

private:
    // The legs seen in the plane shrink by at most the third coordinate's share of them:
    // one table per bound of that share, so that a track far across the globe from its
    // middle, tilted against the plane, keeps most of the bound.
    static constexpr std::array<double, 6> kTilts{0.01, 0.04, 0.08, 0.14, 0.22, 0.32};
    std::vector<double> perimeter_;  // the table's perimeters, growing by a fixed factor
    std::vector<double> shortest_;   // least chord of a 28 % leg
    // Per tilt: least width of a triangle from this perimeter on, row after row.
    std::vector<double> width_;
};

}  // namespace vs
