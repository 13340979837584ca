#pragma once
// The order of the program's windows on the screen: decided for each window before it is
// shown, and then kept by the window manager. Nothing raises, re-owns or moves a window later
// by a timer or by looking again.
//
// - The main window lies lowest of the program's windows.
// - Every other window of the program (the tool windows, the reports such as help, system
//   information and the print window, progress windows, notices and boxes) lies above the
//   main window. Among them the window manager's own order holds: the window opened or
//   clicked last is in front. Each is minimised alone; minimising the main window takes them
//   along. A report, progress window or other window opened from a tool window belongs to it
//   and stays above it.
// - A box (a modal window: a question, a message, a file dialog, an options dialog, the
//   settings) comes up above every window of the program and stays above every window it
//   blocks. A box or window opened from inside a box belongs to that box and stays above it.
// - A notice never covers a box that holds the keyboard, nor takes its keys: one given while
//   such a box is up comes up beneath it without the keyboard. Once the last box is answered,
//   the notices still open come to the front, the newest with the keyboard. A tool window
//   opened while a notice is up (the windows of the saved layout at the start among them)
//   comes up beneath the notice, without the keyboard.
// - A box belongs (as the widget parent that centres and ends it) to the window that asked
//   (askingWindow()), never to a notice: a notice ends as it is answered, and would take a box
//   that it owned with it. A notice belongs to the main window.
//
// What the window manager is told (X11) is each window's owner, WM_TRANSIENT_FOR, which Qt
// writes from the window's transient parent as it shows the window, before the window manager
// maps it, and whether the window takes the keyboard as it comes up (_NET_WM_USER_TIME 0 when
// it does not):
// - a box: the program as a whole (programWindow(), x11_windows.h), or the box it was opened
//   from inside;
// - a report, progress window or the like of a tool window: that tool window;
// - every other window: the program as a whole, which keeps it above the main window and
//   lets it be minimised alone; under KWin the main window, since KWin keeps a window owned
//   by the whole program above the main window only when it is modal, and minimises all the
//   program's later windows along with such a one (it minimises an owned window alone).
// A window that comes up without the keyboard beneath another is put beneath it by the window
// manager where it does so itself (KWin, metacity); openbox maps it above the other windows of
// its program all the same, so the window that stays in front is raised once more right after
// the window was shown, which the window manager then does in the same go.

class QWidget;

namespace vs {

// From now on, for the rest of the run, each window gets its place in the order as it is
// shown (the program calls it once its main window exists).
void keepWindowOrder();

// The box is a notice, before it is shown.
void addNotice(QWidget* box);
bool isNotice(const QWidget* window);
// Whether a notice that no box holds is on the screen.
bool noticesOpen();
// Shows the notice in its place in the order: in front with the keyboard (Enter answers it,
// not the window behind it), or beneath the box that holds the keyboard.
void showNotice(QWidget* notice);

// Brings the window forward as a command of the program does (the pilot's click is the window
// manager's): in front of the other windows of the program, but beneath the box that holds the
// keyboard and, a tool window that does not hold the keyboard, beneath the open notices; with
// the keyboard when activate is TRUE and nothing stays in front of it.
void raiseInOrder(QWidget* window, bool activate);

// A box the asker opened was answered: the notices still open come to the front, else the
// asker does, with the keyboard (the window manager would give it to a window of its
// choice, often the main window over the tool window at work). Nothing while another box
// holds the keyboard.
void frontAfterBox(QWidget* asker);

}  // namespace vs
