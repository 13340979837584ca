#include "windows/display/graphics.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <shapefil.h>

#include "tracks/barogram.h"

namespace vs {

QColor kitColour(int number) {
    switch (number) {
        case 0: return QColor(0, 0, 0);
        case 1: return QColor(0, 0, 200);      // vario
        case 2: return QColor(0, 140, 0);      // speed
        case 3: return QColor(0, 160, 160);
        case 4: return QColor(200, 0, 0);      // altitude
        case 5: return QColor(170, 0, 170);    // glide ratio
        case 6: return QColor(200, 160, 0);
        case 7: return QColor(255, 255, 255);
        case 11: return QColor(150, 150, 230);  // raw vario line
        case 16: return QColor(110, 70, 20);    // distance, G force
        default: return QColor(60, 60, 60);
    }
}

struct Graphics::Shape {
    QString file;
    QColor colour;
    double west = 0, south = 0, east = 0, north = 0;
    QRect area;  // device, lower-left origin
};

Graphics::Graphics(const QSize& deviceSize) {
    setDeviceSize(deviceSize);
    stringFont_.setPixelSize(10);
}

Graphics::~Graphics() {
    end();
}

void Graphics::setDeviceSize(const QSize& size) {
    end();
    const QSize s(std::max(0, size.width()), std::max(0, size.height()));
    if (s == image_.size() && !image_.isNull()) return;
    image_ = s.isEmpty() ? QImage() : QImage(s, QImage::Format_RGB32);
    clipped_ = false;
}

void Graphics::begin() {
    if (painter_ || image_.isNull()) return;
    painter_ = std::make_unique<QPainter>(&image_);
    if (clipped_) painter_->setClipRect(clipRect_);
}

void Graphics::end() {
    if (!painter_) return;
    painter_->end();
    painter_.reset();
}

bool Graphics::active() const {
    return painter_ != nullptr;
}

QPainter& Graphics::painter() {
    begin();
    return *painter_;
}

// ---- world system ---------------------------------------------------------------------------

void Graphics::setWorldSystem(double scaleX, double scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Graphics::setWorldOrigin(double x, double y) {
    originX_ = x;
    originY_ = y;
}

double Graphics::worldX(double deviceX) const {
    return scaleX_ == 0.0 ? 0.0 : (deviceX - originX_) / scaleX_;
}

double Graphics::worldY(double deviceY) const {
    return scaleY_ == 0.0 ? 0.0 : (deviceY - originY_) / scaleY_;
}

namespace {
int roundToInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -2.0e9, 2.0e9)));
}
}  // namespace

int Graphics::getPhysCoordX(double worldX) const {
    return roundToInt(physX(worldX));
}
int Graphics::getPhysCoordY(double worldY) const {
    return roundToInt(physY(worldY));
}
int Graphics::getWorldCoordX(double deviceX) const {
    return roundToInt(worldX(deviceX));
}
int Graphics::getWorldCoordY(double deviceY) const {
    return roundToInt(worldY(deviceY));
}

QPointF Graphics::qt(double wx, double wy) const {
    return toQt(physX(wx), physY(wy));
}

// ---- state ----------------------------------------------------------------------------------

void Graphics::setClipRegion(double x, double y, double width, double height) {
    if (x <= 0 && y <= 0 && width >= getDeviceWidth() && height >= getDeviceHeight()) {
        resetClip();
        return;
    }
    clipped_ = true;
    clipRect_ = qtRect(x, y, std::max(0.0, width), std::max(0.0, height), getDeviceHeight());
    if (painter_) painter_->setClipRect(clipRect_);
}

void Graphics::resetClip() {
    clipped_ = false;
    if (painter_) painter_->setClipping(false);
}

void Graphics::paintEraseCanvas() {
    if (image_.isNull()) return;
    QPainter& p = painter();
    p.save();
    p.setClipping(false);
    p.fillRect(image_.rect(), background_);
    p.restore();
}

