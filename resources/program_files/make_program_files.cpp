// Makes the files that a complete installation holds beside the program, with the program's
// own code: the pictures of the data folder (from the program's picture set), the sea
// picture of the relief map, a place list, a demo logbook with its track, and the print
// layouts.
//
//   make_program_files <resources folder> <program folder>
//
// The work is done in a private temporary installation; only the finished files are copied
// into the program folder, so a run leaves no settings, backups or registry there.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

#include "app/config.h"
#include "app/language.h"
#include "app/startup_tables.h"
#include "foundation/paths.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "places/location.h"
#include "places/location_list.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_records.h"
#include "document/igc_flight.h"
#include "mainwindow/print_statistics.h"
#include "mainwindow/settings_wiring.h"

namespace {

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

bool fail(const QString& what) {
    err() << "make_program_files: " << what << Qt::endl;
    return false;
}

bool render(const QString& svgFile, const QSize& size, const QString& target, QColor background,
            const QByteArray& from = {}, const QByteArray& to = {}) {
    QFile file(svgFile);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + svgFile);
    QByteArray svg = file.readAll();
    if (!from.isEmpty()) svg.replace(from, to);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return fail(QStringLiteral("not a picture: ") + svgFile);
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    if (!image.save(target)) return fail(QStringLiteral("cannot write ") + target);
    return true;
}

bool pictures(const QString& resources, const QString& data) {
    const QString bitmaps = resources + QStringLiteral("/pictures/bitmaps/");
    const QString icons = resources + QStringLiteral("/pictures/icons/");
    // Toolbar and map pictures: white where the picture leaves the ground open.
    const struct {
        const char* file;
        const char* svg;
        const char* from;
        const char* to;
    } small[] = {
        {"lb_earth.bmp", "bmpEarth", nullptr, nullptr},
        {"lb_igc.bmp", "bmpIGC", nullptr, nullptr},
        {"LB_none.bmp", "bmpNone", nullptr, nullptr},
        {"LB_plot.bmp", "bmpPlot", nullptr, nullptr},
        {"LB_vario.bmp", "bmpVario1", nullptr, nullptr},
        // The vario with a red display: the picture set's light red for its light green.
        {"LB_varioRed.bmp", "bmpVario1", "#9fd79a", "#f0a49c"},
    };
    for (const auto& p : small) {
        const QString svg = bitmaps + QLatin1String(p.svg) + QStringLiteral(".svg");
        const QSize size = QSvgRenderer(svg).defaultSize();
        if (!render(svg, size, data + QLatin1String(p.file), Qt::white,
                    p.from ? QByteArray(p.from) : QByteArray(),
                    p.to ? QByteArray(p.to) : QByteArray()))
            return false;
    }
    // The program's picture, large.
    if (!render(icons + QStringLiteral("icoVSR32.svg"), QSize(256, 256), data + QStringLiteral("LB.JPG"),
                Qt::white))
        return false;
    // Open sea on the relief map: one even colour of the picture set's light blue.
    QImage sea(500, 500, QImage::Format_RGB32);
    sea.fill(QColor(0xa9, 0xc9, 0xec));
    if (!sea.save(data + QStringLiteral("ocean.jpg"), "JPG", 90))
        return fail(QStringLiteral("cannot write the sea picture"));
    return true;
}

struct Site {
    const char* area;
    const char* name;
    const char* shortName;
    double lat;
    double lon;
    int alt;
    bool start;
};

// Take-off sites and landing fields of the Ammergau Alps, rounded.
const Site kSites[] = {
    {"Tegelberg", "Startplatz Ost", "TEG", 47.5625, 10.7740, 1710, true},
    {"Tegelberg", "Landeplatz Talstation", "TGL", 47.5785, 10.7575, 810, false},
    {"Buchenberg", "Startplatz", "BUC", 47.5975, 10.7480, 1140, true},
    {"Buchenberg", "Landeplatz", "BUL", 47.6030, 10.7430, 800, false},
    {"Laber", "Startplatz", "LAB", 47.5790, 11.0950, 1680, true},
    {"Laber", "Landeplatz Oberammergau", "LAL", 47.5930, 11.0690, 840, false},
};

