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

// Work in hand on the user-interface thread: every registry's command while it runs, and
// other work that declares itself (an import of dropped files). Its progress box lets the
// windows' events through; a window that such work points into must not go meanwhile, so
// the main window holds its close until the last work has ended.
class WorkInHand {
public:
    WorkInHand();
    ~WorkInHand();
    WorkInHand(const WorkInHand&) = delete;
    WorkInHand& operator=(const WorkInHand&) = delete;
    // How many are at work now (nested ones included).
    static int running();
    // TRUE while a command the pilot chooses in a menu or by a key waits for the work in hand:
    // work is in hand and no dialog of it waits for the pilot (whose own menus answer).
    static bool choicesWait();
    // Called (through the event loop, with the context alive) once no work is in hand; at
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
