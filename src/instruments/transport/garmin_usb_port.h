#pragma once
// The Garmin USB port (USBSERIAL, created as GARMINUSBSERIAL): a port with the contract of
// SerialAbstract that moves whole Garmin packets over USB instead of a byte stream.
//
//   auto port = GarminUsbSerial::create(&logBox);   // finds the unit, starts the session
//   port->open("USB", ...);                          // TRUE when the session started
//   port->enableEvents(0);                           // the worker thread reads
//   port->write(frame);                              // a serial frame goes out as a USB packet
//
// Sending: write() takes the packet id and payload out of a serial frame (GarminPacket)
// and writes one application packet (12-byte header, then the data) to the bulk-out
// endpoint, followed by a zero-length packet when its length is a multiple of the
// endpoint's packet size.
//
// Receiving: enableEvents() starts a worker thread that reads the interrupt endpoint in
// 64-byte pieces and, after "data available", the bulk endpoint. Each packet goes to the
// user-interface thread as a posted event; there the port queues it in its log box and
// hands the box message 2025 (WM_USBPACKETQUEUED), which lets the driver's readPacket()
// empty the queue. A worker whose device read fails ends and posts 2024
// (WM_USBWORKERENDED); a stop asked by disableEvents() posts nothing. Every device read of
// the worker has a short time-out, so disableEvents() and the destructor stop and join the
// worker before anything it uses goes away; packets a stopped worker had posted still
// reach the queue, those of a worker before the last enableEvents() never do.
//
// The session (start-session packet 5, answer 6) is started once the unit is found; the
// user-interface thread then reads the unit itself, with the worker paused.
//
// User-interface thread only, except what the worker does itself.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "instruments/transport/garmin_packet.h"
#include "instruments/transport/garmin_usb_device.h"
#include "instruments/transport/serial_abstract.h"
#include "instruments/transport/serial_mle.h"

namespace vs {

namespace garminusb {
constexpr quint8 kProtocolLayer = 0;
constexpr quint8 kApplicationLayer = 20;
constexpr quint16 kPidDataAvailable = 2;
constexpr quint16 kPidStartSession = 5;
constexpr quint16 kPidSessionStarted = 6;
constexpr int kHeaderSize = 12;

// How long one device read of the worker waits before it looks for a stop request.
constexpr int kWorkerReadMs = 100;
// How long a series of bulk packets may pause before the worker goes back to the
// interrupt endpoint.
constexpr int kBulkPatienceMs = 2000;
// A write still pending after this long has failed.
constexpr int kWriteMs = 1000;
// The session start reads at most 1000 packets and waits at most this long in all.
constexpr int kSessionReads = 1000;
constexpr int kSessionWaitMs = 3000;
}  // namespace garminusb

// MAKEGARMINRAWUSBSTRING: a USB packet: type, 3 reserved bytes, the 16-bit id, 2 reserved
// bytes, the 32-bit data size, the data.
QByteArray makeGarminRawUsbString(quint16 packetId, quint8 packetType, const QByteArray& data);

class UsbSerial : public SerialAbstract, public std::enable_shared_from_this<UsbSerial> {
    Q_OBJECT
public:
    // Only the records; create() (of GarminUsbSerial) also finds the unit (INIT).
    explicit UsbSerial(SerialMle* window = nullptr);
    // DESTROY: stops the worker and gives the unit back.
    ~UsbSerial() override;

    QString portClassName() const override { return QStringLiteral("USBSERIAL"); }
    QString version() const override { return QStringLiteral("Serial Intf 1.02 2009-11-16"); }

