#include "ui/geometry.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "ui/dialog_window.h"
#include "ui/screen_fit.h"

namespace vs {

YUpRect toYUp(const QRect& rect, int canvasHeight) {
    return {rect.x(), canvasHeight - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QRect fromYUp(const QPoint& origin, const QSize& size, int canvasHeight) {
    return {origin.x(), canvasHeight - origin.y() - size.height(), size.width(), size.height()};
}

int canvasHeightOf(const QWidget* widget) {
    if (!widget->isWindow() && widget->parentWidget()) return widget->parentWidget()->height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

namespace {
QRect outerRect(const QWidget* widget) {
    return widget->isWindow() ? widget->frameGeometry() : widget->geometry();
}

QSize decorationsOf(const QWidget* widget) { return outerRect(widget).size() - widget->size(); }

bool framedKind(const QWidget* widget) {
    if (!widget->isWindow() || (widget->windowFlags() & Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// The frame of another window of the program that the window system has framed; none
// when there is no such window.
QSize guessedDecorations(const QWidget* widget) {
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != widget && other->isVisible() && framedKind(other) && !frameUnknown(other))
            return decorationsOf(other);
    return {};
}

// How long a window just shown waits for its frame before it keeps what it has: a window
// system that draws no frames never sends one.
constexpr int kFrameWaitMs = 2000;

// The placement a window without a frame was given, made once more when the frame is
// known.
class PendingPlacement : public QObject {
public:
    explicit PendingPlacement(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("pendingPlacement"));
        window->installEventFilter(this);
        giveUp_.setSingleShot(true);
        giveUp_.setInterval(kFrameWaitMs);
        connect(&giveUp_, &QTimer::timeout, this, &QObject::deleteLater);
        if (window->isVisible()) giveUp_.start();
    }
    static PendingPlacement* of(QWidget* window) {
        return window->findChild<PendingPlacement*>(QStringLiteral("pendingPlacement"),
                                                   Qt::FindDirectChildrenOnly);
    }
    static PendingPlacement* forWindow(QWidget* window) {
        PendingPlacement* p = of(window);
        return p && !p->done_ ? p : new PendingPlacement(window);
    }

    std::optional<QSize> size;
    std::optional<QPoint> origin;  // y up
    bool wholly = false;           // wholly on the screen once placed, not only reachable

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || done_) return false;
        switch (event->type()) {
            case QEvent::Show:
                if (!giveUp_.isActive()) giveUp_.start();
                [[fallthrough]];
            case QEvent::Move:
            case QEvent::Resize:
                // After the window has taken the event: its frame is known by then.
                QMetaObject::invokeMethod(this, [this] { check(); }, Qt::QueuedConnection);
                break;
            default:
                break;
        }
        return false;
    }

private:
    void check() {
        if (done_ || !window_) return;
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
            done_ = true;
            deleteLater();
            return;
        }
        if (frameUnknown(window_)) return;
        done_ = true;
        QWidget* w = window_;
        placeQuietly(w, [&] {
            if (size) w->resize(*size - decorationsOf(w));
            if (origin) w->move(fromYUp(*origin, outerSize(w), canvasHeightOf(w)).topLeft());
        });
        // With its frame the window may have left the screens.
        if (wholly)
            fitIntoScreen(w);
        else
            keepReachable(w);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QTimer giveUp_;
    bool done_ = false;
};
}  // namespace

bool frameUnknown(const QWidget* widget) {
    return framedKind(widget) && widget->frameGeometry() == widget->geometry();
}

void fitWhollyOnScreen(QWidget* window) {
    if (frameUnknown(window))
        if (PendingPlacement* pending = PendingPlacement::of(window)) pending->wholly = true;
    fitIntoScreen(window);
}

YUpRect yUpGeometry(const QWidget* widget) {
    return toYUp(outerRect(widget), canvasHeightOf(widget));
}

void setYUpOrigin(QWidget* widget, const QPoint& origin) {
    QSize outer = outerSize(widget);
    if (frameUnknown(widget)) {
        PendingPlacement* pending = PendingPlacement::forWindow(widget);
        pending->origin = origin;
        outer = pending->size.value_or(widget->size() + guessedDecorations(widget));
    } else if (PendingPlacement* pending = PendingPlacement::of(widget)) {
        pending->origin.reset();
    }
    // move() places a window's frame and a child's geometry: the outer rectangle either way.
    const QRect target = fromYUp(origin, outer, canvasHeightOf(widget));
    widget->move(target.topLeft());
}

QSize outerSize(const QWidget* widget) { return outerRect(widget).size(); }

void setOuterSize(QWidget* widget, const QSize& size) {
    // The frame's decorations keep their size: the client area takes the whole change.
    if (frameUnknown(widget)) {
        PendingPlacement::forWindow(widget)->size = size;
        widget->resize(size - guessedDecorations(widget));
        return;
    }
    if (PendingPlacement* pending = PendingPlacement::of(widget)) pending->size.reset();
    widget->resize(size - decorationsOf(widget));
}

QSize dialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    static const QString sample =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int average = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
    return {average, fm.height()};
}

int dluToPixelsX(int units, const QFont& font) {
    return (units * dialogBaseUnits(font).width() + 2) / 4;
}

int dluToPixelsY(int units, const QFont& font) {
    return (units * dialogBaseUnits(font).height() + 4) / 8;
}

QRect dluRect(int x, int y, int width, int height, const QFont& font) {
    return {dluToPixelsX(x, font), dluToPixelsY(y, font), dluToPixelsX(width, font),
            dluToPixelsY(height, font)};
}

}  // namespace vs
