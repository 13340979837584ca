// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=16384
//
// Bytes from a Garmin unit: cut into frames, every valid frame evaluated by the Garmin driver
// (with the track log requested when the first byte is odd), and the bytes also read as
// waypoint records of every layout and as a USB packet. Frames start with DLE and end with
// DLE ETX, a valid frame's payload frames again to the same payload, and the flights made
// of a track log hold every kept point exactly once.

#include <QByteArray>

#include "foundation/paths.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/transport/garmin_packet.h"
#include "instruments/transport/garmin_records.h"
#include "instruments/transport/serial_mle.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    setProgramFolder(fuzz::scratchFolder());  // the read log goes there

    GarminFrameAssembler assembler;
    QList<QByteArray> frames;
    const int piece = 1 + static_cast<quint8>(input.at(0)) % 64;
    for (qsizetype at = 1; at < input.size(); at += piece) frames += assembler.feed(input.mid(at, piece));
    if (assembler.pending().size() > GarminFrameAssembler::kMaxFrame) fuzz::fail("pending frame beyond the limit");

    Garmin driver(true);
    if (input.at(0) & 1) driver.requestFlightMemory();
    for (const QByteArray& frame : frames) {
        if (frame.size() < 4 || frame.at(0) != 16 || frame.right(2) != QByteArray("\x10\x03", 2))
            fuzz::fail("frame without its DLE start and DLE ETX end");
        GarminPacket packet(frame);
        (void)packet.asString();
        if (!packet.validate()) continue;
        const QByteArray payload = packet.nutzdaten();
        if (payload.size() <= 255) {
            GarminPacket again;
            again.setData(packet.rawType(), payload);
            if (!again.validate() || again.nutzdaten() != payload) fuzz::fail("payload does not frame again");
        }
        if (!garmin::isAcknowledgement(packet.rawType())) driver.evalGarminPacket(packet);
    }
    qsizetype inFlights = 0;
    for (const RawFlightPtr& f : driver.read()) {
        if (!f || f->trackPoints().isEmpty()) fuzz::fail("a flight without points");
        inFlights += f->trackPoints().size();
    }
    if (!driver.read().isEmpty() && inFlights != driver.receivedTrackPoints().size())
        fuzz::fail("flights do not hold every kept point once");
    for (const GarminTrackPointPtr& p : driver.receivedTrackPoints())
        if (!p->trackDate.isValid() || p->trackTime.size() != 8) fuzz::fail("a kept point without date and time");

    for (int number = 100; number <= 110; ++number)
        if (const auto layout = garminWaypointLayout(number)) (void)decodeGarminWaypoint(input, *layout);
    (void)UsbPacket::fromRaw(input);
    setProgramFolder(QString());
    return 0;
}
