#pragma once
// The one gate the pilot's input goes through while the program works (WorkInHand) or waits
// without taking input (InputWait, foundation/input_wait.h): a choice he makes meanwhile is
// refused with the program's note, whatever window of the program it goes to, or carried out
// on exactly what it was made on; never kept to be carried out later, never swallowed without
// a word. A choice is a key, a click (its press and, in a menu, its release), a drop, a paste,
// a turn of the wheel that changes a value, text from an input method. A gesture whose start
// was refused is refused whole: the release of the refused press, its double click, its drag
// and the wheel turned while it is held (the charts act on the release, a middle click pastes
// there). So is input the window system hands on only after the work or the wait has ended,
// made while it was still on the screen: carried out now it would act on what the work left
// current. Left to the pilot meanwhile: the progress box and its cancel, the boxes the work
// asks and the menus it opens, the notices, scrolling and the scroll bars, the open menus' own
// moves, Ctrl, Shift and Alt alone, and a gesture begun before the work.

#include <functional>

class QObject;
class QString;

namespace vs {

// Work in hand on the user-interface thread: every command the pilot chooses while it runs,
// whatever window it belongs to and whatever starts it, and other work that declares itself
// (an import of dropped files, a read of an instrument). Its progress box lets the windows'
// events through; a window that such work points into must not go meanwhile, so the main
// window holds its close until the last work has ended.
class WorkInHand {
public:
    WorkInHand();
    ~WorkInHand();
    WorkInHand(const WorkInHand&) = delete;
    WorkInHand& operator=(const WorkInHand&) = delete;
    // How many are at work now (nested ones included).
    static int running();
    // Whether a choice the pilot makes now in the window of the receiver is refused: work is in
    // hand, and the receiver is not in a box the innermost work asks with, nor in a menu it
    // opened (whose own buttons and entries answer); a box that was up before it began waits
    // with it. The work may change what is current and ticked, so a choice is never kept to be
    // carried out after it either. Without a receiver, any box the innermost work asks answers.
    // (The gate refuses the pilot's input during the program's waits as well.)
    static bool choicesRefused(const QObject* receiver = nullptr);
    // Whether the receiver lies in the box the program waits on, or in a window it opened.
    static bool withinTheBox(const QObject* receiver);
    // Whether the box the program waits on holds the receiver's window: modal to the whole
    // program, or to that window or one it lies in.
    static bool heldByTheBox(const QObject* receiver);
    // The one gate of the pilot's choices (a menu entry, a key, a toolbar button, a drop, a
    // button): the command runs at once as work in hand, or, while choices are refused, not
    // at all, and the pilot is told so (refuseChoice); nor does it run in a window a box holds
    // (its shortcut, which Qt runs there all the same). TRUE when it ran.
    static bool runChoice(QObject* context, std::function<void()> command);
    // Tells the pilot that the choice just made was not carried out: a beep and a note
    // beside the progress box of the work in hand, as a box that holds the program would.
    static void refuseChoice();
    // Called (through the event loop, with the context alive) once no work is in hand, one
    // after the other: the next once the one before has returned and no work is in hand. At
    // once, queued, when none is.
    static void whenDone(QObject* context, std::function<void()> then);
};

// A note beside the box the program waits on (the work's progress box, else the window with the
// keyboard), gone by itself after a few seconds: what became of a choice made under it.
void showNoteBesideTheBox(const QString& text);

// From now on, for the rest of the run or until removed.
void installChoiceGate();
void removeChoiceGate();

}  // namespace vs
