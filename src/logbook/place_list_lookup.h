#pragma once
// The logbook's way to the global place list: the places by position, the areas, the
// places that flights made, and the value lists that places feed. Start-up installs it
// once the place list is loaded:
//
//   installPlaceListLookup();   // logbuchServices().places and the value-list hook
//
// User-interface thread only.

#include "logbook/value_lists.h"
#include "places/kml_track.h"
#include "places/location_list.h"

namespace vs {

class Flight;

// PlaceLookup on the global place list (LocationList::globalList(), looked up at each call).
class GlobalPlaceLookup : public PlaceLookup {
public:
    Place locationByGeoCoordinates(int latitude, int longitude, int radius, bool includeInvalid,
                                   bool thermal, bool extended, bool noAdopt) override;
    bool hasAutoAddFlightId(const QString& id) override;
    void addFlight(Flight& flight, bool last) override;
};

// What the place list takes of a flight, and what its KML shows of it.
FlightPlaces flightPlacesOf(Flight& flight);
KmlTrackFlight kmlTrackFlightOf(Flight& flight);

// Points the logbook's place services at the global place list and lets places feed the
// main logbook's take-off, landing and area lists.
void installPlaceListLookup();

}  // namespace vs
