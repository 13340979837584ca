// fuzz-libs: lb_airspace lb_places
// fuzz-seeds: tests/data/places/import tests/data/places shared:waypoints
// fuzz-options: -max_len=32768
//
// CUP waypoints: quoted fields, units, the task section: any bytes give a place list
// whose places and airspaces are whole and finite, or none.

#include "support/place_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::readPlaceFile(data, size, QStringLiteral(".cup"));
    return 0;
}
