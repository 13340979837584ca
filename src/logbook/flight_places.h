#pragma once
// A flight in the world: the known places of the global place list its take-off and landing
// belong to (or a new place at the position), its area, take-off, landing and country filled
// in from the place list and the geographic web service, the thinned track as an encoded
// polyline for map pages and exports, the contest code of its take-off kind, and the pictures
// of its country and of where its coordinates come from.
//
//   refreshLocationData(*flight, false);  // fills what is empty; TRUE when anything changed
//   startLocation(*flight)->name;         // "Brauneck" or "Take-off (auto)"
//
// The positions come from the flight's raw flight (1/100000 degree); a flight without one
// has none. Pictures are answered as bitmap names. User-interface thread only.

#include <QList>
#include <QString>
#include <memory>

namespace vs {

class Flight;
class Location;

// STARTLOCATION, LANDLOCATION: the valid place of the global place list within 300 m of the
// position, else a new place (in no list) at it named after the flight's take-off or landing
// (or the generic name) with " (auto)".
std::shared_ptr<Location> startLocation(Flight& flight);
std::shared_ptr<Location> landLocation(Flight& flight);

// REFRESHLOCATIONDATA: area, take-off name and country, and landing name from the places near
// the positions: only what is empty, or everything with force. TRUE when one changed (a
// country found by the web service afterwards does not count).
bool refreshLocationData(Flight& flight, bool force);
// RETRIEVECOUNTRY: the country of the take-off position from the geographic web service,
// when the flight has a take-off position and no country (or with force). A query that finds
// nothing leaves the code as it was.
void retrieveCountry(Flight& flight, bool force);

// GEOCODE: the first five, the last four and every step-th track point (a step that gives
// about 50 points) as an encoded polyline, a line feed and one "B" per point; empty without
// a track. Loads the barogram from the IGC file when needed and keeps it.
QString geoCode(Flight& flight);

// The 1-based positions of a track of that many points that a map keeps: every step-th point
// counted from the first, and always the first five and the last four.
QList<qsizetype> thinnedTrackPositions(qsizetype count, qsizetype step);

// STARTARTDHV: "U" 4, "E" 8, "W" 2, any other kind 1.
int startArtDhv(const Flight& flight);
// DYNAMICNATIONBITMAP: "BMPDYNFLAG" + the country code while its flag picture
// (IMAGES/<code>.bmp in the program folder) exists, else "BMPNONE".
QString dynamicNationBitmap(const Flight& flight);
// LOCATIONDEPENDABLEGEOIMAGE: BMPMAP for positions of the raw flight, BMPGEOINDIREKT for
// take-off and landing known by name in the place list, else BMPNONE.
QString locationDependableGeoImage(const Flight& flight);

// Adds the properties of this topic to the flight's by-name table.
void registerFlightPlaceProperties();

}  // namespace vs
