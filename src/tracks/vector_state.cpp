#include "tracks/vector_state.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VS_CLEAR_UPPER_VECTOR_STATE 1
#endif

namespace vs {

#ifdef VS_CLEAR_UPPER_VECTOR_STATE
namespace {

bool hasAvx() {
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
}

__attribute__((target("avx"))) void zeroUpperHalves() {
    _mm256_zeroupper();
}

}  // namespace

void clearUpperVectorState() {
    if (hasAvx()) zeroUpperHalves();
}
#else
void clearUpperVectorState() {}
#endif

}  // namespace vs
