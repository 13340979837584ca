// Short tracks: every distance in a table, the free distance leg by leg over all fixes, the
// closing distances of all pairs of turn points, and the triangles over the pairs of first
// and last turn points that a bound of their two other legs leaves in the running, best
// bound first. For a few hundred fixes this is cheaper than setting up the search by ranges,
// and just as exact.

#include <algorithm>
#include <numeric>

#include "optimizer/route_search.h"

namespace vs {

double longestFourLegs(std::span<const double> d, int n, std::array<int, 5>& points,
                       SearchWorkspace& w) {
    // After leg k, the longest route ending at each point.
    std::vector<double>& val = w.legBefore;
    std::vector<double>& next = w.legAfter;
    val.assign(n, 0.0);
    next.assign(n, 0.0);
    std::vector<int>& from = w.from;
    from.assign(static_cast<std::size_t>(5) * n, 0);
    for (int k = 1; k < 5; ++k) {
        for (int q = 0; q < n; ++q) {
            const double* column = &d[static_cast<std::size_t>(q)];
            double most = kNoRoute;
            for (int p = 0; p <= q; ++p) {
                const double v = val[p] + column[static_cast<std::size_t>(p) * n];
                if (v > most) {
                    most = v;
                    from[k * n + q] = p;
                }
            }
            next[q] = most;
        }
        val.swap(next);
    }
    const int last = static_cast<int>(std::max_element(val.begin(), val.end()) - val.begin());
    for (int k = 4, p = last; k >= 0; --k) {
        points[k] = p;
        p = from[k * n + p];
    }
    return val[last];
}

void searchShortTrack(SearchContext& ctx, OptimizedRoute& freeDistance,
                      OptimizedRoute& flatTriangle, OptimizedRoute& faiTriangle) {
    const int n = static_cast<int>(ctx.fixes.size());
    SearchWorkspace& w = ctx.work;
    const auto at = [n](int a, int b) { return static_cast<std::size_t>(a) * n + b; };
    w.dense.resize(static_cast<std::size_t>(n) * n);
    std::vector<double>& d = w.dense;
    for (int a = 0; a < n; ++a) {
        d[at(a, a)] = 0.0;
        for (int b = a + 1; b < n; ++b) d[at(a, b)] = d[at(b, a)] = ctx.distance(a, b);
    }

    freeDistance.found = true;
    freeDistance.distance = longestFourLegs(d, n, freeDistance.points, w);
    freeDistance.proven = true;
    ctx.control.best().freeDistance = freeDistance.distance;

    flatTriangle.proven = faiTriangle.proven = true;
    if (n < 3) return;

    // Closing distance of turn points i < k: the nearest pair of a fix at or before i and
    // one at or after k.
    std::vector<DensePair>& cd = w.nearest;
    cd.resize(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i) {
        for (int k = n - 1; k > i; --k) {
            DensePair v{d[at(i, k)], i, k};
            if (i > 0 && cd[at(i - 1, k)].distance < v.distance) v = cd[at(i - 1, k)];
            if (k + 1 < n && cd[at(i, k + 1)].distance < v.distance) v = cd[at(i, k + 1)];
            cd[at(i, k)] = v;
        }
    }
    // At most the two legs through a j between i and k: the longest leg from i to a fix
    // before k plus the longest from a fix after i to k, kept in the table's lower half
    // (the search reads only the upper one from here on).
    for (int i = 0; i < n; ++i) {
        double most = 0.0;
        for (int k = i + 2; k < n; ++k) {
            most = std::max(most, d[at(i, k - 1)]);
            d[at(k, i)] = most;
        }
    }
    for (int k = 2; k < n; ++k) {
        double most = 0.0;
        for (int i = k - 2; i >= 0; --i) {
            most = std::max(most, d[at(i + 1, k)]);
            d[at(k, i)] = d[at(k, i)] + most;
        }
    }
    // The pairs worth a look, best bound first.
    std::vector<std::pair<double, int>>& order = w.pairs;
    order.clear();
    const auto cap = [&](int i, int k) { return d[at(k, i)] + d[at(i, k)]; };
    for (int i = 0; i < n; ++i) {
        for (int k = i + 2; k < n; ++k) {
            const double closing = cd[at(i, k)].distance;
            if (cap(i, k) >= 5.0 * closing) order.push_back({closing - cap(i, k), i * n + k});
        }
    }
    std::sort(order.begin(), order.end());
    OptimizedRoute* routes[2] = {&flatTriangle, &faiTriangle};
    // As the search by ranges: a triangle counts from more than nothing on.
    double best[2] = {flatTriangle.distance, faiTriangle.distance};
    for (const auto& [key, pair] : order) {
        const int i = pair / n, k = pair % n;
        const DensePair& closing = cd[at(i, k)];
        const double ik = d[at(i, k)];
        const double most = cap(i, k) - closing.distance;
        if (most <= std::min(best[0], best[1])) break;
        // An FAI triangle is at most 25/7 of its leg i-k.
        const bool faiOpen =
            std::min(cap(i, k), 25.0 / 7.0 * ik * (1.0 + 1e-12)) - closing.distance > best[1];
        const bool flatOpen = most > best[0];
        if (!faiOpen && !flatOpen) continue;
        for (int j = i + 1; j < k; ++j) {
            const double a = d[at(i, j)];
            const double b = d[at(j, k)];
            const double p = a + b + ik;
            if (p < 5.0 * closing.distance) continue;
            const int kind = isFaiShaped(a, b, ik, p) ? 1 : 0;
            const double value = p - closing.distance;
            if (!(value > best[kind])) continue;
            best[kind] = value;
            OptimizedRoute& r = *routes[kind];
            r.found = true;
            r.distance = value;
            r.perimeter = p;
            r.closing = closing.distance;
            r.points = {closing.a, i, j, k, closing.b};
            (kind == 1 ? ctx.control.best().faiTriangle : ctx.control.best().flatTriangle) = value;
        }
    }
}

}  // namespace vs
