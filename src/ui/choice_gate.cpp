#include "ui/choice_gate.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/input_wait.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/boxes_in_front.h"
#include "ui/event_receivers.h"
#include "ui/progress_dialog.h"
#include "ui/x11_windows.h"

namespace vs {

namespace {

// ---- what holds the pilot's choices --------------------------------------------------------

// Work in hand or a wait, with the box and the menu that were up as it began: a box or a
// menu that comes up later is the one it asks with.
struct Hold {
    const void* owner = nullptr;
    bool work = false;
    QPointer<QWidget> box;
    QPointer<QWidget> menu;
};

QList<Hold>& holds() {
    static QList<Hold> all;
    return all;
}

int gWorkInHand = 0;

// The gate hears when the last hold has ended.
std::function<void()>& whenHoldsEnded() {
    static std::function<void()> ended;
    return ended;
}

void beginHold(const void* owner, bool work) {
    holds().append({owner, work, QApplication::activeModalWidget(), QApplication::activePopupWidget()});
}

void endHold(const void* owner) {
    for (qsizetype i = holds().size() - 1; i >= 0; --i)
        if (holds().at(i).owner == owner) {
            holds().removeAt(i);
            break;
        }
    if (holds().isEmpty() && whenHoldsEnded()) whenHoldsEnded()();
}

// The window the object belongs to: its own, or its owner's.
const QWidget* windowOf(const QObject* receiver) {
    for (const QObject* o = receiver; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
    return nullptr;
}

// ---- the note of a refused choice ------------------------------------------------------------

constexpr int kTextChoiceRefused = 99970;
constexpr int kNoteMs = 6000;
const QLatin1String kRefusalNote("CHOICEREFUSED");

// The window the note of a refused choice goes with: the progress box of the work in hand,
// which the pilot waits for, else the window that has the keyboard, else the one the choice
// was made in.
QWidget* noteAnchor(const QObject* madeIn) {
    QWidget* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<DlgProcess*>(w);
            progress && progress->isVisible() && !progress->ownerDlgProcess())
            box = progress;
    if (box) return box;
    if (QWidget* keyboard = QApplication::activeWindow()) return keyboard;
    const QWidget* window = windowOf(madeIn);
    return window && window->isVisible() ? const_cast<QWidget*>(window) : nullptr;
}

// Just below the window, else just above it, as wide as it is and on its screen: beside
// the box, never over its text or its cancel button.
void placeNote(QLabel& note, const QWidget& anchor) {
    const QRect frame = anchor.frameGeometry();
    note.setFixedWidth(std::max(frame.width(), 200));
    note.adjustSize();
    QPoint at(frame.left(), frame.bottom() + 4);
    const QRect room = anchor.screen() ? anchor.screen()->availableGeometry() : QRect();
    if (room.isValid()) {
        if (at.y() + note.height() > room.bottom()) at.setY(frame.top() - 4 - note.height());
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - note.height())));
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - note.width())));
    }
    note.move(at);
}

void showNote(const QString& text, const QObject* madeIn) {
    QWidget* anchor = noteAnchor(madeIn);
    if (!anchor) return;
    auto* note = anchor->findChild<QLabel*>(kRefusalNote, Qt::FindDirectChildrenOnly);
    if (!note) {
        // A window of its own that takes neither the keyboard nor a place among the windows
        // the window manager stacks; it goes by itself, or with the box.
        note = new QLabel(anchor, Qt::ToolTip);
        note->setObjectName(kRefusalNote);
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        note->setWordWrap(true);
        note->setMargin(6);
        note->setFrameStyle(QFrame::Box | QFrame::Plain);
        note->setForegroundRole(QPalette::ToolTipText);
        note->setBackgroundRole(QPalette::ToolTipBase);
        note->setAutoFillBackground(true);
        auto* timer = new QTimer(note);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, note, &QObject::deleteLater);
    }
    note->setText(text);
    placeNote(*note, *anchor);
    note->show();
    note->raise();
    if (auto* timer = note->findChild<QTimer*>()) timer->start(kNoteMs);
}

void showRefusalNote(const QObject* madeIn) { showNote(pdbTxt(kTextChoiceRefused), madeIn); }

// ---- calls that wait for the work ------------------------------------------------------------

struct WaitingForWork {
    QPointer<QObject> context;
    std::function<void()> then;
};

QList<WaitingForWork>& waitingForWork() {
    static QList<WaitingForWork> waiting;
    return waiting;
}

// A waiting call is queued or runs now.
bool gReleasing = false;

