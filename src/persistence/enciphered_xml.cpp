/*
 * Turns a document text into a 50-byte header plus an XORed body, and back. Writer and reader
 * share the offsets below and take the key from xmlCipherKey, so the header's key number tells the
 * reader how to undo the cipher. The header blanks and the body go through separate cryptXml
 * calls, each starting at the head of the key stream. The reader checks marker, size, length, key
 * number and blanks in that order and deciphers the body last. A change to a key, an offset or the
 * arithmetic in cryptXml makes files already written unreadable.
 */
#include "persistence/enciphered_xml.h"

#include <QtEndian>
#include <cstring>

namespace vs {

namespace {

constexpr QByteArrayView kMarker("#ENCRYPTED#DATA@&^");
// The marker's 18 bytes fill 24 to 41, so the blanks follow at 42 and their 8 bytes end at 49,
// just before the text.
constexpr qsizetype kMarkerAt = 24;
constexpr QByteArrayView kBlanks("        ");
constexpr qsizetype kBlanksAt = 42;

// The program's keys, in one place. They obscure the text only; anybody holding the
// program holds them.
constexpr char kKey1[] = "Thermals rise where the sun warms a rock.";
constexpr char kKey2[] = "A good pilot lands with height left to spare!!";
constexpr char kKey3[] =
    "Cloud streets line up with the wind, and a careful pilot follows them home!!";
constexpr char kKey4[] = "Never launch into a sky you would not be glad to land out from.";
constexpr char kKey5[] =
    "The logbook keeps every flight: the take-off, the landing, the distance, the quiet hours "
    "spent circling a cloud!!";
constexpr char kKey6[] = "Check the lines, check the buckles, then look at the sky!!!!";
constexpr char kKey7[] = "Wind on the ridge, lift on the face, sink behind the crest.";
constexpr char kKey8[] = "An honest barogram tells the story of the climbs.";
constexpr char kKey9[] = "Fly the glider first; the instrument can wait for a moment!!";
constexpr char kKey10[] =
    "When the valley breeze turns, the mountain breathes in and out with the day!!!!";

// sizeof counts the closing zero, hence the 1 taken off. A key edited to another length stops the
// build; an edit that keeps the length passes unnoticed.
static_assert(sizeof kKey1 - 1 == 41 && sizeof kKey2 - 1 == 46 && sizeof kKey3 - 1 == 76 &&
              sizeof kKey4 - 1 == 63 && sizeof kKey5 - 1 == 113 && sizeof kKey6 - 1 == 60 &&
              sizeof kKey7 - 1 == 59 && sizeof kKey8 - 1 == 49 && sizeof kKey9 - 1 == 60 &&
              sizeof kKey10 - 1 == 79);

constexpr QByteArrayView kKeys[kXmlCipherKeyCount] = {kKey1, kKey2, kKey3, kKey4, kKey5,
                                                      kKey6, kKey7, kKey8, kKey9, kKey10};

void putInt32(char* at, qint32 value) {
    qToLittleEndian(value, at);
}

qint32 getInt32(const char* at) {
    return qFromLittleEndian<qint32>(at);
}

}  // namespace

QByteArray xmlCipherKey(int number) {
    if (number < 1 || number > kXmlCipherKeyCount) return {};
    return kKeys[number - 1].toByteArray();
}

QByteArray cryptXml(QByteArrayView text, QByteArrayView key) {
    // A key stream from a 64-bit xorshift generator seeded with the key's FNV-1a hash,
    // mixed with the key's bytes; XOR makes the call its own inverse.
    quint64 state = 14695981039346656037ull;
    for (const char c : key) {
        state ^= static_cast<unsigned char>(c);
        state *= 1099511628211ull;
    }
    // A xorshift state of zero would stay zero, leaving the bare key as the stream.
    if (state == 0) state = 0x9E3779B97F4A7C15ull;
    QByteArray out(text.size(), Qt::Uninitialized);
    const qsizetype keyLength = key.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const quint64 mixed = state * 2685821657736338717ull;
        char k = static_cast<char>(mixed >> 56);
        // The key repeats along the text: with the 41 bytes of key 1, byte 41 meets key[0] again.
        // The test keeps an empty key from causing a division by zero.
        if (keyLength > 0) k = static_cast<char>(k ^ key[i % keyLength]);
        out[i] = static_cast<char>(text[i] ^ k);
    }
    return out;
}

QByteArray encipherXmlDocument(QByteArrayView text, int keyNumber, const QDateTime& when) {
    const QByteArray key = xmlCipherKey(keyNumber);
    const QByteArray body = cryptXml(text, key);
    QByteArray file(kXmlCipherHeaderSize, '\0');
    char* h = file.data();
    putInt32(h, keyNumber);
    // The length counts the header too: a text of 1000 bytes stores 1050.
    putInt32(h + 4, static_cast<qint32>(body.size() + kXmlCipherHeaderSize));
    putInt32(h + 8, static_cast<qint32>(when.date().toJulianDay()));
    const double seconds = when.time().msecsSinceStartOfDay() / 1000.0;
    qToLittleEndian(seconds, h + 12);  // bytes 20 to 23 stay zero
    std::memcpy(h + kMarkerAt, kMarker.data(), kMarker.size());
    const QByteArray blanks = cryptXml(kBlanks, key);
    std::memcpy(h + kBlanksAt, blanks.constData(), blanks.size());
    file += body;
    return file;
}

DecipheredXml decipherXmlDocument(QByteArrayView bytes) {
    DecipheredXml result;
    // The size test comes first because sliced() needs the whole range to exist.
    if (bytes.size() <= kMarkerAt + kMarker.size() ||
        bytes.sliced(kMarkerAt, kMarker.size()) != kMarker)
        return result;
    // The marker has been seen, so each early return from here on reports Refused, with key number
    // and text still at their defaults.
    result.state = DecipheredXml::Refused;
    if (bytes.size() < kXmlCipherHeaderSize) return result;
    const qint32 keyNumber = getInt32(bytes.data());
    const qint32 storedLength = getInt32(bytes.data() + 4);
    if (storedLength != bytes.size() || keyNumber < 1 || keyNumber > kXmlCipherKeyCount)
        return result;
    const QByteArray key = xmlCipherKey(keyNumber);
    if (cryptXml(bytes.sliced(kBlanksAt, kBlanks.size()), key) != kBlanks) return result;
    result.state = DecipheredXml::Deciphered;
    result.keyNumber = keyNumber;
    result.text = cryptXml(bytes.sliced(kXmlCipherHeaderSize), key);
    return result;
}

}  // namespace vs
