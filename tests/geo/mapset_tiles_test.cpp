/*
 * Checks which relief tiles a one-degree cell needs and how a zipped height grid turns into a
 * store tile that elevation lookups can read. The fixture points the elevation store at an SRTM
 * folder below the standard data directory and resets the store before and after a test, since
 * that state is global. Tests write their input files, call getSrtmFiles or processSrtmFile, then
 * compare both the returned value and the files left on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/paths.h"
#include "foundation/zip_archive.h"
#include "geo/elevation.h"
#include "geo/elevation_store.h"
#include "geo/mapset_tiles.h"
#include "test_support.h"

namespace {

using vs::test::ScriptedUi;
using vs::test::TempProgramFolder;

void writeMapsetFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed ASSERT leaves this helper, not the calling test, which then runs on without the
    // file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A 5 x 5 grid of one-degree cells over tile 39_03.
const QByteArray kGrid =
    "ncols 5\nnrows 5\nxllcorner 9.999583333333\nyllcorner 44.999583333333\ncellsize 1\n"
    "NODATA_value -9999\n"
    "1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n16 17 18 19 20\n21 22 23 24 25\n";

QVariantList entry(const char* id, bool present) {
    return {QString::fromLatin1(id), present};
}

class MapsetTiles : public ::testing::Test {
protected:
    void SetUp() override {
        vs::resetElevationStore();
        srtm = vs::standardDataDir() + "SRTM";
        ASSERT_TRUE(vs::setElev03Path(srtm));
    }
    void TearDown() override { vs::resetElevationStore(); }

    TempProgramFolder folder;
    ScriptedUi ui;
    QString srtm;
};

TEST_F(MapsetTiles, CellCornersNameTheirReliefTiles) {
    QTemporaryDir empty;
    using List = QVariantList;
    EXPECT_EQ(vs::getSrtmFiles("N47E011", empty.path(), 0, 0), List{entry("39_03", false)});
    // Tile 39_03 starts just west of 10 degrees, so the cell's eastern corners at 10 fall in it
    // and the western ones at 9 in 38_03.
    EXPECT_EQ(vs::getSrtmFiles("N45E009", empty.path(), 0, 0),
              (List{entry("39_03", false), entry("38_03", false)}));
    EXPECT_EQ(vs::getSrtmFiles("N44E011", empty.path(), 0, 0),
              (List{entry("39_04", false), entry("39_03", false)}));
    EXPECT_EQ(vs::getSrtmFiles("S34W071", empty.path(), 0, 0),
              (List{entry("23_19", false), entry("22_19", false)}));
    // With a point, only its own tile.
    EXPECT_EQ(vs::getSrtmFiles("N45E009", empty.path(), 9.5, 45.5), List{entry("38_03", false)});
    EXPECT_TRUE(QDir(empty.path()).isEmpty());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(MapsetTiles, ArchiveAloneIsUnpackedConvertedAndCleared) {
    QTemporaryDir src;
    writeMapsetFile(src.filePath("srtm_39_03.asc"), kGrid);
    writeMapsetFile(src.filePath("readme.txt"), "about");
    ASSERT_TRUE(
        vs::createZip(srtm + "/SRTM_39_03.ZIP", src.path(), {"readme.txt", "srtm_39_03.asc"}));

    EXPECT_EQ(vs::getSrtmFiles("N47E011", srtm + "/", 0, 0), QVariantList{entry("39_03", true)});
    // The archive and the unpacked grid are both gone; what remains is the tile without an
    // extension.
    EXPECT_EQ(QDir(srtm).entryList(QDir::Files | QDir::Hidden), QStringList{"SRTM_39_03"});
    // The built tile answers the grid's heights.
    qint16 h = 0;
    ASSERT_NE(vs::getElevation03(11.5, 47.5, 0, &h), 0);
    // Longitude 11.5 is in the second column from 10, latitude 47.5 in the third row from the top
    // at 50: 12.
    EXPECT_EQ(h, 12);
}

TEST_F(MapsetTiles, GridOutsideTheStoreFolderStaysForALaterAttempt) {
    QTemporaryDir other;
    writeMapsetFile(other.filePath("SRTM_39_03.ASC"), kGrid);
    EXPECT_EQ(vs::processSrtmFile(other.path() + "/SRTM_39_03"), "");
    EXPECT_TRUE(QFile::exists(other.filePath("SRTM_39_03.ASC")));

    // An existing store tile clears away what it was made from.
    writeMapsetFile(other.filePath("SRTM_39_03"), "tile");
    EXPECT_EQ(vs::processSrtmFile(other.path() + "/SRTM_39_03"), other.path() + "/SRTM_39_03");
    EXPECT_FALSE(QFile::exists(other.filePath("SRTM_39_03.ASC")));
}

}  // namespace
