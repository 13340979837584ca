#pragma once
// Limits and progress of one optimiser run: the time limit, the cancel flag and the progress
// callback, checked by the searches now and then.

#include <chrono>
#include <cstdint>

#include "optimizer/contest_optimizer.h"

namespace vs {

class SearchControl {
public:
    explicit SearchControl(const OptimizerOptions& options);

    // A phase of the run: its work takes the overall progress from `from` to `to`, and it
    // ends at the latest `share` of the time limit after the start of the run.
    void beginPhase(double from, double to, double share);
    // True when the phase must end now: the deadline passed, the work limit was used up,
    // or the run was cancelled.
    bool stop();
    // True when the current phase was stopped before its end.
    bool stopped() const { return cancelled_ || timedOut_ || overWorkLimit_; }
    bool cancelled() const { return cancelled_; }
    bool everTimedOut() const { return everTimedOut_; }
    bool overWorkLimit() const { return overWorkLimit_; }

    void setPhaseFraction(double f) { phaseFraction_ = f; }
    OptimizerProgress& best() { return progress_; }

private:
    bool check();

    using Clock = std::chrono::steady_clock;
    const OptimizerOptions& options_;
    Clock::time_point start_;
    Clock::time_point deadline_;
    Clock::time_point nextReport_;
    bool hasDeadline_ = false;
    unsigned calls_ = 0;
    std::uint64_t work_ = 0;
    bool overWorkLimit_ = false;
    bool cancelled_ = false;
    bool timedOut_ = false;
    bool everTimedOut_ = false;
    double from_ = 0.0;
    double to_ = 1.0;
    double phaseFraction_ = 0.0;
    OptimizerProgress progress_;
};

}  // namespace vs
