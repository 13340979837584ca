#pragma once
// Checkpoint profiler, a developer tool. Procedures mark checkpoints:
//
//   void FlightList::sortBy(...) {
//       VS_SCOPE("FLIGHTLIST:SORTBY");
//       VS_PROFILER();
//       ...
//       VS_PROFILER("sorted");
//   }
//
// and the second checkpoint writes to the debug output how long the code between the two
// took, with both line numbers. Lines also show when profiled code went a scope deeper or
// came back. It writes only while the profiler switch is on, then even with the trace
// switch off. User-interface thread only; the state is process-wide.

#include <QString>
#include <functional>

#include "foundation/call_stack.h"

namespace vs {

// Off until start-up turns it on ("/PF" on the command line or "profiler" in dev.ini).
bool profilerSwitch();
void setProfilerSwitch(bool on);

// Seconds from which an interval counts as slow and its line starts with "-p! ":
// -1 (the start value) marks none, 0 stands for 10 seconds.
double profilerThreshold();
void setProfilerThreshold(double seconds);

// The time of day in seconds with fractions; tests install their own.
using ProfilerClock = std::function<double()>;
void setProfilerClock(ProfilerClock clock);  // empty restores the system clock

// Where timing lines for the log go (the program log installs a time-stamped writer of
// kind "-"); without one they go to the debug output.
using ProfilerLogWriter = std::function<void(const QString& line)>;
void setProfilerLogWriter(ProfilerLogWriter writer);

// A checkpoint of the innermost scope at its current line. With toLog the timing line
// goes to the log instead of the debug output, with toConsole also to standard output;
// with either the scope and lines are left out of it.
void profiler(const QString& text = QString(), bool toLog = false, bool toConsole = false);

// Forgets the recorded scopes, as at the start of a run (for tests).
void resetProfiler();

}  // namespace vs

// Records the current line in the innermost scope, then calls the profiler; with the
// switch off it costs the one test.
#define VS_PROFILER(...)                 \
    do {                                 \
        if (::vs::profilerSwitch()) {    \
            ::vs::markLine(__LINE__);    \
            ::vs::profiler(__VA_ARGS__); \
        }                                \
    } while (0)
