#pragma once
// A flight on the web-map pages and in links: the map data set the page script reads (the
// track in one colour, coloured by climb rate or by airspace violation, the optimised task
// and the info window), the search texts of the take-off and landing places, and the turn
// points for the XC planner.
//
//   const QString data = googleMapsDataset(*flight, 200, true, false, false, false);
//   const QString link = mapSearchUrl(base, googleMapsStartUrl(*flight));
//
// Records are separated by a form feed, their lines by a line feed. Every text of the flight
// is escaped for the HTML of the info window and stripped of line breaks, so it cannot break
// a record. Nothing is cached. User-interface thread only.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vs {

class Flight;

// GOOGLEMAPSDATASET: with a point budget the track (thinned to about that many points), else
// the take-off place's own record; empty when there is neither.
QString googleMapsDataset(Flight& flight, int pointBudget, bool mainFlight,
                          bool ignoreClimbSetting, bool withTask, bool violations);
// GOOGLEMAPSDATASETTASK: the optimised task as a "TX" record in the contest kind's colour
// (the given colour for other kinds); empty without task.
QString googleMapsDatasetTask(Flight& flight, const QString& colour);
// GOOGLEMAPSINFO: the table rows of the info window.
QString googleMapsInfo(Flight& flight);
// _WRAPGOOGLEMAPSINFOS: the rows in the small table of the info window.
QString wrapGoogleMapsInfos(const QString& rows);

// Map points are {latitude, longitude, climb rate, position in the track} (degrees, m/s).
// _GETGOOGLEMAPSPOLYLINE: one "T" record.
QString getGoogleMapsPolyline(const QVariantList& points, const QString& info,
                              const QString& colour);
// _GETGOOGLEMAPSPOLYLINEVARIO: "TP" records, one per run of points of one climb class.
QString getGoogleMapsPolylineVario(const QVariantList& points, const QString& info);
// _GETGOOGLEMAPSPOLYLINEVIOLATIONS: "TP" records, runs inside and outside airspaces.
QString getGoogleMapsPolylineViolations(const Flight& flight, const QVariantList& points,
                                        const QString& info);

// GOOGLEMAPSINFOSTRING: ", area, Flight of date start / duration (pilot / glider / harness)".
QString googleMapsInfoString(Flight& flight);
// GOOGLEMAPSSTARTURL, GOOGLEMAPSLANDURL: "name (Take-off), ...@47.50000,11.25000"; empty
// without a position.
QString googleMapsStartUrl(Flight& flight);
QString googleMapsLandUrl(Flight& flight);
// The map service's search address for a search text: the text percent-encoded as one query
// value after the base address.
QString mapSearchUrl(const QString& baseUrl, const QString& searchText);

// ASROZURIZIZTURNPOINTS: "&turnpoints=[[...],[...]]" of the optimised task (with take-off and
// landing for a free distance); empty without task.
QString asRozurizizTurnpoints(Flight& flight);

// The colour text "00RRGGBB" of a climb class (1 to 12, the settings' climb colours).
QString climbClassColour(int climbClass);

// Adds GOOGLEMAPSINFO, GOOGLEMAPSINFOSTRING, GOOGLEMAPSSTARTURL, GOOGLEMAPSLANDURL and
// ASROZURIZIZTURNPOINTS to the flight's by-name table.
void registerFlightMapPageProperties();

}  // namespace vs
