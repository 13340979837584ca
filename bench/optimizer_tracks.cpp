// Writes the synthetic flights that are hardest for the contest optimiser as IGC files into
// a folder, for bench/optimizer/run: a 465 km straight line with GPS noise at 1 s, a long
// cross-country flight of thermals and glides, a flight with a 37-minute gap, a short hop,
// cross-country flights of 1,800 to 12,000 fixes, and the shapes of local flights: a ridge
// run to and fro in a 5 x 31 km strip, a 300 km out-and-return along a narrow valley, soaring
// in a 3 x 4 km box, a small triangle flown slowly and a 220 km flat triangle. The same
// files every time.
//
//   bench_optimizer_tracks <folder>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <functional>

#include "../tests/optimizer/synthetic_tracks.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_optimizer_tracks <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    namespace s = vs::synthetic;
    const struct {
        const char* name;
        std::function<std::vector<vs::TrackFix>()> make;
    } tracks[] = {
        {"synthetic-line-465km.igc", [] { return s::straightLine(1, 38600, 465.0, 3.0, 0.002); }},
        {"synthetic-line-50km.igc", [] { return s::straightLine(2, 4000, 50.0, 3.0, 0.002); }},
        {"synthetic-xc-38600.igc", [] { return s::crossCountry(3, 38600); }},
        {"synthetic-gap-37min.igc", [] { return s::withGap(4, 4700, 37 * 60); }},
        {"synthetic-hop-221.igc", [] { return s::shortHop(5, 221); }},
        {"synthetic-xc-1800.igc", [] { return s::crossCountry(6, 1800); }},
        {"synthetic-xc-4000.igc", [] { return s::crossCountry(7, 4000); }},
        {"synthetic-xc-8000.igc", [] { return s::crossCountry(8, 8000); }},
        {"synthetic-xc-12000.igc", [] { return s::crossCountry(9, 12000); }},
        {"synthetic-ridge-17000.igc", [] { return s::ridgeRun(10, 17000); }},
        {"synthetic-out-return-300km.igc", [] { return s::outAndReturn(11, 150.0); }},
        {"synthetic-local-8000.igc", [] { return s::localSoaring(12, 8000); }},
        {"synthetic-triangle-22km.igc",
         [] { return s::triangleFlight(13, {9.6, 1.0, 4.0, 3.5}, 5.0, 600); }},
        {"synthetic-triangle-220km.igc",
         [] { return s::triangleFlight(14, {100.0, 0.0, 55.0, 30.0}, 10.0, 700); }},
    };
    for (const auto& t : tracks) {
        const QString path = dir.filePath(QString::fromLatin1(t.name));
        QFile file(path);
        const auto fixes = t.make();
        if (!file.open(QIODevice::WriteOnly) || file.write(s::igcText(fixes)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