// The waiting calls run once the work's callers have returned to the event loop, one at a
// time: one that opens a dialog or starts work keeps the next waiting until it has returned,
// so a second choice never runs inside the first one's dialog.
void releaseNext() {
    if (gReleasing || gWorkInHand > 0 || waitingForWork().isEmpty()) return;
    gReleasing = true;
    QTimer::singleShot(0, [] {
        struct Next {
            ~Next() {
                gReleasing = false;
                releaseNext();
            }
        } next;
        // Work begun meanwhile releases the calls once it has ended.
        while (gWorkInHand == 0 && !waitingForWork().isEmpty()) {
            const WaitingForWork w = waitingForWork().takeFirst();
            if (!w.context) continue;
            w.then();
            break;
        }
    });
}

// Whether a choice made now in the window of the receiver is held: by the innermost work (and
// wait, with waits), unless it is made in a box or a menu that came up since it began.
bool choicesHeld(const QObject* receiver, bool withWaits) {
    const Hold* innermost = nullptr;
    for (qsizetype i = holds().size() - 1; i >= 0 && !innermost; --i)
        if (withWaits || holds().at(i).work) innermost = &holds().at(i);
    if (!innermost) return false;
    // A box the work asks waits for the pilot: he answers it there. A key pressed in another
    // window as the box came up reaches the program once the box is up, and Qt runs that
    // window's shortcuts all the same: a choice there is one made during the work. A box that
    // was up as the work began (a dialog whose own button started it) waits with it.
    const QWidget* box = QApplication::activeModalWidget();
    const bool askedBox = box && box != innermost->box;
    if (!receiver) return !askedBox;
    // A menu the work opened answers, in or out of a box.
    const QWidget* window = windowOf(receiver);
    if (window && window->windowType() == Qt::Popup && window != innermost->menu &&
        (!box || WorkInHand::withinTheBox(receiver)))
        return false;
    return !(askedBox && WorkInHand::withinTheBox(receiver));
}

void refuseChoiceMadeIn(const QObject* madeIn) {
    VS_TRACE(QStringLiteral("choice refused: work in hand"));
    QApplication::beep();
    showRefusalNote(madeIn);
}

}  // namespace

// ---- work in hand ----------------------------------------------------------------------------

WorkInHand::WorkInHand() {
    ++gWorkInHand;
    beginHold(this, true);
}

WorkInHand::~WorkInHand() {
    --gWorkInHand;
    // What the pilot chose as the work was ending, and the window system hands on only now,
    // is refused by the gate by the time it was made.
    endHold(this);
    if (gWorkInHand == 0) releaseNext();
}

int WorkInHand::running() {
    return gWorkInHand;
}

bool WorkInHand::heldByTheBox(const QObject* receiver) {
    const QWidget* box = QApplication::activeModalWidget();
    const QWidget* window = windowOf(receiver);
    if (!box || !window || withinTheBox(receiver)) return false;
    if (box->windowModality() == Qt::ApplicationModal) return true;
    for (const QWidget* p = box->parentWidget(); p; p = p->parentWidget())
        if (p->window() == window) return true;
    return false;
}

bool WorkInHand::withinTheBox(const QObject* receiver) {
    const QWidget* box = QApplication::activeModalWidget();
    if (!box) return false;
    const QWidget* window = windowOf(receiver);
    // Nothing to tell by: the box is the one that waits.
    if (!window) return true;
    // A list dropped down or a menu opened in the box, a window the box opened.
    if (window->windowType() == Qt::Popup) return true;
    for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == box) return true;
    return false;
}

bool WorkInHand::choicesRefused(const QObject* receiver) { return choicesHeld(receiver, false); }

bool WorkInHand::runChoice(QObject* context, std::function<void()> command) {
    if (!context || !command) return false;
    // The box awaits its answer: the shortcut of a window it holds, pressed there as the box
    // came up, is no answer to it, and is said so as during work.
    if (choicesRefused(context) || heldByTheBox(context)) {
        refuseChoiceMadeIn(context);
        return false;
    }
    const WorkInHand work;
    command();
    return true;
}

void WorkInHand::refuseChoice() { refuseChoiceMadeIn(nullptr); }

void showNoteBesideTheBox(const QString& text) { showNote(text, nullptr); }

void WorkInHand::whenDone(QObject* context, std::function<void()> then) {
    if (!context || !then) return;
    waitingForWork().append({context, std::move(then)});
    releaseNext();
}

// ---- the gate --------------------------------------------------------------------------------

