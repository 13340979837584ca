#include "optimizer/fix_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace vs {

namespace {

constexpr double kDirectionStep = 2.0 * std::numbers::pi / FixTree::kDirections;

struct DirectionTable {
    double c[FixTree::kDirections];
    double s[FixTree::kDirections];
    DirectionTable() {
        for (int d = 0; d < FixTree::kDirections; ++d) {
            c[d] = std::cos(d * kDirectionStep);
            s[d] = std::sin(d * kDirectionStep);
        }
    }
};
const DirectionTable kTable;
const double* const kCos = kTable.c;
const double* const kSin = kTable.s;

double gap(double a0, double a1, double b0, double b1) {
    return std::max({0.0, a0 - b1, b0 - a1});
}

double span(double a0, double a1, double b0, double b1) {
    return std::max(std::abs(a1 - b0), std::abs(b1 - a0));
}

}  // namespace

double minChord(const Box& a, const Box& b) {
    const double dx = gap(a.x0, a.x1, b.x0, b.x1);
    const double dy = gap(a.y0, a.y1, b.y0, b.y1);
    const double dz = gap(a.z0, a.z1, b.z0, b.z1);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double maxChord(const Box& a, const Box& b) {
    const double dx = span(a.x0, a.x1, b.x0, b.x1);
    const double dy = span(a.y0, a.y1, b.y0, b.y1);
    const double dz = span(a.z0, a.z1, b.z0, b.z1);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double maxThirdGap(const Box& a, const Box& b) {
    return span(a.z0, a.z1, b.z0, b.z1);
}

Corners cornersOf(const Box& b) {
    Corners c;
    c.count = 0;
    const int nx = b.x0 == b.x1 ? 1 : 2;
    const int ny = b.y0 == b.y1 ? 1 : 2;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            c.x[c.count] = i == 0 ? b.x0 : b.x1;
            c.y[c.count] = j == 0 ? b.y0 : b.y1;
            ++c.count;
        }
    }
    return c;
}

void FixTree::build(std::span<const TrackFix> fixes, const TrackMetric& metric) {
    n_ = static_cast<int>(fixes.size());
    levels_ = 0;
    while ((1 << levels_) < std::max(n_, 1)) ++levels_;
    leafBase_ = 1u << levels_;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Nodes past the last leaf hold no fix and are never looked at.
    const std::size_t nodes = leafBase_ + static_cast<std::size_t>(n_);
    // Every node is written below (the storage of the last track is kept: no filling first).
    boxes_.resize(nodes);
    same_.resize(nodes);
    rects_.resize(nodes);
    support_.resize(nodes * kDirections);
    for (int i = 0; i < n_; ++i) {
        const Vec3 p = metric.embed(fixes[i]);
        boxes_[leafBase_ + i] = Box{p[0], p[0], p[1], p[1], p[2], p[2]};
        same_[leafBase_ + i] = 1;
        rects_[leafBase_ + i] = cornersOf(boxes_[leafBase_ + i]);
        for (int d = 0; d < kDirections; ++d) {
            support_[(leafBase_ + i) * kDirections + d] = floatAbove(kCos[d] * p[0] + kSin[d] * p[1]);
        }
    }
    for (std::uint32_t id = leafBase_ - 1; id >= 1; --id) {
        if (!exists(id)) {
            boxes_[id] = Box{inf, -inf, inf, -inf, inf, -inf};
            same_[id] = 0;
            rects_[id].count = 0;
            std::fill_n(&support_[id * kDirections], kDirections,
                        -std::numeric_limits<float>::infinity());
            continue;
        }
        const std::uint32_t l = 2 * id, r = 2 * id + 1;
        if (!exists(r)) {
            boxes_[id] = boxes_[l];
            same_[id] = same_[l];
            rects_[id] = rects_[l];
            std::copy_n(&support_[l * kDirections], kDirections, &support_[id * kDirections]);
            continue;
        }
        for (int d = 0; d < kDirections; ++d) {
            support_[id * kDirections + d] =
                std::max(support_[l * kDirections + d], support_[r * kDirections + d]);
        }
        const Box& a = boxes_[l];
        const Box& b = boxes_[r];
        boxes_[id] = Box{std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.y0, b.y0),
                         std::max(a.y1, b.y1), std::min(a.z0, b.z0), std::max(a.z1, b.z1)};
        same_[id] = same_[l] && same_[r] && fixes[lo(l)].lat == fixes[lo(r)].lat &&
                    fixes[lo(l)].lon == fixes[lo(r)].lon;
        rects_[id] = turnedRectangle(id);
    }
}

