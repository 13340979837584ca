#include "tracks/flight_analysis.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/profiler.h"
#include "foundation/trace.h"
#include "geo/distance.h"
#include "geo/elevation.h"
#include "tracks/plausibility.h"
#include "tracks/spherical_position.h"
#include "tracks/vector_state.h"

namespace vs {

namespace {

constexpr qint32 kUnknownTerrain = 9999;
// Speed and glide are measured over just more than five seconds of accepted points.
constexpr double kSpeedWindow = 5.1;
constexpr double kSinkingClimb = -1.0;
constexpr double kMaxGlide = 20.0;

TerrainFunction& terrainFunction() {
    static TerrainFunction function;
    return function;
}

ThermalSearchFactory& thermalSearchFactory() {
    static ThermalSearchFactory factory;
    return factory;
}

qint32 defaultTerrain(double laenge, double breite) {
    int error = 0;
    return getHoehe(laenge, breite, error, 1, false);
}

}  // namespace

ThermalSearch::~ThermalSearch() = default;

void setTerrainFunction(TerrainFunction function) {
    terrainFunction() = std::move(function);
}

qint32 analysisTerrain(double laenge, double breite) {
    const qint32 h = protect(
        [&] {
            const TerrainFunction& f = terrainFunction();
            return f ? f(laenge, breite) : defaultTerrain(laenge, breite);
        },
        [](const Error&) { return kUnknownTerrain; });
    clearUpperVectorState();
    return (h == kUnknownTerrain || h == -kUnknownTerrain) ? kUnknownTerrain : h;
}

void setThermalSearchFactory(ThermalSearchFactory factory) {
    thermalSearchFactory() = std::move(factory);
}

qint32 analysisSmoothing(qint64 smoothing) {
    const qint64 wanted = smoothing == -1 ? qint64(barogramSettings().glaettung) : smoothing;
    return static_cast<qint32>(std::clamp<qint64>(wanted, 1, 86400));
}

void Barogram::analyze(const QString& manualStart, const QString& manualLand, bool build,
                       int smoothing, std::optional<BaroPointList> rows, bool writeText) {
    VS_SCOPE("BAROGRAM:_ANALYZE");
    QElapsedTimer clock;
    clock.start();
    VS_PROFILER();
    clearUpperVectorState();

    // 1. Preparation.
    bool winch = lWinde_;
    if (outdated()) aThermals_.clear();
    std::unique_ptr<ThermalSearch> search;
    if (const ThermalSearchFactory& factory = thermalSearchFactory()) search = factory();
    const bool thermalsWanted = search && aThermals_.isEmpty() && search->wanted();

    const qint32 smoothingSeconds = analysisSmoothing(smoothing);
    setLastAnalyzeGlaettung(smoothingSeconds);

    double prevClimb = -999;
    nAltStart_ = 0;
    nAltLand_ = 0;
    nAltMax_ = 0;
    nAltMin_ = 10000;
    nA3_ = 0;
    nAltMaxAgl_ = 0;
    nVMax_ = 0;
    fMaxAscent_ = 0;
    fMaxDescent_ = 0;
    nDistance_ = 0;
    nDistanceMax_ = 0;
    nSeconds_ = 0;
    nMaxG_ = std::max(nMaxG_, 1.0);
    aGraphValues_.clear();
    cTimeStartManual_ = manualStart;
    cTimeLandManual_ = manualLand;

    // 2. Build.
    if (build || rows) build = analyzeBuildPointList(std::move(rows));
    VS_PROFILER(QStringLiteral("point list"));

    // 3. Ends (their positions come with the walk's set-up).
    if (aPointList_.size() <= 1) {
        aPointList_.clear();
        nBreiteStart_ = nLaengeStart_ = nBreiteLand_ = nLaengeLand_ = 0;
    }

    if (aPointList_.isEmpty()) {
        // 4. Nothing to walk.
        cPointsAsString_.clear();
    } else {
        // 5. Set-up of the walk.
        const qsizetype total = aPointList_.size();
        GraphValues& g = aGraphValues_;
        g.altitude.reserve(total);
        g.vario.reserve(total);
        g.speed.reserve(total);
        g.track.reserve(total);
        g.distance.reserve(total);
        g.terrain.reserve(total);
        g.glide.reserve(total);
        g.gLoad.reserve(total);

        qint64 first = getTimePos(manualStart);
        if (first == 0) first = 1;
        qint64 last = getTimePos(manualLand);
        if (last == 0) last = total;
        qint64 count = total;

        {
            // Take-off and landing are the fixes at the markers, the track's ends without them.
            const BaroPoint& takeOff = aPointList_.at(first - 1);
            const BaroPoint& landing = aPointList_.at(last - 1);
            nAltStart_ = takeOff.altitude;
            nAltLand_ = landing.altitude;
            nBreiteStart_ = static_cast<qint32>(std::lround(takeOff.breite));
            nLaengeStart_ = static_cast<qint32>(std::lround(takeOff.laenge));
            nBreiteLand_ = static_cast<qint32>(std::lround(landing.breite));
            nLaengeLand_ = static_cast<qint32>(std::lround(landing.laenge));
        }
        nVMax_ = aPointList_.first().speed;
        qint64 largestStep = 0;
        qint32 speedMemory = 0;
        StrucPoint cur;
        StrucPoint lastValid;
        StrucPoint lastAccepted;
        // The positions of the accepted points (beside the track rows) and of the last one,
        // with their latitudes' sines and cosines, for the distances between them.
        std::vector<SphericalPosition> rowPositions;
        rowPositions.reserve(static_cast<size_t>(total));
        // Per accepted point: whether it lies in range and whether it has a position to
        // measure from the first one. The distances follow the walk in a loop of their own,
        // where the library's cosine and arccosine of one point need not wait for another's.
        enum : quint8 { kInRange = 1, kMeasured = 2 };
        std::vector<quint8> rowKinds;
        rowKinds.reserve(static_cast<size_t>(total));
        // The glide ratios over the legs that ask for one, after the walk for the same reason:
        // the leg (accepted points), its height lost and its length in m where it is known.
        struct GlideLeg {
            size_t row = 0;
            size_t from = 0;
            qint32 drop = 0;
            std::optional<double> metres;
        };
        std::vector<GlideLeg> glideLegs;
        glideLegs.reserve(static_cast<size_t>(total));
        SphericalPosition lastAcceptedPosition;
        // GPS altitudes jump by metres from fix to fix: their climb is taken over the
        // smoothing times the calculation interval read with them (1 for pressure altitudes).
        const qint64 climbWindow =
            qint64(smoothingSeconds) * (gnssAltitudes_ ? std::max<qint64>(1, nCalcInterval_) : 1);

        // 6. Walk. Invalid points leave the list: kept points are moved down in place, so
        // position n is always kept + 1 and the points before it are the kept ones.
        BaroPoint* const points = aPointList_.data();
        qsizetype kept = 0;
        for (qsizetype r = 0; r < total; ++r) {
            if (kept != r) points[kept] = points[r];
            const qint64 n = kept + 1;
            strucPointOf(points[kept], n == 1, cur);
            const bool inRange = first <= n && n <= last;

            if (cur.valid) {
                nSeconds_ = static_cast<qint32>(cur.seconds);
                const qint64 step = qint64(cur.seconds) - qint64(lastValid.seconds);
                largestStep = std::max(largestStep, step);
                prevClimb = analyzeCheckRawAscent(lastValid, cur, double(step), prevClimb, inRange);
                if (thermalsWanted && inRange && cur.valid) {
                    if (auto thermal = search->processFlightPoint(cur)) aThermals_.append(thermal);
                    clearUpperVectorState();
                }
            }

            if (!cur.valid) {
                --count;
                last = std::min(last, count);
                continue;
            }
            ++kept;

            const SphericalPosition here = sphericalPosition(cur.laenge, cur.breite);
            const bool accepted = lateralAccelerationAccepted(
                lastAccepted, cur, speedMemory, static_cast<quint32>(smoothingSeconds),
                [&](qint64 t) -> qint64 {
                    const SphericalPosition& from = lastAcceptedPosition;
                    if (from.laenge == here.laenge && from.breite == here.breite)
                        return lateralSpeed(0.0, t);
                    if (t > 0)
                        if (const std::optional<qint64> kmh =
                                wholeKmhBetween(from, here, double(t)))
                            return *kmh;
                    const double cosine = centralCosine(from, here);
                    if (t > 0)
                        if (const std::optional<qint64> kmh = wholeKmhOfCosine(cosine, double(t)))
                            return *kmh;
                    return lateralSpeed(1000.0 * kmOfCosine(cosine), t);
                });
            if (accepted) {
                analyzeSetLastValidStrucPoint(lastAccepted, cur);
                lastAcceptedPosition = here;
                const double x = cur.seconds;
                g.track.append({cur.laenge, cur.breite, cur.seconds, cur.altitude,
                                double(cur.climb), double(cur.gLoad)});
                rowPositions.push_back(here);

                if (cur.breite != 0 || cur.laenge != 0) {
                    const qint32 terrain = analysisTerrain(here.laenge, here.breite);
                    if (terrain != kUnknownTerrain) {
                        g.terrain.append({x, double(terrain)});
                        nAltMaxAgl_ = std::max(nAltMaxAgl_, cur.altitude - terrain);
                    }
                }
                nMaxG_ = std::max(nMaxG_, double(cur.gLoad));

                // 7. Speed and glide.
                qint32 speed = 0;
                if (cur.breite != 0 && cur.laenge != 0) {
                    const TrackRow* rows = g.track.constData();
                    const qsizetype entries = g.track.size();
                    if (entries > 1) {
                        qsizetype k = entries - 1;  // 1-based: the entry before this one
                        int sinkingCount = cur.climb <= kSinkingClimb ? 1 : 0;
                        int number = 1;
                        while (k > 1 && double(cur.seconds) - rows[k - 1].seconds <= kSpeedWindow) {
                            --k;
                            if (rows[k - 1].climb <= kSinkingClimb) ++sinkingCount;
                            ++number;
                        }
                        const bool sinking = double(sinkingCount) / number >= 0.5;
                        const TrackRow& back = rows[k - 1];
                        const double span = double(cur.seconds) - back.seconds;
                        if (span >= kSpeedWindow) {
                            const SphericalPosition& from = rowPositions[size_t(k - 1)];
                            std::optional<double> metres;
                            if (from.laenge != here.laenge || from.breite != here.breite) {
                                std::optional<qint64> kmh = wholeKmhBetween(here, from, span);
                                if (!kmh) {
                                    const double cosine = centralCosine(here, from);
                                    kmh = wholeKmhOfCosine(cosine, span);
                                    if (!kmh) {
                                        metres = 1000.0 * kmOfCosine(cosine);
                                        kmh = static_cast<qint64>(std::trunc(*metres * 3.6 / span));
                                    }
                                }
                                speed = static_cast<qint32>(*kmh);
                            }
                            if (sinking && back.altitude > cur.altitude && speed > 10)
                                glideLegs.push_back({size_t(entries - 1), size_t(k - 1),
                                                     back.altitude - cur.altitude, metres});
                        }
                    }
                }

                double vario = 0;
                if (n > climbWindow) {
                    const BaroPoint& now = points[n - 1];
                    const BaroPoint& before = points[n - 1 - climbWindow];
                    const double dt = double(now.seconds) - before.seconds;
                    // Points of equal time give no rate.
                    if (dt != 0) vario = (double(now.altitude) - before.altitude) / dt;
                }

                g.altitude.append({x, double(cur.altitude)});
                g.vario.append({x, inRange ? vario : 0.0});
                g.speed.append({x, inRange ? double(speed) : 0.0});
                g.distance.append({x, 0.0});
                rowKinds.push_back(quint8((inRange ? kInRange : 0) |
                                          (cur.breite != 0 && cur.laenge != 0 ? kMeasured : 0)));
                g.glide.append({x, 0.0});
                g.gLoad.append({x, inRange ? double(cur.gLoad) : 1.0});
                if (cur.marker) g.markers.append(x);
            }
            analyzeSetLastValidStrucPoint(lastValid, cur);
        }
        aPointList_.resize(kept);
        // A point without a position keeps the distance of the one before.
        double distanceFromFirst = 0;
        for (size_t i = 0; i < rowKinds.size(); ++i) {
            if (!(rowKinds[i] & kMeasured)) {
                if (rowKinds[i] & kInRange) g.distance[qsizetype(i)].y = distanceFromFirst;
                continue;
            }
            distanceFromFirst = greatCircleKm(rowPositions.front(), rowPositions[i]);
            if (rowKinds[i] & kInRange) {
                nDistanceMax_ = std::max(nDistanceMax_, distanceFromFirst);
                g.distance[qsizetype(i)].y = distanceFromFirst;
            }
        }
        // An implausible ratio repeats the one before; points without a leg have none.
        double prevGlide = 0;
        auto leg = glideLegs.cbegin();
        for (size_t i = 0; i < rowKinds.size(); ++i) {
            double glide = 0;
            if (leg != glideLegs.cend() && leg->row == i) {
                const double metres =
                    leg->metres ? *leg->metres
                                : 1000.0 * greatCircleKm(rowPositions[i], rowPositions[leg->from]);
                glide = metres / leg->drop;
                if (glide > kMaxGlide) glide = prevGlide;
                ++leg;
            }
            glide = std::max(glide, 0.0);
            prevGlide = glide;
            if (rowKinds[i] & kInRange) g.glide[qsizetype(i)].y = glide;
        }

        // 8. After the walk.
        VS_PROFILER(QStringLiteral("walk"));
        // The climb check skips the first point, so a flight that never rose above its
        // take-off would report a highest altitude below it. (A manual take-off later in the
        // track leaves the first point out of the range.)
        if (first <= 1) nAltMax_ = std::max(nAltMax_, nAltStart_);
        // Take-off to landing in a straight line: the first and the last point with a position
        // between the markers, the track's ends without them.
        {
            const auto measuredInRange = [&rowKinds](size_t i) {
                return (rowKinds[i] & kInRange) && (rowKinds[i] & kMeasured);
            };
            size_t from = 0;
            while (from < rowKinds.size() && !measuredInRange(from)) ++from;
            size_t to = rowKinds.size();
            while (to > from && !measuredInRange(to - 1)) --to;
            if (to > from) {
                const TrackRow& a = g.track[qsizetype(from)];
                const TrackRow& b = g.track[qsizetype(to - 1)];
                nDistance_ = distBtwnInteger(a.laenge, a.breite, b.laenge, b.breite, kDistGreatCircle);
            }
        }
        if (writeText && cPointsAsString_.isEmpty()) cPointsAsString_ = buildPointsText();
        if (search)
            for (const auto& thermal : aThermals_)
                if (thermal) search->finalize(*thermal);
        clearUpperVectorState();

        fMaxAscent_ = 0;
        fMaxDescent_ = 0;
        if (aPointList_.size() > 1) {
            last = std::min<qint64>(last, aPointList_.size());
            analyzeAveragedMaxima(static_cast<quint32>(first), static_cast<quint32>(last),
                                  kAveragingWindow, winch);
        }
        nVMax_ = 0;
        analyzeAveragedSpeed(kAveragingWindow);

        // Without a step between valid points there is nothing to scale the passes by.
        const qint64 passes =
            largestStep > 0 ? std::llround(double(smoothingSeconds) / double(largestStep)) : 1;
        const int k = static_cast<int>(std::clamp<qint64>(passes, 1, 1000));
        smoothen2dArray(g.speed, k);
        smoothen2dArray(g.glide, k);
        QList<double> climbs;
        climbs.reserve(g.track.size());
        for (const TrackRow& row : g.track) climbs.append(row.climb);
        smoothenArray(climbs, k);
        for (qsizetype i = 0; i < climbs.size(); ++i) g.track[i].climb = climbs[i];

        if (traceSwitch()) {
            VS_TRACE(QStringLiteral("Aufruf     : ") + procNameInfo(1, -1));
            VS_TRACE(QStringLiteral("Dauer      : ") + QString::number(clock.elapsed() / 1000.0) +
                     QStringLiteral("s") +
                     (build ? QStringLiteral(" incl. PointList") : QString()));
            VS_TRACE(QStringLiteral("Gl\u00e4ttung   : ") + QString::number(smoothingSeconds) +
                     QStringLiteral("s"));
            VS_TRACE(QStringLiteral("MaxAscent  : ") + QString::number(fMaxAscent_) +
                     QStringLiteral("m/s"));
            VS_TRACE(QStringLiteral("MaxDescent : ") + QString::number(fMaxDescent_) +
                     QStringLiteral("m/s"));
            VS_TRACE(QStringLiteral("MaxV       : ") + QString::number(nVMax_) +
                     QStringLiteral("km/h"));
            VS_TRACE(QStringLiteral("Thermals   : ") + QString::number(aThermals_.size()));
            if (search) VS_TRACE(search->limitsText());
        }
    }

    // 9. End.
    lOutdated_ = false;
    VS_PROFILER(QStringLiteral("analysed"));
}

}  // namespace vs
