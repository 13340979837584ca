#include "instruments/transport/garmin_records.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

#include "foundation/codec.h"

namespace vs {

namespace garmin {

namespace {
constexpr double kSemicircle = 2147483648.0;  // 2^31
}

quint8 byteAt(const QByteArray& bytes, int position1) {
    return position1 >= 1 && position1 <= bytes.size() ? static_cast<quint8>(bytes.at(position1 - 1)) : 0;
}

quint16 uint16At(const QByteArray& bytes, int position1) {
    return static_cast<quint16>(byteAt(bytes, position1) | (byteAt(bytes, position1 + 1) << 8));
}

quint32 uint32At(const QByteArray& bytes, int position1) {
    return quint32(uint16At(bytes, position1)) | (quint32(uint16At(bytes, position1 + 2)) << 16);
}

float float32At(const QByteArray& bytes, int position1) {
    const quint32 bits = uint32At(bytes, position1);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray uint16Bytes(quint16 value) {
    QByteArray b(2, '\0');
    qToLittleEndian(value, b.data());
    return b;
}

QByteArray uint32Bytes(quint32 value) {
    QByteArray b(4, '\0');
    qToLittleEndian(value, b.data());
    return b;
}

QByteArray float32Bytes(float value) {
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return uint32Bytes(bits);
}

double semicirclesToDegrees(qint32 semicircles) { return semicircles * 180.0 / kSemicircle; }

qint32 semicirclesFromLocationUnit(qint32 value) {
    const auto s = static_cast<qint64>(std::trunc(value / 100000.0 * kSemicircle / 180.0));
    return static_cast<qint32>(static_cast<quint32>(s));
}

qint32 locationUnit(double degrees) {
    const double v = std::trunc(degrees * 100000.0);
    return std::isfinite(v) && std::abs(v) < 2147483647.0 ? static_cast<qint32>(v) : 0;
}

qint32 altitudeFromFloat(float value) {
    return value > -100.0f && value < 10000.0f ? static_cast<qint32>(std::lround(value)) : 0;
}

qint32 distanceFromFloat(float value) {
    return value > 0.0f && value < 10000.0f ? static_cast<qint32>(std::lround(value)) : 0;
}

}  // namespace garmin

// ---- positions ------------------------------------------------------------------------------

GarminPosition GarminPosition::fromBytes(const QByteArray& bytes, int position1) {
    GarminPosition p;
    if (position1 != 0 && position1 >= 1 && position1 + 7 <= bytes.size()) p.readFromOffset(bytes, position1);
    return p;
}

void GarminPosition::readFromOffset(const QByteArray& bytes, int position1) {
    breite = garmin::semicirclesToDegrees(static_cast<qint32>(garmin::uint32At(bytes, position1)));
    laenge = garmin::semicirclesToDegrees(static_cast<qint32>(garmin::uint32At(bytes, position1 + 4)));
}

QByteArray GarminPosition::asBinStr(qint32 breite, qint32 laenge) {
    return garmin::uint32Bytes(static_cast<quint32>(garmin::semicirclesFromLocationUnit(breite))) +
           garmin::uint32Bytes(static_cast<quint32>(garmin::semicirclesFromLocationUnit(laenge)));
}

// ---- waypoint layouts -----------------------------------------------------------------------

std::optional<GarminWaypointLayout> garminWaypointLayout(int number) {
    switch (number) {
        case 100:
        case 101:
        case 102:
        case 103:
        case 104:
            return GarminWaypointLayout{number, 7, 0, 1, 6, 19, 40, 0, true};
        case 105:
            // D105 records carry no distance; the type is not read, so the position stays.
            return GarminWaypointLayout{number, 1, 0, 11, 0, 0, 0, 41, false};
        case 108:
            return GarminWaypointLayout{number, 25, 33, 49, 0, 0, 0, 41, true};
        case 109:
            return GarminWaypointLayout{number, 25, 33, 53, 0, 0, 0, 41, true};
        case 110:
            return GarminWaypointLayout{number, 25, 33, 63, 0, 0, 0, 41, true};
        default:
            return std::nullopt;
    }
}

namespace {

bool isDroppedInFixedField(quint8 b) {
    return b == 0 || b == 255 || b == ' ' || b == '\t' || b == '\r' || b == '\n';
}

QString fixedText(const QByteArray& record, int offset, int length) {
    QByteArray kept;
    for (int p = offset; p < offset + length; ++p) {
        const quint8 b = garmin::byteAt(record, p);
        if (!isDroppedInFixedField(b)) kept.append(static_cast<char>(b));
    }
    return fromWin1252(kept);
}

// The zero-terminated text at the 0-based index; *next: the index after its zero byte.
QString zeroTerminated(const QByteArray& record, qsizetype from, qsizetype* next) {
    if (from < 0 || from >= record.size()) {
        *next = record.size();
        return {};
    }
    qsizetype end = record.indexOf('\0', from);
    if (end < 0) end = record.size();
    *next = qMin(end + 1, record.size());
    return fromWin1252(record.mid(from, end - from));
}

QByteArray fixedBytes(const QString& text, int width) {
    return toWin1252(text).left(width).leftJustified(width, ' ');
}

QByteArray zeroEnded(const QString& text) {
    QByteArray b = toWin1252(text);
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0) b.truncate(nul);
    return b + QByteArray(1, '\0');
}

}  // namespace

GarminWaypoint decodeGarminWaypoint(const QByteArray& record, const GarminWaypointLayout& layout) {
    GarminWaypoint w;
    w.position = GarminPosition::fromBytes(record, layout.positionOffset);
    if (layout.hoeheOffset != 0)
        w.hoehe = garmin::altitudeFromFloat(garmin::float32At(record, layout.hoeheOffset));
    if (layout.distOffset != 0)
        w.distance = garmin::distanceFromFloat(garmin::float32At(record, layout.distOffset));
    if (layout.nameLen != 0 && layout.descrLen != 0) {
        w.name = fixedText(record, layout.nameOffset, layout.nameLen);
        w.beschreibung = fixedText(record, layout.descrOffset, layout.descrLen);
    } else {
        qsizetype next = 0;
        w.name = zeroTerminated(record, layout.nameOffset - 1, &next);
        w.beschreibung = zeroTerminated(record, next, &next);
    }
    return w;
}

QByteArray GarminWaypointRecord::asBinString(int record) const {
    using garmin::float32Bytes;
    using garmin::uint16Bytes;
    using garmin::uint32Bytes;
    const QByteArray posn = GarminPosition::asBinStr(breite, laenge);
    const QByteArray d100 = fixedBytes(ident, 6) + posn + QByteArray(4, '\0') + fixedBytes(comment, 40);
    const auto smblLow = QByteArray(1, static_cast<char>(smbl & 0xFF));
    const QByteArray texts = zeroEnded(ident) + zeroEnded(comment) + zeroEnded(facility) + zeroEnded(city) +
                             zeroEnded(addr) + zeroEnded(crossRoad);
    // Bytes 5 to 48 of D108, shared by D109 and D110.
    const QByteArray d108Middle = uint16Bytes(smbl) + subclass.left(18).leftJustified(18, '\0') + posn +
                                  float32Bytes(alt) + float32Bytes(dpth) + float32Bytes(dist) +
                                  fixedBytes(state, 2) + fixedBytes(cc, 2);
    const auto bytes = [](std::initializer_list<quint8> values) {
        QByteArray b;
        for (quint8 v : values) b.append(static_cast<char>(v));
        return b;
    };
    switch (record) {
        case 100:
            return d100;
        case 101:
            return d100 + float32Bytes(dist) + smblLow;
        case 102:
            return d100 + float32Bytes(dist) + uint16Bytes(smbl);
        case 103:
            return d100 + smblLow + bytes({dspl});
        case 104:
            return d100 + float32Bytes(dist) + uint16Bytes(smbl) + bytes({dspl});
        case 105:
            return posn + uint16Bytes(smbl) + zeroEnded(ident);
        case 108:
            return bytes({wptClass, color, dspl, attr}) + d108Middle + texts;
        case 109:
            return bytes({dtyp, wptClass, dsplColor, 0x70}) + d108Middle + uint32Bytes(ete) + texts;
        case 110:
            return bytes({dtyp, wptClass, dsplColor, 0x80}) + d108Middle + uint32Bytes(ete) + float32Bytes(temp) +
                   uint32Bytes(time) + uint16Bytes(wptCat) + texts;
        default:
            return {};
    }
}

}  // namespace vs
