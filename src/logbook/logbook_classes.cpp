// The logbook library's persistent classes in the class registry.

#include "airspace/airspace_classes.h"
#include "logbook/flight.h"
#include "logbook/flight_airspaces.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "logbook/flight_map_pages.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_places.h"
#include "logbook/logbuch.h"
#include "tracks/tracks_classes.h"

namespace vs {

void registerLogbookClasses() {
    // Flights hold raw flights, barograms and optimisation results.
    registerTracksClasses();
    // The airspaces a flight entered are stored with it.
    registerAirspaceClasses();
    registerClass<Flight>();
    registerClass<Logbuch>();
    registerRawFlightProperties();
    registerFlightFileProperties();
    registerFlightImageProperties();
    registerFlightOptimizationProperties();
    registerFlightColumnProperties();
    registerFlightPlaceProperties();
    registerFlightMapPageProperties();
    registerFlightAirspaceProperties();
}

}  // namespace vs
