#include "instruments/transport/serial_port.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <poll.h>

#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/line_settings.h"
#include "instruments/transport/serial_mle.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

namespace {

constexpr int kWriteLimitMs = 1000;
// A read that brought fewer bytes than asked: the text and its caption.
constexpr int kTextShortRead = 99794;
constexpr int kTextShortReadCaption = 99795;
constexpr int kMaxReadCount = 1 << 16;

QSerialPort::Parity qtParity(quint8 parity) {
    switch (parity) {
        case 1: return QSerialPort::OddParity;
        case 2: return QSerialPort::EvenParity;
        case 3: return QSerialPort::MarkParity;
        case 4: return QSerialPort::SpaceParity;
        default: return QSerialPort::NoParity;
    }
}

quint8 dcbParity(QSerialPort::Parity parity) {
    switch (parity) {
        case QSerialPort::OddParity: return 1;
        case QSerialPort::EvenParity: return 2;
        case QSerialPort::MarkParity: return 3;
        case QSerialPort::SpaceParity: return 4;
        default: return 0;
    }
}

// A port is gone when the system has hung it up (its device unplugged, the other end of a
// pseudo-terminal closed: it no longer says how many bytes wait) or its device node has
// gone. Bytes waiting say nothing: an instrument that streams nearly always has some.
bool portGone(int fd, const QString& port) {
    if (fd < 0) return true;
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    if (kernelInputPending(fd) < 0) return true;
    const QString node = port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
    return !port.isEmpty() && !QFileInfo::exists(node);
}

QString hexText(const QByteArray& data) {
    QString s;
    s.reserve(data.size() * 3);
    for (char c : data) s += QStringLiteral("%1 ").arg(static_cast<quint8>(c), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

}  // namespace

Serial::Serial(SerialMle* windowToNotify)
    : SerialAbstract(windowToNotify), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::errorOccurred, this, &Serial::onError);
}

Serial::~Serial() = default;

void Serial::traceLine(const QString& text) const {
    if (instrumentTrace().serialComm) emitTraceLine(text);
}

int Serial::nativeHandle() const { return port_->isOpen() ? static_cast<int>(port_->handle()) : -1; }

// ---- opening and closing -------------------------------------------------------------

bool Serial::open(const QString& portName, const SerialParameters* parameters,
                  const TimeoutValueSet* timeouts, std::optional<quint32> dcbFlags,
                  bool applySettings) {
    VS_SCOPE("SERIAL:OPEN");
    SerialParametersPtr defaults;
    if (!parameters) {
        defaults = SerialParameters::create();
        parameters = defaults.get();
    }
    const TimeoutValueSet defaultTimeouts;
    if (!timeouts) timeouts = &defaultTimeouts;
    cPort_ = portName;
    lIsOpen_ = false;
    vanishedReported_ = false;

    const auto fail = [&](const QString& description) {
        setError(description, static_cast<int>(port_->error()));
        traceLine(configInfo() + QStringLiteral(" - Open failed: ") + cErrorDesc_ +
                  QStringLiteral(" ") + errorCode() + QStringLiteral(" - ") + procNameInfo(1, 1));
        return false;
    };

    if (port_->isOpen()) port_->close();
    port_->setPortName(portName);
    if (!port_->open(QIODevice::ReadWrite))
        return fail(QStringLiteral("CreateFile ") + portName + QStringLiteral(" failed in Open."));
    // Qt's buffer size 0 would mean "unbounded": the queue size keeps it finite.
    port_->setReadBufferSize(qBound<qint64>(kMinQueueSize, dwRxBufferSize_, kMaxQueueSize));
    if (!flush()) return fail(cErrorDesc_);
    if (!timeouts->apply(*this)) return fail(cErrorDesc_);
    if (!getProtocol()) return fail(QStringLiteral("GetProtocol failed failed in Open."));
    setBaud(static_cast<quint32>(parameters->baudRate));
    setParity(static_cast<quint8>(parameters->parity));
    setByteSize(static_cast<quint8>(parameters->dataBits));
    setStopBits(static_cast<quint8>(parameters->stopBits));
    setXonChar(static_cast<quint8>(parameters->xonChar));
    setXoffChar(static_cast<quint8>(parameters->xoffChar));
    setXonLim(static_cast<quint16>(parameters->xonLim));
    setXoffLim(static_cast<quint16>(parameters->xoffLim));
    if (dcbFlags) setFlags(*dcbFlags);
    if (applySettings && !setProtocol()) return fail(QStringLiteral("SetProtocol failed failed in Open."));
    lIsOpen_ = true;
    traceLine(configInfo() + QStringLiteral(" - Opened - ") + procNameInfo(1, 1));
    return true;
}

