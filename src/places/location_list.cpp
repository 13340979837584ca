#include "places/location_list.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/profiler.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/distance.h"
#include "persistence/object_reader.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

constexpr int kMaxThermals = 5000;
constexpr int kTextFlightStart = 14312;
constexpr int kTextFlightLand = 14313;

LocationListPtr& globalStore() {
    static LocationListPtr list;
    return list;
}

// A text array field: stored as an array of texts.
FieldInfo textListField(const char* name, QStringList LocationList::*member) {
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.visibility = visibility::kExported;
    f.get = [member](const PersistentObject& o) -> QVariant {
        QVariantList list;
        for (const QString& s : static_cast<const LocationList&>(o).*member) list.append(s);
        return list;
    };
    f.set = [member, n = f.name](PersistentObject& o, const QVariant& v) {
        if (kindOf(v) != Kind::Array) throw Error(n + QStringLiteral(": value of the wrong kind"));
        QStringList texts;
        for (const QVariant& item : v.toList())
            if (kindOf(item) == Kind::Text) texts.append(item.toString());
        static_cast<LocationList&>(o).*member = texts;
    };
    return f;
}

}  // namespace

LocationList::~LocationList() = default;

const ClassInfo& LocationList::staticClassInfo() {
    using visibility::kHidden;
    static const ClassInfo info = [] {
        ClassInfo c = ClassBuilder<LocationList>("LOCATIONLIST")
                          .field("LOCATIONS", &LocationList::locations)
                          .field("ROUTEPOINTS", &LocationList::routePoints)
                          .field("ROUTELENGTH", &LocationList::routeLength)
                          .field("ROUTELENGTHINFO", &LocationList::routeLengthInfo)
                          .field("ROUTEPOINTINFOS", &LocationList::routePointInfos);
        c.fields.append(textListField("AUTOADDFLIGHTIDS", &LocationList::autoAddFlightIds));
        ClassInfo rest = ClassBuilder<LocationList>("LOCATIONLIST")
                             .field("VERSION", &LocationList::version)
                             .field("LOGBUCHID", &LocationList::logbuchId)
                             .field("_CFULLPATH", &LocationList::cFullPath_, kHidden)
                             .field("_LIMPORTMODE", &LocationList::lImportMode_, kHidden)
                             .field("_LSHORTENED", &LocationList::lShortened_, kHidden);
        c.fields += rest.fields;
        return c;
    }();
    return info;
}

LocationListPtr LocationList::create(bool routeList) {
    auto list = std::make_shared<LocationList>();
    list->setup(routeList);
    return list;
}

void LocationList::setup(bool routeList) {
    if (isGlobalList()) getOverlays(false);
    if (!routePoints) {
        // A route list's own route list is bare: no further level is made.
        routePoints = routeList ? std::make_shared<LocationList>() : create(true);
    }
    refreshMainWindow();
}

LocationList& LocationList::destroy() {
    routeBitmapControl_ = nullptr;
    routeTextControl_ = nullptr;
    aOverlays_.clear();
    locations.clear();
    autoAddFlightIds.clear();
    autoAddIndex_.clear();
    autoAddIndexed_ = 0;
    routePointInfos.clear();
    routePoints.reset();
    return *this;
}

LocationListPtr LocationList::globalList() {
    return globalStore();
}

void LocationList::setGlobalList(LocationListPtr list) {
    globalStore() = std::move(list);
}

bool LocationList::isGlobalList() const {
    return globalStore().get() == this;
}

void LocationList::refreshMainWindow() const {
    if (isGlobalList() && placesServices().refreshLocationInfo)
        placesServices().refreshLocationInfo();
}

// ---- properties --------------------------------------------------------------------------------

QString LocationList::fullPath() const {
    return cFullPath_.isEmpty() ? dataDir() + QStringLiteral("Locations.XML") : cFullPath_;
}

bool LocationList::isPilotsOwn() const {
    return !locations.isEmpty() && QFileInfo::exists(fullPath());
}

void LocationList::setImportMode(bool on) {
    if (!on && lImportMode_) setup(false);
    lImportMode_ = on;
}

int LocationList::countLocations() const {
    return static_cast<int>(std::count_if(locations.begin(), locations.end(),
                                          [](const LocationPtr& p) { return p && !p->isAirspace(); }));
}

int LocationList::countAirspaces() const {
    return static_cast<int>(std::count_if(locations.begin(), locations.end(),
                                          [](const LocationPtr& p) { return p && p->isAirspace(); }));
}

