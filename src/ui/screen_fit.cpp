#include "ui/screen_fit.h"

#include <QApplication>
#include <QDialog>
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
#include "ui/x11_windows.h"

namespace vs {

namespace {

bool fits(const QWidget* w) {
    if (!w || !w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
        case Qt::SubWindow:
            return false;
        default:
            break;
    }
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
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

// How long after a window is shown what the window system reports of it is still its late
// answer to the program's requests (a busy window manager can take seconds), not the pilot's
// doing.
constexpr int kLateReportsMs = 10000;

// A dialog framed late by a busy window system can still be moved afterwards, by what the
// program asked for before its frame was known, past every fit made as it was shown. Once
// its frame is known and the window manager has reported no new place for a moment, it is
// fitted wholly into the screen once more; one docked to the main window follows that
// instead. (The window manager never says that it is done with the requests it still owes:
// the moment of quiet stands for that.)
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The program's own placements and what Qt makes of the window system's reports.
        if (watched == dialog_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            QMetaObject::invokeMethod(this, [this] { changed(); }, Qt::QueuedConnection);
        return false;
    }

private:
    static constexpr const char* kName = "settledFit";
    static constexpr int kStillMs = 300;

    explicit SettledFit(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QLatin1String(kName));
        still_.setSingleShot(true);
        still_.setInterval(kStillMs);
        connect(&still_, &QTimer::timeout, this, [this] { settled(); });
        giveUp_.setSingleShot(true);
        connect(&giveUp_, &QTimer::timeout, this, [this] { finish(); });
        giveUp_.start(kLateReportsMs);
        watchFrameReports(dialog, this, [this] { changed(); });
        dialog->installEventFilter(this);
        changed();
    }
    // A report of the window manager or a move: the dialog's frame, once known, is watched
    // until it stands still.
    void changed() {
        if (!dialog_ || !dialog_->isVisible()) {
            finish();
            return;
        }
        if (frameUnknown(dialog_)) return;
        const QRect frame = frameRect(dialog_);
        if (frame == frame_ && still_.isActive()) return;
        frame_ = frame;
        still_.start();
    }
    void settled() {
        if (!dialog_ || !dialog_->isVisible()) {
            finish();
            return;
        }
        const WindowManager* manager = windowManager();
        if (fits(dialog_) && !(manager && manager->isDocked(dialog_))) fitDialogToScreen(dialog_);
        finish();
    }
    void finish() {
        still_.stop();
        giveUp_.stop();
        if (dialog_) dialog_->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> dialog_;
    QTimer still_;
    QTimer giveUp_;
    QRect frame_;
};

// A window just shown: once the window system has put its frame round it, it is fitted into
// the screen once more (the fit as it was shown had to guess the frame). The frame can come
// later still, while a window opened at the same time keeps the program busy (the change log
// at the first start): a title bar the window manager leaves above the screen meanwhile is
// brought back. A window the pilot can reach stays where it is.
class FramedFit : public QObject {
public:
    static void watch(QWidget* window) {
        const QObjectList children = window->children();
        for (QObject* child : children)
            if (child->objectName() == QLatin1String(kName)) delete child;
        new FramedFit(window);
    }

private:
    static constexpr const char* kName = "framedFit";

    explicit FramedFit(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
        QTimer::singleShot(kLateReportsMs, this, &QObject::deleteLater);
        watchFrameReports(window, this, [this] { reported(); });
    }
    // What the window manager reported of the window's frame and place.
    void reported() {
        QWidget* w = window_;
        if (!w || !w->isVisible()) {
            deleteLater();
            return;
        }
        if (!fitted_ && fits(w) && !frameUnknown(w)) {
            fitted_ = true;
            fitToScreen(w);
        } else {
            keepReachable(w);
        }
    }

    QPointer<QWidget> window_;
    bool fitted_ = false;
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
                FramedFit::watch(w);
            }
        }
        return false;
    }
};

}  // namespace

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
