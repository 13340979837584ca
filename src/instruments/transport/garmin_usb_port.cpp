#include "instruments/transport/garmin_usb_port.h"

#include <QElapsedTimer>

#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/transport/garmin_records.h"
#include "instruments/transport/instrument_trace.h"

namespace vs {

namespace {

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace

QByteArray makeGarminRawUsbString(quint16 packetId, quint8 packetType, const QByteArray& data) {
    QByteArray raw(1, static_cast<char>(packetType));
    raw += QByteArray(3, '\0');
    raw += garmin::uint16Bytes(packetId);
    raw += QByteArray(2, '\0');
    raw += garmin::uint32Bytes(static_cast<quint32>(data.size()));
    raw += data;
    return raw;
}

UsbSerial::UsbSerial(SerialMle* window) : SerialAbstract(window) {}

UsbSerial::~UsbSerial() { destroy(); }

void UsbSerial::traceEvent(const QString& text) const {
    if (instrumentTrace().usbEvents) VS_TRACE(text);
}

void UsbSerial::setCallbackWindow(SerialMle* window) {
    if (window) {
        const SerialPortPtr held = window->device();
        if (held && held.get() != this) {
            held->close(dynamic_cast<PortWindow*>(window->owner()));
        }
        if (const std::shared_ptr<UsbSerial> self = weak_from_this().lock())
            window->setDevice(std::static_pointer_cast<SerialAbstract>(self));
    }
    setWindowToNotify(window);
}

void UsbSerial::init() {
    VS_SCOPE("USBSERIAL:INIT");
    initialized_ = true;
    initialize();
    if (dwUsbPacketSize_ == 0) {
        VS_TRACE(QStringLiteral("Error Initializing Garmin USB Serial Device"));
        return;
    }
    // Stays when the unit does not answer.
    cErrorDesc_ = pdbTxt(14280);
    startSession();
}

bool UsbSerial::initialize() {
    disableEvents();
    if (!device_) device_ = createGarminUsbDevice();
    if (!device_->open()) {
        nLastError_ = device_->errorCode();
        cLastError_ = device_->errorText();
        setError(cLastError_, nLastError_);
        dwUsbPacketSize_ = 0;
        return false;
    }
    dwUsbPacketSize_ = device_->packetSize();
    if (dwUsbPacketSize_ != 0) traceEvent(QStringLiteral("PacketSize ") + QString::number(dwUsbPacketSize_));
    return true;
}

void UsbSerial::startSession() {
    VS_SCOPE("USBSERIAL:STARTSESSION");
    lSessionStarted_ = false;
    SerialMle* window = callbackWindow();
    if (window) window->readingDevice = true;
    readingDevice_ = true;
    if (writeToDevice(garminusb::kPidStartSession, garminusb::kProtocolLayer, {})) {
        QElapsedTimer waited;
        waited.start();
        for (int i = 0;
             i < garminusb::kSessionReads && waited.elapsed() < garminusb::kSessionWaitMs && deviceOpen(); ++i) {
            const UsbPacket p = readFromDevice();
            if (p.packetType == garminusb::kProtocolLayer && p.packetId == garminusb::kPidSessionStarted) {
                lSessionStarted_ = true;
                break;
            }
        }
    }
    VS_TRACE(lSessionStarted_ ? QStringLiteral("Session on ") + guid() + QStringLiteral(" successfully started")
                              : QStringLiteral("Error starting USB session"));
    readingDevice_ = false;
    if (window) window->readingDevice = false;
}

UsbPacket UsbSerial::readFromDevice() {
    UsbPacket packet;
    if (!deviceOpen()) return packet;
    std::lock_guard<std::mutex> lock(deviceReadLock_);
    char piece[garminusb::kInterruptPiece];
    QByteArray head;  // the packet's first piece holds its type and id
    for (int pass = 0; pass < 100; ++pass) {
        std::fill(piece, piece + garminusb::kInterruptPiece, '\0');
        const GarminUsbDevice::Result r =
            device_->readInterrupt(piece, garminusb::kInterruptPiece, garminusb::kWorkerReadMs);
        if (r.status == GarminUsbDevice::Status::Failed) return packet;
        if (head.isEmpty()) head = QByteArray(piece, garminusb::kInterruptPiece);
        if (r.count != garminusb::kInterruptPiece) break;
    }
    packet.packetType = static_cast<quint8>(head.at(0));
    packet.packetId = garmin::uint16At(head, 5);
    if (packet.packetType == garminusb::kProtocolLayer && packet.packetId == garminusb::kPidDataAvailable) {
        QByteArray bulk(garminusb::kBulkBuffer, '\0');
        const GarminUsbDevice::Result r =
            device_->readBulk(bulk.data(), garminusb::kBulkBuffer, garminusb::kWorkerReadMs);
        bulk.truncate(qMax(0, r.count));
        const quint32 size = garmin::uint32At(bulk, 9);
        packet.packetType = garmin::byteAt(bulk, 1);
        packet.packetId = garmin::uint16At(bulk, 5);
        packet.data = bulk.mid(garminusb::kHeaderSize,
                               static_cast<qsizetype>(qMin<quint64>(size, qMax(0, r.count - garminusb::kHeaderSize))));
    }
    return packet;
}

bool UsbSerial::open(const QString& portName, const SerialParameters*, const TimeoutValueSet*, std::optional<quint32>,
                     bool) {
    VS_SCOPE("USBSERIAL:OPEN");
    cPort_ = portName;
    if (!initialized_) init();
    lIsOpen_ = lSessionStarted_;
    if (lIsOpen_)
        cErrorDesc_.clear();
    else if (!deviceOpen())
        setError(cLastError_, nLastError_);
    return lIsOpen_;
}

// ---- the worker ---------------------------------------------------------------------------------

bool UsbSerial::enableEvents(quint32) {
    if (lEventsEnabled_) {
        traceEvent(QStringLiteral("Events already enabled... (") + procNameInfo(1, 1) + QStringLiteral(")"));
        return false;
    }
    if (!deviceOpen()) return false;
    if (worker_) disableEvents();  // a worker that ended by itself
    if (SerialMle* window = callbackWindow()) {
        window->clearQueue();
        window->readingDevice = false;
    }
    readingDevice_ = false;
    worker_ = std::make_unique<Worker>();
    worker_->generation = ++generation_;
    Worker* w = worker_.get();
    try {
        w->thread = std::thread([this, w] { workerLoop(w); });
    } catch (const std::system_error&) {
        traceEvent(QStringLiteral("CreateThread failed in EnableEvent."));
        worker_.reset();
        return false;
    }
    lEventsEnabled_ = true;
    traceEvent(QStringLiteral("Events enabled by ") + procNameInfo(1, 1));
    return true;
}

bool UsbSerial::disableEvents() {
    if (!worker_) {
        traceEvent(QStringLiteral("Events not enabled; cannot disable"));
        lEventsEnabled_ = false;
        return true;
    }
    traceEvent(QStringLiteral("Trying to disable by ") + procNameInfo(1, 1));
    worker_->stop = true;
    // Every read of the worker ends within its time-out, so the join is short.
    if (worker_->thread.joinable()) worker_->thread.join();
    worker_.reset();
    lEventsEnabled_ = false;
    traceEvent(QStringLiteral("Events disabled"));
    return true;
}

void UsbSerial::workerLoop(Worker* worker) {
    worker->ended = false;
    QByteArray assembled;
    char piece[garminusb::kInterruptPiece];
    bool failed = false;
    while (!worker->stop) {
        if (readingDevice_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::fill(piece, piece + garminusb::kInterruptPiece, '\0');
        GarminUsbDevice::Result r;
        {
            std::lock_guard<std::mutex> lock(deviceReadLock_);
            r = device_->readInterrupt(piece, garminusb::kInterruptPiece, garminusb::kWorkerReadMs);
        }
        if (r.status == GarminUsbDevice::Status::Failed) {
            failed = true;
            break;
        }
        if (r.status == GarminUsbDevice::Status::Timeout && r.count == 0) continue;
        // The length counts whole pieces; the size field inside tells the packet's own.
        assembled.append(piece, garminusb::kInterruptPiece);
        if (r.count == garminusb::kInterruptPiece) continue;
        const quint8 type = static_cast<quint8>(assembled.at(0));
        const quint16 id = garmin::uint16At(assembled, 5);
        if (type == garminusb::kProtocolLayer && id == garminusb::kPidDataAvailable) {
            readBulkSeries(worker);  // the announcement itself is not queued
        } else {
            postPacket(worker, assembled, id);
        }
        assembled.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (failed && !worker->stop) {
        const quint64 generation = worker->generation;
        QMetaObject::invokeMethod(this, [this, generation] { deliverWorkerEnded(generation); }, Qt::QueuedConnection);
    }
    worker->ended = true;
}

void UsbSerial::readBulkSeries(Worker* worker) {
    QByteArray buffer(garminusb::kBulkBuffer, '\0');
    QElapsedTimer quiet;
    quiet.start();
    while (!worker->stop) {
        buffer.fill('\0');
        GarminUsbDevice::Result r;
        {
            std::lock_guard<std::mutex> lock(deviceReadLock_);
            r = device_->readBulk(buffer.data(), garminusb::kBulkBuffer, garminusb::kWorkerReadMs);
        }
        if (r.status == GarminUsbDevice::Status::Timeout && r.count == 0) {
            if (quiet.elapsed() < garminusb::kBulkPatienceMs) continue;
            return;
        }
        if (r.status == GarminUsbDevice::Status::Failed || r.count <= 0) return;  // the series ends
        const QByteArray bytes = buffer.left(r.count);
        postPacket(worker, bytes, garmin::uint16At(bytes, 5));
        quiet.restart();
    }
}

void UsbSerial::postPacket(const Worker* worker, const QByteArray& bytes, quint16 id) {
    const quint64 generation = worker->generation;
    QMetaObject::invokeMethod(
        this, [this, generation, bytes, id] { deliverPacket(generation, bytes, id); }, Qt::QueuedConnection);
}

void UsbSerial::deliverPacket(quint64 generation, const QByteArray& bytes, quint16 id) {
    // Packets of a worker before the last start belong to a queue that was emptied.
    if (generation != generation_) return;
    SerialMle* window = callbackWindow();
    if (!window) return;
    window->queueIn(bytes, static_cast<qint16>(id));
    window->dispatch(usbmsg::kPacketQueued, static_cast<quint64>(bytes.size()), id);
}

void UsbSerial::deliverWorkerEnded(quint64 generation) {
    if (generation != generation_) return;
    SerialMle* window = callbackWindow();
    if (window) window->dispatch(usbmsg::kWorkerEnded, 0, 0);
    // The box stops its own device; a port it does not hold stops itself.
    if (!window || window->device().get() != this) disableEvents();
}

// ---- writing ------------------------------------------------------------------------------------

int UsbSerial::write(const QByteArray& frame, bool flushFirst, bool leaveEventsAlone) {
    VS_SCOPE("USBSERIAL:WRITE");
    if (flushFirst) flush();
    if (!leaveEventsAlone) enableEvents(0);
    if (frame.isEmpty()) return 0;
    GarminPacket packet(frame);
    const bool ok = writeGarminPacket(packet);
    std::this_thread::yield();
    if (!ok) {
        const QString why = device_ ? device_->errorText() : QString();
        setError(why.isEmpty() ? why : pdbTxt1(99647, why), device_ ? device_->errorCode() : 0);
    }
    return ok ? static_cast<int>(frame.size()) : 0;
}

bool UsbSerial::flush() {
    if (SerialMle* window = callbackWindow()) window->readPacket();
    return true;
}

bool UsbSerial::writeGarminPacket(GarminPacket& packet) {
    if (instrumentTrace().packets) VS_TRACE(packet.asString());
    return writeToDevice(packet.type(), garminusb::kApplicationLayer, packet.nutzdaten());
}

bool UsbSerial::writeToDevice(quint16 packetId, quint8 packetType, const QByteArray& data) {
    const QByteArray raw = makeGarminRawUsbString(packetId, packetType, data);
    VS_TRACE(QStringLiteral("toolUSB WriteFile ") + hexBytes(raw.left(1)) + QLatin1Char('|') +
             hexBytes(raw.mid(4, 2)) + QLatin1Char('|') + hexBytes(raw.mid(8, 4)) +
             (data.isEmpty() ? QString() : QLatin1Char('|') + hexBytes(data)));
    if (!deviceOpen()) return false;
    const GarminUsbDevice::Result r = device_->writeBulk(raw, garminusb::kWriteMs);
    const bool ok = r.status == GarminUsbDevice::Status::Ok && r.count == raw.size();
    // The unit sees the end of a transfer that fills its last packet only by an empty one.
    if (ok && dwUsbPacketSize_ != 0 && raw.size() % dwUsbPacketSize_ == 0)
        device_->writeBulk(QByteArray(), garminusb::kWriteMs);
    return ok;
}

bool UsbSerial::closePort() {
    if (deviceOpen() && lSessionStarted_) {
        if (lEventsEnabled_ || worker_) disableEvents();
        lIsOpen_ = false;
    }
    return false;
}

void UsbSerial::destroy() {
    disableEvents();
    if (device_) {
        device_->close();
        device_.reset();
    }
    lIsOpen_ = false;
    setWindowToNotify(nullptr);
}

std::shared_ptr<GarminUsbSerial> GarminUsbSerial::create(SerialMle* window) {
    auto port = std::make_shared<GarminUsbSerial>();
    port->setCallbackWindow(window);
    port->init();
    return port;
}

bool garminUsbUnitPresent() {
    VS_SCOPE("GARMINUSBPRESENT");
    const std::shared_ptr<GarminUsbSerial> probe = GarminUsbSerial::create(nullptr);
    const bool present = probe->open(QStringLiteral("USB"), nullptr, nullptr, std::nullopt, false);
    if (!present) VS_TRACE(probe->lastErrorCode(), probe->lastError());
    return present;
}

}  // namespace vs