namespace {

// The receiver or one of the widgets it lies in is of that class.
template <class T>
bool within(const QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (qobject_cast<const T*>(w)) return true;
    return false;
}

bool modifierOnly(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

// Keys that move in an open menu or close it; the others choose an entry.
bool menuMoveKey(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
           key == Qt::Key_Right;
}

// A wheel that changes a value where it turns; elsewhere it scrolls.
bool wheelChooses(const QWidget* w) {
    if (within<QScrollBar>(w)) return false;
    return within<QComboBox>(w) || within<QAbstractSpinBox>(w) || within<QAbstractSlider>(w) || within<QTabBar>(w);
}

// What the pilot is left to do while the work runs: the progress box (its cancel), the
// notices, and the tool tips beside them.
bool leftToThePilot(const QWidget* w) {
    const QWidget* window = w->window();
    return qobject_cast<const DlgProcess*>(window) || isNotice(window) || window->windowType() == Qt::ToolTip;
}

// An answer of the server's clock may not come (a server gone): input is then judged by its
// time stamp alone once this long has passed.
constexpr qint64 kEndUnansweredMs = 2000;

class ChoiceGate : public QObject {
public:
    explicit ChoiceGate(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        whenHoldsEnded() = [this] { holdsEnded(); };
        InputWait::setWatch({.begun = [] { beginHold(&gWaitOwner, false); }, .ended = [] { endHold(&gWaitOwner); }});
    }
    ~ChoiceGate() override {
        whenHoldsEnded() = {};
        InputWait::setWatch({});
        // The waits are held here only: none is left to hold the choices without the gate.
        holds().removeIf([](const Hold& hold) { return !hold.work; });
    }
    ChoiceGate(const ChoiceGate&) = delete;
    ChoiceGate& operator=(const ChoiceGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!gated(type) || !isWidgetReceiver(watched)) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::Close) return refuseClose(w, event);
        // Never half a gesture: what follows a refused press, touch or key goes with it.
        if (restOfARefusedGesture(event)) {
            refuse(w, event, false);
            return true;
        }
        if (!startsAChoice(type) || !refusedNow(w, event)) return false;
        if (type == QEvent::ShortcutOverride) {
            // Claimed for the window, so that no shortcut of the program runs; the key itself
            // comes next, and is refused there.
            event->accept();
            return true;
        }
        noteRefusedStart(event);
        refuse(w, event, true);
        return true;
    }

private:
    // The events the gate looks at: those that choose, and those that go with a gesture.
    static bool gated(QEvent::Type type) {
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::Drop:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }

