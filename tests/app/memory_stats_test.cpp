/*
 * Checks the tuning of the memory size: the sizing at start, growth and shrinking after a
 * collection, the shortage warning, and the statistics for log and status bar. Most tests put a
 * FakeMemory behind the tuning code, set its used and total pages, call gcClean() and read back
 * the sizes it was asked for. Limits must be set before dynSizeMin() and trapGc(), as startUp()
 * does. The tuning state is global, so the tests reset it around their work. The last test uses
 * the process's real heap instead.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "app/debug_flags.h"
#include "app/memory_stats.h"
#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "persistence/program_log.h"
#include "test_support.h"

namespace vs {
namespace {

// A memory whose figures the test sets, in pages.
class FakeMemory : public MemorySource {
public:
    qint64 usedPages = 0;
    qint64 freePages = 0;
    qint64 sizePages = 90;
    // Sizes are in pages but the maximum is in bytes, as in the interface; kMemoryPage converts
    // between them.
    qint64 maxBytes = 1024 * kMemoryPage;
    qint64 refuseAbove = 0;  // a maximum above this is refused (0: none)
    int collections = 0;
    QList<qint64> sizesSet;

    // Grants any size and records the request, so tests can check both the values and how often a
    // resize was asked for.
    qint64 setSize(qint64 pages) override {
        sizesSet << pages;
        return sizePages = pages;
    }
    qint64 size() const override { return sizePages; }
    // Returns the previous maximum whether or not the new one was taken. A refusal is silent, so a
    // caller has to read maximumBytes() afterwards.
    qint64 setMaximum(qint64 bytes) override {
        const qint64 previous = maxBytes;
        if (refuseAbove == 0 || bytes <= refuseAbove) maxBytes = bytes;
        return previous;
    }
    qint64 maximumBytes() const override { return maxBytes; }
    qint64 usedBytes() const override { return usedPages * kMemoryPage; }
    qint64 freeBytes() const override { return freePages * kMemoryPage; }
    int usedPercent() const override { return 42; }
    int collectCount() const override { return collections; }
    void collect() override { ++collections; }
};

class MemoryTuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the fake goes in; ProcessMemoryTest uses the same reset and then
        // finds the process's own heap as the source.
        resetMemoryTuning();
        auto source = std::make_unique<FakeMemory>();
        // Ownership moves to the tuning code; mem just observes and must not be used once another
        // source has been set.
        mem = source.get();
        setMemorySource(std::move(source));
    }
    void TearDown() override {
        resetMemoryTuning();
        setProgramLog(nullptr);
    }
    // Start-up's sizing: 2048 pages at least, 4096 at most.
    void startUp() {
        setDynSizeLimits(2048, 4096);
        dynSizeMin();
        trapGc();
    }

    test::ScriptedUi ui;
    FakeMemory* mem = nullptr;
};

TEST(GetNextBoundaryTest, SmallestStepAboveTheValue) {
    EXPECT_EQ(getNextBoundary(2000, 2048, 32), 2048);
    // The result lies strictly above the value: 2048 is itself a boundary and still gives 2080.
    // Below the base the base is returned, and 2100 gives 2048 + 2 * 32 = 2112.
    EXPECT_EQ(getNextBoundary(2048, 2048, 32), 2080);
    EXPECT_EQ(getNextBoundary(2100, 2048, 32), 2112);
}

TEST_F(MemoryTuningTest, StartAsksForTheCeilingAndSetsTheMinimum) {
    startUp();
    EXPECT_EQ(mem->maxBytes, 4096 * kMemoryPage);
    EXPECT_EQ(mem->sizesSet, QList<qint64>{2048});  // min(2048, 4096 - 2)
    EXPECT_EQ(memoryTuningState().sizeCeiling, 4096);
    EXPECT_TRUE(memoryTuningState().limitsRaised);

    // A run time that refuses more keeps the old ceiling.
    resetMemoryTuning();
    auto source = std::make_unique<FakeMemory>();
    // The request for 4096 pages exceeds these 2000 and is refused, so the maximum stays at 1024
    // pages and the size becomes min(2048, 1024 - 2) = 1022.
    source->refuseAbove = 2000 * kMemoryPage;
    FakeMemory* refusing = source.get();
    setMemorySource(std::move(source));
    setDynSizeLimits(2048, 4096);
    dynSizeMin();
    EXPECT_EQ(memoryTuningState().maximumBytes, 1024 * kMemoryPage);
    EXPECT_EQ(refusing->sizesSet, QList<qint64>{1022});
}

TEST_F(MemoryTuningTest, ExpansionStepsOf512WithinTheCeiling) {
    setDynSizeLimits(90, 512);
    changeDynSize(90, false);  // first call: maximum of max(1024, 512) pages
    EXPECT_EQ(memoryTuningState().sizeCeiling, 1024);
    changeDynSize(1024, true);  // ceiling 1024 is not below 1024: denied
    EXPECT_EQ(memoryTuningState().sizeCeiling, 1024);
    changeDynSize(1100, false);  // no expansion without leave
    EXPECT_EQ(memoryTuningState().sizeCeiling, 1024);
    // The size stays two pages below the ceiling: 1100 was asked for, 1024 - 2 was set.
    EXPECT_EQ(mem->sizesSet.last(), 1022);
    changeDynSize(1100, true);  // next multiple of 512 above 1100
    EXPECT_EQ(memoryTuningState().sizeCeiling, 1536);
    EXPECT_EQ(mem->sizesSet.last(), 1100);
    changeDynSize(5000, true);  // never beyond 4096
    EXPECT_EQ(memoryTuningState().sizeCeiling, 4096);
    EXPECT_EQ(mem->sizesSet.last(), 4094);
}

TEST_F(MemoryTuningTest, ResizingAfterACollection) {
    startUp();
    mem->usedPages = 1000;
    gcClean();
    // Half the size would be 1024 pages, below the minimum of 2048. The one recorded request is
    // the one from start-up.
    EXPECT_EQ(mem->sizePages, 2048);  // not shrunk below the minimum, nothing changed
    EXPECT_EQ(mem->sizesSet.size(), 1);
    mem->usedPages = 2045;
    gcClean();
    EXPECT_EQ(mem->sizePages, 2080);  // 2045 >= 2048 - 8: one step ahead
    mem->sizePages = 4000;
    mem->usedPages = 1000;
    gcClean();
    EXPECT_EQ(mem->sizePages, 2048);  // shrunk to the boundary above half the size
    mem->sizePages = 6000;
    mem->usedPages = 1000;
    gcClean();
    // Half of 6000 is 3000, and the next boundary above it is 2048 + 30 * 32 = 3008.
    EXPECT_EQ(mem->sizePages, 3008);
    EXPECT_EQ(mem->collections, 4);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(MemoryTuningTest, WarningOncePerShortageThenAllClear) {
    startUp();
    // Close to the ceiling of 4096 pages: 4030 of 4040 are in use, so growth has little room left
    // and the user is warned.
    mem->sizePages = 4040;
    mem->usedPages = 4030;
    gcClean();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(99648));
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(99634));
    EXPECT_TRUE(memoryTuningState().warned);
    EXPECT_EQ(mem->sizePages, 4072);  // one more step of 32 within the maximum
    mem->usedPages = 4060;
    gcClean();  // still short: logged only
    EXPECT_EQ(ui.boxes.size(), 1);
    // Use falls well below the size, which ends the shortage: a second box gives the all-clear and
    // the warned state is cleared, so a new shortage can warn again.
    mem->usedPages = 3000;
    gcClean();
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(mem->sizePages, 4056);  // grown ahead of demand, at most the maximum - 40
    EXPECT_EQ(ui.boxes[1].text, pdbTxt(99635));
    EXPECT_FALSE(memoryTuningState().warned);
}

TEST_F(MemoryTuningTest, StatisticsLineAndItsLog) {
    startUp();
    mem->sizePages = 2048;
    mem->usedPages = 2048;
    const QString full = memInfoString("3.GC SOMEWHERE (12)", "   65536");
    EXPECT_TRUE(full.startsWith("    #########__: 3.GC SOMEWHERE (12)"));
    // Used is given in bytes, 2048 pages of 65536 bytes making 134,217,728. The brackets hold used
    // and total pages, then the ceiling.
    EXPECT_TRUE(full.contains(", rAx=    0, rKd=    0, Used=134,217,728 (2048/2048|4096), 42% "));
    EXPECT_TRUE(full.endsWith("%    65536"));
    mem->usedPages = 0;
    // Without a label the field is still 36 blanks wide, so the columns after it stay in line.
    EXPECT_TRUE(memInfoString().startsWith("    ___________: " + QString(36, ' ') + ", rAx="));

    test::TempProgramFolder program;
    setProgramLog(std::make_unique<Protokoll>(program.file("Logbuch.log")));
    setMemoryTrace(true);
    mem->usedPages = 100;
    // The lambda gives VS_SCOPE a scope of its own, and the log line must name that scope as the
    // place the collection was called from.
    [] {
        VS_SCOPE("LONGOPERATION");
        gcClean();
    }();
    // The log is closed before the file is read, so that its lines are on disk.
    programLog()->schliessen("reg end");
    QFile log(program.file("Logbuch.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("m     ___________: 0.GC LONGOPERATION (")) << text.toStdString();
}

TEST_F(MemoryTuningTest, TheStatusBarGetsTheSummaryWhileTheTraceIsOn) {
    startUp();
    QStringList shown;
    setMemorySummaryReceiver([&shown](const QString& text) { shown << text; });
    gcClean();
    EXPECT_TRUE(shown.isEmpty());
    setMemoryTrace(true);
    gcClean();  // also without a program log
    // The receiver holds a reference to the local list and is removed before that goes out of
    // scope.
    setMemorySummaryReceiver({});
    ASSERT_EQ(shown.size(), 1);
    // Both gcClean() calls collected, the first one without a summary, so the count shown is 2 and
    // the text reads "42%/2x".
    EXPECT_EQ(shown[0], "Mem ||||42%/" + QString::number(mem->collections) + "x K:0 A:0");
}

// The process's own heap: its maximum is what the machine lets the process have, so a heap
// past the pages asked for at start is no shortage and brings no warning.
TEST(ProcessMemoryTest, TheMaximumIsTheMemoryTheProcessMayHave) {
    test::ScriptedUi ui;
    resetMemoryTuning();
    setDynSizeLimits(2048, 4096);
    dynSizeMin();
    trapGc();
    qint64 may = static_cast<qint64>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    struct rlimit as {};
    // A limit on the address space lowers the figure. RLIM_INFINITY is left out because, cast to a
    // signed type, it would turn negative and win the min().
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        may = std::min(may, static_cast<qint64>(as.rlim_cur));
    EXPECT_EQ(memorySource().maximumBytes(), may);
    // The ceiling follows the real maximum, not the 4096 pages set as the limit above.
    EXPECT_EQ(memoryTuningState().sizeCeiling, may / kMemoryPage);
    std::vector<QByteArray> held(40, QByteArray(8 << 20, 'x'));  // 320 MB in use
    gcClean();
    gcClean();
    EXPECT_FALSE(memoryTuningState().warned);
    EXPECT_TRUE(ui.boxes.isEmpty());
    resetMemoryTuning();
}

}  // namespace
}  // namespace vs
