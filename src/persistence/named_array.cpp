#include "persistence/named_array.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "foundation/value_text.h"
#include "persistence/json.h"

namespace vs {

ReadableFields::~ReadableFields() = default;

NamedArray::NamedArray() = default;
NamedArray::~NamedArray() = default;

void NamedArray::clear() {
    aWerte_.clear();
    index_.clear();
}

int NamedArray::find(const QString& name) const {
    const auto it = index_.constFind(typedName(name));
    return it == index_.constEnd() ? 0 : static_cast<int>(*it + 1);
}

QVariant NamedArray::get(const QString& name) const {
    const int i = find(name);
    return i > 0 ? aWerte_[i - 1].value : QVariant();
}

void NamedArray::set(const QString& name, const QVariant& value) {
    const int i = find(name);
    if (i > 0)
        aWerte_[i - 1].value = value;
    else {
        index_.insert(typedName(name), aWerte_.size());
        aWerte_.append({typedName(name), value});
    }
}

void NamedArray::del(const QString& name) {
    const int i = find(name);
    if (i == 0) return;
    aWerte_.removeAt(i - 1);
    index_.remove(typedName(name));
    for (auto it = index_.begin(); it != index_.end(); ++it)
        if (*it >= i) --*it;
}

QVariant NamedArray::getByIndex(int n) const {
    return n >= 1 && n <= count() ? aWerte_[n - 1].value : QVariant();
}

QVariant NamedArray::getDeep(const QString& path) const {
    if (path.isEmpty()) return {};
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    if (colon < 0) return get(path);
    // each level types the rest of the path by its own rules
    if (auto inner = toNamedArray(get(path.left(colon))))
        return inner->getDeep(path.mid(colon + 1));
    return {};
}

QString NamedArray::valType(const QString& name) const {
    const int i = find(name);
    if (i == 0) return {};
    const QVariant& v = aWerte_[i - 1].value;
    return toNamedArray(v) ? QStringLiteral("NA") : valTypeLetter(v);
}

QString NamedArray::asRawString() const {
    return rawListing(0);
}

QString NamedArray::rawListing(int indent) const {
    QString out;
    for (const Entry& e : aWerte_) {
        if (!out.isEmpty()) out += QStringLiteral("\r\n");
        out += QString(indent, QLatin1Char(' ')) + e.name + QLatin1Char(':');
        if (auto inner = toNamedArray(e.value)) {
            out += QStringLiteral("\r\n") + inner->rawListing(indent + 3);
        } else {
            switch (kindOf(e.value)) {
                case Kind::Array:
                    out += usualAsString(e.value).remove(QStringLiteral("\r\n"));
                    break;
                case Kind::Text:
                    out += e.value.toString();
                    break;
                case Kind::Object: {
                    const ObjectPtr o = toObject(e.value);
                    const auto text = o ? o->asString() : std::nullopt;
                    out += text ? *text : standardText(e.value);
                    break;
                }
                default:
                    out += standardText(e.value).trimmed();
            }
        }
    }
    return out;
}

namespace {

QString numberToken(const QVariant& v) {
    if (kindOf(v) == Kind::Integer) {
        if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong)
            return QString::number(v.toULongLong());
        return QString::number(v.toLongLong());
    }
    const double d = v.toDouble();
    if (!std::isfinite(d)) return QStringLiteral("null");  // JSON has no such numbers
    QString s = QString::number(d, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

QString objectToken(const QVariant& v) {
    const ObjectPtr o = toObject(v);
    if (!o) return QStringLiteral("null");
    if (auto fields = dynamic_cast<const ReadableFields*>(o.get())) {
        QString out = QStringLiteral("{");
        bool first = true;
        for (const auto& [name, value] : fields->readableFields()) {
            if (name.startsWith(QLatin1Char('_'))) continue;
            if (!first) out += QLatin1Char(',');
            first = false;
            out += jsonQuoted(name.toLower()) + QLatin1Char(':') + NamedArray::usualAsToken(value);
        }
        return out + QLatin1Char('}');
    }
    // a plain named array has no readable field: its entries are private
    if (std::dynamic_pointer_cast<NamedArray>(o)) return QStringLiteral("{}");
    const auto text = o->asString();
    return jsonQuoted(text ? *text : standardText(v));
}

}  // namespace

QString NamedArray::usualAsToken(const QVariant& value) {
    switch (kindOf(value)) {
        case Kind::Nil:
            return QStringLiteral("null");
        case Kind::Object:
            if (auto json = std::dynamic_pointer_cast<Json>(toObject(value))) {
                // an empty nested object still needs its braces to stay valid JSON
                return json->empty() ? QStringLiteral("{}")
                                     : json->getString(QStringLiteral("\r\n"));
            }
            return objectToken(value);
        case Kind::Logic:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case Kind::Integer:
        case Kind::Float:
            return numberToken(value);
        case Kind::Array: {
            QString out = QStringLiteral("[");
            const QVariantList list = value.toList();
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (i > 0) out += QLatin1Char(',');
                out += usualAsToken(list[i]);
            }
            return out + QLatin1Char(']');
        }
        case Kind::Text:
            return jsonQuoted(value.toString());
        case Kind::Date:
            return jsonQuoted(standardText(value));
        default:
            return QStringLiteral("null");
    }
}

QString jsonQuoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\b':
                out += QStringLiteral("\\b");
                break;
            case '\f':
                out += QStringLiteral("\\f");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

std::shared_ptr<NamedArray> toNamedArray(const QVariant& v) {
    return std::dynamic_pointer_cast<NamedArray>(toObject(v));
}

QVariant makeNamedArray(std::shared_ptr<NamedArray> array) {
    return makeObject(std::move(array));
}

}  // namespace vs
