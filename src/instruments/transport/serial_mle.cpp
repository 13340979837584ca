#include "instruments/transport/serial_mle.h"

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_port.h"

namespace vs {

PortEventReceiver::~PortEventReceiver() = default;
SerialMleOwner::~SerialMleOwner() = default;

namespace {
// A driver that keeps finding more bytes is served again, but never endlessly.
constexpr int kMaxRepeats = 64;
}

UsbPacket UsbPacket::fromRaw(const QByteArray& raw) {
    const auto byte = [&](int i) -> quint8 { return i < raw.size() ? static_cast<quint8>(raw[i]) : 0; };
    UsbPacket p;
    p.packetType = byte(0);
    p.packetId = byte(4);
    const quint32 size = byte(8) | (quint32(byte(9)) << 8) | (quint32(byte(10)) << 16) | (quint32(byte(11)) << 24);
    if (raw.size() > 12) p.data = raw.mid(12, static_cast<qsizetype>(qMin<quint64>(size, raw.size() - 12)));
    return p;
}

QString UsbPacket::asString() const {
    return QStringLiteral("Packet Type ") + QString::number(packetType) + QStringLiteral(" / Packet ID ") +
           QString::number(packetId) + QStringLiteral(" = '") + QString::fromLatin1(data.left(40)) +
           QStringLiteral("...'");
}

SerialMle::SerialMle(SerialMleOwner* owner, QObject* parent) : QObject(parent), owner_(owner) {
    oComm_ = std::make_shared<Serial>(this);
    clearQueue();
}

SerialMle::~SerialMle() {
    clearQueue();
    if (oComm_ && oComm_->windowToNotify() == this) oComm_->setWindowToNotify(nullptr);
}

SerialPortPtr SerialMle::setDevice(SerialPortPtr port) {
    oComm_ = std::move(port);
    return oComm_;
}

void SerialMle::setTextValue(const QString& text) {
    text_ = text;
    emit textChanged(text_, textColor_);
}

void SerialMle::setTextColor(int colour) { textColor_ = colour; }

void SerialMle::dispatch(quint32 message, quint64 wParam, qint64 lParam) {
    VS_SCOPE("SERIALMLE:DISPATCH");
    switch (message) {
        case usbmsg::kWorkerEnded:
            if (owner_) owner_->repaintNow();
            if (instrumentTrace().serialComm)
                emitTraceLine(QStringLiteral("USB Worker thread") +
                              (lParam == 0 ? QStringLiteral(" finished") : QStringLiteral(" recvd WorkerMustStop msg")));
            if (oComm_) oComm_->disableEvents();
            return;
        case usbmsg::kPacketQueued:
            if (owner_) owner_->repaintNow();
            if (instrumentTrace().serialComm)
                emitTraceLine(QStringLiteral("Worker thread created ") + QString::number(wParam) +
                              QStringLiteral(" byte packet type ") + QString::number(lParam));
            readPacket();
            return;
        case commnotify::kMessage: {
            if (owner_) owner_->repaintNow();
            PortEventReceiver* driver = vario();
            if (!driver) {
                zulErrorBox(pdbTxt(14360), QString());
                return;
            }
            const auto code = static_cast<quint16>(wParam);
            if (inDriver_) {
                notifyAgain_ = true;
                againCode_ = code;
                return;
            }
            inDriver_ = true;
            quint16 next = code;
            for (int round = 0; round < kMaxRepeats; ++round) {
                notifyAgain_ = false;
                driver = vario();
                if (!driver || !driver->receiveMode()) break;
                driver->readDataSet(next);
                if (!notifyAgain_) break;
                next = againCode_;
            }
            inDriver_ = false;
            return;
        }
        default:
            return;
    }
}

void SerialMle::readPacket() {
    PortEventReceiver* driver = vario();
    if (driver && driver->hasReadPacket()) driver->readPacket(*this);
}

void SerialMle::queueIn(const QByteArray& bytes, qint16 tag) {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back({bytes, tag});
}

std::optional<UsbPacket> SerialMle::queueOut() {
    std::lock_guard<std::mutex> lock(queueLock_);
    if (queue_.empty()) return std::nullopt;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    return UsbPacket::fromRaw(item.bytes);
}

void SerialMle::clearQueue() {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.clear();
}

quint32 SerialMle::packetsInQueue() const {
    std::lock_guard<std::mutex> lock(queueLock_);
    return static_cast<quint32>(queue_.size());
}

QString SerialMle::queueInfo() const {
    std::lock_guard<std::mutex> lock(queueLock_);
    QString s = QString::number(queue_.size());
    for (const Item& item : queue_)
        s += QStringLiteral(" ") + QString::number(item.tag) + QStringLiteral("(") +
             QString::number(item.bytes.size()) + QStringLiteral(")");
    return s;
}

}  // namespace vs
