#pragma once
// The packets of GlobalSat GPS units, both ways:
//
//   first byte | n (16-bit) | n payload bytes | XOR of the two length bytes and the payload
//
// The host's packets begin with 0x02 and carry the command as the first payload byte; the
// unit's answers begin with the answer id. Numbers are big-endian.
//
// globalSatReceived() tells a received buffer apart as incomplete (wait for more bytes),
// complete (the first byte and the payload) or damaged (a wrong checksum, a length that
// cannot be, more bytes than announced): a damaged packet never turns complete, so the driver
// drops it and starts afresh instead of waiting for ever. globalSatReceivedString() is the
// older form of the test as a text: empty (fewer than 4 bytes), a single blank (not complete,
// whether still arriving or damaged), or the first byte and the payload.

#include <QByteArray>

namespace vs {

enum class GlobalSatPacketState { Incomplete, Complete, Damaged };

struct GlobalSatReceived {
    GlobalSatPacketState state = GlobalSatPacketState::Incomplete;
    QByteArray packet;  // the first byte and the payload when complete
};

GlobalSatReceived globalSatReceived(const QByteArray& buffer);
QByteArray globalSatReceivedString(const QByteArray& buffer);

// Two bytes, most significant first, as 0..65535 (a missing byte counts as 0).
qint32 globalSatBin2I(const QByteArray& bytes);
// Four bytes, most significant first, as a signed number (missing bytes count as 0 at the end).
qint32 globalSatBin2L(const QByteArray& bytes);

// The packet from the length on for a command and its parameters: the two length bytes, the
// text, the checksum. The caller puts 0x02 in front.
QByteArray globalSatSendString(const QByteArray& commandAndParameters);
QByteArray globalSatI2Bin(qint32 value);  // the low 16 bits
QByteArray globalSatL2Bin(qint32 value);

}  // namespace vs