    // INIT's device part: INITIALIZE, then the session when the unit is there.
    void init();
    // INITIALIZE: opens the unit and learns its packet size; FALSE with LASTERRORCODE and
    // LASTERROR set when there is none.
    bool initialize();
    // STARTSESSION: packet 5, then up to 1000 reads (3 s in all) for the answer 6.
    void startSession() override;
    // OPEN: TRUE when the session is started (the other arguments do not apply). A port
    // made without create() looks for the unit now.
    bool open(const QString& portName, const SerialParameters* parameters, const TimeoutValueSet* timeouts,
              std::optional<quint32> dcbFlags, bool applySettings) override;
    // ENABLEEVENTS: starts the worker; FALSE when it runs already or there is no unit.
    bool enableEvents(quint32 eventMask) override;
    // DISABLEEVENTS: stops and joins the worker; TRUE (also when none ran).
    bool disableEvents() override;
    // _CLOSE: stops the worker; the unit and its session stay. Answers FALSE.
    bool closePort() override;
    // WRITE: see the header comment. Answers the frame's length when the packet went out,
    // 0 otherwise.
    int write(const QByteArray& frame, bool flushFirst = true, bool leaveEventsAlone = false) override;
    // FLUSH: the log box hands its queued packets to the driver now.
    bool flush() override;
    bool setProtocol() override { return true; }

    // CALLBACKWINDOW: the log box; setting it closes a different port the box held and
    // makes this port its DEVICE.
    SerialMle* callbackWindow() const { return windowToNotify(); }
    void setCallbackWindow(SerialMle* window);

    bool sessionStarted() const { return lSessionStarted_; }
    quint32 packetSize() const { return dwUsbPacketSize_; }
    void setPacketSize(quint32 size) { dwUsbPacketSize_ = size; }
    QString guid() const { return QStringLiteral("2c9c45c2-8e7d-4c08-a12d-816bbae722c0"); }
    qint32 lastErrorCode() const { return nLastError_; }
    QString lastError() const { return cLastError_; }
    bool deviceOpen() const { return device_ && device_->isOpen(); }
    bool workerRunning() const { return worker_ != nullptr; }

    // WRITEGARMINPACKET: the packet's id and payload as one application packet.
    bool writeGarminPacket(GarminPacket& packet);
    // _WRITETODEVICE: one USB packet, and a zero-length one after a multiple of the packet
    // size. TRUE when the packet went out whole.
    bool writeToDevice(quint16 packetId, quint8 packetType, const QByteArray& data);
    // _READFROMDEVICE: one packet read by the user-interface thread (session start).
    UsbPacket readFromDevice();

    // DESTROY: stops the worker, closes the unit, forgets the window; a second call finds
    // nothing left to release.
    void destroy();

protected:
    bool handleValid() const override { return deviceOpen(); }

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{true};
        quint64 generation = 0;
    };

    // COMMWATCHPROCUSB, on the worker thread.
    void workerLoop(Worker* worker);
    // The worker's bulk series after "data available".
    void readBulkSeries(Worker* worker);
    void postPacket(const Worker* worker, const QByteArray& bytes, quint16 id);
    // On the user-interface thread.
    void deliverPacket(quint64 generation, const QByteArray& bytes, quint16 id);
    void deliverWorkerEnded(quint64 generation);
    void traceEvent(const QString& text) const;

    std::unique_ptr<GarminUsbDevice> device_;
    bool initialized_ = false;
    quint32 dwUsbPacketSize_ = 0;
    qint32 nLastError_ = 0;
    QString cLastError_;
    bool lSessionStarted_ = false;
    std::unique_ptr<Worker> worker_;
    quint64 generation_ = 0;
    std::atomic<bool> readingDevice_{false};
    std::mutex deviceReadLock_;  // one reader of the unit at a time
};

class GarminUsbSerial : public UsbSerial {
    Q_OBJECT
public:
    using UsbSerial::UsbSerial;
    QString portClassName() const override { return QStringLiteral("GARMINUSBSERIAL"); }

    // INIT: a port on the log box (none for the instrument list's probe) that has looked
    // for the unit and started its session.
    static std::shared_ptr<GarminUsbSerial> create(SerialMle* window = nullptr);
};

// The instrument list's question: is a Garmin unit connected by USB and does it answer?
// The port is dropped again, which gives the unit back.
bool garminUsbUnitPresent();

}  // namespace vs
