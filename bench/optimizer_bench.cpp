// Contest optimiser on the contest-scoring tracks of the shared data (found beside the
// repository, or under $VS_SHARED_DATA), each whole, the longest of them interpolated to
// 65000 fixes, and the synthetic hard tracks; all with the default limit of 10 s. Counters:
// the three results in km, whether all three are proven best, the number of fixes.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/optimizer/synthetic_tracks.h"
#include "optimizer/contest_optimizer.h"

namespace {

QString sharedData() {
    if (const char* env = std::getenv("VS_SHARED_DATA")) return QString::fromLocal8Bit(env);
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
           QStringLiteral("/../../shared/data");
}

std::vector<vs::TrackFix> readBRecords(const QString& path) {
    std::vector<vs::TrackFix> fixes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fixes;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.size() < 35 || line[0] != 'B') continue;
        auto num = [&](int from, int len) { return line.mid(from, len).toInt(); };
        vs::TrackFix f;
        f.time = num(1, 2) * 3600 + num(3, 2) * 60 + num(5, 2);
        f.lat = (num(7, 2) + num(9, 5) / 60000.0) * (line[14] == 'S' ? -1 : 1);
        f.lon = (num(15, 3) + num(18, 5) / 60000.0) * (line[23] == 'W' ? -1 : 1);
        fixes.push_back(f);
    }
    return fixes;
}

// The track at `count` fixes, by linear interpolation (a logger recording more often).
std::vector<vs::TrackFix> resampled(const std::vector<vs::TrackFix>& fixes, int count) {
    std::vector<vs::TrackFix> out;
    const double last = static_cast<double>(fixes.size() - 1);
    for (int k = 0; k < count; ++k) {
        const double t = last * k / (count - 1);
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(t), fixes.size() - 2);
        const double f = t - static_cast<double>(i);
        const vs::TrackFix& a = fixes[i];
        const vs::TrackFix& b = fixes[i + 1];
        out.push_back({static_cast<int>(a.time + f * (b.time - a.time)),
                       a.lat + f * (b.lat - a.lat), a.lon + f * (b.lon - a.lon)});
    }
    return out;
}

void runTrack(benchmark::State& state, const std::vector<vs::TrackFix>& fixes) {
    if (fixes.empty()) {
        state.SkipWithError("track not found");
        return;
    }
    const vs::OptimizerOptions options;
    vs::OptimizerResult r;
    for (auto _ : state) {
        r = vs::optimizeTrack(fixes, options);
        benchmark::DoNotOptimize(r);
    }
    state.counters["fixes"] = static_cast<double>(fixes.size());
    state.counters["free_km"] = r.freeDistance.distance / 1000.0;
    state.counters["flat_km"] = r.flatTriangle.distance / 1000.0;
    state.counters["fai_km"] = r.faiTriangle.distance / 1000.0;
    state.counters["proven"] = r.proven() ? 1 : 0;
}

void registerTracks() {
    const QDir dir(sharedData() + QStringLiteral("/igc/scoring"));
    std::vector<vs::TrackFix> biggest;
    for (const QString& name : dir.entryList({QStringLiteral("*.igc")}, QDir::Files, QDir::Name)) {
        auto fixes = readBRecords(dir.filePath(name));
        if (fixes.size() > biggest.size()) biggest = fixes;
        benchmark::RegisterBenchmark(("optimize/" + name.toStdString()).c_str(),
                                     [fixes](benchmark::State& s) { runTrack(s, fixes); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
    }
    // The synthetic hard cases: a gap in the fixes, a short hop, cross-country flights of
    // thermals and glides up to a long one.
    namespace syn = vs::synthetic;
    const struct {
        const char* name;
        std::vector<vs::TrackFix> fixes;
    } synthetic[] = {
        {"synthetic/gap-37min", syn::withGap(4, 4700, 37 * 60)},
        {"synthetic/hop-221", syn::shortHop(5, 221)},
        {"synthetic/xc-1800", syn::crossCountry(6, 1800)},
        {"synthetic/xc-4000", syn::crossCountry(7, 4000)},
        {"synthetic/xc-8000", syn::crossCountry(8, 8000)},
        {"synthetic/xc-38600", syn::crossCountry(3, 38600)},
    };
    for (const auto& t : synthetic) {
        benchmark::RegisterBenchmark((std::string("optimize/") + t.name).c_str(),
                                     [fixes = t.fixes](benchmark::State& s) { runTrack(s, fixes); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3);
    }
    if (biggest.size() > 1) {
        const auto big = resampled(biggest, 65000);
        benchmark::RegisterBenchmark("optimize/largest_at_65000_fixes",
                                     [big](benchmark::State& s) { runTrack(s, big); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerTracks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
