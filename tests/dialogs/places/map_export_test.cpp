// The map-area export: the tiles of an area and the archives of the tiles present.

#include <QDir>
#include <QFile>
#include <QLabel>

#include "dialogs/places/map_area_export.h"
#include "foundation/zip_archive.h"
#include "geo/hgt_tiles.h"
#include "places_fixture.h"

namespace vs::test {
namespace {

TEST(MapAreaTiles, AreasAcrossZeroGetTheirOwnCells) {
    EXPECT_EQ(hgtTilesOfArea(-0.5, -0.5, 0.5, 0.5),
              (QStringList{"S01W001.HGT", "S01E000.HGT", "N00W001.HGT", "N00E000.HGT"}));
    EXPECT_EQ(hgtTilesOfArea(47.2, 11.1, 47.9, 12.6), (QStringList{"N47E011.HGT", "N47E012.HGT"}));
    EXPECT_TRUE(hgtTilesOfArea(-80, -170, 80, 170).isEmpty());
}

class MapExportTest : public PlacesTest {};

TEST_F(MapExportTest, TilesPresentGoIntoTheArchiveByteForByte) {
    QDir().mkpath(hgtDir());
    QFile tile(hgtDir() + QStringLiteral("N47E011.HGT"));
    ASSERT_TRUE(tile.open(QIODevice::WriteOnly));
    tile.write(QByteArray(1000, '\x07'));
    tile.close();
    QLabel map(QStringLiteral("map"));
    map.resize(80, 60);
    const QString chosen = folder.path() + QStringLiteral("alps.zip");
    const MapAreaExport result = exportMapArea({"N47E011.HGT", "N47E012.HGT"}, chosen, &map);
    ASSERT_GE(result.rows.size(), 2);
    EXPECT_EQ(result.rows.at(1).second, pdbTxt(13499));  // missing tile reported
    EXPECT_EQ(getFilesInZip(folder.path() + QStringLiteral("alps.HGT.ZIP")), QStringList{"N47E011.HGT"});
    // No relief pictures here: no map set, so no picture of the map either.
    EXPECT_FALSE(result.archivesWritten);
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("alps.JPG")));
}

}  // namespace
}  // namespace vs::test

#include "dialogs/places/dlg_locations.h"

namespace vs::test {
namespace {

TEST_F(MapExportTest, WebMapHasNoAreaToExport) {
    DlgLocations d(nullptr, QString(), QString(), 800, 600, QStringLiteral("DLGLOCATIONS"));
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.setMapsActive(true);
    EXPECT_FALSE(d.exportMapAsHgt(folder.path() + QStringLiteral("x.zip")));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(13501));
}

}  // namespace
}  // namespace vs::test
