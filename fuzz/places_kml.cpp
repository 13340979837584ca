// fuzz-libs: lb_airspace lb_places
// fuzz-seeds: tests/data/places/import tests/data/places shared:kml
// fuzz-options: -max_len=32768
//
// KML placemarks, and KMZ archives (inputs that begin like a ZIP archive): any bytes give
// a place list of finite places, or none, and an archive leaves nothing behind in the
// temporary folder but what was there.

#include "support/place_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool zip = size >= 2 && data[0] == 'P' && data[1] == 'K';
    vs::fuzz::readPlaceFile(data, size, zip ? QStringLiteral(".kmz") : QStringLiteral(".kml"));
    return 0;
}
