#include "tracks/igc_records.h"

#include <cmath>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/error.h"

namespace vs {

namespace {

constexpr qint64 kThousandthsPerDegree = 60000;

// |degrees| in thousandths of a minute, rounded; nullopt beyond the limit or for no number.
// Counting in whole thousandths makes a minute that rounds to 60 a whole degree.
std::optional<qint64> thousandthsOfMinute(double degrees, int limit) {
    const double a = std::abs(degrees);
    if (!std::isfinite(a) || a > limit + 0.5) return std::nullopt;
    const qint64 t = std::llround(a * kThousandthsPerDegree);
    if (t > limit * kThousandthsPerDegree) return std::nullopt;
    return t;
}

QString coordinateText(qint64 thousandths, int degreeDigits, QChar hemisphere) {
    return QStringLiteral("%1%2%3")
        .arg(thousandths / kThousandthsPerDegree, degreeDigits, 10, QLatin1Char('0'))
        .arg(thousandths % kThousandthsPerDegree, 5, 10, QLatin1Char('0'))
        .arg(hemisphere);
}

// Five characters; values beyond the field are held at its ends.
QString altitudeText(qint32 metres) {
    const qint32 m = qBound(-9999, metres, 99999);
    if (m < 0) return QStringLiteral("-%1").arg(-m, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(m, 5, 10, QLatin1Char('0'));
}

}  // namespace

QString makeBRecord(double latitude, double longitude, qint32 gpsAltitude, const QString& time,
                    const QString& validity, qint32 pressureAltitude) {
    VS_SCOPE("MAKEBRECORD");
    return protect(
        [&]() -> QString {
            const std::optional<qint64> lat = thousandthsOfMinute(latitude, 90);
            const std::optional<qint64> lon = thousandthsOfMinute(longitude, 180);
            if (!lat || !lon || (*lat == 0 && *lon == 0)) return {};
            const QString valid = validity.trimmed();
            return QLatin1Char('B') + QString(time).remove(QLatin1Char(':')) +
                   coordinateText(*lat, 2, latitude > 0 ? QLatin1Char('N') : QLatin1Char('S')) +
                   coordinateText(*lon, 3, longitude > 0 ? QLatin1Char('E') : QLatin1Char('W')) +
                   (valid.isEmpty() ? QStringLiteral("A") : valid.left(1)) +
                   altitudeText(pressureAltitude) + altitudeText(gpsAltitude);
        },
        [](const Error&) { return QString(); });
}

void addLineToIgcHeader(QStringList& header, const QString& line) {
    if (line.startsWith(QLatin1Char('H'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0 && line.mid(colon + 1).trimmed().isEmpty()) return;
        const QString code = line.mid(2, 3);
        for (const QString& h : header)
            if (h.startsWith(QLatin1Char('H')) && h.mid(2, 3) == code) return;
        header.append(line);
        return;
    }
    if (line.startsWith(QLatin1Char('A'))) return;
    header.append(line);
}

}  // namespace vs
