#include "instruments/transport/serial_abstract.h"

#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "instruments/transport/serial_mle.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

PortWindow::~PortWindow() = default;

namespace {
std::atomic<bool> messageMode{false};
}

bool globalSerialMessageMode() { return messageMode.load(); }
void setGlobalSerialMessageMode(bool on) { messageMode.store(on); }

bool TimeoutValueSet::apply(SerialAbstract& port) const {
    port.setReadIntervalTimeout(readIntervalTimeout);
    port.setReadTimeoutMultiplier(readTimeoutMultiplier);
    port.setReadTimeoutConstant(readTimeoutConstant);
    port.setWriteTimeoutMultiplier(writeTimeoutMultiplier);
    port.setWriteTimeoutConstant(writeTimeoutConstant);
    return port.setTimeout();
}

SerialAbstract::SerialAbstract(SerialMle* windowToNotify) : pWindowToNotify_(windowToNotify) {}

SerialAbstract::~SerialAbstract() = default;

SerialMle* SerialAbstract::windowToNotify() const { return pWindowToNotify_.data(); }

void SerialAbstract::setWindowToNotify(SerialMle* window) { pWindowToNotify_ = window; }

bool SerialAbstract::open(const QString&, const SerialParameters*, const TimeoutValueSet*,
                          std::optional<quint32>, bool) {
    return false;
}

bool SerialAbstract::close(PortWindow* window) {
    VS_SCOPE("SERIALABSTRACT:CLOSE");
    QString line = QStringLiteral("close ") + portClassName();
    if (!port().isEmpty()) line += QStringLiteral(" ") + port();
    if (window) line += QStringLiteral("; for ") + window->portWindowText();
    VS_TRACE(line);
    if (window) window->showBusyPointer();
    closePort();
    if (window) window->restorePointer();
    return true;
}

QByteArray SerialAbstract::read(int, bool) { return {}; }

int SerialAbstract::write(const QByteArray&, bool, bool) { return 0; }

bool SerialAbstract::getTimeout() {
    if (!handleValid()) return false;
    return true;  // the record is the port's time-outs: nothing to fetch from the device
}

bool SerialAbstract::setTimeout() {
    if (!handleValid()) return false;
    return true;  // reads and writes consult the record itself
}

void SerialAbstract::setError(const QString& description, int code) {
    cErrorDesc_ = description;
    nErrorCode_ = code;
}

void SerialAbstract::notifyWindow(quint16 code) {
    SerialMle* window = pWindowToNotify_.data();
    if (!window) return;
    if (globalSerialMessageMode()) {
        window->commNotify(code);
        return;
    }
    QPointer<SerialMle> guard(window);
    QMetaObject::invokeMethod(
        window,
        [guard, code] {
            if (guard) guard->commNotify(code);
        },
        Qt::QueuedConnection);
}

}  // namespace vs
