// Saving and loading a logbook of N realistic flights, as the program does at every save and
// every start. Prints one line: flights=<N> save_ms=<a> load_ms=<b> file_bytes=<c>.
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
#include "tracks/raw_flight_from_igc.h"

namespace {

using namespace vs;

const char* const kPilots[] = {"Anna Alpin", "Bert Berg", "Carla Col"};
const char* const kWings[] = {"Ozone Rush 5", "Advance Iota 2", "Gin Explorer", "Nova Mentor 7"};
const char* const kAreas[] = {"Stubai", "Zillertal", "Bassano", "Annecy", "Fiesch", "Greifenburg"};
const char* const kStarts[] = {"Kreuzjoch", "Elfer",    "Monte Grappa",
                               "Planfait",  "Kühboden", "Emberger Alm"};

// One flight as an IGC import leaves it: the flight's values and its raw flight.
FlightPtr realisticFlight(int i, const QDate& date) {
    auto f = Flight::create();
    const int startMinutes = 9 * 60 + (i * 37) % 360;
    const int duration = 20 + (i * 53) % 300;
    const auto hhmm = [](int minutes) {
        return QStringLiteral("%1:%2")
            .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    const QString start = hhmm(startMinutes);
    const QString land = hhmm(startMinutes + duration);
    f->setId(date.toString(QStringLiteral("yyyyMMdd")) + QString(start).remove(QLatin1Char(':')) +
             QString(land).remove(QLatin1Char(':')) + QString::number(i % 10));
    f->setFlightDate(date);
    f->setTimeStart(start);
    f->setTimeLand(land);
    f->setPilot(QString::fromUtf8(kPilots[i % 3]));
    f->setWing(QString::fromUtf8(kWings[i % 4]));
    f->setArea(QString::fromUtf8(kAreas[i % 6]));
    f->setStart(QString::fromUtf8(kStarts[i % 6]));
    f->setLand(QStringLiteral("Landeplatz %1").arg(i % 6));
    f->setCountryCode(QStringLiteral("AUT"));
    f->setDevice(QStringLiteral("Skytraxx 3.0"));
    f->setSerial(40000 + i % 7);
    f->setMaxA1(1800 + (i * 17) % 1500);
    f->setMaxA2(300 + (i * 13) % 900);
    f->setMaxAgl(200 + (i * 11) % 1200);
    f->setAltStart(1600 + (i * 7) % 700);
    f->setAltLand(600 + (i * 3) % 300);
    f->setGewinn(200 + (i * 19) % 1800);
    f->setMaxAscent(1.5 + (i % 40) / 10.0);
    f->setMaxDescent(-2.0 - (i % 30) / 10.0);
    f->setDistance(5.0 + (i % 900) / 10.0);
    f->setVMax(40 + i % 30);
    f->setMaxG(1.2 + (i % 10) / 10.0);
    f->setStartArt(QStringLiteral("H"));
    f->setUtcOffset(QStringLiteral("02:00"));
    f->setThermikflug(true);
    f->setIgc(f->id().left(16) + QStringLiteral(".IGC"));
    if (i % 3 == 0)
        f->setRemarks(QStringLiteral("Good thermals over the ridge, base at 2900 m. Landed "
                                     "in the valley after %1 km.")
                          .arg(i % 90));
    auto raw = RawFlightFromIgc::create();
    raw->setFlightDate(date);
    raw->setTimeStart(start);
    raw->setTimeLand(land);
    raw->setMaxA1(f->maxA1());
    raw->setAltStart(f->altStart());
    raw->setAltLand(f->altLand());
    raw->setDevice(f->device());
    raw->setSerial(f->serial());
    raw->setBreiteStart(4700000 + i % 50000);
    raw->setLaengeStart(1100000 + i % 50000);
    raw->setExtFileName(f->igc());
    f->setRawFlight(raw);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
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
    auto logbook = Logbuch::create();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < n; ++i)
        logbook->flights().append(realisticFlight(i, today.addDays(-((i * 7919) % (n + 1)) / 3)));

    QElapsedTimer timer;
    timer.start();
    if (!logbook->writeToFile(path, false)) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }
    const qint64 saveMs = timer.elapsed();

    timer.restart();
    const LogbuchPtr loaded = Logbuch::readFile(path);
    const qint64 loadMs = timer.elapsed();
    if (!loaded || loaded->count() != n) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    std::printf("flights=%d save_ms=%lld load_ms=%lld file_bytes=%lld\n", n,
                static_cast<long long>(saveMs), static_cast<long long>(loadMs),
                static_cast<long long>(QFileInfo(path).size()));
    return 0;
}
