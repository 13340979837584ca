// fuzz-libs: lb_windows_placeviews
// fuzz-options: -max_len=16384
//
// The world-cities file: any bytes give towns inside the asked area, each with a positive
// height, a position on the earth and a name, no more than the limit, and reading ends.

#include <QBuffer>

#include "support/fuzz_support.h"
#include "windows/placeviews/cities_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    QByteArray input = vs::fuzz::bytes(data, size);
    QBuffer buffer(&input);
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    vs::GeoRectangle area;
    area.setBreiteMin(-9000000);
    area.setBreiteMax(9000000);
    area.setLaengeMin(-18000000);
    area.setLaengeMax(18000000);
    constexpr int kLimit = 5;
    const QList<vs::CityRecord> towns = vs::readCities(buffer, area, kLimit, {});
    if (towns.size() > kLimit) vs::fuzz::fail("more towns than the limit");
    for (const vs::CityRecord& c : towns) {
        if (c.elevation <= 0) vs::fuzz::fail("town without height");
        if (std::abs(c.breite) > 9000000 || std::abs(c.laenge) > 18000000) vs::fuzz::fail("town off the earth");
        (void)c.displayName();
    }
    return 0;
}
