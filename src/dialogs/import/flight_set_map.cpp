/*
 * Collects the flights, places and airspaces of a map that shows several flights, and passes them
 * on as an object list and, for the web map, as text. addFlightSet() filters the given flights,
 * takes over what earlier calls kept, adds each new flight with its places and thermals, then the
 * objects nearby, and hands the result to show_. Tracks, places and settings are reached through
 * services_, which defaultServices() fills and a constructor argument can replace. The member
 * lists, the web text and flightSet_ carry the state from one call to the next.
 */
#include "dialogs/import/flight_set_map.h"

#include <QFile>

#include "airspace/airspace.h"
#include "airspace/thermal_airspace.h"
#include "app/config.h"
#include "foundation/folders.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "ui/form_texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "logbook/flight_map_pages.h"
#include "logbook/flight_places.h"
#include "places/location_list.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs {

namespace {
// Takes the number as text so that the progress display can pass a pair such as "3/5".
QString countText(const QString& n) {
    return formText(13507, QStringLiteral("%1 Flüge")).replace(QStringLiteral("%1"), n);
}
QString countText(qsizetype n) {
    return countText(QString::number(n));
}
}  // namespace

FlightSetMap::Services FlightSetMap::defaultServices() {
    Services s;
    s.trackAvailable = &FlightSetMap::defaultTrackAvailable;
    s.loadBarogram = [](Flight& f) { updateBarogram(f, false); };
    s.flightDataset = [](Flight& f, int points, bool first, bool task, bool violations) {
        return googleMapsDataset(f, points, first, false, task, violations);
    };
    s.placeDataset = [](const Location& place) { return place.googleMapsDataset(); };
    s.startPlace = [](Flight& f) { return startLocation(f); };
    s.landPlace = [](Flight& f) { return landLocation(f); };
    s.thermals = [](Flight& f, const ThermalMatcher& limits) {
        QList<Services::ThermalOnMap> out;
        for (const auto& object : getThermals(f, limits)) {
            auto thermal = std::dynamic_pointer_cast<Thermal>(object);
            // getThermals() yields general objects; one that is not a Thermal is passed over.
            if (!thermal) continue;
            out.append({thermalAsLocation(thermal), thermalAsAirspace(thermal),
                        thermal->makeShortName()});
        }
        return out;
    };
    s.mapObjects = [](FlightSet& set) { return set.mapObjects(); };
    s.altitudeLimitSetting = [] {
        const auto config = currentConfig();
        // Without a configuration the limit is 0, which addFlightSet() takes as "not set".
        return config ? config->untergrenzeMeter : 0;
    };
    return s;
}

FlightSetMap::FlightSetMap() : FlightSetMap(defaultServices()) {}

FlightSetMap::FlightSetMap(Services services)
    : services_(std::move(services)), thermalPlaces_(LocationList::create()) {}

FlightSetMap::~FlightSetMap() = default;

// Looks in three places in turn: the flight file folder by bare name, the path as the flight
// stores it, and an XML file of the same base name in REFERENCES, whatever the case of its name. A
// flight without an IGC name has no track.
bool FlightSetMap::defaultTrackAvailable(Flight& flight) {
    const QString igc = flight.igc();
    if (igc.isEmpty()) return false;
    const QString bare = bareFileName(igc);
    // An empty bare name is ruled out first, as the test would otherwise find the folder itself.
    if (!bare.isEmpty() && !flightFileFolder().isEmpty() && QFile::exists(flightFileFolder() + bare))
        return true;
    if (QFile::exists(igc)) return true;
    return !bare.isEmpty() &&
           !findFileIgnoringCase(dataDir() + QStringLiteral("REFERENCES/"), ohneExt(bare) + QStringLiteral(".XML"))
                .isEmpty();
}

// True for equal ids, except when the added flight has an XC distance and the old one has 0. With
// equal ids, 80 km added to an old 0 km gives false, and 0 km added to an old 80 km gives true.
bool FlightSetMap::replaces(const Flight& added, const Flight& old) {
    return added.id() == old.id() && !(added.xcKm() > 0 && old.xcKm() == 0);
}

