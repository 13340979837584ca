#pragma once
// The port contract every instrument driver talks through (SERIALABSTRACT), the time-out
// set a driver hands to the port (TIMEOUTVALUESET), and the dummy port of instruments whose
// data come from a drive or an external program (SERIALDUMMY).
//
// Every operation has a harmless default, so any operation may be sent to any port. No
// operation raises an error for a failing device call: it answers FALSE, 0 or empty bytes
// and leaves its text in errorDesc() and the platform code in errorCode(); a later success
// does not clear them.
//
// Data are bytes (QByteArray), one byte per character of the instrument protocols.
//
// Ports are shared (std::shared_ptr): the log box, the driver and the dialog may all hold
// the one in use, so it is never destroyed while someone may still call it. All operations
// run on the user-interface thread.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

namespace vs {

class SerialMle;
class SerialParameters;
class SerialAbstract;

// The window a port's CLOSE shows the busy pointer on (the communication dialog).
class PortWindow {
public:
    virtual ~PortWindow();
    virtual QString portWindowText() const = 0;  // for the trace line
    virtual void showBusyPointer() = 0;
    virtual void restorePointer() = 0;
};

// The five communication time-outs in milliseconds; 0xFFFFFFFF is MAXDWORD.
struct CommTimeouts {
    quint32 readIntervalTimeout = 0xFFFFFFFFu;
    quint32 readTimeoutMultiplier = 500;
    quint32 readTimeoutConstant = 1000;
    quint32 writeTimeoutMultiplier = 0;
    quint32 writeTimeoutConstant = 1000;
};

// TIMEOUTVALUESET: the driver's time-outs, handed to the port at open.
class TimeoutValueSet {
public:
    quint32 readIntervalTimeout = 0xFFFFFFFFu;
    quint32 readTimeoutMultiplier = 500;
    quint32 readTimeoutConstant = 1000;
    quint32 writeTimeoutMultiplier = 0;
    quint32 writeTimeoutConstant = 1000;

    // APPLY: the port's five time-outs from these, then the port's setTimeout().
    bool apply(SerialAbstract& port) const;
};

// Whether notifications are sent (TRUE) or posted (FALSE); the dialog sets it from the
// driver's settings before it opens a port.
bool globalSerialMessageMode();
void setGlobalSerialMessageMode(bool on);

// The notification codes a port hands its log box.
namespace commnotify {
constexpr quint16 kCharacters = 1;  // characters were received
constexpr quint16 kWaitFailed = 128;  // the port stopped delivering (unplugged, read error)
constexpr quint32 kMessage = 68;  // WM_COMMNOTIFY
}  // namespace commnotify

class SerialAbstract : public QObject {
    Q_OBJECT
public:
    // INIT: the window to notify (the log box), when given.
    explicit SerialAbstract(SerialMle* windowToNotify = nullptr);
    ~SerialAbstract() override;

    virtual QString portClassName() const { return QStringLiteral("SERIALABSTRACT"); }

    // ---- operations in the contract's slot order --------------------------------------
    virtual QString port() const { return cPort_; }
    virtual bool disableEvents() { return true; }
    virtual bool enableEvents(quint32 /*eventMask*/) { return true; }
    virtual void startSession() {}
    virtual QString version() const { return QStringLiteral("Serial Intf 1.00.1"); }
    virtual bool setCommMask(quint32 /*eventMask*/) { return true; }
    // Absent parameters or time-outs stand for new records with their defaults; an absent
    // flag word leaves the device's own.
    virtual bool open(const QString& portName, const SerialParameters* parameters,
                      const TimeoutValueSet* timeouts, std::optional<quint32> dcbFlags,
                      bool applySettings);
    virtual quint32 receiveBufferSize() const { return 0; }
    virtual quint32 setReceiveBufferSize(quint32) { return 0; }
    virtual quint32 transmitBufferSize() const { return 0; }
    virtual quint32 setTransmitBufferSize(quint32) { return 0; }

