#pragma once
// The sectors of a task that this program writes into GPX files come back as airspaces
// when the file is read (place_import_gpx.cpp asks through airspace_kind.h).

#include <QString>

namespace vs {

class LocationList;

// Adds the sector of the name ("Endsektor" for the end sector) and outline
// "(lat,lon);(lat,lon)" to the list as an airspace; throws vs::Error when a point of the
// outline is no position.
void addGpxSector(LocationList& list, const QString& name, const QString& outline);

}  // namespace vs
