#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "optimizer/contest_optimizer.h"
#include "optimizer/synthetic_tracks.h"

namespace vs {
namespace {

// ---- Track sources ----

// Position and time of the B records of an IGC file; nothing else is read.
std::vector<TrackFix> readBRecords(const QString& path) {
    std::vector<TrackFix> fixes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fixes;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.size() < 35 || line[0] != 'B') continue;
        auto num = [&](int from, int len) { return line.mid(from, len).toInt(); };
        TrackFix f;
        f.time = num(1, 2) * 3600 + num(3, 2) * 60 + num(5, 2);
        f.lat = (num(7, 2) + num(9, 5) / 60000.0) * (line[14] == 'S' ? -1 : 1);
        f.lon = (num(15, 3) + num(18, 5) / 60000.0) * (line[23] == 'W' ? -1 : 1);
        fixes.push_back(f);
    }
    return fixes;
}

std::vector<TrackFix> thinned(const std::vector<TrackFix>& fixes, int count, int offset = 0) {
    std::vector<TrackFix> out;
    const int n = static_cast<int>(fixes.size());
    for (int k = 0; k < count; ++k) {
        const long long i = offset + static_cast<long long>(k) * (n - 1 - offset) / (count - 1);
        out.push_back(fixes[static_cast<std::size_t>(i)]);
    }
    return out;
}

QStringList sharedTracks() {
    QStringList paths;
    for (const QString& dir : {QStringLiteral("/igc/scoring"), QStringLiteral("/igc")}) {
        const QDir d(QStringLiteral(VS_SHARED_DATA) + dir);
        for (const QString& name : d.entryList({QStringLiteral("*.igc")}, QDir::Files, QDir::Name))
            paths << d.filePath(name);
    }
    return paths;
}

// Random flights around 46 N 13 E: drifting, circling in thermals, sometimes standing still.
std::vector<TrackFix> randomTrack(unsigned seed, int n, double stepMetres) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<TrackFix> fixes;
    double lat = 46.0, lon = 13.0, heading = u(rng) * 6.283;
    const double degPerMetre = 1.0 / 111195.0;
    for (int i = 0; i < n; ++i) {
        const double mode = u(rng);
        if (mode < 0.1) {
            // stand still: the same fix again
        } else if (mode < 0.4) {
            heading += 0.8;
        } else {
            heading += (u(rng) - 0.5) * 0.6;
        }
        const double step = mode < 0.1 ? 0.0 : stepMetres * (0.5 + u(rng));
        lat += std::cos(heading) * step * degPerMetre;
        lon += std::sin(heading) * step * degPerMetre / std::cos(lat * 3.14159265 / 180.0);
        fixes.push_back({36000 + i, lat, lon});
    }
    return fixes;
}

// Local flights that give FAI triangles of little width: beats to and fro along a ridge
// with the distance from it wandering, or circles in a thermal drifting slowly.
std::vector<TrackFix> ridgeTrack(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<TrackFix> fixes;
    double along = 0.0, off = 40.0, dir = 1.0;
    for (int i = 0; i < n; ++i) {
        along += dir * (60.0 + 30.0 * u(rng));
        if (along > 1500.0 || along < 0.0) dir = -dir;
        off = std::clamp(off + (u(rng) - 0.5) * 60.0, 10.0, 150.0);
        // The ridge runs at 30 degrees to north-east.
        const double east = along * 0.866 - off * 0.5, north = along * 0.5 + off * 0.866;
        fixes.push_back({i, 46.0 + north / 111195.0, 13.0 + east / 77250.0});
    }
    return fixes;
}

std::vector<TrackFix> thermalTrack(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<TrackFix> fixes;
    const double drift = 5.0 + seed % 4 * 8.0;  // metres per fix
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.5;
        const double east = 60.0 * std::cos(a) + drift * i + noise(rng);
        const double north = 50.0 * std::sin(a) + drift * 0.3 * i + noise(rng);
        fixes.push_back({i, 46.0 + north / 111195.0, 13.0 + east / 77250.0});
    }
    return fixes;
}

