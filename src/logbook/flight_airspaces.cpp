#include "logbook/flight_airspaces.h"

#include "airspace/airspace_violations.h"
#include "foundation/call_stack.h"
#include "foundation/profiler.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "tracks/barogram.h"

namespace vs {

namespace {

QString names(const QList<AirspacePtr>& airspaces) {
    QStringList list;
    for (const AirspacePtr& a : airspaces) list.append(a->klasse() + QLatin1Char(' ') + a->name);
    return list.join(QStringLiteral(", "));
}

}  // namespace

QString dynamicAirspaceBitmap(const Flight& flight) {
    if (!flight.airspaceTest()) return QStringLiteral("BMPNONE");
    if (flight.airspaces().isEmpty()) return QStringLiteral("BMPOK");
    return flight.violationPoints().isEmpty() ? QStringLiteral("BMPKREUZ") : QStringLiteral("BMPKREUZ2");
}

bool testAirspaces(Flight& flight, bool allPoints) {
    VS_SCOPE("FLIGHT:TESTAIRSPACES");
    VS_PROFILER();
    const QString pictureBefore = dynamicAirspaceBitmap(flight);
    const qsizetype airspacesBefore = flight.airspaces().size();
    const qsizetype pointsBefore = flight.violationPoints().size();
    bool result = false;
    if (hasIgc(flight)) {
        const bool hadBarogram = hasFlightBaro(flight);
        updateBarogram(flight, false);
        if (const std::shared_ptr<Barogram> baro = flightBaro(flight)) {
            const QList<TrackRow>& track = baro->graphValues().track;
            const LocationListPtr places = LocationList::globalList();
            const QList<LocationPtr> extended =
                places ? places->extendedLocations(true, false) : QList<LocationPtr>();
            const QList<AirspacePtr> candidates = violationCandidates(extended, trackBox(track));
            VS_TRACE(QStringLiteral("candidates: ") + names(candidates));
            VS_PROFILER(QStringLiteral("candidates"));
            const ViolationResult found = findViolations(track, candidates, allPoints);
            QVariantList entered;
            for (const AirspacePtr& a : found.entered) entered.append(makeObject(a));
            QVariantList points;
            for (const qsizetype k : found.points) points.append(static_cast<qint64>(k));
            flight.setAirspaces(entered);
            flight.setViolationPoints(points);
            VS_TRACE(QStringLiteral("entered: ") + names(found.entered));
            flight.setAirspaceTest(true);
            result = !entered.isEmpty();
            if (!hadBarogram) removeBarogram(flight, false);
        }
    }
    if (flight.airspaces().size() != airspacesBefore || dynamicAirspaceBitmap(flight) != pictureBefore ||
        flight.violationPoints().size() != pointsBefore)
        markLogbookChanged();
    return result;
}

void registerFlightAirspaceProperties() {
    Flight::registerProperty(
        QStringLiteral("DYNAMICAIRSPACEBITMAP"),
        [](Flight& f) -> QVariant { return makeSymbol(dynamicAirspaceBitmap(f)); }, nullptr);
}

}  // namespace vs
