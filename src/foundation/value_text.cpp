#include "foundation/value_text.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <cmath>

#include "foundation/value.h"
#include "foundation/window_event.h"

namespace vs {

namespace {
int gDecimals = 2;
const QString kCrLf = QStringLiteral("\r\n");

QString quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// The windowing library's values that have a text of their own: sizes (DIMENSION:ASSTRING),
// points (POINT:ASSTRING), window events (EVENT:ASSTRING) and windows; nullopt for others.
std::optional<QString> windowingText(const QVariant& v) {
    const QMetaType type = v.metaType();
    switch (type.id()) {
        case QMetaType::QSize:
            return dimensionAsString(v.toSize());
        case QMetaType::QSizeF:
            return dimensionAsString(v.toSizeF().toSize());
        case QMetaType::QPoint:
            return pointAsString(v.toPoint());
        case QMetaType::QPointF:
            return pointAsString(v.toPointF().toPoint());
        case QMetaType::QObjectStar:
            return objectAsString(v.value<QObject*>());
        default:
            break;
    }
    if (type == QMetaType::fromType<Event>()) return v.value<Event>().asString();
    return std::nullopt;
}

// Rules 3.1 to 3.3 of the object text: ASSTRING hooks, else the standard text.
QString objectText(const QVariant& v, bool withToString) {
    ObjectPtr o = toObject(v);
    if (o) {
        if (auto s = o->asString()) return *s;
        if (withToString) {
            if (auto s = o->toStringDump(false)) return *s;
        }
    }
    return standardText(v);
}

QString compactArray(const QVariantList& list, int indent) {
    QString out = QString(3 * indent, QLatin1Char(' ')) + QStringLiteral("{|") +
                  QString::number(list.size()) + QStringLiteral("| ");
    for (int i = 0; i < list.size(); ++i) {
        const QVariant& e = list[i];
        switch (kindOf(e)) {
            case Kind::Array:
                out += kCrLf + compactArray(e.toList(), indent + 1);
                break;
            case Kind::Symbol:
                out += e.value<Symbol>().name;
                break;
            case Kind::Text:
                out += quoted(e.toString());
                break;
            case Kind::Object:
                out += objectText(e, false);
                break;
            default:
                out += standardText(e);
        }
        if (i + 1 < list.size()) out += QStringLiteral(", ");
    }
    return out + QLatin1Char('}');
}

QString alignedArray(const QVariantList& list, int indent) {
    QString out;
    if (indent == 0)
        out = QStringLiteral("{|") + QString::number(list.size()) + QStringLiteral("| ");
    for (int i = 0; i < list.size(); ++i) {
        const QVariant& e = list[i];
        switch (kindOf(e)) {
            case Kind::Array: {
                const int crlf = out.lastIndexOf(kCrLf);
                const int column =
                    crlf >= 0 ? out.size() - (crlf + 1) - 1 : indent + static_cast<int>(out.size());
                const QVariantList inner = e.toList();
                out += QStringLiteral("{|") + QString::number(inner.size()) + QStringLiteral("|") +
                       kCrLf + QString(column + 1, QLatin1Char(' ')) +
                       alignedArray(inner, column + 1) + kCrLf + QString(column, QLatin1Char(' ')) +
                       QStringLiteral(" }");
                break;
            }
            case Kind::Symbol:
                out += QLatin1Char('#') + e.value<Symbol>().name;
                break;
            case Kind::Text:
                out += quoted(e.toString());
                break;
            case Kind::Object:
                out += objectText(e, false);
                break;
            default:
                out += standardText(e);
        }
        if (i + 1 < list.size()) out += QStringLiteral(", ");
    }
    if (indent == 0) out += kCrLf + QLatin1Char('}');
    return out;
}
}  // namespace

int decimalCount() { return gDecimals; }
void setDecimalCount(int decimals) { gDecimals = decimals; }
double asWrittenNumber(double value) {
    if (!std::isfinite(value)) return value;
    return QString::number(value, 'f', qMax(0, gDecimals)).toDouble();
}

QString standardText(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Nil:
            return QStringLiteral("NIL");
        case Kind::Integer:
            return QString::number(v.toLongLong());
        case Kind::Float:
            return QString::number(v.toDouble(), 'f', gDecimals);
        case Kind::Date: {
            const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("  .  .    ");
        }
        case Kind::Logic:
            return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        case Kind::Text:
            return v.toString();
        case Kind::Symbol:
            return QLatin1Char('#') + v.value<Symbol>().name;
        case Kind::Array:
            return QStringLiteral("{[") + QString::number(v.toList().size()) + QStringLiteral("]}");
        case Kind::Object: {
            ObjectPtr o = toObject(v);
            return o ? QStringLiteral("{") + o->className() + QStringLiteral("}")
                     : QStringLiteral("NULL_OBJECT");
        }
        case Kind::Other:
            if (const std::optional<QString> text = windowingText(v)) return *text;
            return QStringLiteral("<") + QString::fromLatin1(v.typeName()) + QStringLiteral(">");
    }
    return {};
}

QString usualAsString(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Array:
            return arrayAsString(v, 0, true);
        case Kind::Text:
            return quoted(v.toString());
        case Kind::Object:
            return objectText(v, true);
        default:
            return standardText(v).trimmed();
    }
}

QString arrayAsString(const QVariant& array, int indent, bool compact) {
    if (kindOf(array) != Kind::Array)
        return QString(indent, QLatin1Char(' ')) + QStringLiteral("NULL_ARRAY");
    return compact ? compactArray(array.toList(), indent) : alignedArray(array.toList(), indent);
}

QString usualType2String(const QVariant& v, bool byReference) {
    QString name;
    switch (kindOf(v)) {
        case Kind::Text: name = QStringLiteral("STRING,PSZ*"); break;
        case Kind::Array: name = QStringLiteral("ARRAY*"); break;
        case Kind::Date: name = QStringLiteral("DATE"); break;
        case Kind::Float: name = QStringLiteral("FLOAT,REAL4/8*"); break;
        case Kind::Logic: name = QStringLiteral("LOGIC"); break;
        case Kind::Integer: name = QStringLiteral("BYTE,WORD,INT"); break;
        case Kind::Object: name = QStringLiteral("OBJECT"); break;
        case Kind::Nil: name = QStringLiteral("NIL"); break;
        case Kind::Symbol: name = QStringLiteral("SYMBOL"); break;
        case Kind::Other: name = QStringLiteral("?"); break;
    }
    return byReference ? QLatin1Char('@') + name : name;
}

bool usual2Logic(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Logic:
            return v.toBool();
        case Kind::Integer:
        case Kind::Float:
            return v.toDouble() == 1.0;
        case Kind::Text:
            return QStringLiteral("_ein_/_on_/_ja_/_yes_/_true_/_j_/_y_/_1_")
                .contains(QLatin1Char('_') + v.toString().toLower() + QLatin1Char('_'));
        default:
            return false;
    }
}

}  // namespace vs
