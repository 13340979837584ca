// fuzz-libs: lb_foundation
// fuzz-seeds: shared:instruments
// fuzz-options: -max_len=4096
//
// NMEA sentences and the hexadecimal byte texts of the instrument protocols: any text gives
// a checksum of two hexadecimal digits, a sentence that checks, and numbers without a fault.

#include <QString>
#include <QStringList>

#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "support/fuzz_support.h"

namespace {

bool isHexPair(const QString& s) {
    if (s.size() != 2) return false;
    for (const QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QString text = vs::fromWin1252(vs::fuzz::bytes(data, size));
    for (const QString& sentence : text.split(QLatin1Char('\n'))) {
        const QString checksum = vs::nmeaChecksum(sentence);
        if (!isHexPair(checksum)) vs::fuzz::fail("checksum is not two hexadecimal digits");
        const QString encoded = vs::encodeNmeaString(sentence, false);
        // "$" is added to a text that has none.
        if (!encoded.contains(QLatin1Char('$'))) vs::fuzz::fail("encoded sentence without $");
        // A sentence without "*" of its own checks against the checksum appended to it.
        if (!sentence.contains(QLatin1Char('*')) &&
            vs::nmeaChecksum(encoded) != encoded.right(2))
            vs::fuzz::fail("encoded sentence does not check");
        (void)vs::encodeNmeaString(sentence, true);
        (void)vs::makeLongFromHexString(sentence);
        (void)vs::makeShortFromHexString(sentence);
        (void)vs::makeDwordFromHexString(sentence.left(8));
        (void)vs::bin2WHsb1st(sentence);
        const QString bits = vs::toBinStr(sentence.left(64));
        if (bits.size() % 8 != 0) vs::fuzz::fail("binary text of a part of a byte");
    }
    return 0;
}