int LocationList::extendedCount() {
    int n = count();
    for (const OverlayEntryPtr& e : aOverlays_) {
        if (!e || !e->enabled || !e->overlay || !e->overlay->initialized()) continue;
        if (const LocationListPtr l = e->overlay->locationList()) n += l->count();
    }
    return n;
}

bool LocationList::hasThermals() const {
    return std::any_of(locations.begin(), locations.end(),
                       [](const LocationPtr& p) { return p && p->isThermal(); });
}

std::optional<QString> LocationList::asString() const {
    QString text;
    for (const LocationPtr& p : locations)
        if (p) text += p->asString().value_or(QString()) + QStringLiteral("\r\n");
    return text + QString::number(count());
}

// ---- look-ups ----------------------------------------------------------------------------------

LocationPtr LocationList::getLocationByAreaAndName(const QString& area, const QString& name,
                                                   bool emptyAreaAllowed) const {
    if ((area.isEmpty() && !emptyAreaAllowed) || name.isEmpty()) return nullptr;
    const QString key = (area + name).toUpper();
    // Asked for every flight of a logbook as its list is built: names of Latin-1 letters
    // other than the sharp s keep their length in upper case, letter by letter, so they are
    // compared in place.
    const auto simple = [](QStringView text) {
        for (const QChar c : text)
            if (c.unicode() > 0xFF || c.unicode() == 0xDF) return false;
        return true;
    };
    const auto sameUpper = [&](const QString& placeArea, const QString& placeName) {
        if (!simple(placeArea) || !simple(placeName))
            return (placeArea + placeName).toUpper() == key;
        if (placeArea.size() + placeName.size() != key.size()) return false;
        qsizetype k = 0;
        for (const QString* part : {&placeArea, &placeName})
            for (const QChar c : *part)
                if (c.toUpper() != key.at(k++)) return false;
        return true;
    };
    for (const LocationPtr& p : locations)
        if (p && !p->isAirspace() && !p->invalid && sameUpper(p->area, p->name)) return p;
    return nullptr;
}

LocationPtr LocationList::getLocationByGeoCoordinates(double latitude, double longitude,
                                                      qint32 radius, bool includeInvalid,
                                                      bool thermal, bool extended, bool noAdopt) {
    if (latitude == 0 || longitude == 0) return nullptr;
    LocationPtrList own;
    const LocationPtrList* candidates = &locations;
    if (extended) {
        if (const LocationPtrList* cache = extendedPlacesCache()) {
            candidates = cache;
        } else {
            own = extendedLocations(false, false);
            candidates = &own;
        }
    }
    const double limit = radius * (extended ? 5 : 1) / 1000.0;
    // No place lies nearer than its difference in latitude: places beyond the limit by that
    // alone are not measured (asked for every flight of a logbook at its start). The bound
    // takes a smaller earth and ten metres more, so rounding never moves a place out of it.
    const double latitudeUnits =
        radius >= 0 ? (limit + 0.01) / 6300.0 * (180.0 / 3.14159265358979323846) * 100000.0
                    : std::numeric_limits<double>::infinity();
    double best = 99999;
    LocationPtr result;
    for (const LocationPtr& p : *candidates) {
        if (!p || p->isAirspace() || (!includeInvalid && p->invalid) || p->isThermal() != thermal)
            continue;
        if (std::abs(p->breite - latitude) > latitudeUnits) continue;
        const double d = distBtwn(p->laenge / 100000.0, p->breite / 100000.0,
                                  longitude / 100000.0, latitude / 100000.0, kDistGreatCircle);
        // A negative radius seeks the nearest place at any distance.
        if (radius >= 0 && d > limit) continue;
        if (d <= best) {
            best = d;
            result = p;
        }
    }
    if (result && !noAdopt && isGlobalList() && result->overlayed()) {
        // A place of an overlay that the user met becomes one of the list's own.
        if (auto copy = std::dynamic_pointer_cast<Location>(safeClone(result))) {
            bool blocked = !placesSettings().webLookupsOnImport;
            copy->retrieveCountry(blocked);
            copy->setOverlayed(false);
            addLocationDirect(copy, true);
        }
    }
    return result;
}

LocationPtr LocationList::findLocation(const Location& place) {
    if (place.isAirspace()) return airspaceByName(place.shortName);
    if (place.turnPoint) return airspaceByName(place.name);
    return getLocationByGeoCoordinates(place.breite, place.laenge, 300, true, place.isThermal(),
                                       false, false);
}

