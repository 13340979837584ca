#include "tracks/tracks_classes.h"

#include "persistence/persistent.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/optimized_igc.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

void registerTracksClasses() {
    registerClass<Barogram>();
    registerClass<BarogramFromIgc>();
    registerClass<GarminTrackPoint>();
    registerClass<RawFlight>();
    registerClass<RawFlightFromIgc>();
    registerClass<OptimizedIgc>();
}

}  // namespace vs
