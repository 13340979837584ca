#include "dialogs/places/location_data_refresh.h"

#include <QLocale>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "instruments/drivers/instrument_list.h"
#include "logbook/flight.h"
#include "logbook/flight_places.h"
#include "logbook/place_list_lookup.h"
#include "places/location.h"
#include "places/location_list.h"
#include "places/places_settings.h"

namespace vs {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The cache lives for one run only, whatever way the run ends.
struct ExtendedPlacesForARun {
    explicit ExtendedPlacesForARun(LocationList& list) {
        setExtendedPlacesCache(std::make_unique<LocationPtrList>(list.extendedLocations(false, false)));
    }
    ~ExtendedPlacesForARun() { setExtendedPlacesCache(nullptr); }
};

QString stepText(Flight& flight) {
    QString text = flight.area().isEmpty() ? pdbTxt(10043) + QLatin1Char(' ') + pdbTxt(10060)
                                           : properPdbTxt(10052) + QLatin1Char(' ') + flight.area() +
                                                 QLatin1Char(' ') + pdbTxt(10060);
    return text + QLatin1Char(' ') + QLocale().toString(flight.flightDate(), QLocale::ShortFormat) +
           QStringLiteral(" , ") + flight.timeStart();
}
}  // namespace

QString refreshLocationDataCaption(bool forced, bool fromFlight) {
    if (fromFlight) return pdbTxt(12081);
    return pdbTxt1(12082, pdbTxt(forced ? 10077 : 10079));
}

int refreshLocationDataOf(const QList<std::shared_ptr<Flight>>& flights, LocationList& list, bool forced,
                          bool fromFlight, int logbookCount) {
    if (flights.isEmpty()) return 0;
    int count = 0;
    const qsizetype placesBefore = list.locations.size();
    {
        std::unique_ptr<Progress> progress =
            ui().startProgress({QString(), {pdbTxt(fromFlight ? 12083 : 12084), pdbTxt(10026)},
                                std::max<qint64>(logbookCount, flights.size())});
        const ExtendedPlacesForARun cache(list);
        for (const std::shared_ptr<Flight>& flight : flights) {
            if (!flight) continue;
            if (progress) progress->update(stepText(*flight));
            if (fromFlight) {
                list.addFlight(flightPlacesOf(*flight), true, false, false, false);
                ++count;
            } else if (refreshLocationData(*flight, forced)) {
                ++count;
            }
        }
        if (progress) progress->end();
    }
    // Taken from flights, the count that matters is that of the places the list gained.
    const QString taken = fromFlight ? pdbTxt1(99230, QString::number(list.locations.size() - placesBefore)) +
                                           QLatin1Char('\n')
                                     : QString();
    zulMessageBox(taken + fluegeVerarbeitet(count).trimmed(), pdbTxt(fromFlight ? 12085 : 12086));
    return count;
}

int removeFlightPlaces(LocationList& list) {
    std::unique_ptr<Progress> progress =
        ui().startProgress({pdbTxt(98137), {pdbTxt(98137)}, list.locations.size()});
    int removed = 0;
    for (qsizetype i = list.locations.size() - 1; i >= 0; --i) {
        const LocationPtr place = list.locations.at(i);
        if (progress) progress->update(place ? place->name : QString());
        if (place && place->fromFlight) {
            list.locations.removeAt(i);
            ++removed;
        }
    }
    if (progress) progress->end();
    if (removed) list.setChangeLocations(true);
    return removed;
}

QString comPortsText(const QList<ComPortPair>& ports) {
    QString text = pdbTxt(98138) + kCrLf;
    for (const ComPortPair& p : ports) text += kCrLf + p.port + QStringLiteral(" = ") + p.token;
    return text;
}

}  // namespace vs
