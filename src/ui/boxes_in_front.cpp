#include "ui/boxes_in_front.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "ui/window_manager.h"
#include "ui/x11_windows.h"

namespace vs {

namespace {

constexpr char kNoticeProperty[] = "vsNotice";
// Qt's own name for the window's Qt::WA_ShowWithoutActivating, read as it shows the window.
constexpr char kWithoutKeyboard[] = "_q_showWithoutActivating";

// A window of its own on the screen, not a menu, tool tip or the like.
bool ordered(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
        case Qt::SubWindow:
            return false;
        default:
            return true;
    }
}

QWidget* mainWindow() {
    const WindowManager* manager = windowManager();
    return manager ? manager->mainWindow() : nullptr;
}

// The box that is up and that the window was opened from inside (one of its widget owners).
QWidget* enclosingBox(const QWidget* w) {
    for (QWidget* owner = w->parentWidget(); owner; owner = owner->parentWidget()) {
        owner = owner->window();
        if (owner->isModal() && owner->isVisible()) return owner;
    }
    return nullptr;
}

// A box that is up and keeps the pilot's input from the window.
QWidget* blockingBox(const QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == w || !modal->isVisible() || enclosingBox(w) == modal) return nullptr;
    return modal;
}

// KWin keeps a window owned by the whole program above the main window only when it is modal.
bool ownedByTheMainWindowHere() {
    static bool known = false;
    static bool kwin = false;
    if (!known) {
        const QString name = windowManagerName();
        known = !name.isEmpty();
        kwin = name == QLatin1String("KWin");
    }
    return kwin;
}

// The window the window manager is told owns the window.
QWindow* ownerFor(const QWidget* w) {
    if (const QWidget* box = enclosingBox(w)) return box->windowHandle();
    QWindow* program = programWindow();
    if (w->isModal() || !program) return program;
    const QWidget* main = mainWindow();
    if (main && main->windowHandle() && ownedByTheMainWindowHere()) return main->windowHandle();
    return program;
}

class WindowOrder : public QObject {
public:
    explicit WindowOrder(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    void addNotice(QWidget* box) {
        box->setProperty(kNoticeProperty, true);
        notices_.append(box);
    }
    // The open notices to the front, the newest with the keyboard; FALSE when none is open.
    bool noticesToFront() {
        notices_.removeAll(nullptr);
        QWidget* newest = nullptr;
        for (const QPointer<QWidget>& notice : std::as_const(notices_)) {
            if (!notice->isVisible()) continue;
            notice->raise();
            newest = notice;
        }
        if (newest) newest->activateWindow();
        return newest;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!ordered(w)) return false;
        if (type == QEvent::Show) {
            // Sent before the window system shows the window: its owner goes with it.
            if (w != mainWindow() && w->windowHandle())
                if (QWindow* owner = ownerFor(w)) w->windowHandle()->setTransientParent(owner);
            if (isNotice(w)) {
                const bool beneath = blockingBox(w) != nullptr;
                w->setAttribute(Qt::WA_ShowWithoutActivating, beneath);
                if (w->windowHandle()) w->windowHandle()->setProperty(kWithoutKeyboard, beneath);
            }
        } else if (w->isModal()) {
            // The last box answered: what waited beneath it comes to the front.
            const QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == w || !modal->isVisible()) noticesToFront();
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> notices_;
};

WindowOrder& windowOrder() {
    static QPointer<WindowOrder> keeper;
    if (!keeper) keeper = new WindowOrder(qApp);
    return *keeper;
}

}  // namespace

void keepWindowOrder() { windowOrder(); }

void addNotice(QWidget* box) { windowOrder().addNotice(box); }

bool isNotice(const QWidget* window) { return window && window->property(kNoticeProperty).toBool(); }

void showNotice(QWidget* notice) {
    if (!notice) return;
    notice->show();
    if (!blockingBox(notice)) notice->activateWindow();
}

void frontAfterBox(QWidget* asker) {
    QWidget* window = asker ? asker->window() : nullptr;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != window) return;
    if (windowOrder().noticesToFront() || !window || !window->isVisible()) return;
    window->raise();
    window->activateWindow();
}

}  // namespace vs