bool Serial::closePort() {
    VS_SCOPE("SERIAL:_CLOSE");
    if (!port_->isOpen()) {
        if (cErrorDesc_.isEmpty()) cErrorDesc_ = QStringLiteral("invalid handle");
        traceLine(configInfo() + QStringLiteral(" - Close failed: ") + cErrorDesc_ + QStringLiteral(" ") +
                  errorCode() + QStringLiteral(" - ") + procNameInfo(1, 1));
        return false;
    }
    if (lEventsEnabled_ && !disableEvents()) traceLine(cErrorDesc_);
    flush();
    port_->close();
    lIsOpen_ = false;
    traceLine(configInfo() + QStringLiteral(" - Closed - ") + procNameInfo(1, 1));
    return true;
}

QString Serial::errorText() const {
    if (cErrorDesc_.isEmpty()) return {};
    const QString& port = cPort_;
    switch (static_cast<QSerialPort::SerialPortError>(nErrorCode_)) {
        case QSerialPort::DeviceNotFoundError: return pdbTxt1(99602, port);
        case QSerialPort::PermissionError: return pdbTxt1(99603, port);
        case QSerialPort::OpenError: return pdbTxt1(99604, port);
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
        case QSerialPort::ResourceError: return pdbTxt1(99605, port);
        case QSerialPort::UnsupportedOperationError: return pdbTxt1(99606, port);
        case QSerialPort::NotOpenError: return pdbTxt1(99607, port);
        case QSerialPort::TimeoutError: return pdbTxt1(99609, port);
        default: return pdbTxt2(99608, port, errorCode());
    }
}

// ---- reading and writing -------------------------------------------------------------

void Serial::pull(int ms) {
    if (!port_->isOpen()) return;
    // Qt may hand readyRead out from inside the wait; the log box takes care of a
    // notification that arrives while the driver is still handling the previous one.
    port_->waitForReadyRead(ms);
}

QByteArray Serial::read(int count, bool quiet) {
    VS_SCOPE("SERIAL:READ");
    if (!port_->isOpen()) return {};
    count = qBound(1, count, kMaxReadCount);
    if (port_->bytesAvailable() < count && kernelInputPending(nativeHandle()) > 0) pull(0);
    const CommTimeouts& t = timeouts_;
    const bool immediate = t.readIntervalTimeout == 0xFFFFFFFFu && t.readTimeoutMultiplier == 0 &&
                           t.readTimeoutConstant == 0;
    if (port_->bytesAvailable() < count && !immediate && !vanishedReported_) {
        const qint64 total = qint64(t.readTimeoutMultiplier) * count + t.readTimeoutConstant;
        QElapsedTimer timer;
        timer.start();
        while (port_->isOpen() && port_->bytesAvailable() < count && timer.elapsed() < total &&
               !vanishedReported_)
            if (!port_->waitForReadyRead(static_cast<int>(total - timer.elapsed()))) break;
    }
    const QByteArray data = port_->read(count);
    if (data.isEmpty() && port_->error() != QSerialPort::NoError &&
        port_->error() != QSerialPort::TimeoutError) {
        setError(QStringLiteral("ReadFile failed in Serial:ReadCommBlock(1)."), static_cast<int>(port_->error()));
        VS_TRACE(cErrorDesc_, nErrorCode_);
        return {};
    }
    if (!data.isEmpty() && data.size() < count && !quiet)
        ui().messageBox(pdbTxt(kTextShortRead), pdbTxt(kTextShortReadCaption), mb::kOk);
    return data;
}

int Serial::write(const QByteArray& data, bool flushFirst, bool) {
    VS_SCOPE("SERIAL:WRITE");
    if (data.isEmpty()) return 0;
    if (instrumentTrace().serialComm) {
        QString shown = QString::fromLatin1(data);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
        emitTraceLine(QStringLiteral("serRequest (") + QString::number(baud()) + QStringLiteral(") ") + shown);
        emitTraceLine(hexText(data));
    }
    if (flushFirst) flush();
    if (!port_->isOpen()) {
        setError(QStringLiteral("WriteFile failed in Serial:Write."), static_cast<int>(QSerialPort::NotOpenError));
        return 0;
    }
    port_->clearError();
    const qint64 taken = port_->write(data);
    if (taken < 0) {
        setError(QStringLiteral("WriteFile failed in Serial:Write."), static_cast<int>(port_->error()));
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    while (port_->bytesToWrite() > 0 && timer.elapsed() < kWriteLimitMs) {
        if (!port_->waitForBytesWritten(static_cast<int>(kWriteLimitMs - timer.elapsed()))) break;
    }
    const auto error = port_->error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
        port_->clear(QSerialPort::Output);
        setError(QStringLiteral("WriteFile failed in Serial:Write."), static_cast<int>(error));
        return 0;
    }
    int written = static_cast<int>(taken);
    if (port_->bytesToWrite() > 0) {
        // Not done within the limit: the rest is cancelled and the write counts as none.
        port_->clear(QSerialPort::Output);
        written = 0;
    }
    if (written != data.size())
        setError(QStringLiteral("Error writing to device."), static_cast<int>(port_->error()));
    return written;
}

