#pragma once
// A flight as KML for map viewers: the trip block (style, name, description), the track as
// one line of absolute altitudes with the seconds of its points, or the track as lines
// coloured by climb rate; and the whole document of a flight's IGC barogram.
//
//   KmlTrackFlight f = ...;                 // the flight's values (the logbook fills them)
//   QString kml = barogramToKml(*baro, f);  // empty for a barogram without track
//
// The texts of the flight (pilot, glider) are escaped for the CDATA they stand in.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "places/places_settings.h"

namespace vs {

class Barogram;
class GeoRectangle;
class KmlBuilder;

// What the KML of a flight shows of the flight.
struct KmlTrackFlight {
    QString pilot;
    QString wing;
    QString harness;
    QDate flightDate;
    QString americanDate;  // "2023-6-15": year, month, day without leading zeros
    QString timeStart;     // "hh:mm"
    QString timeLand;
    qint32 maxA1 = 0;  // highest altitude, m
    qint32 maxA2 = 0;  // highest altitude above take-off, m
    double distance = 0;  // km
    qint32 breiteStart = 0;  // 1/100000 degree
    qint32 laengeStart = 0;
    qint32 breiteLand = 0;
    qint32 laengeLand = 0;
};

// _BUILDTRIP: metadata, open value, the line style, the name and the description block.
void buildTrip(KmlBuilder& b, const KmlTrackFlight& flight, const Barogram* baro, quint32 open);
// _BUILDTRACK: the track placemark (with the settings' climb colours: the coloured lines);
// only the box with rectangleOnly. The box spans the track, or take-off and landing.
std::shared_ptr<GeoRectangle> buildTrack(KmlBuilder& b, const KmlTrackFlight& flight,
                                         const Barogram* baro, bool rectangleOnly);
// _BUILDMULTICOLORTRACK: one style per climb class and one placemark per run of points in
// one class.
std::shared_ptr<GeoRectangle> buildMultiColorTrack(KmlBuilder& b, const KmlTrackFlight& flight,
                                                   const Barogram* baro);
// _GETASCENTCLASS: the 1-based class whose bound lies above the climb rate; the class count
// + 1 when none does.
int getAscentClass(const QList<AscentClass>& table, double climbRate);

// BAROGRAM:TOKML: the KML document of an IGC barogram's flight; empty for any other
// barogram.
QString barogramToKml(const Barogram& baro, const KmlTrackFlight& flight);

}  // namespace vs
