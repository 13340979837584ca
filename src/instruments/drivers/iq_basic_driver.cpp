#include "instruments/drivers/iq_basic_driver.h"

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/serial_defaults.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

namespace {

constexpr int kTextNoFlightList = 96500;

}  // namespace

void IqBasic::setupSerialParameters() {
    Vario::setupSerialParameters();
    if (SerialParameters* p = serialParameters()) setInstrumentSerial57600(*p, dcb::kDtrHandshake);
}

bool IqBasic::wptEnabled() const { return firmware() >= QLatin1String("1.1.07"); }

QString IqBasic::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14520);
}

bool IqBasic::canDeleteRoutes() const {
    const double number = firmwareAsNum();
    safeDebOut32({number});
    return number >= 1.21;
}

void IqBasic::iqDebOut(const QVariantList& values) const {
    if (instrumentTrace().iqBasic && !values.isEmpty()) safeDebOut32(values.mid(0, 8));
}

QString IqBasic::trackIndex(qint32 number) {
    const qint32 index = number - 1;
    if (index < 0 || index > 0xFF) return {};
    return QString::number(index, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

void IqBasic::requestDeviceInfo() {
    setSymRequest(QStringLiteral("SERIALNO"));
    flightListString_.clear();
    flightListCount_ = 0;
    sendString("ACT_BD_00\r\n");
}

void IqBasic::requestModel() {
    setSymRequest(QStringLiteral("SERIALNO"));
    sendString("RPA_01\r\n");
}

void IqBasic::requestFirmware() {
    setSymRequest(QStringLiteral("SERIALNO"));
    sendString("RPA_02\r\n");
}

void IqBasic::requestSerial() {
    setSymRequest(QStringLiteral("SERIALNO"));
    sendString("RPA_00\r\n");
}

void IqBasic::requestOwner() {
    setSymRequest(QStringLiteral("SERIALNO"));
    sendString("RFA_00\r\n");
}

void IqBasic::requestWptInfo() {
    setSymRequest(QStringLiteral("WPTINFO"));
    wptList().clear();
    sendString("ACT_31_00\r\n");
    waypointListGoesOn();
}

void IqBasic::requestFlightMemory() {
    if (flightListWaits()) return;
    setSymRequest(QStringLiteral("FLIGHTLIST"));
    listStarted_ = false;
    sendString("ACT_20_00\r\n");
}

void IqBasic::requestSingleFlight(const RawFlightPtr& flight) {
    const QString index = flight ? trackIndex(flight->number()) : QString();
    if (index.isEmpty()) return;  // the list marked it not downloadable
    setSymRequest(QStringLiteral("SINGLEFLIGHT"));
    sendString("ACT_21_" + index.toLatin1() + "\r\n");
}

void IqBasic::requestTimeoutAction() {
    if (waypointQuietEnded()) return;
    if (symRequest() == QLatin1String("FLIGHTLIST") && !listSeen_ && otherLines_ > 0) {
        // What came was no flight list, and then nothing: asked once more, then the pilot is
        // told; never reported as an instrument without flights.
        listStarted_ = false;
        if (!listRetried_) {
            listRetried_ = true;
            afterTimeout(&CompetinoFamily::requestFlightMemory);
            return;
        }
        listRetried_ = false;
        stopRequestTimer(commDialog());
        setSymRequest(QString());
        setCommControlText(pdbTxt(kTextNoFlightList) + QStringLiteral("\r\n\r\n") + defaultProblemHintText(), kStatusColour);
        return;
    }
    // The list went quiet: what arrived is the list.
    setSymRequest(QStringLiteral("ENDFLIGHTLIST"));
    readDataSet(1);
}

bool IqBasic::clearWaypoints() {
    setSymRequest(QStringLiteral("CLEARWAYPOINTS"));
    if (!sendString("ACT_30_00\r\n")) return false;
    instrumentClock().sleep(200);
    instrumentClock().sleep(1500);
    return true;
}

bool IqBasic::clearRoutes() {
    setSymRequest(QStringLiteral("CLEARROUTES"));
    if (!sendString("ACT_40_00\r\n")) return false;
    instrumentClock().sleep(500);
    instrumentClock().sleep(500);
    return true;
}

void registerIqBasicDrivers() {
    registerCompetinoDrivers();
    registerDriverClass<IqBasic>("IQBASIC", "COMPETINO_FAMILY");
    registerDriverClass<IqBasic6015>("IQBASIC6015", "IQBASIC");
}

}  // namespace vs
