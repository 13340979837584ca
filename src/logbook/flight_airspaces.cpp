/*
 * Tests a flight's track against the airspaces of the global location list and keeps the outcome
 * in the flight: the airspaces entered, the violation points, a tested flag and the time and
 * altitude of each first entry. testAirspaces() writes all four, working on the flight's barogram,
 * which it builds for the purpose if there is none. The tooltip, the entry lines and the bitmap
 * name are then derived from that state. Since the entry cache isn't stored with the logbook,
 * airspaceEntries() works it out again from the track when its size no longer fits the airspaces.
 */
#include "logbook/flight_airspaces.h"

#include "airspace/airspace_violations.h"
#include "foundation/call_stack.h"
#include "foundation/profiler.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "tracks/barogram.h"

namespace vs {

namespace {

QString airspaceNames(const QList<AirspacePtr>& airspaces) {
    QStringList list;
    for (const AirspacePtr& a : airspaces) list.append(a->klasse() + QLatin1Char(' ') + a->name);
    return list.join(QStringLiteral(", "));
}

}  // namespace

// Asks for the same extended locations as testAirspaces(), so the count reflects the list the test
// draws on. Without a global list it is 0.
qsizetype countAirspacesToTest() {
    const LocationListPtr places = LocationList::globalList();
    if (!places) return 0;
    qsizetype count = 0;
    for (const LocationPtr& p : places->extendedLocations(true, false))
        if (p && p->isAirspace() && std::static_pointer_cast<Airspace>(p)->isVerletzungsKlasse()) ++count;
    return count;
}

bool airspacesToTest() {
    return countAirspacesToTest() > 0;
}

// The offer runs only when nothing is there to test, and its yes is not enough: the airspaces are
// counted again afterwards.
bool airspacesToTestOrOffered() {
    if (airspacesToTest()) return true;
    const auto& offer = logbuchServices().offerShownAirspaces;
    return offer && offer() && airspacesToTest();
}

namespace {

// Entries that are not airspaces are dropped, so the result can be shorter than the flight's own
// list.
QList<AirspacePtr> enteredAirspaces(const Flight& flight) {
    QList<AirspacePtr> list;
    for (const QVariant& v : flight.airspaces())
        if (auto a = std::dynamic_pointer_cast<Airspace>(toObject(v))) list.append(a);
    return list;
}

// The cache entries {time, altitude} of the first points inside.
QVariantList entriesAt(Flight& flight, const QList<TrackRow>& track, const QList<qsizetype>& firstPoints) {
    QVariantList entries;
    for (const qsizetype k : firstPoints) {
        // Point numbers count from 1: a first point of 1 reads track row 0.
        const TrackRow& p = track.at(k - 1);
        entries.append(QVariant(QVariantList{barogramClockTime(flight, p.seconds), p.altitude}));
    }
    return entries;
}

}  // namespace

QList<AirspaceEntry> airspaceEntries(Flight& flight) {
    const QList<AirspacePtr> entered = enteredAirspaces(flight);
    if (entered.isEmpty()) return {};
    // A size mismatch is the sign of a missing cache: after loading, 3 stored airspaces meet 0
    // entries.
    if (flight.airspaceEntryCache().size() != entered.size() && hasIgc(flight)) {
        // Tested in an earlier run: the points are found again on the track.
        const bool hadBarogram = hasFlightBaro(flight);
        updateBarogram(flight, false);
        if (const std::shared_ptr<Barogram> baro = flightBaro(flight)) {
            const QList<TrackRow>& track = baro->graphValues().track;
            for (const AirspacePtr& a : entered) a->recalc();
            const ViolationResult found = findViolations(track, entered, false);
            // Entries are matched to airspaces by position alone, so the cache is filled only if
            // the search finds the same objects in the same order.
            if (found.entered == entered)
                flight.setAirspaceEntryCache(entriesAt(flight, track, found.firstPoints));
            if (!hadBarogram) removeBarogram(flight, false);
        }
    }
    const QVariantList cache = flight.airspaceEntryCache();
    QList<AirspaceEntry> out;
    for (qsizetype i = 0; i < entered.size(); ++i) {
        AirspaceEntry e{entered[i], QString(), 0};
        // Without a fitting cache each airspace is still listed, with an empty time and altitude
        // 0.
        if (cache.size() == entered.size()) {
            const QVariantList pair = cache.at(i).toList();
            e.time = pair.value(0).toString();
            e.altitude = pair.value(1).toInt();
        }
        out.append(e);
    }
    return out;
}

QString airspaceEntryLine(const AirspaceEntry& entry) {
    QString line = (entry.airspace->klasse() + QLatin1Char(' ') + entry.airspace->name).trimmed();
    // An empty time means the entry point is unknown; the line then names the airspace only.
    if (!entry.time.isEmpty())
        line += QStringLiteral(": ") + pdbTxt2(95503, entry.time, QString::number(entry.altitude));
    return line;
}

QString airspaceTooltip(Flight& flight) {
    if (!flight.airspaceTest()) return pdbTxt(95505);
    const QList<AirspaceEntry> entries = airspaceEntries(flight);
    if (entries.isEmpty()) return pdbTxt(95504);
    QString text = pdbTxt(95502);
    for (const AirspaceEntry& e : entries) text += QLatin1Char('\n') + airspaceEntryLine(e);
    return text;
}

// The tested flag is checked first, because an empty airspace list alone can't tell an untested
// flight from one that entered nothing.
QString dynamicAirspaceBitmap(const Flight& flight) {
    if (!flight.airspaceTest()) return QStringLiteral("BMPNONE");
    if (flight.airspaces().isEmpty()) return QStringLiteral("BMPOK");
    return flight.violationPoints().isEmpty() ? QStringLiteral("BMPKREUZ") : QStringLiteral("BMPKREUZ2");
}

// FALSE covers both "nothing entered" and "could not be tested"; the flight's airspaceTest() tells
// them apart.
bool testAirspaces(Flight& flight, bool allPoints) {
    VS_SCOPE("FLIGHT:TESTAIRSPACES");
    VS_PROFILER();
    // Nothing to test against: no flight may pass for tested.
    if (!airspacesToTest()) return false;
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
            VS_TRACE(QStringLiteral("candidates: ") + airspaceNames(candidates));
            VS_PROFILER(QStringLiteral("candidates"));
            const ViolationResult found = findViolations(track, candidates, allPoints);
            QVariantList entered;
            for (const AirspacePtr& a : found.entered) entered.append(makeObject(a));
            QVariantList points;
            for (const qsizetype k : found.points) points.append(static_cast<qint64>(k));
            flight.setAirspaces(entered);
            flight.setViolationPoints(points);
            // Must come from the same search as the airspaces set above, as both lists are paired
            // by index.
            flight.setAirspaceEntryCache(entriesAt(flight, track, found.firstPoints));
            VS_TRACE(QStringLiteral("entered: ") + airspaceNames(found.entered));
            flight.setAirspaceTest(true);
            result = !entered.isEmpty();
            // A barogram built just for this test is removed again; one that was already there
            // stays.
            if (!hadBarogram) removeBarogram(flight, false);
        }
    }
    // A first test that enters nothing leaves both counts at 0, but the picture goes from BMPNONE
    // to BMPOK, so the logbook is marked as changed.
    if (flight.airspaces().size() != airspacesBefore || dynamicAirspaceBitmap(flight) != pictureBefore ||
        flight.violationPoints().size() != pointsBefore)
        markLogbookChanged();
    return result;
}

void registerFlightAirspaceProperties() {
    // The null setter makes the property read-only.
    Flight::registerProperty(
        QStringLiteral("DYNAMICAIRSPACEBITMAP"),
        [](Flight& f) -> QVariant { return makeSymbol(dynamicAirspaceBitmap(f)); }, nullptr);
}

}  // namespace vs