vs::LocationListPtr placeList() {
    auto list = vs::LocationList::create();
    for (const Site& s : kSites) {
        auto p = std::make_shared<vs::Location>();
        p->area = QString::fromUtf8(s.area);
        p->name = QString::fromUtf8(s.name);
        p->shortName = QString::fromUtf8(s.shortName);
        p->breite = qRound(s.lat * 100000);
        p->laenge = qRound(s.lon * 100000);
        p->hoehe = s.alt;
        p->start = s.start;
        p->land = !s.start;
        p->countryCode = QStringLiteral("GER");  // Germany, as the country table writes it
        list->locations.append(p);
    }
    return list;
}

// The demo flight: 27 April 2008, from the Tegelberg take-off two thermals along the ridge
// to the west, back along the ridge and down to the landing field; a fix every 2 seconds.
QByteArray demoTrack() {
    QByteArray text =
        "AXTUNVolatiscriptor demo\r\n"
        "HFDTE270408\r\n"
        "HFPLTPILOTINCHARGE:Demo Pilot\r\n"
        "HFGTYGLIDERTYPE:Demo Wing 2\r\n"
        "HFGIDGLIDERID:D-DEMO\r\n"
        "HFDTM100GPSDATUM:WGS-1984\r\n"
        "HFTZNTIMEZONE:2\r\n";
    double lat = 47.5625, lon = 10.7740, alt = 1710;
    const auto fix = [&](int second) {
        const int hhmmss = 10 * 3600 + 12 * 60 + second;  // 10:12:00 UTC on
        const QString time = QStringLiteral("%1%2%3")
                                 .arg(hhmmss / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(hhmmss / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(hhmmss % 60, 2, 10, QLatin1Char('0'));
        const QString b =
            vs::makeBRecord(lat, lon, qRound(alt) + 25, time, QStringLiteral("A"), qRound(alt));
        text += b.toLatin1() + "\r\n";
    };
    int t = 0;
    // Two minutes on the take-off.
    for (; t < 120; t += 2) fix(t);
    // Glide away from the hill, then circle in two thermals with a glide between them.
    const auto glide = [&](int seconds, double dLat, double dLon, double sink) {
        for (int i = 0; i < seconds; i += 2, t += 2) {
            lat += dLat * 2 / seconds;
            lon += dLon * 2 / seconds;
            alt -= sink * 2;
            fix(t);
        }
    };
    const auto thermal = [&](int seconds, double climb) {
        const double cLat = lat, cLon = lon + 0.0008;
        for (int i = 0; i < seconds; i += 2, t += 2) {
            const double a = M_PI + i * 2 * M_PI / 24;  // one turn in 24 s
            lat = cLat + 0.0005 * std::sin(a);
            lon = cLon + 0.0008 * std::cos(a);
            alt += climb * 2;
            fix(t);
        }
    };
    glide(90, 0.0030, -0.0060, 1.2);
    thermal(360, 2.1);
    glide(180, 0.0020, -0.0200, 1.1);
    thermal(300, 1.6);
    glide(420, -0.0010, 0.0240, 1.0);
    glide(300, 0.0110, -0.0080, 1.6);
    // Final approach onto the field, then three minutes on the ground.
    const double fieldLat = 47.5785, fieldLon = 10.7575, fieldAlt = 810;
    const int approach = 240;
    const double sLat = lat, sLon = lon, sAlt = alt;
    for (int i = 2; i <= approach; i += 2, t += 2) {
        lat = sLat + (fieldLat - sLat) * i / approach;
        lon = sLon + (fieldLon - sLon) * i / approach;
        alt = sAlt + (fieldAlt - sAlt) * i / approach;
        fix(t);
    }
    for (int i = 0; i < 180; i += 2, t += 2) fix(t);
    text += "LXTUdemo flight\r\n";
    return text;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool copyInto(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to)) return fail(QStringLiteral("cannot copy ") + from + " to " + to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        fail(QStringLiteral("usage: make_program_files <resources folder> <program folder>"));
        return 2;
    }
    const QString resources = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QStringLiteral("/");

    QTemporaryDir work;
    if (!work.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return 1;
    }
    vs::setProgramFolder(work.path());
    const QString data = vs::dataDir();
    QDir().mkpath(data);

    vs::setLanguageFileLookup(
        [](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
    if (!vs::setLanguage(QStringLiteral("GERMAN"))) return 1;
    vs::registerAppClasses();
    vs::registerLogbookClasses();
    vs::registerWindowClasses();
    vs::setConstants();
    auto config = vs::Config::create();
    config->noPing = true;
    config->fastStart = true;
    vs::setCurrentConfig(config);
    // The track's heights are its own: no terrain tiles are looked for.
    vs::setTerrainFunction([](double, double) { return 9999; });

    if (!pictures(resources, data)) return 1;

    // The place list, which is also the list the demo flight takes its place names from.
    auto places = placeList();
    if (!places->writeToFile(data + QStringLiteral("Locations.LOC"))) {
        fail(QStringLiteral("place list not written"));
        return 1;
    }
    places->setFullPath(data + QStringLiteral("Locations.XML"));
    vs::LocationList::setGlobalList(places);
    vs::installPlaceListLookup();

    // The demo logbook: the flight imported from its track as the IGC import does it, and a
    // training flight entered by hand.
    auto logbook = vs::Logbuch::create();
    vs::setMainLogbuch(logbook);
    logbook->setActualPath(data + QStringLiteral("demo.XML"));
    vs::logbuchSettings().startupDate = QDate::currentDate();
    const QString incoming = work.path() + QStringLiteral("/incoming/84RSTUN1.igc");
    if (!writeBytes(incoming, demoTrack())) {
        fail(QStringLiteral("track not written"));
        return 1;
    }
    QString report;
    vs::FlightPtr flown = vs::importFromIgc(incoming, nullptr, {}, report, nullptr, false);
    if (!flown) {
        fail(QStringLiteral("demo track not imported: ") + report);
        return 1;
    }
    flown->setRemarks(QStringLiteral("Zwei Bärte am Grat, zurück zum Landeplatz."));
    logbook->addFlight(flown, false, 0, false, true);

    auto training = vs::Flight::create();
    training->setId(QStringLiteral("20080426192000-man"));  // entered by hand that evening
    training->setFlightDate(QDate(2008, 4, 26));
    training->setTimeStart(QStringLiteral("14:05"));
    training->setTimeLand(QStringLiteral("14:19"));
    training->setPilot(QStringLiteral("Demo Pilot"));
    training->setWing(QStringLiteral("Demo Wing 2"));
    training->setArea(QStringLiteral("Buchenberg"));
    training->setStart(QStringLiteral("Startplatz"));
    training->setLand(QStringLiteral("Landeplatz"));
    training->setCountryCode(QStringLiteral("GER"));
    training->setAltStart(1140);
    training->setAltLand(800);
    training->setStartArt(QStringLiteral("H"));
    training->setUtcOffset(QStringLiteral("02:00"));
    training->setRemarks(QStringLiteral("Abgleiter am Abend, ruhige Luft."));
    logbook->addFlight(training, false, 0, false, true);
    if (!logbook->writeToFile({}, false)) {
        fail(QStringLiteral("demo logbook not written"));
        return 1;
    }

    vs::installPrintLayouts(data);

    const QStringList made = {
        QStringLiteral("lb_earth.bmp"), QStringLiteral("lb_igc.bmp"),
        QStringLiteral("LB_none.bmp"),  QStringLiteral("LB_plot.bmp"),
        QStringLiteral("LB_vario.bmp"), QStringLiteral("LB_varioRed.bmp"),
        QStringLiteral("LB.JPG"),       QStringLiteral("ocean.jpg"),
        QStringLiteral("Locations.LOC"), QStringLiteral("demo.XML"),
        QStringLiteral("demo/84RSTUN1.igc"), QStringLiteral("demo/84RSTUN1.KML"),
        QStringLiteral("out.xsl"),      QStringLiteral("out2.xsl"),
        QStringLiteral("out3.xsl"),     QStringLiteral("out4.xsl"),
    };
    for (const QString& name : made)
        if (!copyInto(data + name, out + QStringLiteral("DATA/") + name)) return 1;

    vs::setMainLogbuch(nullptr);
    vs::LocationList::setGlobalList(nullptr);
    vs::setTerrainFunction({});
    vs::setCurrentConfig(nullptr);
    return 0;
}
