#pragma once
// The persistent classes of place lists in the class registry, and the reading of a place
// list file that builds nothing but what a place list holds. The airspaces a list holds are
// registered by the airspace library (registerPlacesClasses() in airspace_classes.h
// registers both), which the program does at start.
//
//   registerPlacesClasses();
//   LocationListPtr list = readLocationListFile(dataDir() + "Locations.XML");

#include <QString>
#include <QStringList>

#include "persistence/xml_parser3.h"
#include "places/location_list.h"

namespace vs {

// Registers the place, route, place list, thermal and coordinate classes; calling it again
// does no harm.
void registerLocationClasses();

// The classes a place list file may hold: the list and what is nested in it.
const QStringList& placeListClasses();

// The place list of an object file (or of a document text); null when the file is missing,
// damaged or holds something else. Objects of any class a place list does not hold are
// skipped, so a file from elsewhere cannot make the reader build other objects; losses, when
// given, counts them with whatever else was left out.
LocationListPtr readLocationListFile(const QString& path, unsigned sizeClass = 50,
                                     ReadLosses* losses = nullptr);
LocationListPtr readLocationListText(const QString& text);
// The same for the user's own place list: when anything was left out, the user is told and
// the file as it was is copied aside before anything can write over it.
LocationListPtr readUserLocationListFile(const QString& path, unsigned sizeClass = 50);

}  // namespace vs
