#include "windows/flightlist/row_filter.h"

#include "foundation/value.h"
#include "logbook/flight.h"

namespace vs {

struct RowFilter::Node {
    enum class Kind { Contains, Search, Compare, Empty, IsTrue, FlightFlag, Not, And, Or };
    Kind kind = Kind::Contains;
    QString literal;
    QVariant value;
    Op op = Op::Equal;
    QList<FieldRef> fields;
    QString property;
    QList<RowFilter> parts;
};

namespace {

using Node = RowFilter::Node;

QString fieldText(const FieldRef& f) {
    QString name = f.symbol;
    if (f.occurrence > 0) name += QLatin1Char('#') + QString::number(f.occurrence + 1);
    return QStringLiteral("server:fieldget('") + name + QStringLiteral("')");
}

// A literal as the trace shows it: in double quotes, an inner quote doubled.
QString quoted(const QString& s) {
    QString inner = s;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool compound(const RowFilter& f, Node::Kind outer);

QString joined(const QList<RowFilter>& parts, const QString& joiner, Node::Kind kind) {
    QStringList texts;
    for (const RowFilter& p : parts)
        texts << (compound(p, kind) ? QLatin1Char('(') + p.text() + QLatin1Char(')') : p.text());
    return texts.join(joiner);
}

bool isDate(const QVariant& v) {
    return kindOf(v) == vs::Kind::Date || v.metaType().id() == QMetaType::QDate;
}

bool isNumber(const QVariant& v) {
    const vs::Kind k = kindOf(v);
    return k == vs::Kind::Integer || k == vs::Kind::Float;
}

bool cellIsTrue(const QVariant& v) {
    return kindOf(v) == vs::Kind::Logic ? v.toBool() : false;
}

template <class T>
bool compareOp(const T& a, RowFilter::Op op, const T& b) {
    switch (op) {
    case RowFilter::Op::Equal:
        return a == b;
    case RowFilter::Op::AtLeast:
        return !(a < b);
    case RowFilter::Op::AtMost:
        return !(b < a);
    }
    return false;
}

QString opText(RowFilter::Op op) {
    switch (op) {
    case RowFilter::Op::Equal:
        return QStringLiteral("==");
    case RowFilter::Op::AtLeast:
        return QStringLiteral(">=");
    case RowFilter::Op::AtMost:
        return QStringLiteral("<=");
    }
    return {};
}

}  // namespace

namespace {
bool compound(const RowFilter& f, Node::Kind outer) {
    const QString t = f.text();
    // Only an and inside an or, or an or inside an and, needs brackets; a negation brings
    // its own.
    if (outer == Node::Kind::Or) return t.contains(QLatin1String(".and."));
    return t.contains(QLatin1String(".or.")) && !t.startsWith(QLatin1String(".not.("));
}
}  // namespace

RowLayout::RowLayout(const QList<RowField>& fields) : fields_(fields) {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].symbol == QLatin1String("FLIGHT")) flight_ = i;
}

int RowLayout::position(const FieldRef& field) const {
    int seen = 0;
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].symbol != field.symbol) continue;
        if (seen == field.occurrence) return i;
        ++seen;
    }
    return -1;
}

FieldRef RowLayout::reference(int position) const {
    if (position < 0 || position >= fields_.size()) return {};
    FieldRef ref{fields_[position].symbol, 0};
    for (int i = 0; i < position; ++i)
        if (fields_[i].symbol == ref.symbol) ++ref.occurrence;
    return ref;
}

