// Imports IGC files into a fresh logbook as the main window's IGC import does (screening,
// one flight per file with its analysis, places and time zone, the IGC and KML files in
// the flight-file folder, added to the logbook) and prints the time per flight.
//
//   import_bench [--copies N] [--data FOLDER] [file.igc ...]
//
// Without files: every IGC file of the shared test data. Each file is imported N times
// (default 20), every copy dated a week later than the one before, so that the copies are
// flights of their own. Terrain is unknown (no terrain data). With --data the logbook
// "Flugbuch.XML" is written into that data folder and kept (the screenshot script uses
// it); otherwise everything lives in a temporary folder.
//
// Prints: flights=<added> ms=<import time> ms_per_flight=<ms / flights>
//         cpu_ms_per_flight=<processor time of the import / flights>
// The processor time tells the import's own cost apart from waits for the disk (every file
// is flushed) and for a busy machine.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "app/config.h"
#include "app/language.h"
#include "app/startup_tables.h"
#include "foundation/paths.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "places/location_list.h"
#include "tracks/flight_analysis.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"
#include "document/igc_import.h"

namespace {

class BenchHost : public vs::IgcImportHost {
public:
    bool checkActualLogbuch() override { return true; }
    QStringList chooseIgcFiles(const QString&) override { return {}; }
    void openAddressDialog() override {}
    void prepareFlightList() override {}
    void importFinished(const QList<vs::FlightPtr>&, const vs::FlightPtr&) override {}
};

// The IGC text with its date moved by that many days.
QByteArray shifted(const QByteArray& text, int days) {
    if (days == 0) return text;
    static const QRegularExpression date(QStringLiteral("HFDTE(DATE:)? ?(\\d{2})(\\d{2})(\\d{2})"));
    QString s = QString::fromLatin1(text);
    const QRegularExpressionMatch m = date.match(s);
    if (!m.hasMatch()) return text;
    const int year = m.captured(4).toInt();
    const QDate d(year < 70 ? 2000 + year : 1900 + year, m.captured(3).toInt(), m.captured(2).toInt());
    if (!d.isValid()) return text;
    s.replace(m.capturedStart(2), 6, d.addDays(days).toString(QStringLiteral("ddMMyy")));
    return s.toLatin1();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int copies = 20;
    QString dataFolder;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--copies") && i + 1 < args.size()) copies = args[++i].toInt();
        else if (args[i] == QLatin1String("--data") && i + 1 < args.size()) dataFolder = args[++i];
        else files << args[i];
    }
    if (files.isEmpty()) {
        // The shared test data lie beside the project's folder.
        const QString shared = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                               QStringLiteral("/../../shared/data/igc");
        QDirIterator it(shared, {"*.igc", "*.IGC"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
    }

    QTemporaryDir work;
    if (dataFolder.isEmpty()) {
        vs::setProgramFolder(work.path());
    } else {
        // The data folder is the program folder's "DATA".
        vs::setProgramFolder(QFileInfo(dataFolder).absolutePath());
    }
    const QString data = vs::dataDir();
    QDir().mkpath(data);
    for (const char* list : {"HGTLIST", "MAPLIST"}) {
        QFile f(data + QLatin1String(list));
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.close();
    }
    vs::setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
    vs::setLanguage(QStringLiteral("ENGLISH"));
    vs::registerAppClasses();
    vs::registerLogbookClasses();
    vs::setConstants();
    auto config = vs::Config::create();
    config->igcAutoImport = true;
    vs::setCurrentConfig(config);
    vs::installThermalDetection([config] {
        return std::dynamic_pointer_cast<const vs::ThermalLimits>(config->thermalLimitsErmittlung);
    });
    vs::setTerrainFunction([](double, double) { return 9999; });
    auto places = vs::LocationList::create();
    vs::LocationList::setGlobalList(places);
    vs::installPlaceListLookup();
    auto logbook = vs::Logbuch::create();
    vs::setMainLogbuch(logbook);
    logbook->setActualPath(data + QStringLiteral("Flugbuch.XML"));

    // The copies lie outside the data folder, as a pilot's downloads do.
    const QString incoming = work.path() + QStringLiteral("/incoming/");
    QDir().mkpath(incoming);
    QStringList list;
    for (int k = 0; k < copies; ++k) {
        for (const QString& file : files) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly)) continue;
            const QString name = incoming + QStringLiteral("c%1-").arg(k, 2, 10, QLatin1Char('0')) +
                                 QFileInfo(file).fileName();
            QFile out(name);
            if (!out.open(QIODevice::WriteOnly)) continue;
            out.write(shifted(in.readAll(), 7 * k));
            list << name;
        }
    }

    BenchHost host;
    vs::IgcImportArguments importArgs;
    importArgs.files = list;
    importArgs.autoCommit = true;
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuStart = std::clock();
    const vs::IgcImportResult result = vs::importIgcs(host, importArgs);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double ms = clock.nsecsElapsed() / 1e6;
    const qsizetype flights = result.added.size();
    std::printf("flights=%lld ms=%.0f ms_per_flight=%.2f cpu_ms_per_flight=%.2f\n",
                static_cast<long long>(flights), ms, flights > 0 ? ms / flights : 0.0,
                flights > 0 ? cpuMs / flights : 0.0);
    if (!dataFolder.isEmpty()) logbook->writeToFile({}, false);
    vs::setMainLogbuch(nullptr);
    vs::LocationList::setGlobalList(nullptr);
    return flights > 0 ? 0 : 1;
}
