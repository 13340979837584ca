#include "ui/geometry.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "ui/dialog_window.h"
#include "ui/screen_fit.h"
#include "ui/x11_windows.h"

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

QRect frameRect(const QWidget* widget) {
    const QRect inner = widget->geometry();
    if (!widget->isWindow()) return inner;
    const QRect kept = widget->frameGeometry();
    if (kept.contains(inner)) return kept;
    // A frame can only lie round the window: ask the window manager what it put there, else Qt's
    // window once more (which may have learnt it meanwhile without telling the widget).
    std::optional<QMargins> now = declaredFrameExtents(widget);
    if (!now && widget->windowHandle()) now = widget->windowHandle()->frameMargins();
    if (now && now->left() >= 0 && now->top() >= 0 && now->right() >= 0 && now->bottom() >= 0)
        return inner.marginsAdded(*now);
    return inner;
}

namespace {
QRect outerRect(const QWidget* widget) { return frameRect(widget); }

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
// system that draws no frames never sends one, and a busy window manager can take seconds.
constexpr int kFrameWaitMs = 10000;
// How often it looks: a window the window system frames where it stands gets no move or
// resize to tell.
constexpr int kFrameLookMs = 40;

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
        look_.setInterval(kFrameLookMs);
        connect(&look_, &QTimer::timeout, this, [this] { check(); });
        if (window->isVisible()) wait();
    }
    // The placements of the window, waiting for its frame or watching the place it was given.
    // (Known by their names: the class has no meta-object of its own to be told apart by.)
    static QList<PendingPlacement*> allOf(QWidget* window) {
        QList<PendingPlacement*> all;
        for (QObject* child : window->children())
            if (child->objectName() == QLatin1String("pendingPlacement") ||
                child->objectName() == QLatin1String("placementWatch"))
                all.append(static_cast<PendingPlacement*>(child));
        return all;
    }
    // The placement still waiting for the window's frame, if any.
    static PendingPlacement* of(QWidget* window) {
        for (PendingPlacement* p : allOf(window))
            if (!p->done_) return p;
        return nullptr;
    }
    static PendingPlacement* forWindow(QWidget* window) {
        PendingPlacement* p = of(window);
        return p ? p : new PendingPlacement(window);
    }

    std::optional<QSize> size;
    std::optional<QPoint> origin;  // y up
    bool wholly = false;           // wholly on the screen once placed, not only reachable
    // The inner size the window was given before its frame was known.
    std::optional<QSize> sizeBeforeFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || placed_) return false;
        switch (event->type()) {
            case QEvent::Show:
                if (!giveUp_.isActive()) wait();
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
    void wait() {
        giveUp_.start();
        look_.start();
    }
    void check() {
        if (!window_) return;
        if (placed_) {
            keepPlaced();
            return;
        }
        if (done_) return;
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
        if (!origin && !(size && sizeBeforeFrame)) {
            deleteLater();
            return;
        }
        // A busy window manager may still apply the position the window had before its frame,
        // as the place of its inner area: the frame then stands higher by its title bar, or
        // aside by its border. It may
        // also still apply the size the window was given before its frame, to its inner area:
        // the window then comes out larger by its frame (and a layout saved again grows by it).
        // Those misplacements are mended until the wait ends; any other change is left as it is.
        placed_ = true;
        setObjectName(QStringLiteral("placementWatch"));
        // Where the window was put, as Qt holds it: when the window manager has told its frame
        // (frameRect) before Qt has learnt it, Qt put the inner area where the frame was asked,
        // and the frame stands higher by its title bar: a misplacement to mend, not the place.
        frameAt_ = w->frameGeometry().topLeft();
        sizeAt_ = w->size();
    }
    void keepPlaced() {
        QWidget* w = window_;
        // Off by no more than its frame: the window manager's doing (the inner area put where
        // the frame was asked, or the frame shifted by its border), not the pilot's.
        const QRect now = frameRect(w);
        const QPoint off = now.topLeft() - frameAt_;
        const QSize frame = decorationsOf(w);
        const bool byTheFrame = off != QPoint() && std::abs(off.x()) <= frame.width() && std::abs(off.y()) <= frame.height();
        // A move onto the screen (the window fitted into it) is no misplacement.
        const QRect area = w->screen() ? w->screen()->availableGeometry() : QRect();
        const bool ontoTheScreen = area.contains(now) && !area.contains(QRect(frameAt_, now.size()));
        if (origin && byTheFrame && !ontoTheScreen && ++mends_ <= 3) placeQuietly(w, [&] { w->move(frameAt_); });
        if (size && sizeBeforeFrame && w->size() != sizeAt_ && isSizeBeforeFrame(w->size()) && ++sizeMends_ <= 3)
            placeQuietly(w, [&] { w->resize(sizeAt_); });
    }
    // The window has the inner size it was given before its frame, as a late window manager
    // applies it: a pixel or two off.
    bool isSizeBeforeFrame(const QSize& now) const {
        return std::abs(now.width() - sizeBeforeFrame->width()) <= 2 &&
               std::abs(now.height() - sizeBeforeFrame->height()) <= 2;
    }

    QPointer<QWidget> window_;
    QTimer giveUp_;
    QTimer look_;
    bool done_ = false;
    bool placed_ = false;  // placed with its frame; watched for the misplacement above
    QPoint frameAt_;
    QSize sizeAt_;
    int mends_ = 0;
    int sizeMends_ = 0;
};
}  // namespace

