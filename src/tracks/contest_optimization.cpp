#include "tracks/contest_optimization.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/call_stack.h"
#include "foundation/small_services.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "geo/distance.h"
#include "optimizer/contest_optimizer.h"
#include "optimizer/route_texts.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/barogram.h"
#include "tracks/fix_screen.h"
#include "tracks/igc_records.h"
#include "tracks/tracks_classes.h"
#include "tracks/xc_settings.h"

namespace vs {

namespace {

// As the IGC reader: the shortest B record it takes.
constexpr qsizetype kMinContestBRecordLength = 35;

// Characters of a text or bytes of a file: B records are ASCII either way.
int code(QChar c) {
    return c.unicode();
}
int code(char c) {
    return static_cast<unsigned char>(c);
}

// DDMMmmm (or DDDMMmmm) as degrees, negative in the hemisphere not named first.
double igcDegrees(int digits, bool negative) {
    const double v = static_cast<double>(digits / 100000) + static_cast<double>(digits % 100000) / 60000.0;
    return negative ? -v : v;
}

// Where the line from `from` on ends: at the next CR or LF, or at the end of the text.
qsizetype lineEnd(QStringView all, qsizetype from) {
    qsizetype i = from;
    while (i < all.size() && all[i] != u'\r' && all[i] != u'\n') ++i;
    return i;
}

// The same over bytes, with the library's fast search: a long flight has a megabyte of them.
qsizetype lineEnd(QByteArrayView all, qsizetype from) {
    if (from >= all.size()) return all.size();
    const char* begin = all.data() + from;
    const auto size = static_cast<std::size_t>(all.size() - from);
    const void* lf = std::memchr(begin, '\n', size);
    const std::size_t upTo =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : size;
    const void* cr = std::memchr(begin, '\r', upTo);
    return from + static_cast<qsizetype>(cr ? static_cast<const char*>(cr) - begin : upTo);
}

qint32 hundredThousandths(double degrees) {
    return static_cast<qint32>(std::lround(degrees * 100000.0));
}

// The B records of the text in time order into out.fixes, with the logger's validity as the
// barogram's reader judges it.
template <class View>
void readBRecords(View all, ContestFixes& out, std::vector<char>& valid, bool jumpScreen) {
    // No B record is shorter than 36 characters with its line end.
    out.fixes.reserve(static_cast<std::size_t>(all.size() / 36));
    valid.reserve(out.fixes.capacity());
    bool carriesGps = false;
    bool anyValid = false;
    IgcFixClock clock;
    for (qsizetype start = 0; start <= all.size();) {
        const qsizetype end = lineEnd(all, start);
        const View line = all.sliced(start, end - start);
        start = end + 1;
        if (line.size() < kMinContestBRecordLength || code(line[0]) != 'B') continue;
        ++out.findings.records;
        // What no glider can have recorded is left out as the barogram's reader leaves it out.
        BRecordNumbers fix;
        if (const FixFault fault = bRecordFault(line, fix); fault != FixFault::None) {
            out.findings.count(fault);
            continue;
        }
        const std::optional<int> t = clock.step(fix.secondsOfDay);
        if (!t) continue;

        const int gps = fix.gpsAltitude;
        if (gps > 0) carriesGps = true;
        out.fixes.push_back({*t, igcDegrees(fix.latitude, fix.south), igcDegrees(fix.longitude, fix.west)});
        const bool ok = code(line[24]) == 'A' && !(carriesGps && gps == 0);
        valid.push_back(ok);
        anyValid = anyValid || ok;
    }
    // The screen of the barogram's reader, over the same fixes, read where they stand; route
    // points are no flight, their speeds mean nothing.
    const TrackFix* const fixes = out.fixes.data();
    const char* const marks = valid.data();
    const auto screenFix = [fixes, marks](std::size_t k) {
        return ScreenFix{fixes[k].time, fixes[k].lat, fixes[k].lon, marks[k] != 0};
    };
    const std::vector<std::size_t> leftOut = screenFixes(out.fixes.size(), screenFix, out.findings, jumpScreen);
    // A logger that marks every fix invalid says nothing by it.
    if (!anyValid) std::fill(valid.begin(), valid.end(), 1);
    if (out.findings.refused) {
        out.fixes.clear();
        valid.clear();
    }
    if (!leftOut.empty()) {
        std::size_t stay = leftOut.front();
        std::size_t nextLeftOut = 0;
        for (std::size_t k = stay; k < out.fixes.size(); ++k) {
            if (nextLeftOut < leftOut.size() && leftOut[nextLeftOut] == k) {
                ++nextLeftOut;
                continue;
            }
            out.fixes[stay] = out.fixes[k];
            valid[stay] = valid[k];
            ++stay;
        }
        out.fixes.resize(stay);
        valid.resize(stay);
    }
    out.bRecords = static_cast<int>(out.fixes.size());
}

// Keeps the fixes that pass the barogram's checks, see contestFixes().
void checkFixes(ContestFixes& out, const std::vector<char>& valid, bool speedCheck) {
    // The speed check of the barogram, on the fixes it keeps: a fix whose ground speed
    // changes faster than a glider can is a jump of the position.
    Barogram checker;
    StrucPoint lastAccepted;
    qint32 speed = 0;
    std::size_t kept = 0;
    const int first = out.fixes.empty() ? 0 : out.fixes.front().time;
    for (std::size_t i = 0; i < out.fixes.size(); ++i) {
        const TrackFix fix = out.fixes[i];
        if (!valid[i] || (fix.lat == 0.0 && fix.lon == 0.0)) continue;
        StrucPoint p;
        p.seconds = static_cast<quint32>(fix.time - first);  // the barogram's time axis
        p.breite = hundredThousandths(fix.lat);
        p.laenge = hundredThousandths(fix.lon);
        p.valid = true;
        if (speedCheck && !checker.analyzeCheckLateralAcceleration(lastAccepted, p, speed, true, 0))
            continue;
        lastAccepted = p;
        out.fixes[kept++] = fix;
    }
    out.invalid = static_cast<int>(out.fixes.size() - kept);
    out.fixes.resize(kept);
}

template <class View>
ContestFixes fixesOf(View all, bool speedCheck) {
    ContestFixes out;
    std::vector<char> valid;
    readBRecords(all, out, valid, speedCheck);
    checkFixes(out, valid, speedCheck);
    return out;
}

// The program's great-circle distance (distBtwn, mode 2) of the track's fixes, with the sine
// and cosine of every latitude worked out once: the search measures millions of pairs. The
// bounds are those of GreatCircleDistance, over the same fixes.
class TrackGreatCircle final : public TrackMetric {
public:
    explicit TrackGreatCircle(std::span<const TrackFix> fixes) : fixes_(fixes) {
        sphere_.prepare(fixes);
        trig_.reserve(fixes.size());
        for (const TrackFix& f : fixes) {
            const double phi = f.lat / (180.0 / kPi);
            trig_.push_back({std::sin(phi), std::cos(phi), f.lon / (180.0 / kPi)});
        }
    }

