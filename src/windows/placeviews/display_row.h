#pragma once
// The unit in which a place view receives places: one display row per place, and the
// rules that build, filter and order such rows. No widgets here: the adapter and both views
// share these, and the tests check them on their own.
//
//   DisplayRow r = addLocationFormatted(place, 12.34);   // "Tirol-Kössen, 12.3 km"
//   filterRows(rows, {",S,L,", ",CTR,FAI1,", 1500});      // drops rows in place
//
// User-interface thread only (places are shared with the lists).

#include <QList>
#include <QString>

#include "places/location.h"

namespace vs {

// Added to the sort distance of a place outside the chosen compass sector.
inline constexpr double kOutsideSector = 100000.0;

struct DisplayRow {
    QString text;          // what the view shows
    LocationPtr place;     // the place itself (airspaces and thermal markers included)
    double distance = 0;   // km from the reference place of a distance sort, 0 otherwise
    QString sortName;      // the long waypoint name
};
using DisplayRows = QList<DisplayRow>;

// How a view orders the rows it is handed: as given, by the sort name (the list box by its
// display text, the grid back to the order handed over), or by distance.
enum class PlaceRowOrder { None, SortName, Dist };

// A distance as the views write it: one decimal, no leading blanks ("12.3").
QString distanceNumber(double km);
// The distance text of a row: less the sector mark, with " km" ("12.3 km").
QString distanceText(double distance);

// ADDLOCATIONFORMATTED: the row of a place at a distance. The text is the long waypoint
// name; after it ", " + distance + " km" (0 < distance <= 100000), or " ( " + distance less
// 100000 + " km )" beyond.
DisplayRow addLocationFormatted(const LocationPtr& place, double distance);

// The three filters the owner sets on an adapter.
struct RowFilters {
    QString locationFilter;  // "," then each shown kind letter and ","; empty: every place
    QString airspaceFilter;  // "," then each shown class and ","; empty: no airspace
    qint32 minFloor = 0;     // highest floor shown, whole metres; 0 or less: no limit
    // The classes of the class table, "," then each and ",", while the classes it lacks are
    // shown as well (an airspace file may hold any class); empty: those classes are not.
    QString tableClasses{};
};

// Whether the row of this place stays under the filters: an airspace by class (enclosed in
// commas, or as one the table lacks) and floor, an ordinary place by its kind letter; a
// thermal marker always.
bool passesFilters(const Location& place, const RowFilters& filters);
// Removes, from the last to the first, every row whose place the filters hide.
void filterRows(DisplayRows& rows, const RowFilters& filters);

// Orders rows ascending by their sort names (plain text comparison).
void sortBySortName(DisplayRows& rows);

}  // namespace vs
