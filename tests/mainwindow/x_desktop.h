#pragma once
// What the X server and its window manager say about the program's windows, for the tests on
// the real desktop (real_desktop.h): a window's state (WM_STATE), the actions the window
// manager offers for it (its title bar's buttons and window menu), a request to minimise it
// as a task bar or pager sends it, and a window manager kept busy for a moment.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace vs::test {

// "Normal", "Iconic" or "Withdrawn"; empty when the window has none (not managed).
QString wmState(const QWidget* window);
// The names of the window manager's _NET_WM_ALLOWED_ACTIONS for the window, such as
// "_NET_WM_ACTION_MINIMIZE".
QStringList allowedActions(const QWidget* window);
// The names of the window manager's _NET_WM_STATE for the window, such as
// "_NET_WM_STATE_SKIP_TASKBAR".
QStringList netWmState(const QWidget* window);
// Asks the window manager to minimise the window (WM_CHANGE_STATE to IconicState, ICCCM
// 4.1.4), as its minimise button, a task bar or a pager does.
void askToMinimise(const QWidget* window);
// Asks the window manager to close the window (_NET_CLOSE_WINDOW, EWMH), as its close box, a
// task bar or a pager does: it sends the window WM_DELETE_WINDOW.
void askToClose(const QWidget* window);

// The program's windows the window manager shows, from the bottom of its stacking order to
// the top (_NET_CLIENT_LIST_STACKING); a window it does not manage is not among them.
QList<const QWidget*> stackingOrder();
// The topmost of them that is shown on the screen (not minimised).
const QWidget* topmostWindow();
// A click of the left button at that point of the screen, through the X server as a mouse
// gives it (XTEST): the window the pilot sees there gets it, not the one a test names.
// FALSE where the server cannot take it.
bool clickAt(const QPoint& global);
// The same click with Ctrl or Shift held: pressed before it, let go after it, sent at once.
bool clickAt(const QPoint& global, Qt::KeyboardModifiers held);
// The same with another button: the right one, or the middle one that pastes the selection.
bool clickAt(const QPoint& global, Qt::KeyboardModifiers held, Qt::MouseButton button);
// The left button pressed at one point, the mouse moved to the other in steps and the button
// let go there, as a pilot drags (XTEST). FALSE where the server cannot take it.
bool dragFromTo(const QPoint& from, const QPoint& to);
// Ctrl or Shift pressed (down) or let go through the X server (XTEST), as the pilot holds them
// while he clicks and the program looks at the keyboard as the click comes.
bool holdModifiers(Qt::KeyboardModifiers held, bool down);
// The Return key pressed and let go through the X server (XTEST): the window with the
// keyboard gets it. FALSE where the server cannot take it.
bool pressReturn();
// The Escape key, the same way.
bool pressEscape();
// The key with those modifiers (Ctrl, Shift, Alt) pressed and let go through the X server
// (XTEST): letters, digits, Return and Delete. FALSE where the server cannot take it.
bool pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Asks the window manager to give the window's inner area that size, as the program's own
// request does: a request the window manager answers late arrives so.
void requestInnerSize(const QWidget* window, const QSize& size);

// A window manager's frame with those margins made round the window in two steps, as a
// window manager busy elsewhere can be caught between them: the window taken into its frame
// window, at its place in it, while that is still 1×1; then the frame sized round it. The
// window is told where it stands after each. Meanwhile its own requests to move or resize go
// unanswered, as a busy window manager leaves them. For an X server without a window manager;
// over a connection of its own, as a window manager has.
class FrameInTheMaking {
public:
    FrameInTheMaking(const QWidget* window, const QMargins& margins);
    ~FrameInTheMaking();
    FrameInTheMaking(const FrameInTheMaking&) = delete;
    FrameInTheMaking& operator=(const FrameInTheMaking&) = delete;
    // FALSE where there is no X server to make it on.
    bool begun() const { return frame_ != 0; }
    void finish();

private:
    struct Connection;
    Connection* connection_ = nullptr;
    QMargins margins_;
    quint32 frame_ = 0;
    quint32 client_ = 0;
};

// The desktop's window manager stopped for as long as one lives, or until resume(): what
// the program asks of it meanwhile waits, as under a window manager busy elsewhere. While
// the test waits, stutter() lets it run in short bursts between longer stops, so that it
// answers the program's requests piecemeal. Nothing happens where no openbox runs (it names
// its process on the root window).
class BusyWindowManager {
public:
    BusyWindowManager();
    ~BusyWindowManager();
    BusyWindowManager(const BusyWindowManager&) = delete;
    BusyWindowManager& operator=(const BusyWindowManager&) = delete;
    // Waits that long, handling events, the window manager running 50 ms of every 180.
    void stutter(int ms);
    void resume();

private:
    long pid_ = 0;
};

}  // namespace vs::test
