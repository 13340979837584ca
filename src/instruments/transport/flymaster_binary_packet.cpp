#include "instruments/transport/flymaster_binary_packet.h"

#include "foundation/formats.h"
#include "foundation/time_builder.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

quint8 cargoByteAt(const QByteArray& bytes, int index) {
    return index >= 0 && index < bytes.size() ? static_cast<quint8>(bytes[index]) : 0;
}

// Little-endian numbers of the cargo, from a 0-based position.
qint32 int32At(const QByteArray& bytes, int at) {
    const quint32 v = quint32(cargoByteAt(bytes, at)) | quint32(cargoByteAt(bytes, at + 1)) << 8 |
                      quint32(cargoByteAt(bytes, at + 2)) << 16 | quint32(cargoByteAt(bytes, at + 3)) << 24;
    return static_cast<qint32>(v);
}

qint16 int16At(const QByteArray& bytes, int at) {
    return static_cast<qint16>(quint16(cargoByteAt(bytes, at)) | quint16(cargoByteAt(bytes, at + 1)) << 8);
}

qint8 int8At(const QByteArray& bytes, int at) { return static_cast<qint8>(cargoByteAt(bytes, at)); }

// The device sends whatever it holds: sums wrap instead of overflowing.
qint32 wrapAdd(qint32 a, qint32 b) { return static_cast<qint32>(static_cast<quint32>(a) + static_cast<quint32>(b)); }
qint32 wrapNeg(qint32 a) { return static_cast<qint32>(0u - static_cast<quint32>(a)); }

QString fixLetter(quint8 flags) { return (flags & 0x80) ? QStringLiteral("A") : QStringLiteral("V"); }

}  // namespace

FlymasterTrackState& flymasterTrackState() {
    static FlymasterTrackState state;
    return state;
}

void resetFlymasterTrackState() { flymasterTrackState() = FlymasterTrackState(); }

FlymasterBinaryModePacket::FlymasterBinaryModePacket(const QByteArray& content) : cContent_(content) { recalc(); }

void FlymasterBinaryModePacket::addData(const QByteArray& bytes) {
    cContent_ += bytes;
    recalc();
}

void FlymasterBinaryModePacket::clear() {
    cContent_.clear();
    recalc();
}

void FlymasterBinaryModePacket::recalc() {
    const int size = static_cast<int>(cContent_.size());
    nType_ = 0;
    if (size >= 2) {
        const quint8 first = cargoByteAt(cContent_, 0);
        if (first == cargoByteAt(cContent_, 1) && first >= kFlightInfo && first <= kDone) nType_ = first;
    }
    nExpectedLength_ = size >= 3 ? cargoByteAt(cContent_, 2) : 0;
    const int n = nExpectedLength_;
    // Complete two bytes before the last one arrives; only the exact length can be valid.
    lComplete_ = n != 0 && size >= n + 2;
    lValid_ = false;
    if (lComplete_ && size == n + 4) {
        quint8 sum = static_cast<quint8>(n);
        for (int i = 0; i < n; ++i) sum ^= cargoByteAt(cContent_, 3 + i);
        lValid_ = sum == cargoByteAt(cContent_, n + 3);
    }
    cCargo_ = lValid_ ? cContent_.mid(3, n) : QByteArray();
}

bool FlymasterBinaryModePacket::broken() const {
    const int size = static_cast<int>(cContent_.size());
    if (size >= 2 && nType_ == 0) return true;
    return size >= 3 && size >= nExpectedLength_ + 4 && !lValid_;
}

QString FlymasterBinaryModePacket::long2Time(qint32 seconds) {
    const int day = static_cast<int>(((static_cast<qint64>(seconds) % 86400) + 86400) % 86400);
    return TimeBuilder::textOf(day / 3600, (day / 60) % 60, day % 60).remove(QLatin1Char(':'));
}

void FlymasterBinaryModePacket::appendRecord(QString& records) const {
    const FlymasterTrackState& s = flymasterTrackState();
    records += makeBRecord(s.latitude / 60000.0, s.longitude / 60000.0, s.altitude, long2Time(s.time), s.fix,
                           pressure2Altitude(s.pressure)) +
               QStringLiteral("\r\n");
}

void FlymasterBinaryModePacket::updateIgcRecords(QString& records) {
    if (!lValid_ || !lComplete_) return;
    FlymasterTrackState& s = flymasterTrackState();
    const QByteArray& c = cCargo_;
    switch (nType_) {
        case kTrackPos:
            s.fix = fixLetter(cargoByteAt(c, 0));
            s.latitude = int32At(c, 1);
            // The device counts longitudes west positive.
            s.longitude = wrapNeg(int32At(c, 5));
            s.altitude = int16At(c, 9);
            s.pressure = int16At(c, 11);
            s.time = int32At(c, 13);
            appendRecord(records);
            break;
        case kTrackDelta:
            for (int at = 0; at + 6 <= c.size(); at += 6) {
                s.fix = fixLetter(cargoByteAt(c, at));
                s.latitude = wrapAdd(s.latitude, int8At(c, at + 1));
                s.longitude = wrapAdd(s.longitude, -int8At(c, at + 2));
                s.altitude = wrapAdd(s.altitude, int8At(c, at + 3));
                s.pressure = wrapAdd(s.pressure, int8At(c, at + 4));
                s.time = wrapAdd(s.time, cargoByteAt(c, at + 5));
                appendRecord(records);
            }
            break;
        case kFlightInfo:
            s.latitude = 0;
            s.longitude = 0;
            break;
        default:
            break;
    }
    if (nType_ != kDone) clear();
}

int bin2SignedByte(const QByteArray& text) {
    if (text.isEmpty()) return 0;
    const int code = static_cast<quint8>(text[0]);
    return code > 127 ? code - 256 : code;
}

}  // namespace vs
