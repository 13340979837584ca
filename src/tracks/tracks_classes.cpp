#include "tracks/tracks_classes.h"

#include "geo/geo_point.h"
#include "persistence/persistent.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/optimized_igc.h"
#include "tracks/raw_flight_from_igc.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"

namespace vs {

void registerTracksClasses() {
    registerClass<Barogram>();
    registerClass<BarogramFromIgc>();
    registerClass<GarminTrackPoint>();
    registerClass<RawFlight>();
    registerClass<RawFlightFromIgc>();
    registerClass<OptimizedIgc>();
    registerClass<Thermal>();
    registerClass<ThermalLimits>();
    registerGeoClasses();
}

}  // namespace vs
