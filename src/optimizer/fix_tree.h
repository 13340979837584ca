#pragma once
// A complete binary tree over the fixes of a track, for searches over ranges of fixes. Node 1
// holds every fix, node k the halves 2k and 2k+1, the leaves single fixes; a node is a range
// of consecutive fixes and keeps the bounding box of their points (TrackMetric::embed).
// Nodes past the last fix are empty.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "optimizer/track_metric.h"

namespace vs {

struct Box {
    double x0, x1, y0, y1, z0, z1;
};

// The nearest float at or above (below) a value: bounds kept as floats must not move inward.
inline float floatAbove(double v) {
    const float f = static_cast<float>(v);
    if (!(f < v)) return f;
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return std::bit_cast<float>(f >= 0.0f ? bits + 1 : bits - 1);
}
inline float floatBelow(double v) {
    const float f = static_cast<float>(v);
    if (!(f > v)) return f;
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return std::bit_cast<float>(f > 0.0f ? bits - 1 : bits + 1);
}

// Smallest and largest chord between a point of one box and a point of the other.
double minChord(const Box& a, const Box& b);
double maxChord(const Box& a, const Box& b);
// Largest difference of the third coordinate between the two boxes.
double maxThirdGap(const Box& a, const Box& b);

// The distinct corners of a box in the first two coordinates (1, 2 or 4).
struct Corners {
    int count;  // left unset: tables of them are filled as they are built
    double x[4];
    double y[4];
};
Corners cornersOf(const Box& b);

class FixTree {
public:
    static constexpr std::uint32_t kRoot = 1;

    FixTree() = default;
    FixTree(std::span<const TrackFix> fixes, const TrackMetric& metric) { build(fixes, metric); }
    // Builds the tree anew over other fixes; the storage is kept, so rebuilding a tree of
    // the same size or smaller allocates nothing.
    void build(std::span<const TrackFix> fixes, const TrackMetric& metric);

    int size() const { return n_; }
    std::uint32_t leaf(int fix) const { return leafBase_ + static_cast<std::uint32_t>(fix); }
    bool isLeaf(std::uint32_t id) const { return id >= leafBase_; }
    // First and last fix of a node (the last clipped to the track).
    int lo(std::uint32_t id) const {
        const int depth = std::bit_width(id) - 1;
        return static_cast<int>((id - (1u << depth)) << (levels_ - depth));
    }
    int hi(std::uint32_t id) const {
        const int depth = std::bit_width(id) - 1;
        const int shift = levels_ - depth;
        return std::min(static_cast<int>((id - (1u << depth)) << shift) + (1 << shift), n_) - 1;
    }
    int count(std::uint32_t id) const { return hi(id) - lo(id) + 1; }
    bool exists(std::uint32_t id) const { return lo(id) < n_; }
    const Box& box(std::uint32_t id) const { return boxes_[id]; }
    // The corners in the first two coordinates of a rectangle that holds the node's points:
    // the box, or one turned along the node's first and last fix where that is smaller (a
    // stretch of straight flight off the axes lies in a thin one).
    const Corners& corners(std::uint32_t id) const { return rects_[id]; }
    // Every fix of the node has the same latitude and longitude.
    bool samePlace(std::uint32_t id) const { return same_[id] != 0; }
    // Squared diagonal of the box in the first two coordinates.
    double extent(std::uint32_t id) const {
        const Box& b = boxes_[id];
        return (b.x1 - b.x0) * (b.x1 - b.x0) + (b.y1 - b.y0) * (b.y1 - b.y0);
    }
    // The nodes that together hold exactly the fixes first..last, in no particular order.
    void cover(int first, int last, std::vector<std::uint32_t>& out) const;
    // Directions of the support values: kDirections evenly round the circle in the plane of
    // the first two coordinates, the first along the first axis.
    static constexpr int kDirections = 16;
    // Largest projection of the node's points on direction d (rounded up).
    float support(std::uint32_t id, int d) const { return support_[id * kDirections + d]; }
    // Width of the strip with the unit normal (nx, ny) that holds the points of all the
    // nodes given: a bound from the support values.
    double stripWidth(std::span<const std::uint32_t> ids, double nx, double ny) const;
    // The same for the normal along direction d of the support table.
    double stripWidth(std::span<const std::uint32_t> ids, int d) const;

    // The node of the given size (a power of two) that holds a fix.
    std::uint32_t nodeOfSize(int fix, int size) const;

private:
    Corners turnedRectangle(std::uint32_t id) const;

    int n_ = 0;
    int levels_ = 0;  // leafBase_ = 2^levels_
    std::uint32_t leafBase_ = 1;
    std::vector<Box> boxes_;
    std::vector<char> same_;
    std::vector<Corners> rects_;
    std::vector<float> support_;
};

}  // namespace vs
