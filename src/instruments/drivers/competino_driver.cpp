#include "instruments/drivers/competino_driver.h"

#include <QTimer>

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

namespace {

bool modelHas(const QString& model, const char* letters, const char* digits) {
    return model.toUpper().contains(QLatin1String(letters)) || model.contains(QLatin1String(digits));
}

}  // namespace

void CompetinoFamily::setupSerialParameters() {
    Vario::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->baudRate = 57600;
    p->dcbFlags = dcb::kOutX | dcb::kInX;  // XON/XOFF both ways, no hardware handshake
    p->serialMessageMode = false;
    p->receiveBufferSize = 65536;
    p->transmitBufferSize = 65536;
    p->xonLim = 1024;
    p->xoffLim = 1024;
    p->readIntervalTimeout = 0xFFFFFFFFu;  // a read returns at once with what is there
    p->readTimeoutMultiplier = 0;
    p->readTimeoutConstant = 0;
    p->writeTimeoutMultiplier = 0;
    p->writeTimeoutConstant = 0;
}

bool CompetinoFamily::wptEnabled() const {
    const auto& count = driverSettings().placeCount;
    return count && count() >= 1;
}

QString CompetinoFamily::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14440);
}

QString CompetinoFamily::defaultWptText() const { return pdbTxt1(14441, modelCaption()); }

bool CompetinoFamily::canDeleteRoutes() const {
    const double firmware = firmwareAsNum();
    if (modelHas(model(), "COMPETINO+", "6020")) return firmware >= 3.09;
    if (modelHas(model(), "COMPEO+", "6030")) return firmware >= 3.34 || serial() == 6125;
    return false;
}

bool CompetinoFamily::extendedFlightRecord() const {
    if (lNoExtendedFlightRecord_) {
        safeDebOut32({QStringLiteral("ExtLogbuchEcord durch Programm verboten")});
        return false;
    }
    const double firmware = firmwareAsNum();
    if (modelHas(model(), "COMPETINO+", "6020")) return firmware >= 3.07;
    if (modelHas(model(), "COMPEO+", "6030")) return firmware >= 3.28;
    return false;
}

void CompetinoFamily::flushIgc() {
    CommDialog* dialog = commDialog();
    if (!pendingIgc_.isEmpty() && dialog) dialog->setIgcBuffer(dialog->igcBuffer() + pendingIgc_);
    pendingIgc_.clear();
}

void CompetinoFamily::addListedPlace(const QString& name, const QString& shortName, qint32 hoehe, qint32 breite,
                                     qint32 laenge) {
    auto place = std::make_shared<Location>();
    place->name = instrumentText(name);
    place->shortName = instrumentText(shortName);
    place->hoehe = hoehe;
    place->breite = breite;
    place->laenge = laenge;
    wptList().append(std::make_shared<LocationUploadPlace>(place));
    if (commControl())
        commControl()->setTextValue(commControl()->textValue() + waypointListLogLine(*place, wptList().size() == 1));
}

bool CompetinoFamily::sendSentence(const QString& body) { return sendString(pbrSentence(body)); }

void CompetinoFamily::requestDeviceInfo() {
    setSymRequest(QStringLiteral("SERIALNO"));
    sendString("$PBRSNP,*21\r\n");
}

void CompetinoFamily::requestCtrInfo() {
    setSymRequest(QStringLiteral("CTRINFO"));
    setReceiveMode(true);
    setAirspaceCounts(0, 0, 0);
    sendSentence(QStringLiteral("$PBRCTRI,"));
}

void CompetinoFamily::requestWptInfo() {
    setSymRequest(QStringLiteral("WPTINFO"));
    setReceiveMode(true);
    wptList().clear();
    sendSentence(QStringLiteral("$PBRWPS,"));
    // The list has no end line: it is over once it has gone quiet.
    waypointListGoesOn();
}

bool CompetinoFamily::flightListWaits() {
    if (symRequest() != QLatin1String("WPTINFO")) {
        waypointQuiet_ = false;
        return false;
    }
    flightListWaiting_ = true;
    if (!waypointQuiet_) waypointListGoesOn();
    safeDebOut32({QStringLiteral("flight list waits for the end of the waypoint list")});
    return true;
}

void CompetinoFamily::waypointListGoesOn() {
    waypointQuiet_ = true;
    startRequestTimer(commDialog(), kWaypointQuietSeconds);
}

void CompetinoFamily::waypointListEnded() {
    if (symRequest() != QLatin1String("WPTINFO")) return;
    waypointQuiet_ = false;
    stopRequestTimer(commDialog());
    setSymRequest(QString());
    if (!flightListWaiting_) return;
    flightListWaiting_ = false;
    requestFlightMemory();
}

