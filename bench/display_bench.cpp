// Paints a long flight as the barogram window shows it and moves the mouse across its
// charts; prints one line: fixes, the time of a full paint and of a mouse move, then the
// samples the analysis kept (one per smoothing interval), the first paint and what was drawn.
//
//   display_bench [fixes]      (default 40,000 fixes, one a second)
//
// The pane is 1600 x 1000 pixels with three charts (speed, vario, altitude) and the map
// square beside them over relief tiles made up for the run, with places, airspaces and the
// flight's thermals. A full paint is what the pane shows after a resize or a new flight:
// background, charts, relief, the static map objects, and the draw objects painted over
// it. A mouse move is the mouse handler's work plus the pane's repaint of the picture.
// The first paint, which reads the relief pictures, is reported on its own.

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "airspace/airspace.h"
#include "airspace/airspace_classes.h"
#include "airspace/thermal_airspace.h"
#include "app/drawing_objects.h"
#include "app/startup_tables.h"
#include "foundation/paths.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "places/location.h"
#include "geo/relief_tiles.h"
#include "places/thermal_places.h"
#include "relief_sample.h"
#include "tracks/igc_records.h"
#include "tracks/raw_flight_from_igc.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"
#include "windows/display/baro_controller.h"

namespace {

// A long local flight: circling climbs and glides around a triangle of about 30 km.
QString igcText(int fixes) {
    QString text = QStringLiteral("AXXXSYN synthetic\r\nHFDTE150723\r\nHFPLTPILOTINCHARGE: Bench\r\n");
    double lat = 46.70;
    double lon = 13.10;
    double alt = 1500;
    const double heading[3] = {0.5, 2.6, 4.7};
    for (int i = 0; i < fixes; ++i) {
        const int t = (6 * 3600 + i) % 86400;
        const bool air = i > 120 && i < fixes - 120;
        if (air) {
            if ((i / 240) % 2 == 0) {  // a thermal: 20 s a turn
                const double a = i * 2 * std::numbers::pi / 20;
                lat += 0.00009 * std::cos(a);
                lon += 0.00013 * std::sin(a);
                alt += 1.5;
            } else {  // gliding along the triangle's leg
                const double h = heading[(i / 1800) % 3];
                lat += 0.00012 * std::cos(h);
                lon += 0.00017 * std::sin(h);
                alt -= 1.5;
            }
        }
        const QString time = QTime(0, 0).addSecs(t).toString(QStringLiteral("hh:mm:ss"));
        text += vs::makeBRecord(lat, lon, qint32(alt) + 40, time, QStringLiteral("A"), qint32(alt)) +
                QStringLiteral("\r\n");
    }
    return text;
}

// The barogram window around the pane: the track-point box is shown for it.
struct Window : vs::BaroControlWindow {
    void pshZoomIn() override {}
    void pshZoomOut() override {}
    void setFlightPosition(int) override {}
};

struct Pane : vs::DisplaySurface {
    Window window;
    vs::BaroControlWindow* controlWindow() const override { return const_cast<Window*>(&window); }
    QList<vs::LocationPtr> places;
    QList<vs::AirspacePtr> airspaceList;
    bool hasCharts() const override { return true; }
    std::optional<bool> baroMap() const override { return true; }
    std::optional<QStringList> baroPreset() const override { return QStringList{"SPEED", "VARIO", "MSL"}; }
    QList<vs::LocationPtr>* locations() override { return &places; }
    const QList<vs::AirspacePtr>* airspaces() const override { return &airspaceList; }
};

vs::LocationPtr place(const QString& name, double lat, double lon) {
    auto p = std::make_shared<vs::Location>();
    p->name = name;
    p->breite = qint32(lat * 100000);
    p->laenge = qint32(lon * 100000);
    return p;
}

vs::AirspacePtr airspace(const QString& name, const QString& klasse, double lat, double lon, double size) {
    auto a = std::make_shared<vs::Airspace>();
    a->name = name;
    a->setKlasse(klasse);
    for (int k = 0; k < 24; ++k) {
        const double angle = k * 2 * std::numbers::pi / 24;
        a->addPoint(std::make_shared<vs::AirspacePoint>(lat + size * std::cos(angle), lon + 1.4 * size * std::sin(angle)));
    }
    a->recalc();
    return a;
}

// What the pane shows: the backing picture with the draw objects over it.
void show(vs::Graphics& kit, vs::BaroGraphicsController& display, QImage& screen) {
    kit.end();
    QPainter painter(&screen);
    painter.drawImage(0, 0, kit.image());
    display.paintOverlay(painter);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int fixes = argc > 1 ? std::max(300, std::atoi(argv[1])) : 40000;

    QTemporaryDir folder;
    vs::setProgramFolder(folder.path() + QStringLiteral("/"));
    vs::registerLogbookClasses();
    vs::registerAirspaceClasses();
    vs::setupBrushes();
    vs::setupTrackColors();
    vs::setupAirspaces();
    auto limits = std::make_shared<vs::ThermalLimits>();
    limits->minClimbRate = 1.0;
    limits->minSeconds = 60;
    limits->minGain = 150;
    vs::installThermalDetection([limits] { return limits; });

    auto raw = vs::RawFlightFromIgc::create();
    if (!raw->rereadFromIgcText(igcText(fixes), 0, false, false, {}, {}, true)) {
        std::printf("error=flight not read\n");
        return 1;
    }
    auto flight = vs::Flight::create();
    vs::readFromRawFlight(*flight, raw);

    Pane pane;
    pane.places = {place("Emberger Alm", 46.78, 13.15), place("Greifenburg", 46.75, 13.18),
                   place("Gipfel", 46.83, 13.05), place("Landeplatz", 46.74, 13.20)};
    pane.airspaceList = {airspace("CTR", "CTR", 46.80, 13.35, 0.05), airspace("R 1", "R", 46.62, 13.00, 0.03)};
    for (const auto& object : vs::flightThermals(*flight))
        if (const auto thermal = std::dynamic_pointer_cast<vs::Thermal>(object))
            pane.airspaceList.append(vs::thermalAsAirspace(thermal));

    vs::Graphics kit(QSize(1600, 1000));
    vs::BaroGraphicsController display(&kit, &pane);
    display.setFlight(flight);
    // The relief tiles the map asks for, made up before the timed paints.
    QStringList tiles;
    vs::setTileOfferHandler([&](double lon, double lat) {
        const QString tile = vs::grad2Srtm(lon, lat);
        if (!tiles.contains(tile)) tiles.append(tile);
    });
    display.onPaint();
    vs::test::writeReliefTiles(vs::standardDataDir() + QStringLiteral("SRTM/"), tiles);
    pane.places.removeIf([](const vs::LocationPtr& p) { return p->mapSymbol == QLatin1String("TILE"); });
    display.reset();

    QImage screen(kit.image().size(), QImage::Format_RGB32);
    QElapsedTimer timer;
    timer.start();
    display.onPaint();
    show(kit, display, screen);
    const double firstMs = timer.nsecsElapsed() / 1e6;

    const int paints = 20;
    timer.restart();
    qint64 paintOnly = 0;
    for (int i = 0; i < paints; ++i) {
        QElapsedTimer part;
        part.start();
        display.onPaint();
        kit.end();
        paintOnly += part.nsecsElapsed();
        show(kit, display, screen);
    }
    const double paintMs = timer.nsecsElapsed() / 1e6 / paints;
    if (qEnvironmentVariableIsSet("DISPLAY_BENCH_PARTS"))
        std::printf("controller_paint_ms=%.2f\n", paintOnly / 1e6 / paints);

    // Across the charts, left to right, in the middle band.
    const int left = kit.getPhysCoordX(display.chartWorldOriginX() + 2);
    const int right = kit.getPhysCoordX(display.chartWorldOriginX() + display.getChartParameterArray().xRight - 2);
    const int moves = 200;
    timer.restart();
    qint64 handlerOnly = 0;
    for (int i = 0; i < moves; ++i) {
        QElapsedTimer part;
        part.start();
        display.onMouseAction(vs::kMouseMove, left + (right - left) * i / (moves - 1), 500);
        handlerOnly += part.nsecsElapsed();
        show(kit, display, screen);
    }
    const double mouseMs = timer.nsecsElapsed() / 1e6 / moves;
    if (qEnvironmentVariableIsSet("DISPLAY_BENCH_PARTS"))
        std::printf("mouse_handler_ms=%.2f\n", handlerOnly / 1e6 / moves);

    std::printf("fixes=%d paint_ms=%.2f mouse_ms=%.2f samples=%d first_paint_ms=%.1f tiles=%s thermals=%lld\n",
                fixes, paintMs, mouseMs, int(flightBaro(*flight)->graphValues().track.size()), firstMs,
                qPrintable(tiles.join(QLatin1Char(','))), qint64(pane.airspaceList.size()) - 2);
    if (argc > 2) screen.save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
