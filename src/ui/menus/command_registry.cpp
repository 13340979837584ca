#include "ui/menus/command_registry.h"

#include <QApplication>
#include <QList>
#include <QTimer>
#include <utility>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/meta_access.h"

namespace vs {

namespace {
CommandRegistry::Missing& missingRef() {
    static CommandRegistry::Missing missing;
    return missing;
}

int gWorkInHand = 0;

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
    if (--gWorkInHand == 0) releaseNext();
}

int WorkInHand::running() {
    return gWorkInHand;
}

bool WorkInHand::choicesMustWait() {
    return gWorkInHand > 0 && !QApplication::activeModalWidget();
}

bool WorkInHand::runChoice(QObject* context, std::function<void()> command) {
    if (!context || !command) return false;
    if (choicesMustWait()) {
        whenDone(context, [context, command] { runChoice(context, command); });
        return false;
    }
    const WorkInHand work;
    command();
    return true;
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
