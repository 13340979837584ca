#include "optimizer/closing_distances.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vs {
namespace {

constexpr int kMaxBlocks = 512;
constexpr int kBruteForcePairs = 16;
// Exact closing distances start from the one at the grid point at or before the start and
// at or after the finish; a power of two.
constexpr int kAnchor = 32;

std::uint64_t key(int x, int y) {
    return (static_cast<std::uint64_t>(x) << 32) | static_cast<std::uint32_t>(y);
}

}  // namespace

void ClosingDistances::reset(const FixTree& tree, std::span<const TrackFix> fixes,
                             const TrackMetric& metric, std::size_t memoryLimit) {
    tree_ = &tree;
    fixes_ = fixes;
    metric_ = &metric;
    blockSize_ = 1;
    blockShift_ = 0;
    known_.clear();
    const int n = tree.size();
    while ((blockSize_ < 16 || (n + blockSize_ - 1) / blockSize_ > kMaxBlocks) && blockSize_ < n) {
        blockSize_ *= 2;
        ++blockShift_;
    }
    blocks_ = std::max(1, (n + blockSize_ - 1) / blockSize_);
    maxKnown_ = std::max<std::size_t>(1024, memoryLimit / 64);

    // chord(I, K) = the least chord over blocks I' <= I, K' >= K between the boxes, kept
    // for I < K only, as a float rounded down.
    table_.assign(static_cast<std::size_t>(blocks_) * (blocks_ - 1) / 2, 0.0f);
    blockBoxes_.resize(blocks_);
    for (int i = 0; i < blocks_; ++i)
        blockBoxes_[i] = tree.box(tree.nodeOfSize(i * blockSize_, blockSize_));
    // Row by row, squared and in double; the row above is kept for the minimum.
    above_.assign(blocks_, std::numeric_limits<double>::infinity());
    row_.assign(blocks_, 0.0);
    constexpr UpperPair kNoPair{std::numeric_limits<float>::infinity(), -1, -1};
    upper_.resize(table_.size());
    upperAbove_.assign(blocks_, kNoPair);
    upperRow_.assign(blocks_, kNoPair);
    for (int i = 0; i < blocks_ - 1; ++i) {
        const Box bi = blockBoxes_[i];
        float* out = &table_[cell(i, i + 1)] - (i + 1);  // out[k] is cell(i, k)
        UpperPair* up = &upper_[cell(i, i + 1)] - (i + 1);
        const Box& si = tree.box(tree.leaf(i * blockSize_));
        double right = std::numeric_limits<double>::infinity();
        UpperPair nearest = kNoPair;
        for (int k = blocks_ - 1; k > i; --k) {
            const Box& bk = blockBoxes_[k];
            const double dx = std::max({0.0, bi.x0 - bk.x1, bk.x0 - bi.x1});
            const double dy = std::max({0.0, bi.y0 - bk.y1, bk.y0 - bi.y1});
            const double dz = std::max({0.0, bi.z0 - bk.z1, bk.z0 - bi.z1});
            right = std::min({dx * dx + dy * dy + dz * dz, right, above_[k]});
            row_[k] = right;
            out[k] = floatBelow(std::sqrt(right));

            const Box& sk = tree.box(tree.leaf(k * blockSize_));
            const double ex = si.x0 - sk.x0, ey = si.y0 - sk.y0, ez = si.z0 - sk.z0;
            const float here = static_cast<float>(ex * ex + ey * ey + ez * ez);
            if (here < nearest.chordSq) nearest = {here, i * blockSize_, k * blockSize_};
            if (upperAbove_[k].chordSq < nearest.chordSq) nearest = upperAbove_[k];
            upperRow_[k] = nearest;
            up[k] = nearest;
        }
        std::swap(above_, row_);
        std::swap(upperAbove_, upperRow_);
    }
}

double ClosingDistances::lowerBound(int x, int y) const {
    if (x >= y) return 0.0;
    if (auto it = known_.find(key(x, y)); it != known_.end()) return it->second.distance;
    return blockBound(x, y);
}

ClosingPair ClosingDistances::upperPair(int x, int y) const {
    ClosingPair p{metric_->distance(fixes_[x], fixes_[y]), x, y};
    const int bx = x >> blockShift_;
    const int by = (y + blockSize_ - 1) >> blockShift_;  // the first block starting at or after y
    if (bx < by && by < blocks_) {
        const UpperPair& u = upper_[cell(bx, by)];
        if (u.start >= 0 && u.start != x && u.finish != y) {
            const double d = metric_->distance(fixes_[u.start], fixes_[u.finish]);
            if (d < p.distance) p = {d, u.start, u.finish};
        }
    }
    return p;
}

