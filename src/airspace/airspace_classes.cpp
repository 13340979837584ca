#include "airspace/airspace_classes.h"

#include "airspace/airspace.h"
#include "airspace/airspace_point.h"

namespace vs {

void registerAirspaceClasses() {
    registerClass<AirspacePoint>();
    registerClass<AirspaceArc>();
    registerClass<Airspace>();
}

}  // namespace vs
