// Reads place files of every kind the readers take and prints one line per file, then the
// airspaces and waypoints read per second.
//
//   places_bench [file ...]
//
// Without arguments: the shared place files (waypoints, OpenAir, GPX, KML; VS_SHARED_DATA
// names their folder) and two generated large ones, an OpenAir file of more than 20,000
// airspaces built from the shared samples and a CUP file of 100,000 waypoints. Each file is
// read as the place views read it: all of it (no import limit), without progress dialogs,
// without boxes.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "airspace/airspace_classes.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "places/place_import.h"
#include "places/places_classes.h"

namespace {

struct Totals {
    qint64 airspaces = 0;
    double airspaceSeconds = 0;
    qint64 waypoints = 0;
    double waypointSeconds = 0;
};

QString sharedFolder() {
    const QString env = qEnvironmentVariable("VS_SHARED_DATA");
    if (!env.isEmpty()) return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../../shared/data");
}

// The airspace blocks of the shared OpenAir samples, repeated under numbered names until
// the file holds at least the count.
QByteArray largeOpenAir(const QString& shared, int atLeast) {
    QStringList blocks;
    for (const char* name : {"openair/sample.txt", "openair/openair.txt", "openair/openair_2.txt"}) {
        const QString text = QString::fromLatin1(vs::file2String(shared + QLatin1Char('/') + QLatin1String(name)))
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& block : text.split(QRegularExpression(QStringLiteral("\n(?=AC )"))))
            if (block.contains(QStringLiteral("\nAN ")) && block.startsWith(QStringLiteral("AC ")))
                blocks.append(block);
    }
    QByteArray out;
    if (blocks.isEmpty()) return out;
    static const QRegularExpression an(QStringLiteral("\nAN ([^\n]*)"));
    int copies = 0;
    for (int round = 0; copies < atLeast; ++round)
        for (const QString& block : blocks) {
            out += QString(block).replace(an, QStringLiteral("\nAN \\1 #") + QString::number(round)).toLatin1() + "\n";
            ++copies;
        }
    return out;
}

QByteArray largeCup(int count) {
    QByteArray out = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
    for (int i = 0; i < count; ++i) {
        const int lat = 4500000 + (i * 37) % 300000;  // thousandths of a minute, 45..50 N
        const int lon = 600000 + (i * 53) % 900000;
        out += "\"Place " + QByteArray::number(i) + "\",\"P" + QByteArray::number(i % 100000) + "\",DE," +
               QByteArray::number(lat / 100000) + QByteArray::number(lat % 100000 / 1000.0 + 100, 'f', 3).mid(1) +
               "N,0" + QByteArray::number(lon / 100000).rightJustified(2, '0') +
               QByteArray::number(lon % 100000 / 1000.0 + 100, 'f', 3).mid(1) + "E," +
               QByteArray::number(200 + i % 3000) + ".0m," + QByteArray::number(1 + i % 5) + ",,,,\r\n";
    }
    return out;
}

// Boxes are not shown: the last one is kept, as the reason of a refused file.
class SilentUi : public vs::UiServices {
public:
    QString lastBox;
    int messageBox(const QString& text, const QString&, int) override {
        lastBox = text;
        return vs::mb::kIdOk;
    }
    int messageBoxWithTick(const QString& text, const QString&, int, int code, bool*) override {
        lastBox = text;
        return code;
    }
    void fixedFontBox(const QString&, const QString&) override {}
    void clearInput(bool) override {}
    int choose(const QString&, const QStringList&, int) override { return 0; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return {}; }
    std::unique_ptr<vs::Progress> startProgress(const vs::ProgressSpec&) override { return nullptr; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

void readOne(const QString& file, Totals& totals, SilentUi& ui) {
    ui.lastBox.clear();
    QElapsedTimer timer;
    timer.start();
    QString info;
    const vs::LocationListPtr list =
        QFileInfo(file).isFile()
            ? vs::readLocationList(file, info, QStringLiteral("Bench"), QStringLiteral("NONE"), false, true, true)
            : nullptr;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!list || (list->count() == 0 && !ui.lastBox.isEmpty())) {
        const QString why = !QFileInfo(file).isFile() ? QStringLiteral("no such file")
                            : !ui.lastBox.isEmpty()   ? ui.lastBox.simplified()
                                                      : QStringLiteral("not a place file the readers take");
        std::printf("%s error=%s\n", qPrintable(file), qPrintable(why));
        return;
    }
    qint64 thermals = 0;
    for (const vs::LocationPtr& p : list->locations) thermals += p && p->isThermal();
    const qint64 airspaces = list->countAirspaces();
    const qint64 waypoints = list->count() - airspaces - thermals;
    std::printf("%s places=%d airspaces=%lld waypoints=%lld thermals=%lld ms=%.1f\n", qPrintable(file),
                list->count(), airspaces, waypoints, thermals, ms);
    if (airspaces > 0) {
        totals.airspaces += airspaces;
        totals.airspaceSeconds += ms / 1000;
    }
    if (waypoints > 0) {
        totals.waypoints += waypoints;
        totals.waypointSeconds += ms / 1000;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vs::registerPlacesClasses();
    vs::loadLanguage(QStringLiteral("ENG"));
    SilentUi ui;
    vs::setUiServices(&ui);
    QStringList files;
    for (int i = 1; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
    QTemporaryDir generated;
    if (files.isEmpty()) {
        const QString shared = sharedFolder();
        for (const char* sub : {"waypoints", "openair", "gpx", "kml"})
            for (const QFileInfo& f : QDir(shared + QLatin1Char('/') + QLatin1String(sub)).entryInfoList(QDir::Files, QDir::Name))
                if (f.suffix() != QLatin1String("json")) files << f.absoluteFilePath();
        const QString openAir = generated.filePath(QStringLiteral("large_openair.txt"));
        const QString cup = generated.filePath(QStringLiteral("large.cup"));
        // Some sample blocks are no airspace of their own (no name, arcs by angle only).
        vs::string2File(largeOpenAir(shared, 24000), openAir);
        vs::string2File(largeCup(100000), cup);
        files << openAir << cup;
    }
    Totals totals;
    for (const QString& f : files) readOne(f, totals, ui);
    std::printf("airspaces_per_s=%.0f waypoints_per_s=%.0f\n",
                totals.airspaceSeconds > 0 ? totals.airspaces / totals.airspaceSeconds : 0.0,
                totals.waypointSeconds > 0 ? totals.waypoints / totals.waypointSeconds : 0.0);
    vs::setUiServices(nullptr);
    return 0;
}
