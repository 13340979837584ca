#pragma once
// Filters of the flight list as typed trees. A filter names the row's cells by their field
// symbol, compares them with literals of the user's text, and asks the row's flight for a
// flag; the user's text is only ever a literal, never part of anything evaluated. Each
// filter keeps a printable form for the trace and for the test "is a filter set".
//
//   RowFilter f = RowFilter::allOf({RowFilter::search("THERMIK", searchFields()),
//                                   RowFilter::negate(RowFilter::contains("S", {"TYPE"}))});
//   auto test = f.compile(layout);   // nullopt: the rows lack a field the filter names
//   if (test && (*test)(row, flight.get())) ...
//
// A default-constructed filter is empty: it lets every row through and prints as "".

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace vs {

class Flight;

// A cell of the row by its column's field symbol; occurrence counts columns that share a
// symbol (the two GAIN columns of the standard table), from 0.
struct FieldRef {
    QString symbol;
    int occurrence = 0;
    bool operator==(const FieldRef& o) const {
        return symbol == o.symbol && occurrence == o.occurrence;
    }
};

// One column of the rows: caption (the field name, compared without regard to case),
// type letter, length, decimals, field symbol.
struct RowField {
    QString caption;
    QString type;
    int length = 0;
    int decimals = 0;
    QString symbol;
};

// Where each field symbol stands in a row.
class RowLayout {
public:
    RowLayout() = default;
    explicit RowLayout(const QList<RowField>& fields);
    const QList<RowField>& fields() const { return fields_; }
    int size() const { return static_cast<int>(fields_.size()); }
    // The cell's position; -1 when the rows have no such field.
    int position(const FieldRef& field) const;
    // The reference of the field at a position (symbol and its occurrence).
    FieldRef reference(int position) const;
    // The position of the field of that caption (case ignored); -1 when none.
    int positionOfCaption(const QString& caption) const;
    // The position of the cell that holds the flight; -1 when none.
    int flightPosition() const { return flight_; }

private:
    QList<RowField> fields_;
    int flight_ = -1;
};

// The test a filter compiles to.
using RowTest = std::function<bool(const QVariantList& row, Flight* flight)>;

// A cell's text as the filters compare it: texts as they are, numbers without needless
// decimals, dates as dd.mm.yyyy (dtoc), logicals .T./.F., nothing as "".
QString cellFilterText(const QVariant& cell);

class RowFilter {
public:
    enum class Op { Equal, AtLeast, AtMost };

    RowFilter() = default;
    bool isEmpty() const { return !node_; }
    // The printable form; "" for the empty filter.
    QString text() const;
    // The test over rows of that layout; nullopt when a field the filter needs is missing.
    // The empty filter compiles to a test that lets everything through.
    std::optional<RowTest> compile(const RowLayout& layout) const;
    bool operator==(const RowFilter& o) const { return text() == o.text(); }

    // literal $ cell: the literal occurs in the cell's text, letter case as it is.
    static RowFilter contains(const QString& literal, const FieldRef& field);
    // The literal occurs in the upper-cased text of any of the cells (dates as dd.mm.yyyy).
    // Fields the rows lack are left out; the filter is refused only when none is there.
    static RowFilter search(const QString& literal, const QList<FieldRef>& fields);
    // cell op literal: numbers compare as numbers, texts as texts (exactly, or by code for
    // the bounds), dates by their day.
    static RowFilter compare(const FieldRef& field, Op op, const QVariant& literal);
    // The cell is empty (blank text, 0, a null date, FALSE, nothing).
    static RowFilter empty(const FieldRef& field);
    // The cell is a logical TRUE.
    static RowFilter isTrue(const FieldRef& field);
    // The row's flight answers the property (FAVORITE, TANDEM, WALKANDFLY) with TRUE.
    static RowFilter flightFlag(const QString& property);
    static RowFilter negate(const RowFilter& filter);
    // Empty parts are left out; one part is that part; none is the empty filter.
    static RowFilter allOf(const QList<RowFilter>& parts);
    static RowFilter anyOf(const QList<RowFilter>& parts);

    struct Node;

private:
    explicit RowFilter(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};

}  // namespace vs
