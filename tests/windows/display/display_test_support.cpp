#include "display_test_support.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <cmath>

#include "airspace/airspace_classes.h"
#include "app/drawing_objects.h"
#include "app/startup_tables.h"
#include "logbook/flight_from_raw.h"
#include "tracks/raw_flight.h"
#include "tracks/raw_flight_from_igc.h"
#include "tracks/thermal.h"

namespace vs::test {

void setUpDrawingGlobals() {
    static bool done = false;
    if (done) return;
    done = true;
    registerLogbookClasses();
    registerAirspaceClasses();
    setupBrushes();
    setupTrackColors();
    setupAirspaces();
    // Missing relief tiles are not offered for download in tests.
    setTileOfferHandler([](double, double) {});
}

Display::Display(const QSize& size, bool charts, std::optional<bool> map, const QStringList& preset,
                 bool mapOnly)
    : kit(size) {
    setUpDrawingGlobals();
    surface.charts = charts;
    surface.map = map;
    if (!preset.isEmpty()) surface.preset = preset;
    controller = std::make_unique<BaroGraphicsController>(&kit, &surface, mapOnly);
}

QImage Display::paint() {
    controller->onPaint();
    return picture();
}

QImage Display::picture() {
    kit.end();
    QImage image = kit.image().copy();
    QPainter painter(&image);
    controller->paintOverlay(painter);
    painter.end();
    return image;
}

void Display::mouse(unsigned code, int x, int yUp) {
    controller->onMouseAction(code, x, kit.getDeviceHeight() - yUp);
}

QColor pixelAt(const QImage& image, int x, int yUp) {
    const int y = image.height() - 1 - yUp;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return {};
    return image.pixelColor(x, y);
}

bool colourNear(const QImage& image, int x, int yUp, const QColor& colour, int radius, int tolerance) {
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QColor c = pixelAt(image, x + dx, yUp + dy);
            if (!c.isValid()) continue;
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                tolerance)
                return true;
        }
    return false;
}

FlightPtr syntheticFlight(const SyntheticTrack& t) {
    setUpDrawingGlobals();
    GraphValues v;
    for (int i = 0; i < t.fixes; ++i) {
        const double seconds = double(i) * t.interval;
        const double altitude = t.altitude + t.climb * seconds;
        v.altitude.append({seconds, altitude});
        v.vario.append({seconds, t.climb});
        v.speed.append({seconds, t.speed});
        TrackRow row;
        row.breite = static_cast<qint32>(t.startBreite + t.stepBreite * i);
        row.laenge = static_cast<qint32>(t.startLaenge + t.stepLaenge * i);
        row.seconds = static_cast<quint32>(seconds);
        row.altitude = static_cast<qint32>(altitude);
        row.climb = t.climb;
        row.gLoad = t.gLoad;
        v.track.append(row);
        v.distance.append({seconds, i * 0.01});
        v.terrain.append({seconds, t.terrain});
        v.glide.append({seconds, t.glide});
        v.gLoad.append({seconds, t.gLoad});
    }
    v.markers = t.markers;
    auto baro = Barogram::create();
    baro->setGraphValues(v);
    setPersistentProperty(*baro, QStringLiteral("_NSECONDS"), (t.fixes - 1) * t.interval);
    auto raw = RawFlight::create();
    if (t.gpsTrack && !v.track.isEmpty()) {
        raw->setBreiteStart(v.track.first().breite);
        raw->setLaengeStart(v.track.first().laenge);
    }
    raw->setTimeStart(t.timeStart);
    raw->setBaro(baro);
    auto flight = Flight::create();
    flight->setRawFlight(raw);
    return flight;
}

GraphValues& graphValuesOf(const FlightPtr& flight) {
    // The tests adjust the values in place, as an analysis would have left them.
    return const_cast<GraphValues&>(flightBaro(*flight)->graphValues());
}

FlightPtr igcFlight(const QString& path) {
    setUpDrawingGlobals();
    if (!QFile::exists(path)) return nullptr;
    auto raw = RawFlightFromIgc::create();
    if (!raw->rereadFromIgcFile(path, 0, false, false, {}, {}, true)) return nullptr;
    auto flight = Flight::create();
    readFromRawFlight(*flight, raw);
    return flight;
}

QString sharedData(const QString& relative) {
    const QString path = QStringLiteral(VS_SHARED_DATA) + QLatin1Char('/') + relative;
    return QFile::exists(path) ? path : QString();
}

LocationPtr place(const QString& name, qint32 breite, qint32 laenge) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->breite = breite;
    p->laenge = laenge;
    return p;
}

AirspacePtr polygonAirspace(const QString& name, const QString& klasse, const QList<QPair<double, double>>& corners,
                            double floorFeet) {
    auto a = std::make_shared<Airspace>();
    a->name = name;
    a->setKlasse(klasse);
    a->setFloor(floorFeet == 0 ? QStringLiteral("GND") : QString::number(floorFeet) + QStringLiteral("ft AMSL"));
    a->setCeiling(QStringLiteral("FL95"));
    for (const auto& [lat, lon] : corners) a->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    a->recalc();
    a->setUntergrenze(floorFeet);
    return a;
}

}  // namespace vs::test
