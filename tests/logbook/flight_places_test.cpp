// A flight's take-off and landing places, area and country from the global place list and
// the web service, its encoded track and its pictures.

#include "logbook/flight_places.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/formats.h"
#include "foundation/texts.h"
#include "geo/polyline.h"
#include "local_http_server.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "tracks/barogram.h"
#include "tracks/flight_analysis.h"
#include "tracks/raw_flight.h"
#include "tracks/raw_flight_from_igc.h"
#include "logbook_fixture.h"

namespace vs {
namespace {

// 47.66000 N, 11.52000 E; 0.00225 degree of latitude is 250 m.
constexpr qint32 kLat = 4766000;
constexpr qint32 kLon = 1152000;
constexpr qint32 k250m = 225;
constexpr qint32 k350m = 315;

LocationPtr place(const QString& name, const QString& area, qint32 lat, qint32 lon,
                  const QString& country = {}) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->area = area;
    p->breite = lat;
    p->laenge = lon;
    p->start = true;
    p->countryCode = country;
    return p;
}

FlightPtr flightAt(qint32 lat, qint32 lon, qint32 latLand = 0, qint32 lonLand = 0) {
    auto f = Flight::create();
    f->setId("2024050110001130");
    f->setFlightDate(QDate(2024, 5, 1));
    auto raw = RawFlight::create();
    raw->setBreiteStart(lat);
    raw->setLaengeStart(lon);
    raw->setBreiteLand(latLand);
    raw->setLaengeLand(lonLand);
    f->setRawFlight(raw);
    return f;
}

std::shared_ptr<Barogram> trackOf(int points) {
    auto baro = Barogram::create();
    GraphValues g;
    for (int i = 0; i < points; ++i)
        g.track.append({kLon + i * 10, kLat + i * 20, quint32(i), 1000 + i, 0.5, 1.0});
    baro->setGraphValues(g);
    return baro;
}

class FlightPlacesTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        list = LocationList::create();
        list->locations = {place("Brauneck", "Lenggries", kLat, kLon, "D"),
                           place("Sylvenstein", "Lenggries", kLat - 10000, kLon)};
        list->locations[1]->start = false;
        list->locations[1]->land = true;
        LocationList::setGlobalList(list);
        installPlaceListLookup();
        savedHost = placesSettings().geoNamesHost;
        placesSettings().geoNamesHost = server.url(QString());
        placesSettings().geoNamesUser = "pilot";
        setCountryCodeTable({{"AT", "A"}, {"DE", "D"}});
        server.handler = [this](const QByteArray&) {
            test::LocalHttpServer::Answer a;
            a.status = countryStatus;
            a.body = country;
            return a;
        };
    }
    void TearDown() override {
        LocationList::setGlobalList(nullptr);
        placesSettings().geoNamesUser.clear();
        placesSettings().geoNamesHost = savedHost;
        setCountryCodeTable({});
        LogbookFixture::TearDown();
    }

    test::LocalHttpServer server;
    QString savedHost;
    LocationListPtr list;
    QByteArray country = "AT\r\n";
    int countryStatus = 200;
};

TEST_F(FlightPlacesTest, TakeOffWithin300mIsTheKnownPlaceElseAnAutoPlace) {
    auto near = flightAt(kLat + k250m, kLon);
    EXPECT_EQ(startLocation(*near), list->locations[0]);

    auto far = flightAt(kLat + k350m, kLon);
    far->setStart("Gipfel");
    LocationPtr autoPlace = startLocation(*far);
    ASSERT_TRUE(autoPlace);
    EXPECT_NE(autoPlace, list->locations[0]);
    EXPECT_EQ(autoPlace->name, "Gipfel (auto)");
    EXPECT_TRUE(autoPlace->start);
    EXPECT_EQ(autoPlace->breite, kLat + k350m);
    EXPECT_EQ(list->count(), 2);  // added to no list

    far->setStart("");
    EXPECT_EQ(startLocation(*far)->name, pdbTxt(112) + " (auto)");
    // Without a raw flight: a place at 0, 0 after no lookup at all.
    auto none = Flight::create();
    LocationPtr landing = landLocation(*none);
    EXPECT_EQ(landing->name, pdbTxt(113) + " (auto)");
    EXPECT_TRUE(landing->land);
    EXPECT_EQ(landing->breite, 0);
    EXPECT_EQ(toObject(none->property("LANDLOCATION"))->className(), "LOCATION");
}