QPen Graphics::pen() const {
    QPen pen(lineColour_, std::max(0.0, lineWidth_));
    pen.setStyle(linePattern_ == 0 ? Qt::SolidLine : (linePattern_ == 1 ? Qt::DotLine : Qt::DashLine));
    return pen;
}

// ---- lines and strings ----------------------------------------------------------------------

void Graphics::paintLine(double x1, double y1, double x2, double y2) {
    if (image_.isNull()) return;
    QPainter& p = painter();
    p.setPen(pen());
    p.drawLine(qt(x1, y1), qt(x2, y2));
}

void Graphics::setStringFont(int pixelSize, bool bold) {
    stringFont_.setPixelSize(std::max(1, pixelSize));
    stringFont_.setBold(bold);
}

void Graphics::paintString(double x, double y, const QString& text) {
    if (image_.isNull() || text.isEmpty()) return;
    QPainter& p = painter();
    p.setFont(stringFont_);
    p.setPen(stringColour_);
    p.drawText(qt(x, y), text);
}

double Graphics::getStringWidth(const QString& text) const {
    const double pixels = QFontMetricsF(stringFont_).horizontalAdvance(text);
    return scaleX_ == 0.0 ? 0.0 : pixels / scaleX_;
}

// ---- charts ---------------------------------------------------------------------------------

QPointF Graphics::chartPoint(double ox, double oy, const ChartParams& params, double x, double y) {
    // The value range spans the plot from the origin's own unit to its right end, so a
    // chart's values and the program's placements on its axis (origin + value / scale) agree.
    const double left = ox + params.xLeft - 1;
    const double right = ox + params.xRight;
    const double dx = params.xMax - params.xMin;
    const double dy = params.yMax - params.yMin;
    const double wx = dx == 0.0 ? left : left + (x - params.xMin) * (right - left) / dx;
    const double low = oy + params.bandLow;
    const double high = oy + params.bandHigh;
    const double wy = dy == 0.0 ? low : low + (y - params.yMin) * (high - low) / dy;
    return {wx, wy};
}

namespace {

QString stripLabel(const QString& label) {
    return label.trimmed();
}

// Steps of the grid from the first multiple of step at or above the minimum.
template <class F>
void forEachStep(double min, double max, double step, F f) {
    if (step <= 0 || max < min) return;
    const double span = max - min;
    if (span / step > 2000) return;  // a degenerate description; nothing sensible to draw
    double v = std::ceil(min / step - 1e-9) * step;
    for (; v <= max + step * 1e-9; v += step) f(v == 0 ? 0.0 : v);
}

// The axis labels' font grows with the plot's height, within what stays readable.
QFont chartFont(const QFont& base, double plotHeight) {
    QFont font = base;
    font.setPixelSize(std::clamp(static_cast<int>(std::lround(plotHeight / 12.0)), 8, 11));
    return font;
}

}  // namespace

double Graphics::chartYLabelWidth(double oy, const ChartParams& params) const {
    if (!params.yLabel) return 0;
    const double height = std::abs(physY(oy + params.bandHigh) - physY(oy + params.bandLow));
    const QFontMetricsF metrics(chartFont(stringFont_, height));
    double widest = 0;
    forEachStep(params.yMin, params.yMax, params.yStep,
                [&](double v) { widest = std::max(widest, metrics.horizontalAdvance(stripLabel(params.yLabel(v)))); });
    return widest;
}

