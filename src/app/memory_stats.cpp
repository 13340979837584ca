/*
 * Tunes a page-counted pool size against the figures of a replaceable MemorySource, and reports
 * shortages and statistics. At start-up setDynSizeLimits() has to come before dynSizeMin(),
 * because the first changeDynSize() asks for a maximum taken from the ceiling it finds. Once
 * trapGc() has run, gcClean() puts traceGcStart() and traceGcEnd() around the collection; the
 * latter compares use with size and maximum, resizes or warns, and ends in logDynMemFast(). One
 * static MemoryTuningState and one static source carry the figures between calls, without locking.
 */
#include "app/memory_stats.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "app/debug_flags.h"
#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "persistence/program_log.h"

namespace vs {

namespace {

// Bounds growth on request in changeDynSize(): a ceiling at or above this is not raised further.
constexpr qint64 kMaxPages = 4096;
constexpr qint64 kStep = 32;

constexpr int kTextCaption = 99648;  // the caption of the memory warnings

class ProcessMemorySource : public MemorySource {
public:
    // Only records the number; no heap memory is reserved or released. The floor of 1 catches zero
    // and negative requests.
    qint64 setSize(qint64 pages) override {
        size_ = std::max<qint64>(1, pages);
        return size_;
    }
    qint64 size() const override { return size_; }
    // A 64-bit heap has no ceiling of its own: what the process may have stands for the
    // maximum, whatever is asked, so that the low-memory warning means memory really runs
    // short and not that the heap passed the few hundred megabytes asked for.
    qint64 setMaximum(qint64) override {
        const qint64 previous = maximum_;
        maximum_ = limit();
        return previous;
    }
    qint64 maximumBytes() const override { return maximum_; }
    qint64 usedBytes() const override {
        // Large blocks that malloc maps separately are counted in hblkhd, not in uordblks, so both
        // are needed for the bytes in use.
        const struct mallinfo2 info = mallinfo2();
        return static_cast<qint64>(info.uordblks + info.hblkhd);
    }
    qint64 freeBytes() const override { return static_cast<qint64>(mallinfo2().fordblks); }
    int usedPercent() const override { return dynMemUsedPercent(); }
    int collectCount() const override { return collections_; }
    void collect() override {
        malloc_trim(0);
        ++collections_;
    }

private:
    // What the process may have at most: the physical memory, or less under a limit.
    static qint64 limit() {
        qint64 bytes = static_cast<qint64>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
        // sysconf() answers -1 on failure; a product that is not positive then counts as no known
        // bound.
        if (bytes <= 0) bytes = std::numeric_limits<qint64>::max();
        struct rlimit as {};
        // RLIM_INFINITY has to be left out: as the largest unsigned value it would turn negative
        // in the cast and win the minimum.
        if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
            bytes = std::min(bytes, static_cast<qint64>(as.rlim_cur));
        return bytes;
    }

    qint64 size_ = 90;
    // A provisional value until the first setMaximum(); as it normally differs from limit(),
    // changeMaxDynSize() then sees a change and takes over the new ceiling.
    qint64 maximum_ = 1024 * kMemoryPage;
    int collections_ = 0;
};

std::unique_ptr<MemorySource>& sourceStore() {
    static std::unique_ptr<MemorySource> source;
    return source;
}

QString num(double value, int width) {
    return QString::number(value, 'f', 0).rightJustified(width, QLatin1Char(' '));
}

// A number in the picture "999,999,999": asterisks when it does not fit.
QString picture(qint64 value) {
    QString digits = QString::number(value);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each remaining group of three, but not straight after a minus sign:
        // 1234567 gives 1,234,567 and -123456 gives -123,456.
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != QLatin1Char('-'))
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    // From 1,000,000,000 on the text has 13 characters, so the field shows asterisks.
    if (grouped.size() > 11) return QString(11, QLatin1Char('*'));
    return grouped.rightJustified(11, QLatin1Char(' '));
}

// The tuning's debug lines carry the tool name, as every trace line does.
void memTrace(const QString& text) {
    if (traceSwitch()) emitTraceLine(tracePrefix() + text);
}

void logLine(const QString& text) {
    if (Protokoll* log = programLog()) log->zeitStempel(text, QStringLiteral("w"));
}

}  // namespace

MemorySource::~MemorySource() = default;

std::unique_ptr<MemorySource> makeProcessMemorySource() {
    return std::make_unique<ProcessMemorySource>();
}

// Destroys the source installed before, so a reference obtained from memorySource() must not be
// kept across this call.
void setMemorySource(std::unique_ptr<MemorySource> source) {
    sourceStore() = std::move(source);
}