LocationPtr LocationList::airspaceByName(const QString& name) const {
    const QString key = name.toUpper();
    for (const LocationPtr& p : locations) {
        if (!p || !p->isAirspace()) continue;
        if (p->name.toUpper() == key || p->shortName.toUpper() == key) return p;
    }
    return nullptr;
}

// ---- changing the list -------------------------------------------------------------------------

void LocationList::appendLocation(const LocationPtr& place) {
    locations.append(place);
}

bool LocationList::addLocation(const LocationPtr& place, bool refresh, bool merge,
                               const QString& key, bool useMergeFrom, bool namesOnly) {
    if (!place) return false;
    if (isGlobalList() && place->thermal) return false;
    if (lImportMode_) {
        appendLocation(place);
        return false;
    }
    const LocationPtr existing = knownPlace(*place, key);
    if (!existing) {
        appendLocation(place);
        setChangeLocations(true);
        if (refresh) setup(false);
        return true;
    }
    if (!merge) return false;
    bool changed = false;
    if (namesOnly) {
        const auto take = [&changed](QString& mine, const QString& theirs) {
            if (mine != theirs) {
                mine = theirs;
                changed = true;
            }
        };
        take(existing->area, place->area);
        take(existing->name, place->name);
        take(existing->countryCode, place->countryCode);
    } else {
        changed = useMergeFrom ? existing->mergeFrom(*place) : existing->copyFrom(*place);
    }
    if (changed) setChangeLocations(true);
    return changed;
}

LocationPtr LocationList::knownPlace(const Location& place, const QString& key) {
    if ((isGlobalList() && place.thermal) || lImportMode_) return nullptr;
    if (aOverlays_.isEmpty() && isGlobalList()) getOverlays(false);
    const LocationPtr existing = findLocation(place);
    const bool isNew =
        !existing || (!key.isEmpty() && (existing->area + existing->name).toUpper() != key.toUpper());
    return isNew ? nullptr : existing;
}

void LocationList::mergeLocation(const LocationPtr& place) {
    addLocation(place, false, true, QString(), true, false);
}

void LocationList::addLocationDirect(const LocationPtr& place, bool checkPresent) {
    if (!place) return;
    if (checkPresent && locations.contains(place)) return;
    appendLocation(place);
    setChangeLocations(true);
}

void LocationList::killLocation(const Location* place) {
    const qsizetype i = std::find_if(locations.begin(), locations.end(),
                                     [place](const LocationPtr& p) { return p.get() == place; }) -
                        locations.begin();
    if (i >= locations.size()) return;
    locations.removeAt(i);
    setChangeLocations(true);
}

void LocationList::killLocationByGeoCoordinates(double latitude, double longitude) {
    if (latitude == 0 || longitude == 0) return;
    for (qsizetype i = locations.size() - 1; i >= 0; --i) {
        const LocationPtr& p = locations[i];
        if (!p || p->isAirspace()) continue;
        if (std::abs(p->laenge - longitude) <= 5 && std::abs(p->breite - latitude) <= 5) {
            locations.removeAt(i);
            setChangeLocations(true);
        }
    }
}

void LocationList::clear(bool keepInvalid) {
    for (qsizetype i = locations.size() - 1; i >= 0; --i) {
        const LocationPtr& p = locations[i];
        if (!p || p->name.isEmpty() || (p->invalid && !keepInvalid)) locations.removeAt(i);
    }
}

int LocationList::removeUnwantedThermals() {
    int n = 0;
    qsizetype from = -1;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        if (!locations[i] || !locations[i]->isThermal()) continue;
        if (++n > kMaxThermals) {
            from = i;
            break;
        }
    }
    if (from >= 0) {
        for (qsizetype i = locations.size() - 1; i >= from; --i)
            if (locations[i] && locations[i]->isThermal()) locations.removeAt(i);
        lShortened_ = true;
    }
    return n;
}

void LocationList::updateCountryCodes(const QString& area, const QString& countryCode) {
    if (area.isEmpty()) return;
    bool changed = false;
    for (const LocationPtr& p : locations) {
        if (p && p->area == area && p->countryCode != countryCode) {
            p->countryCode = countryCode;
            changed = true;
        }
    }
    if (changed) setChangeLocations(true);
}

void LocationList::setChangeLocations(bool changed) {
    if (!isGlobalList()) return;
    const PlacesServices& s = placesServices();
    if (!s.setChangeLocations) {
        setPlacesChanged(changed);
        return;
    }
    s.setChangeLocations(changed);
    if (s.refreshLocationInfo) s.refreshLocationInfo();
}

