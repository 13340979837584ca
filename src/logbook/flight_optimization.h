#pragma once
// The contest optimisation of a flight: the best free distance, flat triangle and FAI
// triangle of its track, kept as the flight's OPTIMIZEDIGC and copied into XCKM, XCPUNKTE
// and DISTANCE. The optimiser library (tracks/contest_optimization.h) scores the track
// first; when it gives no usable answer the built-in optimiser (tracks/builtin_optimizer.h)
// does.
//
//   optimize(*flight, true, nullptr, 0, {});   // the flight's own IGC file; 1 when taken
//   updateXcPunkte(*flight);                    // points again after a change of the factors
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <functional>

#include "tracks/contest_optimization.h"

namespace vs {

class Flight;
class Progress;

// The optimiser library as a flight calls it: the path of the hand-over IGC file in, the
// result out (a null result: no answer). Empty restores the tracks library's optimiser.
using FlightOptimizerLibrary = std::function<ContestOptimization(const QString& igcFile)>;
void setFlightOptimizerLibrary(FlightOptimizerLibrary library);

// OPTIMIZE. Without force a flight that has a result keeps it (answer 0). The source is an
// IGC file, IGC text of more than 256 characters, or empty for the flight's own IGC file;
// only the own file marks the logbook as changed. The library is handed the whole track
// (without records that repeat a time). The progress dialog may be null (one is
// opened for the call); index > 0 is shown in its text. Answers 1 when the library's result
// was taken, else what optimizeIntern() answers when it ran, else 0.
int optimize(Flight& flight, bool force, Progress* progress, quint32 index, const QString& source);
// OPTIMIZEINTERN: the built-in optimiser on the flight's own IGC file; 1 when it stored a
// result.
int optimizeIntern(Flight& flight, bool force, Progress* progress, quint32 index);
// UPDATEXCPUNKTE: XCPUNKTE from XCKM and the points per km of the result's kind.
Flight& updateXcPunkte(Flight& flight);
// The flight's values that an optimisation or a recalculation of the points sets, as an
// editor that shows the flight shows them anew.
QStringList contestValueProperties();

// _WPLIST2COORDS: {longitude, latitude} pairs in 1/100000 degree of route point texts
// ("12:03:45 N 47:12.345 E 8:30.150 ..."); without openRoute the first and last text are left
// out and the first pair closes the route.
QVariantList wpList2Coords(const QStringList& lines, bool openRoute = false);
// FAIWAYPOINTS, FLDWAYPOINTS, FSTWAYPOINTS: the route of that kind when it is the flight's
// contest kind (XCKM not 0); else empty. A triangle is its three turn points closed on the
// first; a free distance runs as flown, start, three turn points, finish.
QVariantList faiWaypoints(const Flight& flight);
QVariantList fldWaypoints(const Flight& flight);
QVariantList fstWaypoints(const Flight& flight);

// A turn point of the optimised task, as the map and the XC planner take it.
struct TaskWaypoint {
    QString name;       // the flight's ID, the kind's symbol and the number: "...BMPFAI2"
    qint32 laenge = 0;  // 1/100000 degree
    qint32 breite = 0;
    QString mapSymbol = QStringLiteral("T");
    bool turnPoint = true;
};
// OPTIMIZEDTASKASWAYPOINTS: the route points of the flight's contest kind, as above.
QList<TaskWaypoint> optimizedTaskAsWaypoints(const Flight& flight);

// Adds FAIWAYPOINTS, FLDWAYPOINTS and FSTWAYPOINTS to the flight's by-name table.
void registerFlightOptimizationProperties();

}  // namespace vs
