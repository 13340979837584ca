// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=65536
//
// Binary answers of an Ascent H1 read in pieces after its device request: device data,
// flight-list records, flight chunks. Nothing may crash or loop; the receive buffer stays
// within an answer's bound and every track point lies on the globe. The chunk decoder, fed the
// input directly as one flight's chunks, keeps no more undecoded data than it may.

#include "instruments/drivers/ascent_h1_driver.h"
#include "support/fuzz_support.h"
#include "support/instrument_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    {
        fuzz::Feed feed;
        const auto driver = feed.run<AscentH1>(input, false);
        if (driver->buffer().size() > 4096 + 256) fuzz::fail("receive buffer beyond an answer");
        for (const RawFlightPtr& flight : feed.dialog.flights())
            for (const GarminTrackPointPtr& p : flight->trackPoints())
                if (std::abs(p->breite) > 90 || std::abs(p->laenge) > 180) fuzz::fail("track point off the globe");
    }
    fuzz::Feed feed;
    auto driver = std::make_shared<AscentH1>(true);
    feed.connect(driver, false);
    auto flight = RawFlight::create();
    flight->setNumber(7);
    flight->setFlightDate(QDate(2024, 1, 2));
    driver->setIgcJobs({flight});
    driver->setIgcJob(1);
    QByteArray rest = "INIT";
    for (qsizetype at = 0; at < input.size();) {
        const qsizetype n = 1 + static_cast<quint8>(input.at(at)) % 255;
        driver->extractIgcRecords(rest, input.mid(at, n), at + n >= input.size());
        at += n;
        if (rest.size() > AscentH1::kMaxRest + 255) fuzz::fail("undecoded data piles up");
    }
    return 0;
}
