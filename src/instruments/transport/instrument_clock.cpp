#include "instruments/transport/instrument_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vs {

InstrumentClock::~InstrumentClock() = default;

namespace {

class RealClock : public InstrumentClock {
public:
    RealClock() { timer_.start(); }
    quint32 tickCount() override { return static_cast<quint32>(timer_.elapsed()); }
    void sleep(int milliseconds) override {
        if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    QElapsedTimer timer_;
};

InstrumentClock* installed = nullptr;

}  // namespace

InstrumentClock& instrumentClock() {
    static RealClock real;
    return installed ? *installed : real;
}

void setInstrumentClock(InstrumentClock* clock) { installed = clock; }

}  // namespace vs

#include "instruments/transport/instrument_trace.h"

namespace vs {

InstrumentTraceFlags& instrumentTrace() {
    static InstrumentTraceFlags flags;
    return flags;
}

}  // namespace vs