void LocationList::addFlight(const FlightPlaces& flight, bool refresh, bool allFlights, bool merge,
                             bool skip) {
    bool added = false;
    if (!skip && (!flight.area.isEmpty() || allFlights)) {
        const QString key = allFlights ? flight.id : QString();
        LocationPtr takeOff;
        if ((!flight.start.isEmpty() || allFlights) &&
            (flight.laengeStart != 0 || flight.breiteStart != 0)) {
            takeOff = std::make_shared<Location>();
            takeOff->name = flight.start.isEmpty() && allFlights
                                ? pdbTxt(kTextFlightStart) + QLatin1Char(' ') + flight.igc
                                : flight.start;
            takeOff->area = flight.area;
            takeOff->laenge = flight.laengeStart;
            takeOff->breite = flight.breiteStart;
            takeOff->hoehe = flight.altStart;
            takeOff->fromFlight = true;
            takeOff->start = true;
            takeOff->countryCode = flight.countryCode;
            addLocation(takeOff, false, merge, key, false, false);
            if (isGlobalList()) updateCountryCodes(flight.area, flight.countryCode);
            added = true;
        }
        if ((!flight.land.isEmpty() || allFlights) &&
            (flight.laengeLand != 0 || flight.breiteLand != 0)) {
            auto landing = std::make_shared<Location>();
            landing->name = flight.land.isEmpty() && allFlights
                                ? pdbTxt(kTextFlightLand) + QLatin1Char(' ') + flight.igc
                                : flight.land;
            landing->laenge = flight.laengeLand;
            landing->breite = flight.breiteLand;
            if (landing->inSameAreaAs(takeOff.get())) {
                landing->area = flight.area;
            } else {
                for (const LocationPtr& p : locations) {
                    if (p && !p->area.isEmpty() && p->area != flight.area &&
                        p->inSameAreaAs(landing.get())) {
                        landing->area = p->area;
                        break;
                    }
                }
                merge = true;
            }
            landing->hoehe = flight.altLand;
            landing->fromFlight = true;
            landing->land = true;
            if (allFlights || !flight.aussen) {
                addLocation(landing, false, flight.aussen || merge, key, false, flight.aussen);
            } else if (isGlobalList()) {
                // An outlanding leaves no landing field behind: the places flights made
                // there go, the user's own take-offs and landing fields stay.
                for (const LocationPtr& p : LocationPtrList(locations)) {
                    if (!p || p->isAirspace() || p->isThermal() || !p->fromFlight) continue;
                    if (p->distanceFrom(*landing) * 1000.0 <= 300) killLocation(p.get());
                }
            }
            added = true;
        }
    }
    if (added && isGlobalList() && !hasAutoAddFlightId(flight.id))
        autoAddFlightIds.append(flight.id);
    if (refresh) setup(false);
}

bool LocationList::hasAutoAddFlightId(const QString& id) const {
    // Appends extend the index; storage moved or a shorter list (read, assigned, cleared)
    // rebuilds it.
    if (autoAddFlightIds.constData() != autoAddData_ || autoAddFlightIds.size() < autoAddIndexed_) {
        autoAddIndex_.clear();
        autoAddIndexed_ = 0;
        autoAddData_ = autoAddFlightIds.constData();
    }
    for (; autoAddIndexed_ < autoAddFlightIds.size(); ++autoAddIndexed_)
        autoAddIndex_.insert(autoAddFlightIds.at(autoAddIndexed_));
    return autoAddIndex_.contains(id);
}

// ---- overlays ----------------------------------------------------------------------------------

void LocationList::getOverlays(bool allOff, const OverlayEntries* previous) {
    // The flags of the earlier list, kept before the entries are taken again.
    QList<std::pair<std::shared_ptr<PlaceOverlay>, bool>> kept;
    if (previous)
        for (const OverlayEntryPtr& e : *previous)
            if (e) kept.append({e->overlay, e->enabled});
    aOverlays_ = placesServices().overlays ? placesServices().overlays() : OverlayEntries();
    for (const OverlayEntryPtr& e : aOverlays_) {
        if (!e) continue;
        if (allOff) {
            e->enabled = false;
            continue;
        }
        for (const auto& [overlay, enabled] : kept)
            if (overlay == e->overlay) e->enabled = enabled;
    }
}

