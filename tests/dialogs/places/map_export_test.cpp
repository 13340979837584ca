// The map-area export: the tiles of an area, missing tiles fetched from the download
// server (a local one), copies on a Skytraxx 2, the archives of the tiles present and the
// coloured report.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include "dialogs/places/map_area_export.h"
#include "foundation/zip_archive.h"
#include "geo/elevation.h"
#include "geo/hgt_tiles.h"
#include "geo/tile_lists.h"
#include "local_http_server.h"
#include "online/download_server.h"
#include "places_fixture.h"

namespace vs::test {
namespace {

// Checks which tiles an area needs, then runs exportMapArea() on small tile files written for each
// test. A result starts with one row per tile asked for, and rows for copies to the instrument
// follow. Each row has a state text, and the report is built from the result. The options steer
// the run: whether missing tiles are fetched, which archive name is chosen, and whether an
// instrument folder is offered and accepted. Tile cache, run state and tile lists outlive a single
// export, so the fixture resets them before and after each test.
TEST(MapAreaTiles, AreasAcrossZeroGetTheirOwnCells) {
    // A tile is named after its south-west corner, so the cell has to be rounded down: -0.5
    // belongs to S01 and W001, 0.5 to N00 and E000. Cutting off the decimals would put both into
    // cell 0. The order is south to north, and west to east within a row.
    EXPECT_EQ(hgtTilesOfArea(-0.5, -0.5, 0.5, 0.5),
              (QStringList{"S01W001.HGT", "S01E000.HGT", "N00W001.HGT", "N00E000.HGT"}));
    EXPECT_EQ(hgtTilesOfArea(47.2, 11.1, 47.9, 12.4), (QStringList{"N47E011.HGT", "N47E012.HGT"}));
    // This area would need more than 54,000 tiles; the answer is an empty list.
    EXPECT_TRUE(hgtTilesOfArea(-80, -170, 80, 170).isEmpty());
}

class MapExportTest : public PlacesTest {
protected:
    MapExportTest() {
        resetHgtCache();
        resetHgtRunState();
        resetTileLists();
    }
    ~MapExportTest() override {
        resetHgtCache();
        resetHgtRunState();
        resetTileLists();
        // The local server ends with its test, so its address must not stay behind for the next
        // one.
        downloadServer().downloadUrl.clear();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A fatal assertion needs a function returning void, and it leaves only this helper: the
        // calling test runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty, so comparing with known content fails for a
        // missing file too.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    MapAreaExportOptions offline(const QString& chosen = {}) {
        MapAreaExportOptions o;
        o.fetchMissing = false;
        o.chooseName = [chosen] { return chosen; };
        return o;
    }
};

TEST_F(MapExportTest, TilesPresentGoIntoTheArchiveByteForByte) {
    // 1000 bytes of filler are enough: the tile counts as present and goes into the archive.
    writeFile(hgtDir() + QStringLiteral("N47E011.HGT"), QByteArray(1000, '\x07'));
    QLabel map(QStringLiteral("map"));
    map.resize(80, 60);
    const QString chosen = folder.path() + QStringLiteral("alps.zip");
    const MapAreaExport result = exportMapArea({"N47E011.HGT", "N47E012.HGT"}, offline(chosen), &map);
    ASSERT_GE(result.rows.size(), 2);
    EXPECT_EQ(result.rows.at(0).state, pdbTxt(13497));
    EXPECT_EQ(result.rows.at(1).state, pdbTxt(13499));  // missing tile reported in red
    EXPECT_EQ(result.rows.at(1).colour, QStringLiteral("FF0000"));
    // The chosen name only supplies the stem: "alps.zip" leads to "alps.HGT.ZIP".
    EXPECT_EQ(getFilesInZip(folder.path() + QStringLiteral("alps.HGT.ZIP")), QStringList{"N47E011.HGT"});
    // No relief pictures here: no map set, so no picture of the map either.
    EXPECT_FALSE(result.archivesWritten);
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("alps.JPG")));
    // The title takes both latitudes first and then both longitudes, unlike hgtTilesOfArea(),
    // which takes one corner after the other.
    const QString report = mapAreaExportReport(mapAreaExportTitle(47, 47, 11, 12), result);
    EXPECT_TRUE(report.contains(QStringLiteral("HGT export 47°-47° latitude, 11°-12° longitude")));
    EXPECT_TRUE(report.contains(QLatin1String("FF0000"), Qt::CaseInsensitive));
}

