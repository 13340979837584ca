/*
 * Turns coordinates and a colour into the texts that web map pages need. A track goes point by
 * point through a range check and scaling to whole 1/100000 degrees, and the encoder then gets the
 * difference of two scaled values. As differences are taken after rounding, rounding errors do not
 * add up along the track.
 */
#include "geo/polyline.h"

#include <QColor>
#include <cmath>

#include "foundation/colours.h"
#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "foundation/value.h"

namespace vs {

namespace {

// Six 5-bit groups hold 30 bits, the sign and 29 bits of magnitude: the values and their
// differences stay within that.
constexpr double kLargestDegrees = 2500.0;

qint32 unitsOf(const QVariant& value) {
    const Kind k = kindOf(value);
    if (k != Kind::Integer && k != Kind::Float)
        throw Error(QStringLiteral("POLYLINE2GEOCODE: coordinate is not a number"));
    const double degrees = value.toDouble();
    // Negated so that NaN, which fails the <= test, is refused too. At the limit a value is
    // 250,000,000 units and a difference at most 500,000,000, below 2^29 = 536,870,912.
    if (!(std::abs(degrees) <= kLargestDegrees))
        throw Error(QStringLiteral("POLYLINE2GEOCODE: coordinate out of range: ") +
                    QString::number(degrees));
    return static_cast<qint32>(std::lround(degrees * 100000.0));
}

QString fixedDecimals(qint32 units) {
    const qint64 v = units;
    const qint64 magnitude = v < 0 ? -v : v;
    // The sign is written separately because -5 / 100000 is 0 and would lose it: -5 gives
    // "-0.00005".
    return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100000) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100000, 5, 10, QLatin1Char('0'));
}

}  // namespace

QString int2GeoCode(qint32 n) {
    constexpr quint64 kMask33 = (quint64(1) << 33) - 1;
    // Doubling frees the lowest bit for the sign, and negative numbers are then inverted: 1
    // becomes 2, -1 becomes 1.
    quint64 v = (quint64(quint32(n)) << 1) & kMask33;
    if (n < 0) v = ~v & kMask33;
    QString code;
    code.reserve(6);
    for (int group = 0; group < 6; ++group) {
        int chunk = int((v >> (5 * group)) & 0x1F);
        // The continuation bit is set even before empty groups, which keeps the length fixed: 0
        // gives "_____?".
        if (group < 5) chunk |= 0x20;
        code += QChar(chunk + 63);
    }
    return code;
}

QString polyline2GeoCode(const QVariantList& points) {
    QString code;
    code.reserve(points.size() * 12);
    qint32 previous1 = 0;
    qint32 previous2 = 0;
    for (const QVariant& point : points) {
        const QVariantList p = point.toList();
        if (kindOf(point) != Kind::Array || p.size() < 2)
            throw Error(QStringLiteral("POLYLINE2GEOCODE: point without two coordinates"));
        const qint32 value1 = unitsOf(p.at(0));
        const qint32 value2 = unitsOf(p.at(1));
        code += int2GeoCode(value1 - previous1);
        code += int2GeoCode(value2 - previous2);
        previous1 = value1;
        previous2 = value2;
    }
    return code;
}

QString googleMapsSeekExpression(qint32 breite, qint32 laenge) {
    return fixedDecimals(breite) + QLatin1Char(',') + fixedDecimals(laenge);
}

QString standardMapTrackColor() {
    const QVariant track = getGlobal(QStringLiteral("COLORMAPTRACK"));
    const QColor color =
        track.metaType() == QMetaType::fromType<QColor>() ? track.value<QColor>() : QColor(0, 0, 0);
    return QStringLiteral("00") + asHexString(color);
}

}  // namespace vs
