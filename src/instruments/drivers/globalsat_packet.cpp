#include "instruments/drivers/globalsat_packet.h"

namespace vs {

namespace {
quint8 packetByteAt(const QByteArray& bytes, qsizetype index) {
    return index >= 0 && index < bytes.size() ? static_cast<quint8>(bytes[index]) : 0;
}
}  // namespace

qint32 globalSatBin2I(const QByteArray& bytes) { return packetByteAt(bytes, 0) * 256 + packetByteAt(bytes, 1); }

qint32 globalSatBin2L(const QByteArray& bytes) {
    const quint32 v = quint32(packetByteAt(bytes, 0)) << 24 | quint32(packetByteAt(bytes, 1)) << 16 |
                      quint32(packetByteAt(bytes, 2)) << 8 | quint32(packetByteAt(bytes, 3));
    return static_cast<qint32>(v);
}

QByteArray globalSatI2Bin(qint32 value) {
    QByteArray out(2, '\0');
    out[0] = static_cast<char>((value >> 8) & 0xFF);
    out[1] = static_cast<char>(value & 0xFF);
    return out;
}

QByteArray globalSatL2Bin(qint32 value) {
    const quint32 v = static_cast<quint32>(value);
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return out;
}

QByteArray globalSatSendString(const QByteArray& commandAndParameters) {
    QByteArray out = globalSatI2Bin(static_cast<qint32>(commandAndParameters.size() & 0xFFFF)) + commandAndParameters;
    quint8 sum = 0;
    for (const char c : out) sum ^= static_cast<quint8>(c);
    out += static_cast<char>(sum);
    return out;
}

GlobalSatReceived globalSatReceived(const QByteArray& buffer) {
    const qsizetype size = buffer.size();
    if (size < 4) return {};
    // The length is taken as a signed 16-bit number: 32768 or more can never be met.
    const qint32 n = static_cast<qint16>(static_cast<quint16>(globalSatBin2I(buffer.mid(1, 2))));
    if (n == 0) return {GlobalSatPacketState::Complete, buffer.left(1)};
    if (n < 0) return {GlobalSatPacketState::Damaged, {}};
    if (size < n + 4) return {};
    if (size > n + 4) return {GlobalSatPacketState::Damaged, {}};
    quint8 sum = 0;
    for (qsizetype i = 1; i < size - 1; ++i) sum ^= packetByteAt(buffer, i);
    if (sum != packetByteAt(buffer, size - 1)) return {GlobalSatPacketState::Damaged, {}};
    return {GlobalSatPacketState::Complete, buffer.left(1) + buffer.mid(3, n)};
}

QByteArray globalSatReceivedString(const QByteArray& buffer) {
    if (buffer.size() < 4) return {};
    const qint32 n = static_cast<qint16>(static_cast<quint16>(globalSatBin2I(buffer.mid(1, 2))));
    QByteArray payload;
    if (n == buffer.size() - 4) {
        quint8 sum = 0;
        for (qsizetype i = 1; i < buffer.size() - 1; ++i) sum ^= packetByteAt(buffer, i);
        if (sum == packetByteAt(buffer, buffer.size() - 1)) payload = buffer.mid(3, n);
    }
    if (payload.isEmpty() && n > 0) return QByteArray(" ");
    return buffer.left(1) + payload;
}

}  // namespace vs
