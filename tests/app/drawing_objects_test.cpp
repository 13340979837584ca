/*
 * Checks the brushes, colours, pens and fonts that setupBrushes() puts into the registry of named
 * globals. The objects are fetched by name as QVariants and compared with fixed values. The same
 * set of checks runs after a first and a second setup, so a repeated setup must leave equal
 * objects under the same names. The registry outlives a single test, which is why the test that
 * adds its own names removes them again.
 */
#include "app/drawing_objects.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>

#include "foundation/named_globals.h"

namespace vs {
namespace {

// A missing name, or a value that cannot convert, gives a default-constructed QColor here and no
// error; the comparison in the caller has to catch it.
QColor colorOf(const char* name) {
    return getGlobal(QString::fromLatin1(name)).value<QColor>();
}
QBrush brushOf(const char* name) {
    return getGlobal(QString::fromLatin1(name)).value<QBrush>();
}

void expectShared() {
    const QBrush pink = brushOf("BRUSHPINK");
    EXPECT_EQ(pink.style(), Qt::SolidPattern);
    EXPECT_EQ(pink.color(), QColor(255, 240, 240));
    // Colour and brush are separate globals under the prefixes COLOR and BRUSH and must agree.
    EXPECT_EQ(colorOf("COLORPINK"), pink.color());

    struct BrushCase {
        const char* name;
        QColor color;
    };
    const BrushCase brushes[] = {
        {"BRUSHWHITE", Qt::white},
        {"BRUSHERROR", {255, 192, 192}},
        {"BRUSHBLACK", Qt::black},
        {"BRUSHYELLOW", Qt::yellow},
        {"BRUSHSEPIA", {255, 255, 220}},
        {"BRUSHGREEN", {220, 255, 220}},
        {"BRUSHDARKGREEN", {160, 255, 160}},
        {"BRUSHBLUE", {220, 220, 255}},
        {"BRUSHRED", {255, 200, 200}},
        {"BRUSHREDXOR", {0, 40, 40}},
        {"BRUSHSPECIAL2COLOR", {61, 180, 167}},
        {"BRUSHVERYLIGHT", {245, 245, 245}},
    };
    for (const BrushCase& b : brushes) {
        const QVariant v = getGlobal(QString::fromLatin1(b.name));
        // The stored type is checked before value<QBrush>(), which would turn an unsuitable value
        // into a default brush. On a mismatch the ASSERT leaves expectShared(), not the calling
        // test.
        ASSERT_EQ(v.metaType(), QMetaType::fromType<QBrush>()) << b.name;
        EXPECT_EQ(v.value<QBrush>().color(), b.color) << b.name;
        // The colour alone proves too little: a default QBrush is black too, so BRUSHBLACK is told
        // apart from it by its solid style.
        EXPECT_EQ(v.value<QBrush>().style(), Qt::SolidPattern) << b.name;
    }
    EXPECT_EQ(brushOf("BRUSHTRANSPARENT").style(), Qt::NoBrush);
    EXPECT_EQ(brushOf("BRUSHWINDOW").style(), Qt::SolidPattern);
    EXPECT_EQ(colorOf("COLORWHITE"), QColor(Qt::white));
    EXPECT_EQ(colorOf("COLORDARKGREENTEXT"), QColor(0, 160, 0));
    EXPECT_EQ(colorOf("COLORSPECIAL3COLOR"), QColor(255, 200, 100));

    const QPen gps = getGlobal("REDPENGPS").value<QPen>();
    EXPECT_EQ(gps.color(), QColor(255, 140, 140));
    EXPECT_EQ(gps.width(), 2);
    const QPen black = getGlobal("BLACKPEN").value<QPen>();
    // BLACKPEN is a mid grey, 140 in each channel; true black is in DARKPEN2.
    EXPECT_EQ(black.color(), QColor(140, 140, 140));
    EXPECT_EQ(black.width(), 1);
    EXPECT_EQ(getGlobal("DARKPEN2").value<QPen>().color(), QColor(Qt::black));

    const QFont small = getGlobal("FONTSMALLBOLD").value<QFont>();
    EXPECT_EQ(small.pointSize(), 7);
    EXPECT_TRUE(small.bold());
    const QFont tablet = getGlobal("FONTMEDIUMTABLET").value<QFont>();
    EXPECT_EQ(tablet.pointSize(), 12);
    EXPECT_FALSE(tablet.bold());
    // This font is sized in pixels, the others here in points. QFont reports -1 for the unit that
    // was not used, so the two getters cannot be swapped.
    EXPECT_EQ(getGlobal("FONTSORT").value<QFont>().pixelSize(), 9);
    EXPECT_EQ(getGlobal("FONTCHECKBOX").value<QFont>().pointSize(), 7);
}

TEST(DrawingObjectsTest, SharedObjectsAreRegisteredAndSurviveASecondRun) {
    setupBrushes();
    expectShared();
    // Taken after the first setup, so that names registered by other tests do not matter; the
    // second run must replace entries and add none.
    const int count = globalCount();
    setupBrushes();  // a language switch replaces them with equal ones
    expectShared();
    EXPECT_EQ(globalCount(), count);
}

TEST(DrawingObjectsTest, AddGlobalColorRegistersColourAndBrush) {
    addGlobalColor("TESTCOLOUR", 1, 2, 3);
    EXPECT_EQ(colorOf("COLORTESTCOLOUR"), QColor(1, 2, 3));
    EXPECT_EQ(brushOf("BRUSHTESTCOLOUR").color(), QColor(1, 2, 3));
    // Both names are taken out again, as one call to addGlobalColor registered two globals.
    funGlobal(GlobalAction::Kill, "COLORTESTCOLOUR");
    funGlobal(GlobalAction::Kill, "BRUSHTESTCOLOUR");
}

}  // namespace
}  // namespace vs
