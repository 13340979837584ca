// fuzz-libs: lb_online
//
// XContest's answer to an upload: only a JSON object without an error counts as success.

#include "online/xcontest.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const vs::XContestResult result = vs::parseXContestAnswer(200, vs::fuzz::bytes(data, size));
    if (result.success &&
        (result.answer.isEmpty() || result.answer.contains(QStringLiteral("error"))))
        vs::fuzz::fail("an answer without a flight taken as success");
    if (result.raw.isEmpty()) vs::fuzz::fail("an answer with nothing to show");
    return 0;
}
