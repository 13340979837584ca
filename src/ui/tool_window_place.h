#pragma once
// Where a tool window opens: beside the main window where the screen has room for it, else
// over the main window below its menu bar and tool bars, so that the pilot keeps them in
// sight (tool windows stay above the main window; a click into the main window does not
// uncover them). As large as wanted where that fits, never below the window's minimum size.

#include <QRect>
#include <QSize>

class QWidget;

namespace vs {

// The rule on rectangles, screen coordinates with y down, outer sizes (frames included):
// left of the main window's frame when the area has room for the whole size there, else
// right of it, each level with the main window's top; else from the bars' lower edge down
// at the main window's left edge, as high as the area leaves below the bars (no lower than
// the least height, which then reaches up over the bars as little as it must).
QRect toolWindowPlace(const QRect& mainFrame, int barsBottom, const QRect& area, const QSize& wanted,
                      const QSize& least);

// A tool window opening at a place of its own (its frame's rectangle): moved down off the
// main window's menu and tool bars where it would cover them, its height cut to the area
// below; never below the least size, whose height then reaches up as little as it must.
QRect clearOfBars(const QRect& frame, const QRect& mainFrame, int barsBottom, const QRect& area, const QSize& least);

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

}  // namespace vs
