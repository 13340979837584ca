#include "tracks/instrument_barogram.h"

#include <cmath>

#include "tracks/barogram.h"

namespace vs {

namespace {

constexpr int kMarkerOffset = 20000;

// The recording interval nearest to the estimate; of two equally near the shorter.
qint32 nearestInterval(double estimate) {
    static const qint32 candidates[] = {1, 5, 10, 15, 25};
    qint32 best = candidates[0];
    for (const qint32 c : candidates)
        if (std::abs(c - estimate) < std::abs(best - estimate)) best = c;
    return best;
}

}  // namespace

bool readInstrumentBarogram(Barogram& baro, const QByteArray& data, qint32 interval, bool winch,
                            bool thirdByte, const QString& manualStart, const QString& manualLand) {
    qint32 step = 0;
    QStringList points;
    if (!data.isEmpty()) {
        const qsizetype records = data.size() / 3;
        if (interval < 0)
            step = -interval;
        else if (records != 0)
            step = nearestInterval(static_cast<double>(interval) / (records + 1));
        // Every complete record is a point; a trailing part of a record is not.
        for (qsizetype i = 0; i < records; ++i) {
            const auto byte = [&](qsizetype k) {
                return static_cast<quint8>(data.at(i * 3 + k));
            };
            qint32 altitude = byte(0) + 256 * byte(1);
            bool marker = false;
            if (altitude > kMarkerOffset) {
                altitude -= kMarkerOffset;
                marker = true;
            }
            const int extra = thirdByte ? byte(2) : 0;
            points.append(QStringList{QString::number(i * static_cast<qint64>(step)),
                                      QString::number(altitude), QString::number(extra),
                                      marker ? QStringLiteral("1") : QStringLiteral("0"),
                                      QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0"), QStringLiteral("1.0")}
                              .join(QLatin1Char(':')));
        }
    }
    // The interval is a stored field of the barogram without a setter of its own.
    if (const FieldInfo* f = baro.classInfo().field(QStringLiteral("_NINTERVAL")))
        f->set(baro, step);
    baro.setPointList({});
    baro.setWinde(winch);
    baro.setPointsAsString(points.join(QLatin1Char('|')));
    baro.analyze(manualStart, manualLand, true, -1, std::nullopt, false);
    return !baro.pointList().isEmpty();
}

}  // namespace vs
