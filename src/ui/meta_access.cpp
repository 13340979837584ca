#include "ui/meta_access.h"

#include <QMetaMethod>
#include <QObject>
#include <array>

namespace vs {

QMetaProperty findProperty(const QObject* object, const QString& name) {
    if (!object) return {};
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0) return p;
    }
    return {};
}

namespace {
QMetaMethod findMethod(const QObject* object, const QString& name, int argumentCount) {
    if (!object) return {};
    const QMetaObject* mo = object->metaObject();
    // The most derived class's method first: it overrides a base's of the same name.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method)
            continue;
        if (QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (argumentCount < 0 || m.parameterCount() == argumentCount) return m;
    }
    return {};
}
}  // namespace

bool hasMethod(const QObject* object, const QString& name, int argumentCount) {
    return findMethod(object, name, argumentCount).isValid();
}

std::optional<QVariant> callMethod(QObject* object, const QString& name,
                                   const QVariantList& arguments) {
    constexpr int kMaxArguments = 4;
    if (arguments.size() > kMaxArguments) return std::nullopt;
    const QMetaMethod m = findMethod(object, name, static_cast<int>(arguments.size()));
    if (!m.isValid()) return std::nullopt;

    std::array<QVariant, kMaxArguments> values;
    std::array<QGenericArgument, kMaxArguments> args;
    for (int i = 0; i < m.parameterCount(); ++i) {
        const QMetaType type = m.parameterMetaType(i);
        if (type.id() == QMetaType::QVariant) {
            values[i] = arguments[i];
            args[i] = QGenericArgument("QVariant", &values[i]);
            continue;
        }
        values[i] = arguments[i];
        if (!values[i].convert(type)) return std::nullopt;
        args[i] = QGenericArgument(type.name(), values[i].constData());
    }
    const QMetaType returnType = m.returnMetaType();
    QVariant result;
    bool ok = false;
    if (returnType.id() == QMetaType::Void || !returnType.isValid()) {
        ok = m.invoke(object, Qt::DirectConnection, args[0], args[1], args[2], args[3]);
    } else if (returnType.id() == QMetaType::QVariant) {
        ok = m.invoke(object, Qt::DirectConnection, QGenericReturnArgument("QVariant", &result),
                      args[0], args[1], args[2], args[3]);
    } else {
        result = QVariant(returnType);
        ok = m.invoke(object, Qt::DirectConnection,
                      QGenericReturnArgument(returnType.name(), result.data()), args[0], args[1],
                      args[2], args[3]);
    }
    if (!ok) return std::nullopt;
    return result;
}

}  // namespace vs
