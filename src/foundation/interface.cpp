#include "foundation/interface.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>

#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "foundation/value.h"

namespace vs {

namespace {

QHash<QString, const QMetaObject*>& implementorClasses() {
    static QHash<QString, const QMetaObject*> classes;
    return classes;
}

QString bareClassName(const QMetaObject* meta) {
    return QString::fromLatin1(meta->className()).section(QStringLiteral("::"), -1);
}

// A public method or slot of that name, any parameters; the most derived class first.
QMetaMethod methodNamed(const QObject* object, const QString& name) {
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.access() != QMetaMethod::Public) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (QLatin1String(m.name()).compare(name, Qt::CaseInsensitive) == 0) return m;
    }
    return QMetaMethod();
}

bool hasMethod(const QObject* object, const QString& name) {
    return methodNamed(object, name).isValid();
}

bool hasProperty(const QObject* object, const QString& name, bool writer) {
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QLatin1String(p.name()).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (writer ? p.isWritable() : p.isReadable()) return true;
    }
    return false;
}

void trace(const QString& text) {
    safeDebOut32({text});
}

}  // namespace

void registerImplementorClass(const QMetaObject& meta) {
    implementorClasses().insert(bareClassName(&meta).toUpper(), &meta);
}

Interface::Interface(const QVariant& implementor) {
    take(implementor);
}

Interface::Interface(QObject* implementor) {
    setImplementor(implementor);
}

Interface::~Interface() {
    destroy();
}

void Interface::setImplementor(QObject* implementor) {
    destroyImplementor();
    oImplementor_ = implementor;
}

void Interface::setImplementor(const QVariant& implementor) {
    destroyImplementor();
    take(implementor);
}

void Interface::take(const QVariant& implementor) {
    if (implementor.canConvert<QObject*>() && implementor.value<QObject*>()) {
        oImplementor_ = implementor.value<QObject*>();
        return;
    }
    QString name;
    if (kindOf(implementor) == Kind::Symbol)
        name = implementor.value<Symbol>().name;
    else if (kindOf(implementor) == Kind::Text)
        name = implementor.toString().toUpper();
    if (name.isEmpty()) return;
    const QMetaObject* meta = implementorClasses().value(name);
    QObject* created = meta ? meta->newInstance() : nullptr;
    if (!created) return;
    oImplementor_ = created;
    lOwnImplementor_ = true;
}

QString Interface::implementorClass() const {
    return oImplementor_ ? bareClassName(oImplementor_->metaObject()) : QString();
}

bool Interface::isImplementor() const {
    if (oImplementor_) return true;
    trace(className() + QStringLiteral(" has no implementor, please check instantiation!  -  ") +
          procNameInfo(1, 4));
    return false;
}

QString Interface::getMethodName(const QString& procName) {
    const qsizetype colon = procName.indexOf(QLatin1Char(':'));
    if (colon < 0) return procName;
    return procName.mid(colon + 1).section(QLatin1Char(':'), 0, 0);
}

bool Interface::isImplemented(Test test) const {
    // Level 0 is the check asking (its own scope), level 1 the subclass operation.
    if (!isImplementor()) return false;
    const QString name = getMethodName(procNameAsString(1));
    bool has = false;
    QString word;
    QString after = QStringLiteral("  -  ");
    switch (test) {
        case Test::Method:
            has = hasMethod(oImplementor_, name);
            word = QStringLiteral(" does not implement METHOD ");
            after = QStringLiteral("()  -  ");
            break;
        case Test::Access:
            has = hasProperty(oImplementor_, name, false);
            word = QStringLiteral(" does not implement ACCESS ");
            break;
        case Test::Assign:
            has = hasProperty(oImplementor_, name, true);
            word = QStringLiteral(" does not implement ASSIGN ");
            break;
    }
    if (has) return true;
    trace(implementorClass() + word + className() + QLatin1Char(':') + name + after +
          procNameInfo(1, 4));
    return false;
}

bool Interface::isMethodImplemented() const {
    VS_SCOPE("INTERFACE:ISMETHODIMPLEMENTED:ACCESS");
    return isImplemented(Test::Method);
}

bool Interface::isAccessImplemented() const {
    VS_SCOPE("INTERFACE:ISACCESSIMPLEMENTED:ACCESS");
    return isImplemented(Test::Access);
}

bool Interface::isAssignImplemented() const {
    VS_SCOPE("INTERFACE:ISASSIGNIMPLEMENTED:ACCESS");
    return isImplemented(Test::Assign);
}

void Interface::noMethod(const QString& operation) const {
    VS_SCOPE("INTERFACE:NOMETHOD");
    QString line = className() + QLatin1Char(':') + operation + QStringLiteral("() not known");
    if (oImplementor_ && hasMethod(oImplementor_, operation))
        line += QStringLiteral(" (but in implementor ") + implementorClass() + QLatin1Char(')');
    trace(line + QStringLiteral("  -  ") + procNameInfo(1, 4));
}

void Interface::destroyImplementor() {
    if (lOwnImplementor_ && oImplementor_) {
        QObject* owned = oImplementor_;
        const QMetaMethod release = methodNamed(owned, QStringLiteral("destroy"));
        if (release.isValid() && release.parameterCount() == 0)
            release.invoke(owned, Qt::DirectConnection);
        delete owned;
    }
    lOwnImplementor_ = false;
    oImplementor_ = nullptr;
}

void Interface::destroy() {
    destroyImplementor();
}

}  // namespace vs