LocationPtrList LocationList::extendedLocations(bool withAirspaces, bool withThermals,
                                                const OverlayEntries* overlays, bool sorted) {
    VS_SCOPE("LOCATIONLIST:EXTENDEDLOCATIONS");
    QElapsedTimer timer;
    timer.start();
    LocationPtrList result = locations;
    const OverlayEntries given = overlays ? *overlays : aOverlays_;
    getOverlays(false, &given);
    VS_PROFILER(QStringLiteral("check ") + QString::number(given.size()) +
                QStringLiteral(" overlays"));
    bool fromOverlays = false;
    // Each given entry is matched with the fresh entry of the same overlay, so a change of
    // the manager's order in between does not mix up the overlays.
    for (const OverlayEntryPtr& g : given) {
        if (!g || !g->enabled || !g->overlay) continue;
        const auto fresh = std::find_if(aOverlays_.begin(), aOverlays_.end(),
                                        [&g](const OverlayEntryPtr& e) {
                                            return e && e->overlay == g->overlay;
                                        });
        const std::shared_ptr<PlaceOverlay> overlay =
            fresh != aOverlays_.end() ? (*fresh)->overlay : g->overlay;
        if (!overlay->initialized()) continue;
        const LocationListPtr list = overlay->locationList();
        if (!list) continue;
        for (const LocationPtr& p : list->locations) {
            if (!p || (!withAirspaces && p->isAirspace()) || (!withThermals && p->isThermal()))
                continue;
            p->setOverlayed(true);
            result.append(p);
            fromOverlays = true;
        }
    }
    VS_PROFILER(QStringLiteral("pre-sort") + (fromOverlays ? QStringLiteral(" with overlays") : QString()));
    struct Wrapped {
        LocationPtr place;
        QString listId;
        QString overlayId;
        bool overlayed;
    };
    QList<Wrapped> items;
    items.reserve(result.size());
    for (const LocationPtr& p : result)
        if (p) items.append({p, p->waypointNameListId(), p->overlayId, p->overlayed()});
    const auto flagText = [](const Wrapped& w) {
        return w.overlayed ? QStringLiteral("1") : QStringLiteral("0");
    };
    if (fromOverlays) {
        const auto dropRepeats = [&](auto keyOf) {
            std::stable_sort(items.begin(), items.end(), [&](const Wrapped& a, const Wrapped& b) {
                return keyOf(a) + flagText(a) < keyOf(b) + flagText(b);
            });
            for (qsizetype i = items.size() - 1; i >= 1; --i)
                if (items[i].overlayed && keyOf(items[i]) == keyOf(items[i - 1])) items.removeAt(i);
        };
        dropRepeats([](const Wrapped& w) { return w.listId; });
        dropRepeats([](const Wrapped& w) { return w.overlayId; });
    }
    if (sorted)
        std::stable_sort(items.begin(), items.end(),
                         [](const Wrapped& a, const Wrapped& b) { return a.listId < b.listId; });
    VS_PROFILER(QStringLiteral("sorted"));
    LocationPtrList places;
    places.reserve(items.size());
    for (const Wrapped& w : items) places.append(w.place);
    VS_PROFILER(QStringLiteral("post-sort"));
    VS_TRACE(QStringLiteral("Dauer (") + QString::number(places.size()).rightJustified(4) +
             QStringLiteral("): ") + QString::number(timer.elapsed() / 1000.0, 'f', 3));
    return places;
}

// ---- stored form -------------------------------------------------------------------------------

std::optional<QVariantList> LocationList::serialize() const {
    const auto leaveOut = [](const char* name) {
        return QVariant(QVariantList{makeSymbol(QString::fromLatin1(name))});
    };
    QVariantList list{leaveOut("_CNAME"),     leaveOut("_AOVERLAYS"),
                      leaveOut("_NMAXIMPORT"), leaveOut("ROUTEPOINTINFOS"),
                      leaveOut("_OROUTEBITMAPCONTROL"), leaveOut("_OROUTETEXTCONTROL"),
                      leaveOut("_LQUIET")};
    // Asking for the route may repair it first.
    if (!const_cast<LocationList*>(this)->route()) list.append(leaveOut("ROUTEPOINTS"));
    return list;
}

void LocationList::deserialize() {
    // The route's scores are the program's own result, not part of the file being read.
    const ClassAllowList::Lifted ownDocuments;
    calcRoute();
}

bool LocationList::unserializableOnRead(const KnownObjects& known) const {
    int lists = 0;
    for (const KnownObjects::Entry& e : known)
        if (dynamic_cast<const LocationList*>(e.object.get())) ++lists;
    return lists >= 2;
}

}  // namespace vs
