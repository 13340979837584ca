#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "foundation/paths.h"
#include "foundation/trace.h"
#include "geo/elevation.h"
#include "geo/elevation_store.h"
#include "geo/hgt_tiles.h"
#include "geo/tile_lists.h"
#include "test_support.h"

namespace {

using vs::test::ScriptedUi;
using vs::test::TempProgramFolder;

// Corner of the relief tile 39_03 as the public grids write it.
constexpr double kWest = 9.999583333333;
constexpr double kSouth = 44.999583333333;
constexpr double kNorth = kSouth + 5.0;

void writeElevationFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A tile of one height everywhere.
QByteArray flatHgt(qint16 height) {
    QByteArray bytes(vs::kHgtFileSize, Qt::Uninitialized);
    for (qint64 i = 0; i < bytes.size(); i += 2) {
        bytes[i] = static_cast<char>(static_cast<quint16>(height) >> 8);
        bytes[i + 1] = static_cast<char>(height & 0xFF);
    }
    return bytes;
}

// 5 x 5 cells of one degree over tile 39_03: row r (from the north), column c holds
// 1000 + 100 r + c; the cell in row 4, column 4 has no data.
QByteArray smallGrid() {
    QByteArray text =
        "ncols        5\nnrows        5\nxllcorner    9.999583333333\n"
        "yllcorner    44.999583333333\ncellsize     1\nNODATA_value -9999\n";
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c)
            text +=
                (r == 4 && c == 4 ? QByteArray("-9999") : QByteArray::number(1000 + 100 * r + c)) +
                ' ';
        text += "\r\n";
    }
    return text;
}

class Elevation : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        srtm = vs::standardDataDir() + "SRTM/";
        ASSERT_TRUE(vs::setElev03Path(srtm));
        vs::setTraceSink([this](const QString& line) { trace << line; });
        vs::setTraceSwitch(true);
    }
    void TearDown() override {
        vs::setTraceSwitch(false);
        vs::setTraceSink({});
        reset();
    }
    static void reset() {
        vs::resetHgtCache();
        vs::resetHgtRunState();
        vs::resetTileLists();
        vs::resetElevationStore();
        vs::elevationSettings() = {};
    }
    int initLines(const QString& name) const {
        int n = 0;
        for (const QString& l : trace) n += l.contains("Init ") && l.contains(name) ? 1 : 0;
        return n;
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    QString srtm;
    QStringList trace;
};

TEST_F(Elevation, StoreConvertsAsciiGridAndAnswersItsSamples) {
    writeElevationFile(srtm + "srtm_39_03.asc", smallGrid());
    qint16 h = 0;
    // A cell's centre, and any point inside it without interpolation.
    ASSERT_NE(vs::getElevation03(kWest + 1.5, kNorth - 2.5, 1, &h), 0);
    EXPECT_EQ(h, 1201);
    ASSERT_NE(vs::getElevation03(kWest + 1.1, kNorth - 2.9, 0, &h), 0);
    EXPECT_EQ(h, 1201);
    EXPECT_TRUE(QFile::exists(srtm + "SRTM_39_03"));

    // Between four centres: their mean; at the grid's outer cells: the cell itself.
    ASSERT_NE(vs::getElevation03(kWest + 2.0, kNorth - 2.0, 1, &h), 0);
    EXPECT_EQ(h, 1152);  // (1101 + 1102 + 1201 + 1202) / 4 = 1151.5
    ASSERT_NE(vs::getElevation03(kWest + 0.1, kNorth - 0.1, 1, &h), 0);
    EXPECT_EQ(h, 1000);

    // No data: not found, also not mixed into a neighbour's mean.
    h = 77;
    EXPECT_EQ(vs::getElevation03(kWest + 4.5, kSouth + 0.5, 0, &h), 0);
    EXPECT_EQ(h, 77);
    ASSERT_NE(vs::getElevation03(kWest + 3.9, kSouth + 1.1, 1, &h), 0);
    EXPECT_EQ(h, 1303);

    // A tile without grid or store file.
    EXPECT_EQ(vs::getElevation03(20.0, 47.0, 1, &h), 0);
}

TEST_F(Elevation, StoreReadsGridsLargerThanOneReadBlock) {
    // About 2.5 MB of text, so numbers are split across the reader's blocks.
    constexpr int n = 700;
    auto value = [](int r, int c) { return (r * 7919 + c * 104729) % 9000 - 400; };
    QByteArray text = "ncols 700\nnrows 700\nxllcenter " +
                      QByteArray::number(kWest + 2.5 / n, 'g', 15) + "\nyllcenter " +
                      QByteArray::number(kSouth + 2.5 / n, 'g', 15) + "\ncellsize " +
                      QByteArray::number(5.0 / n, 'g', 17) + "\n";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) text += QByteArray::number(value(r, c)) + ' ';
        text += '\n';
    }
    ASSERT_GT(text.size(), 2 << 20);
    writeElevationFile(srtm + "SRTM_39_03.ASC", text);
    for (const auto& [r, c] : {std::pair{0, 0}, {123, 456}, {350, 351}, {699, 0}, {699, 699}}) {
        qint16 h = 0;
        const double laenge = kWest + (c + 0.5) * 5.0 / n;
        const double breite = kNorth - (r + 0.5) * 5.0 / n;
        ASSERT_NE(vs::getElevation03(laenge, breite, 0, &h), 0);
        EXPECT_EQ(h, value(r, c)) << r << " " << c;
    }
}

