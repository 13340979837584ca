// Place data from outside: altitudes and country codes through a fake name service on a
// local server, and the world-cities archive downloaded from it, unpacked, read and cut to
// the visible map area.

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include "foundation/formats.h"
#include "foundation/paths.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "local_http_server.h"
#include "windows/placeviews/cities_file.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

// One line of the cities file: the 19 fields, name, position, country and terrain height.
QByteArray city(const QByteArray& name, const QByteArray& lat, const QByteArray& lon, const QByteArray& cc,
                const QByteArray& dem) {
    QList<QByteArray> f(19);
    f[0] = "2775220";
    f[1] = name;
    f[2] = name;
    f[3] = "";  // no other names: two TABs in a row
    f[4] = lat;
    f[5] = lon;
    f[6] = "P";
    f[7] = "PPLA";
    f[8] = cc;
    f[14] = "130000";
    f[16] = dem;
    f[17] = "Europe/Vienna";
    f[18] = "2023-01-01";
    return f.join('\t');
}

GeoRectangle tyrol() {
    GeoRectangle area;
    area.setBreiteMin(4700000);
    area.setBreiteMax(4760000);
    area.setLaengeMin(1000000);
    area.setLaengeMax(1300000);
    return area;
}

class WebTest : public PlaceViewsTest {
protected:
    WebTest() {
        placesSettings().geoNamesHost = server.url(QString());
        placesSettings().geoNamesUser = QStringLiteral("pilot");
        setCountryCodeTable({{"AT", "A"}, {"DE", "D"}});
        placeViewsServices().online = [] { return true; };
        placeViewsSettings().citiesAddress = server.url(QStringLiteral("/export/dump/cities1000.zip"));
        server.handler = [this](const QByteArray& target) -> LocalHttpServer::Answer {
            if (target.startsWith("/astergdem")) return {200, "1234\r\n"};
            if (target.startsWith("/countryCode")) return {200, "AT\r\n"};
            if (target == "/export/dump/cities1000.zip" && !archive.isEmpty()) return {200, archive};
            return {404, "none"};
        };
        g = grid();
    }
    ~WebTest() override { setCountryCodeTable({}); }

    int queries(const char* path) const {
        int n = 0;
        for (const QByteArray& t : server.targets) n += t.startsWith(path) ? 1 : 0;
        return n;
    }
    // A zip of the text as "cities1000.txt".
    static QByteArray zipped(const QByteArray& text) {
        QTemporaryDir dir;
        EXPECT_TRUE(string2File(text, dir.filePath("cities1000.txt")));
        const QString zip = dir.filePath("cities1000.zip");
        EXPECT_TRUE(createZip(zip, dir.path(), {QStringLiteral("cities1000.txt")}));
        return file2String(zip);
    }

    LocalHttpServer server;
    QByteArray archive;
    std::unique_ptr<LocationListView> g;
};

TEST_F(WebTest, AltitudesOfMissingOrAllPlaces) {
    auto low = place("Low", 47.1, 11.1, 0);
    auto high = place("High", 47.2, 11.2, 800);
    auto broken = place("Broken", 47.3, 11.3, 0);
    broken->invalid = true;
    global->locations = {low, high, broken,
                         airspace(QStringLiteral("CTR X"), QStringLiteral("D"), 47.2, 11.2, 47.3, 11.5)};
    g->adapter()->getContents();

    ui.choices = {1};
    g->adapter()->refreshAltitudes();
    EXPECT_EQ(queries("/astergdem"), 1);
    EXPECT_EQ(low->hoehe, 1234);
    EXPECT_EQ(high->hoehe, 800);
    // (The terrain layer may first tell that its elevation tiles are missing.)
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(14131, "1"));
    EXPECT_TRUE(placesChanged());

    // All places again: only the one not yet at 1234 changes.
    ui.boxes.clear();
    ui.choices = {2};
    g->adapter()->refreshAltitudes();
    EXPECT_EQ(queries("/astergdem"), 3);
    EXPECT_EQ(high->hoehe, 1234);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(14131, "1"));

    // Nothing changed: the pilot hears why, the list is not marked.
    ui.boxes.clear();
    setPlacesChanged(false);
    ui.choices = {2};
    g->adapter()->refreshAltitudes();
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(97215, "2"));
    EXPECT_FALSE(placesChanged());
    EXPECT_EQ(broken->hoehe, 0);

    // Cancelled: nothing asked of the service.
    const int before = static_cast<int>(server.targets.size());
    ui.choices = {0};
    g->adapter()->refreshAltitudes();
    EXPECT_EQ(server.targets.size(), before);
}

