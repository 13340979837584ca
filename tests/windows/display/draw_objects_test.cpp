// Draw objects: labels with their map symbols, multi-colour poly-lines, shapes drawn in the
// kit's y-up device coordinates.

#include "windows/display/draw_objects.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include "display_test_support.h"
#include "foundation/colours.h"
#include "foundation/named_globals.h"
#include "windows/display/titled_canvas.h"

namespace vs {
namespace {

TEST(MapLabels, LongNamesAreShortened) {
    test::setUpDrawingGlobals();
    const QFont font = namedFont("FONTSMALL");
    const TextObjectExtended longName(QPoint(100, 100), "Schwarzenberg am Stein", font, Qt::black, "TOWN");
    EXPECT_EQ(*longName.text(), "Schwarzenberg am Ste...");
    EXPECT_EQ(*TextObjectExtended(QPoint(), "Exactly twenty chars", font, Qt::black).text(), "Exactly twenty chars");
    EXPECT_EQ(TextObjectExtended::shortened("Twenty characters x  and more"), "Twenty characters x...");
    const TextObjectExtended empty(QPoint(100, 100), "", font, Qt::black, "START");
    EXPECT_TRUE(empty.text()->isEmpty());
    EXPECT_EQ(empty.subObjects().size(), 1);
}

TEST(MapLabels, SymbolsAndPlacement) {
    test::setUpDrawingGlobals();
    const QFont font = namedFont("FONTSMALL");
    const int w = QFontMetrics(font).horizontalAdvance("Gipfel");
    const struct {
        QString symbol;
        int subObjects;
        QString firstClass;
    } cases[] = {{"FLIGHTPOINT", 1, "RECTANGLEOBJECT"}, {"TRIANGLE", 1, "POLYGONOBJECTEXTENDED"},
                 {"TRIANGLESTART", 1, "POLYGONOBJECTEXTENDED"}, {"START", 1, "POLYGONOBJECTEXTENDED"},
                 {"LAND", 1, "POLYGONOBJECTEXTENDED"}, {"TILE", 0, ""}, {"TOWN", 1, "ELLIPSEOBJECT"},
                 {"TOWNSTART", 3, "ELLIPSEOBJECT"}, {"TOWNLAND", 3, "ELLIPSEOBJECT"},
                 {"TURNPOINT", 3, "ELLIPSEOBJECT"}, {"", 3, "ELLIPSEOBJECT"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.symbol.toStdString());
        const TextObjectExtended label(QPoint(200, 300), "Gipfel", font, Qt::darkBlue, k.symbol);
        ASSERT_EQ(label.subObjects().size(), k.subObjects);
        if (k.subObjects) {
            EXPECT_EQ(label.subObjects()[0]->className(), k.firstClass);
        }
        const QPoint expected = k.symbol == "TILE" ? QPoint(200 - w / 2, 298) : QPoint(215 - w / 2, 305);
        EXPECT_EQ(label.origin(), expected);
    }
    const TextObjectExtended start(QPoint(50, 60), "", font, Qt::black, "START");
    const auto arrow = std::dynamic_pointer_cast<PolygonObject>(start.subObjects()[0]);
    EXPECT_EQ(arrow->points(), (QList<QPoint>{{48, 57}, {48, 60}, {46, 60}, {50, 64}, {54, 60}, {52, 60}, {52, 57}}));
    // The default dot is blue with a mini cross of two short lines.
    const TextObjectExtended other(QPoint(50, 60), "x", font, Qt::black, "WHATEVER");
    EXPECT_EQ(std::dynamic_pointer_cast<EllipseObject>(other.subObjects()[0])->brush()->color(), QColor(220, 220, 255));
    EXPECT_EQ(other.subObjects()[1]->className(), "LINEOBJECT");
}

TEST(MapLines, PensPerColourAndDottedSegments) {
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), black(0, 0, 0);
    const LineObjectExtended line(QPoint(0, 0), QPoint(10, 0), black, 0,
                                  {{20, 0, red}, {30, 0, green}, {40, 0, QColor()}, {50, 0, blue}, {60, 0, red}}, 3);
    ASSERT_EQ(line.pens().size(), 4);
    EXPECT_EQ(line.pens()[0].second.widthF(), 3);
    EXPECT_EQ(line.pens()[1].second.widthF(), 1);  // later colours take the default width
    const auto segment = [&](int i) { return std::dynamic_pointer_cast<LineObject>(line.subObjects()[i]); };
    EXPECT_EQ(segment(2)->pen().color(), black);  // no colour: the first pen
    EXPECT_EQ(segment(4)->pen(), line.pens()[1].second);
    EXPECT_EQ(line.vertices().size(), 7);
    EXPECT_EQ(line.rasterOperation(), 0);

