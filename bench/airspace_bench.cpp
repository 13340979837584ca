// The airspace check of a flight: the candidates by class and box, then every fix against
// them, as a flight's airspace test runs it with all points recorded.
//
//   airspace_bench [flight.igc airspaces.txt]
//
// Without arguments: a generated flight of 40,000 fixes (one a second, about 11 hours)
// across a generated file of 700 airspaces, a national file's size (polygons, circles and
// arcs over 8 by 9 degrees, some with limits above ground). Prints
// "fixes=<n> airspaces=<n> candidates=<n> entered=<n> violations=<n> ms=<t>": violations
// counts the fixes inside (once per airspace), ms the check alone, the fastest of five
// runs. Every B record is a fix; reading the files is not timed; the terrain is a flat
// 400 m, so that limits above ground cost a look-up but no tile is read.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "airspace/airspace_violations.h"
#include "airspace/openair_import.h"
#include "foundation/whole_file.h"
#include "places/location_list.h"
#include "places/place_import.h"
#include "tracks/flight_analysis.h"
#include "tracks/barogram.h"
#include "tracks/igc_records.h"

namespace {

QString dms(double value, bool latitude) {
    vs::AirspacePoint p(latitude ? value : 0, latitude ? 0 : value);
    // "DP dd:mm:ss N ddd:mm:ss E": the half of the line that belongs to the value.
    const QString line = p.asOpenAirString();
    return latitude ? line.mid(3, 10) : line.mid(14);
}

// An OpenAir file of that many airspaces over 47..55 N, 6..15 E.
QString syntheticAirspaces(int count) {
    std::mt19937 random(19);
    std::uniform_real_distribution<double> latitude(47.0, 55.0);
    std::uniform_real_distribution<double> longitude(6.0, 15.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const char* classes[] = {"CTR", "D", "C", "R", "E", "TMZ", "RMZ", "W", "Q", "A"};
    const char* floors[] = {"GND", "1500ft MSL", "2500ft MSL", "1000ft AGL", "FL65", "3500ft MSL"};
    const char* ceilings[] = {"FL65", "FL75", "FL100", "FL195", "4500ft MSL", "2000ft AGL"};
    QString text;
    for (int i = 0; i < count; ++i) {
        const double lat = latitude(random);
        const double lon = longitude(random);
        const double size = 0.03 + unit(random) * 0.25;  // degrees of latitude
        text += QStringLiteral("AC %1\r\nAN Space %2\r\nAL %3\r\nAH %4\r\n")
                    .arg(classes[i % 10])
                    .arg(i)
                    .arg(floors[i % 6])
                    .arg(ceilings[(i / 6) % 6]);
        const int kind = i % 10;
        if (kind < 3) {  // a circle
            text += QStringLiteral("V X=%1 %2\r\nDC %3\r\n")
                        .arg(dms(lat, true), dms(lon, false))
                        .arg(size * 60 / 2, 0, 'f', 1);
        } else if (kind == 3) {  // a half disc: an arc and its chord
            text += QStringLiteral("V D=+\r\nV X=%1 %2\r\nDB %3 %4, %5 %6\r\n")
                        .arg(dms(lat, true), dms(lon, false), dms(lat + size / 2, true), dms(lon, false),
                             dms(lat - size / 2, true), dms(lon, false));
        } else {  // a polygon of 6 to 30 corners around the centre
            const int corners = 6 + int(unit(random) * 25);
            for (int c = 0; c < corners; ++c) {
                const double a = 2 * std::numbers::pi * c / corners;
                const double r = size / 2 * (0.6 + 0.4 * unit(random));
                text += QStringLiteral("DP %1 %2\r\n")
                            .arg(dms(lat + r * std::cos(a), true),
                                 dms(lon + r * std::sin(a) / std::cos(lat * std::numbers::pi / 180), false));
            }
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

// A cross-country flight of one fix a second: circling climbs and glides toward the
// north-east, from 48 N 9 E.
QString syntheticFlight(int fixes) {
    QString text = QStringLiteral("AXXXSYN synthetic\r\nHFDTE150723\r\nHFPLTPILOTINCHARGE: Bench\r\n");
    double lat = 48.0;
    double lon = 9.0;
    double alt = 900;
    for (int i = 0; i < fixes; ++i) {
        const int t = (6 * 3600 + i) % 86400;
        const bool air = i > 120 && i < fixes - 120;
        if (air) {
            if ((i / 300) % 2 == 0) {  // circling: 20 s a turn, 1.5 m/s up
                const double a = i * 2 * std::numbers::pi / 20;
                lat += 0.00009 * std::cos(a);
                lon += 0.00013 * std::sin(a);
                alt = std::min(alt + 1.5, 3200.0);
            } else {  // gliding north-east, 1.5 m/s down
                lat += 0.00008;
                lon += 0.00011;
                alt = std::max(alt - 1.5, 600.0);
            }
        }
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(t / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(t % 60, 2, 10, QLatin1Char('0'));
        text += vs::makeBRecord(lat, lon, qint32(alt) + 30, time, QStringLiteral("A"), qint32(alt)) +
                QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.size() != 2) {
        std::fprintf(stderr, "usage: airspace_bench [flight.igc airspaces.txt]\n");
        return 2;
    }
    vs::setTerrainFunction([](double, double) { return 400; });
    QTemporaryDir dir;
    QString igcText;
    QString airspaceFile;
    if (args.isEmpty()) {
        igcText = syntheticFlight(40000);
        airspaceFile = dir.filePath(QStringLiteral("airspaces.txt"));
        vs::string2File(syntheticAirspaces(700), airspaceFile);
    } else {
        igcText = QString::fromLatin1(vs::file2String(args[0]));
        airspaceFile = args[1];
    }
    // Every B record is a fix: the check is timed on the whole track.
    QList<vs::TrackRow> track;
    for (const QString& line : igcText.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('B')) || line.size() < 35) continue;
        vs::TrackRow row;
        row.breite = static_cast<qint32>(std::lround(vs::bRecordBreiteDezimal(line) * 100000));
        row.laenge = static_cast<qint32>(std::lround(vs::bRecordLaengeDezimal(line) * 100000));
        row.altitude = vs::bRecordAlti(line);
        track.append(row);
    }
    if (track.isEmpty()) {
        std::fprintf(stderr, "the flight holds no fix\n");
        return 1;
    }
    double best = 1e9;
    vs::ViolationResult result;
    qsizetype airspaces = 0;
    qsizetype candidates = 0;
    for (int run = 0; run < 5; ++run) {
        // Each run starts from airspaces as a file gives them: no box computed yet.
        auto list = vs::LocationList::create();
        vs::importOpenAirspaceFile(*list, airspaceFile, true);
        airspaces = list->locations.size();
        QElapsedTimer clock;
        clock.start();
        const QList<vs::AirspacePtr> near = vs::violationCandidates(list->locations, vs::trackBox(track));
        result = vs::findViolations(track, near, true);
        best = std::min(best, clock.nsecsElapsed() / 1e6);
        candidates = near.size();
    }
    std::printf("fixes=%lld airspaces=%lld candidates=%lld entered=%lld violations=%lld ms=%.2f\n",
                static_cast<long long>(track.size()), static_cast<long long>(airspaces),
                static_cast<long long>(candidates), static_cast<long long>(result.entered.size()),
                static_cast<long long>(result.points.size()), best);
    return 0;
}
