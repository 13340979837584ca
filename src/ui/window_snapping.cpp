#include "ui/window_snapping.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "ui/ui_settings.h"
#include "ui/window_manager.h"

namespace vs {

SnapWindow::~SnapWindow() = default;
void SnapWindow::dockWindow(SnapWindow&) {}

YUpRect WidgetSnapWindow::geometry() const { return yUpGeometry(widget_); }

void WidgetSnapWindow::setOrigin(const QPoint& origin) { setYUpOrigin(widget_, origin); }

void WidgetSnapWindow::setSizeKeepingTopLeft(const QSize& size) { setOuterSize(widget_, size); }

void WidgetSnapWindow::dockWindow(SnapWindow& snapped) {
    auto* other = dynamic_cast<WidgetSnapWindow*>(&snapped);
    if (other) dockOnto(widget_, other->widget());
}

PointerControl::~PointerControl() = default;
QPoint PointerControl::pos() const { return QCursor::pos(); }
void PointerControl::setPos(const QPoint& pos) { QCursor::setPos(pos); }

namespace {
PointerControl* gPointer = nullptr;
QPointer<QAbstractButton> gShiftToggle;

int range() { return globalMagneticRange(); }
bool near(int a, int b) { return std::abs(a - b) <= range(); }
bool inRange(int value, int low, int high) { return low <= value && value <= high; }

enum class Edge { Left, Right, Bottom, Top };

int edgeOf(const YUpRect& r, Edge e) {
    switch (e) {
        case Edge::Left: return r.left();
        case Edge::Right: return r.right();
        case Edge::Bottom: return r.bottom();
        case Edge::Top: return r.top();
    }
    return 0;
}

// Puts edge e of self onto the line. Right and bottom are the far edges: a size change
// moves them while the top-left corner stays; left and top are near edges.
bool snap(SnapWindow& self, Edge e, int line, bool movePointer, bool resize) {
    const YUpRect g = self.geometry();
    const int d = line - edgeOf(g, e);
    if (d == 0) return false;
    const QPoint pointer = pointerControl().pos();
    const bool horizontal = e == Edge::Left || e == Edge::Right;
    const QPoint shift = horizontal ? QPoint(d, 0) : QPoint(0, d);
    // Screen y grows downwards: a window moved up by d takes the pointer to y - d.
    const QPoint pointerShift = horizontal ? QPoint(d, 0) : QPoint(0, -d);
    const bool farEdge = e == Edge::Right || e == Edge::Bottom;
    if (farEdge) {
        if (resize) {
            QSize s = g.size();
            if (horizontal) s.rwidth() += d;
            else s.rheight() -= d;
            self.setSizeKeepingTopLeft(s);
        } else {
            self.setOrigin(g.origin() + shift);
            if (movePointer) pointerControl().setPos(pointer + pointerShift);
        }
    } else {
        self.setOrigin(g.origin() + shift);
        if (movePointer) pointerControl().setPos(pointer + pointerShift);
        if (resize) {
            QSize s = self.geometry().size();
            if (horizontal) s.rwidth() -= d;
            else s.rheight() += d;
            self.setSizeKeepingTopLeft(s);
        }
    }
    return true;
}
}  // namespace

PointerControl& pointerControl() {
    static PointerControl real;
    return gPointer ? *gPointer : real;
}

void setPointerControl(PointerControl* control) { gPointer = control; }

bool isPinnedTop(const YUpRect& a, const YUpRect& b) { return a.bottom() == b.top(); }
bool isPinnedBottom(const YUpRect& a, const YUpRect& b) { return a.top() == b.bottom(); }
bool isPinnedLeft(const YUpRect& a, const YUpRect& b) { return a.right() == b.left(); }
bool isPinnedRight(const YUpRect& a, const YUpRect& b) { return a.left() == b.right(); }
bool isAlignedTop(const YUpRect& a, const YUpRect& b) { return a.top() == b.top(); }
bool isAlignedBottom(const YUpRect& a, const YUpRect& b) { return a.bottom() == b.bottom(); }
bool isAlignedLeft(const YUpRect& a, const YUpRect& b) { return a.left() == b.left(); }
bool isAlignedRight(const YUpRect& a, const YUpRect& b) { return a.right() == b.right(); }

bool toPinTop(const YUpRect& a, const YUpRect& b) { return near(a.bottom(), b.top()); }
bool toPinBottom(const YUpRect& a, const YUpRect& b) { return near(a.top(), b.bottom()); }
bool toPinLeft(const YUpRect& a, const YUpRect& b) { return near(a.right(), b.left()); }
bool toPinRight(const YUpRect& a, const YUpRect& b) { return near(a.left(), b.right()); }

bool toAlignTop(const YUpRect& a, const YUpRect& b, bool rangeOnly) {
    const int dt = std::abs(a.top() - b.top());
    return dt <= range() && (rangeOnly || dt <= std::abs(a.bottom() - b.bottom()));
}
bool toAlignBottom(const YUpRect& a, const YUpRect& b, bool rangeOnly) {
    const int db = std::abs(a.bottom() - b.bottom());
    return db <= range() && (rangeOnly || db <= std::abs(a.top() - b.top()));
}
bool toAlignLeft(const YUpRect& a, const YUpRect& b, bool rangeOnly) {
    const int dl = std::abs(a.left() - b.left());
    return dl <= range() && (rangeOnly || dl <= std::abs(a.right() - b.right()));
}
bool toAlignRight(const YUpRect& a, const YUpRect& b, bool rangeOnly) {
    const int dr = std::abs(a.right() - b.right());
    return dr <= range() && (rangeOnly || dr <= std::abs(a.left() - b.left()));
}

bool outOfReach(const YUpRect& a, const YUpRect& b) {
    const int r = range();
    return a.top() < b.bottom() - r || a.bottom() > b.top() + r || a.right() < b.left() - r ||
           a.left() > b.right() + r;
}

bool horizontalOverlap(const YUpRect& a, const YUpRect& b) {
    const int r = range();
    return inRange(a.left(), b.left() + r, b.right() - r) ||
           inRange(a.right(), b.left() + r, b.right() - r) ||
           (a.right() > b.right() && a.left() < b.left());
}

bool verticalOverlap(const YUpRect& a, const YUpRect& b) {
    const int r = range();
    return inRange(a.top(), b.bottom() + r, b.top() - r) ||
           inRange(a.bottom(), b.bottom() + r, b.top() - r) ||
           (a.top() > b.top() && a.bottom() < b.bottom());
}

bool overlap(const YUpRect& a, const YUpRect& b) {
    return horizontalOverlap(a, b) && verticalOverlap(a, b);
}

bool pinTop(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Bottom, other.geometry().top(), movePointer, resize);
}
bool pinBottom(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Top, other.geometry().bottom(), movePointer, resize);
}
bool pinLeft(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Right, other.geometry().left(), movePointer, resize);
}
bool pinRight(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Left, other.geometry().right(), movePointer, resize);
}
bool alignTop(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Top, other.geometry().top(), movePointer, resize);
}
bool alignBottom(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Bottom, other.geometry().bottom(), movePointer, resize);
}
bool alignLeft(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Left, other.geometry().left(), movePointer, resize);
}
bool alignRight(SnapWindow& self, const SnapWindow& other, bool movePointer, bool resize) {
    return snap(self, Edge::Right, other.geometry().right(), movePointer, resize);
}

