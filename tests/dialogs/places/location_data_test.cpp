// The main window's place data commands apart from the window: flights' place fields
// filled from the program's list, the list fed from flights, the places flights made
// removed, and the serial port list.

#include "dialogs/places/location_data_refresh.h"
#include "foundation/texts.h"
#include "instruments/drivers/instrument_list.h"
#include "logbook/flight.h"
#include "logbook/place_list_lookup.h"
#include "places/places_settings.h"
#include "places_fixture.h"
#include "tracks/raw_flight.h"

namespace vs::test {
namespace {

// Runs refreshLocationDataOf() in both directions: a flight without place names takes them from
// the one-place global list, and a named flight puts its places into an empty list. The fixture
// fills that global list and installs the lookup before each test body. Outcomes are read from the
// returned count, the changed objects and the message boxes kept in ui.boxes. The serial port text
// is checked on its own, without the fixture.
constexpr qint32 kLat = 4766000;
// Both coordinates count in 1/100000 degree: 1152000 is 11.52 degrees, hence the division by
// 100000.0 where place() wants degrees.
constexpr qint32 kLon = 1152000;

FlightPtr flightAt(qint32 lat, qint32 lon) {
    auto f = Flight::create();
    f->setId(QStringLiteral("2024050110001130"));
    f->setFlightDate(QDate(2024, 5, 1));
    auto raw = RawFlight::create();
    raw->setBreiteStart(lat);
    raw->setLaengeStart(lon);
    // 10000 units are 0.1 degree, so the landing lies about 11 km south of the take-off and cannot
    // pass for the same spot.
    raw->setBreiteLand(lat - 10000);
    raw->setLaengeLand(lon);
    f->setRawFlight(raw);
    return f;
}

class LocationDataTest : public PlacesTest {
protected:
    LocationDataTest() {
        auto brauneck = place("Brauneck", kLat / 100000.0, kLon / 100000.0, 1500);
        brauneck->area = QStringLiteral("Lenggries");
        brauneck->start = true;
        global->locations = {brauneck};
        installPlaceListLookup();
    }
};

TEST_F(LocationDataTest, FlightsTakeTheirPlacesFromTheListOnceWithOneCache) {
    // 200 units are 0.002 degree, about 220 m north of Brauneck: the match has to work by
    // nearness, not by equal coordinates.
    auto flight = flightAt(kLat + 200, kLon);
    EXPECT_EQ(refreshLocationDataOf({flight}, *global, false, false, 1), 1);
    EXPECT_EQ(flight->area(), QStringLiteral("Lenggries"));
    EXPECT_EQ(flight->start(), QStringLiteral("Brauneck"));
    EXPECT_FALSE(extendedPlacesCache());  // only while the run lasts
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.startsWith(QLatin1String("1 ")));
    // Nothing left to fill: the count is 0.
    EXPECT_EQ(refreshLocationDataOf({flight}, *global, false, false, 1), 0);
    EXPECT_TRUE(ui.boxes.last().text.startsWith(QLatin1String("0 ")));
    EXPECT_EQ(refreshLocationDataCaption(false, true), pdbTxt(12081));
}

TEST_F(LocationDataTest, FlightsFeedTheListAndItsFlightPlacesGoAgain) {
    auto empty = LocationList::create();
    auto flight = flightAt(4600000, 1100000);
    flight->setArea(QStringLiteral("Dolomiten"));
    flight->setStart(QStringLiteral("Col Rodella"));
    EXPECT_EQ(refreshLocationDataOf({flight}, *empty, false, true, 1), 1);
    ASSERT_FALSE(empty->locations.isEmpty());
    EXPECT_TRUE(empty->locations.first()->fromFlight);
    auto own = place("Own", 46.0, 11.0);
    empty->locations.append(own);
    // The own place was appended last, so the size less one is what the flight added, whether or
    // not its landing became an entry too.
    const qsizetype fromFlights = empty->locations.size() - 1;
    EXPECT_EQ(removeFlightPlaces(*empty), fromFlights);
    EXPECT_EQ(empty->locations, (LocationPtrList{own}));
}

TEST(ComPorts, HeaderAndOneLinePerPort) {
    EXPECT_EQ(comPortsText({}), pdbTxt(98138) + QStringLiteral("\r\n"));
    EXPECT_EQ(comPortsText({{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FLYMASTER")}}),
              pdbTxt(98138) + QStringLiteral("\r\n\r\n/dev/ttyUSB0 = FLYMASTER"));
}

}  // namespace
}  // namespace vs::test
