#include "foundation/value.h"

#include <QDate>
#include <QDateTime>

namespace vs {

Object::~Object() = default;

Kind kindOf(const QVariant& v) {
    if (!v.isValid()) return Kind::Nil;
    const int id = v.metaType().id();
    if (id == qMetaTypeId<Symbol>()) return Kind::Symbol;
    if (id == qMetaTypeId<ObjectPtr>()) return Kind::Object;
    switch (id) {
        case QMetaType::Bool:
            return Kind::Logic;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return Kind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return Kind::Float;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return Kind::Date;
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QChar:
            return Kind::Text;
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return Kind::Array;
        case QMetaType::Nullptr:
            return Kind::Nil;
        default:
            return Kind::Other;
    }
}

QVariant makeSymbol(const QString& name) { return QVariant::fromValue(Symbol(name)); }

QVariant makeObject(ObjectPtr object) { return QVariant::fromValue(std::move(object)); }

ObjectPtr toObject(const QVariant& v) {
    if (v.metaType().id() != qMetaTypeId<ObjectPtr>()) return nullptr;
    return v.value<ObjectPtr>();
}

bool isEmptyValue(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Nil:
            return true;
        case Kind::Integer:
            return v.toLongLong() == 0;
        case Kind::Float:
            return v.toDouble() == 0.0;
        case Kind::Logic:
            return !v.toBool();
        case Kind::Text:
            return v.toString().trimmed().isEmpty();
        case Kind::Date:
            return v.metaType().id() == QMetaType::QDate ? !v.toDate().isValid()
                                                         : !v.toDateTime().isValid();
        case Kind::Array:
            return v.toList().isEmpty();
        case Kind::Symbol:
            return v.value<Symbol>().name.isEmpty();
        case Kind::Object:
            return toObject(v) == nullptr;
        case Kind::Other:
            return v.isNull();
    }
    return false;
}

QString valTypeLetter(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Nil: return QStringLiteral("U");
        case Kind::Integer:
        case Kind::Float: return QStringLiteral("N");
        case Kind::Date: return QStringLiteral("D");
        case Kind::Logic: return QStringLiteral("L");
        case Kind::Text: return QStringLiteral("C");
        case Kind::Symbol: return QStringLiteral("S");
        case Kind::Array: return QStringLiteral("A");
        case Kind::Object: return QStringLiteral("O");
        case Kind::Other: return QStringLiteral("U");
    }
    return QStringLiteral("U");
}

}  // namespace vs
