/*
 * Times the code between two checkpoints by comparing the present scope stack with the one
 * recorded at the last checkpoint. Each stack level has a record with its name, line and time, and
 * a time is reported only when the path of scopes is unchanged. The recorded levels and the
 * previous depth carry over between calls, so each checkpoint prepares the next one. Lines go to
 * the debug output, or to an installed log writer on request.
 */
#include "foundation/profiler.h"

#include <QByteArray>
#include <QTime>
#include <cstdio>
#include <vector>

#include "foundation/trace.h"

namespace vs {

namespace {

bool gSwitch = false;
double gThreshold = -1;
// Depth of the last checkpoint; 0 means there was none yet, so no lines for going deeper are
// written.
int gPreviousDepth = 0;

// What a level of the profiled code looked like at its last checkpoint. The name is
// copied: the record outlives the scope.
struct Record {
    QByteArray name;
    int line = 0;
    double time = 0;
};

std::vector<Record>& records() {
    static std::vector<Record> list;
    return list;
}

ProfilerClock& clockRef() {
    static ProfilerClock clock;
    return clock;
}

ProfilerLogWriter& logWriterRef() {
    static ProfilerLogWriter writer;
    return writer;
}

double profilerNow() {
    if (clockRef()) return clockRef()();
    // Starts again from 0 at midnight. An interval across it comes out negative and is dropped by
    // the test on elapsed below.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void writeProfileLine(const QString& line) {
    safeDebOut32(QVariantList{line});
}

}  // namespace

bool profilerSwitch() {
    return gSwitch;
}
void setProfilerSwitch(bool on) {
    gSwitch = on;
}
double profilerThreshold() {
    return gThreshold;
}
void setProfilerThreshold(double seconds) {
    gThreshold = seconds;
}
void setProfilerClock(ProfilerClock clock) {
    clockRef() = std::move(clock);
}
void setProfilerLogWriter(ProfilerLogWriter writer) {
    logWriterRef() = std::move(writer);
}

void resetProfiler() {
    records().clear();
    gPreviousDepth = 0;
}

void profiler(const QString& text, bool toLog, bool toConsole) {
    // While off, neither records nor depth change, so the first checkpoint after switching on
    // again compares with the older state.
    if (!gSwitch) return;

    // The caller's stack, taken before the profiler's own scope joins it; cur[k - 1] is
    // level k, level 1 the outermost scope and level depth the caller.
    const int depth = callDepth();
    std::vector<Frame> cur(static_cast<size_t>(depth));
    // frameAt counts from the innermost scope, cur from the outermost: at depth 3, level 1 is
    // frameAt(2). The frames are copied because the scope opened below shifts that counting.
    for (int k = 1; k <= depth; ++k) cur[static_cast<size_t>(k - 1)] = *frameAt(depth - k);
    auto at = [&cur](int k) -> const Frame& { return cur[static_cast<size_t>(k - 1)]; };

    // Our own lines get the short trace header and are written with the trace switch off.
    VS_SCOPE("PROFILER");

    double working = gThreshold;
    if (working == 0) working = 10;
    const double time = profilerNow();
    double elapsed = -1;
    int from = 0;

    auto& rec = records();
    auto recAt = [&rec](int k) -> Record& { return rec[static_cast<size_t>(k - 1)]; };
    auto record = [&](int k) { recAt(k) = Record{QByteArray(at(k).name), at(k).line, time}; };
    const int oldCount = static_cast<int>(rec.size());
    // Shrinking drops the records of scopes that were left, so entering them again starts afresh;
    // growing adds blank records that are filled below.
    rec.resize(static_cast<size_t>(depth));

    // Deeper than before: i is the first level whose name changed, or else the first new one.
    // Going from depth 1 to 3 in the same outer scope records levels 2 and 3, and level 1 keeps
    // its old line and time. No interval is reported.
    if (depth > oldCount) {
        int i = oldCount + 1;
        for (int k = 1; k <= oldCount; ++k) {
            if (recAt(k).name != at(k).name) {
                i = k;
                break;
            }
        }
        for (int k = i; k <= depth; ++k) record(k);
    } else if (depth > 0) {
        // Same depth or shallower: j becomes the first outer level whose name changed and stays at
        // depth when all of them match.
        int j = depth;
        for (int k = 1; k <= depth - 1; ++k) {
            if (recAt(k).name != at(k).name) {
                j = k;
                break;
            }
        }
        if (recAt(depth).name == at(depth).name) {
            if (j == depth) {
                from = recAt(depth).line;
                // A smaller line number means the code jumped back, as in a new round of a loop;
                // the measurement then restarts without a report.
                if (at(depth).line >= from) elapsed = time - recAt(depth).time;
            }
            for (int k = j; k <= depth - 1; ++k) record(k);
        }
        // The caller's level is always renewed, so the next interval begins at this checkpoint.
        record(depth);
    }

    const QLatin1Char blank(' ');
    // One line for each level passed on the way down, with the line where it stood: from depth 1
    // to 3, levels 1 and 2.
    if (gPreviousDepth > 0 && gPreviousDepth < depth) {
        for (int k = gPreviousDepth; k <= depth - 1; ++k) {
            const QString where = QString((k - 1) * 2, blank) +
                                  QString::fromLatin1(at(k).name).toLower() + QLatin1Char(':') +
                                  QString::number(at(k).line);
            writeProfileLine(QStringLiteral("-p- ") +
                             (QString(k, blank) + QLatin1Char('\\')).leftJustified(40, blank) +
                             QLatin1Char('[') + where.leftJustified(120, blank, true) +
                             QLatin1Char(']'));
        }
    }
    // The way back up, innermost first: from depth 3 to 1 this writes levels 2 and 1.
    if (depth < gPreviousDepth) {
        for (int k = gPreviousDepth - 1; k >= depth; --k)
            writeProfileLine(QStringLiteral("-p- ") +
                             (QString(k, blank) + QLatin1Char('/')).leftJustified(40, blank));
    }

    // Still -1 when nothing was measured. An interval of exactly 0, such as two checkpoints within
    // one clock tick, writes no line either.
    if (elapsed > 0) {
        const QString where = (toLog || toConsole)
                                  ? QString()
                                  : QString::fromLatin1(at(depth).name) + QStringLiteral(" (") +
                                        QString::number(from) + QLatin1Char('-') +
                                        QString::number(at(depth).line) + QLatin1Char(')');
        // The first test keeps the threshold -1 from marking everything slow. With a threshold of
        // 0.5, an interval of 0.5 seconds is already marked.
        const bool slow = working > 0 && elapsed >= working;
        QString line =
            QLatin1String(slow ? "-p! " : "-p- ") +
            (QString(depth, blank) + QLatin1Char(':') +
             QString::number(elapsed, 'f', 2).rightJustified(7, blank) + QLatin1Char('s'))
                .leftJustified(40, blank) +
            blank + QString((depth - 1) * 2, blank) + where;
        if (!text.isEmpty()) line += QStringLiteral(" - ") + text;

        if (toLog && logWriterRef())
            logWriterRef()(line);
        else
            writeProfileLine(line);
        // Independent of the choice above, so the line can appear in both places; the flush shows
        // it at once even when the output is buffered.
        if (toConsole) {
            const QByteArray bytes = line.toLocal8Bit();
            std::fprintf(stdout, "%s\n", bytes.constData());
            std::fflush(stdout);
        }
    }

    gPreviousDepth = depth;
}

}  // namespace vs