TEST_F(FlightPlacesTest, RefreshFillsWhatIsEmptyAndForceOnlyWhatIsFound) {
    auto f = flightAt(kLat + k250m, kLon, kLat - 10000, kLon);
    EXPECT_TRUE(refreshLocationData(*f, false));
    EXPECT_EQ(f->area(), "Lenggries");
    EXPECT_EQ(f->start(), "Brauneck");
    EXPECT_EQ(f->land(), "Sylvenstein");
    EXPECT_EQ(f->countryCode(), "D");
    EXPECT_TRUE(server.targets.isEmpty());  // the country was known
    EXPECT_FALSE(refreshLocationData(*f, false));

    // A position far from every place: force keeps the old names.
    auto moved = flightAt(kLat + 500000, kLon);
    moved->setStart("Old");
    moved->setArea("Somewhere");
    moved->setCountryCode("A");
    EXPECT_FALSE(refreshLocationData(*moved, true));
    EXPECT_EQ(moved->start(), "Old");
    EXPECT_EQ(moved->area(), "Somewhere");
    EXPECT_EQ(moved->countryCode(), "A");
}

TEST_F(FlightPlacesTest, CountryFromTheWebServiceNeverWipedByAFailure) {
    auto f = flightAt(kLat + 500000, kLon);
    EXPECT_FALSE(refreshLocationData(*f, false));  // a country found here does not count
    EXPECT_EQ(f->countryCode(), "A");
    ASSERT_EQ(server.targets.size(), 1);
    EXPECT_TRUE(server.targets[0].startsWith("/countryCode?lat=52.66000&lng=11.52000"));

    country = "";
    countryStatus = 500;
    retrieveCountry(*f, true);
    EXPECT_EQ(f->countryCode(), "A");
    country = "the daily limit of credits for commercial service has been exceeded";
    countryStatus = 200;
    retrieveCountry(*f, true);
    EXPECT_EQ(f->countryCode(), "A");
    country = "DE\r\n";
    retrieveCountry(*f, true);
    EXPECT_EQ(f->countryCode(), "D");

    // No raw take-off position: no query.
    const qsizetype asked = server.targets.size();
    auto none = Flight::create();
    retrieveCountry(*none, true);
    EXPECT_EQ(server.targets.size(), asked);
}

// Reads the IGC file as the import does and gives its take-off and landing known places
// 100 m away; the web service answers the country.
void placesOfIgcFlight(const QString& path, LocationList& list) {
    const auto raw = RawFlightFromIgc::create();
    ASSERT_TRUE(raw->rereadFromIgcFile(path, 0, false, false, {}, {}, true)) << path.toStdString();
    auto f = Flight::create();
    readFromRawFlight(*f, raw);
    ASSERT_NE(raw->breiteStart(), 0);
    ASSERT_NE(raw->breiteLand(), 0);
    list.locations.clear();
    list.locations.append(place("Take-off hill", "Test area", raw->breiteStart() + 90,
                                raw->laengeStart()));
    // The landing field has no area: the flight's area is the take-off's.
    auto field = place("Landing field", "", raw->breiteLand() - 90, raw->laengeLand());
    field->start = false;
    field->land = true;
    list.locations.append(field);

    EXPECT_EQ(startLocation(*f)->name, "Take-off hill");
    EXPECT_EQ(landLocation(*f)->name, "Landing field");
    EXPECT_TRUE(refreshLocationData(*f, false));
    EXPECT_EQ(f->start(), "Take-off hill");
    EXPECT_EQ(f->land(), "Landing field");
    EXPECT_EQ(f->area(), "Test area");
    EXPECT_EQ(f->countryCode(), "A");
    EXPECT_EQ(locationDependableGeoImage(*f), "BMPMAP");
}

