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

// Some hundred entries at most: a list in registration order is plenty.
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

bool holdsQObject(const QVariant& value) {
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

QObject* qObjectOf(const QVariant& value) {
    return holdsQObject(value) ? *static_cast<QObject* const*>(value.constData()) : nullptr;
}

Entry makeEntry(const QString& name, const QVariant& value) {
    Entry e{keyOf(name), value, false, nullptr};
    if (holdsQObject(value)) {
        e.isQObject = true;
        e.object = qObjectOf(value);
    }
    return e;
}

QVariant valueOf(const Entry& e) {
    if (e.isQObject && !e.object) return QVariant();
    return e.value;
}

// A QObject to call by name; keep holds the object's share while it is called, so that
// a call that removes its own entry does not pull the object away under itself.
struct Target {
    QPointer<QObject> object;
    ObjectPtr keep;
};

// Taken once before any call: a called method may add or remove globals.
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
QMetaMethod parameterlessMethodNamed(const QObject* object, const QString& name) {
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
        const QMetaMethod m = parameterlessMethodNamed(t.object, method);
        if (!m.isValid()) continue;
        protect([&] { m.invoke(t.object, Qt::DirectConnection); });
    }
}

// The class name without namespace, in upper case.
QString classNameOf(const QVariant& value) {
    if (const QObject* q = qObjectOf(value)) {
        const QString full = QLatin1String(q->metaObject()->className());
        return full.section(QStringLiteral("::"), -1).toUpper();
    }
    if (const ObjectPtr o = toObject(value)) return o->className().toUpper();
    return QString();
}

const QStringList& destroyedOnKill() {
    static const QStringList names{QStringLiteral("FONT"), QStringLiteral("BRUSH"),
                                   QStringLiteral("DRAWOBJECT"), QStringLiteral("HELPDISPLAY")};
    return names;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType()) return false;
    if (kindOf(a) == Kind::Object) return toObject(a).get() == toObject(b).get();
    return a == b;
}

QVariant storeGlobal(const QString& name, const QVariant& value) {
    if (Entry* e = find(name)) {
        // The old value may own objects whose destruction reaches the registry: it goes
        // back to the caller, and lets go only once the list is consistent again.
        Entry old = std::exchange(*e, makeEntry(name, value));
        return valueOf(old);
    }
    entries().push_back(makeEntry(name, value));
    return value;
}

QVariant kill(const QString& name) {
    auto& list = entries();
    const QString key = keyOf(name);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->name != key) continue;
        Entry gone = std::move(*it);
        list.erase(it);
        const QVariant value = valueOf(gone);
        if (isInstanceInList(value, destroyedOnKill()))
            if (QObject* q = qObjectOf(value)) q->deleteLater();
        return value;  // an object's share is released with the caller's copy
    }
    return QVariant();
}

QVariantList names(const QVariant& value) {
    QVariantList found;
    for (const Entry& e : entries())
        if (sameValue(valueOf(e), value)) found << makeSymbol(e.name);
    if (found.isEmpty()) found << makeSymbol(QString());
    return found;
}

}  // namespace

QVariant funGlobal(const QString& name, const QVariant& value, GlobalAction action) {
    VS_SCOPE("FUNGLOBAL");
    switch (action) {
        case GlobalAction::Add:
        case GlobalAction::Set:
            return storeGlobal(name, value);
        case GlobalAction::Get: {
            const Entry* e = find(name);
            return e ? valueOf(*e) : QVariant();
        }
        case GlobalAction::Check:
            return find(name) != nullptr;
        case GlobalAction::CheckMem:
            return false;
        case GlobalAction::Name:
            return names(value);
        case GlobalAction::Count:
            return static_cast<int>(entries().size());
        case GlobalAction::Kill:
            return kill(name);
        case GlobalAction::Run:
            callEach(name);
            return QVariant();
        case GlobalAction::Axit:
            axitGlobal();
            return QVariant();
    }
    return QVariant();
}

void funGlobal(GlobalAction action, const QString& name) {
    funGlobal(name, QVariant(), action);
}

QVariant addGlobal(const QString& name, const QVariant& value) {
    return funGlobal(name, value, GlobalAction::Add);
}

QVariant addGlobal(const QString& name, QObject* object) {
    return addGlobal(name, QVariant::fromValue(object));
}

QVariant setGlobal(const QString& name, const QVariant& value) {
    return funGlobal(name, value, GlobalAction::Set);
}

QVariant getGlobal(const QString& name) {
    return funGlobal(name, QVariant(), GlobalAction::Get);
}

bool isGlobal(const QString& name, bool checkMem) {
    return funGlobal(name, QVariant(), checkMem ? GlobalAction::CheckMem : GlobalAction::Check)
        .toBool();
}

QVariantList globalNames(const QVariant& value) {
    return funGlobal(QString(), value, GlobalAction::Name).toList();
}

int globalCount() {
    return static_cast<int>(entries().size());
}

void axitGlobal() {
    VS_SCOPE("AXITGLOBAL");
    // Every object may still read the other globals while it is asked to close.
    callEach(QStringLiteral("remoteClose"));
    std::vector<Entry> gone;
    gone.swap(entries());
    for (Entry& e : gone)
        if (e.isQObject && e.object) e.object->deleteLater();
}

bool isInstanceInList(const QVariant& value, const QStringList& classNames) {
    const QString name = classNameOf(value);
    if (name.isEmpty()) return false;
    for (const QString& c : classNames)
        if (c.toUpper() == name) return true;
    return false;
}

}  // namespace vs
