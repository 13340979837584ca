#include "instruments/drivers/globalsat_driver.h"

#include <algorithm>

#include "foundation/codec.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/serial_defaults.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"

namespace vs {

// ---- GLOBALSAT -------------------------------------------------------------------------------

void GlobalSat::setupSerialParameters() {
    Vario::setupSerialParameters();
    if (SerialParameters* p = serialParameters()) setInstrumentSerial57600(*p, 0x20);
}

void GlobalSat::gsDebOut(const QVariantList& values) const {
    if (instrumentTrace().globalSat && !values.isEmpty()) safeDebOut32(values.mid(0, 8));
}

// ---- GH625 -----------------------------------------------------------------------------------

QString Gh625::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14510);
}

const QList<double>& Gh625::timeZoneOffsets() {
    static const QList<double> offsets = {
        6,  2,   12, -1,  3,   4,  7,   8,   1,   1,    // 0-9
        -3, 1,   1,  -3,  2,   10, -1,  -4,  5.5, 1,    // 10-19
        9.5, 12, 12, 12,  -3,  -3, 10,  7,   8,   5,    // 20-29
        2,  7,   2,  4.5, 5,   3,  5,   1,   1,   1,    // 30-39
        11, 10,  -6, -2,  3,   3,  5.5, 4,   -3.5, 1,   // 40-49
        1,  -5,  1,  -11, -4,  9,  8,   11,  10,  8,    // 50-59
        5,  3.5, 9,  -9,  -7,  -4, -6,  -5,  -10, -7,   // 60-69
        -8, 1,   10, 12,  6.5, 4};                      // 70-75
    return offsets;
}

bool Gh625::sendPacket(const QByteArray& commandAndParameters, const QString& symbol) {
    setSymRequest(symbol);
    startRequestTimer(commDialog(), 2);
    return sendString(QByteArray(1, '\x02') + globalSatSendString(commandAndParameters));
}

void Gh625::requestDeviceInfo() {
    flightListString.clear();
    flightListCount = 0;
    sendPacket(QByteArray(1, '\x85'), QStringLiteral("SERIALNO"));
}

void Gh625::requestDeviceInfoExtended() { sendPacket(QByteArray(1, '\x86'), QStringLiteral("SERIALNOEXTENDED")); }

void Gh625::requestFlightMemory() { sendPacket(QByteArray(1, '\x78'), QStringLiteral("FLIGHTLIST")); }

void Gh625::requestSingleFlight(const RawFlightPtr& flight) {
    // The track number of the unit's list travels in RECLEN.
    sendPacket(QByteArray(1, '\x80') + globalSatI2Bin(1) + globalSatI2Bin(flight ? flight->recLen() : 0),
               QStringLiteral("FLIGHTDATA"));
}

void Gh625::requestNext() {
    instrumentClock().sleep(sentenceDelay());
    sendPacket(QByteArray(1, '\x81'), QStringLiteral("FLIGHTDATA"));
}

void Gh625::requestWptInfo() {
    wptList().clear();
    sendPacket(QByteArray(1, '\x77'), QStringLiteral("WPTINFO"));
}

bool Gh625::clearWaypoints() {
    if (sendPacket(QByteArray(1, '\x75') + globalSatI2Bin(100), QStringLiteral("CLEARWPT"))) {
        // Confirmed within the request timer's two seconds; after them the answer is dropped.
        expectDeletionAnswer(2000);
        return true;
    }
    stopRequestTimer(commDialog());  // nothing went out: no answer to wait for
    return false;
}

QByteArray Gh625::location2WaypointSequence(const UploadPlace& place) {
    if (place.isAirspace()) return {};
    const LocationPtr p = placeRecord(place);
    QByteArray name = toWin1252(p->waypointName()).left(7);
    while (name.endsWith(' ')) name.chop(1);
    name = name.leftJustified(7, '\0', true);
    // The unit keeps altitudes in 16 bits: beyond that the nearest it can hold.
    const qint32 altitude = std::clamp<qint32>(p->hoehe, -32768, 32767);
    const QByteArray record = name + QByteArray(1, '\0') + globalSatI2Bin(altitude) +
                              globalSatL2Bin(static_cast<qint32>(qint64(p->breite) * 10)) +
                              globalSatL2Bin(static_cast<qint32>(qint64(p->laenge) * 10));
    const QByteArray packet = QByteArray(1, '\x02') + globalSatSendString(QByteArray(1, '\x76') + globalSatI2Bin(1) + record);
    safeDebOut32({QStringLiteral("Send WPT"), QString::fromLatin1(packet.toHex(' '))});
    return packet;
}

// ---- registration ----------------------------------------------------------------------------

void registerGlobalSatDrivers() {
    registerDriverClass<GlobalSat>("GLOBALSAT", "VARIOMITGPS");
    registerDriverClass<Gh625>("GH625", "GLOBALSAT");
}

}  // namespace vs
