#include "foundation/named_globals.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/value.h"

namespace vs {

namespace {

struct Entry {
    QString name;  // upper case
    QVariant value;
    bool isQObject = false;
    QPointer<QObject> object;  // the watched QObject of a QObject value
};

// A few dozen entries at most: a list in registration order is plenty.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

QString keyOf(const QString& name) {
    return name.toUpper();
}

Entry* find(const QString& name) {
    const QString key = keyOf(name);
    for (Entry& e : entries())
        if (e.name == key) return &e;
    return nullptr;
}

Entry makeEntry(const QString& name, const QVariant& value) {
    Entry e{keyOf(name), value, false, nullptr};
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        e.isQObject = true;
        e.object = *static_cast<QObject* const*>(value.constData());
    }
    return e;
}

// A QObject to call by name; keep holds the object's share while it is called, so that
// a call that removes its own entry does not pull the object away under itself.
struct Target {
    QPointer<QObject> object;
    ObjectPtr keep;
};

// Taken before any call: a called method may add or remove globals.
std::vector<Target> targets() {
    std::vector<Target> list;
    for (const Entry& e : entries()) {
        if (e.isQObject) {
            if (e.object) list.push_back({e.object, nullptr});
        } else if (ObjectPtr o = toObject(e.value)) {
            if (auto* q = dynamic_cast<QObject*>(o.get())) list.push_back({q, o});
        }
    }
    return list;
}

// A public method or slot without parameters whose name matches without regard to case.
QMetaMethod methodNamed(const QObject* object, const QString& name) {
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {  // the most derived class first
        const QMetaMethod m = meta->method(i);
        if (m.access() != QMetaMethod::Public || m.parameterCount() != 0) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (QLatin1String(m.name()).compare(name, Qt::CaseInsensitive) == 0) return m;
    }
    return QMetaMethod();
}

void callEach(const QString& method) {
    for (const Target& t : targets()) {
        if (!t.object) continue;  // deleted by an earlier call
        const QMetaMethod m = methodNamed(t.object, method);
        if (!m.isValid()) continue;
        protect([&] { m.invoke(t.object, Qt::DirectConnection); });
    }
}

}  // namespace

void addGlobal(const QString& name, const QVariant& value) {
    if (Entry* e = find(name)) {
        // The old value may own objects whose destruction reaches the registry: let it go
        // only once the list is consistent again.
        [[maybe_unused]] Entry old = std::exchange(*e, makeEntry(name, value));
        return;
    }
    entries().push_back(makeEntry(name, value));
}

void addGlobal(const QString& name, QObject* object) {
    addGlobal(name, QVariant::fromValue(object));
}

bool setGlobal(const QString& name, const QVariant& value) {
    Entry* e = find(name);
    if (!e) return false;
    [[maybe_unused]] Entry old = std::exchange(*e, makeEntry(name, value));
    return true;
}

QVariant getGlobal(const QString& name) {
    const Entry* e = find(name);
    if (!e || (e->isQObject && !e->object)) return QVariant();
    return e->value;
}

bool isGlobal(const QString& name) {
    return find(name) != nullptr;
}

void funGlobal(GlobalAction action, const QString& name) {
    VS_SCOPE("FUNGLOBAL");
    if (action == GlobalAction::Run) {
        callEach(name);
        return;
    }
    auto& list = entries();
    const QString key = keyOf(name);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->name != key) continue;
        [[maybe_unused]] Entry gone = std::move(*it);
        list.erase(it);
        return;  // gone's value is released here, after the list is whole again
    }
}

void axitGlobal() {
    VS_SCOPE("AXITGLOBAL");
    // Every window closes while the other globals are still there to be read.
    callEach(QStringLiteral("close"));
    std::vector<Entry> gone;
    gone.swap(entries());
    for (Entry& e : gone)
        if (e.isQObject && e.object) e.object->deleteLater();
}

}  // namespace vs