bool Serial::flush() {
    VS_SCOPE("SERIAL:FLUSH");
    if (!port_->isOpen()) return false;
    // A write returns once the device has taken its bytes: what the kernel still sends of a
    // command written just before is no pending output, and purging it would cut the
    // command off (at 4800 baud a sentence takes some 40 ms). Only the input is discarded.
    const bool ok = port_->clear(QSerialPort::Input);
    if (ok)
        instrumentClock().sleep(100);
    else
        setError(QStringLiteral("PurgeComm failed."), static_cast<int>(port_->error()));
    if (instrumentTrace().serialComm) {
        traceLine(configInfo() + (ok ? QStringLiteral(" - Purged - ")
                                     : QStringLiteral(" - Purge failed: ") + cErrorDesc_ + QStringLiteral(" ") +
                                           errorCode() + QStringLiteral(" - ")) +
                  procNameInfo(1, 1));
        traceLine(asString());
    }
    return ok;
}

quint32 Serial::receiverPending() {
    if (!port_->isOpen()) return 0;
    return static_cast<quint32>(port_->bytesAvailable() + std::max(0, kernelInputPending(nativeHandle())));
}

// ---- device settings -----------------------------------------------------------------

bool Serial::setProtocol() {
    VS_SCOPE("SERIAL:SETPROTOCOL");
    if (!port_->isOpen()) return false;
    const auto refused = [&] {
        setError(QStringLiteral("SetCommState failed in SetProtocol:") + QString::number(nativeHandle()),
                 static_cast<int>(port_->error()));
        return false;
    };
    const int fd = nativeHandle();
    if (!port_->setBaudRate(static_cast<qint32>(dcb_.baudRate))) {
        port_->clearError();
        if (!setSpeedTermios2(fd, dcb_.baudRate)) return refused();
    }
    const int bits = dcb_.byteSize >= 5 && dcb_.byteSize <= 8 ? dcb_.byteSize : 8;
    if (!port_->setDataBits(static_cast<QSerialPort::DataBits>(bits))) return refused();
    if (!port_->setParity(qtParity(dcb_.parity))) return refused();
    const auto stop = dcb_.stopBits == 2   ? QSerialPort::TwoStop
                      : dcb_.stopBits == 1 ? QSerialPort::OneAndHalfStop
                                           : QSerialPort::OneStop;
    if (!port_->setStopBits(stop)) {
        // Linux has no one and a half stop bits: one stands in.
        port_->clearError();
        port_->setStopBits(QSerialPort::OneStop);
    }
    const bool hardware = (dcb_.flags & dcb::kOutCts) != 0;
    if (!port_->setFlowControl(hardware ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl))
        return refused();
    FlowSettings flow;
    flow.crtscts = hardware;
    flow.ixon = (dcb_.flags & dcb::kOutX) != 0;
    flow.ixoff = (dcb_.flags & dcb::kInX) != 0;
    flow.inpck = (dcb_.flags & dcb::kParity) != 0 && dcb_.parity != 0;
    flow.vstart = dcb_.xonChar;
    flow.vstop = dcb_.xoffChar;
    if (!applyFlowSettings(fd, flow)) return refused();
    applyLineSignals();
    const quint32 notApplied = dcb_.flags & (dcb::kOutDsr | dcb::kDsrSensitivity | dcb::kTxContinueOnXoff |
                                              dcb::kErrorChar | dcb::kNullStrip | dcb::kAbortOnError);
    if (notApplied) traceLine(QStringLiteral("DCB bits kept, not applied: 0x") + QString::number(notApplied, 16));
    return true;
}