MemorySource& memorySource() {
    auto& source = sourceStore();
    if (!source) source = makeProcessMemorySource();
    return *source;
}

MemoryTuningState& memoryTuningState() {
    static MemoryTuningState state;
    return state;
}

// With maximumBytes back at 0 the next changeDynSize() initialises again, and without the handler
// the safe points no longer reach gcClean() until dynSizeMin() runs.
void resetMemoryTuning() {
    memoryTuningState() = MemoryTuningState();
    setMemorySource(nullptr);
    setGcCleanHandler(nullptr);
}

void setDynSizeLimits(qint64 minimumPages, qint64 ceilingPages) {
    memoryTuningState().minimumSize = minimumPages;
    memoryTuningState().sizeCeiling = ceilingPages;
}

void setMemoryTrace(bool on) {
    memoryTuningState().memoryTrace = on;
}

void dynSizeMin() {
    VS_SCOPE("DYNSIZEMIN");
    MemoryTuningState& st = memoryTuningState();
    if (!st.limitsRaised) {
        memorySource().setCapacities(0xFFFFF, 0xFFFF, 0xFFFF);
        st.limitsRaised = true;
    }
    changeDynSize(st.minimumSize, false);
    // From now on the long operations of the lower libraries collect at their safe points.
    setGcCleanHandler([] { gcClean(); });
}

qint64 changeMaxDynSize(qint64 bytes) {
    VS_SCOPE("CHANGEMAXDYNSIZE");
    MemoryTuningState& st = memoryTuningState();
    memTrace(QStringLiteral(" attempt ") + QString::number(bytes / kMemoryPage));
    // setMaximum() answers the maximum from before the call. The first call therefore yields the
    // old value, and the second, with the same request, reads back what the first one put into
    // effect.
    const qint64 old = memorySource().setMaximum(bytes);
    qint64 now = memorySource().setMaximum(bytes);
    // The ceiling follows only a real change; from here on 0 in now means that the maximum stayed
    // as it was.
    if (now != old)
        st.sizeCeiling = now / kMemoryPage;
    else
        now = 0;
    QString line = QStringLiteral(" ") +
                   (now != 0 ? QStringLiteral("NEW") : QStringLiteral("   ")) +
                   QStringLiteral(" want ") + QString::number(bytes / 1048576) +
                   QStringLiteral("MB / ") + QString::number(bytes / kMemoryPage) +
                   QStringLiteral(" Pages : ") + QString::number(old / kMemoryPage);
    if (now != 0) line += QStringLiteral(" -> ") + QString::number(now / kMemoryPage);
    memTrace(line);
    return now != 0 ? now : old;
}

void changeDynSize(qint64 pages, bool expand) {
    VS_SCOPE("CHANGEDYNSIZE");
    MemoryTuningState& st = memoryTuningState();
    // The first call sets up the maximum, asking for at least 1024 pages. What the source grants,
    // not what was asked, becomes the ceiling.
    if (st.maximumBytes == 0) {
        const QString init = QStringLiteral(" Mem Init ------------------------------------");
        memTrace(init);
        st.maximumBytes = changeMaxDynSize(std::max<qint64>(1024, st.sizeCeiling) * kMemoryPage);
        st.sizeCeiling = st.maximumBytes / kMemoryPage;
        memTrace(init);
    } else if (st.sizeCeiling < kMaxPages && st.sizeCeiling < pages) {
        // Without expand a ceiling that is too low stays, and the size is merely cut to the
        // maximum below.
        if (expand) {
            const qint64 limited = std::min(pages, kMaxPages);
            // Rounds up to the next multiple of 512, strictly above the request: 700 pages give
            // 1024, 1024 give 1536. A request of 4096 would give 4608 and is cut to 4096.
            const qint64 value = std::min((limited / 512 + 1) * 512, kMaxPages);
            memTrace(QStringLiteral(" Mem Expand ---------------------------------- ") +
                     QString::number(value));
            st.maximumBytes = changeMaxDynSize(value * kMemoryPage);
            st.sizeCeiling = st.maximumBytes / kMemoryPage;
            memTrace(QStringLiteral(" Mem Expand ----------------------------------"));
        }
    } else {
        // Also reached when the ceiling already covers the pages, so this line in the trace does
        // not by itself mean a shortage.
        memTrace(QStringLiteral(" Mem Expand denied --------------------------- ") +
                 QString::number(pages));
    }
    // Two pages always stay free below the maximum: with 1024 pages the size ends at 1022.
    const qint64 size = std::min(pages, st.maximumBytes / kMemoryPage - 2);
    const qint64 set = memorySource().setSize(size);
    memTrace(QStringLiteral(" wanted ") + QString::number(pages) +
             QStringLiteral(", corrected to ") + QString::number(size) +
             QStringLiteral(", set to ") + QString::number(set) +
             QStringLiteral("(x2), max avail ") + QString::number(st.sizeCeiling) +
             QStringLiteral("   - ") + procNameInfo(1, 3));
}

