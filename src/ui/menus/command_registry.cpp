#include "ui/menus/command_registry.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/menus/choice_gate.h"
#include "ui/meta_access.h"
#include "ui/progress_dialog.h"

namespace vs {

namespace {
CommandRegistry::Missing& missingRef() {
    static CommandRegistry::Missing missing;
    return missing;
}

int gWorkInHand = 0;

constexpr int kTextChoiceRefused = 99970;
constexpr int kNoteMs = 6000;
const QLatin1String kRefusalNote("CHOICEREFUSED");

// The window the note of a refused choice goes with: the progress box of the work in hand,
// which the pilot waits for, else the window that has the keyboard.
QWidget* noteAnchor() {
    QWidget* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<DlgProcess*>(w);
            progress && progress->isVisible() && !progress->ownerDlgProcess())
            box = progress;
    return box ? box : QApplication::activeWindow();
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

void showRefusalNote(const QString& text) {
    QWidget* anchor = noteAnchor();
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
}  // namespace

WorkInHand::WorkInHand() {
    ++gWorkInHand;
}

WorkInHand::~WorkInHand() {
    if (--gWorkInHand > 0) return;
    // What the pilot chose as the work was ending, and the window system hands on only now,
    // is refused by the gate by the time it was made.
    noteWorkEnded();
    releaseNext();
}

int WorkInHand::running() {
    return gWorkInHand;
}

namespace {
// The window the object belongs to: its own, or its owner's.
const QWidget* windowOf(const QObject* receiver) {
    for (const QObject* o = receiver; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
    return nullptr;
}
}  // namespace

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

bool WorkInHand::choicesRefused(const QObject* receiver) {
    // A box of the work waits for the pilot: he answers it there. A key pressed in another
    // window as the box came up reaches the program once the box is up, and Qt runs that
    // window's shortcuts all the same: a choice there is one made during the work.
    return gWorkInHand > 0 && !(QApplication::activeModalWidget() && withinTheBox(receiver));
}

bool WorkInHand::runChoice(QObject* context, std::function<void()> command) {
    if (!context || !command) return false;
    if (choicesRefused(context)) {
        refuseChoice();
        return false;
    }
    // The box awaits its answer: the shortcut of a window it holds, pressed there as the box
    // came up, is no answer to it.
    if (heldByTheBox(context)) {
        QApplication::beep();
        return false;
    }
    const WorkInHand work;
    command();
    return true;
}

void WorkInHand::refuseChoice() {
    VS_TRACE(QStringLiteral("choice refused: work in hand"));
    QApplication::beep();
    showRefusalNote(pdbTxt(kTextChoiceRefused));
}

void showNoteBesideTheBox(const QString& text) {
    showRefusalNote(text);
}

void WorkInHand::whenDone(QObject* context, std::function<void()> then) {
    if (!context || !then) return;
    waitingForWork().append({context, std::move(then)});
    releaseNext();
}

CommandRegistry::CommandRegistry(QObject* owner) : QObject(owner), owner_(owner) {}

void CommandRegistry::add(const QString& name, Handler handler) {
    handlers_.insert(name.toUpper(), std::move(handler));
}

void CommandRegistry::remove(const QString& name) {
    handlers_.remove(name.toUpper());
}

bool CommandRegistry::contains(const QString& name) const {
    return handlers_.contains(name.toUpper()) || (owner_ && hasMethod(owner_, name, 0));
}

bool CommandRegistry::run(const QString& name) {
    const QString key = name.toUpper();
    if (const auto it = handlers_.constFind(key); it != handlers_.constEnd()) {
        // A copy: the handler may replace the registry's entries (a rebuilt menu).
        const Handler handler = *it;
        const WorkInHand work;
        handler();
        return true;
    }
    if (owner_ && hasMethod(owner_, key, 0)) {
        const WorkInHand work;
        callMethod(owner_, key);
        return true;
    }
    notImplemented(key);
    return false;
}

void CommandRegistry::setNotImplemented(Missing missing) {
    missingRef() = std::move(missing);
}

void CommandRegistry::notImplemented(const QString& name) {
    VS_TRACE(QStringLiteral("Command not implemented: ") + name.toUpper());
    if (missingRef()) {
        missingRef()(name.toUpper());
        return;
    }
    zulErrorBox(pdbTxt1(98005, name.toUpper()), pdbTxt(98006));
}

}  // namespace vs