void Graphics::paintChartEmpty(double ox, double oy, const ChartParams& params) {
    if (image_.isNull()) return;
    QPainter& p = painter();
    p.save();
    const QPointF lowLeft = qt(ox + params.xLeft, oy + params.bandLow);
    const QPointF highRight = qt(ox + params.xRight, oy + params.bandHigh);
    const QRectF plot = QRectF(lowLeft, highRight).normalized();
    if (plot.width() <= 0 || plot.height() <= 0) {
        p.restore();
        return;
    }
    p.fillRect(plot, params.background);

    const QFont font = chartFont(stringFont_, plot.height());
    p.setFont(font);
    const QFontMetricsF metrics(font);

    // Grid and labels of the y axis, from the bottom up. A label too close to the one below
    // it is left out (its grid line stays), so that a low band never piles them up.
    p.setPen(QPen(params.gridColour, 0));
    double lastLabelY = std::numeric_limits<double>::infinity();
    forEachStep(params.yMin, params.yMax, params.yStep, [&](double v) {
        const double y = qt(0, chartPoint(ox, oy, params, params.xMin, v).y()).y();
        p.setPen(QPen(params.gridColour, 0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (params.yLabel) {
            const QString label = stripLabel(params.yLabel(v));
            if (!label.isEmpty() && std::abs(lastLabelY - y) >= metrics.height()) {
                lastLabelY = y;
                p.setPen(Qt::black);
                const double w = metrics.horizontalAdvance(label);
                p.drawText(QPointF(plot.left() - w - 3, y + metrics.ascent() / 2 - 1), label);
            }
        }
    });
    // Grid and labels of the x axis; a label that would touch the one before is left out, and
    // none is drawn where the next band below leaves no room for the row (a label would sit
    // half under it). The last ones are moved left to show whole at the picture's right edge.
    const bool xLabels = params.xLabelRoom < 0 || params.xLabelRoom >= metrics.height();
    const double rightEdge = image_.width() - 1;
    double lastLabelRight = -std::numeric_limits<double>::infinity();
    forEachStep(params.xMin, params.xMax, params.xStep, [&](double v) {
        const double x = qt(chartPoint(ox, oy, params, v, params.yMin).x(), 0).x();
        if (x < plot.left() - 0.5 || x > plot.right() + 0.5) return;
        p.setPen(QPen(params.gridColour, 0));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        if (params.xLabel && xLabels) {
            const QString label = stripLabel(params.xLabel(v));
            if (!label.isEmpty()) {
                p.setPen(QColor(60, 60, 60));
                const double w = metrics.horizontalAdvance(label);
                const double left = std::min(x - w / 2, rightEdge - w);
                if (left < lastLabelRight + metrics.averageCharWidth()) return;
                lastLabelRight = left + w;
                p.drawText(QPointF(left, plot.bottom() + metrics.ascent() + 1), label);
            }
        }
    });
    if (params.frame) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot);
    }
    if (!params.title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(kitColour(params.curveColour));
        p.drawText(QPointF(plot.left() + 4, plot.top() + QFontMetricsF(bold).ascent() + 2),
                   params.title);
    }
    p.restore();
}

QList<QPointF> Graphics::devicePoints(double ox, double oy, const ChartParams& params,
                                      const QList<ChartPoint>& series) const {
    QList<QPointF> points;
    points.reserve(series.size());
    for (const ChartPoint& c : series) {
        const QPointF w = chartPoint(ox, oy, params, c.x, c.y);
        points.append(qt(w.x(), w.y()));
    }
    // Many more points than pixel columns: keep per column the first, lowest, highest and
    // last point, which draws the same picture far faster.
    const double width = std::abs(params.xRight - params.xLeft) * scaleX_;
    if (points.size() <= std::max(64.0, 4 * width)) return points;
    QList<QPointF> reduced;
    reduced.reserve(static_cast<qsizetype>(4 * width) + 8);
    int column = std::numeric_limits<int>::min();
    QPointF first, low, high, last;
    auto flush = [&] {
        if (column == std::numeric_limits<int>::min()) return;
        reduced.append(first);
        if (low.y() <= high.y()) {
            reduced.append(low);
            reduced.append(high);
        } else {
            reduced.append(high);
            reduced.append(low);
        }
        reduced.append(last);
    };
    for (const QPointF& pt : points) {
        const int c = static_cast<int>(std::floor(pt.x()));
        if (c != column) {
            flush();
            column = c;
            first = low = high = last = pt;
        } else {
            if (pt.y() < low.y()) low = pt;
            if (pt.y() > high.y()) high = pt;
            last = pt;
        }
    }
    flush();
    return reduced;
}