TEST_F(FlightPlacesTest, FlightFromAnIgcFileGetsItsPlacesAndCountry) {
    placesOfIgcFlight(VS_TEST_DATA "/igc/hfdtedate.igc", *list);
}

TEST_F(FlightPlacesTest, FlightFromASharedIgcFileGetsItsPlacesAndCountry) {
    const QString path = VS_SHARED_DATA "/igc/napret.igc";
    if (!QFile::exists(path)) GTEST_SKIP() << "shared data not found: " << path.toStdString();
    placesOfIgcFlight(path, *list);
}

TEST_F(FlightPlacesTest, GeoCodeThinsTheTrack) {
    struct Case {
        int points;
        int taken;
    };
    // 120 points: step 2, points 1-5, every second one from 7 to 115 and 117-120.
    for (const Case c : {Case{120, 64}, Case{30, 30}, Case{1, 1}}) {
        auto f = Flight::create();
        f->setBarogram(trackOf(c.points));
        const QString code = geoCode(*f);
        const QStringList parts = code.split('\n');
        ASSERT_EQ(parts.size(), 2) << c.points;
        EXPECT_EQ(parts[1], QString(c.taken, 'B')) << c.points;
        EXPECT_EQ(parts[0].size(), c.taken * 12) << c.points;
        // Latitude first.
        EXPECT_TRUE(parts[0].startsWith(int2GeoCode(kLat) + int2GeoCode(kLon)));
    }
    // Point 7 follows point 5 in the 120-point track.
    auto f = Flight::create();
    f->setBarogram(trackOf(120));
    const QString code = geoCode(*f).section('\n', 0, 0);
    EXPECT_EQ(code.mid(5 * 12, 6), int2GeoCode(2 * 20));
    EXPECT_EQ(geoCode(*Flight::create()), "");
    EXPECT_EQ(f->property("GEOCODE").toString(), geoCode(*f));
}

TEST_F(FlightPlacesTest, PicturesAndContestCode) {
    auto f = Flight::create();
    for (const auto& [kind, code] : QList<std::pair<QString, int>>{
             {"W", 2}, {"U", 4}, {"E", 8}, {"H", 1}, {"", 1}}) {
        f->setStartArt(kind);
        EXPECT_EQ(startArtDhv(*f), code) << kind.toStdString();
    }

    EXPECT_EQ(dynamicNationBitmap(*f), "BMPNONE");
    f->setCountryCode("D");
    EXPECT_EQ(dynamicNationBitmap(*f), "BMPNONE");
    ASSERT_TRUE(QDir().mkpath(program.file("IMAGES")));
    QFile flag(program.file("IMAGES/D.bmp"));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    EXPECT_EQ(dynamicNationBitmap(*f), "BMPDYNFLAGD");
    f->setCountryCode("../D");
    EXPECT_EQ(dynamicNationBitmap(*f), "BMPNONE");

    // Take-off position without landing position, landing not a known place: nothing.
    EXPECT_EQ(locationDependableGeoImage(*flightAt(kLat, kLon)), "BMPNONE");
    EXPECT_EQ(locationDependableGeoImage(*flightAt(kLat, kLon, kLat - 10000, kLon)), "BMPMAP");
    auto named = Flight::create();
    named->setArea("Lenggries");
    named->setStart("Brauneck");
    named->setLand("Sylvenstein");
    EXPECT_EQ(locationDependableGeoImage(*named), "BMPGEOINDIREKT");
    named->setLand("Unknown field");
    EXPECT_EQ(locationDependableGeoImage(*named), "BMPNONE");
}

}  // namespace
}  // namespace vs