// Changes flightSet_ alone; the lists kept for the map and the web text stay as they are.
void FlightSetMap::takeOut(const FlightPtr& flight) {
    QList<FlightPtr> flights = flightSet_.flights();
    flights.removeAll(flight);
    flightSet_.setFlights(flights);
}

// Compares the IGC names, so two flight objects of the same file count as one.
bool FlightSetMap::inDialog(const Flight& flight) const {
    for (const FlightPtr& f : flightSet_.flights())
        if (f->igc() == flight.igc()) return true;
    return false;
}

// Datasets are separated by a form feed (character 12). The first one gets none in front, so the
// text never starts with an empty dataset.
void FlightSetMap::addToWebText(QString& text, const QString& dataset) {
    if (!text.isEmpty()) text += QChar(12);
    text += dataset;
}

// force overrides the two display switches, but a null object is not shown even then.
bool FlightSetMap::shown(const LocationPtr& object, bool force) const {
    return object && (force || (object->isAirspace() ? showAirspaces : showWaypoints));
}

void FlightSetMap::addToOwnMap(const LocationPtr& object, QList<TracksMapObject>& list, bool force,
                               bool front) const {
    if (!shown(object, force)) return;
    const TracksMapObject entry{nullptr, object};
    // An object for the front is put in without a search for duplicates; one for the end is added
    // only if the list does not hold it yet.
    if (front)
        list.prepend(entry);
    else if (!list.contains(entry))
        list.append(entry);
}

// The object goes into the list for both kinds of map, and into the text only when the web map is
// in use.
void FlightSetMap::addLocationToMap(const LocationPtr& object, QList<TracksMapObject>& list,
                                    QString& text, bool force, bool front) const {
    addToOwnMap(object, list, force, front);
    if (!ownMaps && shown(object, force)) addToWebText(text, services_.placeDataset(*object));
}

