#include "ui/application.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWindow>

#include "foundation/error.h"
#include "ui/startup_probe.h"

namespace vs {

namespace {

bool ownedBy(const QWindow* window, const QWindow* owner) {
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == owner) return true;
    return false;
}

// As Qt decides which windows a shown modal box blocks: all but its own under an application-
// modal box, the windows it belongs to under a window-modal one.
bool blockedByAModalBox(const QWindow* window) {
    for (const QWindow* modal : QGuiApplication::topLevelWindows()) {
        if (modal == window || !modal->isVisible() || modal->modality() == Qt::NonModal) continue;
        if (ownedBy(window, modal)) continue;
        if (modal->modality() == Qt::ApplicationModal || ownedBy(modal->transientParent(), window)) return true;
    }
    return false;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    armStartupProbe();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Qt keeps the window manager's close from a window a modal box blocks, except from a window
    // whose own close is under way: one the program closed and whose close asks a question. Let
    // through, the close would take that window off the screen under its question while the
    // program runs on without it. It goes where every blocked close goes: the window's own
    // watch for closes asked under a box hears of it from the window system.
    if (event->type() == QEvent::Close && event->spontaneous()) {
        if (auto* window = qobject_cast<QWindow*>(receiver); window && blockedByAModalBox(window)) {
            event->ignore();
            return true;
        }
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException(std::current_exception());
        return false;
    }
}

}  // namespace vs
