#pragma once
// Library code that runs 256-bit vector instructions and returns without clearing the
// registers' upper halves (some of Qt's, reached through the trace; whatever a terrain
// function calls) leaves every later SSE instruction and every call into the maths library
// paying for the switch between the two kinds: the analysis' arithmetic then runs several
// times slower. The analysis clears that state where it starts and after such calls. A
// no-op on processors without AVX and off x86.

namespace vs {

void clearUpperVectorState();

}  // namespace vs
