#include "dialogs/instrument/receiver_test.h"

#include <QRegularExpression>

#include "foundation/trace.h"
#include "instruments/transport/serial_parameters.h"
#include "instruments/transport/serial_port.h"

namespace vs {

ReceiverTest::ReceiverTest(QObject* parent) : QObject(parent), log_(this) {
    ports = [] { return getValidComPorts(); };
    log_.setDevice(nullptr);
}

ReceiverTest::~ReceiverTest() {
    if (const SerialPortPtr p = log_.device()) p->close(nullptr);
    log_.setDevice(nullptr);
    log_.setOwner(nullptr);
}

bool ReceiverTest::isOpen() const {
    const SerialPortPtr p = log_.device();
    return p && !p->port().isEmpty();
}

void ReceiverTest::openReceiver() {
    if (const SerialPortPtr old = log_.device()) old->close(nullptr);
    log_.setDevice(nullptr);
    const auto serial = std::make_shared<Serial>(&log_);
    log_.setDevice(serial);
    SerialParameters parameters;
    parameters.baudRate = 115200;
    parameters.dataBits = 8;
    parameters.parity = 0;
    // One stop bit: serial ports here offer no one and a half with eight data bits.
    parameters.stopBits = 0;
    const TimeoutValueSet timeouts;
    const QList<ComPortPair> found = ports ? ports() : QList<ComPortPair>();
    QStringList listed;
    for (const ComPortPair& p : found) listed << p.port + QLatin1Char('=') + p.token;
    VS_TRACE(listed.join(QLatin1Char(';')));
    for (const ComPortPair& p : found) {
        if (!isReceiverToken(p.token)) continue;
        if (!serial->open(p.port, &parameters, &timeouts, std::nullopt, true)) continue;
        // Received characters must be reported: an empty event mask would trace nothing.
        const bool events = serial->enableEvents(commnotify::kCharacters);
        VS_TRACE(QStringLiteral("Beacon found at ") + serial->port() + QStringLiteral(", opened, ") +
                 (events ? QStringLiteral("events enabled") : QStringLiteral(" disabled")));
        return;
    }
}

bool isReceiverToken(const QString& token) {
    // The first USB modem port: "USBSER000" where ports are counted in three digits, "USBSER0"
    // where the port list numbers them as the system does (ttyACM0).
    static const QRegularExpression first(QStringLiteral("USBSER0+(?![0-9])"), QRegularExpression::CaseInsensitiveOption);
    return first.match(token).hasMatch();
}

void ReceiverTest::readDataSet(quint16 code) {
    VS_TRACE(code);
    if (code != 1) {
        VS_TRACE(QStringLiteral("serial thread threw error"));
        return;
    }
    const SerialPortPtr p = log_.device();
    while (p && p->receiverPending() != 0) VS_TRACE(QString::fromLatin1(p->read(1, true)));
}

void ReceiverTest::readPacket(SerialMle&) { VS_TRACE(QStringLiteral("ReceiverTest::readPacket")); }

}  // namespace vs
