#pragma once
// Where a tool window opens: beside the main window where the screen has room for it, else
// over the main window below its menu bar and tool bars, so that the pilot keeps them in
// sight (tool windows stay above the main window; a click into the main window does not
// uncover them). As large as wanted where that fits, never below the window's minimum size.

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace vs {

// Beside the main window's frame, on rectangles in screen coordinates with y down, outer
// sizes (frames included): left of it when the area has room for the whole size there, else
// right of it; level with the main window's top, or below the open tool windows (taken)
// already there where the rest of the side has room, else over them level with the top.
// None when neither side has room for the width.
std::optional<QRect> besideMainWindow(const QRect& mainFrame, const QRect& area, const QSize& size,
                                      const QList<QRect>& taken = {});

// The rule: beside the main window (besideMainWindow); else from the bars' lower edge down
// at the main window's left edge, as high as the area leaves below the bars (no lower than
// the least height, which then reaches up over the bars as little as it must).
QRect toolWindowPlace(const QRect& mainFrame, int barsBottom, const QRect& area, const QSize& wanted,
                      const QSize& least, const QList<QRect>& taken = {});

// A tool window opening at a place of its own (its frame's rectangle): moved down off the
// main window's menu and tool bars where it would cover them, its height cut to the area
// below; never below the least size, whose height then reaches up as little as it must.
QRect clearOfBars(const QRect& frame, const QRect& mainFrame, int barsBottom, const QRect& area, const QSize& least);

// A tool window's frame where another open window (taken) lies at the very place, or where it
// would cover one wholly: moved down and sideways by a title bar's height (step), as often as
// it must, so that it covers no title bar of theirs and every window can be seen, within the
// area and clear of the main window's bars; where the area has no room for that, cascaded a
// title bar lower and to the right, made smaller as the area asks (never below least). The
// frame as it is where it hides no other window, or where the area leaves no room even for
// the least size.
QRect clearOfOpenWindows(const QRect& frame, const QList<QRect>& taken, const QRect& area, int step,
                         const QSize& least = {}, const QRect& bars = {});

// The screen row below the main window's menu bar and the tool bars at its top (its client
// area's top for a window without them).
int barsBottomOf(const QWidget* mainWindow);

// Places a tool window that opens now by the rule on the main window's screen, as large as
// its size now where that fits; a window not framed yet gets its place once its frame is
// known.
void placeToolWindow(QWidget* tool, const QWidget* mainWindow);
// Places a tool window that opens now at a place of its own, inner rectangle given, clear of
// the main window's bars (clearOfBars).
void placeToolWindowAt(QWidget* tool, const QWidget* mainWindow, const QRect& inner);
// Places a tool window that opens now with a default place of its own (its frame's
// rectangle): beside the main window where the screen has room for that size there
// (besideMainWindow, clear of the program's other open tool windows), else at that place,
// clear of the main window's bars (clearOfBars).
void placeToolWindowBeside(QWidget* tool, const QWidget* mainWindow, const QRect& elseFrame);
// The frame round an inner rectangle as the tool window has or will have it (before the
// window system frames it, the main window's frame stands in).
QRect toolFrameAround(const QWidget* tool, const QWidget* mainWindow, const QRect& inner);
// Puts a tool window back where it was in this run (its frame's rectangle), as large as it
// was, wholly on the screen.
void placeToolWindowAgain(QWidget* tool, const QRect& frame);

}  // namespace vs
