// Reading JSON text as servers answer it: a megabyte of well-formed members, and a megabyte
// of values that never close (a broken or hostile answer), which must read as fast.

#include <benchmark/benchmark.h>

#include <QString>

#include "persistence/json.h"

namespace vs {
namespace {

QString wideObject(int bytes) {
    QString text = QStringLiteral("{");
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("\"k%1\":[%1,\"value %1\",{\"x\":%1.5}],").arg(i);
    return text + QStringLiteral("\"end\":1}");
}

QString unclosedNest(const char* level, int bytes) {
    const QString one = QString::fromLatin1(level);
    return QStringLiteral("{\"x\":") + one.repeated(bytes / one.size()) + QLatin1Char('}');
}

void readText(benchmark::State& state, const QString& text) {
    for (auto _ : state) {
        Json json;
        benchmark::DoNotOptimize(json.read(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Sizes of a quarter, one and four megabytes: the time grows with the size, not its square.
void BM_JsonWide(benchmark::State& state) {
    readText(state, wideObject(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_JsonWide)->Arg(1 << 18)->Arg(1 << 20)->Arg(1 << 22)->Unit(benchmark::kMillisecond);

void BM_JsonUnclosedObjects(benchmark::State& state) {
    readText(state, unclosedNest("{\"a\":", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_JsonUnclosedObjects)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Unit(benchmark::kMillisecond);

void BM_JsonUnclosedArrays(benchmark::State& state) {
    readText(state, unclosedNest("[{\"a\":", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_JsonUnclosedArrays)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vs

BENCHMARK_MAIN();
