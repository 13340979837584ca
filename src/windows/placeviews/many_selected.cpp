#include "windows/placeviews/many_selected.h"

#include <QLatin1String>
#include <algorithm>

#include "foundation/texts.h"

namespace vs {

namespace {
constexpr int kTextManyPlaces = 13473;
constexpr int kTextManyAirspaces = 99937;
constexpr int kTextManyPlacesAndAirspaces = 99938;

// A thermal is a place of the list, though kept as an airspace.
bool isAirspaceProper(const LocationPtr& place) {
    return place && place->isAirspace() && !place->isThermal();
}
}  // namespace

QString manySelectedNote(int limit, const QList<LocationPtr>& counted) {
    const bool airspaces = std::any_of(counted.begin(), counted.end(), isAirspaceProper);
    const bool places = std::any_of(counted.begin(), counted.end(),
                                    [](const LocationPtr& p) { return p && !isAirspaceProper(p); });
    const int text = !airspaces ? kTextManyPlaces : places ? kTextManyPlacesAndAirspaces : kTextManyAirspaces;
    return pdbTxt(text).replace(QLatin1String("%1"), QString::number(limit));
}

}  // namespace vs
