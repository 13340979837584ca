#include "instruments/drivers/igc_line_form.h"

#include <QStringView>

namespace vs {

namespace {

constexpr int kBasicFix = 35;  // a B record without extensions
constexpr int kBasicK = 7;     // "K" and the time
constexpr int kShownMax = 80;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool printableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }

// A byte that is no text in any record: control bytes (the C1 ones of Windows-1252 too) and
// 0xFF, which erased memory reads as.
bool neverText(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0xFF;
}

bool textRecord(QChar letter) { return QStringLiteral("ACEHL").contains(letter); }

bool recordLetter(QChar letter) { return letter >= QLatin1Char('A') && letter <= QLatin1Char('L'); }

// Digits from the 1-based position on.
bool digitsAt(QStringView line, int from, int count) {
    for (int i = from - 1; i < from - 1 + count; ++i)
        if (!isDigit(line[i])) return false;
    return true;
}

int numberAt(QStringView line, int from, int count) { return line.mid(from - 1, count).toInt(); }

// An altitude of five characters: digits, or "-" and four digits.
bool altitudeAt(QStringView line, int from) {
    return digitsAt(line, from, 5) || (line[from - 1] == QLatin1Char('-') && digitsAt(line, from + 1, 4));
}

bool timeAt(QStringView line, int from) {
    return digitsAt(line, from, 6) && numberAt(line, from, 2) < 24 && numberAt(line, from + 2, 2) < 60 &&
           numberAt(line, from + 4, 2) < 60;
}

// The record length an I or J record declares: the end of its last extension, at least
// `basic`; nothing when the record is not in its form.
std::optional<int> declaredLength(QStringView line, int basic) {
    if (line.size() < 3 || !digitsAt(line, 2, 2)) return std::nullopt;
    const int count = numberAt(line, 2, 2);
    if (line.size() != 3 + 7 * count) return std::nullopt;
    int end = basic;
    for (int k = 0; k < count; ++k) {
        const int at = 4 + 7 * k;
        if (!digitsAt(line, at, 4)) return std::nullopt;
        const int from = numberAt(line, at, 2);
        const int to = numberAt(line, at + 2, 2);
        // Each extension follows the one before it.
        if (from != end + 1 || to < from) return std::nullopt;
        for (int i = at + 4; i < at + 7; ++i)
            if (!line[i - 1].isLetterOrNumber() || !printableAscii(line[i - 1])) return std::nullopt;
        end = to;
    }
    return end;
}

bool fixInForm(QStringView line, int length) {
    if (line.size() != length) return false;
    const auto at = [&](int position) { return line[position - 1]; };
    return timeAt(line, 2) && digitsAt(line, 8, 7) && (at(15) == QLatin1Char('N') || at(15) == QLatin1Char('S')) &&
           digitsAt(line, 16, 8) && (at(24) == QLatin1Char('E') || at(24) == QLatin1Char('W')) &&
           (at(25) == QLatin1Char('A') || at(25) == QLatin1Char('V')) && altitudeAt(line, 26) && altitudeAt(line, 31);
}

QString shownLine(QStringView line) {
    QString out;
    for (const QChar c : line) {
        if (out.size() >= kShownMax) break;
        if (neverText(c))
            out += QLatin1Char('<') + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                   QLatin1Char('>');
        else
            out += c;
    }
    return out.left(kShownMax);
}

}  // namespace

std::optional<IgcLineFault> igcLineFault(const QString& text) {
    int fixLength = kBasicFix;
    int kLength = -1;  // any, until a J record declares it
    int number = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), at);
        const qsizetype next = end < 0 ? text.size() : end + 2;
        const QStringView line = QStringView(text).mid(at, (end < 0 ? text.size() : end) - at);
        at = next;
        ++number;
        if (line.isEmpty()) continue;
        const QChar letter = line[0];
        bool inForm = recordLetter(letter);
        for (qsizetype i = 0; inForm && i < line.size(); ++i)
            inForm = !neverText(line[i]) && (textRecord(letter) || printableAscii(line[i]));
        if (inForm && letter == QLatin1Char('I')) {
            const std::optional<int> length = declaredLength(line, kBasicFix);
            inForm = length.has_value();
            if (length) fixLength = *length;
        } else if (inForm && letter == QLatin1Char('J')) {
            const std::optional<int> length = declaredLength(line, kBasicK);
            inForm = length.has_value();
            if (length) kLength = *length;
        } else if (inForm && letter == QLatin1Char('B')) {
            inForm = fixInForm(line, fixLength);
        } else if (inForm && letter == QLatin1Char('K')) {
            inForm = line.size() >= kBasicK && timeAt(line, 2) && (kLength < 0 || line.size() == kLength);
        }
        if (!inForm) return IgcLineFault{number, shownLine(line)};
    }
    return std::nullopt;
}

}  // namespace vs
