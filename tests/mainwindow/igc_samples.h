#pragma once
// Flights for the tests that check what the windows show against the IGC file itself: a
// straight flight of our own, the real flights of the shared data, and the file's fixes read
// here, apart from the program's reader.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cmath>
#include <iostream>

#include "tracks/igc_records.h"

namespace vs::test {

// One B record as the file has it: its UTC time, position in 1/100000 degree, pressure altitude.
struct IgcFix {
    QTime utc;
    qint32 breite = 0;
    qint32 laenge = 0;
    int pressure = 0;
};

inline QList<IgcFix> fixesOfIgc(const QByteArray& igc) {
    const auto units = [](const QByteArray& digits, int degreeDigits, char negative) {
        const double degrees = digits.left(degreeDigits).toInt() + digits.mid(degreeDigits, 5).toInt() / 60000.0;
        return qint32(std::lround(degrees * 100000 * (digits.endsWith(negative) ? -1 : 1)));
    };
    QList<IgcFix> fixes;
    for (const QByteArray& line : igc.split('\n')) {
        if (!line.startsWith('B') || line.size() < 35) continue;
        fixes.append({QTime::fromString(QString::fromLatin1(line.mid(1, 6)), "hhmmss"), units(line.mid(7, 8), 2, 'S'),
                      units(line.mid(15, 9), 3, 'W'), line.mid(25, 5).toInt()});
    }
    return fixes;
}

// A flight of our own: ten minutes on the ground, 45 minutes of climb and 45 of glide along a
// straight line (in the air no two fixes share a place), ten minutes on the ground, a fix every
// 4 seconds at 37 seconds past the minute (a clock that drops the seconds is seen there). A
// free distance and nothing else; `headers` are H records after the date and pilot.
inline QByteArray straightFlight(const QByteArray& headers = {}) {
    QByteArray text = "AXXXVST flight\r\nHFDTE080624\r\nHFPLTPILOTINCHARGE:Anna Test\r\n" + headers;
    double lat = 47.68;
    double lon = 11.57;
    double alt = 800;
    const QTime first(11, 50, 37);
    for (int s = 0; s <= 110 * 60; s += 4) {
        if (s > 10 * 60 && s < 100 * 60) {
            alt += s < 55 * 60 ? 4 * 1.8 : -4 * 1.6;
            lat += 0.00005;
            lon += 0.0002;
        }
        text += makeBRecord(lat, lon, qint32(alt) + 30, first.addSecs(s).toString("hh:mm:ss"), "A", qint32(alt))
                    .toLatin1() +
                "\r\n";
    }
    return text + "LXXX end\r\n";
}

struct IgcSample {
    QString name;
    QByteArray igc;
};

// Our own flight and those of the shared data's igc folder that are there.
inline QList<IgcSample> igcSamples(const QByteArray& own, const QStringList& shared) {
    QList<IgcSample> flights{{"own.igc", own}};
    for (const QString& name : shared) {
        QFile file(QStringLiteral(VS_SHARED_DATA "/igc/") + name);
        if (file.open(QIODevice::ReadOnly))
            flights.append({name.section('/', -1), file.readAll()});
        else
            std::cout << "[   INFO   ] " << file.fileName().toStdString() << " not there: left out\n";
    }
    return flights;
}

}  // namespace vs::test