// A flight along given corners with some noise, `perLeg` fixes per leg.
std::vector<TrackFix> polygonTrack(const std::vector<std::pair<double, double>>& corners,
                                   int perLeg, unsigned seed, double noiseDeg) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, noiseDeg);
    std::vector<TrackFix> fixes;
    for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
        for (int s = 0; s < perLeg; ++s) {
            const double t = static_cast<double>(s) / perLeg;
            const double lat = corners[c].first + t * (corners[c + 1].first - corners[c].first);
            const double lon = corners[c].second + t * (corners[c + 1].second - corners[c].second);
            fixes.push_back(
                {static_cast<int>(fixes.size()) * 10, lat + noise(rng), lon + noise(rng)});
        }
    }
    fixes.push_back(
        {static_cast<int>(fixes.size()) * 10, corners.back().first, corners.back().second});
    return fixes;
}

// ---- Plain exhaustive search ----

struct Exhaustive {
    double freeDistance = 0.0;
    double flat = -1.0;  // -1: no triangle
    double fai = -1.0;
};

template <class D>
Exhaustive bruteForce(const std::vector<TrackFix>& fixes, const D& dist) {
    const int n = static_cast<int>(fixes.size());
    std::vector<std::vector<double>> d(n, std::vector<double>(n, 0.0));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) d[a][b] = a == b ? 0.0 : dist(fixes[a], fixes[b]);
    Exhaustive r;
    std::vector<double> farthestAfter(n, 0.0);
    for (int k = 0; k < n; ++k)
        for (int e = k; e < n; ++e) farthestAfter[k] = std::max(farthestAfter[k], d[k][e]);
    for (int a = 0; a < n; ++a)
        for (int i = a; i < n; ++i)
            for (int j = i; j < n; ++j)
                for (int k = j; k < n; ++k)
                    r.freeDistance =
                        std::max(r.freeDistance, d[a][i] + d[i][j] + d[j][k] + farthestAfter[k]);
    for (int i = 0; i < n; ++i) {
        for (int k = i + 2; k < n; ++k) {
            double closing = std::numeric_limits<double>::infinity();
            for (int a = 0; a <= i; ++a)
                for (int b = k; b < n; ++b) closing = std::min(closing, d[a][b]);
            for (int j = i + 1; j < k; ++j) {
                const double p = d[i][j] + d[j][k] + d[i][k];
                if (p < 5.0 * closing) continue;
                const bool fai =
                    25 * d[i][j] >= 7 * p && 25 * d[j][k] >= 7 * p && 25 * d[i][k] >= 7 * p;
                double& best = fai ? r.fai : r.flat;
                best = std::max(best, p - closing);
            }
        }
    }
    return r;
}

// The route's points must give its distance.
template <class D>
void expectConsistent(const std::vector<TrackFix>& fixes, const OptimizerResult& r, const D& dist) {
    auto d = [&](int a, int b) { return dist(fixes[a], fixes[b]); };
    const auto& f = r.freeDistance.points;
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    EXPECT_NEAR(d(f[0], f[1]) + d(f[1], f[2]) + d(f[2], f[3]) + d(f[3], f[4]),
                r.freeDistance.distance, 1e-6);
    for (const OptimizedRoute* t : {&r.flatTriangle, &r.faiTriangle}) {
        if (!t->found) continue;
        const auto& p = t->points;
        EXPECT_TRUE(p[0] <= p[1] && p[1] < p[2] && p[2] < p[3] && p[3] <= p[4]);
        const double perimeter = d(p[1], p[2]) + d(p[2], p[3]) + d(p[1], p[3]);
        EXPECT_NEAR(perimeter, t->perimeter, 1e-6);
        EXPECT_NEAR(d(p[0], p[4]), t->closing, 1e-6);
        EXPECT_NEAR(perimeter - t->closing, t->distance, 1e-6);
        EXPECT_GE(perimeter, 5.0 * t->closing);
        const bool fai = 25 * d(p[1], p[2]) >= 7 * perimeter &&
                         25 * d(p[2], p[3]) >= 7 * perimeter && 25 * d(p[1], p[3]) >= 7 * perimeter;
        EXPECT_EQ(fai, t == &r.faiTriangle);
    }
}

