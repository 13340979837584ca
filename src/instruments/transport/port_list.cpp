#include "instruments/transport/port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace vs {

SerialPortProvider::~SerialPortProvider() = default;

int trailingPortNumber(const QString& name) {
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    const auto m = digits.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString deviceToken(const QString& kernelDriver, const QString& deviceName) {
    const QString n = QString::number(trailingPortNumber(deviceName));
    const QString driver = kernelDriver.toLower();
    if (driver == QLatin1String("pl2303")) return QStringLiteral("PROLIFICSERIAL") + n;
    if (driver == QLatin1String("ftdi_sio")) return QStringLiteral("VCP") + n + QStringLiteral(" FTDI");
    if (driver == QLatin1String("rfcomm") || deviceName.startsWith(QLatin1String("rfcomm")))
        return QStringLiteral("BTHMODEM") + n;
    if (driver == QLatin1String("cdc_acm")) return QStringLiteral("USBSER") + n;
    if (driver == QLatin1String("cp210x")) return QStringLiteral("SILABSER") + n;
    if (driver == QLatin1String("ch341")) return QStringLiteral("CH341SER") + n;
    if (driver.startsWith(QLatin1String("serial8250")) || deviceName.startsWith(QLatin1String("ttyS")))
        return QStringLiteral("SERIAL") + n;
    return driver.toUpper() + n;
}

SystemSerialPortProvider::SystemSerialPortProvider(QString sysClassTty, QString devFolder, bool useQtInfo)
    : sysClassTty_(std::move(sysClassTty)), devFolder_(std::move(devFolder)), useQtInfo_(useQtInfo) {
    if (!devFolder_.endsWith(QLatin1Char('/'))) devFolder_ += QLatin1Char('/');
}

QList<SerialPortEntry> SystemSerialPortProvider::ports() const {
    // Device name -> extra words (USB description and manufacturer).
    QHash<QString, QString> described;
    if (useQtInfo_) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            QString words = (info.description() + QLatin1Char(' ') + info.manufacturer()).simplified().toUpper();
            described.insert(info.portName(), words);
        }
    }
    QList<SerialPortEntry> result;
    const QDir dir(sysClassTty_);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const bool candidate = name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM")) ||
                               name.startsWith(QLatin1String("ttyS")) || name.startsWith(QLatin1String("rfcomm")) ||
                               described.contains(name);
        if (!candidate) continue;
        const QFileInfo driverLink(dir.filePath(name + QStringLiteral("/device/driver")));
        QString driver;
        if (driverLink.exists()) driver = QFileInfo(driverLink.symLinkTarget()).fileName();
        if (driver.isEmpty() && driverLink.isSymLink()) driver = QFileInfo(driverLink.symLinkTarget()).fileName();
        // Bluetooth ports have no device behind them; the built-in ttyS only count with one.
        if (driver.isEmpty() && !name.startsWith(QLatin1String("rfcomm")) && !described.contains(name)) continue;
        if (name.startsWith(QLatin1String("ttyS")) && driver.isEmpty()) continue;
        SerialPortEntry e;
        e.portName = devFolder_ + name;
        e.token = deviceToken(driver, name);
        const QString words = described.value(name);
        if (!words.isEmpty()) e.token += QLatin1Char(' ') + words;
        result.append(e);
    }
    return result;
}

namespace {
SerialPortProvider* installedProvider = nullptr;
}

SerialPortProvider& serialPortProvider() {
    static SystemSerialPortProvider system;
    return installedProvider ? *installedProvider : system;
}

void setSerialPortProvider(SerialPortProvider* provider) { installedProvider = provider; }

}  // namespace vs