TEST_F(WebTest, CountryCodesOfMissingOrAllPlaces) {
    auto known = place("Known", 47.1, 11.1);
    known->countryCode = QStringLiteral("D");
    auto unknown = place("Unknown", 47.2, 11.2);
    global->locations = {known, unknown};
    g->adapter()->getContents();
    ui.choices = {1};
    g->adapter()->refreshCountryCodes();
    EXPECT_EQ(queries("/countryCode"), 1);
    EXPECT_EQ(unknown->countryCode, "A");
    EXPECT_EQ(known->countryCode, "D");
    ui.choices = {2};
    g->adapter()->refreshCountryCodes();
    EXPECT_EQ(known->countryCode, "A");
    EXPECT_EQ(ui.boxes.size(), 2);
}

TEST_F(WebTest, CitiesDownloadedUnpackedAndCutToTheMap) {
    owner.info = QString();
    owner.area = tyrol();
    archive = zipped(city("Innsbruck", "47.26266", "11.39454", "AT", "574") + "\r\n" +
                     city("Wien", "48.20849", "16.37208", "AT", "171") + "\r\n" +  // outside
                     city("Coarse", "47.3", "11.5", "AT", "600") + "\r\n" +        // one decimal
                     city("Lowland", "47.40000", "11.60000", "AT", "0") + "\r\n" +  // no height
                     city("Marsh", "47.45000", "11.65000", "AT", "0.5") + "\r\n" +   // under a metre
                     city("Kufstein", "47.58351", "12.17000", "AT", "499") + "\n");
    ui.answers = {6};  // download
    g->adapter()->collectCities();
    EXPECT_TRUE(server.targets.contains("/export/dump/cities1000.zip"));
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "cities1000.txt"));
    EXPECT_EQ(shownNames(*g), (QStringList{"Innsbruck (AT)", "Kufstein (AT)"}));
    EXPECT_EQ(*owner.info, "Cities");
    EXPECT_EQ(g->selectedCount(), 2);
    const LocationPtr innsbruck = g->getItemValue(1);
    EXPECT_EQ(innsbruck->hoehe, 574);
    EXPECT_EQ(innsbruck->mapSymbol, "O");
    EXPECT_EQ(innsbruck->countryCode, "A");
    EXPECT_NEAR(innsbruck->breite, 4726266, 1);
    EXPECT_NE(g->adapter()->locationList(), global);

    // The second time the unpacked file serves; nothing is fetched.
    const qsizetype fetched = server.targets.size();
    g->adapter()->collectCities();
    EXPECT_EQ(server.targets.size(), fetched + 2);  // the two towns' countries only
}

TEST_F(WebTest, NoCitiesWithoutFileOrMap) {
    // No visible area: nothing asked, and the pilot hears why.
    g->adapter()->collectCities();
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(97218));
    EXPECT_TRUE(server.targets.isEmpty());
    ui.boxes.clear();
    // Offline download refused: the missing file is named, the list stays.
    owner.area = tyrol();
    ui.answers = {7};
    g->adapter()->collectCities();
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(ui.boxes.last().text.contains("cities1000.txt"));
    EXPECT_EQ(g->adapter()->locationList(), global);
    // A failed download (no archive on the server) keeps nothing half-written.
    ui.answers = {6};
    g->adapter()->collectCities();
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "cities1000.zip"));
    EXPECT_EQ(g->adapter()->locationList(), global);
}

TEST(CitiesFile, LinesAndFieldsAsTheFileHasThem) {
    QByteArray text = city("A", "47.10000", "11.10000", "AT", "500") + "\r\n" +  // CRLF
                      city("Out", "40.10000", "11.10000", "IT", "500") + "\r" +  // CR alone
                      city("B", "47.20000", "11.20000", "AT", "600") + "\n" +
                      "short\tline\n" + city("C", "47.30000", "11.30000", "AT", "700") + "\n" +
                      city("D", "47.40000", "11.40000", "AT", "800") + "\n" + "\n" +
                      city("AfterEmpty", "47.50000", "11.50000", "AT", "900") + "\n";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QStringList names;
    for (const CityRecord& c : readCities(buffer, tyrol(), 1000, {})) names << c.name;
    // A short line is skipped; reading ends at the first empty line.
    EXPECT_EQ(names, (QStringList{"A", "B", "C", "D"}));

    // Places outside the area do not count towards the limit.
    buffer.seek(0);
    names.clear();
    for (const CityRecord& c : readCities(buffer, tyrol(), 2, {})) names << c.name;
    EXPECT_EQ(names, (QStringList{"A", "B"}));

    EXPECT_TRUE(checkQuality("47.12345", 2));
    EXPECT_TRUE(checkQuality("47.12", 2));
    EXPECT_FALSE(checkQuality("47.1", 2));
    EXPECT_FALSE(checkQuality("47", 2));
    for (const QByteArray& bad : {city("X", "abc", "11.1", "AT", "500"), city("X", "95.00000", "11.1", "AT", "500"),
                                  city("X", "47.10000", "11.10000", "AT", "-5"),
                                  city("X", "47.10000", "11.10000", "AT", "99999999999999999999")})
        EXPECT_FALSE(parseCityLine(QString::fromUtf8(bad))) << bad.toStdString();
}

}  // namespace
}  // namespace vs::test
