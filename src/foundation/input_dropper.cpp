#include "foundation/input_dropper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

namespace vs {

UserInputDropper::UserInputDropper(bool closes) : closes_(closes) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) app->installEventFilter(this);
}

UserInputDropper::~UserInputDropper() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool UserInputDropper::isUserInput(const QEvent* event, const QObject* receiver) {
    if (!event) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::NativeGesture:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The window system's request (the title bar's close button); the program's own
            // close(), accept() or done() is not input. A window handle's close event comes
            // spontaneous either way, the program's own as well, so it passes: its widget's
            // close event follows and is spontaneous only when the window system asked.
            if (receiver && receiver->isWindowType()) return false;
            return event->spontaneous();
        default:
            return false;
    }
}

bool UserInputDropper::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event, watched) || (!closes_ && event->type() == QEvent::Close)) return false;
    // A refused close tells the window system that the window stays.
    if (event->type() == QEvent::Close) event->ignore();
    ++dropped_;
    return true;
}

int UserInputDropper::dropWaitingInput() {
    if (!QCoreApplication::instance()) return 0;
    const int start = dropped_;
    constexpr int kMaxPasses = 16;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const int before = dropped_;
        // Only what waits is delivered, no timer runs: one that opened a box here (the close
        // the window manager asked for while a question was up, carried out once it is
        // answered) would open it where the pilot's answers to it are swallowed, and in the
        // middle of the handler that asked the question.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
        if (dropped_ == before) break;
    }
    return dropped_ - start;
}

int dropPendingInput() {
    UserInputDropper dropper(false);
    return dropper.dropWaitingInput();
}

}  // namespace vs