TEST_F(Elevation, StoreRefusesBrokenGrids) {
    QByteArray text = smallGrid();
    text.chop(20);  // the last row breaks off
    writeElevationFile(srtm + "SRTM_39_03.ASC", text);
    writeElevationFile(srtm + "SRTM_39_04.ASC", "ncols 0\nnrows 5\n1 2 3");
    qint16 h = 0;
    EXPECT_EQ(vs::getElevation03(11.0, 47.0, 0, &h), 0);
    EXPECT_EQ(vs::getElevation03(11.0, 42.0, 0, &h), 0);
    EXPECT_FALSE(QFile::exists(srtm + "SRTM_39_03"));
    EXPECT_FALSE(QFile::exists(srtm + "SRTM_39_04"));
    // A store file that is no tile is not read either.
    writeElevationFile(srtm + "SRTM_38_03", "garbage");
    EXPECT_EQ(vs::getElevation03(7.0, 47.0, 0, &h), 0);
}

TEST_F(Elevation, StoreFirstThenTileFallback) {
    writeElevationFile(srtm + "SRTM_39_03.ASC", smallGrid());
    writeElevationFile(vs::hgtDir() + "N47E011.HGT", flatHgt(555));
    writeElevationFile(vs::hgtDir() + "N47E020.HGT", flatHgt(666));

    int flag = 5;
    EXPECT_EQ(vs::getHoehe(kWest + 1.5, kNorth - 2.5, flag), 1201);
    EXPECT_EQ(flag, 5);  // a store answer leaves the flag alone

    // Outside the store's grids the tile answers, and the flag is cleared for it.
    flag = 5;
    EXPECT_EQ(vs::getHoehe(20.5, 47.5, flag), 666);
    EXPECT_EQ(flag, 0);

    // With the suppression switch the tile replaces the store's answer.
    vs::elevationSettings().suppressGeoDll = true;
    flag = 0;
    EXPECT_EQ(vs::getHoehe(11.5, 47.5, flag), 555);
    flag = 0;
    EXPECT_EQ(vs::getHoehe(12.5, 46.5, flag), vs::kNoElevation);  // store had one, tile missing
    EXPECT_EQ(flag, 1);
}

TEST_F(Elevation, NoFallbackAndStoreOnlyNeverTouchTiles) {
    writeElevationFile(vs::hgtDir() + "N47E020.HGT", flatHgt(666));
    int flag = 0;
    EXPECT_EQ(vs::getHoehe(20.5, 47.5, flag, 0, true), vs::kNoElevation);
    EXPECT_EQ(flag, 1);
    vs::elevationSettings().elevationByCgiar = true;
    flag = 0;
    EXPECT_EQ(vs::getHoehe(20.5, 47.5, flag), vs::kNoElevation);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(initLines("HGT"), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
    bool named = false;
    for (const QString& l : trace) named |= l.contains("GEODLL (no SRTM Tile for 20.50,47.50)");
    EXPECT_TRUE(named);
}

TEST_F(Elevation, TileCacheHoldsOneTilePerCellForTheRun) {
    writeElevationFile(vs::hgtDir() + "N47E011.HGT", flatHgt(555));
    int flag = 0;
    EXPECT_EQ(vs::getHoeheExtended(11.2, 47.2, flag, false, 1), 555);
    EXPECT_EQ(vs::getHoeheExtended(11.8, 47.9, flag, false, 1), 555);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(initLines("N47E011.HGT"), 1);

    // 0/0 touches no tile.
    EXPECT_EQ(vs::getHoeheExtended(0.0, 0.0, flag, false, 1), vs::kNoElevation);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(initLines("N00E000"), 0);

    // The far west is column 0 and tile W180; the far east and north are outside.
    flag = 0;
    vs::getHoehe(-179.5, 10.5, flag);
    bool west = false;
    for (const QString& l : trace) west |= l.contains("Init ") && l.contains("N10W180.HGT 0 100");
    EXPECT_TRUE(west);
    for (const auto& [laenge, breite] : {std::pair{180.0, 10.0}, std::pair{10.0, 90.0}}) {
        flag = 0;
        EXPECT_EQ(vs::getHoehe(laenge, breite, flag), vs::kNoElevation);
        EXPECT_EQ(flag, 1);
    }
}

TEST_F(Elevation, PointOnNegativeWholeDegreeLeavesNoWrongTileInItsCell) {
    writeElevationFile(vs::hgtDir() + "N10W002.HGT", flatHgt(200));
    writeElevationFile(vs::hgtDir() + "N10W001.HGT", flatHgt(100));
    int flag = 0;
    EXPECT_EQ(vs::getHoehe(-1.0, 10.5, flag), 200);  // the eastern edge of W002
    EXPECT_EQ(vs::getHoehe(-0.5, 10.5, flag), 100);  // the cell -1..0 is W001's
    EXPECT_EQ(vs::getHoehe(-1.5, 10.5, flag), 200);
}

TEST_F(Elevation, MissingTileWithEmptyListWarnsOnce) {
    int flag = 0;
    EXPECT_EQ(vs::getHoehe(11.5, 47.5, flag), vs::kNoElevation);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(vs::getHoehe(12.5, 46.5, flag), vs::kNoElevation);
    EXPECT_EQ(vs::getHoehe(11.6, 47.6, flag), vs::kNoElevation);
    // Said once, beside the work.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.notices.size(), 1);
}

}  // namespace
