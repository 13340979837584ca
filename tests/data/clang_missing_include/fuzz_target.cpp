// A fuzz target that uses FixtureTrack and memcpy without their headers: it compiles only behind
// first.cpp in a batch of the replay program, not alone as its fuzz build compiles it.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FixtureTrack track;
    uint8_t head[4] = {};
    memcpy(head, data, size < sizeof head ? size : sizeof head);
    track.heights.push_back(head[0]);
    return 0;
}
