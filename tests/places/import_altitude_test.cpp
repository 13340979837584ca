// Altitudes of imported places: from the terrain data of this computer by default, from the
// web service only when the pilot allows look-ups during imports.

#include <QFile>
#include <QTemporaryDir>

#include "foundation/formats.h"
#include "geo/elevation_store.h"
#include "local_http_server.h"
#include "places/place_import.h"
#include "places/places_fixture.h"

namespace vs::test {
namespace {

class ImportAltitudes : public PlacesTest {
protected:
    ImportAltitudes() {
        // One small elevation grid inside the relief tile 39_03 (the Alps round 47 N, 11 E).
        writeFile(terrain.filePath("SRTM_39_03.ASC"),
                  "ncols 2\nnrows 2\nxllcorner 11\nyllcorner 47\ncellsize 0.5\n"
                  "NODATA_value -9999\n1234 1234\n1234 1234\n");
        setElev03DataPath(terrain.path());
        placesSettings().geoNamesHost = server.url(QString());
        placesSettings().geoNamesUser = "pilot";
        server.handler = [](const QByteArray& target) {
            LocalHttpServer::Answer a;
            a.body = target.startsWith("/astergdem") ? "2222\r\n" : "AT\r\n";
            return a;
        };
    }
    ~ImportAltitudes() override { resetElevationStore(); }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A CUP file: one place without altitude inside the grid, one with its own.
    LocationListPtr import() {
        const QString file = dir.filePath("sites.cup");
        writeFile(file,
                  "name,code,country,lat,lon,elev,style\r\n"
                  "\"Rofan\",\"ROF\",,4715.000N,01115.000E,,4\r\n"
                  "\"Tal\",\"TAL\",,4712.000N,01112.000E,600m,3\r\n");
        auto list = LocationList::create();
        importCup(*list, file, true, true);
        return list;
    }

    TempProgramFolder program;
    QTemporaryDir terrain;
    QTemporaryDir dir;
    LocalHttpServer server;
};

TEST_F(ImportAltitudes, ComeFromTheTerrainDataWithoutAskingTheWeb) {
    ASSERT_FALSE(placesSettings().webLookupsOnImport);
    const LocationListPtr list = import();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->locations[0]->hoehe, 1234);
    EXPECT_EQ(list->locations[1]->hoehe, 600);
    EXPECT_EQ(list->locations[0]->countryCode, QString());
    EXPECT_TRUE(server.targets.isEmpty());
}

TEST_F(ImportAltitudes, WebLookupsAddTheCountryAndKeepTheTerrainAltitude) {
    placesSettings().webLookupsOnImport = true;
    setCountryCodeTable({{"AT", "A"}});
    const LocationListPtr list = import();
    setCountryCodeTable({});
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->locations[0]->hoehe, 1234);
    EXPECT_EQ(list->locations[0]->countryCode, "A");
    for (const QByteArray& target : server.targets)
        EXPECT_FALSE(target.startsWith("/astergdem")) << target.toStdString();
    EXPECT_EQ(server.targets.size(), 2);  // the two countries
}

}  // namespace
}  // namespace vs::test
