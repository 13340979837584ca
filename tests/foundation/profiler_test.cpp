#include <gtest/gtest.h>

#include <QStringList>

#include "foundation/call_stack.h"
#include "foundation/profiler.h"
#include "foundation/trace.h"

namespace vs {
namespace {

class ProfilerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProfiler();
        setProfilerSwitch(true);
        setProfilerThreshold(-1);
        setProfilerClock([this] { return now; });
        setTraceSink([this](const QString& l) { traced << l; });
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setProfilerLogWriter(nullptr);
        setProfilerClock(nullptr);
        setProfilerThreshold(-1);
        setProfilerSwitch(false);
        resetProfiler();
    }

    // The profiler's texts as written, without the trace prefix and the apostrophes that
    // the trace puts around a text value.
    QStringList lines() const {
        QStringList result;
        const QString head = tracePrefix() + QStringLiteral(" '");
        for (const QString& l : traced) {
            EXPECT_TRUE(l.startsWith(head) && l.endsWith(QLatin1Char('\''))) << l.toStdString();
            result << l.mid(head.size(), l.size() - head.size() - 1);
        }
        return result;
    }

    // A checkpoint at the given line of the innermost scope.
    static void checkpoint(int line, const QString& text = QString()) {
        markLine(line);
        profiler(text);
    }

    static QString timing(const char* mark, int depth, const char* seconds, const QString& where) {
        return QLatin1String(mark) +
               (QString(depth, ' ') + ':' + QString::fromLatin1(seconds).rightJustified(7) + 's')
                   .leftJustified(40) +
               ' ' + QString((depth - 1) * 2, ' ') + where;
    }

    double now = 1000.0;
    QStringList traced;
};

TEST_F(ProfilerTest, TwoCheckpointsGiveSecondsAndLines) {
    Scope a("APP:START", 1);
    Scope b("FLIGHTLIST:SHOW", 2);
    Scope c("FLIGHTLIST:SORTBY", 3);
    checkpoint(10);
    EXPECT_TRUE(traced.isEmpty());  // the first call of a run only records
    now += 1.5;
    checkpoint(25, QStringLiteral("sorted"));
    EXPECT_EQ(lines(),
              QStringList{timing("-p- ", 3, "1.50", "FLIGHTLIST:SORTBY (10-25) - sorted")});
    EXPECT_EQ(lines()[0].indexOf(QLatin1String("FLIGHTLIST:SORTBY")), 4 + 40 + 1 + 4);
}

TEST_F(ProfilerTest, ThresholdMarksSlowIntervals) {
    struct Case {
        double threshold;
        double seconds;
        const char* mark;
    } cases[] = {
        {-1, 100, "-p- "},                                       // no threshold: nothing is slow
        {1, 1.5, "-p! "},  {1, 0.99, "-p- "}, {0, 9.5, "-p- "},  // 0 stands for 10 seconds
        {0, 10, "-p! "},
    };
    Scope s("WORK", 1);
    for (const Case& c : cases) {
        resetProfiler();
        traced.clear();
        setProfilerThreshold(c.threshold);
        checkpoint(5);
        now += c.seconds;
        checkpoint(6);
        ASSERT_EQ(lines().size(), 1) << c.threshold;
        EXPECT_TRUE(lines()[0].startsWith(QLatin1String(c.mark)))
            << c.threshold << " " << c.seconds << " " << lines()[0].toStdString();
    }
}

TEST_F(ProfilerTest, EnteringAndLeavingADeeperCheckpoint) {
    Scope outer("LOGBOOK:LOAD", 1);
    checkpoint(10);
    markLine(12);  // the call into the inner scope
    now += 1;
    {
        Scope inner("LOGBOOK:READFLIGHTS", 40);
        checkpoint(41);
    }
    const QString enter = QStringLiteral("-p- ") + QStringLiteral(" \\").leftJustified(40) + '[' +
                          QStringLiteral("logbook:load:12").leftJustified(120) + ']';
    EXPECT_EQ(lines(), QStringList{enter});  // no timing line on entering

    traced.clear();
    now += 2;
    checkpoint(20);
    const QStringList expected{QStringLiteral("-p- ") + QStringLiteral(" /").leftJustified(40),
                               timing("-p- ", 1, "3.00", "LOGBOOK:LOAD (10-20)")};
    EXPECT_EQ(lines(), expected);
}

