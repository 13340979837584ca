#pragma once
// FakeGarminUsb: a Garmin unit on USB without a bus. While it lives, every Garmin USB port
// opens it instead of a libusb device. The test plays the unit: it queues packets on the
// interrupt endpoint (cut in 64-byte pieces, as the unit reports them), announces bulk
// packets ("data available" on the interrupt endpoint, the packets on the bulk endpoint,
// then a zero-length bulk read), and answers the host's writes in onWrite. The session
// start (packet 5) is answered by itself unless answerSession is FALSE.
//
//   kit::FakeGarminUsb unit;
//   unit.onWrite = [&](const QByteArray& usb) {
//       if (kit::FakeGarminUsb::appId(usb) == 254) unit.announce({kit::FakeGarminUsb::app(255, productData)});
//   };
//   auto port = GarminUsbSerial::create(&dialog.log);
//
// Reads wait for what is queued at most their time-out, like the device; writes and the
// test's calls may come from any thread.

#include <QByteArray>
#include <QList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "instruments/transport/garmin_usb_device.h"

namespace vs::kit {

// Lets posted events run until the condition holds or maxMs of real time passed: the port's
// worker is a real thread.
bool waitUntil(const std::function<bool()>& condition, int maxMs = 5000);

class FakeGarminUsb {
public:
    FakeGarminUsb();
    ~FakeGarminUsb();
    FakeGarminUsb(const FakeGarminUsb&) = delete;
    FakeGarminUsb& operator=(const FakeGarminUsb&) = delete;

    // ---- how the unit behaves ----
    bool present = true;  // FALSE: no unit on the bus (open fails)
    bool answerSession = true;
    quint16 packetSize = 64;
    // Called for every write of the host but the zero-length ones (on the writer's thread).
    std::function<void(const QByteArray& usbPacket)> onWrite;

    // ---- the unit's side ----
    void interrupt(const QByteArray& usbPacket);
    void announce(const QList<QByteArray>& usbPackets);
    // An interrupt read finding nothing queued gets this packet at once (a unit that chatters
    // without end); empty: the read waits.
    void setIdlePacket(const QByteArray& usbPacket);
    // Every later interrupt and bulk read fails, as when the cable is pulled.
    void unplug();

    // ---- what happened ----
    QList<QByteArray> writes() const;  // zero-length writes as empty arrays
    int opens() const;
    int closes() const;
    int devicesAlive() const;  // devices created and not yet destroyed

    // ---- packets ----
    static QByteArray app(quint16 id, const QByteArray& data);  // an application packet
    static QByteArray protocol(quint16 id, const QByteArray& data = {});
    static quint16 appId(const QByteArray& usbPacket);
    static QByteArray appData(const QByteArray& usbPacket);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vs::kit
