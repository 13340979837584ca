#pragma once
// A thermal as a place and the circle that draws it. These belong to the thermal, but a
// thermal lives in the tracks library, which knows no places; so they are plain functions
// here. The thermal as an airspace is the airspace library's (airspace/thermal_airspace.h).
//
//   LocationPtr marker = thermalAsLocation(thermal);   // a thermal marker of a place list
//   auto circle = thermalCircle(thermal);              // one full circle around the centre

#include <memory>

namespace vs {

class Thermal;
class Location;
class AirspaceArc;

// THERMAL:ASLOCATION: a new place holding the thermal, at its centre and base altitude,
// named by its caption and short name.
std::shared_ptr<Location> thermalAsLocation(const std::shared_ptr<Thermal>& thermal);
// One full circle of the thermal's radius by gain around its centre, clockwise, starting
// due north of the centre (due south in the southern hemisphere). The thermal is not null.
std::shared_ptr<AirspaceArc> thermalCircle(const std::shared_ptr<Thermal>& thermal);

}  // namespace vs
