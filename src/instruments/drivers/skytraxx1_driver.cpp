#include "instruments/drivers/skytraxx1_driver.h"

#include "foundation/call_stack.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

bool Skytraxx1::wptEnabled() const {
    const auto& places = driverSettings().placeCount;
    return places && places() > 0;
}

QString Skytraxx1::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14560) + QLatin1Char(' ') + pdbTxt(14561);
}

QString Skytraxx1::defaultProblemHintText() const { return pdbTxt(14562); }

QString Skytraxx1::defaultWptText() const { return pdbTxt1(14563, modelCaption()); }

void Skytraxx1::setupSerialParameters() {
    Mlr24Family::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->serialMessageMode = false;
    p->dcbFlags = dcb::kDtrHandshake;
    p->baudRate = 38400;
    p->receiveBufferSize = 4096;
    p->transmitBufferSize = 2048;
    p->xonLim = 1024;
    p->xoffLim = 1024;
}

void Skytraxx1::requestStopTransmission() {
    if (!serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(kStopBaud);
    writeRequest(kStopTransmission);
}

void Skytraxx1::requestFlightMemory() { writeRequest(pbrSentence(QStringLiteral("$PSTTL,"))); }

QString Skytraxx1::flightIndex(const RawFlightPtr& flight) {
    if (!flight) return {};
    const qint32 index = flight->number() - 1;
    // The instrument takes two digits: a cut number would fetch another flight's track.
    if (index < 0 || index > 99) return {};
    return QString::number(index).rightJustified(2, QLatin1Char('0'));
}

void Skytraxx1::requestSingleFlight(const RawFlightPtr& flight) {
    VS_SCOPE("SKYTRAXX:REQUESTSINGLEFLIGHT");
    const QString index = flightIndex(flight);
    if (index.isEmpty() || !serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(serialParameters() ? static_cast<quint32>(serialParameters()->baudRate) : 38400);
    writeRequest(QByteArray("$PSTTR,") + index.toLatin1() + "\r\n");
}

void Skytraxx1::requestWptInfo() {
    setReceiveMode(true);
    setSymRequest(QStringLiteral("WPTINFO"));
    wptList().clear();
    writeRequest("$PSTWPS\r\n");
}

bool Skytraxx1::clearWaypoints() {
    // Sent twice: the instrument does not answer, and a lost command would go unnoticed.
    bool sent = false;
    for (int i = 0; i < 2; ++i) {
        setSymRequest(QStringLiteral("CLEARWAYPOINTS"));
        if (!writeRequest(pbrSentence(QStringLiteral("$PSTAWPD")))) break;
        sent = true;
        instrumentClock().sleep(200);
    }
    if (!sent) return false;
    instrumentClock().sleep(500);
    return true;
}

bool Skytraxx1::clearAirspaces() {
    setSymRequest(QStringLiteral("CLEARAIRSPACES"));
    if (!writeRequest(pbrSentence(QStringLiteral("$PSTASPD")))) return false;
    instrumentClock().sleep(500);
    return true;
}

}  // namespace vs
