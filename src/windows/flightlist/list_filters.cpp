#include "windows/flightlist/list_filters.h"

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "logbook/flight.h"

namespace vs {

namespace {

struct Code {
    const char* code;
    const char* letter;
    const char* field;
    int text;
};

// ^FL ^WF ^ST ^T ^K test the kind letters, ^W ^R ^H the start kind.
const Code kCodes[] = {
    {"^FL", "F", "TYPE", 98053},       {"^WF", "W", "TYPE", 98054},
    {"^ST", "S", "TYPE", 127},         {"^T", "T", "TYPE", 125},
    {"^K", "K", "TYPE", 14012},        {"^W", "W", "STARTART", 14013},
    {"^R", "R", "STARTART", 14014},    {"^H", "H", "STARTART", 14015},
};

QString& filterCaptionStore() {
    static QString caption;
    return caption;
}

// One term of the box text: nothing, or a part with its caption.
bool termPart(QString term, RowFilter& part, QString& caption) {
    const bool negated = term.startsWith(QLatin1Char('-'));
    if (negated) term.remove(0, 1);
    if (term.startsWith(QLatin1Char('^'))) {
        bool found = false;
        for (const Code& c : kCodes) {
            if (term != QLatin1String(c.code)) continue;
            part = RowFilter::contains(QString::fromLatin1(c.letter), {QString::fromLatin1(c.field)});
            caption = pdbTxt(c.text);
            found = true;
            break;
        }
        if (!found) return false;
    } else {
        part = RowFilter::search(term, searchFields());
        caption = pdbTxt(13659) + QStringLiteral(" '") + term + QLatin1Char('\'');
    }
    if (negated) {
        part = RowFilter::negate(part);
        caption = pdbTxt(14016) + QLatin1Char(' ') + caption;
    }
    return true;
}

// A time text as the cells hold them: "12:30" or "01:45:10".
bool isTimeText(const QString& v) {
    if (v.size() < 5 || v.at(2) != QLatin1Char(':')) return false;
    return v.size() == 5 || (v.size() >= 6 && v.at(5) == QLatin1Char(':'));
}

bool isText(const QVariant& v) {
    return kindOf(v) == Kind::Text;
}

QString numberText(double v) {
    return flightvalues::valueText(v).trimmed();
}

// Compared cell by cell: C columns and the memo columns other than the remarks.
bool comparesText(const CellColumn& c) {
    return c.type == QLatin1String("C") ||
           (c.type == QLatin1String("M") && c.field.symbol != QLatin1String("REMARKS"));
}

}  // namespace

QList<FieldRef> searchFields() {
    return {{QStringLiteral("AREA")},      {QStringLiteral("START")},
            {QStringLiteral("PILOT")},     {QStringLiteral("WING")},
            {QStringLiteral("PASSENGER")}, {QStringLiteral("HARNESS")},
            {QStringLiteral("TYPE")},      {QStringLiteral("FLIGHTDATE")}};
}

BoxFilter boxFilter(const QString& boxText) {
    BoxFilter result;
    if (boxText.isEmpty()) return result;
    const QString cleaned = QString(boxText).remove(QLatin1Char('#')).trimmed();
    const bool all = cleaned.contains(QLatin1Char('+'));
    const QStringList terms = getToken(cleaned, all ? QStringLiteral("+") : QStringLiteral(","), false);
    const QString captionJoiner =
        all ? QStringLiteral(" & ") : QLatin1Char(' ') + pdbTxt(14011) + QLatin1Char(' ');
    QList<RowFilter> parts;
    QStringList captions;
    for (const QString& term : terms) {
        RowFilter part;
        QString caption;
        if (!termPart(term, part, caption)) continue;
        parts << part;
        captions << caption;
        result.parts << part.text();
    }
    VS_TRACE(QStringLiteral("filter parts"), result.parts.join(QStringLiteral(" | ")));
    result.filter = all ? RowFilter::allOf(parts) : RowFilter::anyOf(parts);
    result.caption = captions.join(captionJoiner);
    if (boxText.contains(QLatin1Char('#')))
        result.filter = RowFilter::allOf({result.filter, RowFilter::isTrue({QStringLiteral("EXT")})});
    VS_TRACE(QStringLiteral("filter"), result.filter.text());
    return result;
}

QString boxFilterStatus(const QString& boxText, const QString& caption) {
    if (boxText.isEmpty()) return pdbTxt(14017);
    QString status = pdbTxt(98056) + QLatin1Char(' ') + caption;
    if (caption.contains(QLatin1Char(' ') + pdbTxt(13659) + QLatin1Char(' ')))
        status += QLatin1Char(' ') + pdbTxt(14018);
    return status;
}

QString currentFilterCaption() {
    return filterCaptionStore();
}

void setCurrentFilterCaption(const QString& caption) {
    filterCaptionStore() = caption;
}

QString properName(const QString& fieldName) {
    if (fieldName.isEmpty()) return fieldName;
    return fieldName.left(1).toUpper() + fieldName.mid(1).toLower();
}

ValueFilter valueFilter(const CellColumn& column, const QVariant& value, bool hasFlight,
                        bool tandem, bool walkAndFly) {
    const QString head = properPdbTxt(10044) + QLatin1Char(' ');
    const QString with = pdbTxt(12401);
    const QString without = pdbTxt(12402);
    const QString name = properName(column.fieldName);
    const FieldRef& f = column.field;
    ValueFilter r;
    if (comparesText(column) && isText(value)) {
        const QString v = value.toString();
        if (isTimeText(v)) {
            r.filter = RowFilter::compare(f, RowFilter::Op::AtLeast, v);
            r.caption = head + with + QStringLiteral(" '") + name + QStringLiteral("' >= ") + v.trimmed();
        } else {
            r.filter = RowFilter::compare(f, RowFilter::Op::Equal, v);
            r.caption = head + with + QStringLiteral(" '") + name + QStringLiteral("' = ") + v.trimmed();
        }
        return r;
    }
    if (column.type == QLatin1String("N")) {
        const double v = flightvalues::toNumber(value);
        if (v >= 0) {
            r.filter = RowFilter::compare(f, RowFilter::Op::AtLeast, v - 0.1);
            r.caption = head + with + QStringLiteral(" '") + name + QStringLiteral("' >= ") + numberText(v);
        } else {
            r.filter = RowFilter::compare(f, RowFilter::Op::AtMost, v + 0.1);
            r.caption = head + with + QStringLiteral(" '") + name + QStringLiteral("' <= ") + numberText(v);
        }
        return r;
    }
    if (column.type == QLatin1String("L")) {
        const bool on = flightvalues::toLogic(value);
        r.filter = on ? RowFilter::isTrue(f) : RowFilter::negate(RowFilter::isTrue(f));
        r.caption = head + (on ? with : without) + QStringLiteral(" '") + name + QLatin1Char('\'');
        return r;
    }
    if (column.type == QLatin1String("M")) {
        const bool filled = !isEmptyValue(value);
        r.filter = filled ? RowFilter::negate(RowFilter::empty(f)) : RowFilter::empty(f);
        r.caption = head + (filled ? with : without) + QLatin1Char(' ') + name;
        return r;
    }
    if (column.type == QLatin1String("D")) {
        const QDate d = value.toDate();
        r.filter = RowFilter::compare(f, RowFilter::Op::Equal, d);
        r.caption = head + with + QLatin1Char(' ') + pdbTxt(14284) + QLatin1Char(' ') +
                    d.toString(QStringLiteral("dd.MM.yyyy"));
        return r;
    }
    if (column.fieldName == QLatin1String("BMPTANDEM") && hasFlight) {
        const RowFilter flag = RowFilter::flightFlag(QStringLiteral("TANDEM"));
        r.filter = tandem ? flag : RowFilter::negate(flag);
        r.caption = head + (tandem ? with : without) + QLatin1Char(' ') + pdbTxt(125);
        return r;
    }
    if (column.fieldName == QLatin1String("BMPWF") && hasFlight) {
        const RowFilter flag = RowFilter::flightFlag(QStringLiteral("WALKANDFLY"));
        r.filter = walkAndFly ? flag : RowFilter::negate(flag);
        r.caption = head + (walkAndFly ? with : without) + QLatin1Char(' ') + pdbTxt(98055);
        return r;
    }
    return r;
}

QString cellTooltip(const CellColumn& column, const QVariant& value) {
    const QString t = pdbTxt1(12400, pdbTxt(12401));
    const QString name = properName(column.fieldName);
    if (comparesText(column) && isText(value)) {
        const QString v = value.toString();
        // The same time test as the filter's, so the tooltip says what the click does.
        const QString op = isTimeText(v) ? QStringLiteral("' >= ") : QStringLiteral("' = ");
        return t + QStringLiteral(" '") + name + op + v.trimmed();
    }
    const Kind kind = kindOf(value);
    if (column.type == QLatin1String("N") && (kind == Kind::Integer || kind == Kind::Float)) {
        const double v = value.toDouble();
        return t + QStringLiteral(" '") + name + (v >= 0 ? QStringLiteral("' >= ") : QStringLiteral("' <= ")) +
               numberText(v);
    }
    if (column.type == QLatin1String("L") && kind == Kind::Logic)
        return pdbTxt1(12400, value.toBool() ? pdbTxt(12401) : pdbTxt(12402)) + QStringLiteral(" '") +
               name + QLatin1Char('\'');
    if (column.type == QLatin1String("M") && kind == Kind::Text)
        return pdbTxt1(12400, isEmptyValue(value) ? pdbTxt(12402) : pdbTxt(12401)) +
               QLatin1Char(' ') + name;
    if (column.type == QLatin1String("D") && kind == Kind::Date)
        return t + QLatin1Char(' ') + pdbTxt(110) + QLatin1Char(' ') +
               value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return {};
}

}  // namespace vs
