#pragma once
// SERIALMLE, the core of the communication dialog's log box: it owns the current port
// (DEVICE), keeps the drivers' receive buffer (BUFFER) and the log text with its colour,
// turns each port notification into a call of the dialog's current driver on the
// user-interface thread, and keeps the queue of received Garmin USB packets.
//
// The widget that shows the text (read-only, swallowing keys and clicks) belongs to the
// dialog; it follows textChanged().
//
// Notifications (dispatch()):
//   68   (WM_COMMNOTIFY)       the driver's readDataSet(code), only while its receive mode
//                              is on; without a driver the error box with text 14360
//   2024 (WM_USBWORKERENDED)   the port's disableEvents()
//   2025 (WM_USBPACKETQUEUED)  the driver's readPacket()
// A notification that arrives while the driver is still handling the previous one (a read
// inside the driver pulled new bytes) is handed on once the driver returns.
//
// The packet queue is unbounded: no packet is ever dropped. queueIn() is the one call made
// on the USB worker thread; everything else runs on the user-interface thread.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "instruments/transport/serial_abstract.h"

namespace vs {

// The driver as the log box calls it.
class PortEventReceiver {
public:
    virtual ~PortEventReceiver();
    virtual bool receiveMode() const = 0;
    virtual void readDataSet(quint16 code) = 0;
    // Drivers without a packet reader leave packets queued.
    virtual bool hasReadPacket() const { return false; }
    virtual void readPacket(SerialMle& /*control*/) {}
};

// The communication dialog as its log box sees it.
class SerialMleOwner {
public:
    virtual ~SerialMleOwner();
    // The dialog's current driver; null before a connection.
    virtual PortEventReceiver* currentReceiver() = 0;
    // Makes the dialog paint at once.
    virtual void repaintNow() {}
};

// One received Garmin USB packet.
struct UsbPacket {
    quint8 packetType = 0;
    quint16 packetId = 0;
    QByteArray data;

    // From the raw bytes: type at 0, identifier the byte at 4, data size at 8..11 (least
    // significant first), data from 12, at most the data size; missing bytes count as 0.
    static UsbPacket fromRaw(const QByteArray& raw);
    QString asString() const;
};

namespace usbmsg {
constexpr quint32 kWorkerEnded = 2024;   // WM_USBWORKERENDED
constexpr quint32 kPacketQueued = 2025;  // WM_USBPACKETQUEUED
}  // namespace usbmsg

class SerialMle : public QObject {
    Q_OBJECT
public:
    // INIT: a closed SERIAL port notifying this box becomes DEVICE; the queue is empty.
    explicit SerialMle(SerialMleOwner* owner = nullptr, QObject* parent = nullptr);
    ~SerialMle() override;

    SerialMleOwner* owner() const { return owner_; }
    void setOwner(SerialMleOwner* owner) { owner_ = owner; }
    PortEventReceiver* vario() const { return owner_ ? owner_->currentReceiver() : nullptr; }

    // DEVICE: the port. Replacing it drops the old one without closing it (whoever
    // replaces a port closes it first).
    const SerialPortPtr& device() const { return oComm_; }
    SerialPortPtr setDevice(SerialPortPtr port);

    // BUFFER: the drivers' receive buffer.
    const QByteArray& buffer() const { return cBuf_; }
    void setBuffer(const QByteArray& bytes) { cBuf_ = bytes; }
    void appendToBuffer(const QByteArray& bytes) { cBuf_ += bytes; }

    // TEXTVALUE and TEXTCOLOR: the visible log.
    QString textValue() const { return text_; }
    void setTextValue(const QString& text);
    // A colour as the windowing library numbers them (1: the status colour); -1 none set.
    int textColor() const { return textColor_; }
    void setTextColor(int colour);

    // DISPATCH: a port or worker notification by message number.
    void dispatch(quint32 message, quint64 wParam, qint64 lParam);
    void commNotify(quint16 code) { dispatch(commnotify::kMessage, code, 0); }

    // READPACKET: hands the queue to the driver.
    void readPacket();

    // Packet queue.
    void queueIn(const QByteArray& bytes, qint16 tag);  // worker thread
    std::optional<UsbPacket> queueOut();
    void clearQueue();
    quint32 packetsInQueue() const;
    QString queueInfo() const;  // "2 51(40) 12(16)"

    // Set while the Garmin USB port reads the device itself at session start.
    std::atomic<bool> readingDevice{false};

signals:
    void textChanged(const QString& text, int colour);

private:
    struct Item {
        QByteArray bytes;
        qint16 tag;
    };

    SerialMleOwner* owner_;
    SerialPortPtr oComm_;
    QByteArray cBuf_;
    QString text_;
    int textColor_ = -1;
    mutable std::mutex queueLock_;
    std::deque<Item> queue_;
    bool inDriver_ = false;
    bool notifyAgain_ = false;
    quint16 againCode_ = 0;
};

}  // namespace vs