void Graphics::clipToPlot(double ox, double oy, const ChartParams& params) {
    QPainter& p = painter();
    const QRectF plot =
        QRectF(qt(ox + params.xLeft - 1, oy + params.bandLow), qt(ox + params.xRight, oy + params.bandHigh))
            .normalized();
    p.setClipRect(clipped_ ? plot.intersected(clipRect_) : plot);
}

void Graphics::paintChartLine(double ox, double oy, const ChartParams& params,
                              const QList<ChartPoint>& series, const QColor& colour) {
    if (image_.isNull() || series.isEmpty()) return;
    const QList<QPointF> points = devicePoints(ox, oy, params, series);
    QPainter& p = painter();
    p.save();
    clipToPlot(ox, oy, params);
    QPen pen(colour, std::max(1.0, lineWidth_));
    p.setPen(pen);
    p.drawPolyline(points.constData(), static_cast<int>(points.size()));
    p.restore();
}

void Graphics::paintChartIntegral(double ox, double oy, const ChartParams& params,
                                  const QList<ChartPoint>& series, const QColor& fill) {
    if (image_.isNull() || series.isEmpty()) return;
    QList<QPointF> points = devicePoints(ox, oy, params, series);
    const double base = qt(0, chartPoint(ox, oy, params, 0, params.yMin).y()).y();
    QPolygonF area;
    area.reserve(points.size() + 2);
    area.append(QPointF(points.first().x(), base));
    for (const QPointF& pt : points) area.append(pt);
    area.append(QPointF(points.last().x(), base));
    QPainter& p = painter();
    p.save();
    clipToPlot(ox, oy, params);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(area);
    p.restore();
}

void Graphics::paintChartSpline(double ox, double oy, const ChartParams& params,
                                const QList<ChartPoint>& series, double smoothing,
                                const QColor& colour) {
    if (image_.isNull() || series.size() < 2) return;
    // One point per two pixel columns (averaged), then a moving average whose width grows
    // with the smoothing, then a cardinal spline through what is left.
    QList<QPointF> raw;
    raw.reserve(series.size());
    for (const ChartPoint& c : series) {
        const QPointF w = chartPoint(ox, oy, params, c.x, c.y);
        raw.append(qt(w.x(), w.y()));
    }
    QList<QPointF> pts;
    pts.reserve(raw.size());
    double bucket = std::floor(raw.first().x() / 2.0);
    QPointF sum(0, 0);
    int n = 0;
    for (const QPointF& pt : raw) {
        const double b = std::floor(pt.x() / 2.0);
        if (b != bucket && n > 0) {
            pts.append(sum / n);
            sum = QPointF(0, 0);
            n = 0;
            bucket = b;
        }
        sum += pt;
        ++n;
    }
    if (n > 0) pts.append(sum / n);
    const int half = std::max(0, static_cast<int>(std::lround(smoothing / 2.0)));
    if (half > 0 && pts.size() > 2) {
        QList<QPointF> smooth;
        smooth.reserve(pts.size());
        // Running sums keep the average cheap for long series.
        QList<double> prefix(pts.size() + 1, 0.0);
        for (qsizetype i = 0; i < pts.size(); ++i) prefix[i + 1] = prefix[i] + pts[i].y();
        for (qsizetype i = 0; i < pts.size(); ++i) {
            const qsizetype a = std::max<qsizetype>(0, i - half);
            const qsizetype b = std::min<qsizetype>(pts.size() - 1, i + half);
            smooth.append(QPointF(pts[i].x(), (prefix[b + 1] - prefix[a]) / double(b - a + 1)));
        }
        pts = smooth;
    }
    QPainterPath path(pts.first());
    const double tension = 0.5;
    for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
        const QPointF p0 = pts[std::max<qsizetype>(0, i - 1)];
        const QPointF p1 = pts[i];
        const QPointF p2 = pts[i + 1];
        const QPointF p3 = pts[std::min<qsizetype>(pts.size() - 1, i + 2)];
        const QPointF c1 = p1 + (p2 - p0) * (tension / 3.0);
        const QPointF c2 = p2 - (p3 - p1) * (tension / 3.0);
        path.cubicTo(c1, c2, p2);
    }
    QPainter& p = painter();
    p.save();
    clipToPlot(ox, oy, params);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, std::max(1.0, lineWidth_) + 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

