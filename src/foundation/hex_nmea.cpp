#include "foundation/hex_nmea.h"

#include <QByteArray>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"

namespace vs {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// Byte `index` (0-based) of a hexadecimal byte text; -1 when it is missing or not hex.
int hexByte(const QString& hex, int index) {
    const qsizetype at = qsizetype(index) * 2;
    if (at + 1 >= hex.size()) return -1;
    const int high = hexDigit(hex[at]);
    const int low = hexDigit(hex[at + 1]);
    if (high < 0 || low < 0) return -1;
    return high * 16 + low;
}

// The little-endian value of `count` bytes; *ok is FALSE when a byte is unreadable (it
// then counts as 0).
uint32_t littleEndian(const QString& hex, int count, bool* ok) {
    uint32_t value = 0;
    *ok = true;
    for (int i = count - 1; i >= 0; --i) {
        int b = hexByte(hex, i);
        if (b < 0) {
            *ok = false;
            b = 0;
        }
        value = (value << 8) | static_cast<uint32_t>(b);
    }
    return value;
}

}  // namespace

int32_t makeLongFromHexString(const QString& hex) {
    bool ok = false;
    return static_cast<int32_t>(littleEndian(hex, 4, &ok));
}

int16_t makeShortFromHexString(const QString& hex) {
    bool ok = false;
    return static_cast<int16_t>(littleEndian(hex, 2, &ok));
}

uint32_t makeDwordFromHexString(const QString& hex) {
    VS_SCOPE("MAKEDWORDFROMHEXSTRING");
    return protect(
        [&] {
            bool ok = false;
            const uint32_t value = littleEndian(hex, 4, &ok);
            if (!ok) throw Error(QStringLiteral("Not a hexadecimal text of four bytes"));
            return value;
        },
        [&](const Error&) {
            VS_TRACE(QStringLiteral("MakeDwordErr '") + hex + QLatin1Char('\''));
            return uint32_t{0};
        });
}

QString w2BinHsb1st(uint16_t value) {
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(value >> 8);
    bytes[1] = static_cast<char>(value & 0xFF);
    return fromWin1252(bytes);
}

uint16_t bin2WHsb1st(const QString& twoBytes) {
    const QByteArray bytes = toWin1252(twoBytes.left(2));
    const unsigned high = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
    const unsigned low = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
    return static_cast<uint16_t>(high * 256 + low);
}

int toSignedShortInt(int value) {
    return value > 32767 ? value - 65536 : value;
}

QString toBinStr(const QString& hex) {
    QString bits;
    for (int i = 0; qsizetype(i) * 2 + 1 < hex.size(); ++i) {
        const int b = qMax(hexByte(hex, i), 0);
        for (int bit = 7; bit >= 0; --bit)
            bits += (b >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    }
    return bits;
}

QString asHex(int value) {
    const int b = value & 0xFF;
    const char digits[2] = {kHexDigits[b / 16], kHexDigits[b % 16]};
    return QString::fromLatin1(digits, 2);
}

QString nmeaChecksum(const QString& sentence) {
    const QByteArray bytes = toWin1252(sentence);
    unsigned sum = 0;
    bool started = false;
    for (const char c : bytes) {
        if (c == '$') {
            started = true;
            continue;
        }
        if (c == '*') break;
        if (started) sum ^= static_cast<unsigned char>(c);
    }
    return asHex(static_cast<int>(sum));
}

QString encodeNmeaString(const QString& sentence, bool plain) {
    const QString prefix = sentence.contains(QLatin1Char('$')) ? QString() : QStringLiteral("$");
    if (plain) return prefix + sentence;
    const QString s = prefix + sentence + QLatin1Char('*');
    return s + nmeaChecksum(s);
}

}  // namespace vs
