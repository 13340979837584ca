#pragma once
// The persistent classes of the airspace library in the class registry. Registering them
// also makes airspaces known to place lists as a kind of place (places/airspace_kind.h): the
// program does so at start.
//
//   registerPlacesClasses();   // what a place list file may hold, airspaces included

namespace vs {

// Registers AIRSPACE, AIRSPACEPOINT and AIRSPACEARC and installs the airspace kind of place;
// calling it again does no harm.
void registerAirspaceClasses();

// Registers the place, route, place list, airspace, thermal and coordinate classes (and
// installs airspaces as above); calling it again does no harm.
void registerPlacesClasses();

}  // namespace vs
