#pragma once
// The command registry of a window: its commands by upper-cased name. Menus, toolbars,
// shortcuts and other callers reach a window's commands only through it. A name without
// a registered handler goes to the owner's invokable method of that name (letter case
// ignored); when there is none either, the user is told that the function is not
// implemented yet and the name is traced; the program goes on.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

namespace vs {

// Work in hand on the user-interface thread: every command the pilot chooses while it runs,
// whatever window it belongs to and whatever starts it, and other work that declares itself
// (an import of dropped files). Its progress box lets the windows' events through; a window
// that such work points into must not go meanwhile, so the main window holds its close until
// the last work has ended.
// A note beside the box the program waits on (the work's progress box, else the window with the
// keyboard), gone by itself after a few seconds: what became of a choice made under it.
void showNoteBesideTheBox(const QString& text);

class WorkInHand {
public:
    WorkInHand();
    ~WorkInHand();
    WorkInHand(const WorkInHand&) = delete;
    WorkInHand& operator=(const WorkInHand&) = delete;
    // How many are at work now (nested ones included).
    static int running();
    // Whether a choice the pilot makes now in the window of the receiver is refused: work is
    // in hand, and the receiver is not in the box the work asks with (whose own menus and
    // buttons answer). The work may change what is current and ticked, so a choice is never
    // kept to be carried out after it either. Without a receiver, any box of the work answers.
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

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    explicit CommandRegistry(QObject* owner = nullptr);

    void add(const QString& name, Handler handler);
    void remove(const QString& name);
    // Whether the name has a handler or the owner a method of that name.
    bool contains(const QString& name) const;
    // Runs the command; FALSE when nobody answers it (after the not-implemented box).
    bool run(const QString& name);

    // What happens with a name nobody answers; the default shows the error box.
    using Missing = std::function<void(const QString& name)>;
    static void setNotImplemented(Missing missing);  // empty restores the default
    static void notImplemented(const QString& name);

private:
    QPointer<QObject> owner_;
    QHash<QString, Handler> handlers_;
};

}  // namespace vs
