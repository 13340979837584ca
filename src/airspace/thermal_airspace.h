#pragma once
// A thermal as an airspace: the circle that draws a thermal on maps and in airspace files.
//
//   AirspacePtr circle = thermalAsAirspace(thermal);   // one full circle around the centre

#include <QString>
#include <memory>

namespace vs {

class Airspace;
class Location;
class Thermal;

// THERMAL:ASAIRSPACE: a new airspace of one full circle of the thermal's radius by gain,
// starting due north of the centre (due south in the southern hemisphere), holding the
// thermal and named by its caption and short name.
std::shared_ptr<Airspace> thermalAsAirspace(const std::shared_ptr<Thermal>& thermal);

// The web map's dataset of a thermal marker: its circle's tooltip and outline, and, when the
// thermal knows its ground point, the lines from the ground and from the start to the marker.
QString thermalMarkerMapDataset(const Location& marker);

}  // namespace vs
