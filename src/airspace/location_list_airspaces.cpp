// The airspaces held in a place list: look-up by name, adding with update in place by short
// name, and the airspaces near a point.

#include <algorithm>

#include "airspace/airspace.h"
#include "foundation/error.h"
#include "geo/distance.h"
#include "places/location_list.h"

namespace vs {

namespace {
QString trimmedRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}
}  // namespace

std::shared_ptr<Airspace> LocationList::getAirspaceByName(const QString& name) const {
    return std::static_pointer_cast<Airspace>(airspaceByName(name));
}

LocationPtrList::iterator LocationList::knownAirspace(const Airspace& airspace) {
    const QString key = trimmedRight(airspace.shortName);
    return std::find_if(locations.begin(), locations.end(), [&key](const LocationPtr& p) {
        return p && p->isAirspace() && trimmedRight(p->shortName) == key;
    });
}

bool LocationList::addAirspace(const std::shared_ptr<Airspace>& airspace, qint64& added,
                               qint64& updated) {
    if (!airspace) return false;
    airspace->recalc();
    const auto found = knownAirspace(*airspace);
    bool changed = false;
    if (found == locations.end()) {
        appendLocation(airspace);
        ++added;
        changed = true;
    } else {
        auto existing = std::static_pointer_cast<Airspace>(*found);
        const bool ok = protect([&] { changed = existing->takeFieldsFrom(*airspace); });
        if (!ok) {
            // What could not be taken over field by field is taken as a whole.
            *found = airspace;
            changed = true;
        }
        ++updated;
    }
    if (changed) setChangeLocations(true);
    return changed;
}

LocationList::Taken LocationList::takeFrom(const LocationList& from, const TakeRule& rule) {
    qint64 added = 0;
    qint64 updated = 0;
    Taken taken;
    for (const LocationPtr& p : from.locations) {
        if (!p) continue;
        const qsizetype before = locations.size();
        bool changed = false;
        if (rule.leave.contains(p.get())) {
            // Kept as this list has it.
        } else if (auto airspace = std::dynamic_pointer_cast<Airspace>(p)) {
            changed = addAirspace(airspace, added, updated);
        } else if (rule.withPlaces) {
            changed = addLocation(p, false, rule.replace, rule.byAreaAndName ? p->area + p->name : QString());
        }
        if (locations.size() > before)
            ++taken.added;
        else if (changed)
            ++taken.replaced;
        else
            ++taken.left;
        if (changed) taken.changed = true;
        if (rule.taken) rule.taken(*p);
    }
    if (taken.changed) setup();
    taken.airspaces = added + updated;
    return taken;
}

LocationPtrList LocationList::changingFrom(const LocationList& from, const TakeRule& rule) {
    LocationPtrList changing;
    for (const LocationPtr& p : from.locations) {
        if (!p || rule.leave.contains(p.get())) continue;
        if (auto airspace = std::dynamic_pointer_cast<Airspace>(p)) {
            airspace->recalc();
            const auto found = knownAirspace(*airspace);
            if (found != locations.end() && static_cast<const Airspace&>(**found).differsFrom(*airspace))
                changing.append(p);
        } else if (rule.withPlaces && rule.replace) {
            if (const LocationPtr known = knownPlace(*p, rule.byAreaAndName ? p->area + p->name : QString());
                known && known->differsFrom(*p))
                changing.append(p);
        }
    }
    return changing;
}

QList<AirspaceDistance> LocationList::getAirspacesFromPoint(const AirspacePoint& point,
                                                            double maximumKm) {
    QList<AirspaceDistance> hits;
    for (const LocationPtr& p : locations) {
        // Only airspaces have an outline; plain places are not measured.
        if (!p || !p->isAirspace()) continue;
        auto a = std::static_pointer_cast<Airspace>(p);
        for (const AirspacePointPtr& q : a->simplePointList()) {
            const double d = distBtwn(q->laenge, q->breite, point.laenge, point.breite, kDistFlat);
            if (maximumKm == 0 || d <= maximumKm) hits.append({a, d});
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const AirspaceDistance& x, const AirspaceDistance& y) { return x.km < y.km; });
    QList<AirspaceDistance> result;
    for (const AirspaceDistance& h : hits) {
        const bool known = std::any_of(result.begin(), result.end(), [&h](const AirspaceDistance& r) {
            return r.airspace == h.airspace;
        });
        if (!known) result.append(h);
    }
    return result;
}

}  // namespace vs
