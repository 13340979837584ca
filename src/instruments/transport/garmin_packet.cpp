#include "instruments/transport/garmin_packet.h"

#include <QHash>

namespace vs {

namespace garmin {

QString pid2Msg(int id) {
    static const QHash<int, QString> names = {
        {6, QStringLiteral("PID_ACK")},
        {10, QStringLiteral("Pid_Command_Data")},
        {12, QStringLiteral("Pid_Xfer_Cmplt")},
        {14, QStringLiteral("Pid_Date_Time_Data")},
        {17, QStringLiteral("Pid_Position_Data")},
        {19, QStringLiteral("Pid_Prx_Wpt_Data")},
        {21, QStringLiteral("PID_NAK")},
        {27, QStringLiteral("Pid_Records")},
        {29, QStringLiteral("Pid_Rte_Hdr")},
        {30, QStringLiteral("Pid_Rte_Wpt_Data")},
        {31, QStringLiteral("Pid_Almanac_Data")},
        {33, QStringLiteral("PID_NAK")},
        {34, QStringLiteral("Pid_Trk_Data")},
        {35, QStringLiteral("Pid_Wpt_Data")},
        {51, QStringLiteral("Pid_Pvt_Data")},
        {98, QStringLiteral("Pid_Rte_Link_Data")},
        {99, QStringLiteral("Pid_Trk_Hdr")},
        {134, QStringLiteral("Pid_Flight_Record")},
        {149, QStringLiteral("Pid_Lap")},
        {152, QStringLiteral("Pid_Wpt_Cat")},
        {248, QStringLiteral("Pid_Ext_Product_Data")},
        {253, QStringLiteral("Pid_Protocol_Array")},
        {254, QStringLiteral("Pid_Product_Rqst")},
        {255, QStringLiteral("Pid_Product_Data")},
        {990, QStringLiteral("Pid_Run")},
        {991, QStringLiteral("Pid_Workout")},
        {992, QStringLiteral("Pid_Workout_Occurrence")},
        {993, QStringLiteral("Pid_Fitness_User_Profile")},
        {994, QStringLiteral("Pid_Workout_Limits")},
        {1061, QStringLiteral("Pid_Course")},
        {1062, QStringLiteral("Pid_Course_Lap")},
        {1063, QStringLiteral("Pid_Course_Point")},
        {1064, QStringLiteral("Pid_Course_Trk_Hdr")},
        {1065, QStringLiteral("Pid_Course_Trk_Data")},
        {1066, QStringLiteral("Pid_Course_Limits")},
    };
    return names.value(id, QString::number(id));
}

}  // namespace garmin

GarminPacket::GarminPacket(const QByteArray& frame) : inhalt_(frame) {
    if (inhalt_.size() > 1) type_ = rawType_ = static_cast<quint8>(inhalt_.at(1));
}

quint8 GarminPacket::byteAt(int position1) const {
    return position1 >= 1 && position1 <= inhalt_.size() ? static_cast<quint8>(inhalt_.at(position1 - 1)) : 0;
}

void GarminPacket::setData(quint8 packetId, std::initializer_list<quint8> payload) {
    QByteArray bytes;
    for (quint8 b : payload) bytes.append(static_cast<char>(b));
    setData(packetId, bytes);
}

void GarminPacket::setData(quint8 packetId, const QByteArray& payload) {
    const QByteArray data = payload.left(255);
    type_ = rawType_ = packetId;
    checksum_ = calcChecksum(data);
    QByteArray frame;
    frame.reserve(2 * data.size() + 8);
    const auto stuffed = [&frame](quint8 b) {
        frame.append(static_cast<char>(b));
        if (b == garmin::kDle) frame.append(static_cast<char>(garmin::kDle));
    };
    frame.append(static_cast<char>(garmin::kDle));
    frame.append(static_cast<char>(packetId));
    stuffed(static_cast<quint8>(data.size()));
    for (char c : data) stuffed(static_cast<quint8>(c));
    stuffed(checksum_);
    frame.append(static_cast<char>(garmin::kDle));
    frame.append(static_cast<char>(garmin::kEtx));
    inhalt_ = frame;
}

quint8 GarminPacket::calcChecksum(const QByteArray& payload) const {
    unsigned sum = rawType_ + static_cast<unsigned>(payload.size());
    for (char c : payload) sum += static_cast<quint8>(c);
    return static_cast<quint8>((256 - (sum % 256)) % 256);
}

QByteArray GarminPacket::nutzdaten() const {
    const int length = static_cast<int>(inhalt_.size());
    if (length < 6) return {};
    const int start = byteAt(3) == garmin::kDle ? 5 : 4;
    int end = length - 3;
    // The byte before the checksum position is the last payload byte, or the stuffing byte
    // of a checksum or of a last payload byte 16: then the one before it ends the payload.
    if (byteAt(end) == garmin::kDle) end = length - 4;
    QByteArray payload;
    for (int p = start; p <= end;) {
        const quint8 b = byteAt(p);
        payload.append(static_cast<char>(b));
        p += b == garmin::kDle ? 2 : 1;
    }
    return payload;
}

bool GarminPacket::validate() {
    const int length = static_cast<int>(inhalt_.size());
    if (length > 1) {
        rawType_ = byteAt(2);
        type_ = garmin::isAcknowledgement(rawType_) ? byteAt(4) : rawType_;
    }
    if (length < 6) return false;
    return byteAt(length - 2) == calcChecksum(nutzdaten());
}

QString GarminPacket::getNutzdatenAsString(int maxCount) const {
    QString text;
    const int n = qMin(static_cast<int>(inhalt_.size()), maxCount);
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("%1 ").arg(static_cast<quint8>(inhalt_.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    if (inhalt_.size() > 10) text += QStringLiteral("...");
    return text;
}

QString GarminPacket::asString() {
    const bool valid = validate();
    if (inhalt_.isEmpty()) return QStringLiteral("- leer -");
    if (!valid) return QStringLiteral("- INVALID : ") + getNutzdatenAsString(24);
    QString name = garmin::pid2Msg(rawType_);
    if (garmin::isAcknowledgement(rawType_))
        name += QStringLiteral(" (") + garmin::pid2Msg(type_) + QStringLiteral(")");
    return name.leftJustified(24, QLatin1Char(' '), true) +
           QString::number(nutzdaten().size()).rightJustified(4) + QStringLiteral(": ") + getNutzdatenAsString(24);
}

// ---- assembling frames ------------------------------------------------------------------------

void GarminFrameAssembler::clear() {
    state_ = State::Idle;
    frame_.clear();
}

void GarminFrameAssembler::drop() {
    dropped_ += frame_.size();
    clear();
}

QList<QByteArray> GarminFrameAssembler::feed(const QByteArray& bytes) {
    QList<QByteArray> frames;
    for (char c : bytes) {
        const auto b = static_cast<quint8>(c);
        switch (state_) {
            case State::Idle:
                if (b == garmin::kDle) {
                    frame_ = QByteArray(1, c);
                    state_ = State::Start;
                } else {
                    ++dropped_;
                }
                break;
            case State::Start:
                if (b == garmin::kEtx) {
                    // The end of a frame whose start was missed.
                    frame_.append(c);
                    drop();
                } else if (b == garmin::kDle) {
                    ++dropped_;  // the second DLE starts the frame
                } else {
                    frame_.append(c);
                    state_ = State::Body;
                }
                break;
            case State::Body:
                frame_.append(c);
                if (b == garmin::kDle) state_ = State::Escape;
                if (frame_.size() > kMaxFrame) drop();
                break;
            case State::Escape:
                if (b == garmin::kDle) {
                    frame_.append(c);
                    state_ = State::Body;
                } else if (b == garmin::kEtx) {
                    frame_.append(c);
                    frames.append(frame_);
                    clear();
                } else {
                    // A lone DLE: the frame before it is broken and a new one starts.
                    dropped_ += frame_.size() - 1;
                    frame_ = QByteArray(1, static_cast<char>(garmin::kDle));
                    frame_.append(c);
                    state_ = State::Body;
                }
                break;
        }
    }
    return frames;
}

}  // namespace vs
