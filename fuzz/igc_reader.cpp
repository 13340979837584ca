// fuzz-libs: lb_tracks
// fuzz-seeds: tests/data/igc shared:igc
// fuzz-options: -max_len=20000
//
// The IGC file reader with the flight analysis behind it: any text gives a barogram with
// points in time order and finite values, or none with a reason. The terrain comes from a
// function of the position here, never from elevation files or the network.

#include <QString>
#include <cmath>

#include "foundation/codec.h"
#include "support/fuzz_support.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_reader.h"

namespace {

qint32 fakeTerrain(double laenge, double breite) {
    if (!std::isfinite(laenge) || !std::isfinite(breite)) return 9999;
    const double h = std::fmod(std::abs(laenge * 977.0 + breite * 331.0), 3200.0);
    return h > 3000.0 ? 9999 : static_cast<qint32>(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool terrainSet = [] {
        vs::setTerrainFunction(fakeTerrain);
        return true;
    }();
    (void)terrainSet;
    const QString text = vs::fromWin1252(vs::fuzz::bytes(data, size));
    const auto baro = vs::BarogramFromIgc::create();
    const bool read =
        baro->readBuffer(text, 0, QString(), true, size % 2 == 1, false, {}, {}, std::nullopt);
    if (read != (baro->size() > 0)) vs::fuzz::fail("readBuffer's answer does not match its points");
    if (!read && baro->lastError().isEmpty()) vs::fuzz::fail("no points and no reason");
    qint32 previous = 0;
    for (const vs::BaroPoint& p : baro->pointList()) {
        if (!std::isfinite(p.breite) || !std::isfinite(p.laenge) || !std::isfinite(p.gLoad))
            vs::fuzz::fail("a point with a value that is no number");
        if (p.seconds < previous) vs::fuzz::fail("points out of time order");
        previous = p.seconds;
    }
    (void)baro->timeStart();
    (void)baro->timeLand();
    (void)baro->timeStartUtc();
    (void)baro->timeLandUtc();
    (void)baro->dauer();
    (void)baro->asString();
    (void)baro->pilot();
    (void)baro->flightDate();
    return 0;
}
