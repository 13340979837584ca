#include "recording_comm_dialog.h"

#include <algorithm>

namespace vs::kit {

int FakeListAdapter::firstSelected() const {
    cursor_ = 0;
    return selected.isEmpty() ? 0 : selected.first();
}

int FakeListAdapter::nextSelected() const {
    ++cursor_;
    return cursor_ < selected.size() ? selected[cursor_] : 0;
}

void FakeListAdapter::fillUsing(const QList<LabelledPlace>& entries) {
    filled = entries;
    ++fillCalls;
    places.clear();
    for (const LabelledPlace& e : entries) places.append(e.place);
    selected.clear();
}

RecordingCommDialog::RecordingCommDialog(TestClock* clock) : clock_(clock) { log.setOwner(this); }

RecordingCommDialog::~RecordingCommDialog() {
    if (clock_ && timerId_) clock_->cancel(timerId_);
    log.setOwner(nullptr);
}

bool RecordingCommDialog::connectDriver(const VarioPtr& driver, const SerialPortPtr& port, const QString& portName,
                                        bool readFlights) {
    driver_ = driver;
    port->setWindowToNotify(&log);
    log.setDevice(port);
    driver->setSerialDevice(port);
    driver->setCommControl(&log);
    driver->setCommDialog(this);
    SerialParameters* p = driver->serialParameters();
    setGlobalSerialMessageMode(p && p->serialMessageMode);
    if (p) {
        port->setTransmitBufferSize(static_cast<quint32>(p->transmitBufferSize));
        port->setReceiveBufferSize(static_cast<quint32>(p->receiveBufferSize));
    }
    const bool manuell = driver->hasManuell();
    const auto failed = [&] {
        record(QStringLiteral("connectFailed"));
        log.setTextValue(port->errorDesc());
        return false;
    };
    if (!port->open(portName, p, driver->timeoutValueSet(),
                    p ? std::optional<quint32>(static_cast<quint32>(p->dcbFlags)) : std::nullopt, manuell))
        return failed();
    if (!manuell && !port->setProtocol()) return failed();
    port->enableEvents(driver->eventMask());
    driver->setReadMode(readFlights);
    driver->requestInfo();
    return true;
}

void RecordingCommDialog::closeDevice() {
    record(QStringLiteral("closeDevice"));
    if (log.device()) log.device()->close(this);
}

void RecordingCommDialog::removeSerialDevice() {
    closeDevice();
    log.setDevice(nullptr);
}

void RecordingCommDialog::addFlight(const RawFlightPtr& flight, bool moreFollow) {
    record(QStringLiteral("addFlight(%1,%2)").arg(flight->number()).arg(moreFollow ? "more" : "last"));
    const auto same = std::find_if(flights_.begin(), flights_.end(),
                                   [&](const RawFlightPtr& f) { return f->number() == flight->number(); });
    if (same != flights_.end())
        *same = flight;
    else
        flights_.append(flight);
    std::stable_sort(flights_.begin(), flights_.end(), [](const RawFlightPtr& a, const RawFlightPtr& b) {
        return a->flightDate() != b->flightDate() ? a->flightDate() < b->flightDate() : a->timeStart() < b->timeStart();
    });
    if (!moreFollow) updateFlightList(flight);
}

void RecordingCommDialog::removeFlight(const RawFlightPtr& flight) {
    record(QStringLiteral("removeFlight(%1)").arg(flight ? flight->number() : 0));
    if (flight)
        flights_.removeIf([&](const RawFlightPtr& f) { return f->number() == flight->number(); });
    updateFlightList(nullptr);
}

void RecordingCommDialog::updateFlightList(const RawFlightPtr& flight) {
    record(QStringLiteral("updateFlightList(%1)").arg(flight ? flight->number() : 0));
}

QString RecordingCommDialog::makeIgcFromBRecords(const RawFlightPtr& flight) {
    record(QStringLiteral("makeIgcFromBRecords(%1)").arg(flight ? flight->number() : 0));
    if (igcBuffer_.isEmpty()) {
        igcBuffer_ = QStringLiteral("ERROR");
        return igcBuffer_;
    }
    return QStringLiteral("AXXX test\r\n") + igcBuffer_;
}

void RecordingCommDialog::showTrackPoints(const RawFlightPtr& flight) {
    record(QStringLiteral("showTrackPoints(%1)").arg(flight ? flight->number() : 0));
}

bool RecordingCommDialog::isDateValid(const QDate& date) const {
    return !bisValue.isValid() || (date >= vonValue && date <= bisValue);
}

void RecordingCommDialog::registerTimer(int seconds, bool oneShot) {
    record(QStringLiteral("registerTimer(%1,%2)").arg(seconds).arg(oneShot));
    if (clock_ && timerId_) clock_->cancel(timerId_);
    timerId_ = 0;
    oneShot_ = oneShot;
    timerSeconds_ = seconds;
    if (!clock_) return;
    std::function<void()> fire;
    fire = [this] {
        timerId_ = 0;
        timer();
        if (!oneShot_ && timerId_ == 0) timerId_ = clock_->schedule(timerSeconds_ * 1000, [this] { timer(); });
    };
    timerId_ = clock_->schedule(seconds * 1000, fire);
}

void RecordingCommDialog::unregisterTimer() {
    record(QStringLiteral("unregisterTimer"));
    if (clock_ && timerId_) clock_->cancel(timerId_);
    timerId_ = 0;
}

void RecordingCommDialog::timer() {
    record(QStringLiteral("timer"));
    if (driver_ && driver_->timerActive()) driver_->requestTimeoutAction();
    if (oneShot_) unregisterTimer();
}

void RecordingCommDialog::setValue(int v) {
    progressValue = v;
    record(QStringLiteral("setValue(%1)").arg(v));
}

void RecordingCommDialog::setRange(int minimum, int maximum) {
    rangeMin = minimum;
    rangeMax = maximum;
    record(QStringLiteral("setRange(%1,%2)").arg(minimum).arg(maximum));
}

void RecordingCommDialog::setCurrentItemNo(int position) {
    currentItemNo = position;
    record(QStringLiteral("setCurrentItemNo(%1)").arg(position));
}

ScriptedChooser::ScriptedChooser() = default;  // the scripted interface installs itself

ScriptedChooser::~ScriptedChooser() = default;

int ScriptedChooser::choose(const QString& prompt, const QStringList& choices, int preselected) {
    offers.append({prompt, choices, preselected});
    return ScriptedUi::choose(prompt, choices, preselected);
}

}  // namespace vs::kit
