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

#include "ui/choice_gate.h"

namespace vs {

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
