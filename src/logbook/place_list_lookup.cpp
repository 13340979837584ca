#include "logbook/place_list_lookup.h"

#include "logbook/flight.h"
#include "logbook/logbuch.h"

namespace vs {

namespace {
// A whole-number property of the flight (the raw flight's positions).
qint32 whole(Flight& flight, const char* name) {
    return static_cast<qint32>(flightvalues::toInt32(flight.property(QString::fromLatin1(name))));
}
}  // namespace

PlaceLookup::Place GlobalPlaceLookup::locationByGeoCoordinates(int latitude, int longitude,
                                                                int radius, bool includeInvalid,
                                                                bool thermal, bool extended,
                                                                bool noAdopt) {
    const LocationListPtr list = LocationList::globalList();
    if (!list) return {};
    const LocationPtr p = list->getLocationByGeoCoordinates(latitude, longitude, radius,
                                                            includeInvalid, thermal, extended,
                                                            noAdopt);
    if (!p) return {};
    return {true, p->name, p->area, p->countryCode};
}

bool GlobalPlaceLookup::hasAutoAddFlightId(const QString& id) {
    const LocationListPtr list = LocationList::globalList();
    return list && list->hasAutoAddFlightId(id);
}

void GlobalPlaceLookup::addFlight(Flight& flight, bool last) {
    if (const LocationListPtr list = LocationList::globalList())
        list->addFlight(flightPlacesOf(flight), last, false, false, false);
}

FlightPlaces flightPlacesOf(Flight& flight) {
    FlightPlaces f;
    f.id = flight.id();
    f.igc = flight.igc();
    f.area = flight.area();
    f.start = flight.start();
    f.land = flight.land();
    f.countryCode = flight.countryCode();
    f.breiteStart = whole(flight, "BREITESTART");
    f.laengeStart = whole(flight, "LAENGESTART");
    f.altStart = flight.altStart();
    f.breiteLand = whole(flight, "BREITELAND");
    f.laengeLand = whole(flight, "LAENGELAND");
    f.altLand = flight.altLand();
    f.aussen = flight.aussen();
    return f;
}

KmlTrackFlight kmlTrackFlightOf(Flight& flight) {
    KmlTrackFlight k;
    k.pilot = flight.pilot();
    k.wing = flight.wing();
    k.harness = flight.harness();
    k.flightDate = flight.flightDate();
    k.americanDate = flight.americanDate();
    k.timeStart = flight.timeStart();
    k.timeLand = flight.timeLand();
    k.maxA1 = flight.maxA1();
    k.maxA2 = flight.maxA2();
    k.distance = flight.distance();
    k.breiteStart = whole(flight, "BREITESTART");
    k.laengeStart = whole(flight, "LAENGESTART");
    k.breiteLand = whole(flight, "BREITELAND");
    k.laengeLand = whole(flight, "LAENGELAND");
    return k;
}

void installPlaceListLookup() {
    static GlobalPlaceLookup lookup;
    LogbuchServices& services = logbuchServices();
    services.places = &lookup;
    services.placeByAreaAndName = [](const QString& area, const QString& name) {
        const LocationListPtr list = LocationList::globalList();
        return list && list->getLocationByAreaAndName(area, name) != nullptr;
    };
    placesServices().addValueToList = [](const QString& list, const QString& value, bool sort,
                                         bool rebuild) {
        // A rebuild with nothing to add sorts the list only.
        if (value.isEmpty())
            addValueToMainList(list, value, true, rebuild);
        else
            addValueToMainList(list, value, sort || rebuild);
    };
}

}  // namespace vs
