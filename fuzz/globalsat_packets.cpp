// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=70000
//
// Bytes from a GlobalSat unit collected as the driver does, one at a time, the buffer
// emptied at every complete or damaged packet: the three-way answer agrees with the text
// form of the check, a complete packet is exactly its announced length with its checksum,
// and no buffer outgrows the longest packet. Whatever the host frames decodes to itself, and
// a place's waypoint packet carries its position and altitude.

#include <QByteArray>
#include <QtEndian>
#include <algorithm>

#include "instruments/drivers/globalsat_driver.h"
#include "instruments/drivers/globalsat_packet.h"
#include "instruments/drivers/instrument_place.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);

    QByteArray buffer;
    for (const char byte : input) {
        buffer += byte;
        const GlobalSatReceived received = globalSatReceived(buffer);
        const QByteArray text = globalSatReceivedString(buffer);
        const qint32 n = buffer.size() >= 3 ? static_cast<qint16>(static_cast<quint16>(globalSatBin2I(buffer.mid(1, 2)))) : 0;
        if (buffer.size() < 4) {
            if (received.state != GlobalSatPacketState::Incomplete || !text.isEmpty()) fuzz::fail("short buffer");
            continue;
        }
        if (received.state == GlobalSatPacketState::Complete) {
            if (received.packet.isEmpty() || received.packet[0] != buffer[0]) fuzz::fail("answer id");
            if (n > 0 && (buffer.size() != n + 4 || received.packet.size() != n + 1 || text != received.packet))
                fuzz::fail("complete packet of the wrong length");
        } else if (n > 0 && text != " ") {
            fuzz::fail("an incomplete or damaged packet read as an answer");
        }
        if (received.state != GlobalSatPacketState::Incomplete) buffer.clear();
        if (buffer.size() > 32767 + 4) fuzz::fail("buffer beyond the longest packet");
    }

    const QByteArray command = input.left(300);
    if (!command.isEmpty()) {
        const QByteArray framed = QByteArray(1, '\x02') + globalSatSendString(command);
        const GlobalSatReceived back = globalSatReceived(framed);
        if (back.state != GlobalSatPacketState::Complete || back.packet != QByteArray(1, '\x02') + command)
            fuzz::fail("a framed command does not decode to itself");
    }
    const QByteArray four = input.left(4).leftJustified(4, '\0');
    if (globalSatBin2L(four) != static_cast<qint32>(qFromBigEndian<quint32>(four.constData())))
        fuzz::fail("32-bit number");

    if (input.size() >= 10) {
        auto place = std::make_shared<Location>();
        place->name = QString::fromLatin1(input.mid(10, 20));
        place->breite = static_cast<qint32>(qFromBigEndian<quint32>(input.constData())) % 9000001;
        place->laenge = static_cast<qint32>(qFromBigEndian<quint32>(input.constData() + 4)) % 18000001;
        place->hoehe = static_cast<qint32>(qFromBigEndian<quint16>(input.constData() + 8)) * 3 - 100000;
        Gh625 driver(true);
        const QByteArray packet = driver.location2WaypointSequence(LocationUploadPlace(place));
        const GlobalSatReceived back = globalSatReceived(packet);
        if (back.state != GlobalSatPacketState::Complete || back.packet.size() != 1 + 3 + 18) fuzz::fail("waypoint packet");
        const QByteArray record = back.packet.mid(4);
        const qint32 altitude = static_cast<qint16>(static_cast<quint16>(globalSatBin2I(record.mid(8, 2))));
        if (altitude != std::clamp(place->hoehe, -32768, 32767)) fuzz::fail("altitude");
        if (globalSatBin2L(record.mid(10, 4)) != place->breite * 10 || globalSatBin2L(record.mid(14, 4)) != place->laenge * 10)
            fuzz::fail("position");
    }
    return 0;
}
