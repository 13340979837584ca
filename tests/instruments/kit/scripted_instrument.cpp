#include "scripted_instrument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "instruments/transport/serial_parameters.h"

namespace vs::kit {

// ---- ScriptedInstrument ----------------------------------------------------------------

ScriptedInstrument::ScriptedInstrument(InstrumentScript script, TestClock* clock)
    : script_(std::move(script)), clock_(clock), alive_(std::make_shared<bool>(true)) {}

ScriptedInstrument::~ScriptedInstrument() {
    *alive_ = false;
    if (clock_)
        for (int id : scheduled_) clock_->cancel(id);
}

double ScriptedInstrument::seconds() const { return clock_ ? clock_->elapsed() / 1000.0 : 0.0; }

void ScriptedInstrument::emitBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    sent_ += bytes;
    dialogue_.append({false, seconds(), bytes});
    if (send) send(bytes);
}

void ScriptedInstrument::start() {
    for (const ScriptStream& s : script_.streams()) {
        if (!clock_ || s.atMs <= 0) {
            emitBytes(s.bytes);
            continue;
        }
        std::weak_ptr<bool> alive = alive_;
        const QByteArray bytes = s.bytes;
        scheduled_.append(clock_->schedule(s.atMs, [this, alive, bytes] {
            if (auto a = alive.lock(); a && *a) emitBytes(bytes);
        }));
    }
}

void ScriptedInstrument::receive(const QByteArray& bytes) {
    received_ += bytes;
    dialogue_.append({true, seconds(), bytes});
    pending_ += bytes;
    bool matched = true;
    while (matched) {
        matched = false;
        for (ScriptRule& rule : script_.rules()) {
            if (rule.uses == 0 || rule.trigger.isEmpty()) continue;
            const int at = pending_.indexOf(rule.trigger);
            if (at < 0) continue;
            pending_.remove(0, at + rule.trigger.size());
            if (rule.uses > 0) --rule.uses;
            for (int i = 0; i < rule.answers.size(); ++i) {
                const QByteArray answer = rule.answers[i];
                const int delay = rule.delaysMs.value(i, 0);
                if (!clock_ || delay <= 0) {
                    emitBytes(answer);
                } else {
                    std::weak_ptr<bool> alive = alive_;
                    scheduled_.append(clock_->schedule(delay, [this, alive, answer] {
                        if (auto a = alive.lock(); a && *a) emitBytes(answer);
                    }));
                }
            }
            matched = true;
            break;
        }
    }
    if (respond) emitBytes(respond(bytes));
}

// ---- line settings ------------------------------------------------------------------------

LineSettings lineSettingsOf(quint32 baud, int dataBits, int parity, int stopBits, quint32 flags, int xon, int xoff) {
    LineSettings s;
    s.baud = baud;
    s.dataBits = dataBits;
    static const char parities[] = {'N', 'O', 'E', 'M', 'S'};
    s.parity = parity >= 0 && parity <= 4 ? parities[parity] : 'N';
    s.stopBits = stopBits == 2 ? 2 : 1;
    s.flow.crtscts = (flags & dcb::kOutCts) != 0;
    s.flow.ixon = (flags & dcb::kOutX) != 0;
    s.flow.ixoff = (flags & dcb::kInX) != 0;
    s.flow.inpck = (flags & dcb::kParity) != 0 && parity != 0;
    s.flow.vstart = static_cast<quint8>(xon);
    s.flow.vstop = static_cast<quint8>(xoff);
    return s;
}

// ---- PtyInstrument ----------------------------------------------------------------------

PtyInstrument::PtyInstrument(InstrumentScript script, TestClock* clock)
    : instrument_(std::move(script), clock), clock_(clock) {
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    slaveName_ = QString::fromLocal8Bit(name);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { poll(); });
    instrument_.send = [this](const QByteArray& bytes) { sendNow(bytes); };
    instrument_.start();
}

PtyInstrument::~PtyInstrument() {
    closeMaster();
    if (slave_ >= 0) ::close(slave_);
}

LineSettings PtyInstrument::lineSettings() const {
    const auto s = readLineSettings(master_);
    return s ? *s : LineSettings{};
}

