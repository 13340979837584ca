#pragma once
// What the program tells an X11 window manager about its windows beyond what Qt says for
// them. Nothing happens on other platforms (offscreen, Wayland).

#include <QMargins>
#include <functional>
#include <optional>

class QWidget;

namespace vs {

// The window belongs to the program as a whole, not to the one window Qt names as its owner:
// its WM_TRANSIENT_FOR becomes the root window, which makes it transient for the program's
// window group (EWMH). The window manager keeps it above the program's main window, as an
// owned window, but minimises it alone: a window owned by the main window would be minimised
// together with the main window, and the program would vanish from a desktop without a task
// bar. Qt writes the property anew each time it shows the window: call this after each show.
void makeTransientForProgram(QWidget* window);

// Calls whenBlocked, after the event, each time the window manager asks to close the window
// (its close box, its window menu, a task bar) while a modal window of the program blocks it:
// Qt drops such a request without a word. Lives as long as the window.
void watchBlockedCloseRequests(QWidget* window, std::function<void()> whenBlocked);

// The frame the window manager says it has put round the shown window (_NET_FRAME_EXTENTS,
// EWMH); none where it says nothing yet, or off X11.
std::optional<QMargins> declaredFrameExtents(const QWidget* window);

}  // namespace vs
