#include "dialogs/places/typed_number.h"

#include <QLineEdit>
#include <cmath>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"

namespace vs {

namespace {

constexpr int kTextNoWholeNumber = 97200;
constexpr int kTextNoNumber = 97201;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The blanks that part thousands: typed, kept by the keyboard's layout or pasted from a text
// that a program wrote in French.
bool isBlankApart(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

// The text read with this decimal mark and this thousands mark (a blank parts thousands too):
// a first group of one to three digits, then groups of three, each after one mark.
std::optional<double> readAs(const QString& text, QChar decimal, QChar group) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    qsizetype i = 0;
    QString plain;
    if (t[i] == QLatin1Char('-') || t[i] == QChar(0x2212)) {
        plain += QLatin1Char('-');
        ++i;
    } else if (t[i] == QLatin1Char('+')) {
        ++i;
    }
    const auto digitsFrom = [&t](qsizetype& at) {
        const qsizetype from = at;
        while (at < t.size() && isDigit(t[at])) ++at;
        return at - from;
    };
    qsizetype from = i;
    const qsizetype first = digitsFrom(i);
    if (first == 0) return std::nullopt;
    plain += QStringView(t).mid(from, first);
    while (i < t.size() && t[i] != decimal && (isBlankApart(t[i]) || t[i] == group)) {
        if (first > 3) return std::nullopt;
        qsizetype j = i + 1;
        from = j;
        if (digitsFrom(j) != 3) return std::nullopt;
        plain += QStringView(t).mid(from, 3);
        i = j;
    }
    if (i < t.size() && t[i] == decimal) {
        from = ++i;
        const qsizetype decimals = digitsFrom(i);
        if (decimals == 0) return std::nullopt;
        plain += QLatin1Char('.');
        plain += QStringView(t).mid(from, decimals);
    }
    if (i != t.size()) return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QChar firstOf(const QString& mark, QChar fallback) {
    return mark.size() == 1 ? mark.at(0) : fallback;
}

// The box that names the field, the range and what was typed; the keyboard goes back there.
void refuse(QLineEdit* edit, int number, const QString& label, const QString& least, const QString& most,
            const QString& caption) {
    // What the pilot typed goes in last: a "%2" in it stays as typed.
    const QString message = pdbTxt3(number, label, least, most).replace(QStringLiteral("%4"), edit->text());
    zulErrorBox(message, caption);
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

std::optional<double> typedNumber(const QString& text, const QLocale& locale) {
    const QChar decimal = firstOf(locale.decimalPoint(), QLatin1Char('.'));
    const QChar group = firstOf(locale.groupSeparator(), QLatin1Char(','));
    if (const std::optional<double> value = readAs(text, decimal, group)) return value;
    // A dot for decimals where the language writes a comma: read so when that reads at all.
    return readAs(text, QLatin1Char('.'), QLatin1Char(','));
}

std::optional<qint64> typedWholeNumberOrSay(QLineEdit* edit, const QString& label, qint64 least, qint64 most,
                                            const QString& caption) {
    const std::optional<double> value = typedNumber(edit->text());
    if (value && std::floor(*value) == *value && *value >= double(least) && *value <= double(most))
        return static_cast<qint64>(*value);
    const QLocale locale;
    refuse(edit, kTextNoWholeNumber, label, locale.toString(least), locale.toString(most), caption);
    return std::nullopt;
}

std::optional<double> typedNumberOrSay(QLineEdit* edit, const QString& label, double least, double most,
                                       const QString& caption) {
    const std::optional<double> value = typedNumber(edit->text());
    if (value && *value >= least && *value <= most) return value;
    const QLocale locale;
    refuse(edit, kTextNoNumber, label, locale.toString(least), locale.toString(most), caption);
    return std::nullopt;
}

}  // namespace vs
