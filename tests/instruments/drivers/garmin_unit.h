#pragma once
// A scripted Garmin unit for the Garmin driver's tests: its packets (product data,
// protocol array, D108 waypoints, D301 track points) and its side of the dialogue, as a
// serial unit (each packet after the acknowledgement of the one before, as a unit waits
// for them) or as answers of the fake USB unit (all packets of an answer at once).

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimeZone>
#include <memory>

#include "instrument_kit.h"
#include "instruments/transport/garmin_packet.h"
#include "instruments/transport/garmin_records.h"

namespace vs::garmintest {

struct Packet {
    quint8 id = 0;
    QByteArray data;
};

// A request of the host and the unit's packets in answer.
struct Exchange {
    Packet request;
    QList<Packet> answers;
};

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

inline QByteArray frame(quint8 id, const QByteArray& data) {
    GarminPacket p;
    p.setData(id, data);
    return p.inhalt();
}
inline QByteArray frame(const Packet& p) { return frame(p.id, p.data); }
inline QByteArray ack(quint8 id) { return frame(garmin::kPidAck, bytes({id, 0})); }

inline QByteArray productData(quint16 productId, qint16 version, const QByteArray& description) {
    return garmin::uint16Bytes(productId) + garmin::uint16Bytes(static_cast<quint16>(version)) + description +
           QByteArray(1, '\0');
}

// "A010" -> 'A', 10, 0.
inline QByteArray protocolArray(const QStringList& entries) {
    QByteArray b;
    for (const QString& e : entries) b += e.at(0).toLatin1() + garmin::uint16Bytes(static_cast<quint16>(e.mid(1).toInt()));
    return b;
}

inline quint32 garminTime(const QDateTime& utc) {
    static const QDateTime epoch(QDate(1989, 12, 31), QTime(0, 0), QTimeZone::utc());
    return static_cast<quint32>(epoch.secsTo(utc));
}

inline QByteArray semicircles(double degrees) {
    return garmin::uint32Bytes(static_cast<quint32>(static_cast<qint32>(std::llround(degrees / 180.0 * 2147483648.0))));
}

// D301: position, time, altitude, depth, new-track flag.
inline QByteArray d301(double lat, double lon, quint32 time, float alt, bool newTrack = false, float depth = 1.0e25f) {
    return semicircles(lat) + semicircles(lon) + garmin::uint32Bytes(time) + garmin::float32Bytes(alt) +
           garmin::float32Bytes(depth) + QByteArray(1, newTrack ? '\1' : '\0');
}

inline QByteArray d301At(const QString& utc, double lat = 47.0, double lon = 11.0, float alt = 1000) {
    return d301(lat, lon, garminTime(QDateTime::fromString(utc, Qt::ISODate)), alt);
}

inline QByteArray d108(const QString& ident, const QString& comment, qint32 breite, qint32 laenge, float alt,
                       float dist = 0) {
    GarminWaypointRecord r;
    r.ident = ident;
    r.comment = comment;
    r.breite = breite;
    r.laenge = laenge;
    r.alt = alt;
    r.dist = dist;
    return r.asBinString(108);
}

inline const QStringList& gpsmapProtocols() {
    static const QStringList p = {"P000", "L001", "A010", "A100", "D108", "A201", "D202", "D108", "D210", "A301",
                                  "D310", "D301", "A400", "D108", "A500", "D501", "A600", "D600", "A700", "D700"};
    return p;
}

inline Packet request(quint8 id, const QByteArray& data = {}) { return {id, data}; }
inline Packet command(int code) { return {garmin::kPidCommandData, bytes({code, 0})}; }
inline Packet records(int n) { return {garmin::kPidRecords, garmin::uint16Bytes(static_cast<quint16>(n))}; }
inline Packet complete(int code) { return {garmin::kPidXferCmplt, bytes({code, 0})}; }

// The unit's side over a serial line, as a unit keeps it: a request starts its exchange with
// the first packet, and only the acknowledgement of the packet last sent brings the next one
// of that exchange. A new request ends the exchange in progress; acknowledgements of packets
// of an earlier exchange, which still arrive after it, are not answered. A request listed
// twice is answered by its exchanges in turn, then by the first again.
inline void answerSerially(kit::ScriptedInstrument& unit, const QList<Exchange>& dialogue) {
    struct State {
        GarminFrameAssembler assembler;
        int exchange = -1;
        int next = 0;
        QList<bool> started;
    };
    auto state = std::make_shared<State>();
    state->started = QList<bool>(dialogue.size(), false);
    unit.respond = [dialogue, state](const QByteArray& bytes) {
        QByteArray out;
        for (const QByteArray& f : state->assembler.feed(bytes)) {
            GarminPacket packet(f);
            if (!packet.validate()) continue;
            if (garmin::isAcknowledgement(packet.rawType())) {
                if (packet.rawType() != garmin::kPidAck || state->exchange < 0) continue;
                const QList<Packet>& answers = dialogue[state->exchange].answers;
                if (state->next <= 0 || state->next >= answers.size() || answers[state->next - 1].id != packet.type())
                    continue;
                out += frame(answers[state->next++]);
                continue;
            }
            int chosen = -1;
            for (int i = 0; i < dialogue.size(); ++i) {
                if (dialogue[i].request.id != packet.type() || dialogue[i].request.data != packet.nutzdaten()) continue;
                if (chosen < 0) chosen = i;
                if (!state->started[i]) {
                    chosen = i;
                    break;
                }
            }
            if (chosen < 0) continue;
            state->started[chosen] = true;
            state->exchange = chosen;
            state->next = 0;
            if (!dialogue[chosen].answers.isEmpty()) out += frame(dialogue[chosen].answers[state->next++]);
        }
        return out;
    };
}

// The unit's side over USB: each request is answered by all its packets at once.
inline void answerOverUsb(kit::FakeGarminUsb& unit, const QList<Exchange>& dialogue) {
    auto used = std::make_shared<QList<bool>>(QList<bool>(dialogue.size(), false));
    unit.onWrite = [&unit, dialogue, used](const QByteArray& usb) {
        const quint16 id = kit::FakeGarminUsb::appId(usb);
        const QByteArray data = kit::FakeGarminUsb::appData(usb);
        for (int i = 0; i < dialogue.size(); ++i) {
            if ((*used)[i] || dialogue[i].request.id != id || dialogue[i].request.data != data) continue;
            (*used)[i] = true;
            QList<QByteArray> packets;
            for (const Packet& p : dialogue[i].answers) packets << kit::FakeGarminUsb::app(p.id, p.data);
            unit.announce(packets);
            return;
        }
    };
}

}  // namespace vs::garmintest