int RowLayout::positionOfCaption(const QString& caption) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].caption.compare(caption, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString cellFilterText(const QVariant& cell) {
    return flightvalues::valueText(cell);
}

QString RowFilter::text() const {
    if (!node_) return {};
    const Node& n = *node_;
    switch (n.kind) {
    case Node::Kind::Contains:
        return quoted(n.literal) + QLatin1Char('$') + fieldText(n.fields.value(0));
    case Node::Kind::Search: {
        QStringList cells;
        for (const FieldRef& f : n.fields)
            cells << (f.symbol == QLatin1String("FLIGHTDATE")
                          ? QStringLiteral("dtoc(") + fieldText(f) + QLatin1Char(')')
                          : fieldText(f));
        return quoted(n.literal) + QStringLiteral("$upper(") +
               cells.join(QStringLiteral("+\"#\"+")) + QLatin1Char(')');
    }
    case Node::Kind::Compare: {
        const FieldRef f = n.fields.value(0);
        if (isDate(n.value))
            return QStringLiteral("dtos(") + fieldText(f) + QStringLiteral(")") + opText(n.op) +
                   QLatin1Char('\'') + n.value.toDate().toString(QStringLiteral("yyyyMMdd")) +
                   QLatin1Char('\'');
        if (isNumber(n.value)) return fieldText(f) + opText(n.op) + flightvalues::valueText(n.value);
        return fieldText(f) + opText(n.op) + QLatin1Char('\'') + n.value.toString() +
               QLatin1Char('\'');
    }
    case Node::Kind::Empty:
        return QStringLiteral("empty(") + fieldText(n.fields.value(0)) + QLatin1Char(')');
    case Node::Kind::IsTrue:
        return fieldText(n.fields.value(0));
    case Node::Kind::FlightFlag:
        return QStringLiteral("server:fieldget('FLIGHT'):") + n.property;
    case Node::Kind::Not:
        return QStringLiteral(".not.(") + n.parts.value(0).text() + QLatin1Char(')');
    case Node::Kind::And:
        return joined(n.parts, QStringLiteral(".and."), Node::Kind::And);
    case Node::Kind::Or:
        return joined(n.parts, QStringLiteral(".or."), Node::Kind::Or);
    }
    return {};
}

std::optional<RowTest> RowFilter::compile(const RowLayout& layout) const {
    if (!node_) return RowTest([](const QVariantList&, Flight*) { return true; });
    const Node& n = *node_;
    switch (n.kind) {
    case Node::Kind::Contains: {
        const int pos = layout.position(n.fields.value(0));
        if (pos < 0) return std::nullopt;
        const QString literal = n.literal;
        return RowTest([pos, literal](const QVariantList& row, Flight*) {
            return cellFilterText(row.value(pos)).contains(literal);
        });
    }
    case Node::Kind::Search: {
        QList<int> positions;
        for (const FieldRef& f : n.fields)
            if (const int pos = layout.position(f); pos >= 0) positions << pos;
        if (positions.isEmpty()) return std::nullopt;
        const QString literal = n.literal;
        // The joined cells are separated by "#", which a search text never holds, so a
        // match always lies inside one cell. The empty text lies in every text.
        return RowTest([positions, literal](const QVariantList& row, Flight*) {
            for (int pos : positions)
                if (cellFilterText(row.value(pos)).toUpper().contains(literal)) return true;
            return false;
        });
    }
    case Node::Kind::Compare: {
        const int pos = layout.position(n.fields.value(0));
        if (pos < 0) return std::nullopt;
        const QVariant value = n.value;
        const Op op = n.op;
        if (isDate(value)) {
            const QDate day = value.toDate();
            return RowTest([pos, op, day](const QVariantList& row, Flight*) {
                const QVariant cell = row.value(pos);
                if (!isDate(cell)) return false;
                return compareOp(cell.toDate().toJulianDay(), op, day.toJulianDay());
            });
        }
        if (isNumber(value)) {
            const double number = value.toDouble();
            return RowTest([pos, op, number](const QVariantList& row, Flight*) {
                return compareOp(flightvalues::toNumber(row.value(pos)), op, number);
            });
        }
        const QString text = value.toString();
        return RowTest([pos, op, text](const QVariantList& row, Flight*) {
            return compareOp(cellFilterText(row.value(pos)), op, text);
        });
    }
    case Node::Kind::Empty: {
        const int pos = layout.position(n.fields.value(0));
        if (pos < 0) return std::nullopt;
        return RowTest([pos](const QVariantList& row, Flight*) { return isEmptyValue(row.value(pos)); });
    }
    case Node::Kind::IsTrue: {
        const int pos = layout.position(n.fields.value(0));
        if (pos < 0) return std::nullopt;
        return RowTest([pos](const QVariantList& row, Flight*) { return cellIsTrue(row.value(pos)); });
    }
    case Node::Kind::FlightFlag: {
        const QString property = n.property;
        return RowTest([property](const QVariantList&, Flight* flight) {
            return flight && flightvalues::toLogic(flight->property(property));
        });
    }
    case Node::Kind::Not: {
        auto inner = n.parts.value(0).compile(layout);
        if (!inner) return std::nullopt;
        return RowTest([t = *inner](const QVariantList& row, Flight* f) { return !t(row, f); });
    }
    case Node::Kind::And:
    case Node::Kind::Or: {
        QList<RowTest> tests;
        for (const RowFilter& p : n.parts) {
            auto t = p.compile(layout);
            if (!t) return std::nullopt;
            tests << *t;
        }
        if (n.kind == Node::Kind::And)
            return RowTest([tests](const QVariantList& row, Flight* f) {
                for (const RowTest& t : tests)
                    if (!t(row, f)) return false;
                return true;
            });
        return RowTest([tests](const QVariantList& row, Flight* f) {
            for (const RowTest& t : tests)
                if (t(row, f)) return true;
            return false;
        });
    }
    }
    return std::nullopt;
}

RowFilter RowFilter::contains(const QString& literal, const FieldRef& field) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Contains;
    n->literal = literal;
    n->fields = {field};
    return RowFilter(n);
}

RowFilter RowFilter::search(const QString& literal, const QList<FieldRef>& fields) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Search;
    n->literal = literal;
    n->fields = fields;
    return RowFilter(n);
}

RowFilter RowFilter::compare(const FieldRef& field, Op op, const QVariant& literal) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Compare;
    n->op = op;
    n->value = literal;
    n->fields = {field};
    return RowFilter(n);
}

RowFilter RowFilter::empty(const FieldRef& field) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Empty;
    n->fields = {field};
    return RowFilter(n);
}

RowFilter RowFilter::isTrue(const FieldRef& field) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::IsTrue;
    n->fields = {field};
    return RowFilter(n);
}

RowFilter RowFilter::flightFlag(const QString& property) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::FlightFlag;
    n->property = property.toUpper();
    return RowFilter(n);
}

RowFilter RowFilter::negate(const RowFilter& filter) {
    if (filter.isEmpty()) return filter;
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Not;
    n->parts = {filter};
    return RowFilter(n);
}

namespace {
RowFilter joinParts(const QList<RowFilter>& parts, Node::Kind kind,
                    const std::function<RowFilter(std::shared_ptr<const Node>)>& make) {
    QList<RowFilter> kept;
    for (const RowFilter& p : parts)
        if (!p.isEmpty()) kept << p;
    if (kept.isEmpty()) return {};
    if (kept.size() == 1) return kept.first();
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->parts = kept;
    return make(n);
}
}  // namespace

RowFilter RowFilter::allOf(const QList<RowFilter>& parts) {
    return joinParts(parts, Node::Kind::And, [](auto n) { return RowFilter(n); });
}

RowFilter RowFilter::anyOf(const QList<RowFilter>& parts) {
    return joinParts(parts, Node::Kind::Or, [](auto n) { return RowFilter(n); });
}

}  // namespace vs
