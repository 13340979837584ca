// fuzz-libs: lb_tracks
// fuzz-seeds: tests/data/igc shared:igc
// fuzz-options: -max_len=20000
//
// The raw flight of an IGC file, read from a file and read again from text between the
// flight's UTC take-off and landing: any bytes give a flight or leave it as it was. The
// terrain comes from a function here, never from elevation files or the network.

#include <QString>

#include "foundation/codec.h"
#include "support/fuzz_support.h"
#include "tracks/flight_analysis.h"
#include "tracks/raw_flight_from_igc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool terrainSet = [] {
        vs::setTerrainFunction([](double, double) { return 500; });
        return true;
    }();
    (void)terrainSet;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    const QString file = vs::fuzz::writeScratchFile(QStringLiteral("FLIGHT.IGC"), bytes);
    const auto raw = vs::RawFlightFromIgc::create();
    if (!raw->rereadFromIgcFile(file, 0, false, false, {}, {}, true)) return 0;
    (void)raw->pilot();
    (void)raw->wing();
    (void)raw->flightDate();
    (void)raw->asString();
    // Again from the text, limited to the part of the day the first reading flew.
    const auto again = vs::RawFlightFromIgc::create();
    (void)again->rereadFromIgcText(vs::fromWin1252(bytes), 0, true, false,
                                   QStringLiteral("00:00:05"), QStringLiteral("23:59:00"), false);
    (void)again->asString();
    return 0;
}
