// fuzz-libs: lb_airspace lb_places
// fuzz-seeds: tests/data/places
// fuzz-options: -max_len=4096
//
// Skytraxx task files of 52-byte records: any bytes give a place list
// whose places and airspaces are whole and finite, or none.

#include "support/place_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::readPlaceFile(data, size, QStringLiteral(".tsk"));
    return 0;
}
