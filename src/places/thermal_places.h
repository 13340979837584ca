#pragma once
// A thermal as a place and as an airspace. These belong to the thermal, but a thermal lives
// in the tracks library, which knows neither places nor airspaces; so they are plain
// functions here.
//
//   LocationPtr marker = thermalAsLocation(thermal);   // a thermal marker of a place list
//   AirspacePtr circle = thermalAsAirspace(thermal);   // one full circle around the centre

#include <memory>

namespace vs {

class Thermal;
class Location;
class Airspace;

// THERMAL:ASLOCATION: a new place holding the thermal, at its centre and base altitude,
// named by its caption and short name.
std::shared_ptr<Location> thermalAsLocation(const std::shared_ptr<Thermal>& thermal);
// THERMAL:ASAIRSPACE: a new airspace of one full circle of the thermal's radius by gain,
// starting due north of the centre (due south in the southern hemisphere), holding the
// thermal and named by its caption and short name.
std::shared_ptr<Airspace> thermalAsAirspace(const std::shared_ptr<Thermal>& thermal);

}  // namespace vs