bool dynamicAlign(SnapWindow& self, SnapWindow& other) {
    if (outOfReach(self.geometry(), other.geometry())) return false;
    bool held = false;
    bool changed = false;
    // Each test reads the borders as the previous step left them.
    auto step = [&](auto test, auto action, auto secondTest, auto secondAction) {
        if (test(self.geometry(), other.geometry())) {
            held = true;
            changed |= action(self, other, true, false);
        } else if (secondTest(self.geometry(), other.geometry())) {
            held = true;
            changed |= secondAction(self, other, true, false);
        }
    };
    auto alignTest = [](bool (*f)(const YUpRect&, const YUpRect&, bool)) {
        return [f](const YUpRect& a, const YUpRect& b) { return f(a, b, false); };
    };
    step(toPinLeft, pinLeft, toPinRight, pinRight);
    step(alignTest(toAlignLeft), alignLeft, alignTest(toAlignRight), alignRight);
    step(toPinTop, pinTop, toPinBottom, pinBottom);
    step(alignTest(toAlignTop), alignTop, alignTest(toAlignBottom), alignBottom);
    if (held) other.dockWindow(self);
    return changed;
}

bool dynamicResize(SnapWindow& self, SnapWindow& other) {
    if (outOfReach(self.geometry(), other.geometry())) return false;
    bool held = false;
    bool changed = false;
    auto step = [&](bool holds, auto action) {
        if (!holds) return;
        held = true;
        changed |= action(self, other, true, true);
    };
    step(toPinLeft(self.geometry(), other.geometry()), pinLeft);
    step(toPinRight(self.geometry(), other.geometry()), pinRight);
    step(toAlignLeft(self.geometry(), other.geometry(), true), alignLeft);
    step(toAlignRight(self.geometry(), other.geometry(), true), alignRight);
    step(toPinTop(self.geometry(), other.geometry()), pinTop);
    step(toPinBottom(self.geometry(), other.geometry()), pinBottom);
    step(toAlignTop(self.geometry(), other.geometry(), true), alignTop);
    step(toAlignBottom(self.geometry(), other.geometry(), true), alignBottom);
    if (held) other.dockWindow(self);
    return changed;
}

QPoint winCentreOrigin(const QSize& window, const QSize& owner) {
    return {owner.width() / 2 - window.width() / 2, owner.height() / 2 - window.height() / 2};
}

void winCentre(QWidget* window) {
    // A window its layout sizes has no size of its own before it is first shown: centred by Qt's
    // placeholder it opened far down and right, over the screen's edge under a maximised owner.
    if (window->isWindow() && !window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const QSize size = outerSize(window);
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (window->isWindow() && owner) {
        // Relative to the owner window: its lower-left corner is the origin of the offset.
        const QRect ownerFrame = frameRect(owner);
        const QPoint o = winCentreOrigin(size, ownerFrame.size());
        window->move(ownerFrame.x() + o.x(),
                     ownerFrame.y() + ownerFrame.height() - o.y() - size.height());
        return;
    }
    if (!window->isWindow()) {
        setYUpOrigin(window, winCentreOrigin(size, window->parentWidget()->size()));
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    setYUpOrigin(window, winCentreOrigin(size, screen->geometry().size()));
}

bool shiftPressed() {
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier)) return true;
    return shiftToggleChecked();
}

void setShiftToggleButton(QAbstractButton* button) { gShiftToggle = button; }

bool shiftToggleChecked() { return gShiftToggle && gShiftToggle->isChecked(); }

}  // namespace vs
