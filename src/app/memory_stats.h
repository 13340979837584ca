#pragma once
// Memory tuning and statistics. The program's values live in the process's heap, not in a
// collected pool of fixed size; the tuning keeps the pool's bookkeeping over the heap's
// own figures: a size and a ceiling in pages of 65,536 bytes that follow the heap in use,
// a warning (once per shortage, with an all-clear after it) when the heap nears the
// ceiling, and one statistics line per collection in the program log while the memory
// trace is on. A "collection" is a forced one (gcClean(), which long operations call at
// safe points): it hands the heap's free memory back to the system and then runs the
// bookkeeping. User-interface thread only.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace vs {

inline constexpr qint64 kMemoryPage = 65536;

// The memory figures and operations the tuning works with; the process's own by default.
class MemorySource {
public:
    virtual ~MemorySource();
    virtual qint64 setSize(qint64 pages) = 0;     // sets the size; answers the size set
    virtual qint64 size() const = 0;              // the size in pages
    virtual qint64 setMaximum(qint64 bytes) = 0;  // answers the maximum in effect before
    virtual qint64 maximumBytes() const = 0;      // the maximum in effect
    virtual qint64 usedBytes() const = 0;
    virtual qint64 freeBytes() const = 0;
    virtual int usedPercent() const = 0;
    virtual int collectCount() const = 0;
    virtual void collect() = 0;  // one collection, without the tuning's bookkeeping
    // Capacities of a run time's registries of finalisers and outside references; counts
    // of what they hold. The heap has none: the defaults do nothing and count 0.
    virtual void setCapacities(int /*finalisers*/, int /*references*/, int /*stack*/) {}
    virtual int registeredFinalisers() const { return 0; }
    virtual int registeredReferences() const { return 0; }
};

// The process's heap (mallinfo2): used and free bytes, malloc_trim() as the collection. Its
// maximum is the memory the process may have (physical memory and the address-space
// limit), whatever maximum is asked for. The percentage in use is the process's resident share of the
// physical memory (dynMemUsedPercent): a heap is always nearly full of itself.
std::unique_ptr<MemorySource> makeProcessMemorySource();

// Installs the source (tests install fakes); null restores the process's own.
void setMemorySource(std::unique_ptr<MemorySource> source);
MemorySource& memorySource();

// The tuning's state, as start-up sets it and tests read it.
struct MemoryTuningState {
    qint64 minimumSize = 90;    // pages
    qint64 sizeCeiling = 1024;  // pages
    qint64 maximumBytes = 0;    // 0 = not yet initialised
    bool limitsRaised = false;
    double lastUsedBytes = 0.0;
    bool warned = false;
    bool inCollection = false;
    qint64 sizeAtCollectionStart = 0;
    QString collectionText;
    QString forcedReason;
    bool cleaning = false;  // a gcClean() is running
    bool memoryTrace = false;
    bool trapped = false;  // trapGc() ran: collections run the bookkeeping
};
MemoryTuningState& memoryTuningState();
// A fresh state and the process's own source (a new run, for tests).
void resetMemoryTuning();

// Start-up: the minimum size and the ceiling in pages, and the memory-trace switch.
void setDynSizeLimits(qint64 minimumPages, qint64 ceilingPages);
void setMemoryTrace(bool on);

// Once per process raises the registries' capacities, then changeDynSize(minimum, FALSE);
// then lets requestGcClean() (the lower libraries' safe points) collect through gcClean().
void dynSizeMin();
// Sets the size to the pages wanted (within the maximum); may first raise the maximum (on
// the first call, or with expand while the ceiling is below 4096 pages and the pages).
void changeDynSize(qint64 pages, bool expand);
// Asks for that maximum; answers the maximum in effect, in bytes.
qint64 changeMaxDynSize(qint64 bytes);
// Collections from now on run the bookkeeping.
void trapGc();
// Collects now (not from inside a running collection).
void gcClean();
// The smallest start + k * step (k >= 0) greater than value.
qint64 getNextBoundary(qint64 value, qint64 start, qint64 step);
// The number of collections so far and what started the current one.
QString gcInfoStr();
// One statistics line.
QString memInfoString(const QString& collectionText = QString(),
                      const QString& growthText = QString());
// Writes memInfoString() to the program log (kind "m") while the memory trace is on, and
// hands the short summary to the receiver (the main window's status bar).
void logDynMemFast(const QString& collectionText = QString(),
                   const QString& growthText = QString());
// "Mem " + one "|" per tenth used + percentage + "%/" + collections + "x K:" + outside
// references + " A:" + finalisers.
QString memorySummary();
void setMemorySummaryReceiver(std::function<void(const QString&)> receiver);

// The bookkeeping around one collection (the two call-backs).
void traceGcStart();
void traceGcEnd();

}  // namespace vs
