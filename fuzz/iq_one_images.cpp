// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=70000
//
// Bytes from an IQ one read as the driver reads them, in pieces: the identification line, the
// flight directory image and the track memory image. Nothing may crash or loop; the state is
// one of the read-out's, the receive buffer stays within the largest image, and every listed
// flight with a barogram was read from its track.

#include <QByteArray>

#include "instruments/drivers/iq_one_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    fuzz::Feed feed;
    const auto driver = feed.run<IqOne>(input, false);
    if (driver->status() < -1 || driver->status() > 3) fuzz::fail("a state the read-out does not have");
    if (driver->buffer().size() > IqOne::kMaxImage + 97) fuzz::fail("the receive buffer outgrew the largest image");
    for (const RawFlightPtr& f : feed.dialog.flights()) {
        if (!f) fuzz::fail("an empty flight");
        if (f->baro() && (f->interval() <= 0 || f->zusatz().value(2).toBool() != true))
            fuzz::fail("a barogram without its track");
    }
    driver->destroy();
    return 0;
}