TEST_F(MapExportTest, MissingTileIsFetchedFromTheDownloadServer) {
    LocalHttpServer server;
    QByteArray archive;
    {
        // The inner block removes the temporary folder before the export starts. Only the bytes in
        // "archive" remain, so the tile can come from nowhere but the server.
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("N47E012.HGT")), QByteArray(kHgtFileSize, '\0'));
        const QString zip = dir.filePath(QStringLiteral("tile.zip"));
        ASSERT_TRUE(createZip(zip, dir.path(), QVariantList{QStringLiteral("N47E012.HGT")}));
        archive = readFile(zip);
    }
    // The handler refers to "archive" and does not copy it, so the variable has to live until the
    // export is done.
    server.handler = [&](const QByteArray& target) {
        LocalHttpServer::Answer a;
        if (target.contains("HGT.ZIP/N47E012.HGT.ZIP")) a.body = archive;
        else a.status = 404;
        return a;
    };
    downloadServer().downloadUrl = server.url(QStringLiteral("/downloads"));
    // The list names N47E012 alone. N48E012 is not on it, and the server would answer 404 for it
    // as well.
    setHgtListText(QStringLiteral("N47E012\n"));
    MapAreaExportOptions options = offline();
    options.fetchMissing = true;
    const MapAreaExport result = exportMapArea({"N47E012.HGT", "N48E012.HGT"}, options, nullptr);
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows.at(0).state, pdbTxt(13498));
    EXPECT_EQ(result.rows.at(0).colour, QStringLiteral("008000"));
    EXPECT_EQ(QFileInfo(hgtDir() + QStringLiteral("N47E012.HGT")).size(), kHgtFileSize);
    EXPECT_EQ(result.rows.at(1).state, pdbTxt(13499));  // the server has no such tile
}

TEST_F(MapExportTest, InstrumentGetsTheTilesItLacksAfterTheQuestion) {
    // The local tiles and those on the instrument differ in content, so reading a file back tells
    // whether it was replaced.
    writeFile(hgtDir() + QStringLiteral("N47E011.HGT"), "eleven");
    writeFile(hgtDir() + QStringLiteral("N47E000.HGT"), "zero");
    const QString root = folder.path() + QStringLiteral("SKYTRAXX/");
    writeFile(root + QStringLiteral("ELEVATION/N47E011.HGT"), "old eleven");
    writeFile(root + QStringLiteral("ELEVATION/N47E000.HGT"), "old zero");
    const QStringList tiles = {"N47E000.HGT", "N47E011.HGT", "N47E012.HGT"};

    MapAreaExportOptions options = offline();
    options.instrumentRoot = root;
    QString asked;
    options.confirmInstrument = [&](const QString& q) {
        asked = q;
        return false;
    };
    MapAreaExport declined = exportMapArea(tiles, options, nullptr);
    EXPECT_TRUE(asked.endsWith(QLatin1String(" (2x)"))) << asked.toStdString();
    EXPECT_EQ(declined.rows.size(), 3);  // tile rows only; nothing copied, no archive
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("ELEVATION/N47W000.HGT")));

    options.confirmInstrument = [](const QString&) { return true; };
    const MapAreaExport result = exportMapArea(tiles, options, nullptr);
    // N47E011 is there already; N47E000 lacks its W000 twin; N47E012 is missing here.
    ASSERT_EQ(result.rows.size(), 4);
    EXPECT_EQ(result.rows.at(3).file, QStringLiteral("N47E000.HGT"));
    EXPECT_EQ(result.rows.at(3).state, QStringLiteral("SkyTraxx 2 ok"));
    // The missing twin causes N47E000 to be copied although the card already has it, so "old zero"
    // gives way to "zero" and N47W000 receives the same bytes. One result row covers both files.
    // N47E011 keeps its old content: being there decides, not being equal.
    EXPECT_EQ(readFile(root + QStringLiteral("ELEVATION/N47E000.HGT")), "zero");
    EXPECT_EQ(readFile(root + QStringLiteral("ELEVATION/N47W000.HGT")), "zero");
    EXPECT_EQ(readFile(root + QStringLiteral("ELEVATION/N47E011.HGT")), "old eleven");
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("ELEVATION/N47E012.HGT")));
}

// A copy to the instrument that fails leaves the tile it had, and its twin, in place.
TEST_F(MapExportTest, AFailedInstrumentCopyKeepsTheTileOnTheCard) {
    // A folder where the tile should be: it exists but cannot be copied.
    ASSERT_TRUE(QDir().mkpath(hgtDir() + QStringLiteral("N47E000.HGT")));
    const QString root = folder.path() + QStringLiteral("SKYTRAXX/");
    writeFile(root + QStringLiteral("ELEVATION/N47E000.HGT"), "old zero");
    MapAreaExportOptions options = offline();
    options.instrumentRoot = root;
    options.confirmInstrument = [](const QString&) { return true; };
    const MapAreaExport result = exportMapArea({"N47E000.HGT"}, options, nullptr);
    // Row 0 is the tile's own row and row 1 the outcome of the copy.
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows.at(1).state, QStringLiteral("Copy error!"));
    EXPECT_EQ(readFile(root + QStringLiteral("ELEVATION/N47E000.HGT")), "old zero");
    // Hidden files are listed too, so a leftover under a dot name would be noticed. The exact
    // match also shows that no twin N47W000 was created.
    EXPECT_EQ(QDir(root + QStringLiteral("ELEVATION")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"N47E000.HGT"});  // no temporary file left behind
}

}  // namespace
}  // namespace vs::test

#include "dialogs/places/dlg_locations.h"

namespace vs::test {
namespace {

TEST_F(MapExportTest, WebMapHasNoAreaToExport) {
    DlgLocations d(nullptr, QString(), QString(), 800, 600, QStringLiteral("DLGLOCATIONS"));
    // The dialog lives on the stack; with delete-on-close left on, closing it would delete an
    // object that was never allocated with new.
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.setMapsActive(true);
    EXPECT_FALSE(d.exportMapAsHgt(folder.path() + QStringLiteral("x.zip")));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(13501));
}

}  // namespace
}  // namespace vs::test