    double distance(const TrackFix& a, const TrackFix& b) const override {
        const std::size_t i = indexOf(a);
        const std::size_t k = indexOf(b);
        if (i >= fixes_.size() || k >= fixes_.size()) return sphere_(a, b);
        if (a.lon == b.lon && a.lat == b.lat) return 0.0;
        const Trig& p = trig_[i];
        const Trig& q = trig_[k];
        const double cosine = p.sinLat * q.sinLat + p.cosLat * q.cosLat * std::cos(q.lon - p.lon);
        return std::abs(kEarthRadiusKm * arcCos(cosine)) * 1000.0;
    }
    Vec3 embed(const TrackFix& fix) const override { return sphere_.embed(fix); }
    double upperFromChord(double chord) const override { return sphere_.upperFromChord(chord); }
    double lowerFromChord(double chord) const override { return sphere_.lowerFromChord(chord); }
    double leastChord(double metres) const override { return sphere_.leastChord(metres); }
    double mostChord(double metres) const override { return sphere_.mostChord(metres); }

private:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kEarthRadiusKm = 6371.0;

    // The position of a fix of the track, or past the end for any other fix.
    std::size_t indexOf(const TrackFix& f) const {
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(&f);
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(fixes_.data());
        return p >= base ? (p - base) / sizeof(TrackFix) : fixes_.size();
    }