    // The events that make a choice on their own; the others only go with one.
    static bool startsAChoice(QEvent::Type type) {
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::Wheel:
            case QEvent::Drop:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
                return true;
            default:
                return false;
        }
    }

    bool refusedNow(const QWidget* w, const QEvent* event) const {
        if (!choicesHeld(w, true) && !madeBeforeTheEnd(event)) return false;
        return !leftToThePilot(w) && chooses(w, event);
    }

    // Whether the input chooses something in the widget.
    static bool chooses(const QWidget* w, const QEvent* event) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride: {
                const int key = static_cast<const QKeyEvent*>(event)->key();
                // Escape closes a tool window as its close box does, which waits for the work;
                // a wait that refuses closes refuses it too.
                const bool closes = key == Qt::Key_Escape && qobject_cast<const QDialog*>(w->window()) &&
                                    !w->window()->isModal() && !InputWait::closesRefused();
                return !modifierOnly(key) && !closes && !(within<QMenu>(w) && menuMoveKey(key));
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // An open menu takes its clicks as moves; the release on an entry chooses.
                return !within<QScrollBar>(w) && !(within<QMenu>(w) && !within<QMenuBar>(w));
            case QEvent::MouseButtonRelease:
                return within<QMenu>(w) && !within<QMenuBar>(w);
            case QEvent::Wheel:
                return wheelChooses(w);
            case QEvent::InputMethod: {
                // Text typed, or about to be; an input method's empty update changes nothing.
                const auto* typed = static_cast<const QInputMethodEvent*>(event);
                return !typed->commitString().isEmpty() || !typed->preeditString().isEmpty() ||
                       typed->replacementLength() != 0;
            }
            default:
                return true;
        }
    }

    // The window system's request to close a window, while a wait refuses them: the window
    // stays. The program's own close passes, as does the close of a box the wait asks.
    static bool refuseClose(const QWidget* w, QEvent* event) {
        if (!event->spontaneous() || !w->isWindow() || !InputWait::closesRefused()) return false;
        if (!choicesHeld(w, true) || leftToThePilot(w)) return false;
        event->ignore();
        refuseChoiceMadeIn(w);
        return true;
    }

    // Turned away: the drop is not taken from the drag; the rest is taken here, so that it
    // goes nowhere else (a touch or a pen is then not handed on as a click). Only the start
    // of a choice beeps; the rest of its gesture keeps the note up.
    static void refuse(const QWidget* w, QEvent* event, bool start) {
        if (event->type() == QEvent::Drop) {
            static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
            event->ignore();
        } else {
            event->accept();
        }
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::MouseMove:
            case QEvent::TouchUpdate:
            case QEvent::TabletMove:
                // The key comes next; a drag goes on under the note its start brought.
                return;
            default:
                break;
        }
        if (start) refuseChoiceMadeIn(w);
        else showRefusalNote(w);
    }

    // A refused start: what follows it until the buttons are let go (the pen lifted, the
    // touch ended, the key let go) goes with it.
    void noteRefusedStart(const QEvent* event) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                mouseRefused_ = static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
                break;
            case QEvent::TouchBegin:
                touchRefused_ = true;
                break;
            case QEvent::TabletPress:
                penRefused_ = true;
                break;
            case QEvent::KeyPress:
                keyRefused_ = static_cast<const QKeyEvent*>(event)->key();
                break;
            default:
                break;
        }
    }

    bool restOfARefusedGesture(const QEvent* event) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                // The first button pressed begins a gesture of its own: one whose release was
                // never seen is over.
                if ((mouse->buttons() & ~mouse->button()) == Qt::NoButton) mouseRefused_ = false;
                return mouseRefused_;
            }
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return mouseRefused_;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                const bool rest = mouseRefused_;
                if (static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton) mouseRefused_ = false;
                // A move with every button up is no drag.
                return rest && (event->type() == QEvent::MouseButtonRelease ||
                                static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton);
            }
            case QEvent::ContextMenu:
                return mouseRefused_ &&
                       static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
            case QEvent::TouchBegin:
                touchRefused_ = false;
                return false;
            case QEvent::TouchUpdate:
                return touchRefused_;
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                return std::exchange(touchRefused_, false);
            case QEvent::TabletPress:
                penRefused_ = false;
                return false;
            case QEvent::TabletMove:
                return penRefused_;
            case QEvent::TabletRelease:
                return std::exchange(penRefused_, false);
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                return keyRefused_ != 0 && key->isAutoRepeat() && key->key() == keyRefused_;
            }
            case QEvent::KeyRelease: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                if (!key->isAutoRepeat() && key->key() == keyRefused_) keyRefused_ = 0;
                return false;
            }
            default:
                return false;
        }
    }

    // The last work or wait has ended: the server's clock then tells input made before that
    // end, which the window system may hand on only now, from input made after it. Until its
    // answer comes, what comes was made before it.
    void holdsEnded() {
        if (!askServerTime(this, [this](quint32 time) {
                endedAt_ = time;
                if (endsAsked_ > 0) --endsAsked_;
            }))
            return;
        ++endsAsked_;
        endAskedAt_.start();
    }

    // Input the window system hands on after the last work or wait has ended, made while it
    // was at work (its time stamp is the X server's, as the end's is).
    bool madeBeforeTheEnd(const QEvent* event) const {
        if (!event->isInputEvent()) return false;
        const quint64 made = static_cast<const QInputEvent*>(event)->timestamp();
        if (made == 0) return false;
        if (endsAsked_ > 0 && endAskedAt_.isValid() && endAskedAt_.elapsed() < kEndUnansweredMs) return true;
        return endedAt_ && static_cast<qint32>(static_cast<quint32>(made) - *endedAt_) < 0;
    }

    // Stands for the waits among the holds.
    static inline const char gWaitOwner = 0;

    std::optional<quint32> endedAt_;
    int endsAsked_ = 0;
    QElapsedTimer endAskedAt_;
    bool mouseRefused_ = false;
    bool touchRefused_ = false;
    bool penRefused_ = false;
    int keyRefused_ = 0;
};

QPointer<ChoiceGate>& gate() {
    static QPointer<ChoiceGate> installed;
    return installed;
}

}  // namespace

void installChoiceGate() {
    if (!gate() && qApp) gate() = new ChoiceGate(qApp);
}

void removeChoiceGate() { delete gate().data(); }

}  // namespace vs
