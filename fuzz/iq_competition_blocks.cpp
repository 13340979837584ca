// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=70000
//
// Bytes an IQ Competition sends, read as the driver reads them, in pieces: noise, start
// markers, flight blocks and end blocks. Nothing may crash or loop; the receive buffer never
// holds more than the longest block, nothing is ever sent, and every flight comes from a
// block long enough for its head.

#include <QByteArray>

#include "instruments/drivers/iq_competition_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    fuzz::Feed feed;
    const auto driver = feed.run<IqComp>(input, false);
    if (driver->buffer().size() > 65536 + 64) fuzz::fail("the receive buffer outgrew the longest block");
    if (!feed.port->written.isEmpty()) fuzz::fail("the driver sent something");
    for (const RawFlightPtr& f : feed.dialog.flights())
        if (!f || f->number() == 0 || f->recLen() + 1 < IqComp::kHeader) fuzz::fail("a flight from a short block");
    driver->destroy();
    return 0;
}
