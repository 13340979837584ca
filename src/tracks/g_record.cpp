#include "tracks/g_record.h"

#include <QRegularExpression>
#include <array>

#include "foundation/codec.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

constexpr int kCheckBytes = 64;

// The fold below is the program's own and must never change: files already written carry
// its result. Each character's Windows-1252 code is added into the byte at the current
// position, and the position then moves on by a step of 1 to 63 taken from the sum and
// the character, so that the same characters in another order give another value.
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

bool isExcluded(const QString& line, const QStringList& prefixes) {
    for (const QString& p : prefixes)
        if (!p.isEmpty() && line.startsWith(p)) return true;
    return false;
}

}  // namespace

QStringList makeGRecords(const QStringList& lines, const QStringList& excludedPrefixes) {
    static const QStringList defaultPrefixes{QStringLiteral("F"), QStringLiteral("E"),
                                             QStringLiteral("K"), QStringLiteral("L")};
    const QStringList& prefixes = excludedPrefixes.isEmpty() ? defaultPrefixes : excludedPrefixes;
    CheckValue check;
    for (const QString& line : lines) {
        if (isExcluded(line, prefixes)) continue;
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == QLatin1Char(' ')) --end;
        check.fold(toWin1252(line.left(end)));
    }
    return check.asLines();
}

namespace {
QStringList linesOf(const QString& igcText) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= igcText.size(); ++i) {
        if (i < igcText.size() && igcText[i] != QLatin1Char('\r') &&
            igcText[i] != QLatin1Char('\n'))
            continue;
        if (i > start) lines.append(igcText.mid(start, i - start));
        start = i + 1;
    }
    return lines;
}
}  // namespace

QStringList makeGRecords(const QString& igcText, const QStringList& excludedPrefixes) {
    return makeGRecords(linesOf(igcText), excludedPrefixes);
}

bool gRecordHolds(const QString& igcText) {
    static const QRegularExpression ownLine(QStringLiteral("^G[0-9A-F]{32}$"));
    const QStringList lines = linesOf(igcText);
    QStringList signature;
    QStringList signedLines;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('G')) && !line.contains(QLatin1Char(' '))) {
            signature.append(line);
            continue;
        }
        if (!signature.isEmpty() && line.startsWith(QLatin1Char('B'))) return false;
        signedLines.append(raw);
    }
    const bool own = !lines.isEmpty() &&
                     lines.first().startsWith(QLatin1Char('A') + QLatin1String(kIgcManufacturerCode));
    if (!own || signature.size() != 4) return true;
    for (const QString& g : signature)
        if (!ownLine.match(g).hasMatch()) return true;
    return makeGRecords(signedLines) == signature;
}

}  // namespace vs
