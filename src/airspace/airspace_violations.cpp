#include "airspace/airspace_violations.h"

#include <vector>

namespace vs {

GeoRectangle trackBox(const QList<TrackRow>& track) {
    GeoRectangle box;
    for (const TrackRow& p : track) box.updateFromUnits(p.breite, p.laenge);
    return box;
}

QList<AirspacePtr> violationCandidates(const QList<LocationPtr>& places, const GeoRectangle& box) {
    QList<AirspacePtr> candidates;
    for (const LocationPtr& p : places) {
        if (!p || !p->isAirspace()) continue;
        const auto airspace = std::static_pointer_cast<Airspace>(p);
        if (!airspace->isVerletzungsKlasse()) continue;
        const std::shared_ptr<GeoRectangle> own = airspace->rectangle();
        if (!own || !own->matchRectangle(box, kViolationBoxTolerance)) continue;
        airspace->recalc();
        candidates.append(airspace);
    }
    return candidates;
}

ViolationResult findViolations(const QList<TrackRow>& track, const QList<AirspacePtr>& candidates,
                               bool allPoints) {
    std::vector<qsizetype> first(candidates.size(), 0);
    ViolationResult result;
    for (qsizetype k = 0; k < track.size(); ++k) {
        const TrackRow& p = track.at(k);
        for (qsizetype l = 0; l < candidates.size(); ++l) {
            if (!allPoints && first[l] != 0) continue;
            if (!candidates[l]->isAirspacePointInside(p.laenge, p.breite, p.altitude)) continue;
            if (allPoints) result.points.append(k + 1);
            if (first[l] == 0) first[l] = k + 1;
        }
    }
    for (qsizetype l = 0; l < candidates.size(); ++l) {
        if (first[l] == 0) continue;
        result.entered.append(candidates[l]);
        result.firstPoints.append(first[l]);
    }
    return result;
}

}  // namespace vs
