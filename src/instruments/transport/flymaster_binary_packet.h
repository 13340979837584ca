#pragma once
// One binary packet of a Flymaster instrument's track download, collected byte by byte:
//
//   kind kind | N | N cargo bytes | XOR of N and the cargo
//
// with the kinds 0xA0 flight information, 0xA1 track position, 0xA2 track position
// differences (6-byte groups) and 0xA3 end of data; numbers little-endian. The packet knows
// its kind from two bytes, is complete from N + 2 bytes and valid only at exactly N + 4 bytes
// with the right checksum; more bytes spoil it for good.
//
// updateIgcRecords() turns a valid track packet into IGC B records. Difference packets refer
// to the fix before them, so the running fix (FlymasterTrackState) is one state for the whole
// program, kept between packets; a flight information packet zeroes its position. Only one
// download may run at a time.
//
//   FlymasterBinaryModePacket packet;
//   packet.addData(bytes);                    // as they arrive
//   if (packet.valid()) { QString b; packet.updateIgcRecords(b); }   // cleared afterwards
//
// User-interface thread only.

#include <QByteArray>
#include <QString>

namespace vs {

// The running fix: latitude and longitude in 1/60000 degree (north and east positive), GPS
// altitude in metres, pressure in 1/10 hPa, time in seconds, fix letter "A" or "V".
struct FlymasterTrackState {
    QString fix;
    qint32 latitude = 0;
    qint32 longitude = 0;
    qint32 altitude = 0;
    qint32 pressure = 0;
    qint32 time = 0;
};
FlymasterTrackState& flymasterTrackState();
void resetFlymasterTrackState();

class FlymasterBinaryModePacket {
public:
    static constexpr int kFlightInfo = 0xA0;
    static constexpr int kTrackPos = 0xA1;
    static constexpr int kTrackDelta = 0xA2;
    static constexpr int kDone = 0xA3;

    explicit FlymasterBinaryModePacket(const QByteArray& content = {});

    QByteArray content() const { return cContent_; }
    int type() const { return nType_; }  // 0xA0..0xA3, 0 unknown or not yet known
    quint16 expectedLength() const { return nExpectedLength_; }
    bool complete() const { return lComplete_; }
    bool valid() const { return lValid_; }
    QByteArray cargo() const { return cCargo_; }
    bool isFlightInfo() const { return nType_ == kFlightInfo; }
    bool isTrackPos() const { return nType_ == kTrackPos; }
    bool isTrackDelta() const { return nType_ == kTrackDelta; }
    bool done() const { return nType_ == kDone; }
    // The packet can never become valid: an unknown kind, or all N + 4 bytes (or more) held
    // without a valid packet (wrong checksum, or a length of 0).
    bool broken() const;

    void addData(const QByteArray& bytes);
    void clear();
    // Appends the packet's B records, each with CR LF, when it is valid; then clears it unless
    // it is the end of data. A fix at 0/0 gives an empty record (a bare CR LF).
    void updateIgcRecords(QString& records);

    // hhmmss of the time of day of a count of seconds.
    static QString long2Time(qint32 seconds);

private:
    void recalc();
    void appendRecord(QString& records) const;

    QByteArray cContent_;
    int nType_ = 0;
    quint16 nExpectedLength_ = 0;
    bool lComplete_ = false;
    bool lValid_ = false;
    QByteArray cCargo_;
};

// The first byte of the text as a signed 8-bit number (0 for an empty text).
int bin2SignedByte(const QByteArray& text);

}  // namespace vs
