#pragma once
// Dynamic values: the program's "any value" is a QVariant, arrays are QVariantList.
// Symbols and objects get small types of their own so that they can be told apart
// from texts and printed as the trace and error report expect.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

namespace vs {

using Usual = QVariant;

// An upper-case name, as the run time's symbols are.
struct Symbol {
    QString name;
    Symbol() = default;
    explicit Symbol(const QString& n) : name(n.toUpper()) {}
    bool operator==(const Symbol& o) const { return name == o.name; }
};

// Base of every object that travels inside a dynamic value. Subclasses answer the
// text hooks that value-to-text looks for; an empty optional means "no such hook".
class Object {
public:
    virtual ~Object();
    virtual QString className() const = 0;
    // The object's ASSTRING access or method.
    virtual std::optional<QString> asString() const { return std::nullopt; }
    // The object's TOSTRING method (with the argument FALSE).
    virtual std::optional<QString> toStringDump(bool) const { return std::nullopt; }
};
using ObjectPtr = std::shared_ptr<Object>;

enum class Kind { Nil, Integer, Float, Date, Logic, Text, Symbol, Array, Object, Other };

Kind kindOf(const QVariant& v);

QVariant makeSymbol(const QString& name);
QVariant makeObject(ObjectPtr object);
ObjectPtr toObject(const QVariant& v);  // null unless v holds an object

// The run time's emptiness test: NIL, a text of blanks only, 0, FALSE, an empty array,
// a null date or a null object.
bool isEmptyValue(const QVariant& v);

// Short names for the value kinds as the trace and type columns print them ("C", "N", "D",
// "L", "A", "O", "S", "U").
QString valTypeLetter(const QVariant& v);

}  // namespace vs

Q_DECLARE_METATYPE(vs::Symbol)
Q_DECLARE_METATYPE(vs::ObjectPtr)
