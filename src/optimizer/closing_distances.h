#pragma once
// Closing distances of triangles. For turn points i < k the closing distance cd(i, k) is the
// shortest distance between a fix at or before i (the start) and a fix at or after k (the
// finish). It falls as i grows and rises as k grows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "optimizer/fix_tree.h"

namespace vs {

struct ClosingPair {
    double distance = 0.0;
    int start = 0;
    int finish = 0;
};

class ClosingDistances {
public:
    // A pair of tree nodes in the nearest-pair search; the heap gives the smallest first.
    struct NodePair {
        double bound;  // squared chord between the boxes
        std::uint32_t a;
        std::uint32_t b;
        bool operator<(const NodePair& o) const { return bound > o.bound; }
    };

    ClosingDistances() = default;
    ClosingDistances(const FixTree& tree, std::span<const TrackFix> fixes,
                     const TrackMetric& metric, std::size_t memoryLimit) {
        reset(tree, fixes, metric, memoryLimit);
    }
    // Starts over for another tree; the storage is kept for the next track.
    void reset(const FixTree& tree, std::span<const TrackFix> fixes, const TrackMetric& metric,
               std::size_t memoryLimit);

    // A value at most cd(i, k) for every i <= x and k >= y (x < y): cd(x, y) when it is known,
    // else the bound of the blocks that hold x and y.
    double lowerBound(int x, int y) const;
    // The same from the blocks alone: cheaper, for ranges whose ends are seldom known.
    double blockBound(int x, int y) const {
        const int bx = x >> blockShift_;
        const int by = y >> blockShift_;
        return bx < by ? metric_->lowerFromChord(table_[cell(bx, by)]) : 0.0;
    }
    // cd(x, y) exactly, with the pair of fixes that gives it (x < y).
    ClosingPair exact(int x, int y);
    // A value at least cd(x, y) without a search: of a pair of fixes at or before x and at or
    // after y, taken from the first fixes of the blocks, or cd(x, y) when it is known.
    double upperBound(int x, int y) const;

private:
    ClosingPair nearest(int a0, int a1, int b0, int b1, ClosingPair best);
    std::size_t cell(int i, int k) const {
        const auto row = static_cast<std::size_t>(i);
        return row * blocks_ - row * (row + 1) / 2 + static_cast<std::size_t>(k - i - 1);
    }

    const FixTree* tree_ = nullptr;
    std::span<const TrackFix> fixes_;
    const TrackMetric* metric_ = nullptr;
    int blockSize_ = 1;
    int blockShift_ = 0;
    int blocks_ = 0;
    std::vector<float> table_;  // chords by pairs of blocks, see cell()
    std::vector<Box> blockBoxes_;
    std::vector<double> above_, row_;
    // The nearest pair of first fixes of blocks I' <= I and K' >= K, for I < K (see cell()),
    // by its squared chord: a real pair, an upper bound of the closing distance and a start
    // for its search.
    struct UpperPair {
        float chordSq;
        std::int32_t start, finish;
    };
    std::vector<UpperPair> upper_, upperAbove_, upperRow_;
    ClosingPair upperPair(int x, int y) const;
    std::unordered_map<std::uint64_t, ClosingPair> known_;
    std::size_t maxKnown_ = 0;
    std::vector<std::uint32_t> prefix_, suffix_;
    std::vector<NodePair> pairs_;
};

}  // namespace vs
