#pragma once
// Conversions for the instrument protocols: little-endian hexadecimal byte texts, 16-bit
// values as two-byte texts with the high byte first, binary digit texts, and NMEA
// sentences with their checksum.
//
// A "byte" of a text is its character in the Windows-1252 code page (see codec.h), so a
// two-byte text written to a port through toWin1252 gives exactly its two bytes.

#include <QString>
#include <cstdint>

namespace vs {

// Hexadecimal byte texts: two digits per byte, the first byte the least significant.
// A byte whose two characters are missing or not hexadecimal digits counts as 0.
int32_t makeLongFromHexString(const QString& hex);   // 4 bytes
int16_t makeShortFromHexString(const QString& hex);  // 2 bytes
// As makeLongFromHexString, but a missing or non-hexadecimal byte is an error: it is
// traced ("MakeDwordErr '<text>'") and the result is 0.
uint32_t makeDwordFromHexString(const QString& hex);

QString w2BinHsb1st(uint16_t value);
uint16_t bin2WHsb1st(const QString& twoBytes);  // missing characters count as 0
int toSignedShortInt(int value);                // 0..65535 to -32768..32767

// "A5" gives "10100101"; a last single digit is ignored.
QString toBinStr(const QString& hex);
// Two upper-case hexadecimal digits of the low byte of the value.
QString asHex(int value);

// XOR of the bytes after the first "$" up to the first "*" (every "$" skipped), as two
// upper-case hexadecimal digits.
QString nmeaChecksum(const QString& sentence);
// "$" added when the text has none; unless plain, "*" and the checksum appended. No line end.
QString encodeNmeaString(const QString& sentence, bool plain);

}  // namespace vs