Corners FixTree::turnedRectangle(std::uint32_t id) const {
    const Box& box = boxes_[id];
    const Box& first = boxes_[leaf(lo(id))];
    const Box& last = boxes_[leaf(hi(id))];
    const double dx = last.x0 - first.x0;
    const double dy = last.y0 - first.y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double boxArea = (box.x1 - box.x0) * (box.y1 - box.y0);
    if (!(length > 0.0)) return cornersOf(box);
    // Along u, across v; the children's rectangles hold their points.
    const double ux = dx / length, uy = dy / length;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double a0 = inf, a1 = -inf, b0 = inf, b1 = -inf;
    for (std::uint32_t child : {2 * id, 2 * id + 1}) {
        if (!exists(child)) continue;
        const Corners& c = rects_[child];
        for (int i = 0; i < c.count; ++i) {
            const double a = c.x[i] * ux + c.y[i] * uy;
            const double b = c.y[i] * ux - c.x[i] * uy;
            a0 = std::min(a0, a);
            a1 = std::max(a1, a);
            b0 = std::min(b0, b);
            b1 = std::max(b1, b);
        }
    }
    // Worth it only when clearly smaller: its corners carry the rounding of the turn.
    if (!((a1 - a0) * (b1 - b0) < 0.9 * boxArea)) return cornersOf(box);
    // Widened by a hair for that rounding.
    const double pad = 1e-15 * (std::abs(a0) + std::abs(a1) + std::abs(b0) + std::abs(b1) + 1.0);
    a0 -= pad;
    a1 += pad;
    b0 -= pad;
    b1 += pad;
    Corners out;
    out.count = 4;
    const double as[2] = {a0, a1}, bs[2] = {b0, b1};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            out.x[2 * i + j] = as[i] * ux - bs[j] * uy;
            out.y[2 * i + j] = as[i] * uy + bs[j] * ux;
        }
    }
    return out;
}

void FixTree::cover(int first, int last, std::vector<std::uint32_t>& out) const {
    out.clear();
    std::uint32_t l = leafBase_ + static_cast<std::uint32_t>(first);
    std::uint32_t r = leafBase_ + static_cast<std::uint32_t>(last) + 1;
    while (l < r) {
        if (l & 1) out.push_back(l++);
        if (r & 1) out.push_back(--r);
        l >>= 1;
        r >>= 1;
    }
}

double FixTree::stripWidth(std::span<const std::uint32_t> ids, double nx, double ny) const {
    // A direction between two of the table lies in their cone: n = l1 d1 + l2 d2 with l1, l2
    // >= 0, so the projection on n is at most l1 h1 + l2 h2, and on -n at most l1 h1' +
    // l2 h2' with the opposite directions.
    double a = std::atan2(ny, nx);
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    const int d = std::min(static_cast<int>(a / kDirectionStep), kDirections - 1);
    const int e = (d + 1) % kDirections;
    const double det = kCos[d] * kSin[e] - kSin[d] * kCos[e];
    const double l1 = std::max(0.0, (nx * kSin[e] - ny * kCos[e]) / det);
    const double l2 = std::max(0.0, (kCos[d] * ny - kSin[d] * nx) / det);
    const int half = kDirections / 2;
    double ahead = -std::numeric_limits<double>::infinity();
    double behind = -std::numeric_limits<double>::infinity();
    for (std::uint32_t id : ids) {
        ahead = std::max(ahead, l1 * support(id, d) + l2 * support(id, e));
        behind = std::max(behind, l1 * support(id, (d + half) % kDirections) +
                                      l2 * support(id, (e + half) % kDirections));
    }
    return ahead + behind;
}

double FixTree::stripWidth(std::span<const std::uint32_t> ids, int d) const {
    double ahead = -std::numeric_limits<double>::infinity();
    double behind = -std::numeric_limits<double>::infinity();
    for (std::uint32_t id : ids) {
        ahead = std::max(ahead, static_cast<double>(support(id, d)));
        behind =
            std::max(behind, static_cast<double>(support(id, (d + kDirections / 2) % kDirections)));
    }
    return ahead + behind;
}

std::uint32_t FixTree::nodeOfSize(int fix, int size) const {
    return leaf(fix) >> std::countr_zero(static_cast<unsigned>(size));
}

}  // namespace vs
