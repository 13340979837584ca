#pragma once
// Files dropped on the places dialog, read into one place list by their ending (the first
// dropped name decides): IGC flights all of them, their thermals as places (only while
// thermal detection is on); GPX, TSK (task), TXT (OpenAir airspaces), WPT, CUP and KML the
// first file only. Null when nothing was read.

#include <QStringList>

#include "places/location_list.h"

namespace vs {

LocationListPtr readDroppedPlaces(const QStringList& files);
// Thermal detection is on (the thresholds of the settings are not suppressed).
bool thermalDetectionOn();

}  // namespace vs
