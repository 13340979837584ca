#include "instruments/drivers/igc_line_form.h"

#include <QStringView>

#include "instruments/drivers/instrument_text.h"
#include "tracks/fix_screen.h"

namespace vs {

namespace {

constexpr int kBasicK = 7;  // "K" and the time
constexpr int kShownMax = 80;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool printableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }

bool controlByte(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

bool textRecord(QChar letter) { return QStringLiteral("ACEHL").contains(letter); }

bool recordLetter(QChar letter) { return letter >= QLatin1Char('A') && letter <= QLatin1Char('L'); }

// Text in any code an instrument writes names in: no control byte, and no run of bytes 0xFF.
// A single 0xFF is a letter of Windows-1252 (ÿ); erased memory comes in runs, and UTF-8 never
// holds the byte.
bool textInForm(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (controlByte(line[i])) return false;
        if (line[i].unicode() == 0xFF && i + 1 < line.size() && line[i + 1].unicode() == 0xFF) return false;
    }
    return true;
}

bool asciiInForm(QStringView line) {
    for (const QChar c : line)
        if (!printableAscii(c)) return false;
    return true;
}

QStringView withoutTrailingBlanks(QStringView line) {
    qsizetype size = line.size();
    while (size > 0 && line[size - 1] == QLatin1Char(' ')) --size;
    return line.left(size);
}

// The record holds the characters a declared length asks for, and at most blanks after them.
bool declaredLengthHeld(QStringView line, int length) {
    return line.size() >= length && withoutTrailingBlanks(line).size() <= length;
}

// Digits from the 1-based position on.
bool digitsAt(QStringView line, int from, int count) {
    for (int i = from - 1; i < from - 1 + count; ++i)
        if (!isDigit(line[i])) return false;
    return true;
}

int numberAt(QStringView line, int from, int count) { return line.mid(from - 1, count).toInt(); }

bool timeAt(QStringView line, int from) {
    return digitsAt(line, from, 6) && numberAt(line, from, 2) < 24 && numberAt(line, from + 2, 2) < 60 &&
           numberAt(line, from + 4, 2) < 60;
}

// The record length an I or J record declares: the end of its last extension, at least
// `basic`; nothing when the record is not in its form.
std::optional<int> declaredLength(QStringView record, int basic) {
    const QStringView line = withoutTrailingBlanks(record);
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

}  // namespace

void IgcLineCheck::take(QStringView line, bool ended) {
    ++number_;
    if (fault_ || (ended && line.isEmpty())) return;
    const QChar letter = line.isEmpty() ? QChar() : line[0];
    bool inForm = ended && recordLetter(letter) && (textRecord(letter) ? textInForm(line) : asciiInForm(line));
    if (inForm && letter == QLatin1Char('I')) {
        const std::optional<int> length = declaredLength(line, 35);
        inForm = length.has_value();
        if (length) fixLength_ = *length;
    } else if (inForm && letter == QLatin1Char('J')) {
        const std::optional<int> length = declaredLength(line, kBasicK);
        inForm = length.has_value();
        if (length) kLength_ = *length;
    } else if (inForm && letter == QLatin1Char('B')) {
        inForm = bRecordInForm(line) && declaredLengthHeld(line, fixLength_);
    } else if (inForm && letter == QLatin1Char('K')) {
        inForm = line.size() >= kBasicK && timeAt(line, 2) && (kLength_ < 0 || declaredLengthHeld(line, kLength_));
    }
    if (!inForm) fault_ = IgcLineFault{number_, instrumentShownText(line, kShownMax)};
}

std::optional<IgcLineFault> igcLineFault(const QString& text) {
    IgcLineCheck check;
    qsizetype at = 0;
    while (at < text.size() && !check.fault()) {
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), at);
        const qsizetype next = end < 0 ? text.size() : end + 2;
        check.take(QStringView(text).mid(at, (end < 0 ? text.size() : end) - at));
        at = next;
    }
    return check.fault();
}

}  // namespace vs
