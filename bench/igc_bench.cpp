// Reads and analyses IGC files and prints one line of results and time per file.
//
//   igc_bench [file.igc ...]
//
// Without arguments: every IGC file of the shared test data and a generated flight of
// 40,000 fixes. Times cover decoding the text, reading the records and the analysis, with
// the terrain look-up of every accepted point; NO_TERRAIN=1 in the environment leaves the
// look-ups out (terrain unknown), to time the reader and the analysis alone. Every line ends
// with the peak resident size of the process so far.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "peak_rss.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_reader.h"
#include "tracks/igc_records.h"
#include "tracks/thermal.h"

namespace {

struct Totals {
    qint64 fixes = 0;
    double seconds = 0;
};

// A flight of one fix a second: on the ground, then circling climbs and straight glides,
// then on the ground again.
QByteArray syntheticFlight(int fixes) {
    QByteArray text = "AXXXSYN synthetic\r\nHFDTE150723\r\nHFPLTPILOTINCHARGE: Bench\r\n";
    double lat = 46.5;
    double lon = 11.0;
    double alt = 1500;
    for (int i = 0; i < fixes; ++i) {
        const int t = (9 * 3600 + i) % 86400;
        const bool air = i > 120 && i < fixes - 120;
        if (air) {
            const int phase = (i / 300) % 2;
            if (phase == 0) {  // circling in a thermal: 20 s a turn, 2 m/s up
                const double a = i * 2 * std::numbers::pi / 20;
                lat += 0.00009 * std::cos(a);
                lon += 0.00013 * std::sin(a);
                alt += 2.0;
            } else {  // gliding east, 2 m/s down
                lon += 0.00016;
                alt -= 2.0;
            }
        }
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(t / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(t % 60, 2, 10, QLatin1Char('0'));
        text += vs::makeBRecord(lat, lon, qint32(alt) + 40, time, QStringLiteral("A"), qint32(alt))
                    .toLatin1();
        text += "\r\n";
    }
    return text;
}

void run(const QString& name, const QByteArray& bytes, Totals& totals) {
    QElapsedTimer clock;
    clock.start();
    auto baro = vs::BarogramFromIgc::create();
    const bool ok = baro->readBuffer(QString::fromLatin1(bytes), 0, QString(), true, false, false,
                                     QString(), QString(), std::nullopt);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!ok) {
        std::printf("%s error=%s ms=%.2f peak_rss_mb=%.1f\n", qPrintable(name),
                    qPrintable(baro->lastError()), ms, vs::bench::peakRssMb());
        return;
    }
    totals.fixes += baro->acceptedFixes();
    totals.seconds += ms / 1000.0;
    std::printf(
        "%s fixes=%d date=%s takeoff_utc=%s landing_utc=%s max_alt=%d min_alt=%d "
        "max_climb=%.2f max_sink=%.2f thermals=%d ms=%.2f peak_rss_mb=%.1f\n",
        qPrintable(name), baro->acceptedFixes(),
        qPrintable(baro->flightDate().toString(QStringLiteral("yyyy-MM-dd"))),
        qPrintable(baro->timeStartUtc()), qPrintable(baro->timeLandUtc()), baro->altMax(),
        baro->altMin(), baro->maxAscent(), baro->maxDescent(),
        static_cast<int>(baro->thermals().size()), ms, vs::bench::peakRssMb());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (qEnvironmentVariableIsSet("NO_TERRAIN"))
        vs::setTerrainFunction([](double, double) { return 9999; });
    // Thermals by the least limits a pilot can set: 100 m, 30 s, 1 m/s.
    vs::installThermalDetection([] {
        auto limits = std::make_shared<vs::ThermalLimits>();
        limits->minGain = 100;
        limits->ensureMinValues();
        return limits;
    });
    const bool all = files.isEmpty();
    if (all) {
        const QString root = QStringLiteral(VS_SHARED_IGC);
        for (const QString& sub : {QString(), QStringLiteral("scoring/")})
            for (const QString& f : QDir(root + sub).entryList({"*.igc", "*.IGC"}, QDir::Files))
                files << root + sub + f;
    }
    Totals totals;
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::printf("%s error=%s peak_rss_mb=%.1f\n", qPrintable(file),
                        qPrintable(f.errorString()), vs::bench::peakRssMb());
            continue;
        }
        run(file, f.readAll(), totals);
    }
    if (all) run(QStringLiteral("synthetic-40000"), syntheticFlight(40000), totals);
    std::printf("fixes_per_s=%.0f peak_rss_mb=%.1f\n",
                totals.seconds > 0 ? totals.fixes / totals.seconds : 0.0, vs::bench::peakRssMb());
    return 0;
}
