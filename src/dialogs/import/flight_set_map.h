#pragma once
// ADDFLIGHTSET of the tracks dialog: what its map shows for a set of flights. Each flight
// brings its track, its take-off and landing places and its thermals; then come the places
// and airspaces near the set. A call replaces the content or adds to it; a flight already
// on the map (same IGC file) is not added twice, one with the same ID replaces the old one
// unless only the new one has a contest distance. Feeds the own map pane (a list of
// objects) and, unless the own maps are chosen, the web map (one text of data sets joined
// by form feeds); the list is kept for the web map too, so that the own map can stand in
// where no web view can be shown.
//
//   FlightSetMap map;
//   map.setShow([](const QList<TracksMapObject>& objects, const QString& text) {...});
//   map.addFlightSet(selected, true, 500, true, false);
//
// No widgets: the tracks dialog hands the result to its map. User-interface thread only.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_set.h"
#include "places/location.h"

namespace vs {

class LocationList;

// One object of the own map: a flight or a place (an airspace or a thermal circle too).
struct TracksMapObject {
    FlightPtr flight;
    LocationPtr place;
    bool operator==(const TracksMapObject& o) const {
        return flight == o.flight && place == o.place;
    }
};

class FlightSetMap {
public:
    // What the assembly asks of flights and places; the defaults are the program's own.
    struct Services {
        std::function<bool(Flight&)> trackAvailable;
        std::function<void(Flight&)> loadBarogram;
        std::function<QString(Flight&, int points, bool first, bool task, bool violations)>
            flightDataset;
        std::function<QString(const Location&)> placeDataset;
        std::function<LocationPtr(Flight&)> startPlace;
        std::function<LocationPtr(Flight&)> landPlace;
        // The thermals the limits accept, each as its marker and its circle, with its
        // short name.
        struct ThermalOnMap {
            LocationPtr marker;
            LocationPtr circle;
            QString shortName;
        };
        std::function<QList<ThermalOnMap>(Flight&, const ThermalMatcher&)> thermals;
        std::function<QList<LocationPtr>(FlightSet&)> mapObjects;
        std::function<int()> altitudeLimitSetting;  // UNTERGRENZEMETER
    };
    static Services defaultServices();

    FlightSetMap();
    explicit FlightSetMap(Services services);
    ~FlightSetMap();

    // The display switches (MODUS of the opener).
    bool ownMaps = false;
    bool showWaypoints = false;
    bool showAirspaces = false;
    bool allTaskObjects = false;
    bool forceViolations = false;
    // The thermal thresholds; none: no thermals shown.
    ThermalMatcher thermalLimits;

    // Called when the map must be redrawn, with the objects and (web map only) the text.
    void setShow(std::function<void(const QList<TracksMapObject>&, const QString&)> show) {
        show_ = std::move(show);
    }
    // The running caption while flights are added ("%1" of text 13507).
    void setCaption(std::function<void(const QString&)> caption) { caption_ = std::move(caption); }

    // ADDFLIGHTSET; TRUE when the map was redrawn.
    bool addFlightSet(const QList<FlightPtr>& flights, bool replace, int trackPoints, bool quiet,
                      bool noBarogram);

    const FlightSet& flightSet() const { return flightSet_; }
    LocationList& thermalPlaces() const { return *thermalPlaces_; }
    std::shared_ptr<LocationList> thermalList() const { return thermalPlaces_; }
    // Takes a shown flight out of the set, so that the next call may show it anew.
    void takeOut(const FlightPtr& flight);
    QString webText() const { return webText_; }
    void setWebText(const QString& text) { webText_ = text; }
    const QList<LocationPtr>& locations() const { return locations_; }
    const QList<LocationPtr>& airspaces() const { return airspaces_; }
    const QList<FlightPtr>& tracks() const { return tracks_; }

    // The track can be drawn: the IGC file in the logbook's flight-file folder, as a path,
    // or a stored reference flight of that name.
    static bool defaultTrackAvailable(Flight& flight);
    // The identity rule: the new flight takes the old one's place on the map.
    static bool replaces(const Flight& added, const Flight& old);

private:
    bool inDialog(const Flight& flight) const;
    bool shown(const LocationPtr& object, bool force) const;
    void addToOwnMap(const LocationPtr& object, QList<TracksMapObject>& list, bool force,
                     bool front) const;
    void addLocationToMap(const LocationPtr& object, QList<TracksMapObject>& list, QString& text,
                          bool force, bool front) const;
    static void addToWebText(QString& text, const QString& dataset);

    Services services_;
    FlightSet flightSet_;
    std::shared_ptr<LocationList> thermalPlaces_;
    QString webText_;
    QList<LocationPtr> locations_;
    QList<LocationPtr> airspaces_;
    QList<FlightPtr> tracks_;
    std::function<void(const QList<TracksMapObject>&, const QString&)> show_;
    std::function<void(const QString&)> caption_;
};

}  // namespace vs
