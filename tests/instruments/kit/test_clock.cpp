#include "test_clock.h"

#include <QCoreApplication>

namespace vs::kit {

TestClock::TestClock(quint32 start) : now_(start) { setInstrumentClock(this); }

TestClock::~TestClock() { setInstrumentClock(nullptr); }

void TestClock::sleep(int milliseconds) {
    sleeps_.append(milliseconds);
    if (milliseconds > 0) advance(milliseconds);
}

void TestClock::processEvents() {
    ++processEventsCalls_;
    QCoreApplication::processEvents();
    if (onProcessEvents) onProcessEvents();
}

int TestClock::schedule(int ms, std::function<void()> fn) {
    const int id = nextId_++;
    due_.emplace(absolute_ + static_cast<quint64>(qMax(0, ms)), std::make_pair(id, std::move(fn)));
    return id;
}

void TestClock::cancel(int id) {
    for (auto it = due_.begin(); it != due_.end(); ++it)
        if (it->second.first == id) {
            due_.erase(it);
            return;
        }
}

void TestClock::advance(int ms) {
    const quint64 target = absolute_ + static_cast<quint64>(qMax(0, ms));
    while (!due_.empty() && due_.begin()->first <= target) {
        auto it = due_.begin();
        const quint64 at = it->first;
        auto fn = std::move(it->second.second);
        due_.erase(it);
        now_ += static_cast<quint32>(at - absolute_);
        elapsed_ += at - absolute_;
        absolute_ = at;
        if (fn) fn();
    }
    if (target <= absolute_) return;  // a callback's own pauses went further already
    now_ += static_cast<quint32>(target - absolute_);
    elapsed_ += target - absolute_;
    absolute_ = target;
}

}  // namespace vs::kit