    struct Trig {
        double sinLat, cosLat, lon;  // lon in radians
    };
    std::span<const TrackFix> fixes_;
    GreatCircleDistance sphere_;
    std::vector<Trig> trig_;
};

std::shared_ptr<OptimizedIgc> resultOf(std::span<const TrackFix> fixes, const OptimizerResult& r,
                                       const TrackMetric& metric) {
    auto o = std::make_shared<OptimizedIgc>();
    const XcSettings& factors = xcSettings();
    auto fill = [&](const OptimizedRoute& route, bool triangle, double& km, double& xc,
                    QStringList& wp, float factor) {
        if (!route.found) return;
        km = route.distance / 1000.0;
        xc = km * factor;
        wp = waypointTexts(fixes, route, triangle, metric);
    };
    fill(r.freeDistance, false, o->fstKm, o->fstXc, o->fstWp, factors.xcFaktorNormal);
    fill(r.flatTriangle, true, o->fldKm, o->fldXc, o->fldWp, factors.xcFaktorDreieck);
    fill(r.faiTriangle, true, o->faiKm, o->faiXc, o->faiWp, factors.xcFaktorFai);
    o->deserialize();
    return o;
}

}  // namespace

ContestFixes contestFixes(const QString& igcText, bool speedCheck) {
    VS_SCOPE("CONTESTFIXES");
    return fixesOf(QStringView(igcText), speedCheck);
}

ContestFixes contestFixes(const QByteArray& igcBytes, bool speedCheck) {
    VS_SCOPE("CONTESTFIXES");
    return fixesOf(QByteArrayView(igcBytes), speedCheck);
}

namespace {

ContestOptimization optimizeFixes(const ContestFixes& track, const ContestOptions& options,
                                  const QElapsedTimer& clock) {
    ContestOptimization run;
    run.fixes = static_cast<int>(track.fixes.size());
    if (track.fixes.empty()) {
        VS_TRACE(QStringLiteral(" ...no fixes to optimise (") + QString::number(track.bRecords) +
                 QStringLiteral(" B records)"));
        run.milliseconds = clock.nsecsElapsed() / 1e6;
        return run;
    }
    OptimizerOptions limits;
    limits.timeLimit = options.timeLimit;
    limits.workLimit = options.workLimit;
    limits.cancel = options.cancel;
    const TrackGreatCircle metric(track.fixes);
    const OptimizerResult r = runOptimizer(track.fixes, metric, limits);
    run.result = resultOf(track.fixes, r, metric);
    run.timedOut = r.timedOut;
    run.overWorkLimit = r.overWorkLimit;
    run.cancelled = r.cancelled;
    run.proven = r.proven();
    run.milliseconds = clock.nsecsElapsed() / 1e6;
    if (run.timedOut || run.overWorkLimit || run.cancelled) {
        const QString why =
            run.timedOut        ? QStringLiteral("time limit of ") +
                                      QString::number(options.timeLimit) + QStringLiteral(" s reached")
            : run.overWorkLimit ? QStringLiteral("work limit of ") +
                                      QString::number(options.workLimit) +
                                      QStringLiteral(" search nodes reached")
                                : QStringLiteral("cancelled");
        VS_TRACE(QStringLiteral(" ...optimizer ") + why +
                 QStringLiteral(": best routes found, not proven best (") +
                 QString::number(run.fixes) + QStringLiteral(" fixes)"));
    }
    return run;
}

}  // namespace

ContestOptimization optimizeContestText(const QString& igcText, const ContestOptions& options) {
    VS_SCOPE("OPTIMIZECONTEST");
    QElapsedTimer clock;
    clock.start();
    return optimizeFixes(contestFixes(igcText, options.speedCheck), options, clock);
}

ContestOptimization optimizeContestFile(const QString& path, const ContestOptions& options) {
    VS_SCOPE("OPTIMIZECONTEST");
    QElapsedTimer clock;
    clock.start();
    return optimizeFixes(contestFixes(file2String(path), options.speedCheck), options, clock);
}

QString optimizedIgcText(const std::shared_ptr<OptimizedIgc>& result) {
    if (!result) return {};
    return objectToXmlSerializedString(result, false, false, 1, false, false, true);
}

QString optimizeEntry(const QString& input, int mode) {
    VS_SCOPE("OPTIMIZE");
    ContestOptions options;
    options.speedCheck = mode == 0;
    const ContestOptimization run =
        mode == 0 ? optimizeContestFile(input, options) : optimizeContestText(input, options);
    return optimizedIgcText(run.result);
}

void installContestOptimizer() {
    registerTracksClasses();
    setOptimizerLibrary([](const QString& input, int mode) { return optimizeEntry(input, mode); });
    setOptimizedIgcReader([](const QString& text) -> ObjectPtr {
        return objectFromXmlSerializedString(text, false, 1);
    });
}

}  // namespace vs
