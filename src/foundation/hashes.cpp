#include "foundation/hashes.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"

namespace vs {

namespace {

const int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};

bool digestOf(const QString& text, QCryptographicHash::Algorithm algorithm, int size,
              QString& digest) {
    return protect(
        [&] {
            const QByteArray bytes = QCryptographicHash::hash(toWin1252(text), algorithm);
            if (bytes.size() != size) return false;
            digest = fromWin1252(bytes);
            return true;
        },
        [](const Error&) { return false; });
}

QString hexDigest(const QString& text, QCryptographicHash::Algorithm algorithm, int size) {
    QString digest;
    if (!digestOf(text, algorithm, size, digest)) return {};
    return QString::fromLatin1(toWin1252(digest).toHex().toUpper());
}

}  // namespace

bool mcMd5(const QString& text, QString& digest) {
    VS_SCOPE("MC_MD5");
    return digestOf(text, QCryptographicHash::Md5, 16, digest);
}

bool mcSha1(const QString& text, QString& digest) {
    VS_SCOPE("MC_SHA1");
    return digestOf(text, QCryptographicHash::Sha1, 20, digest);
}

QString mcRawMd5(const QString& text) {
    QString digest;
    return mcMd5(text, digest) ? digest : QString();
}

QString mcHexMd5(const QString& text) {
    VS_SCOPE("MC_HEXMD5");
    return hexDigest(text, QCryptographicHash::Md5, 16);
}

QString mcHexSha1(const QString& text) {
    VS_SCOPE("MC_HEXSHA1");
    return hexDigest(text, QCryptographicHash::Sha1, 20);
}

QString cbHash(const QString& text) {
    QByteArray e = toWin1252(text);
    const qsizetype n = e.size();
    if (n == 0) return {};
    for (const int p : kPrimes) {
        for (qsizetype k = 1; k <= n; ++k) {
            const qsizetype i = (k + p * k) % n + 1;
            const unsigned sum =
                static_cast<unsigned char>(e[k - 1]) + static_cast<unsigned char>(e[i - 1]);
            e[k - 1] = static_cast<char>(sum % 256);
        }
    }
    return fromWin1252(e);
}

}  // namespace vs
