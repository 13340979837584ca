#include "logbook/flight_optimization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "tracks/builtin_optimizer.h"
#include "tracks/igc_records.h"
#include "tracks/optimized_igc.h"
#include "tracks/xc_settings.h"

namespace vs {

namespace {

// A source longer than this that names no file is IGC text.
constexpr int kLongestPath = 256;
// Contest distances beyond this are no flight.
constexpr double kMostPlausibleKm = 1000.0;

FlightOptimizerLibrary& libraryRef() {
    static FlightOptimizerLibrary library;
    return library;
}

QString handOverFile() {
    return dataDir() + QStringLiteral("TMP~/optimize.igc");
}

std::shared_ptr<OptimizedIgc> resultOf(const Flight& flight) {
    return flight.optimizedIgcAs<OptimizedIgc>();
}

QString indexText(quint32 index) {
    return index != 0 ? QString::number(index) + QStringLiteral(". ") : QString();
}

QString flightText(const Flight& flight) {
    const QString text = pdbTxt(11009) + QLatin1Char(' ') + flightvalues::valueText(flight.flightDate()) +
                         QStringLiteral(", ") + flight.timeStart();
    return flight.area().isEmpty() ? text : text + QStringLiteral(" / ") + flight.area();
}

// The dialog of a call: the given one, or one opened for the call and closed at its end.
class CallProgress {
public:
    explicit CallProgress(Progress* given) : progress_(given) {
        if (!progress_) {
            own_ = ui().startProgress(
                {pdbTxt(11010), {pdbTxt(11010) + QStringLiteral(" - ") + pdbTxt(10026)}, 2});
            progress_ = own_.get();
        }
    }
    ~CallProgress() {
        if (own_) own_->end();
    }
    CallProgress(const CallProgress&) = delete;
    CallProgress& operator=(const CallProgress&) = delete;
    Progress* get() const { return progress_; }
    void update(const QString& text) const {
        if (progress_) progress_->update(text);
    }

private:
    std::unique_ptr<Progress> own_;
    Progress* progress_ = nullptr;
};

void setStoredDistance(Flight& flight, double km) {
    // The DISTANCE accessor keeps the distance while a result is present: the field itself.
    if (const FieldInfo* f = flight.classInfo().field(QStringLiteral("_NDISTANCE")))
        f->set(flight, km);
}

// Copies XCKM, XCPT and BESTKM of the result into the flight, as the logbook file keeps
// them; markChanged after each change.
void takeValues(Flight& flight, const OptimizedIgc& result, bool markChanged) {
    auto changed = [&] {
        if (markChanged) markLogbookChanged();
    };
    if (flight.xcKm() != asWrittenNumber(result.xcKm())) {
        flight.setXcKm(result.xcKm());
        changed();
    }
    if (flight.xcPunkte() != asWrittenNumber(result.xcPt())) {
        flight.setXcPunkte(result.xcPt());
        changed();
    }
    const double best = asWrittenNumber(result.bestKm());
    if (flight.distance() != best) {
        setStoredDistance(flight, best);
        changed();
    }
}

QString resultTrace(const std::shared_ptr<OptimizedIgc>& result) {
    if (!result) return QStringLiteral("NIL");
    return result->toStringDump(true).value_or(result->className());
}

// The B records of an IGC text, without a record whose time repeats the one before it; TRUE
// when one was dropped.
bool bRecordsOf(const QString& text, QStringList& records) {
    records.clear();
    for (const QString& line : getTokenFast(text, QStringLiteral("\r\n"), false))
        if (line.startsWith(QLatin1Char('B'))) records.append(line);
    bool changed = false;
    for (qsizetype i = records.size() - 1; i >= 1; --i) {
        if (records[i].mid(1, 6) == records[i - 1].mid(1, 6)) {
            records.removeAt(i);
            changed = true;
        }
    }
    return changed;
}

ContestOptimization callLibrary(const QString& file) {
    const FlightOptimizerLibrary& library = libraryRef();
    return library ? library(file) : optimizeContestFile(file);
}

}  // namespace

void setFlightOptimizerLibrary(FlightOptimizerLibrary library) {
    libraryRef() = std::move(library);
}

int optimize(Flight& flight, bool force, Progress* progress, quint32 index, const QString& source) {
    VS_SCOPE("FLIGHT:OPTIMIZE");
    const CallProgress dialog(progress);
    if (!force && flight.optimizedIgc()) {
        dialog.update(pdbTxt(10028) + QLatin1Char(' ') + indexText(index) + flightText(flight) +
                      QStringLiteral("..."));
        return 0;
    }
    dialog.update(pdbTxt(10027) + QStringLiteral(" (XC) ") + indexText(index) + flightText(flight));

    const bool own = source.isEmpty();
    const QString path = own ? igcFullPath(flight) : source;
    QString text;
    bool isText = false;
    if (QFileInfo(path).isFile()) {
        text = file2Text(path);
    } else if (path.size() > kLongestPath) {
        text = path;
        isText = true;
    } else {
        VS_TRACE(QStringLiteral("IGC ") + path + QStringLiteral(" not found"));
        return 0;
    }

    QStringList records;
    const bool changed = bRecordsOf(text, records);
    VS_TRACE(QStringLiteral("Optimize ") + (isText ? QStringLiteral("buffer") : path) +
             QLatin1Char(' ') + flightvalues::valueText(flight.flightDate()) + QLatin1Char(' ') +
             flight.timeStart() + QLatin1Char(' ') + flight.dauer() + QLatin1Char(' ') +
             flight.area() + QLatin1Char(' ') + QString::number(records.size()) +
             QStringLiteral(" B-Records"));

    // The library scores the whole track: it reads a file, the flight's own as it stands, or
    // the B records without repeated times. (The built-in optimiser samples its own points.)
    QString file = path;
    // A folder made for the hand-over goes with it: left behind empty, it would show in
    // every file dialog of the data folder.
    const QString handOverFolder = stripDir(handOverFile());
    const bool folderMade = !QFileInfo(handOverFolder).isDir();
    const auto dropHandOver = [&] {
        QFile::remove(handOverFile());
        if (folderMade) QDir().rmdir(handOverFolder);
    };
    if (changed || isText) {
        file = handOverFile();
        QFile::remove(file);
        const QString handOver = records.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (!string2File(handOver, file)) {
            VS_TRACE(file + QStringLiteral(" konnte nicht geschrieben werden (") +
                     QString::number(handOver.size()) + QLatin1Char(',') +
                     QString::number(records.size()) + QLatin1Char(')'));
            dropHandOver();
            return 0;
        }
    }

    requestGcClean();
    QElapsedTimer clock;
    clock.start();
    protect(
        [&] {
            VS_TRACE(QStringLiteral(" ...calling optimizer ") + file);
            const ContestOptimization run = callLibrary(file);
            VS_TRACE(QStringLiteral(" ...optimized in ") +
                     QString::number(clock.elapsed() / 1000.0) + QStringLiteral(" secs"));
            if (!run.result) {
                VS_TRACE(QStringLiteral(" ...NO RESULT!"));
                return;
            }
            if (run.timedOut)
                VS_TRACE(
                    QStringLiteral(" ...time limit reached: the best routes found, "
                                   "not proven best"));
            VS_TRACE(QStringLiteral(" ...XCKM ") + QString::number(run.result->xcKm()));
            flight.setOptimizedIgc(run.result);
            takeValues(flight, *run.result, own);
            VS_TRACE(QStringLiteral(" ...values read"));
        },
        [](const Error&) { VS_TRACE(QStringLiteral(" ...OPTIMIZATION ERROR!")); });

    dropHandOver();
    const std::shared_ptr<OptimizedIgc> result = resultOf(flight);
    VS_TRACE(resultTrace(result));
    if (!flight.optimizedIgc() || !result || result->xcKm() > kMostPlausibleKm ||
        result->xcKm() <= 0.0) {
        VS_TRACE(QStringLiteral("error; trying internal optimizer"));
        return optimizeIntern(flight, true, dialog.get(), index);
    }
    return 1;
}

int optimizeIntern(Flight& flight, bool force, Progress* progress, quint32 index) {
    VS_SCOPE("FLIGHT:OPTIMIZEINTERN");
    const CallProgress dialog(progress);
    if (!force && flight.optimizedIgc()) {
        dialog.update(pdbTxt(10028) + QLatin1Char(' ') + indexText(index) + flightText(flight) +
                      QStringLiteral("..."));
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    dialog.update(pdbTxt(10027) + QLatin1Char(' ') + indexText(index) + flightText(flight) +
                  QStringLiteral("..."));

    bool stored = false;
    Optimizer optimizer;
    protect(
        [&] {
            if (!optimizer.setup(igcFullPath(flight), false)) return;
            std::unique_ptr<Progress> steps =
                ui().startProgress({pdbTxt(11010),
                                    {pdbTxt(11010) + QStringLiteral("...")},
                                    std::max(1, optimizer.pnts() - 1), dialog.get()});
            const std::shared_ptr<OptimizedIgc> result = optimizer.doOptimize(steps.get());
            if (steps) steps->end();
            if (!result) return;
            flight.setOptimizedIgc(result);
            stored = true;
            takeValues(flight, *result, true);
            VS_TRACE(QStringLiteral(" ...optimized in ") +
                     QString::number(clock.elapsed() / 1000.0) + QStringLiteral(" secs"));
        },
        [](const Error&) { VS_TRACE(QStringLiteral(" ...optimize error")); });
    return stored ? 1 : 0;
}

Flight& updateXcPunkte(Flight& flight) {
    VS_SCOPE("FLIGHT:UPDATEXCPUNKTE");
    const double before = flight.xcPunkte();
    const std::shared_ptr<OptimizedIgc> result = resultOf(flight);
    if (result && flight.xcKm() != 0.0) {
        const XcSettings& f = xcSettings();
        const QString mode = result->xcMode().name;
        if (mode == QLatin1String(kXcModeFreeDistance))
            flight.setXcPunkte(scoredPoints(flight.xcKm(), f.xcFaktorNormal, flight.xcPunkte()));
        else if (mode == QLatin1String(kXcModeFlatTriangle))
            flight.setXcPunkte(scoredPoints(flight.xcKm(), f.xcFaktorDreieck, flight.xcPunkte()));
        else if (mode == QLatin1String(kXcModeFaiTriangle))
            flight.setXcPunkte(scoredPoints(flight.xcKm(), f.xcFaktorFai, flight.xcPunkte()));
    }
    if (flight.xcPunkte() != before) markLogbookChanged();
    return flight;
}

QStringList contestValueProperties() {
    return {QStringLiteral("XCPUNKTE"), QStringLiteral("XCKM"), QStringLiteral("DISTANCE"), QStringLiteral("SPEED")};
}

QVariantList wpList2Coords(const QStringList& lines, bool openRoute) {
    QVariantList pairs;
    const qsizetype from = openRoute ? 0 : 1;
    const qsizetype to = openRoute ? lines.size() : lines.size() - 1;
    // degrees ":" minutes, read as degrees.minutes (IGC form), then as whole 1/100000 degree.
    auto coordinate = [](const QString& hemisphere, const QString& value, QChar positive) {
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        const double degrees = value.left(colon < 0 ? value.size() : colon).toDouble();
        const QString minutes =
            colon < 0 ? QString() : value.mid(colon + 1).rightJustified(6, QLatin1Char('0'));
        double v = degrees + minutes.toDouble() / 100.0;
        if (hemisphere != QString(positive)) v = -v;
        return static_cast<qint32>(std::lround(igc2DezimalGrad(v) * 100000.0));
    };
    for (qsizetype i = from; i < to; ++i) {
        const QStringList t = getToken(lines[i], QStringLiteral(" "), false);
        if (t.size() < 5) continue;
        pairs.append(QVariant(QVariantList{coordinate(t[3], t[4], QLatin1Char('E')),
                                           coordinate(t[1], t[2], QLatin1Char('N'))}));
    }
    if (!openRoute && !pairs.isEmpty()) pairs.append(pairs.first());
    return pairs;
}

namespace {

QVariantList waypointsOfKind(const Flight& flight, const char* kind) {
    const std::shared_ptr<OptimizedIgc> result = resultOf(flight);
    if (!result || flight.xcModeAsSymbol() != QLatin1String(kind)) return {};
    const QString k = QString::fromLatin1(kind);
    const QStringList& lines = k == QLatin1String(kXcModeFaiTriangle)    ? result->faiWp
                               : k == QLatin1String(kXcModeFlatTriangle) ? result->fldWp
                                                                         : result->fstWp;
    // A free route runs from its start over the turn points to its finish; only a triangle
    // closes on its first turn point.
    return wpList2Coords(lines, k == QLatin1String(kXcModeFreeDistance));
}

}  // namespace

QVariantList faiWaypoints(const Flight& flight) {
    return waypointsOfKind(flight, kXcModeFaiTriangle);
}

QVariantList fldWaypoints(const Flight& flight) {
    return waypointsOfKind(flight, kXcModeFlatTriangle);
}

QVariantList fstWaypoints(const Flight& flight) {
    return waypointsOfKind(flight, kXcModeFreeDistance);
}

QList<TaskWaypoint> optimizedTaskAsWaypoints(const Flight& flight) {
    QList<TaskWaypoint> points;
    const QString mode = flight.xcModeAsSymbol();
    QVariantList pairs;
    if (mode == QLatin1String(kXcModeFaiTriangle))
        pairs = faiWaypoints(flight);
    else if (mode == QLatin1String(kXcModeFlatTriangle))
        pairs = fldWaypoints(flight);
    else if (mode == QLatin1String(kXcModeFreeDistance))
        pairs = fstWaypoints(flight);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QVariantList pair = pairs[i].toList();
        TaskWaypoint w;
        w.name = flight.id() + mode + QString::number(i + 1);
        w.laenge = pair.value(0).toInt();
        w.breite = pair.value(1).toInt();
        points.append(w);
    }
    return points;
}

void registerFlightOptimizationProperties() {
    Flight::registerProperty(
        QStringLiteral("FAIWAYPOINTS"), [](Flight& f) -> QVariant { return faiWaypoints(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("FLDWAYPOINTS"), [](Flight& f) -> QVariant { return fldWaypoints(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("FSTWAYPOINTS"), [](Flight& f) -> QVariant { return fstWaypoints(f); },
        nullptr);
}

}  // namespace vs