// Both searches, by ranges of fixes and over the table of all distances of a short track,
// must find what the plain exhaustive search finds.
template <class D = GreatCircleDistance>
void expectExact(const std::vector<TrackFix>& fixes, const QString& what, const D& dist = {}) {
    SCOPED_TRACE(what.toStdString());
    const Exhaustive e = bruteForce(fixes, dist);
    for (const int tableUpTo : {0, 1000}) {
        SCOPED_TRACE(tableUpTo == 0 ? "by ranges" : "by table");
        OptimizerOptions options;
        options.timeLimit = 0.0;
        options.tableUpTo = tableUpTo;
        const OptimizerResult r = optimizeTrack<D>(fixes, options, dist);
        EXPECT_TRUE(r.proven());
        EXPECT_NEAR(r.freeDistance.distance, e.freeDistance, 1e-6);
        EXPECT_EQ(r.flatTriangle.found, e.flat > 0);
        EXPECT_EQ(r.faiTriangle.found, e.fai > 0);
        EXPECT_NEAR(r.flatTriangle.distance, std::max(e.flat, 0.0), 1e-6);
        EXPECT_NEAR(r.faiTriangle.distance, std::max(e.fai, 0.0), 1e-6);
        expectConsistent(fixes, r, dist);
    }
}

// ---- Exactness ----

TEST(ContestOptimizer, RandomTracksMatchExhaustiveSearch) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const int n = 60 + static_cast<int>(seed * 7 % 41);
        const double step = seed % 3 == 0 ? 30.0 : 400.0;
        expectExact(randomTrack(seed, n, step), QStringLiteral("seed %1").arg(seed));
    }
}

TEST(ContestOptimizer, LocalFlightsMatchExhaustiveSearch) {
    for (unsigned seed = 30; seed < 38; ++seed) {
        expectExact(ridgeTrack(seed, 90), QStringLiteral("ridge %1").arg(seed));
        expectExact(thermalTrack(seed, 80), QStringLiteral("thermal %1").arg(seed));
    }
}

TEST(ContestOptimizer, FlatDistanceMatchesExhaustiveSearch) {
    for (unsigned seed = 20; seed < 24; ++seed)
        expectExact(randomTrack(seed, 70, 500.0), QStringLiteral("seed %1").arg(seed),
                    FlatDistance{});
}

TEST(ContestOptimizer, ShapedFlightsMatchExhaustiveSearch) {
    struct Shape {
        const char* name;
        std::vector<std::pair<double, double>> corners;
        double noise;
    };
    const std::vector<Shape> shapes = {
        {"straight line", {{46.0, 13.0}, {46.3, 13.4}}, 0.0},
        {"noisy line", {{46.0, 13.0}, {46.3, 13.4}}, 0.0005},
        {"out and return", {{46.0, 13.0}, {46.2, 13.1}, {46.0, 13.001}}, 0.0003},
        {"FAI triangle", {{46.0, 13.0}, {46.2, 13.1}, {46.05, 13.3}, {46.0, 13.0}}, 0.0003},
        {"flat triangle", {{46.0, 13.0}, {46.3, 13.05}, {46.05, 13.1}, {46.01, 13.0}}, 0.0003},
        {"open triangle", {{46.0, 13.0}, {46.2, 13.1}, {46.05, 13.3}, {46.1, 13.2}}, 0.0003},
        {"southern west",
         {{-33.5, -70.25}, {-33.3, -70.1}, {-33.45, -69.9}, {-33.5, -70.2}},
         0.0003},
    };
    unsigned seed = 100;
    for (const Shape& s : shapes) {
        expectExact(polygonTrack(s.corners, 23, ++seed, s.noise), QString::fromLatin1(s.name));
        expectExact(polygonTrack(s.corners, 23, ++seed, s.noise), QString::fromLatin1(s.name),
                    FlatDistance{});
    }
}

