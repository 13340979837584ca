#pragma once
// Windows open inside the screen's available area (without panels and docks): a window
// placed or sized partly off it, by a stored layout, a form's size or a position beside
// another window, is made to fit when it is shown. The program installs this once; what
// the user moves afterwards stays where it is.

#include <QSize>

class QApplication;
class QWidget;

namespace vs {

// Fits the window's frame into the available area of its screen: smaller where it is
// larger (never below its minimum size), then moved inside. The title bar counts even
// before the window system has reported the frame.
void fitIntoScreen(QWidget* window);
// A window of its own on the screen, not a menu, tool tip, splash screen or the like.
bool isOwnWindow(const QWidget* w);

// TRUE when the pilot can reach the window's title bar: its frame's top edge lies in the
// available area of a screen with at least 100 pixels of it (or its whole width).
bool titleBarReachable(const QWidget* window);
// A window whose title bar cannot be reached is fitted into the screen (fitIntoScreen);
// one that can stays where it is, also partly off the screen.
void keepReachable(QWidget* window);

// Fits every top-level window (menus, tool tips and the like aside) when it is shown; off
// again with FALSE.
void keepWindowsOnScreen(QApplication& app, bool on = true);

}  // namespace vs
