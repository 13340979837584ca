#include "tracks/plausibility.h"

#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "geo/distance.h"
#include "tracks/barogram.h"

namespace vs {

namespace {

// Diagnostic lines of an averaging step that cannot be computed; the step is skipped.
void traceWindowError(qsizetype length, qint64 n, qint64 j, qint64 k) {
    VS_TRACE(QStringLiteral("********error***********"), static_cast<qint64>(length), n, j, k);
}

// One step of the averaged maxima: the rate over the window around position n (1-based,
// within first..last) lowers the sink and, once no winch tow can be on, raises the climb.
inline void averagedMaximaStep(const BaroPoint* points, qsizetype size, qint64 n, qint64 first,
                               qint64 last, quint32 w, double limit, double& maxAscent,
                               double& maxDescent, bool& winch) {
    const auto time = [points](qint64 i) { return double(points[i - 1].seconds); };
    const AveragingWindow win = averagingWindow(n, first, last, w, time);
    const double span = time(win.k) - time(win.j);
    if (span == 0) {
        traceWindowError(size, n, win.j, win.k);
        return;
    }
    const double rate = (double(points[win.k - 1].altitude) - points[win.j - 1].altitude) / span;
    // A rate beyond the analysis' own limit is no measurement (a GNSS altitude that jumps
    // for a second or two): shown, it would be a climb or sink no glider flies.
    if (limit > 0 && std::fabs(rate) > limit) return;
    maxDescent = std::min(maxDescent, rate);
    // After a winch launch the tow's climb counts only once a real sink has been seen.
    if (winch && maxDescent < -1.0) winch = false;
    if (!winch) maxAscent = std::max(maxAscent, rate);
}

}  // namespace

double Barogram::analyzeCheckRawAscent(const StrucPoint& prev, StrucPoint& cur, double dt,
                                       double prevClimb, bool update) {
    if (prev.seconds == 0 || dt == 0) return prevClimb;
    double dh = double(cur.altitude) - prev.altitude;
    double climb = dh / dt;
    if (prevClimb >= -100 && std::fabs(climb - prevClimb) / dt > kMaxVerticalAcceleration) {
        // A jump that would need more than 0.75 g is damped, not taken whole.
        dh = kJumpDamping * dh;
        cur.altitude = static_cast<qint32>(std::trunc(prev.altitude + dh));
        climb = dh / dt;
    }
    cur.climb = static_cast<float>(climb);
    // A pressure altitude of 0 is a sensor that failed. GNSS altitudes jump by kilometres for a
    // second or two: there a climb beyond the limit is no measurement either.
    if (std::fabs(climb) > nVarioLimit_ && (cur.altitude == 0 || gnssAltitudes_)) {
        VS_TRACE(QStringLiteral("invalid wg. ascent ") + QString::number(climb));
        cur.valid = false;
        return climb;
    }
    if (cur.speed > kMaxPlausibleSpeed) {
        VS_TRACE(QStringLiteral("invalid wg. speed ") + QString::number(cur.speed));
        cur.valid = false;
    } else if (update) {
        nAltMax_ = std::max(nAltMax_, cur.altitude);
        nAltMin_ = std::min(nAltMin_, cur.altitude);
        if (dh > 0) nA3_ += static_cast<qint32>(std::trunc(dh));
    }
    return climb;
}

bool Barogram::analyzeCheckLateralAcceleration(const StrucPoint& last, const StrucPoint& cur,
                                               qint32& speed, bool, quint32 minStep) {
    return lateralAccelerationAccepted(last, cur, speed, minStep, [&](qint64 t) {
        return lateralSpeed(
            1000.0 * distBtwn(last.laenge / 100000.0, last.breite / 100000.0, cur.laenge / 100000.0,
                              cur.breite / 100000.0, kDistGreatCircle),
            t);
    });
}

void Barogram::analyzeSetLastValidStrucPoint(StrucPoint& dest, const StrucPoint& src) {
    dest = src;
}

void Barogram::analyzeUpdateAveragedMaxima(quint32 n, quint32 first, quint32 last, quint32 w,
                                           bool& winch) {
    const qsizetype size = aPointList_.size();
    if (first < 1 || last > size || n < first || n > last) {
        traceWindowError(size, n, first, last);
        return;
    }
    averagedMaximaStep(aPointList_.constData(), size, n, first, last, w, nVarioLimit_,
                       fMaxAscent_, fMaxDescent_, winch);
}

void Barogram::analyzeUpdateAveragedSpeed(quint32 n, quint32 w) {
    const QList<ChartPoint>& series = aGraphValues_.speed;
    const qsizetype size = series.size();
    if (n < 1 || n > size) {
        traceWindowError(size, n, 1, size);
        return;
    }
    const auto time = [&series](qint64 i) { return series[i - 1].x; };
    const AveragingWindow win = averagingWindow(n, 1, size, w, time);
    double sum = 0;
    for (qint64 i = win.j; i <= win.k; ++i) sum += series[i - 1].y;
    const double mean = sum / double(win.k - win.j + 1);
    nVMax_ = std::max(nVMax_, static_cast<qint32>(std::trunc(mean)));
}

void Barogram::analyzeAveragedMaxima(quint32 first, quint32 last, quint32 w, bool& winch) {
    const qsizetype size = aPointList_.size();
    if (first < 1 || last > size) {
        for (quint32 n = first; n <= last; ++n)
            analyzeUpdateAveragedMaxima(n, first, last, w, winch);
        return;
    }
    const BaroPoint* const points = aPointList_.constData();
    for (quint32 n = first; n <= last; ++n)
        averagedMaximaStep(points, size, n, first, last, w, nVarioLimit_, fMaxAscent_,
                           fMaxDescent_, winch);
}

void Barogram::analyzeAveragedSpeed(quint32 w) {
    const qsizetype size = aGraphValues_.speed.size();
    for (qsizetype n = 1; n <= size; ++n) analyzeUpdateAveragedSpeed(static_cast<quint32>(n), w);
}

}  // namespace vs