TEST(ContestOptimizer, ThinFaiTriangleBeatsAFatOne) {
    // An equilateral triangle of 19.6 km, then 50 km east one with sides 28.1 %, 28.1 % and
    // 43.8 % of 20 km, as thin as an FAI triangle can be: the thin one must win although
    // it is found second.
    const double west = 12.3, east = 13.0;
    const std::vector<std::pair<double, double>> corners = {
        {46.0, west},
        {46.0, west + 6533.0 / 77250},
        {46.0 + 5658.0 / 111195, west + 3267.0 / 77250},
        {46.0, west},
        {46.0, east},
        {46.0 + 3522.0 / 111195, east + 4380.0 / 77250},
        {46.0, east + 8760.0 / 77250},
        {46.0, east}};
    for (unsigned seed = 300; seed < 303; ++seed) {
        const std::vector<TrackFix> fixes = polygonTrack(corners, 10, seed, 0.00002);
        expectExact(fixes, QStringLiteral("thin %1").arg(seed));
        expectExact(fixes, QStringLiteral("thin %1 flat").arg(seed), FlatDistance{});
        OptimizerOptions options;
        options.timeLimit = 0.0;
        const OptimizerResult r = optimizeTrack(fixes, options);
        EXPECT_GT(r.faiTriangle.perimeter, 19900.0);
        EXPECT_GE(r.faiTriangle.points[1], 40);
    }
}

TEST(ContestOptimizer, ThinFaiTriangleFlownDenselyIsKept) {
    // The thinnest FAI triangle the rule allows, of 20 km, with a fix every 50 m and a climb
    // at each corner: ranges of a few fixes hold it, and however tight the bounds of such
    // ranges get, the search over all fixes must find at least what the corners alone give.
    const double east = 13.0;
    const std::vector<std::pair<double, double>> corners = {
        {46.0, east},
        {46.0 + 3522.0 / 111195, east + 4380.0 / 77250},
        {46.0, east + 8760.0 / 77250},
        {46.0, east}};
    std::vector<TrackFix> fixes, atCorners;
    for (const TrackFix& f : polygonTrack(corners, 120, 400, 0.00001)) {
        fixes.push_back(f);
        const bool corner = std::any_of(corners.begin(), corners.end(), [&](const auto& c) {
            return std::abs(c.first - f.lat) < 1e-4 && std::abs(c.second - f.lon) < 1e-4;
        });
        if (!corner) continue;
        atCorners.push_back(f);
        for (int k = 0; k < 12; ++k) {
            fixes.push_back({f.time + k, f.lat + 2e-5 * std::sin(k), f.lon + 3e-5 * std::cos(k)});
            atCorners.push_back(fixes.back());
        }
    }
    const Exhaustive corner = bruteForce(atCorners, GreatCircleDistance{});
    ASSERT_GT(corner.fai, 19900.0);
    OptimizerOptions options;
    options.timeLimit = 0.0;
    options.tableUpTo = 0;
    const OptimizerResult r = optimizeTrack(fixes, options);
    EXPECT_TRUE(r.proven());
    EXPECT_GE(r.faiTriangle.distance, corner.fai);
    expectConsistent(fixes, r, GreatCircleDistance{});
}

TEST(ContestOptimizer, StandingStillAndTinyTracks) {
    std::vector<TrackFix> still(80, TrackFix{1000, 46.5, 13.5});
    expectExact(still, QStringLiteral("standing still"));
    // Long stays at one place at start and end of an out-and-return flight.
    std::vector<TrackFix> stays(30, TrackFix{0, 46.0, 13.0});
    for (const TrackFix& f : polygonTrack({{46.0, 13.0}, {46.1, 13.2}, {46.0, 13.0}}, 15, 7, 0.0))
        stays.push_back(f);
    stays.insert(stays.end(), 25, TrackFix{0, 46.0, 13.0});
    expectExact(stays, QStringLiteral("stays"));
    for (int n = 1; n <= 6; ++n)
        expectExact(randomTrack(50 + n, n, 800.0), QStringLiteral("%1 fixes").arg(n));

    const OptimizerResult empty = optimizeTrack(std::vector<TrackFix>{});
    EXPECT_TRUE(empty.proven());
    EXPECT_FALSE(empty.freeDistance.found);
}

// The hard cases of the search, small enough for the exhaustive search: straight lines with
// GPS noise (bent or not), a gap in the fixes, a short hop, a flight of thermals and glides.
TEST(ContestOptimizer, HardSyntheticTracksMatchExhaustiveSearch) {
    namespace s = synthetic;
    for (unsigned seed = 1; seed <= 2; ++seed) {
        expectExact(s::straightLine(seed, 90, 4.0), QStringLiteral("line %1").arg(seed));
        expectExact(s::straightLine(seed, 90, 30.0, 3.0, 0.003),
                    QStringLiteral("bent line %1").arg(seed));
    }
    expectExact(s::straightLine(3, 70, 2.0, 0.0), QStringLiteral("exact line"));
    expectExact(s::withGap(4, 100, 37 * 60), QStringLiteral("gap"));
    expectExact(s::shortHop(5, 100), QStringLiteral("hop"));
    expectExact(s::crossCountry(6, 100, 15.0), QStringLiteral("cross country"));
    expectExact(s::localSoaring(8, 100, 0.5, 0.6), QStringLiteral("local soaring"));
}

