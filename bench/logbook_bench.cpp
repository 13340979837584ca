// Saving and loading a logbook of N realistic flights, as the program does at every save and
// every start. Prints one line: flights=<N> save_ms=<a> load_ms=<b> file_bytes=<c>
// peak_rss_mb=<d> (the process's peak resident size).
//
//   bench_logbook_bench 10000

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "logbook/logbuch.h"
#include "peak_rss.h"
#include "sample_logbook.h"

int main(int argc, char** argv) {
    using namespace vs;
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s <number of flights>\n", argv[0]);
        return 2;
    }
    registerLogbookClasses();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Flugbuch.XML");

    // Flights of the last years, a few a day, in arrival order.
    auto logbook = sample::logbook(n, QDate::currentDate());

    QElapsedTimer timer;
    timer.start();
    if (!logbook->writeToFile(path, false)) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }
    const qint64 saveMs = timer.elapsed();
    logbook.reset();  // the peak below is that of one logbook in memory

    timer.restart();
    const LogbuchPtr loaded = Logbuch::readFile(path);
    const qint64 loadMs = timer.elapsed();
    if (!loaded || loaded->count() != n) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    std::printf("flights=%d save_ms=%lld load_ms=%lld file_bytes=%lld peak_rss_mb=%.1f\n", n,
                static_cast<long long>(saveMs), static_cast<long long>(loadMs),
                static_cast<long long>(QFileInfo(path).size()), bench::peakRssMb());
    return 0;
}
