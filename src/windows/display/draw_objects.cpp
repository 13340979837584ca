/*
 * Holds the pieces a display lays over its backing picture: texts, rectangles, ellipses, lines and
 * polygons, plus composite texts and tracks built from them. Coordinates are device pixels with y
 * running up from the bottom; each draw call flips them through the Graphics helpers using the
 * context's height. A constructor fixes position, size, pens and sub-objects, so draw and the box
 * queries only read. Composites keep their parts as shared pointers in subObjects_, and coveredBox
 * walks that tree to find the whole area. destroy marks an object and lets composites drop their
 * parts, while the memory goes with the last shared pointer.
 */
#include "windows/display/draw_objects.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "foundation/colours.h"
#include "foundation/named_globals.h"
#include "windows/display/graphics.h"

namespace vs {

// The edges count as inside, so a box of no width or height, such as that of a vertical line, can
// still contain a point. Since y runs up, bottom is the smaller value and top the larger.
bool pointInside(const DeviceBox& box, const QPoint& p) {
    return p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.bottom() && p.y() <= box.top();
}

// The smallest box around both. Boxes {2, 3, 10, 5} and {8, 1, 10, 4} span x 2 to 18 and y 1 to 8,
// which gives {2, 1, 16, 7}.
DeviceBox united(const DeviceBox& a, const DeviceBox& b) {
    // A default box as the first argument means nothing has been collected yet; without this test
    // a running union would be stretched to the corner at 0, 0. Only the first argument is treated
    // this way, so the accumulated box belongs there.
    if (a == DeviceBox{}) return b;
    const int l = std::min(a.left(), b.left());
    const int bottom = std::min(a.bottom(), b.bottom());
    const int r = std::max(a.right(), b.right());
    const int t = std::max(a.top(), b.top());
    return {l, bottom, r - l, t - bottom};
}

// ---- shared drawing objects -------------------------------------------------------------------

QBrush colourBrush(const QColor& colour) {
    return QBrush(colour, Qt::SolidPattern);
}

// Numbers outside the table are clamped to its ends instead of reading past it: -3 gives black and
// 12 gives white. The map painted without relief takes its white background from number 7.
QColor predefinedColour(int number) {
    static const QColor colours[8] = {QColor(0, 0, 0),   QColor(0, 0, 255),   QColor(0, 160, 0),
                                      QColor(0, 200, 200), QColor(220, 0, 0),  QColor(200, 0, 200),
                                      QColor(230, 200, 0), QColor(255, 255, 255)};
    return colours[std::clamp(number, 0, 7)];
}

// A registered global wins over the built-in table and is looked up again on each call, so a brush
// registered later takes effect the next time one is asked for. The global is sought under the
// name as given, while the table is searched in upper case. A name found in neither gives no fill
// at all.
QBrush namedBrush(const QString& name) {
    const QVariant v = getGlobal(name);
    // The exact type is demanded, so a stored value that could merely be converted to a brush is
    // passed over in favour of the default.
    if (v.canConvert<QBrush>() && v.userType() == QMetaType::QBrush) return v.value<QBrush>();
    static const QHash<QString, QBrush> defaults = {
        {QStringLiteral("BRUSHWHITE"), QBrush(Qt::white)},
        {QStringLiteral("BRUSHRED"), colourBrush(QColor(255, 200, 200))},
        {QStringLiteral("BRUSHYELLOW"), QBrush(Qt::yellow)},
        {QStringLiteral("BRUSHGREEN"), colourBrush(QColor(220, 255, 220))},
        {QStringLiteral("BRUSHBLUE"), colourBrush(QColor(220, 220, 255))},
        {QStringLiteral("BRUSHTRANSPARENT"), QBrush(Qt::NoBrush)},
        {QStringLiteral("BRUSHMEDIUM"), colourBrush(QColor(192, 192, 192))},
        {QStringLiteral("BRUSHREDXOR"), colourBrush(QColor(0, 40, 40))},
        {QStringLiteral("BRUSHBLACKXOR"), colourBrush(QColor(40, 40, 0))},
    };
    return defaults.value(name.toUpper(), QBrush(Qt::NoBrush));
}

// Same order as namedBrush: the global, then the table. An unknown name still gives a visible line
// here, a solid black one, where an unknown brush gives nothing.
QPen namedPen(const QString& name) {
    const QVariant v = getGlobal(name);
    if (v.userType() == QMetaType::QPen) return v.value<QPen>();
    auto dotted = [](int r, int g, int b, int w) {
        QPen pen(QColor(r, g, b), w, Qt::DotLine);
        // A cosmetic pen keeps its width in device pixels whatever transformation the painter
        // carries.
        pen.setCosmetic(true);
        return pen;
    };
    static const QHash<QString, QPen> defaults = {
        {QStringLiteral("BLACKPEN"), dotted(140, 140, 140, 1)},
        {QStringLiteral("BLUEPEN"), dotted(140, 140, 255, 1)},
        {QStringLiteral("REDPEN"), dotted(255, 140, 140, 1)},
        {QStringLiteral("GREENPEN"), dotted(140, 255, 140, 1)},
        {QStringLiteral("REDPENGPS"), dotted(255, 140, 140, 2)},
        {QStringLiteral("BLUEPENGPS"), dotted(140, 140, 255, 2)},
    };
    return defaults.value(name.toUpper(), QPen(Qt::black));
}

// Without a registered font the name itself is read: a leading FONTMEDIUM gives 9 points, anything
// else 7, and a trailing BOLD makes it bold. FONTMEDIUMBOLD therefore becomes 9 points bold, and
// no name is refused.
QFont namedFont(const QString& name) {
    const QVariant v = getGlobal(name);
    if (v.userType() == QMetaType::QFont) return v.value<QFont>();
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    const QString n = name.toUpper();
    font.setPointSize(n.startsWith(QLatin1String("FONTMEDIUM")) ? 9 : 7);
    font.setBold(n.endsWith(QLatin1String("BOLD")));
    return font;
}

// A misspelt name is not reported; it comes back black, the same colour that COLORMAPWAYPOINT has
// by default.
QColor namedColour(const QString& name) {
    const QVariant v = getGlobal(name);
    if (v.userType() == QMetaType::QColor) return v.value<QColor>();
    // The standard map colours, while the main window has not registered the user's.
    static const QHash<QString, QColor> defaults = {
        {QStringLiteral("COLORMAPTRACK"), QColor(240, 80, 0)},
        {QStringLiteral("COLORMAPFAI"), QColor(0, 255, 0)},
        {QStringLiteral("COLORMAPFLD"), QColor(0, 255, 255)},
        {QStringLiteral("COLORMAPFST"), QColor(0, 0, 255)},
        {QStringLiteral("COLORMAPROUTE"), QColor(128, 0, 168)},
        {QStringLiteral("COLORMAPWAYPOINT"), QColor(0, 0, 0)},
        {QStringLiteral("COLORMAPWAYPOINTL"), QColor(0, 255, 255)},
        {QStringLiteral("COLORMAPWAYPOINTO"), QColor(64, 0, 225)},
        {QStringLiteral("COLORMAPWAYPOINTB"), QColor(76, 38, 0)},
        {QStringLiteral("COLORMAPTURNPOINT"), QColor(0, 160, 60)},
        {QStringLiteral("COLORMAPWAYPOINTSTART"), QColor(40, 40, 0)},
        {QStringLiteral("COLORMAPWAYPOINTLAND"), QColor(0, 100, 0)},
        {QStringLiteral("COLORMAPSTARTLAND"), QColor(0, 255, 255)},
        {QStringLiteral("COLORMAPTHERMAL"), QColor(206, 94, 194)},
        {QStringLiteral("COLORMAPAIRSPACEQ"), QColor(96, 176, 255)},
        {QStringLiteral("COLORMAPAIRSPACER"), QColor(204, 48, 48)},
        {QStringLiteral("COLORMAPAIRSPACEP"), QColor(0, 0, 51)},
        {QStringLiteral("COLORMAPAIRSPACEGP"), QColor(0, 0, 153)},
        {QStringLiteral("COLORMAPAIRSPACECTR"), QColor(255, 0, 255)},
        {QStringLiteral("COLORMAPAIRSPACEA"), QColor(0, 0, 68)},
        {QStringLiteral("COLORMAPAIRSPACEB"), QColor(0, 0, 85)},
        {QStringLiteral("COLORMAPAIRSPACEC"), QColor(48, 204, 48)},
        {QStringLiteral("COLORMAPAIRSPACED"), QColor(127, 170, 0)},
        {QStringLiteral("COLORMAPAIRSPACEE"), QColor(204, 48, 48)},
        {QStringLiteral("COLORMAPAIRSPACEF"), QColor(48, 204, 48)},
        {QStringLiteral("COLORMAPAIRSPACEW"), QColor(64, 208, 255)},
        {QStringLiteral("COLORMAPAIRSPACETMZ"), QColor(48, 204, 48)},
        {QStringLiteral("COLORMAPAIRSPACERMZ"), QColor(48, 204, 48)},
        {QStringLiteral("COLORMAPAIRSPACEX"), QColor(0, 0, 255)},
        {QStringLiteral("COLORWHITE"), QColor(255, 255, 255)},
        {QStringLiteral("COLORMAPWATER"), QColor(113, 158, 215)},
    };
    return defaults.value(name.toUpper(), QColor(0, 0, 0));
}

// ---- base -------------------------------------------------------------------------------------

DrawObject::~DrawObject() = default;

// Describes the object's own rectangle without its sub-objects. Classes whose size can be negative
// must override it, as LineObject does.
DeviceBox DrawObject::boundingBox() const {
    const QPoint o = origin();
    const QSize s = size();
    return {o.x(), o.y(), s.width(), s.height()};
}

// Recurses through the sub-objects, so for a labelled symbol it takes in both the text and the
// symbol beside it, where boundingBox alone gives just the text. Empty pointers in the list are
// skipped.
DeviceBox DrawObject::coveredBox() const {
    DeviceBox box = boundingBox();
    for (const DrawObjectPtr& sub : subObjects())
        if (sub) box = united(box, sub->coveredBox());
    return box;
}

// Frees nothing: other holders of the shared pointer still have a valid object that is marked as
// gone. Overrides release their own parts first and then call up to this one.
void DrawObject::destroy() {
    destroyed_ = true;
}

// Turns the optional pen and brush and the raster operation into painter settings. A missing pen
// means a black outline and a missing brush a black fill, so a shape meant to be hollow must be
// given a brush without a pattern. The painter is left changed, which is why the shapes here call
// this between save and restore.
void ShapeObject::applyPenAndBrush(DrawContext& ctx) const {
    QPen pen = pen_.value_or(QPen(Qt::black));
    QBrush brush = brush_.value_or(QBrush(Qt::black));
    // Operation 1 wipes the shape out by painting it in the background colour. The outline keeps
    // its width but becomes solid, and the fill keeps its pattern, so a hollow shape stays hollow.
    if (rasterOperation_ == 1) {
        pen = QPen(ctx.background, pen.widthF());
        brush = QBrush(ctx.background, brush.style());
    } else if (rasterOperation_ == 3 && brush.style() != Qt::NoBrush) {
        // The mixing brushes of the markers tint what lies under them in the pen's colour.
        QColor c = pen_ ? pen_->color() : brush.color();
        // 90 of 255 is about a third opaque, enough to tint while the picture below stays
        // readable. A hollow brush never gets here, so hollow shapes keep their pen style under
        // operation 3.
        c.setAlpha(90);
        brush = QBrush(c);
        pen.setStyle(Qt::SolidLine);
    }
    ctx.painter.setPen(pen);
    ctx.painter.setBrush(brush);
}

// ---- texts ------------------------------------------------------------------------------------

TextObject::TextObject(const QPoint& point, const QString& text, const QFont& font,
                       const QColor& colour) {
    setUp(point, text, font, colour);
}

// Measures the text once and stores the result, so the box queries need no font metrics. The
// height is the font's line height and does not depend on the characters, which means an empty
// text still gets a height.
void TextObject::setUp(const QPoint& point, const QString& text, const QFont& font,
                       const QColor& colour) {
    text_ = text;
    font_ = font;
    colour_ = colour;
    origin_ = point;
    const QFontMetrics m(font);
    size_ = QSize(m.horizontalAdvance(text), m.height());
}

// Font and pen stay set in the painter afterwards, as there is no save and restore here. Qt draws
// from the baseline, so the origin is raised by the descent to keep letters such as g within the
// box.
void TextObject::draw(DrawContext& ctx) const {
    if (text_.isEmpty()) return;
    const QFontMetrics m(font_);
    ctx.painter.setFont(font_);
    ctx.painter.setPen(colour_);
    // The origin is the lower-left corner of the text's box.
    ctx.painter.drawText(Graphics::toQt(origin_.x(), origin_.y() + m.descent(), ctx.height), text_);
}

// ---- shapes -----------------------------------------------------------------------------------

ShapeObject::ShapeObject(const QPoint& point, const QSize& size, std::optional<QPen> pen,
                         std::optional<QBrush> brush)
    : pen_(std::move(pen)), brush_(std::move(brush)) {
    origin_ = point;
    size_ = size;
}

RectangleObject::RectangleObject(const QPoint& point, const QSize& size, std::optional<QPen> pen,
                                 std::optional<QBrush> brush)
    : ShapeObject(point, size, std::move(pen), std::move(brush)) {}

// The stored pen is tested, not the painter's, because applyPenAndBrush may have switched the
// painter's pen to a solid style. A rectangle stored without an outline is therefore filled only,
// even when it tints.
void RectangleObject::draw(DrawContext& ctx) const {
    ctx.painter.save();
    applyPenAndBrush(ctx);
    const QRectF r = Graphics::qtRect(origin_.x(), origin_.y(), size_.width(), size_.height(), ctx.height);
    if (pen_ && pen_->style() == Qt::NoPen)
        ctx.painter.fillRect(r, ctx.painter.brush());
    else
        ctx.painter.drawRect(r);
    ctx.painter.restore();
}

EllipseObject::EllipseObject(const QPoint& point, const QSize& size, std::optional<QPen> pen,
                             std::optional<QBrush> brush)
    : ShapeObject(point, size, std::move(pen), std::move(brush)) {}

// Antialiasing is switched on inside the save, so it does not leak into objects painted later with
// the same painter.
void EllipseObject::draw(DrawContext& ctx) const {
    ctx.painter.save();
    ctx.painter.setRenderHint(QPainter::Antialiasing, true);
    applyPenAndBrush(ctx);
    ctx.painter.drawEllipse(
        Graphics::qtRect(origin_.x(), origin_.y(), size_.width(), size_.height(), ctx.height));
    ctx.painter.restore();
}

LineObject::LineObject(const QPoint& from, const QPoint& to, const QPen& pen) {
    setUp(from, to, pen);
}

// size_ keeps the signed distance from start to end and origin_ is the start, not the lower-left
// corner. A line from (10, 20) to (4, 25) stores the size (-6, 5).
void LineObject::setUp(const QPoint& from, const QPoint& to, const QPen& pen) {
    from_ = from;
    to_ = to;
    pen_ = pen;
    origin_ = from;
    size_ = QSize(to.x() - from.x(), to.y() - from.y());
}

// Orders the ends first, so the box never has a negative extent: the line from (10, 20) to (4, 25)
// gives {4, 20, 6, 5}.
DeviceBox LineObject::boundingBox() const {
    const int l = std::min(from_.x(), to_.x());
    const int b = std::min(from_.y(), to_.y());
    return {l, b, std::abs(to_.x() - from_.x()), std::abs(to_.y() - from_.y())};
}

void LineObject::draw(DrawContext& ctx) const {
    ctx.painter.setPen(pen_);
    ctx.painter.drawLine(Graphics::toQt(from_.x(), from_.y(), ctx.height),
                         Graphics::toQt(to_.x(), to_.y(), ctx.height));
}

PolygonObject::PolygonObject(const QPoint& origin, const QSize& size, std::optional<QPen> pen,
                             std::optional<QBrush> brush, const QList<QPoint>& points)
    : ShapeObject(origin, size, std::move(pen), std::move(brush)), points_(points) {}

// The points are absolute device positions, not offsets from origin_, so changing the origin alone
// would move the box but not the picture.
void PolygonObject::draw(DrawContext& ctx) const {
    if (points_.isEmpty()) return;
    QPolygonF polygon;
    polygon.reserve(points_.size());
    for (const QPoint& p : points_) polygon.append(Graphics::toQt(p.x(), p.y(), ctx.height));
    ctx.painter.save();
    ctx.painter.setRenderHint(QPainter::Antialiasing, true);
    applyPenAndBrush(ctx);
    ctx.painter.drawPolygon(polygon);
    ctx.painter.restore();
}

// Clearing the points also makes a later draw return at once, should someone still hold the
// object.
void PolygonObject::destroy() {
    points_.clear();
    DrawObject::destroy();
}

// A complete pen is used as it is and the width argument is ignored; the width counts only when a
// bare colour was given.
QPen PenOrColour::toPen(double width) const {
    if (pen) return *pen;
    QPen p(colour, width);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// ---- extended objects -------------------------------------------------------------------------

QString TextObjectExtended::shortened(const QString& text) {
    if (text.size() <= kMaxTextLength) return text;
    return text.left(kMaxTextLength).trimmed() + QStringLiteral("...");
}

// Builds a label and the symbol it belongs to. The symbol name is compared in upper case, and the
// shapes for it become sub-objects, while this object itself stays the text.
TextObjectExtended::TextObjectExtended(const QPoint& point, const QString& text, const QFont& font,
                                       const QColor& colour, const QString& symbol)
    : point_(point), symbol_(symbol.toUpper()) {
    const QString shown = text.isEmpty() ? QString() : shortened(text);
    const QFontMetrics m(font);
    // An empty label gets the height 0, so its own box covers nothing beyond its origin.
    const QSize dim(m.horizontalAdvance(shown), shown.isEmpty() ? 0 : m.height());
    const int x = point.x();
    const int y = point.y();
    // A tile name is centred on its point; other labels are centred 15 pixels to the right of it
    // and start 5 above, clear of the symbol. With x at 100 and a text 40 wide, the tile name
    // starts at 80 and another label at 95.
    const QPoint origin = symbol_ == QLatin1String("TILE") ? QPoint(x - dim.width() / 2, y - 2)
                                                           : QPoint(x + 15 - dim.width() / 2, y + 5);
    // Must come before the symbols are built, because the dots and the small lines take their
    // outline from pen_.
    pen_ = QPen(colour, 1);

    if (symbol_ == QLatin1String("FLIGHTPOINT")) {
        subObjects_.append(std::make_shared<RectangleObject>(QPoint(x - 2, y - 2), QSize(5, 5), pen_,
                                                             namedBrush(QStringLiteral("BRUSHWHITE"))));
    } else if (symbol_ == QLatin1String("TRIANGLE")) {
        addMountainSymbol(point, getBrush(getColor(216, 193, 152)));
    } else if (symbol_ == QLatin1String("TRIANGLESTART")) {
        addMountainSymbol(point, namedBrush(QStringLiteral("BRUSHYELLOW")));
    } else if (symbol_ == QLatin1String("TRIANGLELAND")) {
        addMountainSymbol(point, namedBrush(QStringLiteral("BRUSHGREEN")));
    } else if (symbol_ == QLatin1String("START")) {
        // With y running up, the tip at y + 4 makes this arrow point upwards; the one for LAND is
        // its mirror image and points down.
        const QList<QPoint> arrow = {{x - 2, y - 3}, {x - 2, y}, {x - 4, y}, {x, y + 4},
                                     {x + 4, y},     {x + 2, y}, {x + 2, y - 3}};
        subObjects_.append(std::make_shared<PolygonObjectExtended>(
            arrow, getColor(0, 64, 64), namedBrush(QStringLiteral("BRUSHYELLOW")), 1));
    } else if (symbol_ == QLatin1String("LAND")) {
        const QList<QPoint> arrow = {{x - 2, y + 3}, {x - 2, y}, {x - 4, y}, {x, y - 4},
                                     {x + 4, y},     {x + 2, y}, {x + 2, y + 3}};
        subObjects_.append(std::make_shared<PolygonObjectExtended>(
            arrow, getColor(0, 64, 0), namedBrush(QStringLiteral("BRUSHGREEN")), 1));
    } else if (symbol_ == QLatin1String("TILE")) {
        // only the text
    } else if (symbol_ == QLatin1String("TOWN")) {
        addDot(point, namedBrush(QStringLiteral("BRUSHRED")));
    } else if (symbol_ == QLatin1String("TOWNSTART")) {
        addDot(point, namedBrush(QStringLiteral("BRUSHYELLOW")));
        addStartSymbol(point);
    } else if (symbol_ == QLatin1String("TOWNLAND")) {
        addDot(point, namedBrush(QStringLiteral("BRUSHGREEN")));
        addLandSymbol(point);
    } else {
        // Any other name, including an empty one, ends here and gets the blue dot with a small
        // cross, so an unknown symbol is still visible on the map.
        addDot(point, namedBrush(QStringLiteral("BRUSHBLUE")));
        addMiniKreuz(point);
    }
    setUp(origin, shown, font, colour);
    // setUp has just measured the size with the full line height; putting dim back keeps an empty
    // label at height 0, so this must stay after the call.
    size_ = dim;
}

// Starting 3 pixels left of and below the point puts the 7 pixel circle around it.
void TextObjectExtended::addDot(const QPoint& p, const QBrush& brush) {
    subObjects_.append(
        std::make_shared<EllipseObject>(QPoint(p.x() - 3, p.y() - 3), QSize(7, 7), pen_, brush));
}

void TextObjectExtended::addMountainSymbol(const QPoint& p, const QBrush& brush) {
    const int x = p.x();
    const int y = p.y();
    const QList<QPoint> peaks = {{x - 4, y - 2}, {x - 1, y + 6}, {x + 1, y + 2}, {x + 3, y + 4}, {x + 5, y - 2}};
    subObjects_.append(std::make_shared<PolygonObjectExtended>(peaks, getColor(129, 81, 54), brush, 1));
}

// Adds the base and the left side of a small triangle; addLandSymbol adds the same base with the
// right side, which tells the two apart. The dot has to be added first, since it comes earlier in
// the list.
void TextObjectExtended::addStartSymbol(const QPoint& p) {
    const int x = p.x();
    const int y = p.y();
    subObjects_.append(std::make_shared<LineObject>(QPoint(x - 2, y - 2), QPoint(x + 2, y - 2), pen_));
    subObjects_.append(std::make_shared<LineObject>(QPoint(x - 2, y - 2), QPoint(x, y + 2), pen_));
}

void TextObjectExtended::addLandSymbol(const QPoint& p) {
    const int x = p.x();
    const int y = p.y();
    subObjects_.append(std::make_shared<LineObject>(QPoint(x - 2, y - 2), QPoint(x + 2, y - 2), pen_));
    subObjects_.append(std::make_shared<LineObject>(QPoint(x + 2, y - 2), QPoint(x, y + 2), pen_));
}

void TextObjectExtended::addMiniKreuz(const QPoint& p) {
    const int x = p.x();
    const int y = p.y();
    subObjects_.append(std::make_shared<LineObject>(QPoint(x - 1, y), QPoint(x + 2, y), pen_));
    subObjects_.append(std::make_shared<LineObject>(QPoint(x, y - 1), QPoint(x, y + 2), pen_));
}

// Paints the text only. The symbol's shapes stay in subObjects_ and are not painted from here,
// unlike LineObjectExtended, which paints its segments itself.
void TextObjectExtended::draw(DrawContext& ctx) const {
    TextObject::draw(ctx);
}

// The parts are marked before the list is cleared, so anyone still holding one can see that it is
// gone. The list must not contain empty pointers here.
void TextObjectExtended::destroy() {
    for (const DrawObjectPtr& sub : subObjects_) sub->destroy();
    subObjects_.clear();
    TextObject::destroy();
}

// The first stretch from one point to the next is this object's own line, and each further vertex
// adds a LineObject that starts where the last one ended. pens_ keeps one pen per colour, with the
// pen of the whole line first.
LineObjectExtended::LineObjectExtended(const QPoint& from, const QPoint& to, const QColor& colour,
                                       int style, const QList<LineVertex>& further, double width)
    : style_(style) {
    auto makePen = [style](const QColor& c, double w) {
        QPen pen(c, w, style == 2 ? Qt::DotLine : Qt::SolidLine);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    };
    pens_.append({colour, makePen(colour, width)});
    setUp(from, to, pens_.first().second);
    QPoint previous = to;
    subObjects_.reserve(further.size());
    for (const LineVertex& v : further) {
        // A vertex without a valid colour falls back to the line's first pen, not to the colour of
        // the vertex before it.
        QPen pen = pens_.first().second;
        if (v.colour.isValid()) {
            auto it = std::find_if(pens_.begin(), pens_.end(),
                                   [&](const auto& e) { return e.first == v.colour; });
            if (it == pens_.end()) {
                // Only the line's own colour carries the given width. With a red line of width 3,
                // a blue vertex gets width 1, while a vertex marked red finds the first entry and
                // is drawn with 3.
                pens_.append({v.colour, makePen(v.colour, 1)});
                pen = pens_.last().second;
            } else {
                pen = it->second;
            }
        }
        auto segment = std::make_shared<LineObject>(previous, QPoint(v.x, v.y), pen);
        if (style == 2) segment->setRasterOperation(3);
        subObjects_.append(segment);
        previous = QPoint(v.x, v.y);
    }
    if (style == 2) setRasterOperation(3);
}

// The two ends of the first line followed by the end of each segment, so n further vertices give n
// + 2 points. The cast relies on the constructor putting nothing but LineObjects into the list.
QList<QPoint> LineObjectExtended::vertices() const {
    QList<QPoint> list{from_, to_};
    for (const DrawObjectPtr& sub : subObjects_)
        list.append(static_cast<const LineObject*>(sub.get())->to());
    return list;
}

void LineObjectExtended::draw(DrawContext& ctx) const {
    ctx.painter.save();
    ctx.painter.setRenderHint(QPainter::Antialiasing, true);
    // Runs of segments with one pen go out as poly-lines of a few dozen points, and points
    // within a pixel of the last one drawn are left out (a thermal's circles at map scale):
    // the same picture, drawn in a fraction of the time for long tracks (one long wide line
    // that crosses itself is slow to fill). The segments themselves stay the sub-objects.
    QPolygonF run;
    QPen runPen = pen_;
    QPointF pending;
    bool hasPending = false;
    auto add = [&](const QPointF& p) {
        // The distance is taken from the last point kept, not from the last one seen, so slow
        // drift adds up until it exceeds a pixel and is drawn. The skipped point is remembered in
        // case the run ends there.
        if (!run.isEmpty() && std::abs(p.x() - run.last().x()) <= 1 && std::abs(p.y() - run.last().y()) <= 1) {
            pending = p;
            hasPending = true;
            return;
        }
        run.append(p);
        hasPending = false;
    };
    auto flush = [&] {
        // Without the pending point a run would stop up to a pixel short of its true end, and a
        // line shorter than a pixel would have a single point and vanish.
        if (hasPending) run.append(pending);
        hasPending = false;
        if (run.size() < 2) return;
        ctx.painter.setPen(runPen);
        constexpr qsizetype chunk = 32;
        // Each piece takes one point more than the step, so neighbouring pieces share a point and
        // no gap opens. A run of 70 points goes out as points 0 to 32, 32 to 64 and 64 to 69.
        for (qsizetype i = 0; i + 1 < run.size(); i += chunk)
            ctx.painter.drawPolyline(run.constData() + i, static_cast<int>(std::min<qsizetype>(chunk + 1, run.size() - i)));
    };
    run.append(Graphics::toQt(from_.x(), from_.y(), ctx.height));
    add(Graphics::toQt(to_.x(), to_.y(), ctx.height));
    for (const DrawObjectPtr& sub : subObjects_) {
        const auto* segment = static_cast<const LineObject*>(sub.get());
        // A new pen ends the run. What was collected must be painted with the old pen before
        // runPen changes, and the next run begins at this segment's start so that the colours
        // meet.
        if (segment->pen() != runPen) {
            flush();
            run.clear();
            run.append(Graphics::toQt(segment->from().x(), segment->from().y(), ctx.height));
            runPen = segment->pen();
        }
        add(Graphics::toQt(segment->to().x(), segment->to().y(), ctx.height));
    }
    flush();
    ctx.painter.restore();
}

void LineObjectExtended::destroy() {
    for (const DrawObjectPtr& sub : subObjects_) sub->destroy();
    subObjects_.clear();
    pens_.clear();
    LineObject::destroy();
}

// An omitted brush means hollow here, where the plain shape would fall back to a black fill.
EllipseObjectExtended::EllipseObjectExtended(const QPoint& point, const QSize& size,
                                             const PenOrColour& pen, std::optional<QBrush> brush,
                                             double width)
    : EllipseObject(point, size, pen.toPen(width), brush.value_or(namedBrush(QStringLiteral("BRUSHTRANSPARENT")))) {}

namespace {
// Starts from the first point rather than from zero, so positions off to the left or below the
// pane come out right. No points give a unit box at 0, 0, and a single point gives a box without
// extent.
DeviceBox boxOf(const QList<QPoint>& points) {
    if (points.isEmpty()) return {0, 0, 1, 1};
    int l = points.first().x(), r = l, b = points.first().y(), t = b;
    for (const QPoint& p : points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        b = std::min(b, p.y());
        t = std::max(t, p.y());
    }
    return {l, b, r - l, t - b};
}
}  // namespace

PolygonObjectExtended::PolygonObjectExtended(const QList<QPoint>& points, const PenOrColour& pen,
                                             std::optional<QBrush> brush, double width)
    : PolygonObject(QPoint(), QSize(1, 1), pen.toPen(width),
                    brush.value_or(namedBrush(QStringLiteral("BRUSHTRANSPARENT"))), points) {
    // The base was constructed with a provisional origin and size; the real ones are taken from
    // the points here, so that boundingBox fits the polygon.
    const DeviceBox box = boxOf(points);
    origin_ = QPoint(box.x, box.y);
    size_ = QSize(box.width, box.height);
}

}  // namespace vs