// The free distance leg by leg over every fix: exact for longer tracks than the
// exhaustive search reaches.
double freeDistanceByLegs(const std::vector<TrackFix>& fixes) {
    const GreatCircleDistance dist;
    const int n = static_cast<int>(fixes.size());
    std::vector<double> val(n, 0.0), next(n);
    for (int leg = 0; leg < 4; ++leg) {
        for (int q = 0; q < n; ++q) {
            double most = 0.0;
            for (int p = 0; p <= q; ++p) most = std::max(most, val[p] + dist(fixes[p], fixes[q]));
            next[q] = most;
        }
        val.swap(next);
    }
    return *std::max_element(val.begin(), val.end());
}

TEST(ContestOptimizer, LongerHardTracksAreProvenBest) {
    namespace s = synthetic;
    const struct {
        const char* name;
        std::vector<TrackFix> fixes;
    } tracks[] = {
        {"bent line", s::straightLine(4, 600, 20.0, 3.0, 0.002)},
        {"gap", s::withGap(5, 600, 37 * 60)},
        {"hop", s::shortHop(6, 221)},
        {"cross country", s::crossCountry(7, 600)},
    };
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.name);
        const double freeDistance = freeDistanceByLegs(t.fixes);
        OptimizerResult runs[2];
        for (const int tableUpTo : {0, 1000}) {
            OptimizerOptions options;
            options.timeLimit = 0.0;
            options.tableUpTo = tableUpTo;
            const OptimizerResult r = optimizeTrack(t.fixes, options);
            EXPECT_TRUE(r.proven());
            EXPECT_NEAR(r.freeDistance.distance, freeDistance, 1e-6);
            expectConsistent(t.fixes, r, GreatCircleDistance{});
            runs[tableUpTo == 0 ? 0 : 1] = r;
        }
        EXPECT_NEAR(runs[0].flatTriangle.distance, runs[1].flatTriangle.distance, 1e-6);
        EXPECT_NEAR(runs[0].faiTriangle.distance, runs[1].faiTriangle.distance, 1e-6);
    }
}

TEST(ContestOptimizer, RealTracksThinnedMatchExhaustiveSearch) {
    const QStringList paths = sharedTracks();
    if (paths.isEmpty()) GTEST_SKIP() << "no shared IGC files under " << VS_SHARED_DATA;
    for (const QString& path : paths) {
        const std::vector<TrackFix> fixes = readBRecords(path);
        const QString name = QFileInfo(path).fileName();
        if (fixes.size() <= 100) {
            expectExact(fixes, name);  // short ones whole, with their odd times and gaps
            continue;
        }
        expectExact(thinned(fixes, 60), name + QStringLiteral(" / 60"));
        expectExact(thinned(fixes, 100, 7), name + QStringLiteral(" / 100"));
    }
}

TEST(ContestOptimizer, WholeTrackBeatsEverySample) {
    // A route through some of the fixes is a route through all of them, so the full search
    // can only find more.
    const QStringList paths = sharedTracks();
    if (paths.isEmpty()) GTEST_SKIP() << "no shared IGC files under " << VS_SHARED_DATA;
    for (const QString& path : paths) {
        if (!path.contains(QStringLiteral("scoring"))) continue;
        SCOPED_TRACE(path.toStdString());
        const std::vector<TrackFix> fixes = readBRecords(path);
        OptimizerOptions options;
        options.timeLimit = 0.0;
        const OptimizerResult full = optimizeTrack(fixes, options);
        EXPECT_TRUE(full.proven());
        expectConsistent(fixes, full, GreatCircleDistance{});
        const OptimizerResult part = optimizeTrack(thinned(fixes, 300, 3));
        EXPECT_GE(full.freeDistance.distance, part.freeDistance.distance);
        EXPECT_GE(full.flatTriangle.distance, part.flatTriangle.distance);
        EXPECT_GE(full.faiTriangle.distance, part.faiTriangle.distance);
    }
}