bool CompetinoFamily::waypointQuietEnded() {
    if (!waypointQuiet_) return false;
    // The time-out of the waypoint list's quiet time, not of a request: it ends the list, if
    // nothing else has ended it.
    waypointQuiet_ = false;
    afterTimeout(&CompetinoFamily::waypointListEnded);
    return true;
}

void CompetinoFamily::requestFlightMemory() {
    if (flightListWaits()) return;
    setSymRequest(QStringLiteral("FLIGHTLIST"));
    listedIndexes_.clear();
    if (extendedFlightRecord()) {
        startRequestTimer(commDialog(), 2);
        sendSentence(QStringLiteral("$PBRTLE,"));
    } else {
        sendSentence(QStringLiteral("$PBRTL,"));
    }
}

void CompetinoFamily::requestSingleFlight(const RawFlightPtr& flight) {
    const int index = flight ? flight->number() - 1 : -1;
    if (index < 0 || index > kMaxTrackIndex) return;  // the list marked it not downloadable
    setSymRequest(QStringLiteral("SINGLEFLIGHT"));
    sendSentence(QStringLiteral("$PBRTR,") + QString::number(index).rightJustified(2, QLatin1Char('0')));
}

void CompetinoFamily::afterTimeout(void (CompetinoFamily::*step)()) {
    // The dialog drops its one-shot timer after the time-out's call; a new request (which may
    // arm it again) goes out from the event loop.
    const std::weak_ptr<Vario> self = weak_from_this();
    if (self.expired()) {
        (this->*step)();
        return;
    }
    QTimer::singleShot(0, [self, step] {
        if (const auto driver = std::dynamic_pointer_cast<CompetinoFamily>(self.lock())) ((*driver).*step)();
    });
}

void CompetinoFamily::dropTrackInProgress() {
    dropPendingIgc();
    clearBuffer();
    sentence_ = false;
    // No request waits any more: the rest of the track, should it still come, is dropped.
    setSymRequest(QString());
}

void CompetinoFamily::askAgainAfterEarlierTransfer() {
    if (earlierTransfer_) return;  // the line went on meanwhile
    const QString request = symRequest();
    safeDebOut32({QStringLiteral("earlier transfer over, asking again: ") + request});
    if (request == QLatin1String("SERIALNO"))
        requestDeviceInfo();
    else if (request == QLatin1String("CTRINFO"))
        requestCtrInfo();
    else if (request == QLatin1String("FLIGHTLIST"))
        requestFlightMemory();
}

void CompetinoFamily::requestTimeoutAction() {
    if (earlierTransfer_) {
        earlierTransfer_ = false;
        afterTimeout(&CompetinoFamily::askAgainAfterEarlierTransfer);
        return;
    }
    if (waypointQuietEnded()) return;
    if (listDamaged_) {
        afterTimeout(&CompetinoFamily::retryDamagedList);
        return;
    }
    setSymRequest(QStringLiteral("ENDWAIT"));
    readDataSet(1);
}

bool CompetinoFamily::clearWaypoints() {
    setSymRequest(QStringLiteral("CLEARWAYPOINTS"));
    if (!sendSentence(QStringLiteral("$PBRWPX,,"))) return false;
    instrumentClock().sleep(200);
    instrumentClock().sleep(500);
    expectDeletionAnswer(kDeletionAnswerMs);  // the instrument confirms with its identity line
    return true;
}

bool CompetinoFamily::clearRoutes() {
    setSymRequest(QStringLiteral("CLEARROUTES"));
    if (!sendSentence(QStringLiteral("$PBRRTX,,"))) return false;
    instrumentClock().sleep(200);
    instrumentClock().sleep(500);
    expectDeletionAnswer(kDeletionAnswerMs);
    return true;
}

bool CompetinoFamily::clearAirspaces() {
    setSymRequest(QStringLiteral("CLEARAIRSPACES"));
    if (!sendSentence(QStringLiteral("$PBRCTRD,,"))) return false;
    instrumentClock().sleep(2500);
    return true;
}

void registerCompetinoDrivers() {
    registerDriverClass<CompetinoFamily>("COMPETINO_FAMILY", "VARIOMITGPS");
    registerDriverClass<CompetinoBraeuniger>("COMPETINO_BRAEUNIGER", "COMPETINO_FAMILY");
    registerDriverClass<CompetinoFlytec>("COMPETINO_FLYTEC", "COMPETINO_FAMILY");
}

}  // namespace vs