    // ---- operations reached by name --------------------------------------------------
    // CLOSE: traces, shows the window's busy pointer, runs closePort() and restores the
    // pointer. Always TRUE; a failure shows in errorDesc().
    bool close(PortWindow* window = nullptr);
    // _CLOSE: the port's own closing step.
    virtual bool closePort() { return true; }
    // READ: up to count received bytes.
    virtual QByteArray read(int count = 1, bool quiet = false);
    // WRITE: the number of bytes the device took. leaveEventsAlone matters to the Garmin
    // USB port only.
    virtual int write(const QByteArray& data, bool flushFirst = true, bool leaveEventsAlone = false);
    virtual bool flush() { return true; }
    virtual quint32 receiverPending() { return 0; }
    virtual bool setProtocol() { return true; }
    virtual bool getProtocol() { return true; }
    virtual bool getTimeout();
    virtual bool setTimeout();
    // BAUD (write): ignored by the base, which answers 0.
    virtual quint32 setBaud(quint32) { return 0; }
    virtual bool isOpen() const { return lIsOpen_; }

    QString errorCode() const { return QString::number(nErrorCode_); }
    QString errorDesc() const { return cErrorDesc_; }
    // The last failure as the windows tell it the pilot, in the current language: errorDesc()
    // names the system calls for the trace. Empty when nothing failed.
    virtual QString errorText() const { return cErrorDesc_; }

    quint32 readIntervalTimeout() const { return timeouts_.readIntervalTimeout; }
    quint32 setReadIntervalTimeout(quint32 v) { return timeouts_.readIntervalTimeout = v; }
    quint32 readTimeoutMultiplier() const { return timeouts_.readTimeoutMultiplier; }
    quint32 setReadTimeoutMultiplier(quint32 v) { return timeouts_.readTimeoutMultiplier = v; }
    quint32 readTimeoutConstant() const { return timeouts_.readTimeoutConstant; }
    quint32 setReadTimeoutConstant(quint32 v) { return timeouts_.readTimeoutConstant = v; }
    quint32 writeTimeoutMultiplier() const { return timeouts_.writeTimeoutMultiplier; }
    quint32 setWriteTimeoutMultiplier(quint32 v) { return timeouts_.writeTimeoutMultiplier = v; }
    quint32 writeTimeoutConstant() const { return timeouts_.writeTimeoutConstant; }
    quint32 setWriteTimeoutConstant(quint32 v) { return timeouts_.writeTimeoutConstant = v; }
    const CommTimeouts& timeouts() const { return timeouts_; }

    SerialMle* windowToNotify() const;
    void setWindowToNotify(SerialMle* window);
    bool eventsEnabled() const { return lEventsEnabled_.load(); }

protected:
    void setError(const QString& description, int code);
    // TRUE while the device is open (the handle is valid).
    virtual bool handleValid() const { return false; }
    // Hands a notification to the log box: at once in message mode, else queued; a box
    // that is gone by then gets nothing.
    void notifyWindow(quint16 code);

    int nErrorCode_ = 0;
    QString cErrorDesc_;
    QPointer<SerialMle> pWindowToNotify_;
    quint32 dwTxBufferSize_ = 4096;
    quint32 dwRxBufferSize_ = 4096;
    bool lIsOpen_ = false;
    QString cPort_;
    std::atomic<bool> lEventsEnabled_{false};
    CommTimeouts timeouts_;
};
using SerialPortPtr = std::shared_ptr<SerialAbstract>;

// SERIALDUMMY: opens nothing and moves no bytes.
class SerialDummy : public SerialAbstract {
    Q_OBJECT
public:
    using SerialAbstract::SerialAbstract;
    QString portClassName() const override { return QStringLiteral("SERIALDUMMY"); }
    QString version() const override { return QStringLiteral("Serial Stub 1.00.1"); }
    bool getTimeout() override { return true; }
    bool setTimeout() override { return true; }
};

}  // namespace vs
