#pragma once
// The machine's serial ports as the instrument list matches them: each port with a device
// token, an upper-case text that holds the words the drivers' port-name masks look for.
//
// Tokens on Linux are made from the kernel driver behind the tty (/sys/class/tty/<name>/
// device/driver) and the trailing number of the device name, followed by the USB
// description and manufacturer when QSerialPortInfo knows them:
//   pl2303 -> PROLIFICSERIAL<n>       ftdi_sio -> VCP<n> FTDI       rfcomm -> BTHMODEM<n>
//   cdc_acm -> USBSER<n>              cp210x -> SILABSER<n>         ch341 -> CH341SER<n>
//   serial8250 and other ttyS -> SERIAL<n>        anything else -> the driver's name + <n>

#include <QList>
#include <QString>

namespace vs {

struct SerialPortEntry {
    QString portName;  // the device path, "/dev/ttyUSB0"
    QString token;     // upper case
};

class SerialPortProvider {
public:
    virtual ~SerialPortProvider();
    // In any order; the instrument list sorts them.
    virtual QList<SerialPortEntry> ports() const = 0;
};

// The token of a kernel driver name for a device name ("pl2303", "ttyUSB3").
QString deviceToken(const QString& kernelDriver, const QString& deviceName);
// The trailing number of a device name; 0 when it has none.
int trailingPortNumber(const QString& name);

// The real ports: QSerialPortInfo plus /sys/class/tty for rfcomm and others it leaves out.
// A ttyS port without a device behind it (no driver link) is not listed.
class SystemSerialPortProvider : public SerialPortProvider {
public:
    // sysClassTty: the folder to scan; useQtInfo FALSE scans the folder alone (tests).
    explicit SystemSerialPortProvider(QString sysClassTty = QStringLiteral("/sys/class/tty"),
                                      QString devFolder = QStringLiteral("/dev/"), bool useQtInfo = true);
    QList<SerialPortEntry> ports() const override;

private:
    QString sysClassTty_;
    QString devFolder_;
    bool useQtInfo_;
};

// The installed provider; the system one until a test installs its own.
SerialPortProvider& serialPortProvider();
void setSerialPortProvider(SerialPortProvider* provider);  // not owned; nullptr restores

}  // namespace vs
