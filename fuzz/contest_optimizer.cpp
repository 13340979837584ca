// fuzz-libs: lb_tracks
// fuzz-seeds: tests/data/igc shared:igc
// fuzz-options: -max_len=8000
//
// The contest optimisers fed with IGC text: the exact optimiser library through the
// program's contest optimisation, and the built-in optimiser of at most 40 points on a file.
// Any text gives routes within the track, or none; the time limit ends every search.

#include <QString>

#include "foundation/codec.h"
#include "support/fuzz_support.h"
#include "tracks/builtin_optimizer.h"
#include "tracks/contest_optimization.h"

namespace {

void checkRoute(const std::array<int, 5>& points, int count, const char* kind) {
    for (const int p : points)
        if (p < 0 || p >= count) vs::fuzz::fail(kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    vs::ContestOptions options;
    options.timeLimit = 1.0;
    const vs::ContestOptimization run = vs::optimizeContestText(vs::fromWin1252(bytes), options);
    if (run.result) {
        if (run.fixes <= 0) vs::fuzz::fail("a result without fixes");
        const QString text = vs::optimizedIgcText(run.result);
        if (text.isEmpty() || text.size() >= 8000) vs::fuzz::fail("result text empty or too long");
    }

    const QString file = vs::fuzz::writeScratchFile(QStringLiteral("TRACK.IGC"), bytes);
    vs::Optimizer builtin;
    if (builtin.setup(file, size % 2 == 1)) {
        (void)builtin.doOptimize(nullptr);
        if (builtin.pnts() > vs::Optimizer::kMaxPoints) vs::fuzz::fail("more points than held");
        if (builtin.pnts() > 0) {
            checkRoute(builtin.freeRoute(), builtin.pnts(), "free route outside the points");
            checkRoute(builtin.faiRoute(), builtin.pnts(), "FAI route outside the points");
            checkRoute(builtin.flachRoute(), builtin.pnts(), "flat route outside the points");
        }
    }
    return 0;
}