    const LineObjectExtended dotted(QPoint(0, 0), QPoint(10, 0), black, 2, {{20, 0, QColor()}}, 1);
    EXPECT_EQ(dotted.rasterOperation(), 3);
    EXPECT_EQ(dotted.subObjects()[0]->rasterOperation(), 3);
    EXPECT_EQ(dotted.pens()[0].second.style(), Qt::DotLine);
}

TEST(DrawObjects, DrawnInYUpCoordinates) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawContext ctx{painter, 100, Qt::white};
    RectangleObject(QPoint(10, 5), QSize(10, 10), QPen(Qt::NoPen), QBrush(Qt::red)).draw(ctx);
    PolygonObjectExtended({{60, 60}, {90, 60}, {90, 90}, {60, 90}}, Qt::blue, QBrush(Qt::blue)).draw(ctx);
    TextObject(QPoint(30, 40), "Hg", QFont(), Qt::black).draw(ctx);
    painter.end();
    EXPECT_EQ(test::pixelAt(image, 15, 10), QColor(Qt::red));
    EXPECT_EQ(test::pixelAt(image, 15, 30), QColor(Qt::white));
    EXPECT_EQ(test::pixelAt(image, 75, 75), QColor(Qt::blue));
    // The text stands on its origin: ink above y 40, none below it.
    bool above = false, below = false;
    for (int x = 30; x < 50; ++x) {
        for (int y = 41; y < 55; ++y) above |= test::pixelAt(image, x, y) != QColor(Qt::white);
        for (int y = 20; y < 38; ++y) below |= test::pixelAt(image, x, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(above);
    EXPECT_FALSE(below);
    // A polygon's box is that of its points.
    const PolygonObjectExtended polygon({{60, 60}, {90, 60}, {90, 90}}, Qt::blue);
    EXPECT_EQ(polygon.boundingBox(), (DeviceBox{60, 60, 30, 30}));
}

TEST(TitledCanvas, PaintsItsTitleOnce) {
    Tgm canvas(QSize(300, 200));
    canvas.setTitle("Kössen");
    canvas.paint();
    int ink = 0;
    for (int x = 100; x < 250; ++x)
        for (int y = 95; y < 130; ++y) ink += test::pixelAt(canvas.graphics().image(), x, y) != QColor(Qt::white);
    EXPECT_GT(ink, 20);
    EXPECT_EQ(test::pixelAt(canvas.graphics().image(), 50, 50), QColor(Qt::white));
}

// The extended text draw object takes its symbol's colours and brushes from the shared
// cache: a brush put there in place of the mountain's fills the mountain.
TEST(MapLabels, SymbolColoursComeFromTheCache) {
    test::setUpDrawingGlobals();
    const QFont font = namedFont("FONTSMALL");
    const QString brushName = brushKey(QColor(216, 193, 152), 0);
    addGlobal(brushName, QVariant::fromValue(QBrush(QColor(11, 22, 33))));
    addGlobal(colorKey(129, 81, 54), QVariant::fromValue(QColor(44, 55, 66)));
    const TextObjectExtended peak(QPoint(50, 60), "Gipfel", font, Qt::black, "TRIANGLE");
    const auto mountain = std::dynamic_pointer_cast<PolygonObjectExtended>(peak.subObjects()[0]);
    ASSERT_TRUE(mountain);
    EXPECT_EQ(mountain->brush()->color(), QColor(11, 22, 33));
    EXPECT_EQ(mountain->pen()->color(), QColor(44, 55, 66));
    funGlobal(GlobalAction::Kill, brushName);
    funGlobal(GlobalAction::Kill, colorKey(129, 81, 54));

    // Asked for the first time, they are made from their components and kept.
    funGlobal(GlobalAction::Kill, colorKey(216, 193, 152));
    const TextObjectExtended again(QPoint(50, 60), "Gipfel", font, Qt::black, "TRIANGLE");
    EXPECT_TRUE(isGlobal(brushName));
    EXPECT_TRUE(isGlobal(colorKey(216, 193, 152)));
    EXPECT_EQ(std::dynamic_pointer_cast<PolygonObjectExtended>(again.subObjects()[0])->brush()->color(),
              QColor(216, 193, 152));
    const TextObjectExtended start(QPoint(50, 60), "", font, Qt::black, "START");
    EXPECT_TRUE(isGlobal(colorKey(0, 64, 64)));
}

}  // namespace
}  // namespace vs