bool frameUnknown(const QWidget* widget) {
    // A window not shown has no frame yet, whatever margins the window system remembers from
    // an earlier window: placed by them, it came out a title bar or a border off.
    return framedKind(widget) && (!widget->isVisible() || frameRect(widget) == widget->geometry());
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
    } else {
        // Placed anew: neither a wait nor a watch keeps the older place.
        for (PendingPlacement* pending : PendingPlacement::allOf(widget)) pending->origin.reset();
    }
    // move() places a window's frame and a child's geometry: the outer rectangle either way.
    const QRect target = fromYUp(origin, outer, canvasHeightOf(widget));
    widget->move(target.topLeft());
}

QSize outerSize(const QWidget* widget) { return outerRect(widget).size(); }

void setOuterSize(QWidget* widget, const QSize& size) {
    // The frame's decorations keep their size: the client area takes the whole change.
    if (frameUnknown(widget)) {
        PendingPlacement* pending = PendingPlacement::forWindow(widget);
        pending->size = size;
        widget->resize(size - guessedDecorations(widget));
        pending->sizeBeforeFrame = widget->size();
        return;
    }
    // Sized anew: neither a wait nor a watch keeps the older size.
    for (PendingPlacement* pending : PendingPlacement::allOf(widget)) pending->size.reset();
    widget->resize(size - decorationsOf(widget));
}

namespace {

const QString kContentScroll = QStringLiteral("screenFitScroll");

// The frame the window has or, not framed yet, will have.
QSize expectedDecorations(const QWidget* window) {
    if (!frameUnknown(window)) return decorationsOf(window);
    const QSize guess = guessedDecorations(window);
    if (!guess.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen")) return guess;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {2, title + 2};
}

// Asks for the whole content, as the dialog did before; the screen fit bounds it.
class ContentScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (!content) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
        return hint + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }
};

// Moves the dialog's layout, with the widgets it places, into a scroll area that fills the
// dialog. FALSE for a dialog without a layout.
bool scrollContent(QWidget* dialog, const QSize& room) {
    QLayout* layout = dialog->layout();
    if (!layout || contentScrolls(dialog)) return false;
    const bool fixed = layout->sizeConstraint() == QLayout::SetFixedSize ||
                       layout->sizeConstraint() == QLayout::SetMaximumSize;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("screenFitContent"));
    content->setLayout(layout);  // takes it from the dialog
    auto* area = new ContentScroll(dialog);
    area->setObjectName(kContentScroll);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    // A dialog of fixed size may now be smaller than its content, never larger.
    if (fixed) dialog->setMaximumSize(area->sizeHint());
    // A message box sizes itself anew from its layout's least size whenever it shows or its
    // text changes: a scroll area asks for a few pixels there, and the box of a long text (the
    // files an import left) came up too small to be read. It asks for its content, or the
    // screen's room.
    if (qobject_cast<QMessageBox*>(dialog)) area->setMinimumSize(area->sizeHint().boundedTo(room));
    if (dialog->isVisible()) area->show();
    outer->activate();
    return true;
}

}  // namespace

bool contentScrolls(const QWidget* dialog) {
    return dialog && dialog->findChild<QScrollArea*>(kContentScroll, Qt::FindDirectChildrenOnly);
}

void fitDialogToScreen(QWidget* dialog) {
    if (!dialog || !dialog->isWindow()) return;
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size() - expectedDecorations(dialog);
    if (QLayout* layout = dialog->layout()) layout->activate();
    const QSize minimum = dialog->minimumSize();
    if ((minimum.width() > room.width() || minimum.height() > room.height()) && scrollContent(dialog, room)) {
        // A minimum the dialog set itself holds no more than the screen can show.
        const QSize now = dialog->minimumSize();
        if (now.width() > room.width() || now.height() > room.height())
            dialog->setMinimumSize(now.boundedTo(room.expandedTo(QSize(1, 1))));
        // A dialog already sized for its content makes room for the scroll bar beside it, as
        // far as the screen allows, so that the content is not cut on the right.
        const int wide = std::min(dialog->sizeHint().width(), room.width());
        if (dialog->isVisible() && dialog->width() < wide) dialog->resize(wide, dialog->height());
    }
    fitIntoScreen(dialog);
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
