#pragma once
// The graphics kit of the flight displays: one drawing object per pane that owns the pane's
// backing picture and paints into it in two coordinate systems.
//
// Device coordinates are pixels of the picture, counted from its LOWER-LEFT corner with y
// growing upwards. World coordinates are device coordinates divided by the world system's
// scales and shifted by its origin (the displays use scales width / 1000 and height / 1000,
// so the world is 1000 x 1000 whatever the pane's size). Qt paints y-down; toQt() is the
// one place where the kit's y turns into Qt's.
//
//   Graphics g(QSize(1600, 1000));
//   g.setWorldSystem(1.6, 1.0); g.setWorldOrigin(0, 0);
//   g.physX(500.0);             // 800.0, exact inverse of worldX(800.0)
//   g.paintLine(0, 0, 1000, 1000);  // world coordinates
//
// Charts are painted from a ChartParams description: frame, grid, axis labels, title, and
// the curve primitives (line, filled area, cardinal spline). User-interface thread only.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

namespace vs {

struct ChartPoint;

// What one chart (or the map frame) is painted from: the positions of the kit's chart
// description that the displays use, typed.
struct ChartParams {
    using Labeller = std::function<QString(double value)>;

    double xLeft = 1;   // world x of the plot's left end, from the origin
    double xRight = 0;  // world x of the plot's right end, from the origin
    double xMin = 0;    // x value at the left end
    double xMax = 1;    // x value at the right end
    double xStep = 0;   // x grid and label interval (0: none)
    Labeller xLabel;    // x labels (none: no x labels)
    bool mapShown = false;
    double bandLow = 0;   // world y of the plot's bottom, from the origin
    double bandHigh = 0;  // world y of the plot's top, from the origin
    double yMin = 0;      // y value at the bottom
    double yMax = 1;      // y value at the top
    double yStep = 0;     // y grid and label interval (0: none)
    Labeller yLabel;      // y labels (none: no y labels)
    QString title;
    int curveColour = 0;  // the kit's colour number of the curve
    QColor background = QColor(255, 255, 218);
    QColor gridColour = QColor(218, 218, 218);
    bool frame = true;  // a black frame around the plot
    // Device pixels free below the plot for the x labels (before the next band); negative:
    // as many as they need. Where they do not fit, the band shows none.
    double xLabelRoom = -1;
};

// The kit's colour table (numbers 0..16 as the display code uses them).
QColor kitColour(int number);

class Graphics {
public:
    explicit Graphics(const QSize& deviceSize = QSize());
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // ---- device --------------------------------------------------------------------------
    // A new picture of that size (contents undefined until erased).
    void setDeviceSize(const QSize& size);
    int getDeviceWidth() const { return image_.width(); }
    int getDeviceHeight() const { return image_.height(); }
    const QImage& image() const { return image_; }

    // Starts and ends painting into the picture; the operations below start a painter of
    // their own when none is active. end() must come before the picture is read.
    void begin();
    void end();
    bool active() const;
    QPainter& painter();

    // ---- world system --------------------------------------------------------------------
    void setWorldSystem(double scaleX, double scaleY);
    void setWorldOrigin(double x, double y);  // device pixels of world 0, 0
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // Exact inverses of each other (up to floating-point rounding).
    double physX(double worldX) const { return originX_ + worldX * scaleX_; }
    double physY(double worldY) const { return originY_ + worldY * scaleY_; }
    double worldX(double deviceX) const;
    double worldY(double deviceY) const;
    // Whole-number forms, rounded to the nearest: from the coarser grid to the finer and
    // back gives the same number again.
    int getPhysCoordX(double worldX) const;
    int getPhysCoordY(double worldY) const;
    int getWorldCoordX(double deviceX) const;
    int getWorldCoordY(double deviceY) const;

    // Kit device point (y up) to Qt's (y down) in this picture. Whole device coordinates
    // name pixels: row y from the bottom is Qt's row height - 1 - y.
    QPointF toQt(double deviceX, double deviceY) const { return {deviceX, image_.height() - 1 - deviceY}; }
    static QPointF toQt(double deviceX, double deviceY, int deviceHeight) {
        return {deviceX, deviceHeight - 1 - deviceY};
    }
    // A device rectangle given by its lower-left corner, in Qt's coordinates.
    static QRectF qtRect(double x, double y, double width, double height, int deviceHeight) {
        return {x, deviceHeight - y - height, width, height};
    }

