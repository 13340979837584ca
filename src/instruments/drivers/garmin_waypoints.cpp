// The Garmin driver's waypoints: received records as places, the listing of a download,
// the packets of an upload, and the USB driver's packet reader.

#include <algorithm>

#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"
#include "places/location.h"

namespace vs {

namespace {

// Garmin symbol numbers of the program's kinds of places.
constexpr quint16 kSymbolLanding = 16390;  // 0x4006
constexpr quint16 kSymbolTakeOff = 16393;  // 0x4009
constexpr quint16 kSymbolInvalid = 8289;   // 0x2061
constexpr quint16 kSymbolWaypoint = 8287;  // 0x205F

QByteArray framed(quint8 packetId, const QByteArray& data) {
    GarminPacket packet;
    packet.setData(packetId, data);
    return packet.inhalt();
}

}  // namespace

// ---- download ---------------------------------------------------------------------------------

bool Garmin::addWaypoint(const QByteArray& bytes, const GarminWaypointLayout& layout, bool traceOnly) {
    const GarminWaypoint w = decodeGarminWaypoint(bytes, layout);
    auto location = std::make_shared<Location>();
    const QString comment = w.beschreibung.trimmed();
    location->name = comment.isEmpty() ? w.name : comment;
    location->shortName = w.name.trimmed();
    location->breite = garmin::locationUnit(w.position.breite);
    location->laenge = garmin::locationUnit(w.position.laenge);
    location->hoehe = w.hoehe;
    location->warnDistanz = static_cast<float>(w.distance);
    const auto place = std::make_shared<LocationUploadPlace>(location);
    if (traceOnly) {
        VS_TRACE(place->asString());
        return true;
    }
    QList<UploadPlacePtr>& places = wptList();
    for (UploadPlacePtr& known : places) {
        if (known && known->shortName() == location->shortName && known->laenge() == location->laenge &&
            known->breite() == location->breite) {
            known = place;
            return true;
        }
    }
    places.append(place);
    return true;
}

QString Garmin::waypointListing() {
    QList<UploadPlacePtr> places = wptList();
    places.removeAll(nullptr);
    std::stable_sort(places.begin(), places.end(),
                     [](const UploadPlacePtr& a, const UploadPlacePtr& b) { return a->name() < b->name(); });
    QString text;
    for (int i = 0; i < places.size(); ++i) {
        const UploadPlace& p = *places[i];
        text += i == 0 ? QStringLiteral("\r\n\r\n") + pdbTxt(13201) + QStringLiteral(" = ")
                       : QStringLiteral("\r\n") + QString(12, QLatin1Char(' '));
        text += p.shortName().leftJustified(7);
        if (p.warnDistanz() == 0)
            text += p.name().leftJustified(35);
        else
            text += p.name().leftJustified(28) + QLatin1Char('[') +
                    QString::number(p.warnDistanz(), 'f', 0).rightJustified(4) + QStringLiteral("m]");
        text += QString::number(p.hoehe()).rightJustified(6) + QStringLiteral(" MSL");
    }
    return text;
}

// ---- upload ------------------------------------------------------------------------------------

QByteArray Garmin::buildWaypointString(const UploadPlace& place, int record, float distance) const {
    GarminWaypointRecord r;
    r.breite = place.breite();
    r.laenge = place.laenge();
    r.dist = static_cast<float>(place.warnDistanz());
    r.alt = static_cast<float>(place.hoehe());
    r.ident = Location::createWaypointName(QString(), place.name(), place.shortName(), place.hoehe());
    r.comment = place.waypointNameLongNorm();
    r.smbl = place.isLand()      ? kSymbolLanding
             : place.isStart()   ? kSymbolTakeOff
             : place.isInvalid() ? kSymbolInvalid
                                 : kSymbolWaypoint;
    const QByteArray tail = distance != 0 ? garmin::float32Bytes(distance) : QByteArray();
    QByteArray bytes = r.asBinString(record);
    // A packet holds at most 255 bytes: a long comment is shortened rather than the record cut.
    while (bytes.size() + tail.size() > 255 && !r.comment.isEmpty()) {
        r.comment.chop(qMax<qsizetype>(1, bytes.size() + tail.size() - 255));
        bytes = r.asBinString(record);
    }
    return framed(distance != 0 ? garmin::kPidPrxWptData : garmin::kPidWptData, bytes + tail);
}

QByteArray Garmin::location2WaypointSequence(const UploadPlace& place) {
    const int record = waypointProtocol();
    return record == 0 ? QByteArray() : buildWaypointString(place, record, 0);
}

QByteArray Garmin::location2PrxWaypointSequence(const UploadPlace& place) {
    const auto distance = static_cast<float>(place.warnDistanz());
    if (knowsProtocol(QStringLiteral("A400"))) {
        for (int n = 159; n >= 100; --n)
            if (knowsProtocol(QStringLiteral("D") + QString::number(n)))
                return garminWaypointLayout(n) ? buildWaypointString(place, n, distance) : QByteArray();
        return {};
    }
    if (knowsProtocol(QStringLiteral("A403"))) return buildWaypointString(place, 103, distance);
    return {};
}

QByteArray Garmin::openWaypointSequence(quint32 count) {
    return framed(garmin::kPidRecords, garmin::uint16Bytes(static_cast<quint16>(count)));
}

QByteArray Garmin::closeWaypointSequence() { return framed(garmin::kPidXferCmplt, QByteArray("\x07\x00", 2)); }

QByteArray Garmin::openPrxWaypointSequence(quint32 count) {
    if (!knowsProtocol(QStringLiteral("A400")) && !knowsProtocol(QStringLiteral("A403"))) return {};
    return openWaypointSequence(count);
}

QByteArray Garmin::closePrxWaypointSequence() {
    if (!knowsProtocol(QStringLiteral("A400")) && !knowsProtocol(QStringLiteral("A403"))) return {};
    return framed(garmin::kPidXferCmplt, QByteArray("\x03\x00", 2));
}

// ---- USB ---------------------------------------------------------------------------------------

void GarminUsb::readPacket(SerialMle& control) {
    if (instrumentTrace().packets) safeDebOut32({control.queueInfo()});
    // A request written while a packet is evaluated flushes the port, which asks for the
    // queue again: the outer call goes on with the rest, in order.
    if (inReadPacket_) return;
    inReadPacket_ = true;
    while (const std::optional<UsbPacket> usb = control.queueOut()) {
        if (usb->packetId > 255) {
            // Such ids do not fit a Garmin frame; no packet the driver evaluates has one.
            if (instrumentTrace().packets) safeDebOut32({usb->asString()});
            continue;
        }
        GarminPacket packet;
        packet.setData(static_cast<quint8>(usb->packetId), usb->data);
        if (instrumentTrace().packets) safeDebOut32({usb->asString()});
        tracePacket(QStringLiteral("usb "), packet);
        evalGarminPacket(packet);
        instrumentClock().sleep(10);
    }
    inReadPacket_ = false;
}

}  // namespace vs
