#include "optimizer/route_texts.h"

#include <cmath>

namespace vs {

namespace {

QString kmText(double metres) {
    return QStringLiteral("%1").arg(metres / 1000.0, 8, 'f', 3);
}

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString printDegrees(double degrees) {
    const double whole = std::trunc(degrees);
    const double minutes = (degrees - whole) * 60.0;
    const QString m = QStringLiteral("%1").arg(minutes, 6, 'f', 3).trimmed();
    return QString::number(static_cast<long long>(whole)) + QLatin1Char(':') +
           m.rightJustified(6, QLatin1Char('0'));
}

QString printPoint(const TrackFix& fix) {
    const int t = ((fix.time % 86400) + 86400) % 86400;
    return twoDigits(t / 3600) + QLatin1Char(':') + twoDigits(t / 60 % 60) + QLatin1Char(':') +
           twoDigits(t % 60) + (fix.lat < 0 ? QStringLiteral(" S ") : QStringLiteral(" N ")) +
           printDegrees(std::abs(fix.lat)) +
           (fix.lon < 0 ? QStringLiteral(" W ") : QStringLiteral(" E ")) +
           printDegrees(std::abs(fix.lon));
}

QStringList waypointTexts(std::span<const TrackFix> fixes, const OptimizedRoute& route,
                          bool triangle, const TrackMetric& metric) {
    QStringList texts;
    if (fixes.empty()) return texts;
    auto fix = [&](int k) -> const TrackFix& { return fixes[route.points[k]]; };
    auto leg = [&](int a, int b) { return kmText(metric.distance(fix(a), fix(b))); };
    for (int k = 0; k < 5; ++k) {
        QString text = printPoint(fix(k));
        if (k == 0) {
            text += QLatin1Char('0');
        } else if (!triangle) {
            text += leg(k - 1, k);
        } else {
            static constexpr int kFrom[5] = {0, 0, 1, 2, 1};
            static constexpr int kTo[5] = {0, 4, 2, 3, 3};
            text += leg(kFrom[k], kTo[k]);
        }
        texts << text;
    }
    return texts;
}

}  // namespace vs