TEST_F(ProfilerTest, NoTimingLineWhenTheIntervalIsNotOneProcedures) {
    Scope app("APP:START", 1);
    {
        Scope s("WORK", 2);

        // Both sides of midnight: the elapsed time is negative.
        now = 86399.5;
        checkpoint(10);
        now = 0.5;
        checkpoint(20);
        EXPECT_TRUE(traced.isEmpty());

        // A loop going back to an earlier line: the record takes the new line and time.
        now = 100;
        checkpoint(30);
        now = 104;
        checkpoint(31);
        traced.clear();
        now = 105;
        checkpoint(15);
        EXPECT_TRUE(traced.isEmpty());
        now = 107;
        checkpoint(16);
        EXPECT_EQ(lines(), QStringList{timing("-p- ", 2, "2.00", "WORK (15-16)")});
    }

    // Another procedure at the same depth starts its own interval.
    traced.clear();
    Scope other("OTHER", 1);
    now = 110;
    checkpoint(3);
    EXPECT_TRUE(traced.isEmpty());
    now = 111;
    checkpoint(4);
    EXPECT_EQ(lines(), QStringList{timing("-p- ", 2, "1.00", "OTHER (3-4)")});
}

TEST_F(ProfilerTest, SwitchOffWritesAndRecordsNothing) {
    Scope s("WORK", 1);
    checkpoint(10);
    setProfilerSwitch(false);
    now += 1;
    checkpoint(20);
    {
        Scope inner("INNER", 1);
        checkpoint(2);
    }
    EXPECT_TRUE(traced.isEmpty());
    setProfilerSwitch(true);
    now += 1;
    checkpoint(30);
    EXPECT_EQ(lines(), QStringList{timing("-p- ", 1, "2.00", "WORK (10-30)")});
}

void twoMacroCheckpoints(double& now, int& first, int& second) {
    VS_SCOPE("TWOMACROCHECKPOINTS");
    first = __LINE__ + 1;
    VS_PROFILER();
    now += 0.25;
    second = __LINE__ + 1;
    VS_PROFILER(QStringLiteral("done"));
}

TEST_F(ProfilerTest, MacroMarksTheLineAndWritesWithTheTraceSwitchOff) {
    ASSERT_FALSE(traceSwitch());
    int first = 0;
    int second = 0;
    twoMacroCheckpoints(now, first, second);
    const QString where =
        QStringLiteral("TWOMACROCHECKPOINTS (%1-%2) - done").arg(first).arg(second);
    EXPECT_EQ(lines(), QStringList{timing("-p- ", 1, "0.25", where)});
}

TEST_F(ProfilerTest, LogTimingLineLeavesOutTheProcedure) {
    QStringList logged;
    setProfilerLogWriter([&logged](const QString& l) { logged << l; });
    Scope s("WORK", 1);
    checkpoint(10);
    now += 1;
    markLine(11);
    profiler(QStringLiteral("log"), true);
    EXPECT_TRUE(traced.isEmpty());
    EXPECT_EQ(logged, QStringList{timing("-p- ", 1, "1.00", QStringLiteral(" - log"))});

    // Without a log the line reaches the debug output.
    setProfilerLogWriter(nullptr);
    now += 1;
    markLine(12);
    profiler(QString(), true);
    EXPECT_EQ(lines(), QStringList{timing("-p- ", 1, "1.00", QString())});
}

}  // namespace
}  // namespace vs
