// The web look-ups of a place against a local server, and the map texts.

#include <QLocale>

#include "foundation/formats.h"
#include "local_http_server.h"
#include "places/places_fixture.h"
#include "places/route_point.h"
#include "places/thermal_places.h"
#include "test_support.h"

namespace vs::test {
namespace {

class LocationWebTest : public PlacesTest {
protected:
    LocationWebTest() {
        placesSettings().geoNamesHost = server.url(QString());
        placesSettings().geoNamesUser = "pilot&co";
        setCountryCodeTable({{"AT", "A"}, {"CH", "CH"}});
        server.handler = [this](const QByteArray& target) {
            LocalHttpServer::Answer a;
            a.body = target.startsWith("/astergdem") ? elevation : country;
            return a;
        };
    }
    ~LocationWebTest() override { setCountryCodeTable({}); }

    TempProgramFolder program;  // no terrain data: the web is asked
    LocalHttpServer server;
    QByteArray elevation = "930\r\n";
    QByteArray country = "AT\r\n";
    LocationPtr kossen = place("K\u00f6ssen", 47.12345, 11.12345, 0);
};

TEST_F(LocationWebTest, AltitudeFromTheService) {
    bool blocked = false;
    EXPECT_EQ(kossen->retrieveAltitude(true, blocked), 930);
    EXPECT_EQ(kossen->hoehe, 0);  // test only
    ASSERT_EQ(server.targets.size(), 1);
    EXPECT_EQ(server.targets.first(), "/astergdem?lat=47.12345&lng=11.12345&username=pilot%26co");
    EXPECT_EQ(kossen->retrieveAltitude(false, blocked), 1);
    EXPECT_EQ(kossen->hoehe, 930);
    EXPECT_EQ(kossen->retrieveAltitude(false, blocked), 0);  // unchanged

    elevation = "-412";
    EXPECT_EQ(kossen->retrieveAltitude(true, blocked), -412);  // below sea level
    for (const QByteArray& nothing : {QByteArray("-32768"), QByteArray(), QByteArray("ERR")}) {
        elevation = nothing;
        EXPECT_EQ(kossen->retrieveAltitude(false, blocked), 0) << nothing.toStdString();
        EXPECT_EQ(kossen->hoehe, 930);
    }
    EXPECT_FALSE(blocked);
}

TEST_F(LocationWebTest, ARefusalStopsTheBatch) {
    elevation = "the daily limit ... for a commercial service ...";
    bool blocked = false;
    EXPECT_EQ(kossen->retrieveAltitude(false, blocked), 0);
    EXPECT_TRUE(blocked);
    EXPECT_EQ(kossen->retrieveAltitude(false, blocked), 0);
    EXPECT_EQ(kossen->retrieveCountry(blocked), 0);
    EXPECT_EQ(server.targets.size(), 1);

    placesSettings().geoNamesUser.clear();  // no account: nothing is sent
    bool fresh = false;
    EXPECT_EQ(kossen->retrieveAltitude(false, fresh), 0);
    EXPECT_EQ(server.targets.size(), 1);
}

TEST_F(LocationWebTest, CountryFromTheService) {
    bool blocked = false;
    EXPECT_EQ(kossen->retrieveCountryCode(blocked), "A");
    EXPECT_EQ(kossen->countryCode, "");
    EXPECT_EQ(kossen->retrieveCountry(blocked), 1);
    EXPECT_EQ(kossen->countryCode, "A");
    EXPECT_EQ(server.targets.last(), "/countryCode?lat=47.12345&lng=11.12345&username=pilot%26co");
    country = "XX";
    EXPECT_EQ(kossen->retrieveCountry(blocked), 0);
    EXPECT_EQ(kossen->countryCode, "A");
}

TEST_F(LocationWebTest, MapTexts) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(kossen->urlCoordinates(), "47.123450,11.123450");
    EXPECT_EQ(kossen->asRozuriziParam(), "?c=47.123450,11.123450");
    EXPECT_EQ(kossen->googleMapsCoords(), "(47.1234500,11.1234500)");
    QLocale::setDefault(previous);

    kossen->start = true;
    kossen->hoehe = 930;
    const QString tip = kossen->googleMapsTooltip();
    EXPECT_TRUE(tip.startsWith(QString::fromUtf8("S\nK\u00f6ssen [KOS093], 930 MSL (Take-off), ID ")));
    EXPECT_EQ(kossen->googleMapsTooltip(), tip);
    EXPECT_EQ(getGoogleMapsId(tip), kossen->gmId());
    EXPECT_NE(place("Other", 47.0, 11.0)->googleMapsTooltip().section("ID ", -1), kossen->gmId());
    EXPECT_EQ(getGoogleMapsId("ID 12 and ID 987"), "987");
    EXPECT_EQ(getGoogleMapsId("x:45a6"), "456");
    EXPECT_EQ(kossen->googleMapsDataset(), tip + "\n(47.1234500,11.1234500)");
}

TEST_F(LocationWebTest, ThermalDatasetDrawsItsDriftAndBase) {
    auto t = thermal(47.0, 11.0, 1000, 1650, 2.3);
    t->startPoint = std::make_shared<GeoCoordinate3D>(4699900, 1099900, 1050);
    const LocationPtr marker = thermalAsLocation(t);
    EXPECT_EQ(marker->googleMapsDataset().count(QLatin1Char('\f')), 0);
    t->groundPoint = std::make_shared<GeoCoordinate3D>(4699800, 1099800, 700);
    const QStringList items = marker->googleMapsDataset().split(QLatin1Char('\f'));
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1].startsWith("X\n7d000099\n"));
    EXPECT_TRUE(items[1].endsWith("\nBB"));
    EXPECT_TRUE(items[2].startsWith("Y\n"));
    EXPECT_TRUE(items[2].contains("Base 1000 MSL\n"));
}

}  // namespace
}  // namespace vs::test
