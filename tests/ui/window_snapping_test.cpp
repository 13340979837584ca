#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include "foundation/shell.h"
#include "ui/ui_settings.h"
#include "ui/window_snapping.h"

namespace vs {
namespace {

// A window as plain numbers, y up.
struct RectWindow : SnapWindow {
    explicit RectWindow(YUpRect rect) : r(rect) {}
    YUpRect geometry() const override { return r; }
    void setOrigin(const QPoint& o) override {
        r.x = o.x();
        r.y = o.y();
    }
    void setSizeKeepingTopLeft(const QSize& s) override {
        const int top = r.top();
        r.width = s.width();
        r.height = s.height();
        r.y = top - s.height();
    }
    void dockWindow(SnapWindow&) override { ++docks; }
    YUpRect r;
    int docks = 0;
};

struct FakePointer : PointerControl {
    QPoint pos() const override { return p; }
    void setPos(const QPoint& pos) override { p = pos; }
    QPoint p{500, 500};
};

class SnappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setGlobalMagneticRange(90);
        setPointerControl(&pointer);
    }
    void TearDown() override { setPointerControl(nullptr); }
    FakePointer pointer;
    RectWindow main{{0, 0, 1000, 800}};
};

TEST_F(SnappingTest, DialogSixtyPixelsRightOfTheMainWindowPinsAndDocks) {
    RectWindow dialog({1060, 200, 200, 300});
    EXPECT_TRUE(dynamicAlign(dialog, main));
    EXPECT_EQ(dialog.r, (YUpRect{1000, 200, 200, 300}));
    EXPECT_EQ(pointer.p, QPoint(440, 500));
    EXPECT_EQ(main.docks, 1);
}

TEST_F(SnappingTest, NinetyOnePixelsAwayNothingHappens) {
    RectWindow dialog({1091, 200, 200, 300});
    EXPECT_TRUE(outOfReach(dialog.r, main.r));
    EXPECT_FALSE(dynamicAlign(dialog, main));
    EXPECT_FALSE(dynamicResize(dialog, main));
    EXPECT_EQ(dialog.r.x, 1091);
    EXPECT_EQ(pointer.p, QPoint(500, 500));
    EXPECT_EQ(main.docks, 0);
    // Exactly 90 is still within reach.
    RectWindow at90({1090, 200, 200, 300});
    EXPECT_TRUE(dynamicAlign(at90, main));
    EXPECT_EQ(at90.r.x, 1000);
}

TEST_F(SnappingTest, OfTwoOppositeEdgesTheNearerAlignsAfterAMoveBothAfterAResize) {
    // Top 10 below the main window's top, bottom 5 above its bottom.
    RectWindow moved({200, 5, 400, 785});
    EXPECT_TRUE(dynamicAlign(moved, main));
    EXPECT_EQ(moved.r, (YUpRect{200, 0, 400, 785}));
    EXPECT_EQ(pointer.p, QPoint(500, 505));  // moved down by 5: screen y + 5

    RectWindow resized({200, 5, 400, 785});
    EXPECT_TRUE(dynamicResize(resized, main));
    EXPECT_EQ(resized.r, (YUpRect{200, 0, 400, 800}));
}

TEST_F(SnappingTest, EqualDistancesLetLeftAndTopWin) {
    RectWindow horizontal({50, 200, 900, 300});
    dynamicAlign(horizontal, main);
    EXPECT_EQ(horizontal.r.left(), 0);
    EXPECT_EQ(horizontal.r.right(), 900);

    RectWindow vertical({300, 50, 200, 700});
    dynamicAlign(vertical, main);
    EXPECT_EQ(vertical.r.top(), 800);
    EXPECT_EQ(vertical.r.bottom(), 100);
}

TEST_F(SnappingTest, AnEdgeAlreadyOnTheLineChangesNothingButDocks) {
    RectWindow dialog({1000, 200, 200, 300});
    EXPECT_FALSE(pinRight(dialog, main, true));
    EXPECT_FALSE(dynamicAlign(dialog, main));
    EXPECT_EQ(dialog.r.x, 1000);
    EXPECT_EQ(pointer.p, QPoint(500, 500));
    EXPECT_EQ(main.docks, 1);
}

TEST_F(SnappingTest, ResizeTowardsAnotherWindowMovesOnlyTheDraggedEdge) {
    RectWindow other({1000, 0, 300, 800});
    RectWindow dialog({500, 200, 450, 300});
    EXPECT_TRUE(dynamicResize(dialog, other));
    EXPECT_EQ(dialog.r, (YUpRect{500, 200, 500, 300}));
    EXPECT_EQ(pointer.p, QPoint(500, 500));
    EXPECT_EQ(other.docks, 1);
}

TEST_F(SnappingTest, SnapActionsMoveByTheDistanceToTheLine) {
    struct Case {
        bool (*action)(SnapWindow&, const SnapWindow&, bool, bool);
        bool resize;
        YUpRect expected;
        QPoint pointer;
    };
    // Dialog at (100, 100) 200 x 100 against main (0, 0) 1000 x 800.
    const Case cases[] = {
        {pinTop, false, {100, 800, 200, 100}, {500, -200}},
        {pinBottom, false, {100, -100, 200, 100}, {500, 700}},
        {pinLeft, false, {-200, 100, 200, 100}, {200, 500}},
        {pinRight, false, {1000, 100, 200, 100}, {1400, 500}},
        {alignTop, false, {100, 700, 200, 100}, {500, -100}},
        {alignBottom, false, {100, 0, 200, 100}, {500, 600}},
        {alignLeft, false, {0, 100, 200, 100}, {400, 500}},
        {alignRight, false, {800, 100, 200, 100}, {1200, 500}},
        {alignTop, true, {100, 100, 200, 700}, {500, -100}},
        {alignBottom, true, {100, 0, 200, 200}, {500, 500}},
        {alignLeft, true, {0, 100, 300, 100}, {400, 500}},
        {alignRight, true, {100, 100, 900, 100}, {500, 500}},
    };
    for (const Case& c : cases) {
        RectWindow dialog({100, 100, 200, 100});
        pointer.p = {500, 500};
        EXPECT_TRUE(c.action(dialog, main, true, c.resize));
        EXPECT_EQ(dialog.r, c.expected);
        EXPECT_EQ(pointer.p, c.pointer);
    }
}

TEST_F(SnappingTest, OverlapTestsIncludeTheirEnds) {
    const YUpRect inside{90, 90, 100, 100};
    EXPECT_TRUE(horizontalOverlap(inside, main.r));
    EXPECT_TRUE(verticalOverlap(inside, main.r));
    EXPECT_TRUE(overlap(inside, main.r));
    const YUpRect wider{-10, 300, 1020, 10};
    EXPECT_TRUE(horizontalOverlap(wider, main.r));
    EXPECT_FALSE(horizontalOverlap({0, 0, 50, 10}, main.r));
    EXPECT_FALSE(overlap({0, 300, 50, 10}, main.r));
}

TEST(WinCentreTest, CentresOnTheOwner) {
    EXPECT_EQ(winCentreOrigin(QSize(400, 300), QSize(1000, 800)), QPoint(300, 250));
    EXPECT_EQ(winCentreOrigin(QSize(401, 301), QSize(1001, 801)), QPoint(300, 250));
}

TEST(ShiftPressedTest, FalseWithoutKeyAndWithoutToolbarButton) {
    setShiftToggleButton(nullptr);
    EXPECT_FALSE(shiftPressed());
}

}  // namespace
}  // namespace vs
