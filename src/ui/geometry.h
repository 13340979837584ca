#pragma once
// Window geometry as the program's layout numbers speak it, and dialog units.
//
// The layout numbers of the forms, the snapping rules and the saved layouts place a
// window by its ORIGIN, the lower-left corner, with y growing upwards: in the owner's
// client area ("canvas") for a child control, on the primary screen for a window. Qt
// places by the top-left corner with y growing downwards. These helpers are the one place
// that converts; everything else speaks one convention or the other, never both.
//
// A window's outer rectangle is its frame (title bar and border included), as the
// snapping rules and the saved layouts measure it; a child control's is its geometry.
//
// Window placement needs a window system that lets programs place windows (X11, also
// XWayland). Under Wayland, moves of top-level windows are ignored by the compositor; the
// offscreen platform keeps every geometry, so tests run headless.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vs {

// A rectangle in y-up coordinates: (x, y) is the lower-left corner.
struct YUpRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int left() const { return x; }
    int right() const { return x + width; }
    int bottom() const { return y; }
    int top() const { return y + height; }
    QPoint origin() const { return {x, y}; }
    QSize size() const { return {width, height}; }
    bool operator==(const YUpRect&) const = default;
};

// A y-down rectangle (top-left corner) inside a canvas of that height, in y-up form.
YUpRect toYUp(const QRect& rect, int canvasHeight);
// A y-up origin and size inside a canvas of that height, as a y-down rectangle.
QRect fromYUp(const QPoint& origin, const QSize& size, int canvasHeight);

// The height of the area a widget's origin is measured in: the parent's client area for
// a child, the primary screen for a window.
int canvasHeightOf(const QWidget* widget);
// The outer rectangle (frame for windows) in its canvas, y-up.
YUpRect yUpGeometry(const QWidget* widget);
// Places the widget's outer rectangle so that its lower-left corner is at the origin.
void setYUpOrigin(QWidget* widget, const QPoint& origin);
// The outer size; setting it keeps the top-left corner where it is.
QSize outerSize(const QWidget* widget);
void setOuterSize(QWidget* widget, const QSize& size);
//
// A window the window system has not framed yet (not shown, or shown a moment ago) has no
// frame to measure: the two setters above take the frame of another framed window of the
// program as a guess, and place the window once more as soon as its own frame is known,
// so that it ends as large and where it was asked, not larger by its frame. A later
// placement replaces a pending one; what the user does afterwards stays.

// TRUE while a window of the program has no frame yet that the window system will draw.
bool frameUnknown(const QWidget* widget);
// A window's frame as the window system has it now: its inner area while the frame is not
// known, the geometry of a child widget. (Qt keeps a window's frame from its last move or
// resize; a window manager that took the window into its frame before giving that frame its
// size leaves one there smaller than the window, which this does not take for a frame.)
QRect frameRect(const QWidget* widget);
// Fits the window wholly into its screen's available area (fitIntoScreen), at once or, for
// a window placed before its frame is known, once it is placed with its frame.
void fitWhollyOnScreen(QWidget* window);

// Fits a dialog to the screen it is on: no larger than the screen's available area (frame
// included) and wholly inside it (fitIntoScreen). A dialog whose minimum size is larger than
// that area gets its content put into a scroll area first (once; a dialog laid out by a
// layout), so that all of it stays in reach. The program does this for every dialog as it is
// shown and whenever the program itself makes a shown dialog larger (keepWindowsOnScreen).
void fitDialogToScreen(QWidget* dialog);
// TRUE once fitDialogToScreen put the dialog's content into a scroll area.
bool contentScrolls(const QWidget* dialog);

// Dialog units: the forms give places and sizes in units of a quarter of the dialog
// font's average character width and an eighth of its line height, so they scale with
// the font and with the screen's scale factor.
QSize dialogBaseUnits(const QFont& font);
int dluToPixelsX(int units, const QFont& font);
int dluToPixelsY(int units, const QFont& font);
// A form rectangle (x, y from the top-left, width, height in dialog units) in pixels.
QRect dluRect(int x, int y, int width, int height, const QFont& font);

}  // namespace vs
