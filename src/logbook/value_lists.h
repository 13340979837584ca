#pragma once
// The logbook's choice lists (pilots, functions, gliders, harnesses, passengers,
// registrations, areas, take-off and landing places), the two fixed lists, their rebuild
// over the flights, the place lookups by position and the renaming of an area's country.
//
// The lists live in the logbook object (its stored fields); the logbook lends them out
// through ValueListOwner. One logbook is the main one: flights feed its lists whatever
// logbook holds them.
//
//   setMainValueListOwner(&logbook);   // when a logbook becomes the main one
//   flight->setPilot("Anna");          // appends "Anna" to the main pilot list, sorted

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vs {

class Flight;

class ValueListOwner {
public:
    virtual ~ValueListOwner();
    // The list field behind a list symbol: PILOT (also PILOT2), PILOTJOB (also PILOT2JOB),
    // WING, AREA, START, LAND, REGISTRATION, PASSENGER, HARNESS. LAND answers the take-off
    // list while the logbook has a flight class. Null for any other symbol.
    virtual QVariantList* valueList(const QString& symbol) = 0;
    // The logbook's FLIGHTCLASS is set (JAR-style: places share the take-off list).
    virtual bool hasFlightClass() const = 0;
};

void setMainValueListOwner(ValueListOwner* owner);  // null: no main logbook
ValueListOwner* mainValueListOwner();

// Told when a list changed so that the flight editor refills its combo boxes
// (COMBOCHANGED); the editor installs it while it exists.
void setComboChangedHandler(std::function<void()> handler);
void notifyComboChanged();

// The growth rule on one list: an empty value changes nothing; a value the list lacks (exact
// comparison) is appended and, with sort, the list sorted ascending; sortOnly only sorts.
// Answers TRUE when the editor was told.
bool addValueToList(QVariantList& list, const QString& value, bool sort, bool sortOnly = false);
// _ADDVALUETOLIST on the main logbook; nothing without one.
bool addValueToMainList(const QString& listSymbol, const QString& value, bool sort = true,
                        bool sortOnly = false);
// The list symbol that a flight property feeds (LAND follows the main logbook's flight
// class); empty for a property that feeds no list.
QString listSymbolForProperty(const QString& property);

// STARTARTLIST: eight pairs {caption, kind code}, the last of two empty texts.
QVariantList startArtList();
// WINDBEARINGLIST: " " followed by the names of the compass directions.
QStringList windBearingList();

// What the value lists need of the main place list.
class PlaceLookup {
public:
    struct Place {
        bool found = false;
        QString name;
        QString area;
        QString countryCode;
    };
    virtual ~PlaceLookup();
    // GETLOCATIONBYGEOCOORDINATES (latitude, longitude in 1/100000 degree, radius in metres).
    virtual Place locationByGeoCoordinates(int latitude, int longitude, int radius,
                                           bool includeInvalid, bool thermal, bool extended,
                                           bool noAdopt) = 0;
    // AUTOADDFLIGHTIDS holds the identity (a missing array counts as empty).
    virtual bool hasAutoAddFlightId(const QString& id) = 0;
    // ADDFLIGHT with the flight, the last-flight flag and three FALSE arguments.
    virtual void addFlight(Flight& flight, bool last) = 0;
};

// UPDATELOCATIONLISTANDCOMBOS over the logbook's flights; `sorted` is the logbook's
// sorted mark, FALSE afterwards. The lists are the owner's; places may be null.
void updateLocationListAndCombos(ValueListOwner& lists,
                                 const QList<std::shared_ptr<Flight>>& flights, bool force,
                                 bool& sorted, PlaceLookup* places);
// The area of the valid place within 3 km; empty when either coordinate is 0 or none is found.
QString getAreaByGeoCoordinates(PlaceLookup& places, int latitude, int longitude);
// {name, country code} of the place within 300 m (overlays searched); two empty texts when
// none is found.
QStringList getPlaceByGeoCoordinates(PlaceLookup& places, int latitude, int longitude);
// Every flight of the area gets the code; nothing for an empty area.
void updateCountryCodes(const QList<std::shared_ptr<Flight>>& flights, const QString& area,
                        const QString& countryCode);

}  // namespace vs
