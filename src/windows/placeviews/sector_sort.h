#pragma once
// The distance order of the place views: the great-circle distance from a reference place,
// with the places of a compass sector first, and the home position the views return to.
//
//   getMinDistanceFromLocation(*ref, *place, "N");   // km; + 100000 outside the sector
//   getDefaultLocation();                            // "Dummy" at home or 48.772 N 11.377 E
//
// The sector test compares plain degree differences (no latitude correction): the four
// main directions are right-angled wedges around their axis, the diagonals whole quadrants.

#include <QString>

#include "places/location.h"

namespace vs {

// The sort modes: "" distance only, the eight compass directions, "RESET" (back to names).
inline constexpr char kSortReset[] = "RESET";

// Tolerances of the sector test: 0.05 and 0.0001 degree, in 1/100000 degree.
inline constexpr qint32 kSectorToleranceAirspace = 5000;
inline constexpr qint32 kSectorTolerancePlace = 10;

// The default position without a home: 48.772 N, 11.377 E in 1/100000 degree.
inline constexpr qint32 kDefaultBreite = 4877200;
inline constexpr qint32 kDefaultLaenge = 1137700;

// The point of the place that the distance is measured to, in 1/100000 degree: its own
// position, or for an airspace and a direction mode the edge or corner of its box that the
// mode names.
struct UnitPoint {
    qint32 laenge = 0;
    qint32 breite = 0;
};
UnitPoint sortTargetPoint(Location& reference, Location& place, const QString& mode);

// Whether the target point lies in the mode's sector seen from the reference point. The
// degree differences are compared on the whole-number grid of the positions, so a place on
// a diagonal lies on it exactly.
bool insideSector(const UnitPoint& reference, const UnitPoint& target, const QString& mode, qint32 tolerance);

// GETMINDISTANCEFROMLOCATION: 0 for the reference itself, else the great-circle distance in
// km, plus 100000 when the place lies outside the mode's sector.
double getMinDistanceFromLocation(Location& reference, Location& place, const QString& mode);

// The home position of the settings (HOMEBREITE, HOMELAENGE, 1/100000 degree); 0, 0 when
// there is none.
struct HomePosition {
    double breite = 0;
    double laenge = 0;
    bool isSet() const { return breite != 0 && laenge != 0; }
};
HomePosition homePosition();
void setHomePosition(double breite, double laenge);

// GETDEFAULTLOCATION: a new place "Dummy" at home (or the default position) with the
// altitude the terrain or the web service gives.
LocationPtr getDefaultLocation();

}  // namespace vs
