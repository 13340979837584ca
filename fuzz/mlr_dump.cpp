// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=65536
//
// Bytes from a Renschler CoMo or an MLR24 read as their receive loop reads them, in pieces:
// the first byte chooses the instrument and whether the flights are read at once (the MLR24
// then waits for its dump). Nothing may crash or loop; the receive buffer stays within a
// line's bound, and every flight cut from a dump holds only whole B records without their
// date tails.

#include <QStringList>

#include "instruments/drivers/como_driver.h"
#include "instruments/drivers/mlr24_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty()) return 0;
    const int mode = static_cast<quint8>(input.at(0)) % 3;
    fuzz::Feed feed;
    std::shared_ptr<Mlr24Family> driver;
    if (mode == 1)
        driver = feed.run<Mlr24>(input.mid(1), true);
    else
        driver = feed.run<Como>(input.mid(1), mode == 2);
    if (driver->buffer().size() > Mlr24Family::kMaxLine + 1) fuzz::fail("receive buffer beyond a line");
    for (const RawFlightPtr& flight : feed.dialog.flights()) {
        if (flight->minutes() < 0) fuzz::fail("negative duration");
        for (const QString& line : flight->igcBuffer().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (line.size() != 35 || !line.startsWith(QLatin1Char('B'))) fuzz::fail("a flight holds no B record");
    }
    return 0;
}
