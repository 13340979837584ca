#include "logbook/flight_places.h"

#include <QFileInfo>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/polyline.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "places/location.h"
#include "places/location_list.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight.h"

namespace vs {

namespace {

constexpr int kTakeOffName = 112;
constexpr int kLandingName = 113;
// Points of the encoded track: about this many plus the first five and the last four.
constexpr int kGeoCodePoints = 50;

struct Position {
    qint32 breite = 0;
    qint32 laenge = 0;
};

Position positionOf(const Flight& flight, bool landing) {
    const auto raw = flight.rawFlightAs<RawFlight>();
    if (!raw) return {};
    return landing ? Position{raw->breiteLand(), raw->laengeLand()}
                   : Position{raw->breiteStart(), raw->laengeStart()};
}

LocationPtr placeAt(Flight& flight, bool landing) {
    const Position p = positionOf(flight, landing);
    LocationPtr found;
    if (p.breite != 0 && p.laenge != 0) {
        if (const LocationListPtr list = LocationList::globalList())
            found = list->getLocationByGeoCoordinates(p.breite, p.laenge, 300, false, false,
                                                      false, false);
    }
    if (found) return found;
    auto place = std::make_shared<Location>();
    place->breite = p.breite;
    place->laenge = p.laenge;
    const QString name = landing ? flight.land() : flight.start();
    place->name = (name.isEmpty() ? pdbTxt(landing ? kLandingName : kTakeOffName) : name) +
                  QStringLiteral(" (auto)");
    if (landing)
        place->land = true;
    else
        place->start = true;
    return place;
}

// A country code names a flag file: letters only.
bool plainCode(const QString& code) {
    return !code.isEmpty() &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetter(); });
}

QVariant objectOf(const LocationPtr& place) {
    return place ? makeObject(std::static_pointer_cast<Object>(place)) : QVariant();
}

}  // namespace

LocationPtr startLocation(Flight& flight) {
    return placeAt(flight, false);
}

LocationPtr landLocation(Flight& flight) {
    return placeAt(flight, true);
}

bool refreshLocationData(Flight& flight, bool force) {
    VS_SCOPE("FLIGHT:REFRESHLOCATIONDATA");
    bool changed = false;
    PlaceLookup* places = logbuchServices().places;
    const Position start = positionOf(flight, false);
    const Position land = positionOf(flight, true);
    if (places) {
        if (flight.area().isEmpty() || force) {
            const QString area = getAreaByGeoCoordinates(*places, start.breite, start.laenge);
            if (!area.isEmpty()) {
                flight.setArea(area);
                changed = true;
            }
        }
        if (force || flight.start().isEmpty() || flight.countryCode().isEmpty()) {
            const QStringList found = getPlaceByGeoCoordinates(*places, start.breite, start.laenge);
            if ((flight.start().isEmpty() || force) && !found.value(0).isEmpty()) {
                flight.setStart(found.value(0));
                changed = true;
            }
            if ((flight.countryCode().isEmpty() || force) && !found.value(1).isEmpty()) {
                flight.setCountryCode(found.value(1));
                changed = true;
            }
        }
        if (flight.land().isEmpty() || force) {
            const QStringList found = getPlaceByGeoCoordinates(*places, land.breite, land.laenge);
            if (!found.value(0).isEmpty()) {
                flight.setLand(found.value(0));
                changed = true;
            }
        }
    }
    retrieveCountry(flight, false);
    return changed;
}

void retrieveCountry(Flight& flight, bool force) {
    VS_SCOPE("FLIGHT:RETRIEVECOUNTRY");
    if (hasGeoData(flight, false) != 1) return;
    if (!flight.countryCode().isEmpty() && !force) return;
    const Position p = positionOf(flight, false);
    Location place;
    place.breite = p.breite;
    place.laenge = p.laenge;
    bool blocked = false;
    const QString code = place.retrieveCountryCode(blocked);
    // A query that fails or finds nothing must not wipe a code the flight had.
    if (!code.isEmpty()) flight.setCountryCode(code);
}

QString geoCode(Flight& flight) {
    VS_SCOPE("FLIGHT:GEOCODE");
    VS_TRACE(flight.copyInfo());
    updateBarogram(flight, false);
    const std::shared_ptr<Barogram> baro = flightBaro(flight);
    if (!baro) return {};
    const QList<TrackRow>& track = baro->graphValues().track;
    const qsizetype n = track.size();
    if (n == 0) return {};
    QVariantList points;
    for (const qsizetype i : thinnedTrackPositions(n, n / kGeoCodePoints)) {
        const TrackRow& row = track.at(i - 1);
        points.append(
            QVariant(QVariantList{row.breite / 100000.0, row.laenge / 100000.0, row.climb}));
    }
    return polyline2GeoCode(points) + QLatin1Char('\n') +
           QString(points.size(), QLatin1Char('B'));
}

QList<qsizetype> thinnedTrackPositions(qsizetype count, qsizetype step) {
    step = std::max<qsizetype>(1, step);
    QList<qsizetype> taken;
    qsizetype counter = 0;
    for (qsizetype i = 1; i <= count; ++i) {
        const qsizetype noted = counter++;
        if (noted == 0 || i <= 5 || i >= count - 3) taken.append(i);
        if (counter >= step) counter = 0;
    }
    return taken;
}

int startArtDhv(const Flight& flight) {
    const QString kind = flight.startArt();
    if (kind == QLatin1String("U")) return 4;
    if (kind == QLatin1String("E")) return 8;
    if (kind == QLatin1String("W")) return 2;
    return 1;
}

QString dynamicNationBitmap(const Flight& flight) {
    const QString code = flight.countryCode();
    if (plainCode(code) &&
        QFileInfo(programFolder() + QStringLiteral("IMAGES/") + code + QStringLiteral(".bmp"))
            .isFile())
        return QStringLiteral("BMPDYNFLAG") + code;
    return QStringLiteral("BMPNONE");
}

QString locationDependableGeoImage(const Flight& flight) {
    int source = hasGeoData(flight, false);
    if (source == 1)
        source = hasGeoData(flight, true);
    else if (source == 2 && hasGeoData(flight, true) == 0)
        source = 0;
    if (source == 1) return QStringLiteral("BMPMAP");
    if (source == 2) return QStringLiteral("BMPGEOINDIREKT");
    return QStringLiteral("BMPNONE");
}

void registerFlightPlaceProperties() {
    Flight::registerProperty(
        QStringLiteral("STARTLOCATION"), [](Flight& f) { return objectOf(startLocation(f)); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("LANDLOCATION"), [](Flight& f) { return objectOf(landLocation(f)); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("GEOCODE"), [](Flight& f) -> QVariant { return geoCode(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("STARTARTDHV"), [](Flight& f) -> QVariant { return startArtDhv(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("DYNAMICNATIONBITMAP"),
        [](Flight& f) { return makeSymbol(dynamicNationBitmap(f)); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("LOCATIONDEPENDABLEGEOIMAGE"),
        [](Flight& f) { return makeSymbol(locationDependableGeoImage(f)); }, nullptr);
}

}  // namespace vs
