#pragma once
// The draw objects of the flight displays: texts, rectangles, ellipses, lines and polygons
// in the pane's device coordinates (pixels from the lower-left corner, y up), and the
// extended objects the map is made of: a text with its map symbol, a poly-line whose
// segments may have colours of their own, and an ellipse and polygon that take a colour in
// place of a pen.
//
//   auto label = std::make_shared<TextObjectExtended>(QPoint(200, 300), "Kössen", font,
//                                                     Qt::black, "TRIANGLESTART");
//   label->subObjects();   // the mountain symbol
//   label->draw(ctx);      // into a Qt painter of a picture 'height' pixels high
//
// Objects are built once; destroy() releases what they own (pens, sub-objects).
// User-interface thread only.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "ui/geometry.h"

class QPainter;

namespace vs {

// Where an object is painted: the Qt painter, the height of its picture (for turning the
// kit's y-up into Qt's y-down) and the background of the window it is shown on.
struct DrawContext {
    QPainter& painter;
    int height = 0;
    QColor background = Qt::white;
};

// A rectangle in device coordinates: lower-left corner and size.
using DeviceBox = YUpRect;
// Whether the point lies in the box, edges included.
bool pointInside(const DeviceBox& box, const QPoint& point);
// The smallest box holding both; an empty box (all 0) holds nothing.
DeviceBox united(const DeviceBox& a, const DeviceBox& b);

class DrawObject;
using DrawObjectPtr = std::shared_ptr<DrawObject>;

class DrawObject {
public:
    virtual ~DrawObject();
    virtual QString className() const = 0;
    virtual QPoint origin() const { return origin_; }
    virtual QSize size() const { return size_; }
    // The box the object covers (for undrawing); by default origin and size.
    virtual DeviceBox boundingBox() const;
    // The object's TEXT, when it has one.
    virtual std::optional<QString> text() const { return std::nullopt; }
    virtual bool isTextObject() const { return false; }
    virtual QList<DrawObjectPtr> subObjects() const { return {}; }
    // TRUE when draw() paints the sub-objects as well (the surface then leaves them).
    virtual bool drawsSubObjects() const { return false; }
    // The box of the object and all its sub-objects.
    DeviceBox coveredBox() const;

    int rasterOperation() const { return rasterOperation_; }
    void setRasterOperation(int op) { rasterOperation_ = op; }

    virtual void draw(DrawContext& ctx) const = 0;
    virtual void destroy();
    bool destroyed() const { return destroyed_; }

protected:
    QPoint origin_;
    QSize size_;
    int rasterOperation_ = 0;
    bool destroyed_ = false;
};

// A shape with an optional pen and brush (none: the stock black ones at painting).
class ShapeObject : public DrawObject {
public:
    std::optional<QPen> pen() const { return pen_; }
    std::optional<QBrush> brush() const { return brush_; }

protected:
    ShapeObject() = default;
    ShapeObject(const QPoint& point, const QSize& size, std::optional<QPen> pen, std::optional<QBrush> brush);
    // Pen and brush as painting uses them: raster operation 1 paints in the background's
    // colour, raster operation 3 tints what is below in the pen's colour.
    void applyPenAndBrush(DrawContext& ctx) const;
    std::optional<QPen> pen_;
    std::optional<QBrush> brush_;
};

class TextObject : public DrawObject {
public:
    TextObject(const QPoint& point, const QString& text, const QFont& font, const QColor& colour);
    QString className() const override { return QStringLiteral("TEXTOBJECT"); }
    std::optional<QString> text() const override { return text_; }
    bool isTextObject() const override { return true; }
    QFont font() const { return font_; }
    QColor colour() const { return colour_; }
    void moveBy(int dx, int dy) { origin_ += QPoint(dx, dy); }
    void draw(DrawContext& ctx) const override;

protected:
    TextObject() = default;
    void setUp(const QPoint& point, const QString& text, const QFont& font, const QColor& colour);
    QString text_;
    QFont font_;
    QColor colour_;
};

class RectangleObject : public ShapeObject {
public:
    RectangleObject(const QPoint& point, const QSize& size, std::optional<QPen> pen,
                    std::optional<QBrush> brush);
    QString className() const override { return QStringLiteral("RECTANGLEOBJECT"); }
    void draw(DrawContext& ctx) const override;
};

class EllipseObject : public ShapeObject {
public:
    EllipseObject(const QPoint& point, const QSize& size, std::optional<QPen> pen,
                  std::optional<QBrush> brush);
    QString className() const override { return QStringLiteral("ELLIPSEOBJECT"); }
    void draw(DrawContext& ctx) const override;

protected:
    EllipseObject() = default;
};

class LineObject : public DrawObject {
public:
    LineObject(const QPoint& from, const QPoint& to, const QPen& pen);
    QString className() const override { return QStringLiteral("LINEOBJECT"); }
    DeviceBox boundingBox() const override;
    QPoint from() const { return from_; }
    QPoint to() const { return to_; }
    QPen pen() const { return pen_; }
    void draw(DrawContext& ctx) const override;

protected:
    LineObject() = default;
    void setUp(const QPoint& from, const QPoint& to, const QPen& pen);
    QPoint from_;
    QPoint to_;
    QPen pen_;
};

// A filled polygon through device points, closed from the last point to the first.
class PolygonObject : public ShapeObject {
public:
    PolygonObject(const QPoint& origin, const QSize& size, std::optional<QPen> pen,
                  std::optional<QBrush> brush, const QList<QPoint>& points);
    QString className() const override { return QStringLiteral("POLYGONOBJECT"); }
    const QList<QPoint>& points() const { return points_; }
    void draw(DrawContext& ctx) const override;
    void destroy() override;

protected:
    QList<QPoint> points_;
};

// A pen, or a colour that becomes a pen of the given width.
struct PenOrColour {
    PenOrColour(const QPen& p) : pen(p) {}  // NOLINT(runtime/explicit)
    PenOrColour(const QColor& c) : colour(c) {}  // NOLINT(runtime/explicit)
    PenOrColour(Qt::GlobalColor c) : colour(QColor(c)) {}  // NOLINT(runtime/explicit)
    QPen toPen(double width) const;
    std::optional<QPen> pen;
    QColor colour;
};

// A text label that carries its map symbol as sub-objects.
class TextObjectExtended : public TextObject {
public:
    static constexpr int kMaxTextLength = 20;
    TextObjectExtended(const QPoint& point, const QString& text, const QFont& font,
                       const QColor& colour, const QString& symbol = QString());
    QString className() const override { return QStringLiteral("TEXTOBJECTEXTENDED"); }
    QList<DrawObjectPtr> subObjects() const override { return subObjects_; }
    QString symbol() const { return symbol_; }
    QPoint point() const { return point_; }
    void draw(DrawContext& ctx) const override;
    void destroy() override;

