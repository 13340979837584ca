#pragma once
// Magnetic snapping of tool windows, and two small window functions.
//
// When a dialog's move or resize has settled, the window manager (window_manager.h)
// snaps it to the main window and to the docked windows: an edge that comes within the
// magnetic range R (globalMagneticRange(), 90 pixels by default) of another window's edge
// is put exactly onto it, and the window snapped to is asked to dock the snapped one.
//
// All tests and actions work on y-up borders (geometry.h): left = origin x, right =
// origin x + width, bottom = origin y, top = origin y + height. A distance of exactly R
// counts as within R. The mouse pointer follows a moved window so that a drag goes on
// from where the user holds it; it is read and set in y-down screen coordinates.
//
// The operations take a SnapWindow, so they can be tested on plain rectangles;
// WidgetSnapWindow adapts a QWidget.

#include <QPoint>
#include <QSize>

#include "ui/geometry.h"

class QAbstractButton;
class QWidget;

namespace vs {

// A window as the snapping rules see it.
class SnapWindow {
public:
    virtual ~SnapWindow();
    virtual YUpRect geometry() const = 0;
    // Moves the window, its size unchanged.
    virtual void setOrigin(const QPoint& origin) = 0;
    // Changes the size; the top-left corner on the screen stays.
    virtual void setSizeKeepingTopLeft(const QSize& size) = 0;
    // DOCKWINDOW: the window snapped onto this one asks to be docked. Nothing by default.
    virtual void dockWindow(SnapWindow& snapped);
};

// A widget as a SnapWindow (outer rectangle: the frame of a window). Docking onto it is
// passed to the window manager when the widget is the main window or a dialog that
// forwards docking (DlgDialogWindow).
class WidgetSnapWindow : public SnapWindow {
public:
    explicit WidgetSnapWindow(QWidget* widget) : widget_(widget) {}
    QWidget* widget() const { return widget_; }
    YUpRect geometry() const override;
    void setOrigin(const QPoint& origin) override;
    void setSizeKeepingTopLeft(const QSize& size) override;
    void dockWindow(SnapWindow& snapped) override;

private:
    QWidget* widget_;
};

// Where the pointer is and how it is moved; tests install a fake (setPointerControl).
class PointerControl {
public:
    virtual ~PointerControl();
    virtual QPoint pos() const;               // QCursor::pos()
    virtual void setPos(const QPoint& pos);   // QCursor::setPos(); ignored by Wayland
};
PointerControl& pointerControl();
void setPointerControl(PointerControl* control);  // not owned; nullptr: the real pointer

// Exact contact (this = a, other = b).
bool isPinnedTop(const YUpRect& a, const YUpRect& b);     // a.bottom == b.top
bool isPinnedBottom(const YUpRect& a, const YUpRect& b);  // a.top == b.bottom
bool isPinnedLeft(const YUpRect& a, const YUpRect& b);    // a.right == b.left
bool isPinnedRight(const YUpRect& a, const YUpRect& b);   // a.left == b.right
bool isAlignedTop(const YUpRect& a, const YUpRect& b);
bool isAlignedBottom(const YUpRect& a, const YUpRect& b);
bool isAlignedLeft(const YUpRect& a, const YUpRect& b);
bool isAlignedRight(const YUpRect& a, const YUpRect& b);

// Within the range R.
bool toPinTop(const YUpRect& a, const YUpRect& b);     // a.bottom near b.top
bool toPinBottom(const YUpRect& a, const YUpRect& b);  // a.top near b.bottom
bool toPinLeft(const YUpRect& a, const YUpRect& b);    // a.right near b.left
bool toPinRight(const YUpRect& a, const YUpRect& b);   // a.left near b.right
// The align tests also ask, unless rangeOnly, that this edge is not farther from its
// line than the opposite edge is from its own: of two opposite edges the nearer wins.
bool toAlignTop(const YUpRect& a, const YUpRect& b, bool rangeOnly = false);
bool toAlignBottom(const YUpRect& a, const YUpRect& b, bool rangeOnly = false);
bool toAlignLeft(const YUpRect& a, const YUpRect& b, bool rangeOnly = false);
bool toAlignRight(const YUpRect& a, const YUpRect& b, bool rangeOnly = false);
// More than R apart on some side.
bool outOfReach(const YUpRect& a, const YUpRect& b);
bool horizontalOverlap(const YUpRect& a, const YUpRect& b);
bool verticalOverlap(const YUpRect& a, const YUpRect& b);
bool overlap(const YUpRect& a, const YUpRect& b);

// Snap actions: put one edge of self exactly onto a line of other. TRUE when something
// changed, FALSE when the edge was already there. With movePointer the pointer moves
// along; with resize a far edge (right, bottom) is reached by a size change and a near
// edge (left, top) moves while the opposite edge stays.
bool pinTop(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool pinBottom(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool pinLeft(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool pinRight(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool alignTop(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool alignBottom(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool alignLeft(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);
bool alignRight(SnapWindow& self, const SnapWindow& other, bool movePointer = false, bool resize = false);

// After a move: pins and alignments by moving, of opposite edges the nearer; docks self
// onto other when any test held. TRUE when self changed.
bool dynamicAlign(SnapWindow& self, SnapWindow& other);
// After a resize: all eight edges by size changes; docks as dynamicAlign does.
bool dynamicResize(SnapWindow& self, SnapWindow& other);

// WINCENTRE: the origin that centres a window of that size in an owner of that size
// (whole-pixel halves, the fraction dropped).
QPoint winCentreOrigin(const QSize& window, const QSize& owner);
// Centres the window on its owner window, or on the primary screen without one.
void winCentre(QWidget* window);

// SHIFTPRESSED: the Shift key is down, or the main window's sticky "Shift" button is
// checked (the main window registers it; nothing registered: key only).
bool shiftPressed();
void setShiftToggleButton(QAbstractButton* button);
// The sticky "Shift" button alone.
bool shiftToggleChecked();

}  // namespace vs
