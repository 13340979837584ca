#pragma once
// What the program tells an X11 window manager about its windows beyond what Qt says for
// them. Nothing happens on other platforms (offscreen, Wayland).

#include <QList>
#include <QMargins>
#include <functional>
#include <optional>

class QObject;
class QString;
class QWidget;
class QWindow;

namespace vs {

// The window that stands for the program as a whole where a window names its owner: X11's root
// window, which makes a window transient for the program's window group (EWMH) and so kept
// above the group's main window, but minimised alone. Qt writes a window's owner
// (WM_TRANSIENT_FOR) each time it shows the window, before the window manager maps it: set
// as a window's transient parent, this is what the window manager learns from the start.
// Null off X11.
QWindow* programWindow();

// The name the window manager gives itself (_NET_SUPPORTING_WM_CHECK and _NET_WM_NAME, EWMH),
// such as "Openbox" or "KWin"; empty off X11 or while none runs.
QString windowManagerName();

// Calls whenBlocked, after the event, each time the window manager asks to close the window
// (its close box, its window menu, a task bar) while a modal window of the program blocks it:
// Qt drops such a request without a word. Lives as long as the window.
void watchBlockedCloseRequests(QWidget* window, std::function<void()> whenBlocked);

// Calls changed, after the event, each time the window manager restacks the windows on the
// screen (_NET_CLIENT_LIST_STACKING, EWMH). Lives as long as the receiver. Nothing off X11.
void watchStacking(QObject* receiver, std::function<void()> changed);

// The frame the window manager says it has put round the shown window (_NET_FRAME_EXTENTS,
// EWMH); none where it says nothing yet, or off X11.
std::optional<QMargins> declaredFrameExtents(const QWidget* window);

// The program's windows the window manager stacks, from the bottom of its order to the top
// (_NET_CLIENT_LIST_STACKING, EWMH); empty where it does not say, or off X11.
QList<QWidget*> stackedWindows();

// Whether the window manager stacks the one shown window above the other
// (_NET_CLIENT_LIST_STACKING, EWMH); FALSE where it does not say, or off X11.
bool stackedAbove(const QWidget* upper, const QWidget* lower);

// The X server's clock now, in the milliseconds of its events' time stamps (which Qt hands on
// as QInputEvent::timestamp()); none off X11. Read over a connection of its own, so the
// program's own events are neither touched nor waited for; it waits for the server's answer,
// and goes with the application.
std::optional<quint32> serverTimeNow();

// Asks the X server for its clock now, in the same milliseconds, without waiting: then gets the
// answer once it arrives among the program's own events, after every event the server sent
// before it (so an input event handed on before the answer was made earlier, and one handed on
// later with a smaller time stamp too). Called inside the window system's event: it does
// little. Never called once the context has gone; FALSE, and never called, off X11.
bool askServerTime(QObject* context, std::function<void(quint32 time)> then);

// Asks the window manager to give the shown window the keyboard as a task bar would for the
// pilot (_NET_ACTIVE_WINDOW, source 2, EWMH): a window manager that keeps an application from
// taking the keyboard back from a window it gave it to on its own follows this. Nothing off X11.
void giveKeyboardAsThePilotWould(const QWidget* window);

}  // namespace vs
