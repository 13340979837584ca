// The graphics kit: world and device coordinates and their inverses, y pointing up, clip
// regions from the lower-left corner, chart frames and curves, points in polygons.

#include "windows/display/graphics.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "display_test_support.h"
#include "tracks/barogram.h"

namespace vs {
namespace {

TEST(GraphicsKit, WorldAndDeviceAreExactInversesBothWays) {
    for (const QSize size : {QSize(1600, 1000), QSize(700, 400), QSize(1000, 500)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        Graphics g(size);
        g.setWorldSystem(size.width() / 1000.0, size.height() / 1000.0);
        g.setWorldOrigin(0, 0);
        for (double w = 0; w <= 1000; w += 0.25) {
            EXPECT_NEAR(g.worldX(g.physX(w)), w, 1e-9);
            EXPECT_NEAR(g.worldY(g.physY(w)), w, 1e-9);
        }
        for (int d = 0; d <= size.width(); ++d) EXPECT_NEAR(g.physX(g.worldX(d)), d, 1e-9);
        // Whole numbers: from the coarser grid to the finer one and back is exact.
        if (g.scaleX() >= 1) {
            for (int w = 0; w <= 1000; ++w) EXPECT_EQ(g.getWorldCoordX(g.getPhysCoordX(w)), w);
        } else {
            for (int d = 0; d <= size.width(); ++d) EXPECT_EQ(g.getPhysCoordX(g.getWorldCoordX(d)), d);
        }
        if (g.scaleY() >= 1) {
            for (int w = 0; w <= 1000; ++w) EXPECT_EQ(g.getWorldCoordY(g.getPhysCoordY(w)), w);
        } else {
            for (int d = 0; d <= size.height(); ++d) EXPECT_EQ(g.getPhysCoordY(g.getWorldCoordY(d)), d);
        }
        EXPECT_EQ(g.getWorldCoordX(size.width()), 1000);
        EXPECT_EQ(g.getWorldCoordY(size.height()), 1000);
    }
}

TEST(GraphicsKit, YGrowsUpwardsAndClipsStartAtTheLowerLeft) {
    Graphics g(QSize(100, 80));
    g.setWorldSystem(0.1, 0.08);
    g.setBackgroundColor(Qt::white);
    g.paintEraseCanvas();
    g.setLineColor(Qt::red);
    g.setLineWidth(1);
    g.paintLine(0, 100, 1000, 100);  // world y 100 = device y 8, 8 rows above the bottom
    g.setClipRegion(0, 0, 20, 20);
    g.painter().fillRect(QRect(0, 0, 100, 80), Qt::blue);  // only the lower-left 20 x 20
    g.end();
    const QImage& image = g.image();
    EXPECT_EQ(test::pixelAt(image, 50, 8), QColor(Qt::red));
    EXPECT_EQ(test::pixelAt(image, 5, 5), QColor(Qt::blue));
    EXPECT_EQ(test::pixelAt(image, 5, 30), QColor(Qt::white));
    EXPECT_EQ(test::pixelAt(image, 30, 5), QColor(Qt::white));
    EXPECT_EQ(test::pixelAt(image, 50, 70), QColor(Qt::white));
}

TEST(GraphicsKit, PointInPolygonCountsTheOutline) {
    const QList<QPair<qint32, qint32>> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const struct {
        qint64 x, y;
        bool inside;
    } cases[] = {{50, 50, true}, {150, 50, false}, {0, 50, true}, {100, 100, true}, {-1, -1, false}, {50, 101, false}};
    for (const auto& c : cases) EXPECT_EQ(Graphics::isPointInPolygon(c.x, c.y, square), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(Graphics::isPointInPolygon(1, 1, {{0, 0}, {5, 5}}));
}

TEST(GraphicsKit, ChartFramePlacesValuesAndAsksLabelsFromTheBottom) {
    Graphics g(QSize(1000, 1000));
    g.setWorldSystem(1, 1);
    g.setBackgroundColor(Qt::white);
    g.paintEraseCanvas();
    ChartParams p;
    p.xLeft = 1;
    p.xRight = 800;
    p.xMin = 0;
    p.xMax = 100;
    p.xStep = 20;
    p.bandLow = 0;
    p.bandHigh = 400;
    p.yMin = 0;
    p.yMax = 40;
    p.yStep = 10;
    QList<double> asked;
    p.yLabel = [&](double v) {
        asked.append(v);
        return QStringLiteral("\t%1").arg(v);
    };
    g.paintChartEmpty(100, 50, p);
    g.paintChartLine(100, 50, p, {{0, 20}, {100, 20}}, QColor(200, 0, 0));
    g.end();
    EXPECT_EQ(asked, (QList<double>{0, 10, 20, 30, 40}));
    // Value 20 of 0..40 is half the band high: world y 50 + 200.
    EXPECT_EQ(test::pixelAt(g.image(), 500, 250), QColor(200, 0, 0));
    EXPECT_EQ(test::pixelAt(g.image(), 500, 300), p.background);
    // The value range spans the plot from the origin: x 50 of 0..100 sits at 100 + 400.
    const QPointF mid = Graphics::chartPoint(100, 50, p, 50, 0);
    EXPECT_DOUBLE_EQ(mid.x(), 500);
    EXPECT_DOUBLE_EQ(mid.y(), 50);
}

// Rows of the image between x0 and x1 holding a dark pixel, as runs of touching rows.
int darkRowRuns(const QImage& image, int x0, int x1, int y0, int y1) {
    int runs = 0;
    bool inRun = false;
    for (int y = y0; y <= y1; ++y) {
        bool dark = false;
        for (int x = x0; x <= x1 && !dark; ++x) dark = QColor(image.pixel(x, y)).lightness() < 100;
        if (dark && !inRun) ++runs;
        inRun = dark;
    }
    return runs;
}

TEST(GraphicsKit, AxisLabelsOfALowBandDoNotPileUp) {
    Graphics g(QSize(600, 300));
    g.setWorldSystem(1, 1);
    g.setBackgroundColor(Qt::white);
    g.paintEraseCanvas();
    ChartParams p;
    p.xLeft = 1;
    p.xRight = 400;
    p.xMax = 100;
    p.xStep = 2;  // fifty labels for 400 pixels
    p.xLabel = [](double v) { return QStringLiteral("%1 s").arg(v); };
    p.bandLow = 100;
    p.bandHigh = 148;
    p.yMax = 80;
    p.yStep = 10;  // nine speed labels on 48 pixels
    QList<double> asked;
    p.yLabel = [&](double v) {
        asked.append(v);
        return QStringLiteral("%1 km/h").arg(v);
    };
    g.paintChartEmpty(100, 0, p);
    g.end();
    EXPECT_EQ(asked.size(), 9);  // every label is asked for, as the kinds count on it
    const QImage& image = g.image();
    if (const QString folder = qEnvironmentVariable("VS_GRAB_DIR"); !folder.isEmpty())
        image.save(folder + QStringLiteral("/chart_axes.png"));
    // Left of the plot the labels stand apart: several runs of text, none merged into one.
    const int yRuns = darkRowRuns(image, 40, 97, 140, 205);
    EXPECT_GE(yRuns, 3);
    EXPECT_LE(yRuns, 5);
    // Below the plot: separate labels with gaps between them.
    int xRuns = 0;
    bool inRun = false;
    for (int x = 95; x < 510; ++x) {
        bool dark = false;
        for (int y = 200; y < 212 && !dark; ++y) dark = QColor(image.pixel(x, y)).lightness() < 100;
        if (dark && !inRun) ++xRuns;
        inRun = dark;
    }
    EXPECT_GE(xRuns, 4);
}

// Charts stacked in a low pane: a band whose gap to the one below is smaller than a label row
// shows no x labels (they would sit half under the next chart); the lowest band shows them.
TEST(GraphicsKit, XLabelsOnlyWhereTheBandBelowLeavesThemRoom) {
    for (const double room : {4.0, -1.0}) {
        SCOPED_TRACE(room);
        Graphics g(QSize(600, 300));
        g.setWorldSystem(1, 1);
        g.setBackgroundColor(Qt::white);
        g.paintEraseCanvas();
        ChartParams p;
        p.xRight = 400;
        p.xMax = 100;
        p.xStep = 20;
        p.xLabel = [](double v) { return QStringLiteral("%1 s").arg(v); };
        p.bandLow = 100;
        p.bandHigh = 148;
        p.xLabelRoom = room;
        p.frame = false;
        g.paintChartEmpty(100, 0, p);
        g.end();
        const int rows = darkRowRuns(g.image(), 95, 510, 200, 215);
        if (room < 0) EXPECT_GE(rows, 1);
        else EXPECT_EQ(rows, 0);
    }
}

TEST(GraphicsKit, FilledAreaStaysInItsPlotAndSplineFollowsTheSeries) {
    Graphics g(QSize(400, 400));
    g.setWorldSystem(0.4, 0.4);
    g.setBackgroundColor(Qt::white);
    g.paintEraseCanvas();
    ChartParams p;
    p.xRight = 900;
    p.xMax = 10;
    p.bandLow = 100;
    p.bandHigh = 500;
    p.yMax = 100;
    // Values far above the axis: the area must not spill above the band.
    g.paintChartIntegral(0, 0, p, {{0, 500}, {10, 500}}, QColor(100, 80, 0));
    QList<ChartPoint> wave;
    for (int i = 0; i <= 100; ++i) wave.append({i / 10.0, 50.0});
    g.paintChartSpline(0, 0, p, wave, 10, QColor(0, 0, 200));
    g.end();
    EXPECT_EQ(test::pixelAt(g.image(), 200, 100), QColor(100, 80, 0));  // world y 250: inside
    EXPECT_EQ(test::pixelAt(g.image(), 200, 260), QColor(Qt::white));   // world y 650: above the band
    EXPECT_TRUE(test::colourNear(g.image(), 200, 120, QColor(0, 0, 200), 2, 160));  // world y 300 = 50
}

}  // namespace
}  // namespace vs
