#pragma once
// Which airspaces a track enters and at which of its points: the core of a flight's
// airspace test, kept apart from the flight so that it runs on any track.
//
//   const QList<AirspacePtr> near = violationCandidates(places, trackBox(track));
//   const ViolationResult r = findViolations(track, near, true);
//   r.entered;   // in the order of the candidates
//   r.points;    // 1-based track positions, one entry per airspace a point lies in
//
// Cheap tests first: candidates by class and box, then per point the whole-number box, the
// height band and only then the polygon. User-interface thread only.

#include <QList>

#include "airspace/airspace.h"
#include "geo/geo_point.h"
#include "tracks/barogram.h"

namespace vs {

// Tolerance of the box overlap of a candidate: 0.1 degree.
inline constexpr qint32 kViolationBoxTolerance = 10000;

// The box of the track's positions.
GeoRectangle trackBox(const QList<TrackRow>& track);

// The airspaces among the places whose class counts as a violation (whatever the altitude)
// and whose box overlaps the track box within the tolerance, each recalculated, in order.
QList<AirspacePtr> violationCandidates(const QList<LocationPtr>& places, const GeoRectangle& box);

struct ViolationResult {
    QList<AirspacePtr> entered;  // the candidates entered, in candidate order
    QList<qsizetype> points;     // with allPoints: 1-based positions inside, ascending per point
    QList<qsizetype> firstPoints;  // per entered airspace: the 1-based position first inside
};

// Tests every position against the candidates; without allPoints an airspace is left alone
// after its first point inside and no points are recorded.
ViolationResult findViolations(const QList<TrackRow>& track, const QList<AirspacePtr>& candidates,
                               bool allPoints);

}  // namespace vs
