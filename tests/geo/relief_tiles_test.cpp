/*
 * Tests the five-degree relief tiles from naming to drawing: which tile a coordinate falls in,
 * what testBmp does when pictures are missing, how SrtmBmp cuts and places a part of a picture,
 * and how SrtmTileSet lists the neighbourhood. The download tests run against a local HTTP server,
 * with the pilot's answers scripted in ui. Run state, map list and server address live outside the
 * fixture, so it resets them. Block pictures encode the position in the colour, so one pixel tells
 * where it came from.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "geo/relief_tiles.h"
#include "geo/tile_lists.h"
#include "online/download_server.h"
#include "local_http_server.h"
#include "test_support.h"

namespace {

using vs::test::ScriptedUi;
using vs::test::TempProgramFolder;

using LocalReliefServer = vs::test::LocalHttpServer;

// A picture of 50-pixel blocks; the block in column bx, row by has the colour
// (25 bx, 25 by, 128).
QImage blockPicture(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    // x / 50 is a whole-number division, so pixel 105 is in block 2 and gets red 50. Up to 550
    // pixels the colour stays within 255; block 11 would give 275.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.setPixel(x, y, qRgb(x / 50 * 25, y / 50 * 25, 128));
    return image;
}

void savePicture(const QString& path, const QImage& image) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path, "JPG", 100)) << path.toStdString();
}

// The colour of block (bx, by), allowing for the JPEG's small errors.
void expectBlock(const QImage& image, int x, int y, int bx, int by) {
    const QRgb c = image.pixel(x, y);
    EXPECT_NEAR(qRed(c), bx * 25, 6) << "at " << x << "," << y;
    EXPECT_NEAR(qGreen(c), by * 25, 6) << "at " << x << "," << y;
    // Blue is the same in all blocks, so the white of an unpainted device, 255, fails here.
    EXPECT_NEAR(qBlue(c), 128, 6) << "at " << x << "," << y;
}

class ReliefTiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, a tile declined or a warning shown in one test would stay silent in the
        // next.
        vs::resetReliefRunState();
        vs::resetTileLists();
        vs::downloadServer().downloadUrl = server.url(QStringLiteral("/downloads"));
        srtm = vs::standardDataDir() + "SRTM/";
    }
    void TearDown() override {
        vs::resetReliefRunState();
        vs::resetTileLists();
        vs::downloadServer().downloadUrl.clear();
    }
    // Counts the boxes that carry a tick box, which is how the download offers show in ui.boxes.
    int questions() const {
        int n = 0;
        for (const auto& b : ui.boxes) n += b.withTick ? 1 : 0;
        return n;
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    LocalReliefServer server;
    QString srtm;
};

TEST(ReliefGrid, NamesCornersAndLandMask) {
    // Tile edges lie 0.00042 degrees south-west of the whole degrees. The edge of column 39 is
    // therefore 9.99958: longitude 9.9995 still belongs to column 38 and 9.9996 to 39.
    struct Case {
        double laenge, breite;
        const char* tile;
    } cases[] = {
        {11.4, 47.3, "39_03"},   {-180.0, 59.9, "01_01"}, {9.9995, 47.0, "38_03"},
        {9.9996, 47.0, "39_03"}, {179.9, -59.9, "72_24"}, {-70.0, -33.0, "23_19"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vs::grad2Srtm(c.laenge, c.breite), QString::fromLatin1(c.tile))
            << c.laenge << " " << c.breite;

    // Row 3 ends 15 degrees south of 60, at 45, and column 39 starts 38 * 5 degrees east of -180,
    // at 10; both less the offset.
    EXPECT_NEAR(vs::srtm2YllCorner("39_03"), 44.99958, 1e-9);
    EXPECT_NEAR(vs::srtm2XllCorner("39_03"), 9.99958, 1e-9);
    EXPECT_NEAR(vs::srtm2XllCorner("01_24"), -180.00042, 1e-9);
    EXPECT_NEAR(vs::srtm2YllCorner("01_24"), -60.00042, 1e-9);

    const QString mask = vs::getWorldPattern();
    // One character per tile: 72 columns by 24 rows.
    EXPECT_EQ(mask.size(), 1728);
    EXPECT_EQ(mask.count(QLatin1Char('#')), 874);
    EXPECT_EQ(mask.count(QLatin1Char(' ')), 1728 - 874);
    EXPECT_FALSE(vs::isOcean("39_03"));
    EXPECT_TRUE(vs::isOcean("01_24"));
    EXPECT_FALSE(vs::isOcean("01_02"));  // first of row 2
    EXPECT_TRUE(vs::isOcean("72_01"));
    EXPECT_TRUE(vs::isOcean("05_25"));  // beyond the grid
    EXPECT_TRUE(vs::isOcean("00_00"));
}

TEST_F(ReliefTiles, SeaAndPresentTilesNeedNoDownload) {
    EXPECT_EQ(vs::testBmp(-30.0, 40.0), "OCEAN");  // the open Atlantic
    for (const char* suffix : {".jpg", "_2000.jpg", "_500.jpg"})
        savePicture(srtm + "srtm_39_03" + suffix, blockPicture(50));
    EXPECT_EQ(vs::testBmp(11.4, 47.3), srtm + "srtm_39_03.jpg");
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ReliefTiles, MissingMapListWarnsOnceAndOffersNothing) {
    savePicture(srtm + "srtm_39_03.jpg", blockPicture(50));  // only one of three
    EXPECT_EQ(vs::testBmp(11.4, 47.3), "");
    EXPECT_EQ(vs::testBmp(6.0, 47.3), "");
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.notices.size(), 1);
    EXPECT_TRUE(server.targets.isEmpty());
}

TEST_F(ReliefTiles, MissingPicturesAreDownloadedAfterConsent) {
    QTemporaryDir src;
    QVariantList names;
    for (const char* name : {"SRTM_39_03.JPG", "SRTM_39_03_2000.JPG", "SRTM_39_03_500.JPG"}) {
        savePicture(src.filePath(name), blockPicture(50));
        names << name;
    }
    ASSERT_TRUE(vs::createZip(src.filePath("a.zip"), src.path(), names));
    QFile zip(src.filePath("a.zip"));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray archive = zip.readAll();
    // The request must name the tile's archive; what follows the ampersand is left open. Any other
    // address gets 404, so a wrong path cannot pass.
    server.handler = [&](const QByteArray& target) {
        if (target.startsWith("/downloads/getfile.php?file=managed/SRTM/SRTM_39_03.ZIP&"))
            return LocalReliefServer::Answer{200, archive};
        return LocalReliefServer::Answer{404, "no"};
    };
    vs::setMapListText("SRTM_38_03.ZIP SRTM_39_03.ZIP");
    // The answers are used in order: yes for 39_03, no for 38_03, the tile at 6 degrees east.
    ui.answers = {vs::mb::kIdYes, vs::mb::kIdNo};
    // Texts and language are global and the test switches them, so they are put back below.
    const vs::TextTable savedTexts = vs::currentTexts();
    const QString savedLanguage = vs::currentLanguage();
    ASSERT_TRUE(vs::loadLanguage(QStringLiteral("ENG")));

    EXPECT_EQ(vs::testBmp(11.4, 47.3), srtm + "srtm_39_03.jpg");
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(ui.boxes[0].text, vs::pdbTxt1(99617, QStringLiteral("39_03")));
    // The download's window speaks the pilot's language.
    QList<QStringList> lines;
    for (const vs::ProgressSpec& spec : std::as_const(ui.progressSpecs))
        if (spec.lines.size() == 1) lines << spec.lines;
    EXPECT_EQ(lines, QList<QStringList>{{"The relief map 39_03"}});
    EXPECT_TRUE(ui.progressSteps.contains("...is downloaded once")) << ui.progressSteps.join('|').toStdString();
    EXPECT_TRUE(ui.progressSteps.contains("...is unpacked"));
    vs::setCurrentTexts(savedTexts, savedLanguage);
    for (const char* suffix : {".jpg", "_2000.jpg", "_500.jpg"})
        EXPECT_TRUE(QFile::exists(srtm + "srtm_39_03" + suffix)) << suffix;
    EXPECT_EQ(vs::testBmp(11.5, 47.5), srtm + "srtm_39_03.jpg");

    // Declined once, the tile is not offered again in this run.
    EXPECT_EQ(vs::testBmp(6.0, 47.3), "");
    EXPECT_EQ(vs::testBmp(6.0, 47.3), "");
    EXPECT_EQ(questions(), 2);
    // One request in total: the declined tile and the repeated lookup sent none.
    EXPECT_EQ(server.targets.size(), 1);
}

TEST_F(ReliefTiles, ServerErrorIsReportedAndOldPicturesStay) {
    // One picture of three makes the set incomplete, so the download is offered although a picture
    // exists.
    savePicture(srtm + "srtm_39_03.jpg", blockPicture(50));
    server.handler = [](const QByteArray&) { return LocalReliefServer::Answer{500, "broken"}; };
    vs::setMapListText("39_03");
    ui.answers = {vs::mb::kIdYes};
    EXPECT_EQ(vs::testBmp(11.4, 47.3), "");
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(ui.boxes[1].text.startsWith(vs::pdbTxt2(99621, QStringLiteral("srtm_39_03.jpg"), QStringLiteral("39_03"))))
        << ui.boxes[1].text.toStdString();
    EXPECT_TRUE(QFile::exists(srtm + "srtm_39_03.jpg"));
}

TEST_F(ReliefTiles, PictureKnowsItsRectangle) {
    savePicture(srtm + "srtm_39_03.jpg", blockPicture(60));
    savePicture(srtm + "srtm_39_03_2000.jpg", blockPicture(60));
    savePicture(vs::dataDir() + "ocean.jpg", blockPicture(60));

    vs::SrtmBmp full("39_03");
    ASSERT_TRUE(full.loaded());
    EXPECT_EQ(full.fullPath(), srtm + "srtm_39_03.jpg");
    EXPECT_NEAR(full.breiteLL(), 44.99958, 1e-9);
    EXPECT_NEAR(full.breiteUR(), 49.99958, 1e-9);
    EXPECT_NEAR(full.laengeLL(), 9.99958, 1e-9);
    EXPECT_NEAR(full.laengeUR(), 14.99958, 1e-9);
    EXPECT_EQ(full.laenge2X(full.laengeLL()), 0);
    EXPECT_EQ(full.breite2Y(full.breiteUR()), 0);
    // The scale comes from the tile's nominal 6000 pixels for five degrees, not from the 60-pixel
    // picture on disk.
    EXPECT_EQ(full.laenge2X(full.laengeUR()), 6000);
    EXPECT_TRUE(full.inTile(47.0, 11.0));
    EXPECT_TRUE(full.inTile(full.breiteLL(), full.laengeUR()));
    EXPECT_FALSE(full.inTile(50.5, 11.0));
    EXPECT_EQ(full.asString().value(), srtm +
                                           "srtm_39_03.jpg\r\n  44.99958 /    9.99958\r\n"
                                           "  49.99958 /   14.99958");

    vs::SrtmBmp medium("39_03", 2000);
    EXPECT_EQ(medium.fullPath(), srtm + "srtm_39_03_2000.jpg");
    EXPECT_DOUBLE_EQ(medium.cellSize(), 0.0025);
    EXPECT_NEAR(medium.laengeUR(), 14.99958, 1e-9);

    // The ocean picture is shared, while the corners still come from the tile's name.
    vs::SrtmBmp sea("38_01", 500, true);
    EXPECT_EQ(sea.fullPath(), vs::dataDir() + "ocean.jpg");
    EXPECT_NEAR(sea.laengeLL(), vs::srtm2XllCorner("38_01"), 1e-9);

    // With no picture on disk the eastern edge is zero and the cut is a null image.
    vs::SrtmBmp missing("40_03", 500);
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.laengeUR(), 0.0);
    EXPECT_TRUE(missing.getPart().isNull());
}

TEST_F(ReliefTiles, PartsAreCutAndPlacedAtTheRightPixels) {
    // 500 pixels for five degrees make 100 pixels a degree, so a block is half a degree wide.
    savePicture(srtm + "srtm_39_03_500.jpg", blockPicture(500));
    vs::SrtmBmp bmp("39_03", 500);
    ASSERT_TRUE(bmp.loaded());

    // A map area inside the tile: the cut is that area, drawn over the whole device.
    bmp.setLaengeMin(11.0);
    bmp.setLaengeMax(12.0);
    bmp.setBreiteMin(46.0);
    bmp.setBreiteMax(47.0);
    QImage part = bmp.getPart();
    ASSERT_EQ(part.size(), QSize(100, 100));
    expectBlock(part, 5, 5, 2, 6);  // picture pixel (105, 305)
    QImage device(200, 100, QImage::Format_RGB32);
    device.fill(Qt::white);
    {
        QPainter painter(&device);
        bmp.showPartEx(painter, 0, 0, 200, 100, true);
    }
    // The part of 100 pixels is stretched to 200 across: device (25, 25) is part (12, 25), picture
    // (112, 325), block (2, 6).
    expectBlock(device, 25, 25, 2, 6);
    expectBlock(device, 175, 75, 3, 7);

    // The tile's western part lies outside: it is drawn from the device's left edge and
    // ends where the tile ends.
    bmp.setLaengeMin(12.5);
    bmp.setLaengeMax(17.5);
    bmp.setPartEx();
    EXPECT_EQ(bmp.cropArea().size(), QSize(250, 100));
    device = QImage(500, 100, QImage::Format_RGB32);
    device.fill(Qt::white);
    {
        QPainter painter(&device);
        bmp.showPartEx(painter, 0, 0, 500, 100);
    }
    // Device x 10 is picture x 260, block 5; x 240 is 490, block 9; x 260 is past the edge at 250
    // and stays white.
    expectBlock(device, 10, 50, 5, 7);
    expectBlock(device, 240, 50, 9, 7);
    EXPECT_EQ(device.pixel(260, 50), qRgb(255, 255, 255));

    // The whole tile inside a larger map area lands at its place in the device rectangle.
    bmp.setLaengeMin(5.0);
    bmp.setLaengeMax(20.0);
    bmp.setBreiteMin(40.0);
    bmp.setBreiteMax(55.0);
    device = QImage(300, 300, QImage::Format_RGB32);
    device.fill(Qt::white);
    {
        QPainter painter(&device);
        // The last argument makes the call work out the cut from the new limits; setPartEx was not
        // called for them.
        bmp.showPartEx(painter, 0, 0, 300, 300, true);
    }
    EXPECT_EQ(bmp.cropArea().size(), QSize(500, 500));
    // 300 pixels for 15 degrees make 20 a degree. The tile starts 5 degrees from the left and top,
    // so it fills 100 to 200 both ways.
    expectBlock(device, 103, 103, 0, 0);
    expectBlock(device, 196, 196, 9, 9);
    EXPECT_EQ(device.pixel(97, 150), qRgb(255, 255, 255));
    EXPECT_EQ(device.pixel(150, 203), qRgb(255, 255, 255));

    // An area that the tile does not reach leaves the previous part.
    bmp.setLaengeMin(30.0);
    bmp.setLaengeMax(31.0);
    bmp.setPartEx();
    EXPECT_EQ(bmp.cropArea().size(), QSize(500, 500));
}

TEST(ReliefTileSet, NeighbourhoodWrapsAndSortsByDistance) {
    const vs::SrtmTileSet set("39_03");
    const QVariantList tiles = set.tiles();
    // Seven columns to either side and four rows up and down: 15 * 9 = 135. Row 3 less 4 is -1,
    // which wraps to 23.
    ASSERT_EQ(tiles.size(), 135);
    QSet<int> columns, rows;
    for (const QVariant& t : tiles) {
        const QString id = t.toList().value(0).toString();
        columns << id.left(2).toInt();
        rows << id.right(2).toInt();
    }
    QSet<int> expectedColumns, expectedRows{23, 24, 1, 2, 3, 4, 5, 6, 7};
    for (int c = 32; c <= 46; ++c) expectedColumns << c;
    EXPECT_EQ(columns, expectedColumns);
    EXPECT_EQ(rows, expectedRows);
    const QVariantList first = tiles[0].toList();
    EXPECT_EQ(first.value(0).toString(), "32_23");
    EXPECT_NEAR(first.value(1).toDouble(), vs::srtm2YllCorner("32_23") + 2.5, 1e-9);
    EXPECT_EQ(first.value(3).toInt(), 0);

    const QVariantList sorted = set.sortFrom(47.3, 11.4);
    EXPECT_EQ(sorted.value(0).toList().value(0).toString(), "39_03");
    // sortFrom returns a sorted copy; the set keeps its own order.
    EXPECT_EQ(set.tiles().value(0).toList().value(0).toString(), "32_23");

    // Across the date line the centres stay within -180..180.
    const vs::SrtmTileSet east("72_12");
    for (const QVariant& t : east.tiles()) {
        const double laenge = t.toList().value(2).toDouble();
        EXPECT_GE(laenge, -180.0);
        EXPECT_LE(laenge, 180.0);
    }
    // Column 01 follows column 72, so the nearest tile lies across the date line, one row further
    // south.
    EXPECT_EQ(east.sortFrom(-2.5, -177.5).value(0).toList().value(0).toString(), "01_13");
}

}  // namespace
