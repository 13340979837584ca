#pragma once
// TestClock: the instrument clock for tests. Installed while it lives. Time stands still
// until the test advances it; sleep() advances it at once (no real sleeping) and records
// each pause; scheduled callbacks (answers with a delay, the dialog's request timer) run
// when their time comes, in time order.
//
//   vs::kit::TestClock clock;              // installed
//   clock.schedule(500, [&] { ... });       // 500 ms from now
//   clock.advance(2000);                    // runs what falls due
//   EXPECT_EQ(clock.sleeps(), (QList<int>{100, 50}));

#include <QList>
#include <functional>
#include <map>

#include "instruments/transport/instrument_clock.h"

namespace vs::kit {

class TestClock : public InstrumentClock {
public:
    // start: the first tick count (to test the 32-bit wrap, start near 0xFFFFFFFF).
    explicit TestClock(quint32 start = 1000);
    ~TestClock() override;

    quint32 tickCount() override { return now_; }
    // Advances the clock by the pause (running what falls due) and records it.
    void sleep(int milliseconds) override;
    // Lets Qt deliver posted events (queued notifications) and counts the call.
    void processEvents() override;

    // Runs fn when the clock reaches now + ms; answers an id for cancel().
    int schedule(int ms, std::function<void()> fn);
    void cancel(int id);
    // Moves time forward, running every callback that falls due on the way.
    void advance(int ms);

    quint64 elapsed() const { return elapsed_; }  // ms advanced since construction
    const QList<int>& sleeps() const { return sleeps_; }
    void clearSleeps() { sleeps_.clear(); }
    int processEventsCalls() const { return processEventsCalls_; }
    // Extra work to do on each processEvents() (a pseudo-terminal's I/O, for example).
    std::function<void()> onProcessEvents;

private:
    quint32 now_;
    quint64 elapsed_ = 0;
    quint64 absolute_ = 0;
    int nextId_ = 1;
    std::multimap<quint64, std::pair<int, std::function<void()>>> due_;
    QList<int> sleeps_;
    int processEventsCalls_ = 0;
};

}  // namespace vs::kit
