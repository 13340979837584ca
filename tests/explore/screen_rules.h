#pragma once
// What must always hold of the program's windows on the screen, as the X server and its
// window manager have them (not as the program believes):
// - the window that holds the keyboard (_NET_ACTIVE_WINDOW) lies on top of the program's
//   windows and none of them covers any part of it; the main window, which every other
//   window of the program stays above, is the one exception;
// - while a box, a notice or the news of a new version awaits the pilot's answer, the
//   keyboard is in the topmost of them or in a window above it, the main window included;
// - a modal box is never covered by another window of the program;
// - every window of the program lies wholly on the screen.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace vs::explore {

// A window of the program as the window manager shows it.
struct ShownWindow {
    QWidget* widget = nullptr;
    QRect frame;    // with the window manager's frame, on the screen
    bool shown = false;  // mapped and in the normal state (not minimised)
};

// The program's windows the window manager knows, bottom to top (_NET_CLIENT_LIST_STACKING).
QList<ShownWindow> stackedWindows();
// The program's window that holds the keyboard, as the window manager says; null when it is
// none of the program's.
QWidget* keyboardWindow();
QRect screenRect();
// Asks the window manager to bring the window forward and give it the keyboard, as a task
// bar does when the pilot picks a minimised window.
void askToActivate(const QWidget* window);

// The first rule that does not hold now, or empty.
QString brokenScreenRule();

// What the screen holds, one line per window, for a report.
QString describeScreen();

}  // namespace vs::explore