// ---- Limits ----

TEST(ContestOptimizer, CancelFlagAnswersBestSoFarUnproven) {
    const std::vector<TrackFix> fixes = randomTrack(3, 5000, 200.0);
    std::atomic<bool> cancel{true};
    OptimizerOptions options;
    options.cancel = &cancel;
    const OptimizerResult r = optimizeTrack(fixes, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.proven());
    EXPECT_GT(r.freeDistance.distance, 0.0);
    expectConsistent(fixes, r, GreatCircleDistance{});
}

TEST(ContestOptimizer, WorkLimitAnswersBestSoFarUnproven) {
    const std::vector<TrackFix> fixes = randomTrack(4, 5000, 200.0);
    OptimizerOptions options;
    options.timeLimit = 0.0;
    const OptimizerResult full = optimizeTrack(fixes, options);
    ASSERT_TRUE(full.proven());
    options.workLimit = 50;
    const OptimizerResult r = optimizeTrack(fixes, options);
    EXPECT_TRUE(r.overWorkLimit);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.cancelled);
    // Used up in the first search, it leaves every later one unproven too.
    EXPECT_FALSE(r.freeDistance.proven);
    EXPECT_FALSE(r.faiTriangle.proven);
    EXPECT_FALSE(r.flatTriangle.proven);
    EXPECT_GT(r.freeDistance.distance, 0.0);
    EXPECT_LE(r.freeDistance.distance, full.freeDistance.distance);
    expectConsistent(fixes, r, GreatCircleDistance{});

    // A budget the search does not use up changes nothing.
    options.workLimit = 1u << 30;
    const OptimizerResult roomy = optimizeTrack(fixes, options);
    EXPECT_FALSE(roomy.overWorkLimit);
    EXPECT_TRUE(roomy.proven());
    EXPECT_EQ(roomy.freeDistance.distance, full.freeDistance.distance);
}

TEST(ContestOptimizer, TimeLimitPassedAnswersBestSoFarUnproven) {
    // The first progress report waits past the limit: the search stops at its next look at
    // the clock, whatever the machine's speed.
    const std::vector<TrackFix> fixes = randomTrack(4, 5000, 200.0);
    OptimizerOptions options;
    options.timeLimit = 0.01;
    options.progressInterval = 1000.0;
    options.progress = [](const OptimizerProgress&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    };
    const OptimizerResult r = optimizeTrack(fixes, options);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(r.proven());
    EXPECT_GT(r.freeDistance.distance, 0.0);
    expectConsistent(fixes, r, GreatCircleDistance{});
}

TEST(ContestOptimizer, ProgressReportsAndCanStop) {
    const std::vector<TrackFix> fixes = randomTrack(5, 3000, 200.0);
    OptimizerOptions options;
    options.timeLimit = 0.0;
    options.progressInterval = 0.0;
    int calls = 0;
    bool inRange = true;
    OptimizerProgress most;
    options.progress = [&](const OptimizerProgress& p) {
        inRange = inRange && p.fraction >= 0.0 && p.fraction <= 1.0;
        most.freeDistance = std::max(most.freeDistance, p.freeDistance);
        most.flatTriangle = std::max(most.flatTriangle, p.flatTriangle);
        most.faiTriangle = std::max(most.faiTriangle, p.faiTriangle);
        ++calls;
        return true;
    };
    const OptimizerResult r = optimizeTrack(fixes, options);
    EXPECT_TRUE(r.proven());
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(inRange);
    // The values shown are routes found so far, never more than the result.
    EXPECT_GT(most.freeDistance, 0.0);
    EXPECT_LE(most.freeDistance, r.freeDistance.distance);
    EXPECT_LE(most.flatTriangle, r.flatTriangle.distance);
    EXPECT_LE(most.faiTriangle, r.faiTriangle.distance);

    options.progress = [](const OptimizerProgress&) { return false; };
    const OptimizerResult stopped = optimizeTrack(fixes, options);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.proven());
    EXPECT_LE(stopped.freeDistance.distance, r.freeDistance.distance);
}

}  // namespace
}  // namespace vs