void Serial::applyLineSignals() {
    const bool dtr = (dcb_.flags & (dcb::kDtrEnable | dcb::kDtrHandshake)) != 0;
    if (!port_->setDataTerminalReady(dtr)) {
        traceLine(QStringLiteral("DTR not set on ") + cPort_ + QStringLiteral(": ") + port_->errorString());
        port_->clearError();
    }
    if ((dcb_.flags & dcb::kOutCts) == 0) {
        const bool rts = (dcb_.flags & (dcb::kRtsEnable | dcb::kRtsHandshake)) != 0;
        if (!port_->setRequestToSend(rts)) {
            traceLine(QStringLiteral("RTS not set on ") + cPort_ + QStringLiteral(": ") + port_->errorString());
            port_->clearError();
        }
    }
}

bool Serial::getProtocol() {
    if (!port_->isOpen()) return false;
    const int fd = nativeHandle();
    const quint32 speed = speedTermios2(fd);
    dcb_.baudRate = speed ? speed : static_cast<quint32>(port_->baudRate());
    dcb_.byteSize = static_cast<quint8>(port_->dataBits());
    dcb_.parity = dcbParity(port_->parity());
    dcb_.stopBits = port_->stopBits() == QSerialPort::TwoStop ? 2 : 0;
    const auto flow = readFlowSettings(fd);
    if (!flow) {
        setError(QStringLiteral("GetCommState failed in GetProtocol."), static_cast<int>(port_->error()));
        return false;
    }
    const auto put = [this](quint32 bit, bool on) { setFlag(bit, on); };
    put(dcb::kOutCts | dcb::kRtsHandshake, flow->crtscts);
    put(dcb::kOutX, flow->ixon);
    put(dcb::kInX, flow->ixoff);
    put(dcb::kParity, flow->inpck);
    dcb_.xonChar = flow->vstart;
    dcb_.xoffChar = flow->vstop;
    return true;
}

// ---- DCB properties ------------------------------------------------------------------

quint32 Serial::setBaud(quint32 rate) {
    if (isAcceptedBaudRate(rate)) dcb_.baudRate = rate;
    return dcb_.baudRate;
}

quint8 Serial::setByteSize(quint8 bits) {
    if (bits >= 5 && bits <= 8) dcb_.byteSize = bits;
    return dcb_.byteSize;
}

quint8 Serial::setParity(quint8 parity) {
    if (parity <= 4) dcb_.parity = parity;
    return dcb_.parity;
}

quint8 Serial::setStopBits(quint8 stopBits) {
    if (stopBits <= 2) dcb_.stopBits = stopBits;
    return dcb_.stopBits;
}

bool Serial::setFlag(quint32 mask, bool on) {
    if (on)
        dcb_.flags |= mask;
    else
        dcb_.flags &= ~mask;
    return (dcb_.flags & mask) == mask;
}

bool Serial::fXoffTx() const { return dcb_.flags & dcb::kTxContinueOnXoff; }
bool Serial::setFXoffTx(bool on) { return setFlag(dcb::kTxContinueOnXoff, on); }
bool Serial::fOutX() const { return dcb_.flags & dcb::kOutX; }
bool Serial::setFOutX(bool on) { return setFlag(dcb::kOutX, on); }
bool Serial::fInX() const { return dcb_.flags & dcb::kInX; }
bool Serial::setFInX(bool on) { return setFlag(dcb::kInX, on); }

Serial& Serial::resetXonXoff() {
    dcb_.xonChar = 17;
    dcb_.xoffChar = 19;
    dcb_.xonLim = 8192;
    dcb_.xoffLim = 2048;
    return *this;
}

// ---- diagnostic texts ----------------------------------------------------------------

QString Serial::configInfo() const {
    return QString::number(dcb_.baudRate) + QLatin1Char(',') + QString::number(dcb_.byteSize) + QLatin1Char(',') +
           (dcb_.parity == 0 ? QStringLiteral("N") : QString::number(dcb_.parity)) + QLatin1Char(',') +
           QString::number(dcb_.stopBits) + QStringLiteral(" on ") + port();
}

QString Serial::dcbInfo() {
    getProtocol();
    const QString crlf = QStringLiteral("\r\n");
    QString s = QString::number(dcb_.flags) + QLatin1Char(':') + crlf;
    const struct {
        const char* label;
        quint32 bit;
    } rows[] = {{"Binary         ", dcb::kBinary},         {"Parity         ", dcb::kParity},
                {"OutCTSFlow     ", dcb::kOutCts},         {"OutDSRFlow     ", dcb::kOutDsr},
                {"DSRSensitivity ", dcb::kDsrSensitivity}, {"ContinueOnXOff ", dcb::kTxContinueOnXoff},
                {"Xon/Xoff out   ", dcb::kOutX},           {"Xon/Xoff in    ", dcb::kInX},
                {"Errorchar      ", dcb::kErrorChar},      {"Null stripping ", dcb::kNullStrip},
                {"AbortOnErr     ", dcb::kAbortOnError}};
    for (const auto& r : rows)
        s += QLatin1String(r.label) + ((dcb_.flags & r.bit) ? QStringLiteral("ON") : QStringLiteral("OFF")) + crlf;
    return s;
}

