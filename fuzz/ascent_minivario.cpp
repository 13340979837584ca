// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=65536
//
// Answers of an Ascent Minivario read in pieces after its identity request: the identity
// text, then memory answers of hexadecimal digits for the directory and the samples. Nothing
// may crash or loop; the collected digits never outgrow a flight's samples, and a flight
// keeps a barogram only with an interval to read it by.

#include "instruments/drivers/ascent_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    fuzz::Feed feed;
    const auto driver = feed.run<Ascent>(input, false);
    // A directory record is 80 digits, a flight's samples at most 4 x 65536.
    if (driver->eepromBuffer().size() > 4 * 65536 + 64) fuzz::fail("memory digits beyond a flight");
    for (const RawFlightPtr& flight : feed.dialog.flights())
        if (flight->baro() && flight->interval() < 1) fuzz::fail("a barogram without an interval");
    return 0;
}
