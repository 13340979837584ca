#include "windows/placeviews/display_row.h"

#include <algorithm>
#include <cmath>

#include "airspace/airspace.h"

namespace vs {

QString distanceNumber(double km) {
    if (!std::isfinite(km)) return QStringLiteral("0.0");
    return QString::number(km, 'f', 1);
}

QString distanceText(double distance) {
    const double km = distance >= kOutsideSector ? distance - kOutsideSector : distance;
    return distanceNumber(km) + QStringLiteral(" km");
}

DisplayRow addLocationFormatted(const LocationPtr& place, double distance) {
    DisplayRow row;
    row.place = place;
    row.distance = distance;
    row.sortName = place ? place->waypointNameLong() : QString();
    row.text = row.sortName;
    if (distance > kOutsideSector)
        row.text += QStringLiteral(" ( ") + distanceNumber(distance - kOutsideSector) + QStringLiteral(" km )");
    else if (distance > 0)
        row.text += QStringLiteral(", ") + distanceNumber(distance) + QStringLiteral(" km");
    return row;
}

bool passesFilters(const Location& place, const RowFilters& filters) {
    if (place.isAirspace()) {
        const QString enclosed = QLatin1Char(',') + place.klasse() + QLatin1Char(',');
        const bool unlisted = !filters.tableClasses.isEmpty() && !place.isThermal() &&
                              !filters.tableClasses.contains(enclosed);
        if (!filters.airspaceFilter.contains(enclosed) && !unlisted) return false;
        if (filters.minFloor > 0) {
            const auto* airspace = static_cast<const Airspace*>(&place);
            // In whole metres above sea level, as the unit beside the field says.
            if (static_cast<qint64>(std::lround(airspace->untergrenzeMeter())) > filters.minFloor)
                return false;
        }
        return true;
    }
    if (place.isLocation())
        return filters.locationFilter.isEmpty() || filters.locationFilter.contains(place.artAsString());
    return true;
}

void filterRows(DisplayRows& rows, const RowFilters& filters) {
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const LocationPtr& p = rows.at(i).place;
        if (p && !passesFilters(*p, filters)) rows.removeAt(i);
    }
}

void sortBySortName(DisplayRows& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const DisplayRow& a, const DisplayRow& b) {
        return a.sortName < b.sortName;
    });
}

}  // namespace vs