void PtyInstrument::sendNow(const QByteArray& bytes) {
    if (master_ < 0) return;
    qsizetype done = 0;
    // Gives up only on a host that has read nothing for two seconds: a slow host (a busy
    // machine) still gets all of it, as from a real instrument.
    QElapsedTimer stalled;
    stalled.start();
    while (done < bytes.size() && stalled.elapsed() < 2000) {
        const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            stalled.restart();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            QCoreApplication::processEvents();  // the host must read before more fits
        }
    }
}

void PtyInstrument::poll() {
    if (master_ < 0) return;
    QByteArray chunk;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        chunk.append(buffer, static_cast<qsizetype>(n));
    }
    if (chunk.isEmpty()) return;
    WriteRecord record;
    record.bytes = chunk;
    record.line = lineSettings();
    record.tick = clock_ ? clock_->tickCount() : 0;
    writes_.append(record);
    instrument_.receive(chunk);
}

void PtyInstrument::closeMaster() {
    if (master_ < 0) return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(master_);
    master_ = -1;
}

bool PtyInstrument::waitFor(const std::function<bool()>& condition, int maxMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > maxMs) return false;
        poll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!condition()) QThread::usleep(500);
    }
    return true;
}

// ---- FakePort -------------------------------------------------------------------------------

FakePort::FakePort(InstrumentScript script, TestClock* clock)
    : instrument_(std::move(script), clock), clock_(clock) {
    instrument_.send = [this](const QByteArray& bytes) { deliver(bytes); };
}

bool FakePort::open(const QString& portName, const SerialParameters* parameters, const TimeoutValueSet* timeouts,
                    std::optional<quint32> dcbFlags, bool applySettings) {
    cPort_ = portName;
    if (failOpen) {
        setError(QStringLiteral("CreateFile ") + portName + QStringLiteral(" failed in Open."), 2);
        return false;
    }
    SerialParametersPtr defaults = SerialParameters::create();
    const SerialParameters& p = parameters ? *parameters : *defaults;
    if (timeouts) timeouts->apply(*this);
    pending_ = lineSettingsOf(static_cast<quint32>(p.baudRate), p.dataBits, p.parity, p.stopBits,
                              dcbFlags.value_or(0), p.xonChar, p.xoffChar);
    if (applySettings) line_ = pending_;
    lIsOpen_ = true;
    instrument_.start();
    return true;
}

bool FakePort::enableEvents(quint32) {
    if (lEventsEnabled_) return false;
    lEventsEnabled_ = true;
    return true;
}

bool FakePort::disableEvents() {
    lEventsEnabled_ = false;
    return true;
}

bool FakePort::closePort() {
    if (!lIsOpen_) {
        if (cErrorDesc_.isEmpty()) cErrorDesc_ = QStringLiteral("invalid handle");
        return false;
    }
    disableEvents();
    flush();
    lIsOpen_ = false;
    return true;
}

QByteArray FakePort::read(int count, bool) {
    const QByteArray out = input_.mid(readPos_, qMax(0, count));
    readPos_ += out.size();
    if (readPos_ > 4096 && readPos_ * 2 > input_.size()) {
        input_.remove(0, readPos_);
        readPos_ = 0;
    }
    return out;
}

int FakePort::write(const QByteArray& data, bool flushFirst, bool) {
    if (data.isEmpty()) return 0;
    if (flushFirst) flush();
    const int index = static_cast<int>(writes.size());
    writes.append({data, flushFirst, line_, clock_ ? clock_->tickCount() : 0});
    if (!lIsOpen_ || index == failWriteAt) {
        setError(QStringLiteral("WriteFile failed in Serial:Write."), 5);
        return 0;
    }
    instrument_.receive(data);
    return static_cast<int>(data.size());
}

bool FakePort::flush() {
    if (!lIsOpen_) return false;
    ++flushes;
    input_.clear();
    readPos_ = 0;
    instrumentClock().sleep(100);
    return true;
}

bool FakePort::setProtocol() {
    if (!lIsOpen_) return false;
    line_ = pending_;
    return true;
}

quint32 FakePort::setBaud(quint32 rate) {
    if (isAcceptedBaudRate(rate)) pending_.baud = rate;
    return pending_.baud;
}

void FakePort::deliver(const QByteArray& bytes) {
    input_ += bytes;
    if (lEventsEnabled_) notifyWindow(commnotify::kCharacters);
}

}  // namespace vs::kit