double ClosingDistances::upperBound(int x, int y) const {
    if (auto it = known_.find(key(x, y)); it != known_.end()) return it->second.distance;
    return upperPair(x, y).distance;
}

ClosingPair ClosingDistances::exact(int x, int y) {
    if (auto it = known_.find(key(x, y)); it != known_.end()) return it->second;
    // cd(x, y) is cd(x - 1, y) or a pair that starts at x, or cd(x, y + 1) or a pair that
    // ends at y: with a neighbour known only one fix needs its nearest partner.
    ClosingPair p;
    const int last = tree_->size() - 1;
    if (auto it = known_.find(key(x - 1, y)); x > 0 && it != known_.end()) {
        p = nearest(x, x, y, last, it->second);
    } else if (auto jt = known_.find(key(x, y + 1)); y < last && jt != known_.end()) {
        p = nearest(0, x, y, y, jt->second);
    } else if (const int x0 = x & ~(kAnchor - 1), y0 = std::min(last, y | (kAnchor - 1));
               x0 != x || y0 != y) {
        // From the anchor of a grid nearby: its nearest pair bounds this one, so only the
        // pairs with a start after its start or a finish before its finish are left, and
        // they are searched within that bound. Queries come in clusters that share anchors,
        // and on a track that runs back along itself a search from scratch would look at
        // every stretch where the way out and the way back meet.
        p = exact(x0, y0);
        if (x0 < x) p = nearest(x0 + 1, x, y, last, p);
        if (y < y0) p = nearest(0, x, y, y0 - 1, p);
    } else {
        p = nearest(0, x, y, last, upperPair(x, y));
    }
    if (known_.size() >= maxKnown_) known_.clear();
    known_.emplace(key(x, y), p);
    return p;
}

// The nearest pair of a fix of a0..a1 and one of b0..b1 if it is nearer than `best`:
// branch and bound over pairs of tree nodes, nearest boxes first.
ClosingPair ClosingDistances::nearest(int a0, int a1, int b0, int b1, ClosingPair best) {
    tree_->cover(a0, a1, prefix_);
    tree_->cover(b0, b1, suffix_);
    // In squared chords: fixes farther apart than mostChord(best) cannot be nearer.
    double reach = metric_->mostChord(best.distance);
    double reachSq = reach * reach;
    auto gapSq = [&](std::uint32_t a, std::uint32_t b) {
        const Box& p = tree_->box(a);
        const Box& q = tree_->box(b);
        const double dx = std::max({0.0, p.x0 - q.x1, q.x0 - p.x1});
        const double dy = std::max({0.0, p.y0 - q.y1, q.y0 - p.y1});
        const double dz = std::max({0.0, p.z0 - q.z1, q.z0 - p.z1});
        return dx * dx + dy * dy + dz * dz;
    };
    std::vector<NodePair>& queue = pairs_;
    queue.clear();
    for (std::uint32_t a : prefix_) {
        for (std::uint32_t b : suffix_) {
            const double sq = gapSq(a, b);
            if (sq <= reachSq) queue.push_back({sq, a, b});
        }
    }
    std::make_heap(queue.begin(), queue.end());
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end());
        const NodePair top = queue.back();
        queue.pop_back();
        if (top.bound > reachSq) break;
        const int ca = tree_->count(top.a);
        const int cb = tree_->count(top.b);
        if (ca * cb <= kBruteForcePairs) {
            const double before = best.distance;
            for (int a = tree_->lo(top.a); a <= tree_->hi(top.a); ++a) {
                for (int b = tree_->lo(top.b); b <= tree_->hi(top.b); ++b) {
                    const double d = metric_->distance(fixes_[a], fixes_[b]);
                    if (d < best.distance) best = {d, a, b};
                }
            }
            if (best.distance < before) {
                reach = metric_->mostChord(best.distance);
                reachSq = reach * reach;
            }
            continue;
        }
        // Split the wider node; a single fix cannot be split.
        const bool splitA = cb == 1 || (ca > 1 && tree_->extent(top.a) >= tree_->extent(top.b));
        const std::uint32_t node = splitA ? top.a : top.b;
        for (std::uint32_t child : {2 * node, 2 * node + 1}) {
            if (!tree_->exists(child)) continue;
            const std::uint32_t a = splitA ? child : top.a;
            const std::uint32_t b = splitA ? top.b : child;
            const double sq = gapSq(a, b);
            if (sq <= reachSq) {
                queue.push_back({sq, a, b});
                std::push_heap(queue.begin(), queue.end());
            }
        }
    }
    return best;
}

}  // namespace vs
