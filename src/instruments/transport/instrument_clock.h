#pragma once
// Time as the instrument code sees it: the tick count that read-mode and request time-outs
// measure, the blocking pauses between sentences and after a purge, and the call that lets
// waiting window messages run during an upload. The program uses the real clock; tests
// install one they advance by hand, so no test sleeps.
//
// User-interface thread only.

#include <QtGlobal>

namespace vs {

class InstrumentClock {
public:
    virtual ~InstrumentClock();
    // Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
    virtual quint32 tickCount() = 0;
    // A blocking pause.
    virtual void sleep(int milliseconds) = 0;
    // Lets the user interface handle the events that wait.
    virtual void processEvents() = 0;
};

// The installed clock; the real one until a test installs its own.
InstrumentClock& instrumentClock();
// Installs a clock (not owned); nullptr restores the real one.
void setInstrumentClock(InstrumentClock* clock);

}  // namespace vs
