#include "instruments/drivers/flymaster_driver.h"

#include <QTimer>

#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/serial_defaults.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"

namespace vs {

// ---- FLYMASTER -------------------------------------------------------------------------------

void Flymaster::setupSerialParameters() {
    Vario::setupSerialParameters();
    if (SerialParameters* p = serialParameters()) setInstrumentSerial57600(*p, 0x220);  // DTR on, XON/XOFF on input
}

QString Flymaster::comNameMask() const {
    QString mask = QStringLiteral("VCP;SERIAL INTF;FDTI");
    const QString extra = driverSettings().additionalPortNamesFdti.trimmed();
    if (!extra.isEmpty()) mask += QLatin1Char(';') + extra;
    return mask;
}

void Flymaster::flyDebOut(const QVariantList& values) const {
    if (instrumentTrace().flymaster && !values.isEmpty()) safeDebOut32(values.mid(0, 8));
}

// ---- FLYMASTERB1NAV --------------------------------------------------------------------------

FlymasterB1Nav::~FlymasterB1Nav() = default;

QString FlymasterB1Nav::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14500);
}

bool FlymasterB1Nav::sendSentence(const QString& text) {
    return sendString(toWin1252(encodeNmeaString(text, false)) + "\r\n");
}

bool FlymasterB1Nav::sendByte(char byte) { return sendString(QByteArray(1, byte)); }

void FlymasterB1Nav::requestDeviceInfo() {
    setSymRequest(QStringLiteral("SERIALNO"));
    sendSentence(QStringLiteral("$PFMSNP,"));
}

void FlymasterB1Nav::requestFlightMemory() {
    setSymRequest(QStringLiteral("FLIGHTLIST"));
    sendSentence(QStringLiteral("$PFMDNL,LST,"));
}

void FlymasterB1Nav::requestSingleFlight(const RawFlightPtr& flight) {
    setSymRequest(QStringLiteral("FLIGHTDATA"));
    instrumentClock().sleep(500);
    sendSentence(QStringLiteral("$PFMDNL,") + (flight ? flight->timestamp12() : QString()) + QLatin1Char(','));
}

void FlymasterB1Nav::requestWptInfo() {
    setSymRequest(QStringLiteral("WPTINFO"));
    setReceiveMode(true);
    wptList().clear();
    sendSentence(QStringLiteral("$PFMWPL,"));
}

bool FlymasterB1Nav::clearWaypoints() {
    setSymRequest(QStringLiteral("CLEARWPT"));
    startRequestTimer(commDialog(), 2);
    if (sendSentence(QStringLiteral("$PFMWPD,LST,"))) return true;
    stopRequestTimer(commDialog());  // nothing went out: no answer to wait for
    return false;
}

void FlymasterB1Nav::requestNextBlock() {
    setSymRequest(QStringLiteral("FLIGHTDATA"));
    sendByte(static_cast<char>(0xB1));
}

void FlymasterB1Nav::requestSameBlock() {
    setSymRequest(QStringLiteral("FLIGHTDATA"));
    startRequestTimer(commDialog(), kPacketWaitSeconds);
    sendByte(static_cast<char>(0xB2));
}

void FlymasterB1Nav::requestStopTransmission() {
    setSymRequest(QStringLiteral("FLIGHTDATA"));
    startRequestTimer(commDialog(), kPacketWaitSeconds);
    sendByte(static_cast<char>(0xB3));
}

void FlymasterB1Nav::requestTimeoutAction() {
    // A packet that stopped arriving is asked for again like a damaged one; every other
    // time-out starts over with the device information.
    if (!binaryMode() || !trackInProgress()) {
        setSymRequest(QStringLiteral("ENDWAIT"));
        readDataSet(1);
        return;
    }
    flyDebOut({QStringLiteral("packet time-out")});
    // The dialog drops its one-shot timer after this call, so the new request (which arms
    // the timer anew) goes out from the event loop.
    timedOut_ = true;
    const std::weak_ptr<Vario> self = weak_from_this();
    const auto retry = [self] {
        const auto driver = std::dynamic_pointer_cast<FlymasterB1Nav>(self.lock());
        if (!driver || !driver->timedOut_) return;
        driver->timedOut_ = false;
        if (driver->binaryMode() && driver->trackInProgress()) driver->packetFailed();
    };
    QTimer::singleShot(0, retry);
}

// ---- registration ----------------------------------------------------------------------------

void registerFlymasterDrivers() {
    registerDriverClass<Flymaster>("FLYMASTER", "VARIOMITGPS");
    registerDriverClass<FlymasterB1Nav>("FLYMASTERB1NAV", "FLYMASTER");
    registerDriverClass<FlymasterLive>("FLYMASTERLIVE", "FLYMASTERB1NAV");
}

}  // namespace vs
