#include "ui/boxes_in_front.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/dialog_window.h"
#include "ui/progress_dialog.h"
#include "ui/x11_windows.h"

namespace vs {

namespace {

constexpr char kNoticeProperty[] = "vsNotice";

bool isBox(const QWidget* window) {
    return window->isModal() || qobject_cast<const DlgProcess*>(window) || isNotice(window);
}

// Whether the modal window keeps the pilot's input from the window, as Qt decides it: an
// application-modal one from every window but its own, a window-modal one from the windows
// it belongs to.
bool blockedBy(const QWidget* window, const QWidget* modal) {
    const QWindow* m = modal ? modal->windowHandle() : nullptr;
    const QWindow* w = window ? window->windowHandle() : nullptr;
    if (!m || !w || m == w || m->isAncestorOf(w, QWindow::IncludeTransients)) return false;
    if (modal->windowModality() == Qt::WindowModal) return w->isAncestorOf(m, QWindow::IncludeTransients);
    return true;
}

class BoxesInFront : public QObject {
public:
    explicit BoxesInFront(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    void addNotice(QWidget* box) {
        box->setProperty(kNoticeProperty, true);
        notices_.append(box);
        connect(box, &QObject::destroyed, this, [this, box] {
            waiting_.remove(box);
            activating_.remove(box);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) return false;
        if (!watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        if (type == QEvent::Show && isBox(window)) inFrontOnceShown(window);
        if (window->isModal()) {
            if (type == QEvent::Show) holdBackNotices(window);
            return false;
        }
        if (type == QEvent::Hide) return false;
        if (type == QEvent::WindowActivate) {
            // The window manager raises a window the pilot clicks, also one a modal box
            // blocks (a notice among them): the box comes back in front of it, with the
            // keyboard.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && blockedBy(window, modal)) {
                QPointer<QWidget> box(modal);
                QTimer::singleShot(0, this, [box] {
                    if (box && box->isVisible()) {
                        box->raise();
                        box->activateWindow();
                    }
                });
            }
        }
        if (isNotice(window)) return false;
        // The notices stay in front of the windows of their own and the tool windows.
        if (window->windowType() != Qt::Window && !qobject_cast<DialogWindowAbstract*>(window)) return false;
        notices_.removeAll(nullptr);
        const bool shown = type == QEvent::Show;
        for (const QPointer<QWidget>& box : std::as_const(notices_)) {
            if (box == window || !box->isVisible()) continue;
            if (shown) activating_.insert(box);
            if (!waiting_.contains(box)) raiseWhenFree(box, 0);
        }
        return false;
    }

private:
    // Qt has told the window system that the box belongs to the window that owns it, which
    // keeps it below the tool windows: it belongs to the program as a whole, above them all.
    // A notice that a modal box blocks is the exception: the box holds the keyboard, and the
    // notice waits beneath it.
    void inFrontOnceShown(QWidget* window) {
        QPointer<QWidget> box(window);
        QTimer::singleShot(0, this, [this, box] {
            if (!box || !box->isVisible()) return;
            makeTransientForProgram(box);
            if (QWidget* modal = QApplication::activeModalWidget();
                isNotice(box) && modal && modal->isVisible() && blockedBy(box, modal)) {
                activating_.insert(box);
                if (!waiting_.contains(box)) raiseWhenFree(box, 0);
                modal->raise();
                modal->activateWindow();
                return;
            }
            box->raise();
            if (box->isModal()) box->activateWindow();
        });
    }
    // The modal box comes up over the open notices it blocks and takes the keyboard: Enter
    // and Escape answer what the pilot sees. They come back to the front once it is answered,
    // the one that had the keyboard with it again.
    void holdBackNotices(const QWidget* modal) {
        notices_.removeAll(nullptr);
        for (const QPointer<QWidget>& box : std::as_const(notices_)) {
            if (!box->isVisible() || !blockedBy(box, modal)) continue;
            if (QApplication::activeWindow() == box) activating_.insert(box);
            if (!waiting_.contains(box)) raiseWhenFree(box, 0);
        }
    }
    void raiseWhenFree(const QPointer<QWidget>& box, int delayMs) {
        waiting_.insert(box);
        QTimer::singleShot(delayMs, box, [this, box] {
            if (!box) return;
            if (box->isVisible() && blockedBy(box, QApplication::activeModalWidget())) return raiseWhenFree(box, 200);
            waiting_.remove(box);
            const bool activate = activating_.remove(box);
            if (!box->isVisible()) return;
            box->raise();
            if (activate) box->activateWindow();
        });
    }

    QList<QPointer<QWidget>> notices_;
    QSet<QWidget*> waiting_;     // notices with a raise to come
    QSet<QWidget*> activating_;  // of those, the ones that take the keyboard then
};

BoxesInFront& boxesInFront() {
    static QPointer<BoxesInFront> keeper;
    if (!keeper) keeper = new BoxesInFront(qApp);
    return *keeper;
}

}  // namespace

void keepBoxesInFront() { boxesInFront(); }

void addNotice(QWidget* box) { boxesInFront().addNotice(box); }

bool isNotice(const QWidget* window) { return window && window->property(kNoticeProperty).toBool(); }

}  // namespace vs
