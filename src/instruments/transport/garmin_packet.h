#pragma once
// Garmin device-protocol packets in their serial form (GARMINPACKET), and the assembler
// that cuts a received byte stream into such frames.
//
// A frame: DLE (16), packet id, size, payload, checksum, DLE, ETX (3). Every size,
// payload or checksum byte 16 is sent twice ("stuffed"); the id and the closing DLE ETX
// never are. The checksum is the two's complement of the low byte of the sum of id, size
// and payload. Over USB the same object carries a packet: the USB port takes id and
// payload out of the frame, and received USB packets are framed again with setData(), so
// both transports share one evaluation.
//
//   GarminPacket p;
//   p.setData(254, {});              // product request: 10 FE 00 02 10 03
//   GarminPacket in(frameBytes);
//   if (in.validate()) evaluate(in.type(), in.nutzdaten());
//
// Acknowledgements: 6 (ACK) and the negative one, which Garmin's protocol document numbers
// 21; 33 is taken as a negative acknowledgement too, so a unit is understood whichever it
// sends.
//
// User-interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vs {

namespace garmin {
constexpr quint8 kDle = 16;
constexpr quint8 kEtx = 3;
constexpr quint8 kPidAck = 6;
constexpr quint8 kPidNak = 21;     // Garmin's document
constexpr quint8 kPidNakOld = 33;  // what some units send
constexpr quint8 kPidCommandData = 10;
constexpr quint8 kPidXferCmplt = 12;
constexpr quint8 kPidPrxWptData = 19;
constexpr quint8 kPidRecords = 27;
constexpr quint8 kPidTrkData = 34;
constexpr quint8 kPidWptData = 35;
constexpr quint8 kPidTrkHdr = 99;
constexpr quint8 kPidProtocolArray = 253;
constexpr quint8 kPidProductRqst = 254;
constexpr quint8 kPidProductData = 255;

inline bool isAcknowledgement(int id) { return id == kPidAck || id == kPidNak || id == kPidNakOld; }
// The trace name of a packet id ("Pid_Wpt_Data"); the plain number for other ids.
QString pid2Msg(int id);
}  // namespace garmin

class GarminPacket {
public:
    // INIT: the frame as received (up to and including DLE ETX) or empty.
    explicit GarminPacket(const QByteArray& frame = {});

    // SETDATA: builds the frame of the id and payload (at most 255 bytes; more are cut).
    void setData(quint8 packetId, const QByteArray& payload);
    void setData(quint8 packetId, std::initializer_list<quint8> payload);
    void setDataFromString(quint8 packetId, const QByteArray& payload) { setData(packetId, payload); }

    QByteArray inhalt() const { return inhalt_; }  // the whole frame
    quint8 checksum() const { return checksum_; }
    // The packet id; after validate() of an acknowledgement, the id acknowledged.
    quint8 type() const { return type_; }
    quint8 rawType() const { return rawType_; }

    // NUTZDATEN: the payload, stuffing removed.
    QByteArray nutzdaten() const;
    // VALIDATE: reads the ids from the frame; TRUE when its checksum matches.
    bool validate();
    // _CALCCHECKSUM of the raw id, the payload's length and its bytes.
    quint8 calcChecksum(const QByteArray& payload) const;
    // The first bytes of the whole frame in hexadecimal ("10 FE 00 "), "..." after a frame
    // of more than 10 bytes.
    QString getNutzdatenAsString(int maxCount) const;
    // The one-line trace text (validates first).
    QString asString();

private:
    quint8 byteAt(int position1) const;  // 1-based; 0 beyond the frame

    QByteArray inhalt_;
    quint8 checksum_ = 0;
    quint8 type_ = 0;
    quint8 rawType_ = 0;
};

// Cuts a byte stream into frames. Inside a frame DLE DLE is one data byte, so a payload
// that holds DLE ETX (stuffed as DLE DLE ETX) never ends it; a lone DLE followed by
// anything but DLE or ETX starts a new frame. Bytes between frames are dropped, and so is
// a frame that grows beyond the longest one possible.
class GarminFrameAssembler {
public:
    // The frames completed by these bytes, in order, each from its DLE to its ETX.
    QList<QByteArray> feed(const QByteArray& bytes);
    void clear();
    // The bytes of the frame begun and not yet complete.
    QByteArray pending() const { return frame_; }
    // Bytes dropped as noise or broken frames so far.
    qint64 dropped() const { return dropped_; }

    // id, size, 255 payload bytes and the checksum, all stuffed, with the framing.
    static constexpr int kMaxFrame = 2 + 1 + 2 * 257 + 2;

private:
    enum class State { Idle, Start, Body, Escape };
    void drop();

    State state_ = State::Idle;
    QByteArray frame_;
    qint64 dropped_ = 0;
};

}  // namespace vs
