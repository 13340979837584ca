#include "optimizer/search_control.h"

#include <algorithm>

namespace vs {

SearchControl::SearchControl(const OptimizerOptions& options)
    : options_(options), start_(Clock::now()), deadline_(start_), nextReport_(start_) {}

void SearchControl::beginPhase(double from, double to, double share) {
    from_ = from;
    to_ = to;
    phaseFraction_ = 0.0;
    timedOut_ = false;
    hasDeadline_ = options_.timeLimit > 0.0;
    if (hasDeadline_) {
        deadline_ = start_ + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options_.timeLimit * share));
    }
    check();
}

bool SearchControl::stop() {
    // The clock is read only every few hundred calls; a call stands for a node of a search.
    if ((++calls_ & 255u) == 0) check();
    if (options_.workLimit > 0 && ++work_ > options_.workLimit) overWorkLimit_ = true;
    return stopped();
}

bool SearchControl::check() {
    if (options_.cancel && options_.cancel->load(std::memory_order_relaxed)) cancelled_ = true;
    const Clock::time_point now = Clock::now();
    if (hasDeadline_ && now >= deadline_) {
        timedOut_ = true;
        everTimedOut_ = true;
    }
    if (options_.progress && now >= nextReport_ && !cancelled_) {
        progress_.fraction = from_ + (to_ - from_) * std::clamp(phaseFraction_, 0.0, 1.0);
        if (!options_.progress(progress_)) cancelled_ = true;
        nextReport_ = now + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(options_.progressInterval));
    }
    return stopped();
}

}  // namespace vs