    // Names longer than 20 characters: the first 20, trimmed, and "...".
    static QString shortened(const QString& text);

private:
    void addMountainSymbol(const QPoint& p, const QBrush& brush);
    void addStartSymbol(const QPoint& p);
    void addLandSymbol(const QPoint& p);
    void addMiniKreuz(const QPoint& p);
    void addDot(const QPoint& p, const QBrush& brush);
    QPoint point_;
    QString symbol_;
    QPen pen_;
    QList<DrawObjectPtr> subObjects_;
};

// A further vertex of an extended poly-line; an invalid colour takes the line's first pen.
struct LineVertex {
    int x = 0;
    int y = 0;
    QColor colour;
};

class LineObjectExtended : public LineObject {
public:
    // Style numbers: 0 solid, 2 dotted.
    LineObjectExtended(const QPoint& from, const QPoint& to, const QColor& colour, int style,
                       const QList<LineVertex>& further = {}, double width = 1);
    QString className() const override { return QStringLiteral("LINEOBJECTEXTENDED"); }
    QList<DrawObjectPtr> subObjects() const override { return subObjects_; }
    bool drawsSubObjects() const override { return true; }
    // The pens by colour, the first one that of the first segment.
    const QList<std::pair<QColor, QPen>>& pens() const { return pens_; }
    int style() const { return style_; }
    // Every vertex, the two first ones included.
    QList<QPoint> vertices() const;
    void draw(DrawContext& ctx) const override;
    void destroy() override;

private:
    QList<std::pair<QColor, QPen>> pens_;
    QList<DrawObjectPtr> subObjects_;
    int style_ = 0;
};

class EllipseObjectExtended : public EllipseObject {
public:
    EllipseObjectExtended(const QPoint& point, const QSize& size, const PenOrColour& pen,
                          std::optional<QBrush> brush = std::nullopt, double width = 1);
    QString className() const override { return QStringLiteral("ELLIPSEOBJECTEXTENDED"); }
};

class PolygonObjectExtended : public PolygonObject {
public:
    // The box of the object is that of its points, so the map can tell whether it lies
    // inside the map area.
    PolygonObjectExtended(const QList<QPoint>& points, const PenOrColour& pen,
                          std::optional<QBrush> brush = std::nullopt, double width = 1);
    QString className() const override { return QStringLiteral("POLYGONOBJECTEXTENDED"); }
};

// Shared drawing objects of the named globals, with the values start-up gives them when a
// test or an early caller has none registered.
QBrush namedBrush(const QString& name);
QPen namedPen(const QString& name);
QFont namedFont(const QString& name);
QColor namedColour(const QString& name);
// The brush of that colour (hatch 0).
QBrush colourBrush(const QColor& colour);
// The windowing library's eight predefined colours (0 black … 7 white).
QColor predefinedColour(int number);

}  // namespace vs