// ---- geometry -------------------------------------------------------------------------------

bool Graphics::isPointInPolygon(qint64 x, qint64 y, const QList<QPair<qint32, qint32>>& polygon) {
    const qsizetype n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const qint64 xi = polygon[i].first, yi = polygon[i].second;
        const qint64 xj = polygon[j].first, yj = polygon[j].second;
        // On the edge counts as inside.
        const qint64 cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
        if (cross == 0 && std::min(xi, xj) <= x && x <= std::max(xi, xj) && std::min(yi, yj) <= y &&
            y <= std::max(yi, yj))
            return true;
        if ((yi > y) != (yj > y)) {
            const double xCross = xi + double(xj - xi) * double(y - yi) / double(yj - yi);
            if (x < xCross) inside = !inside;
        }
    }
    return inside;
}

// ---- shape files ----------------------------------------------------------------------------

Graphics::Shape& Graphics::shape(const QString& name) {
    auto& entry = shapes_[name.toUpper()];
    if (!entry) entry = std::make_shared<Shape>();
    return *entry;
}

void Graphics::setShapeFileObject(const QString& name, const QString& file) {
    shape(name).file = file;
}

void Graphics::setShapeColorNormal(const QString& name) {
    shape(name).colour = fillColour_;
}

void Graphics::setShapeSelectBox(const QString& name, double west, double south, double east,
                                 double north) {
    Shape& s = shape(name);
    s.west = west;
    s.south = south;
    s.east = east;
    s.north = north;
}

void Graphics::setShapeSelectArea(const QString& name, int x, int y, int width, int height) {
    shape(name).area = QRect(x, y, width, height);
}

bool Graphics::paintShapeFigures(const QString& name) {
    const Shape& s = shape(name);
    if (image_.isNull() || s.area.isEmpty() || s.east <= s.west || s.north <= s.south)
        return false;
    SHPHandle handle = SHPOpen(QFile::encodeName(s.file).constData(), "rb");
    if (!handle) return false;
    int count = 0;
    int type = 0;
    SHPGetInfo(handle, &count, &type, nullptr, nullptr);
    const QRectF target = qtRect(s.area.x(), s.area.y(), s.area.width(), s.area.height(),
                                 getDeviceHeight());
    auto toDevice = [&](double lon, double lat) {
        return QPointF(target.left() + (lon - s.west) / (s.east - s.west) * target.width(),
                       target.bottom() - (lat - s.south) / (s.north - s.south) * target.height());
    };
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int i = 0; i < count; ++i) {
        SHPObject* object = SHPReadObject(handle, i);
        if (!object) continue;
        const bool overlaps = object->dfXMax >= s.west && object->dfXMin <= s.east &&
                              object->dfYMax >= s.south && object->dfYMin <= s.north;
        if (overlaps && object->nVertices > 0 &&
            (object->nSHPType == SHPT_POLYGON || object->nSHPType == SHPT_POLYGONZ ||
             object->nSHPType == SHPT_POLYGONM)) {
            for (int part = 0; part < std::max(1, object->nParts); ++part) {
                const int from = object->nParts > 0 ? object->panPartStart[part] : 0;
                const int to = (object->nParts > 0 && part + 1 < object->nParts)
                                   ? object->panPartStart[part + 1]
                                   : object->nVertices;
                if (to - from < 3) continue;
                QPolygonF ring;
                ring.reserve(to - from);
                for (int v = from; v < to; ++v)
                    ring.append(toDevice(object->padfX[v], object->padfY[v]));
                path.addPolygon(ring);
                path.closeSubpath();
            }
        }
        SHPDestroyObject(object);
    }
    SHPClose(handle);
    QPainter& p = painter();
    p.save();
    p.setClipRect(target);
    p.setPen(Qt::NoPen);
    p.setBrush(s.colour);
    p.drawPath(path);
    p.restore();
    return true;
}

}  // namespace vs
