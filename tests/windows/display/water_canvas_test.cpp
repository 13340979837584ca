// The water-body canvas of a relief tile: cell names, the folder setting, and lakes read
// from shape files painted into their cells.

#include "windows/display/water_canvas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <shapefil.h>

#include "display_test_support.h"
#include "foundation/paths.h"
#include "foundation/registry.h"
#include "test_support.h"

namespace vs {
namespace {

// A shape file of one square lake.
void writeLake(const QString& file, double west, double south, double east, double north) {
    SHPHandle shp = SHPCreate(QFile::encodeName(file).constData(), SHPT_POLYGON);
    ASSERT_TRUE(shp);
    double x[] = {west, west, east, east, west};
    double y[] = {south, north, north, south, south};
    SHPObject* lake = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, nullptr);
    SHPWriteObject(shp, -1, lake);
    SHPDestroyObject(lake);
    SHPClose(shp);
}

TEST(WaterCanvas, CellsOfATile) {
    const GMemorySrtm canvas("/somewhere/srtm_39_03.jpg", QSize(500, 500), "/water");
    EXPECT_EQ(canvas.srtm(), "39_03");
    EXPECT_EQ(canvas.xll(), 10);
    EXPECT_EQ(canvas.yll(), 45);
    EXPECT_EQ(canvas.swbdPath(), "/water/");
    ASSERT_EQ(canvas.swbdTiles().size(), 25);
    EXPECT_EQ(canvas.swbdTiles()[0].file, "/water/E010N45.shp");
    EXPECT_EQ(canvas.swbdTiles()[1].file, "/water/E011N45.shp");  // the southern row first
    EXPECT_EQ(canvas.swbdTiles()[24].file, "/water/E014N49.shp");
    EXPECT_EQ(GMemorySrtm::cellFileName("/w/", -35, -8), "/w/W035S08.shp");
    EXPECT_EQ(GMemorySrtm::cellFileName("/w/", 5, -12), "/w/E005S12.shp");
}

TEST(WaterCanvas, TheFolderIsASetting) {
    test::TempProgramFolder program;
    setRegistryFile(program.file("registry.ini"));
    EXPECT_EQ(GMemorySrtm::swbdFolder(), standardDataDir() + "SWBD/");
    GMemorySrtm::setSwbdFolder("/data/water");
    EXPECT_EQ(GMemorySrtm::swbdFolder(), "/data/water/");
    EXPECT_EQ(GMemorySrtm("srtm_39_03.jpg", QSize(100, 100)).swbdPath(), "/data/water/");
    setRegistryFile(QString());
}

TEST(WaterCanvas, LakesArePaintedIntoTheirCells) {
    QTemporaryDir dir;
    writeLake(dir.path() + "/E010N45.shp", 10.2, 45.2, 10.6, 45.6);
    writeLake(dir.path() + "/E012N47.shp", 12.0, 47.0, 12.5, 47.5);
    GMemorySrtm canvas("srtm_39_03.jpg", QSize(500, 500), dir.path());
    EXPECT_FALSE(canvas.changed());
    canvas.paint();
    EXPECT_TRUE(canvas.changed());
    const QImage& image = canvas.image();
    const QColor water(113, 158, 215);
    // Cells are 100 pixels; the lake of the south-west cell fills x, y 20..60 of it.
    EXPECT_EQ(test::pixelAt(image, 40, 40), water);
    EXPECT_EQ(test::pixelAt(image, 80, 80), QColor(Qt::white));
    EXPECT_EQ(test::pixelAt(image, 220, 220), water);  // cell 2, 2: 12..12.5 E, 47..47.5 N
    EXPECT_EQ(test::pixelAt(image, 280, 280), QColor(Qt::white));

    GMemorySrtm none("srtm_39_03.jpg", QSize(500, 500), dir.path() + "/nothing");
    none.paint();
    EXPECT_FALSE(none.changed());
}

}  // namespace
}  // namespace vs