QString Serial::asString() const {
    const auto label = [](const char* text) { return QString::fromLatin1(text).leftJustified(31, QLatin1Char(' ')); };
    const auto n = [](qint64 v) { return QString::number(v); };
    const CommTimeouts& t = timeouts_;
    QStringList lines;
    lines << label("Serial") + QStringLiteral("Port ") + port();
    lines << label("IOCTL_SERIAL_SET_BAUD_RATE") + QStringLiteral("Rate ") + n(dcb_.baudRate);
    lines << label("IOCTL_SERIAL_SET_LINE_CONTROL") + QStringLiteral("StopBits: ") + n(dcb_.stopBits) +
                 QStringLiteral(" Parity: ") + (dcb_.parity == 0 ? QStringLiteral("NONE") : QStringLiteral("?")) +
                 QStringLiteral(" WordLength: ") + n(dcb_.byteSize);
    lines << label("IOCTL_SERIAL_SET_CHAR") + QStringLiteral("XON:") + n(dcb_.xonChar) + QStringLiteral(" XOFF:") +
                 n(dcb_.xoffChar);
    lines << label("IOCTL_SERIAL_SET_HANDFLOW") + n(dcb_.flags) + QStringLiteral(" XonLimit: ") + n(dcb_.xonLim) +
                 QStringLiteral(" XoffLimit: ") + n(dcb_.xoffLim);
    lines << label("IOCTL_SERIAL_SET_QUEUE_SIZE") + QStringLiteral("InSize: ") + n(dwRxBufferSize_) +
                 QStringLiteral(" OutSize: ") + n(dwTxBufferSize_);
    lines << label("IOCTL_SERIAL_SET_TIMEOUTS") + QStringLiteral("RI:") +
                 (t.readIntervalTimeout == 0xFFFFFFFFu ? QStringLiteral("-1") : n(t.readIntervalTimeout)) +
                 QStringLiteral(" RM:") + n(t.readTimeoutMultiplier) + QStringLiteral(" RC:") +
                 n(t.readTimeoutConstant) + QStringLiteral(" WM:") + n(t.writeTimeoutMultiplier) +
                 QStringLiteral(" WC:") + n(t.writeTimeoutConstant);
    return lines.join(QStringLiteral("\r\n"));
}

// ---- notifications -------------------------------------------------------------------

bool Serial::enableEvents(quint32 eventMask) {
    if (lEventsEnabled_) return false;
    eventMask_ = eventMask;
    connect(port_, &QSerialPort::readyRead, this, &Serial::onReadyRead, Qt::UniqueConnection);
    lEventsEnabled_ = true;
    return true;
}

bool Serial::disableEvents() {
    if (!lEventsEnabled_) return true;
    disconnect(port_, &QSerialPort::readyRead, this, &Serial::onReadyRead);
    lEventsEnabled_ = false;
    return true;
}

bool Serial::setCommMask(quint32 eventMask) {
    eventMask_ = eventMask;
    return port_->isOpen();
}

void Serial::onReadyRead() {
    if (!lEventsEnabled_ || (eventMask_ & commnotify::kCharacters) == 0) return;
    notifyWindow(commnotify::kCharacters);
}

void Serial::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    // A notification whose bytes a read or a purge had already taken finds nothing to read:
    // Qt takes the empty read (or an interrupted one) for a failure, with the text of
    // whatever error the last system call left behind, and may stop reading. Only a port
    // that is gone is lost; on one that is there reading goes on, with the bytes that wait.
    if (!portGone(nativeHandle(), cPort_)) {
        port_->clearError();
        port_->setReadBufferSize(port_->readBufferSize());
        if (lEventsEnabled_ && (eventMask_ & commnotify::kCharacters) != 0 && receiverPending() > 0)
            notifyWindow(commnotify::kCharacters);
        return;
    }
    if (vanishedReported_) return;
    vanishedReported_ = true;
    traceLine(QStringLiteral("serial port ") + cPort_ + QStringLiteral(" stopped: ") + port_->errorString());
    if (lEventsEnabled_) notifyWindow(commnotify::kWaitFailed);
}

}  // namespace vs
