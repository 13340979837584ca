#include "ui/application.h"

#include <QEvent>
#include <QSet>
#include <QWindow>

#include "foundation/error.h"
#include "ui/startup_probe.h"

namespace vs {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    armStartupProbe();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // A close of a window that comes while the window's own close is under way: the window
    // manager's, while the question the program's close of the window asked is up. Qt keeps
    // the window manager's close from a window a modal box blocks, but not from a window it is
    // closing already; let through, the close would take the window off the screen under its
    // question while the program runs on without it. The close being answered stands for it.
    static QSet<const QObject*> closing;
    if (event->type() == QEvent::Close && qobject_cast<QWindow*>(receiver)) {
        if (closing.contains(receiver)) {
            event->ignore();
            return true;
        }
        closing.insert(receiver);
        struct Done {
            const QObject* window;
            ~Done() { closing.remove(window); }
        } done{receiver};
        return deliver(receiver, event);
    }
    return deliver(receiver, event);
}

bool Application::deliver(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException(std::current_exception());
        return false;
    }
}

}  // namespace vs
