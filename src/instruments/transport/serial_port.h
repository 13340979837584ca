#pragma once
// SERIAL: the port of every instrument on a serial line (/dev/ttyUSB*, /dev/ttyACM*,
// /dev/ttyS*, /dev/rfcomm* or any path the user names, a pseudo-terminal too), on
// QSerialPort.
//
// The device control block (DCB) of the stored settings is kept as a record whose fields
// the properties below guard; setProtocol() gives it to the device:
//   speed, data bits, parity, stop bits  through QSerialPort (speeds outside the classic
//                                        table through termios2 where QSerialPort refuses)
//   0x04 CTS output flow                 hardware flow control (CRTSCTS)
//   0x100 / 0x200 XON/XOFF out / in      IXON / IXOFF, with XONCHAR and XOFFCHAR as
//                                        VSTART and VSTOP
//   0x02 parity check                    INPCK
//   0x10 / 0x20 DTR enable / handshake   DTR asserted
//   0x1000 / 0x2000 RTS enable / hs.     RTS asserted (unless hardware flow control)
//   DSR bits, error character, null stripping, abort on error, XON/XOFF limits:
//                                        kept in the record, traced, not applied
// A DTR or RTS call that the device refuses (a pseudo-terminal does) is traced, not fatal.
//
// Notifications: enableEvents() makes every readyRead a notification with code 1 for the
// log box on the user-interface thread (no watch thread); the device vanishing (unplugged,
// the far end of a pseudo-terminal closed) gives one notification with code 128.
//
// User-interface thread only.

#include <QSerialPort>

#include "instruments/transport/serial_abstract.h"

namespace vs {

// The fields of the platform's DCB that the port keeps.
struct Dcb {
    quint32 baudRate = 9600;
    quint8 byteSize = 8;
    quint8 parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint8 stopBits = 0;  // 0 one, 1 one and a half, 2 two
    quint8 xonChar = 17;
    quint8 xoffChar = 19;
    quint16 xonLim = 8192;
    quint16 xoffLim = 2048;
    quint32 flags = 0;
    quint16 wReserved = 0;
};

class Serial : public SerialAbstract {
    Q_OBJECT
public:
    explicit Serial(SerialMle* windowToNotify = nullptr);
    ~Serial() override;

    QString portClassName() const override { return QStringLiteral("SERIAL"); }

    bool disableEvents() override;
    bool enableEvents(quint32 eventMask) override;
    bool setCommMask(quint32 eventMask) override;
    bool open(const QString& portName, const SerialParameters* parameters,
              const TimeoutValueSet* timeouts, std::optional<quint32> dcbFlags,
              bool applySettings) override;
    quint32 receiveBufferSize() const override { return dwRxBufferSize_; }
    quint32 setReceiveBufferSize(quint32 size) override { return dwRxBufferSize_ = size; }
    quint32 transmitBufferSize() const override { return dwTxBufferSize_; }
    quint32 setTransmitBufferSize(quint32 size) override { return dwTxBufferSize_ = size; }

    bool closePort() override;
    // By the port's error code: the port missing, taken, gone, refusing a setting, ...
    QString errorText() const override;
    QByteArray read(int count = 1, bool quiet = false) override;
    int write(const QByteArray& data, bool flushFirst = true, bool leaveEventsAlone = false) override;
    bool flush() override;
    quint32 receiverPending() override;
    bool setProtocol() override;
    bool getProtocol() override;
    bool isOpen() const override { return lIsOpen_; }

    // ---- DCB properties: a write answers the field afterwards (a refused value leaves it)
    quint32 baud() const { return dcb_.baudRate; }
    quint32 setBaud(quint32 rate) override;
    quint8 byteSize() const { return dcb_.byteSize; }
    quint8 setByteSize(quint8 bits);
    quint8 parity() const { return dcb_.parity; }
    quint8 setParity(quint8 parity);
    quint8 stopBits() const { return dcb_.stopBits; }
    quint8 setStopBits(quint8 stopBits);
    quint8 xonChar() const { return dcb_.xonChar; }
    quint8 setXonChar(quint8 c) { return dcb_.xonChar = c; }
    quint8 xoffChar() const { return dcb_.xoffChar; }
    quint8 setXoffChar(quint8 c) { return dcb_.xoffChar = c; }
    quint16 xonLim() const { return dcb_.xonLim; }
    quint16 setXonLim(quint16 v) { return dcb_.xonLim = v; }
    quint16 xoffLim() const { return dcb_.xoffLim; }
    quint16 setXoffLim(quint16 v) { return dcb_.xoffLim = v; }
    quint32 flags() const { return dcb_.flags; }
    quint32 setFlags(quint32 flags) { return dcb_.flags = flags; }
    quint16 wReserved() const { return dcb_.wReserved; }
    bool fXoffTx() const;
    bool setFXoffTx(bool on);
    bool fOutX() const;
    bool setFOutX(bool on);
    bool fInX() const;
    bool setFInX(bool on);
    // _SETFLAG: sets or clears the mask's bits; TRUE when all of them are set afterwards.
    bool setFlag(quint32 mask, bool on);
    // RESETXONXOFF: the record's XON/XOFF characters and limits to 17, 19, 8192, 2048.
    Serial& resetXonXoff();

    // Diagnostic texts.
    QString configInfo() const;  // "9600,8,N,0 on COM1"
    QString dcbInfo();
    QString asString() const;

    // The open device's file descriptor; -1 while closed.
    int nativeHandle() const;

protected:
    bool handleValid() const override { return port_->isOpen(); }

private slots:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

private:
    void traceLine(const QString& text) const;
    // Moves bytes the kernel holds into the port's buffer, waiting at most ms.
    void pull(int ms);
    void applyLineSignals();

    QSerialPort* port_;
    Dcb dcb_;
    quint32 eventMask_ = 0;
    bool vanishedReported_ = false;
};

}  // namespace vs
