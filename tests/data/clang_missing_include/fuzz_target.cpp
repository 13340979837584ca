// A fuzz target that calls memcpy without <cstring>: it compiles only behind first.cpp in a batch
// of the replay program, not alone as its fuzz build compiles it.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t head[4] = {};
    memcpy(head, data, size < sizeof head ? size : sizeof head);
    return head[0] == 0xff ? 1 : 0;
}
