// The Garmin driver's settings, capabilities, texts, requests, acknowledgements and
// protocol table.

#include "instruments/drivers/garmin_driver.h"

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_parameters.h"
#include "persistence/program_log.h"
#include "places/location_list.h"
#include "places/places_settings.h"

namespace vs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The program's version number: its version text up to the last ".".
double programVersionNumber() {
    const QString text = placesSettings().versionText;
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? text : text.left(dot)).toDouble();
}

bool onlyBlanksAndBreaks(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) return false;
    return true;
}

}  // namespace

// ---- Garmin ------------------------------------------------------------------------------------

Garmin::Garmin(bool useDefaultSettings) : VarioMitGps(useDefaultSettings) {}

Garmin::~Garmin() { closeReadLog(); }

void Garmin::destroy() {
    VarioMitGps::destroy();
    aProtocols_.destroy();
}

bool Garmin::wptEnabled() const {
    const LocationListPtr places = LocationList::globalList();
    return places && places->count() > 0 && waypointProtocol() != 0;
}

QString Garmin::modelCaption() const {
    return programVersionNumber() >= 1.4 ? pdbTxt(98842) : QString();
}

QString GarminUsb::modelCaption() const {
    return programVersionNumber() >= 1.4 ? QStringLiteral("Garmin GPS - USB") : QString();
}

QString Garmin::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + kCrLf +
           pdbTxt1(14470, pdbTxt(connectionTextNumber()));
}

QString Garmin::defaultProblemHintText() const { return pdbTxt(14471); }

QString Garmin::infoString() const {
    QString text = VarioMitGps::infoString();
    addProtocolInfo(text);
    return text;
}

void Garmin::setupSerialParameters() {
    VarioMitGps::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->serialMessageMode = false;
    p->dcbFlags = 0x20;  // DTR handshake, every other flag off
    p->baudRate = 9600;
    p->receiveBufferSize = 4096;
    p->transmitBufferSize = 2048;
    p->xonLim = 1024;
    p->xoffLim = 1024;
}

// ---- requests ------------------------------------------------------------------------------------

void Garmin::writeRequest(quint8 packetId, const QByteArray& data, const QString& symbol, bool flushFirst) {
    GarminPacket packet;
    packet.setData(packetId, data);
    tracePacket(QStringLiteral("send "), packet);
    if (serialDevice()) serialDevice()->write(packet.inhalt(), flushFirst);
    setSymRequest(symbol);
}

void Garmin::requestDeviceInfo() { writeRequest(garmin::kPidProductRqst, {}, QStringLiteral("SERIALNO"), true); }

void Garmin::requestWptInfo() {
    wptList().clear();
    writeRequest(garmin::kPidCommandData, QByteArray("\x07\x00", 2), QStringLiteral("WPTINFO"), true);
}

void Garmin::requestWptInfoPrx() {
    writeRequest(garmin::kPidCommandData, QByteArray("\x03\x00", 2), QStringLiteral("WPTINFOPRX"), true);
}

void Garmin::requestFlightMemory() {
    aTrackPoints_.clear();
    writeRequest(garmin::kPidCommandData, QByteArray("\x06\x00", 2), QStringLiteral("TRACKLOG"), true);
}

void Garmin::requestStopTransmission() {
    writeRequest(garmin::kPidCommandData, QByteArray("\x00\x00", 2), QString(), true);
}

GarminPacket Garmin::getAcknowledgePacket(quint8 packetId) {
    GarminPacket packet;
    packet.setData(garmin::kPidAck, {packetId, 0});
    return packet;
}

void Garmin::tracePacket(const QString& prefix, GarminPacket& packet) const {
    if (instrumentTrace().packets) safeDebOut32({prefix + packet.asString()});
}

// ---- protocol capability ----------------------------------------------------------------------------

int Garmin::waypointProtocol() const {
    for (int n = 159; n >= 100; --n)
        if (knowsProtocol(QStringLiteral("D") + QString::number(n))) return garminWaypointLayout(n) ? n : 0;
    return 0;
}

void Garmin::addProtocolInfo(QString& text) const {
    const QString continuation = kCrLf + QString(13, QLatin1Char(' '));
    QString line = pdbTxt(14472) + QStringLiteral(" = ");
    const QStringList entries = aProtocols_.names();
    QChar group;
    if (!entries.isEmpty() && entries.first().startsWith(QLatin1Char('A')) && entries.first().size() > 1)
        group = entries.first().at(1);
    for (int k = 0; k < entries.size(); ++k) {
        const QString& entry = entries[k];
        const bool application = entry.startsWith(QLatin1Char('A'));
        QString mark = QStringLiteral(" ");
        if (entry.startsWith(QLatin1Char('D'))) {
            const auto layout = garminWaypointLayout(entry.mid(1).toInt());
            if (layout && layout->implemented) mark = QStringLiteral("!");
        }
        const QChar digit = entry.size() > 1 ? entry.at(1) : QChar();
        if (application && digit != group) {
            group = digit;
            text += line;
            line = continuation;
        } else if (k != 0 && !onlyBlanksAndBreaks(line)) {
            line += QLatin1Char(' ');
        }
        if (line.size() > 62) {
            text += line;
            line = continuation + (application ? QString() : QString(6, QLatin1Char(' ')));
        }
        line += entry + mark;
    }
    if (!onlyBlanksAndBreaks(line)) text += line;
}

// ---- registration ---------------------------------------------------------------------------------

void registerGarminDrivers() {
    registerDriverClass<Garmin>("GARMIN", "VARIOMITGPS");
    registerDriverClass<GarminUsb>("GARMINUSB", "GARMIN");
}

}  // namespace vs