// Returns true and calls show_ when a flight was added or replace was set. Otherwise it returns
// false and the stored lists and web text stay as they were.
bool FlightSetMap::addFlightSet(const QList<FlightPtr>& flights, bool replace, int trackPoints,
                                bool quiet, bool noBarogram) {
    VS_TRACE(QStringLiteral("ADDFLIGHTSET"), replace);
    QList<FlightPtr> toAdd;
    for (const FlightPtr& f : flights) {
        if (!f) continue;
        if (!services_.trackAvailable(*f)) {
            VS_TRACE(f->id(), QStringLiteral("weder aus IGC, noch aus XML darstellbar -> Skip"));
            continue;
        }
        // With replace the set is about to be emptied, so flights already in it must not be
        // filtered out here.
        if (!replace && inDialog(*f)) {
            VS_TRACE(f->id(), QStringLiteral("schon/immer noch im Dialog -> Skip"));
            continue;
        }
        toAdd.append(f);
    }
    if (quiet && caption_) caption_(countText(flights.size()));
    // A call that is not quiet shows how far the map has got: one step per flight, then the
    // places and airspaces near them.
    std::unique_ptr<Progress> progress;
    // One step more than there are flights to add, for the search for nearby objects at the end.
    if (!quiet)
        progress = ui().startProgress(
            {QString(),
             {countText(QString::number(toAdd.size()) + QLatin1Char('/') + QString::number(flights.size()))},
             toAdd.size() + 1});

    QList<TracksMapObject> list;
    bool changed = false;
    if (replace) {
        locations_.clear();
        airspaces_.clear();
        tracks_.clear();
        thermalPlaces_ = LocationList::create();
        webText_.clear();
        flightSet_.setFlights({});
        changed = true;
    } else {
        // The list starts with what earlier calls kept: places, airspaces, then tracks. An old
        // track that one of the new flights replaces is left out.
        for (const LocationPtr& p : locations_) list.append({nullptr, p});
        for (const LocationPtr& a : airspaces_) list.append({nullptr, a});
        for (const FlightPtr& old : tracks_) {
            bool replaced = false;
            for (const FlightPtr& f : toAdd) replaced = replaced || replaces(*f, *old);
            if (!replaced) list.append({old, nullptr});
        }
    }
    // The text grows in a copy; webText_ takes it over only when something has changed.
    QString text = webText_;

    for (const FlightPtr& f : toAdd) {
        if (progress) progress->update(f->asString().value_or(f->id()));
        // Tested again because the set grows inside this loop: a file given twice in one call is
        // caught here the second time.
        if (!services_.trackAvailable(*f) || inDialog(*f)) {
            VS_TRACE(QStringLiteral("skip ") + f->id());
            continue;
        }
        bool blocked = false;
        // A listed flight with the same id blocks the new one, unless the listed one has an XC
        // distance of 0 and the new one has more. Flights added earlier in this call count as
        // listed too.
        for (const TracksMapObject& kept : list)
            if (kept.flight && kept.flight->id() == f->id() &&
                !(kept.flight->xcKm() == 0 && f->xcKm() > 0))
                blocked = true;
        if (!blocked) {
            // Loaded before the dataset and the thermals are requested, as both work on this same
            // flight object.
            if (!noBarogram && services_.loadBarogram) services_.loadBarogram(*f);
            // Task objects are drawn for a single flight or on request. What counts is the number
            // of flights given, not the number that passed the filter.
            const bool task = flights.size() == 1 || allTaskObjects;
            // The object list is kept for the web map too: the own map stands in for it
            // wherever no web view can be shown.
            list.append({f, nullptr});
            if (!ownMaps)
                addToWebText(text, services_.flightDataset(*f, trackPoints, text.isEmpty(), task,
                                                           forceViolations));
            // Start and landing place are forced, so they appear even while waypoints are switched
            // off.
            addLocationToMap(services_.startPlace(*f), list, text, true, false);
            addLocationToMap(services_.landPlace(*f), list, text, true, false);
            if (thermalLimits) {
                for (const Services::ThermalOnMap& t : services_.thermals(*f, thermalLimits)) {
                    // The circle goes to the front of the list. The marker does not enter the
                    // list; it goes into the web text and into thermalPlaces_ under its short
                    // name.
                    addToOwnMap(t.circle, list, true, true);
                    if (!ownMaps && t.marker) addToWebText(text, services_.placeDataset(*t.marker));
                    if (t.marker) thermalPlaces_->addLocation(t.marker, true, true, t.shortName);
                }
            }
            changed = true;
            flightSet_.addFlight(f);
        } else {
            VS_TRACE(QStringLiteral("not added ") + f->id());
        }
        if (caption_) caption_(countText(flightSet_.count()));
    }

    if (progress) progress->update(pdbTxt(95501));
    int limit = services_.altitudeLimitSetting ? services_.altitudeLimitSetting() : 0;
    // Without a configured limit the highest maxA1() of the given flights is used, including those
    // that were skipped above.
    if (limit == 0)
        for (const FlightPtr& f : flights)
            if (f) limit = qMax(limit, f->maxA1());
    FlightSet given(flights);
    const QList<LocationPtr> nearby = services_.mapObjects ? services_.mapObjects(given) : QList<LocationPtr>();
    for (qsizetype i = nearby.size() - 1; i >= 0; --i) {
        const LocationPtr& object = nearby.at(i);
        if (!object) continue;
        if (object->isAirspace()) {
            auto* airspace = dynamic_cast<Airspace*>(object.get());
            // Leaves out airspaces that begin more than 100 m above the limit: at a limit of 1500
            // a floor of 1600 stays and 1601 is dropped.
            if (airspace && airspace->untergrenzeMeter() > limit + 100) continue;
        }
        // Not forced, so the display switches for airspaces and waypoints decide.
        addLocationToMap(object, list, text, false, false);
    }

    if (progress) progress->end();
    // Without a new flight the nearby objects just collected are dropped as well.
    if (!changed) return false;
    locations_.clear();
    airspaces_.clear();
    tracks_.clear();
    // Sorts the list back into the three members, which are the starting point of the next call.
    // They are emptied only now because the list was built from them.
    for (const TracksMapObject& o : list) {
        if (o.flight)
            tracks_.append(o.flight);
        else if (o.place && o.place->isAirspace())
            airspaces_.append(o.place);
        else if (o.place)
            locations_.append(o.place);
    }
    // With own maps the text was not extended, so the stored one is left alone and show_ gets an
    // empty string.
    if (!ownMaps) webText_ = text;
    if (show_) show_(list, ownMaps ? QString() : text);
    return true;
}

}  // namespace vs
