#include "ui/menus/command_registry.h"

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
}  // namespace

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
