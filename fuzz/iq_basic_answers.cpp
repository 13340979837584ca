// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=16384
//
// Bytes from an IQ Basic read as the driver reads them, in pieces, with the flight list's
// timer firing now and then: the identity chain, waypoints, the flight list and the tracks of
// its flights. Nothing may crash or loop; the receive buffer never outgrows one line, the kept
// flight-list text stays within its limit, no listed flight is asked for under a cut index,
// and every place read lies on the earth.

#include <QByteArray>

#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    fuzz::Feed feed;
    const auto driver = feed.run<IqBasic>(input, static_cast<quint8>(input.at(0)) & 4);
    if (driver->buffer().size() > 1024 + 1) fuzz::fail("the receive buffer outgrew a line");
    if (driver->flightListString().size() > IqBasic::kMaxListText + 1024) fuzz::fail("the list text outgrew its limit");
    for (const QByteArray& request : feed.port->written.split('\n'))
        if (request.startsWith("ACT_21_") && request.size() != 10) fuzz::fail("a track request of the wrong form");
    for (const UploadPlacePtr& p : driver->wptList()) {
        const LocationPtr place = placeRecord(*p);
        if (qAbs(place->breite) > 9000000 || qAbs(place->laenge) > 18000000) fuzz::fail("a place off the earth");
    }
    driver->destroy();
    return 0;
}
