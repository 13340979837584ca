#pragma once
// The persistent classes of the airspace library in the class registry.

namespace vs {

// Registers AIRSPACE, AIRSPACEPOINT and AIRSPACEARC; calling it again does no harm.
void registerAirspaceClasses();

}  // namespace vs
