// fuzz-libs: lb_airspace lb_places
// fuzz-seeds: tests/data/places/import tests/data/places shared:openair
// fuzz-options: -max_len=32768
//
// OpenAir airspaces: records, arcs, circles, unique names: any bytes give a place list
// whose places and airspaces are whole and finite, or none.

#include "support/place_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::readPlaceFile(data, size, QStringLiteral(".txt"));
    return 0;
}
