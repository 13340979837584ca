#include "fake_garmin_usb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>

#include "instruments/transport/garmin_records.h"
#include "instruments/transport/garmin_usb_port.h"

namespace vs::kit {

struct FakeGarminUsb::State {
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<QByteArray> interruptPieces;  // each at most 64 bytes
    std::deque<QByteArray> bulk;             // an empty entry is a zero-length read
    QByteArray idlePacket;
    bool unplugged = false;
    QList<QByteArray> writes;
    int opens = 0;
    int closes = 0;
    int alive = 0;
    // Read on the writer's thread, outside the lock.
    FakeGarminUsb* owner = nullptr;
};

namespace {

class FakeDevice : public GarminUsbDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeGarminUsb::State> state) : state_(std::move(state)) {
        std::lock_guard<std::mutex> l(state_->lock);
        ++state_->alive;
    }
    ~FakeDevice() override {
        close();
        std::lock_guard<std::mutex> l(state_->lock);
        --state_->alive;
    }

    bool open() override {
        std::lock_guard<std::mutex> l(state_->lock);
        FakeGarminUsb* unit = state_->owner;
        ++state_->opens;
        if (!unit || !unit->present) {
            setError(-4, QStringLiteral("No Garmin unit is connected by USB."));
            return false;
        }
        packetSize_ = unit->packetSize;
        open_ = true;
        return true;
    }
    void close() override {
        if (!open_) return;
        std::lock_guard<std::mutex> l(state_->lock);
        ++state_->closes;
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    quint16 packetSize() const override { return open_ ? packetSize_ : 0; }

    Result readInterrupt(char* buffer, int size, int timeoutMs) override {
        std::unique_lock<std::mutex> l(state_->lock);
        const auto ready = [&] {
            return state_->unplugged || !state_->interruptPieces.empty() || !state_->idlePacket.isEmpty();
        };
        if (!state_->changed.wait_for(l, std::chrono::milliseconds(timeoutMs), ready)) return {Status::Timeout, 0};
        if (state_->unplugged) return fail();
        QByteArray piece;
        if (!state_->interruptPieces.empty()) {
            piece = state_->interruptPieces.front();
            state_->interruptPieces.pop_front();
        } else {
            piece = state_->idlePacket.left(garminusb::kInterruptPiece);
        }
        const int n = qMin(size, static_cast<int>(piece.size()));
        std::copy(piece.constData(), piece.constData() + n, buffer);
        return {Status::Ok, n};
    }

    Result readBulk(char* buffer, int size, int timeoutMs) override {
        std::unique_lock<std::mutex> l(state_->lock);
        const auto ready = [&] { return state_->unplugged || !state_->bulk.empty(); };
        if (!state_->changed.wait_for(l, std::chrono::milliseconds(timeoutMs), ready)) return {Status::Timeout, 0};
        if (state_->unplugged) return fail();
        const QByteArray packet = state_->bulk.front();
        state_->bulk.pop_front();
        const int n = qMin(size, static_cast<int>(packet.size()));
        std::copy(packet.constData(), packet.constData() + n, buffer);
        return {Status::Ok, n};
    }

    Result writeBulk(const QByteArray& bytes, int) override {
        FakeGarminUsb* unit = nullptr;
        {
            std::lock_guard<std::mutex> l(state_->lock);
            if (state_->unplugged || !open_) return fail();
            state_->writes.append(bytes);
            unit = state_->owner;
        }
        if (unit && !bytes.isEmpty()) {
            if (unit->answerSession && bytes.size() >= 6 && bytes.at(0) == 0 &&
                FakeGarminUsb::appId(bytes) == garminusb::kPidStartSession)
                unit->interrupt(FakeGarminUsb::protocol(garminusb::kPidSessionStarted, QByteArray("\x2A\x00\x00\x00", 4)));
            else if (unit->onWrite)
                unit->onWrite(bytes);
        }
        return {Status::Ok, static_cast<int>(bytes.size())};
    }

private:
    Result fail() {
        setError(-1, QStringLiteral("Input/Output Error"));
        return {Status::Failed, 0};
    }

    std::shared_ptr<FakeGarminUsb::State> state_;
    bool open_ = false;
    quint16 packetSize_ = 0;
};

}  // namespace

bool waitUntil(const std::function<bool()>& condition, int maxMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > maxMs) return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

FakeGarminUsb::FakeGarminUsb() : state_(std::make_shared<State>()) {
    state_->owner = this;
    std::shared_ptr<State> state = state_;
    setGarminUsbDeviceFactory([state] { return std::make_unique<FakeDevice>(state); });
}

FakeGarminUsb::~FakeGarminUsb() {
    setGarminUsbDeviceFactory({});
    std::lock_guard<std::mutex> l(state_->lock);
    state_->owner = nullptr;
}

void FakeGarminUsb::interrupt(const QByteArray& usbPacket) {
    {
        std::lock_guard<std::mutex> l(state_->lock);
        for (qsizetype at = 0; at < usbPacket.size(); at += garminusb::kInterruptPiece)
            state_->interruptPieces.push_back(usbPacket.mid(at, garminusb::kInterruptPiece));
        // A packet of exactly 64 bytes is ended by a short read.
        if (usbPacket.size() % garminusb::kInterruptPiece == 0) state_->interruptPieces.push_back(QByteArray());
    }
    state_->changed.notify_all();
}

void FakeGarminUsb::announce(const QList<QByteArray>& usbPackets) {
    {
        std::lock_guard<std::mutex> l(state_->lock);
        for (const QByteArray& p : usbPackets) state_->bulk.push_back(p);
        state_->bulk.push_back(QByteArray());
    }
    interrupt(protocol(garminusb::kPidDataAvailable));
}

void FakeGarminUsb::setIdlePacket(const QByteArray& usbPacket) {
    {
        std::lock_guard<std::mutex> l(state_->lock);
        state_->idlePacket = usbPacket;
    }
    state_->changed.notify_all();
}

void FakeGarminUsb::unplug() {
    {
        std::lock_guard<std::mutex> l(state_->lock);
        state_->unplugged = true;
    }
    state_->changed.notify_all();
}

QList<QByteArray> FakeGarminUsb::writes() const {
    std::lock_guard<std::mutex> l(state_->lock);
    return state_->writes;
}

int FakeGarminUsb::opens() const {
    std::lock_guard<std::mutex> l(state_->lock);
    return state_->opens;
}

int FakeGarminUsb::closes() const {
    std::lock_guard<std::mutex> l(state_->lock);
    return state_->closes;
}

int FakeGarminUsb::devicesAlive() const {
    std::lock_guard<std::mutex> l(state_->lock);
    return state_->alive;
}

QByteArray FakeGarminUsb::app(quint16 id, const QByteArray& data) {
    return makeGarminRawUsbString(id, garminusb::kApplicationLayer, data);
}

QByteArray FakeGarminUsb::protocol(quint16 id, const QByteArray& data) {
    return makeGarminRawUsbString(id, garminusb::kProtocolLayer, data);
}

quint16 FakeGarminUsb::appId(const QByteArray& usbPacket) { return garmin::uint16At(usbPacket, 5); }

QByteArray FakeGarminUsb::appData(const QByteArray& usbPacket) {
    return usbPacket.mid(garminusb::kHeaderSize, static_cast<qsizetype>(garmin::uint32At(usbPacket, 9)));
}

}  // namespace vs::kit
