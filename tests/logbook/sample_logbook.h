#pragma once
// Flights as an IGC import leaves them, made up from their number: the logbook bench saves
// and loads thousands of them, the golden-file test a few. Header only, so that the bench
// takes it without the test library.

#include <QDate>
#include <QString>

#include "logbook/logbuch.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs::sample {

inline const char* const kPilots[] = {"Anna Alpin", "Bert Berg", "Carla Col"};
inline const char* const kWings[] = {"Ozone Rush 5", "Advance Iota 2", "Gin Explorer",
                                     "Nova Mentor 7"};
inline const char* const kAreas[] = {"Stubai",  "Zillertal", "Bassano",
                                     "Annecy",  "Fiesch",    "Greifenburg"};
inline const char* const kStarts[] = {"Kreuzjoch", "Elfer",    "Monte Grappa",
                                      "Planfait",  "Kühboden", "Emberger Alm"};

// Flight number i on that date: the flight's values and its raw flight.
inline FlightPtr flight(int i, const QDate& date) {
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

// n flights of the years before the day, a few a day, in arrival order.
inline LogbuchPtr logbook(int n, const QDate& day) {
    auto book = Logbuch::create();
    for (int i = 0; i < n; ++i)
        book->flights().append(flight(i, day.addDays(-((i * 7919) % (n + 1)) / 3)));
    return book;
}

}  // namespace vs::sample
