#include "foundation/scrambler.h"

#include <QByteArray>

#include "foundation/codec.h"

namespace vs {

namespace {

// The keys. A reference-flight list can only be read back with the reference key that
// wrote it, so never change it.
const QString kReferenceKey = QStringLiteral("KqRmTzWbHnFdLs");
const QString kDefaultKey = QStringLiteral("vhgtqmzrwk4719");

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
constexpr int kAlphabetSize = 36;

}  // namespace

QString krypt(const QString& text, const QString& key, bool unscramble) {
    const QByteArray k = toWin1252(key.isEmpty() ? kDefaultKey : key);
    const qsizetype length = text.size();
    const qsizetype keyLength = k.size();
    QString result;
    result.reserve(length);
    for (qsizetype n = length; n >= 1; --n) {
        QChar ch = unscramble ? text[length - n] : text[n - 1];
        const qsizetype index = kAlphabet.indexOf(ch);
        if (index >= 0) {
            const qsizetype j = n % keyLength == 0 ? keyLength : n % keyLength;
            const qsizetype w =
                (static_cast<unsigned char>(k[j - 1]) + n + length) * 3 % kAlphabetSize;
            // The alphabet rotated left by w places maps index to index + w.
            const qsizetype to = unscramble ? (index - w + kAlphabetSize) % kAlphabetSize
                                            : (index + w) % kAlphabetSize;
            ch = kAlphabet[to];
        }
        if (unscramble)
            result.prepend(ch);
        else
            result.append(ch);
    }
    return result;
}

QString verkrypt(const QString& text, const QString& key) {
    return krypt(text, key, false);
}
QString entkrypt(const QString& text, const QString& key) {
    return krypt(text, key, true);
}

QString referenceKey() {
    return kReferenceKey;
}

QString scrambleReferenceId(const QString& name) {
    if (name.size() != 6) return name;
    for (const QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return name;
    return verkrypt(name, kReferenceKey);
}

QString unscrambleReferenceId(const QString& scrambled) {
    return entkrypt(scrambled, kReferenceKey);
}

}  // namespace vs