    // ---- state ---------------------------------------------------------------------------
    // Device rectangle from its lower-left corner; 0, 0, width, height lifts the limit.
    void setClipRegion(double x, double y, double width, double height);
    void resetClip();
    void setBackgroundColor(const QColor& colour) { background_ = colour; }
    void paintEraseCanvas();
    void setLineWidth(double width) { lineWidth_ = width; }
    void setLinePattern(int pattern) { linePattern_ = pattern; }  // 0 solid, 2 dashed
    void setLineColor(const QColor& colour) { lineColour_ = colour; }
    void setFillColor(const QColor& colour) { fillColour_ = colour; }
    void setMarkerSize(double size) { markerSize_ = size; }
    void setMarkerSurface(int surface) { markerSurface_ = surface; }
    double lineWidth() const { return lineWidth_; }
    int linePattern() const { return linePattern_; }
    QColor lineColor() const { return lineColour_; }

    // ---- lines and strings (world coordinates) -------------------------------------------
    void paintLine(double x1, double y1, double x2, double y2);
    // Pixel size of the string font (the displays' labels are small).
    void setStringFont(int pixelSize, bool bold = false);
    void setStringColor(const QColor& colour) { stringColour_ = colour; }
    // The text's baseline starts at the world point.
    void paintString(double x, double y, const QString& text);
    double getStringWidth(const QString& text) const;  // world units

    // ---- charts --------------------------------------------------------------------------
    // Frame, background, grid, axis labels and title of a chart whose origin is the world
    // point (ox, oy). Labels are asked from the lowest value upwards.
    void paintChartEmpty(double ox, double oy, const ChartParams& params);
    // The device pixels the widest of those labels of the y axis takes, in the font the chart
    // is drawn with (0 without labels).
    double chartYLabelWidth(double oy, const ChartParams& params) const;
    // The series as a polyline in the colour.
    void paintChartLine(double ox, double oy, const ChartParams& params,
                        const QList<ChartPoint>& series, const QColor& colour);
    // The area between the series and the chart's bottom, filled.
    void paintChartIntegral(double ox, double oy, const ChartParams& params,
                            const QList<ChartPoint>& series, const QColor& fill);
    // A smoothed curve through the series (a larger parameter smooths more).
    void paintChartSpline(double ox, double oy, const ChartParams& params,
                          const QList<ChartPoint>& series, double smoothing, const QColor& colour);
    // The world point of a chart value.
    static QPointF chartPoint(double ox, double oy, const ChartParams& params, double x, double y);

    // ---- geometry ------------------------------------------------------------------------
    // The point inside the closed polygon (even-odd rule; points on the outline count in).
    static bool isPointInPolygon(qint64 x, qint64 y, const QList<QPair<qint32, qint32>>& polygon);

    // ---- shape files (water bodies) -------------------------------------------------------
    // Registers a shape file under a name; painting it fills its polygons whose parts lie in
    // the selected geographic box into the selected device area (x, y from the lower-left).
    void setShapeFileObject(const QString& name, const QString& file);
    void setShapeColorNormal(const QString& name);  // the current fill colour
    void setShapeSelectBox(const QString& name, double west, double south, double east,
                           double north);
    void setShapeSelectArea(const QString& name, int x, int y, int width, int height);
    // FALSE when the file cannot be read.
    bool paintShapeFigures(const QString& name);

private:
    struct Shape;
    Shape& shape(const QString& name);
    QPointF qt(double worldX, double worldY) const;
    QPen pen() const;
    QList<QPointF> devicePoints(double ox, double oy, const ChartParams& params,
                                const QList<ChartPoint>& series) const;
    void clipToPlot(double ox, double oy, const ChartParams& params);

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    double originX_ = 0.0;
    double originY_ = 0.0;
    QColor background_ = Qt::white;
    double lineWidth_ = 1.0;
    int linePattern_ = 0;
    QColor lineColour_ = Qt::black;
    QColor fillColour_ = Qt::white;
    double markerSize_ = 1.0;
    int markerSurface_ = 0;
    QFont stringFont_;
    QColor stringColour_ = Qt::black;
    bool clipped_ = false;
    QRectF clipRect_;  // Qt coordinates
    QHash<QString, std::shared_ptr<Shape>> shapes_;
};

}  // namespace vs
