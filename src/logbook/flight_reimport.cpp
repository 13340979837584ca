#include "logbook/flight_reimport.h"

#include "foundation/folders.h"
#include "foundation/trace.h"
#include "logbook/flight_airspaces.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"

namespace vs {

FlightPtr flightWithOtherTrack(const Logbuch& logbook, const Flight& imported,
                               const QString& fileName) {
    if (imported.id().isEmpty()) return nullptr;
    const FlightPtr kept = logbook.getFlight(logbook.getFlightIndexById(imported.id()));
    if (!kept || kept.get() == &imported) return nullptr;
    if (kept->igc().isEmpty() || bareFileName(kept->igc()).compare(fileName, Qt::CaseInsensitive) == 0)
        return nullptr;
    const QString folder = flightFileFolder();
    if (folder.isEmpty()) return nullptr;
    return findFileIgnoringCase(folder, bareFileName(kept->igc())).isEmpty() ? nullptr : kept;
}

void takeOverTrack(Flight& kept, Flight& imported) {
    VS_SCOPE("FLIGHT:TAKEOVERTRACK");
    const bool hadResult = kept.optimizedIgc() != nullptr || kept.xcKm() != 0;
    const bool hadTest = kept.airspaceTest();
    const bool hadPoints = !kept.violationPoints().isEmpty();

    // What the pilot entered stays; only what is still empty comes from the import.
    QStringList fill = Flight::importProps();
    fill << QStringLiteral("COUNTRYCODE") << QStringLiteral("STARTART");
    for (const QString& p : fill) {
        if (!kept.hasWriteAccess(p) || !imported.hasReadAccess(p)) continue;
        const QVariant value = imported.property(p);
        if (isUnsetFlightValue(p, kept.property(p)) && !isUnsetFlightValue(p, value))
            kept.setProperty(p, value);
    }

    // The track and what it gives.
    kept.setBarogram(nullptr);
    kept.setRawFlight(imported.rawFlight());
    kept.setIgc(imported.igc());
    kept.setKml(imported.kml());
    kept.setUtcOffset(imported.utcOffset());
    kept.setUtcOffsetMode(imported.utcOffsetMode());
    restoreRawData(kept, false, false, 0, false, false, false);
    markLogbookChanged();

    if (hadResult) optimize(kept, true, nullptr, 0, QString());
    if (hadTest) testAirspaces(kept, hadPoints);
}

QString flightReference(Flight& flight) {
    QString text = shortInfoText(flight);
    if (!flight.igc().isEmpty()) text += QStringLiteral(", ") + bareFileName(flight.igc());
    return text;
}

}  // namespace vs
