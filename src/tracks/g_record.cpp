#include "tracks/g_record.h"

#include <QRegularExpression>
#include <array>

#include "foundation/codec.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

constexpr int kCheckBytes = 64;

// The fold below is the program's own and must never change: files already written carry
// its result. Each byte of a line (Windows-1252 for the letters the program writes) is added
// into the check byte at the current position, and the position then moves on by a step of
// 1 to 63 taken from the sum and the byte, so that the same bytes in another order give
// another value.
class CheckValue {
public:
    CheckValue() {
        for (int i = 0; i < kCheckBytes; ++i) bytes_[i] = static_cast<quint8>(0x5A + 37 * i);
    }

    void fold(const QByteArray& line) {
        for (const char c : line) {
            const quint8 code = static_cast<quint8>(c);
            bytes_[pos_] = static_cast<quint8>(bytes_[pos_] + code);
            const int step = 1 + (bytes_[pos_] ^ code ^ (pos_ * 13)) % (kCheckBytes - 1);
            pos_ = (pos_ + step) % kCheckBytes;
        }
    }

    QStringList asLines() const {
        QString hex;
        for (const quint8 b : bytes_) hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
        hex = hex.toUpper();
        QStringList lines;
        for (int i = 0; i < hex.size(); i += 32) lines.append(QLatin1Char('G') + hex.mid(i, 32));
        return lines;
    }

private:
    std::array<quint8, kCheckBytes> bytes_{};
    int pos_ = 7;
};

bool isExcluded(const QByteArray& line, const QList<QByteArray>& prefixes) {
    for (const QByteArray& p : prefixes)
        if (!p.isEmpty() && line.startsWith(p)) return true;
    return false;
}

// The check value over lines of the bytes the file holds.
QStringList checkLines(const QList<QByteArray>& lines, const QStringList& excludedPrefixes) {
    static const QStringList defaultPrefixes{QStringLiteral("F"), QStringLiteral("E"),
                                             QStringLiteral("K"), QStringLiteral("L")};
    QList<QByteArray> prefixes;
    for (const QString& p : excludedPrefixes.isEmpty() ? defaultPrefixes : excludedPrefixes)
        prefixes.append(toWin1252(p));
    CheckValue check;
    for (const QByteArray& line : lines) {
        if (isExcluded(line, prefixes)) continue;
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == ' ') --end;
        check.fold(line.left(end));
    }
    return check.asLines();
}

// The non-empty lines between CR and LF.
template <typename Text>
QList<Text> linesOf(const Text& text) {
    QList<Text> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
        if (i > start) lines.append(text.mid(start, i - start));
        start = i + 1;
    }
    return lines;
}

}  // namespace

QStringList makeGRecords(const QStringList& lines, const QStringList& excludedPrefixes) {
    QList<QByteArray> bytes;
    bytes.reserve(lines.size());
    for (const QString& line : lines) bytes.append(toWin1252(line));
    return checkLines(bytes, excludedPrefixes);
}

QStringList makeGRecords(const QString& igcText, const QStringList& excludedPrefixes) {
    return makeGRecords(linesOf(igcText), excludedPrefixes);
}

bool gRecordHolds(const QByteArray& igcFileBytes) {
    static const QRegularExpression ownLine(QStringLiteral("^G[0-9A-F]{32}$"));
    const QList<QByteArray> lines = linesOf(igcFileBytes);
    QStringList signature;
    QList<QByteArray> signedLines;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('G') && !line.contains(' ')) {
            signature.append(QString::fromLatin1(line));
            continue;
        }
        if (!signature.isEmpty() && line.startsWith('B')) return false;
        signedLines.append(raw);
    }
    // A mark of UTF-8 put before the A record is a change like any other: the file is still
    // known as the program's, and its first line no longer matches.
    const QByteArray first = lines.isEmpty() ? QByteArray() : lines.first();
    const QByteArray mark("\xEF\xBB\xBF");
    const bool own = (first.startsWith(mark) ? first.mid(mark.size()) : first)
                         .startsWith(QByteArray("A") + kIgcManufacturerCode);
    if (!own || signature.size() != 4) return true;
    for (const QString& g : signature)
        if (!ownLine.match(g).hasMatch()) return true;
    return checkLines(signedLines, {}) == signature;
}

}  // namespace vs
