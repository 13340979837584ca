// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=65536
//
// Bytes from a Skytraxx 1 read as its receive loop reads them, in pieces: sentences
// (identity, waypoints, the flight list) and, once a flight is asked for, track packets. The
// first byte chooses whether the flight list is asked for at once. Nothing may crash or
// loop; the receive buffer stays within a line's bound, every waypoint and track point lies
// on the globe, and no flight is asked for by a number cut to two digits.

#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    fuzz::Feed feed;
    const auto driver = feed.run<Skytraxx1>(input.mid(1), static_cast<quint8>(input.at(0)) & 1);
    if (driver->buffer().size() > Mlr24Family::kMaxLine + 1) fuzz::fail("receive buffer beyond a line");
    for (const UploadPlacePtr& place : driver->wptList())
        if (std::abs(place->breite()) > 9000000 || std::abs(place->laenge()) > 18000000)
            fuzz::fail("waypoint off the globe");
    for (const RawFlightPtr& flight : feed.dialog.flights())
        for (const GarminTrackPointPtr& p : flight->trackPoints())
            if (std::abs(p->breite) > 90 || std::abs(p->laenge) > 180) fuzz::fail("track point off the globe");
    const QByteArray written = feed.port->written;
    for (qsizetype i = written.indexOf("$PSTTR,"); i >= 0; i = written.indexOf("$PSTTR,", i + 1))
        if (written.mid(i + 9, 2) != "\r\n") fuzz::fail("a track request with a cut or long number");
    return 0;
}
