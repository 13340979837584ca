// The program's contest optimisation of IGC files, as the optimiser library runs it (fixes
// read and checked, exact search, route texts, result record), for bench/optimizer/run. Per
// file one line of key=value fields: the km and turn points of each kind, the best kind, and
// the milliseconds of the whole run (all three kinds are searched together), the fastest of
// --repeat runs (3 by default). A file that gives no fix gets "file=<path> error=<why>" and
// the exit status 1, after the other files.
//
//   bench_optimizer_tool [--repeat N] file.igc...

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "tracks/contest_optimization.h"

namespace {

// "lat,lon;lat,lon;..." of a kind's route texts ("12:03:45 N 47:12.345 E 8:30.150   1.234").
QString turnPoints(const QStringList& texts) {
    QStringList points;
    for (const QString& text : texts) {
        const QStringList parts = text.simplified().split(QLatin1Char(' '));
        if (parts.size() < 5) continue;
        auto degrees = [](const QString& hemisphere, const QString& value) {
            const QStringList dm = value.split(QLatin1Char(':'));
            double d = dm.value(0).toDouble() + dm.value(1).toDouble() / 60.0;
            if (hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W")) d = -d;
            return d;
        };
        // The distance after the longitude may stand right against it when it is wide.
        const double lat = degrees(parts[1], parts[2]);
        const double lon = degrees(parts[3], parts[4].left(parts[4].indexOf(QLatin1Char('.')) + 4));
        points << QString::number(lat, 'f', 6) + QLatin1Char(',') + QString::number(lon, 'f', 6);
    }
    return points.join(QLatin1Char(';'));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    int repeat = 3;
    if (files.size() >= 2 && files[0] == QLatin1String("--repeat")) {
        repeat = std::max(1, files[1].toInt());
        files = files.mid(2);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_optimizer_tool [--repeat N] file.igc...\n");
        return 2;
    }
    int failed = 0;
    for (const QString& file : files) {
        vs::ContestOptimization best;
        double ms = std::numeric_limits<double>::max();
        for (int k = 0; k < repeat; ++k) {
            vs::ContestOptimization run = vs::optimizeContestFile(file);
            if (run.milliseconds < ms) ms = run.milliseconds;
            best = std::move(run);
        }
        if (!best.result) {
            // One word, as every field of the line.
            const QFileInfo info(file);
            const char* why = !info.exists()       ? "not-found"
                              : !info.isReadable() ? "unreadable"
                              : info.isDir()       ? "a-folder"
                                                   : "no-fixes";
            std::printf("file=%s error=%s\n", qPrintable(file), why);
            ++failed;
            continue;
        }
        const vs::OptimizedIgc& r = *best.result;
        std::printf(
            "file=%s fixes=%d best=%s free_km=%.3f flat_km=%.3f fai_km=%.3f ms=%.2f proven=%d "
            "free_tp=%s flat_tp=%s fai_tp=%s\n",
            qPrintable(file), best.fixes, qPrintable(r.xcMode().name), r.fstKm, r.fldKm, r.faiKm,
            ms, best.proven ? 1 : 0, qPrintable(turnPoints(r.fstWp)),
            qPrintable(turnPoints(r.fldWp)), qPrintable(turnPoints(r.faiWp)));
    }
    return failed == 0 ? 0 : 1;
}
