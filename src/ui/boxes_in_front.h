#pragma once
// Which of the program's windows the window system keeps in front, and who may own a box.
//
// - The main window owns the tool windows (DlgDialogWindow): the window manager keeps them
//   above it and minimises each alone.
// - Boxes are the modal windows (message boxes, questions, file dialogs, options dialogs,
//   the settings), the progress windows and the notices. Each comes up in front of every
//   window of the program, tool windows included; a click into a window that a modal box
//   blocks brings the box back to the front, where the click belongs.
// - A box belongs (as the widget parent that centres and ends it) to the window that asked
//   (askingWindow()), never to a notice: a notice ends as it is answered, and would take a box
//   that it owned with it. A notice belongs to the main window.
// - A modal box holds the keyboard and is never covered: a notice it blocks, open before it
//   or given while it is up, waits beneath it and comes back to the front, with the keyboard
//   if it had it, once the box is answered.

class QWidget;

namespace vs {

// From now on, for the rest of the run (the program calls it once its main window exists).
void keepBoxesInFront();

// The box is a notice, before it is shown: it stays in front of the program's windows until
// it is answered.
void addNotice(QWidget* box);
bool isNotice(const QWidget* window);

}  // namespace vs
