#pragma once
// A small insertion-ordered dictionary from names to dynamic values. In a NamedArray names
// are symbols (upper case, so look-ups ignore case); Json keeps them as exact texts.
// Values may be nested named arrays (held as objects), which colon paths walk (getDeep).

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/value.h"

namespace vs {

// Objects that the JSON writer lists member by member: their readable fields, name and
// value, in field order. Names beginning with "_" are left out by the writer.
class ReadableFields {
public:
    virtual ~ReadableFields();
    virtual QList<std::pair<QString, QVariant>> readableFields() const = 0;
};

class NamedArray : public Object {
public:
    NamedArray();
    ~NamedArray() override;

    QString className() const override { return QStringLiteral("NAMEDARRAY"); }
    // The indented name/value listing (Json answers its JSON text instead).
    std::optional<QString> asString() const override { return asRawString(); }
    QString asRawString() const;

    bool empty() const { return aWerte_.isEmpty(); }
    int count() const { return static_cast<int>(aWerte_.size()); }
    virtual void clear();

    bool has(const QString& name) const { return find(name) > 0; }
    // NIL when the name is absent.
    QVariant get(const QString& name) const;
    // Replaces the value of an existing name in place, else appends the pair.
    void set(const QString& name, const QVariant& value);
    void del(const QString& name);
    // Entry n (1-based); NIL outside 1..count().
    QVariant getByIndex(int n) const;
    // The value at a colon-separated path ("form:controls"); NIL when a step is missing or
    // reaches a value that is not a named array.
    QVariant getDeep(const QString& path) const;
    // "NA" for a named array, else the value's type letter; empty when the name is absent.
    QString valType(const QString& name) const;

    // The JSON token of one value.
    static QString usualAsToken(const QVariant& value);

    // The typed form in which a name is stored and compared.
    virtual QString typedName(const QString& name) const { return Symbol(name).name; }
    // 1-based index of the name's entry, 0 when there is none.
    int find(const QString& name) const;

protected:
    struct Entry {
        QString name;
        QVariant value;
    };
    const QList<Entry>& entries() const { return aWerte_; }

private:
    QString rawListing(int indent) const;

    QList<Entry> aWerte_;
    // typed name -> 0-based position in aWerte_, so large answers read in linear time
    QHash<QString, qsizetype> index_;
};

// The named array held in a value, or null.
std::shared_ptr<NamedArray> toNamedArray(const QVariant& v);
QVariant makeNamedArray(std::shared_ptr<NamedArray> array);

// A JSON string literal: the text between double quotes, escaped as JSON requires.
QString jsonQuoted(const QString& text);

}  // namespace vs