void trapGc() {
    VS_SCOPE("TRAPGC");
    MemoryTuningState& st = memoryTuningState();
    Protokoll* log = programLog();
    if (st.memoryTrace && log && !log->fullPath().isEmpty())
        log->zeitStempel(QStringLiteral("Garbage Collector Tracking enabled (") +
                             QString::number(memorySource().collectCount()) + QLatin1Char(')'),
                         QStringLiteral("m"));
    // Set even when no log line was written, since the bookkeeping does not depend on the trace.
    st.trapped = true;
}

void gcClean() {
    VS_SCOPE("GCCLEAN");
    MemoryTuningState& st = memoryTuningState();
    // Taken before the collection, because gcInfoStr() puts it into the statistics text while
    // cleaning is set.
    st.forcedReason = procNameInfo(1, 1);
    st.cleaning = true;
    // inCollection is set from traceGcStart() to the end of traceGcEnd(), so a call arriving while
    // the bookkeeping is at work starts no second collection.
    if (!st.inCollection) {
        if (st.trapped) traceGcStart();
        memorySource().collect();
        if (st.trapped) traceGcEnd();
    }
    st.cleaning = false;
    st.forcedReason.clear();
}

// The result lies strictly above value once value has reached start: with start 90 and step 32, 89
// gives 90, 90 gives 122 and 200 gives 218. A step of 0 or less answers start and avoids the
// division by zero.
qint64 getNextBoundary(qint64 value, qint64 start, qint64 step) {
    if (step <= 0 || value < start) return start;
    return start + ((value - start) / step + 1) * step;
}

QString gcInfoStr() {
    const MemoryTuningState& st = memoryTuningState();
    const QString count = QString::number(memorySource().collectCount());
    if (st.cleaning) return count + QStringLiteral(".GC ") + st.forcedReason;
    return count + QStringLiteral(".GC/S ") + procNameInfo(3, 1);
}

QString memInfoString(const QString& collectionText, const QString& growthText) {
    const MemorySource& src = memorySource();
    const qint64 usedBytes = src.usedBytes();
    const qint64 usedPages = usedBytes / kMemoryPage;
    const qint64 size = src.size();
    const qint64 maxPages = src.maximumBytes() / kMemoryPage;
    // One mark per full 11 percent of the size: 450 of 900 pages is 50 percent, 50 / 11 is cut to
    // 4, and the bar reads ####_______. Use beyond the size is clamped to 11 marks when the line
    // is built.
    const int bar =
        size > 0 ? static_cast<int>(static_cast<double>(usedPages) / size * 100 / 11) : 0;
    return QStringLiteral("    ") +
           QString(std::clamp(bar, 0, 11), QLatin1Char('#')).leftJustified(11, QLatin1Char('_')) +
           QStringLiteral(": ") + collectionText.leftJustified(36, QLatin1Char(' ')) +
           QStringLiteral(", rAx=") + num(src.registeredFinalisers(), 5) +
           QStringLiteral(", rKd=") + num(src.registeredReferences(), 5) +
           QStringLiteral(", Used=") + picture(usedBytes) + QStringLiteral(" (") +
           num(usedPages, 4) + QLatin1Char('/') + num(size, 4) + QLatin1Char('|') +
           num(maxPages, 4) + QStringLiteral("), ") + num(src.usedPercent(), 2) +
           QStringLiteral("% ") + growthText;
}

namespace {
std::function<void(const QString&)>& summaryReceiver() {
    static std::function<void(const QString&)> receiver;
    return receiver;
}
}  // namespace

QString memorySummary() {
    const MemorySource& src = memorySource();
    const int percent = std::clamp(src.usedPercent(), 0, 100);
    return QStringLiteral("Mem ") + QString(percent / 10, QLatin1Char('|')) + QString::number(percent) +
           QStringLiteral("%/") + QString::number(src.collectCount()) + QStringLiteral("x K:") +
           QString::number(src.registeredReferences()) + QStringLiteral(" A:") +
           QString::number(src.registeredFinalisers());
}

