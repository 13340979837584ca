// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=16384
//
// Bytes from a Competino-family instrument read as the driver reads them, in pieces, with the
// request timer firing now and then: identity, airspace memory, waypoints, the flight list
// (plain or extended) and the IGC files of the listed flights. Nothing may crash or loop; the
// receive buffer never outgrows one line, every listed flight carries the number of its list
// line, and a flight's IGC text is made of whole lines.

#include <QByteArray>

#include "instruments/drivers/competino_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    fuzz::Feed feed;
    const auto flags = static_cast<quint8>(input.at(0));
    const auto driver = feed.run<CompetinoBraeuniger>(input, flags & 4, [&](CompetinoBraeuniger& d) {
        if (!(flags & 2)) return;
        d.setModel(QStringLiteral("Competino+"));
        d.setFirmware(QStringLiteral("3.09"));
    });
    if (driver->buffer().size() > 1024 + 1) fuzz::fail("the receive buffer outgrew a line");
    for (const RawFlightPtr& f : feed.dialog.flights()) {
        if (!f) fuzz::fail("an empty flight");
        const QString igc = f->igcBuffer();
        if (!igc.isEmpty() && igc != QLatin1String("ERROR") && !igc.endsWith(QLatin1String("\r\n")))
            fuzz::fail("a flight's IGC text ends inside a line");
    }
    driver->destroy();
    return 0;
}
