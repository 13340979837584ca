#include "ui/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "ui/dialog_window.h"
#include "ui/geometry.h"
#include "ui/window_manager.h"

namespace vs {

namespace {

bool fits(const QWidget* w) {
    return w && isOwnWindow(w) &&
           !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// A dialog also gets its content scrolled when it cannot be as small as its screen.
void fitToScreen(QWidget* w) {
    if (qobject_cast<QDialog*>(w)) fitDialogToScreen(w);
    else fitIntoScreen(w);
}

// A shown dialog the program made larger (a part unfolded, adjustSize): the pilot did not
// move it, the screen's edge may now cut it. Placements of the window layout and snapping
// (quiet ones) and what the window system or the pilot does are left alone.
bool grownByTheProgram(const QWidget* w, const QResizeEvent* event) {
    if (event->spontaneous() || !w->isVisible() || !qobject_cast<const QDialog*>(w)) return false;
    if (const auto* tool = qobject_cast<const DialogWindowAbstract*>(w); tool && tool->suspendResizeTimer()) return false;
    return event->size().width() > event->oldSize().width() || event->size().height() > event->oldSize().height();
}

// A dialog framed late by a busy window system can still be moved afterwards, by what the
// program asked for before its frame was known, past every fit made as it was shown. Once
// its frame is known and it has stood still for a moment it is fitted wholly into the screen
// once more; one docked to the main window follows that instead.
class SettledFit : public QObject {
public:
    // Watches anew each time the dialog is shown. (Known by its name: the class has no
    // meta-object of its own to be told apart by.)
    static void watch(QWidget* dialog) {
        const QObjectList children = dialog->children();
        for (QObject* child : children)
            if (child->objectName() == QLatin1String(kName)) delete child;
        new SettledFit(dialog);
    }

private:
    static constexpr const char* kName = "settledFit";
    static constexpr int kStillMs = 300;
    static constexpr int kGiveUpMs = 10000;

    explicit SettledFit(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QLatin1String(kName));
        since_.start();
        look_.setInterval(40);
        connect(&look_, &QTimer::timeout, this, [this] { check(); });
        look_.start();
    }
    void check() {
        if (!dialog_ || !dialog_->isVisible() || since_.elapsed() > kGiveUpMs) {
            finish();
            return;
        }
        if (frameUnknown(dialog_)) return;
        const QRect frame = frameRect(dialog_);
        if (frame != frame_ || !still_.isValid()) {
            frame_ = frame;
            still_.start();
            return;
        }
        if (still_.elapsed() < kStillMs) return;
        const WindowManager* manager = windowManager();
        if (fits(dialog_) && !(manager && manager->isDocked(dialog_))) fitDialogToScreen(dialog_);
        finish();
    }
    void finish() {
        look_.stop();
        deleteLater();
    }

    QPointer<QWidget> dialog_;
    QTimer look_;
    QElapsedTimer since_;
    QElapsedTimer still_;
    QRect frame_;
};

class ScreenFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (fits(w) && grownByTheProgram(w, static_cast<QResizeEvent*>(event))) {
                // Once the dialog has taken its new size.
                QPointer<QWidget> later(w);
                QTimer::singleShot(0, w, [later] {
                    if (fits(later) && later->isVisible()) fitDialogToScreen(later);
                });
            }
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (fits(w)) {
                fitToScreen(w);
                if (qobject_cast<QDialog*>(w)) SettledFit::watch(w);
                // Once the window system has put its frame round the window, once more.
                QPointer<QWidget> later(w);
                for (int delay : {0, 300})
                    QTimer::singleShot(delay, w, [later] {
                        if (fits(later) && later->isVisible()) fitToScreen(later);
                    });
                // The frame can come later still, while a window opened at the same time
                // keeps the program busy (the change log at the first start): a title bar
                // left above the screen is brought back then.
                for (int delay : {1500, 5000})
                    QTimer::singleShot(delay, w, [later] {
                        if (later && later->isVisible()) keepReachable(later);
                    });
            }
        }
        return false;
    }
};

}  // namespace

bool isOwnWindow(const QWidget* w) {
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

void fitIntoScreen(QWidget* window) {
    if (!fits(window)) return;
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QSize decorations = frameRect(window).size() - window->size();
    bool guessed = false;
    if (decorations.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Not framed yet: a title bar and thin borders, as most window managers draw them.
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        decorations = QSize(2, title + 2);
        guessed = true;
    }
    const QSize room = (area.size() - decorations).expandedTo(QSize(1, 1));
    QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    const QRect frame(window->pos(), window->size() + decorations);
    // move() places the frame's top-left corner.
    QPoint at = window->pos();
    if (frame.right() > area.right()) at.setX(area.right() - frame.width() + 1);
    if (frame.bottom() > area.bottom()) at.setY(area.bottom() - frame.height() + 1);
    at.setX(qMax(at.x(), area.left()));
    at.setY(qMax(at.y(), area.top()));
    if (at == window->pos()) return;
    if (guessed)
        // Before the frame exists the window system may take a move for the window's own
        // corner (after an earlier setGeometry it does): place that corner below the frame.
        window->setGeometry(QRect(at + QPoint(1, decorations.height() - 1), size));
    else
        window->move(at);
}

bool titleBarReachable(const QWidget* window) {
    const QRect frame = frameRect(window);
    const int needed = qMin(frame.width(), 100);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (frame.top() < area.top() || frame.top() > area.bottom()) continue;
        const int overlap = qMin(frame.right(), area.right()) - qMax(frame.left(), area.left()) + 1;
        if (overlap >= needed) return true;
    }
    return false;
}

void keepReachable(QWidget* window) {
    if (fits(window) && !titleBarReachable(window)) fitIntoScreen(window);
}

void keepWindowsOnScreen(QApplication& app, bool on) {
    static QPointer<ScreenFit> filter;
    if (on == !filter.isNull()) return;
    if (on) {
        filter = new ScreenFit(&app);
        app.installEventFilter(filter);
    } else {
        delete filter;
    }
}

}  // namespace vs