void setMemorySummaryReceiver(std::function<void(const QString&)> receiver) {
    summaryReceiver() = std::move(receiver);
}

void logDynMemFast(const QString& collectionText, const QString& growthText) {
    // The switch gates the short summary as well as the log line; a missing program log, by
    // contrast, stops only the log line.
    if (!memoryTuningState().memoryTrace) return;
    if (Protokoll* log = programLog())
        log->schreibe(memInfoString(collectionText, growthText), QStringLiteral("m"));
    if (summaryReceiver()) summaryReceiver()(memorySummary());
}

void traceGcStart() {
    MemoryTuningState& st = memoryTuningState();
    st.inCollection = true;
    st.sizeAtCollectionStart = memorySource().size();
    // Composed before collect() runs, so the number shown is the count of collections already
    // finished.
    st.collectionText = gcInfoStr();
}

void traceGcEnd() {
    VS_SCOPE("_TRACEGCEND");
    MemoryTuningState& st = memoryTuningState();
    MemorySource& src = memorySource();
    const double used = static_cast<double>(src.usedBytes());
    // A shrinking heap counts as no growth, yet the lower figure becomes the new base: after
    // 5,000,000 and then 4,000,000 bytes, a rise to 4,500,000 reports 500,000.
    const double growth = used < st.lastUsedBytes ? 0.0 : used - st.lastUsedBytes;
    st.lastUsedBytes = used;
    const QString growthText = num(growth, 8);

    const qint64 usedPages = static_cast<qint64>(used) / kMemoryPage;
    const qint64 freePages = src.freeBytes() / kMemoryPage;
    const qint64 size = src.size();
    const qint64 maxPages = src.maximumBytes() / kMemoryPage;
    const QString info = QStringLiteral("Used:") + num(usedPages, 5) + QStringLiteral(", free:") +
                         num(freePages, 5) + QStringLiteral("; available:") + num(size, 5) +
                         QStringLiteral("    max:") + num(maxPages, 5);

    // A shortage needs both: use within 32 pages of the size, and a size within 72 pages of the
    // maximum. With a maximum of 1024 and a size of 960, that is from 928 used pages on.
    if (usedPages >= size - kStep && size >= maxPages - (2 * kStep + 8)) {
        if (st.warned) {
            logLine(QStringLiteral("*** SPEICHERWARNUNG:                      ") + info);
        } else {
            zulErrorBox(pdbTxt(99634), pdbTxt(kTextCaption));
            logLine(QStringLiteral("*** SPEICHERWARNUNG: Benutzer informiert, ") + info);
            // Gives the program one more step of room; changeDynSize() keeps it two pages below
            // the maximum.
            changeDynSize(size + kStep, false);
            st.warned = true;
        }
    } else {
        // Shrinks only a pool that is over half of the maximum and less than half used. With size
        // 800, minimum 90 and maximum 1024, 300 used pages lead to the boundary above 400, which
        // is 410.
        if (usedPages < size / 2.0 && size > st.minimumSize && size > maxPages / 2.0) {
            const qint64 next = getNextBoundary(size / 2, st.minimumSize, kStep);
            src.setSize(next);
            if (st.memoryTrace)
                VS_TRACE(QStringLiteral("A:") + info + QStringLiteral(" => ") +
                         QString::number(next));
        } else {
            qint64 next = getNextBoundary(usedPages, st.minimumSize, kStep);
            // Fewer than 9 pages of headroom call for one step more: with minimum 90, 200 used
            // pages give 218, but 212 give 250.
            if (usedPages >= next - 8) next += kStep;
            // This branch does not fall below the size at the start of the collection unless the
            // cap demands it. The cap, 40 pages below the maximum, still lies inside the 72-page
            // zone of the warning, so a filling pool can reach it.
            next = std::min(std::max(next, st.sizeAtCollectionStart), maxPages - 40);
            if (next != size) {
                src.setSize(next);
                if (st.memoryTrace)
                    VS_TRACE(QStringLiteral("B:") + info + QStringLiteral(" => ") +
                             QString::number(next));
            }
        }
        // The first collection outside the shortage gives the all-clear and re-arms the warning
        // box.
        if (st.warned) {
            const QString stars(60, QLatin1Char('*'));
            logLine(stars);
            zulMessageBox(pdbTxt(99635), pdbTxt(kTextCaption));
            logLine(QStringLiteral("* Benutzer wurde über Ende des Speichermangels informiert! *"));
            logLine(stars);
            st.warned = false;
        }
    }
    logDynMemFast(st.collectionText, growthText);
    st.inCollection = false;
}

}  // namespace vs
