/*
 * Runs the trace output through a sink that collects the finished lines, then checks their layout,
 * masking and silencing. A Scope names the running procedure and markLine sets its current line;
 * safeDebOut32 takes a list of values and turns it into prefixed, column-aligned lines. Prefix,
 * switch and sink are shared settings, so the fixture sets them before a test and resets them
 * afterwards. The call stack and message name tests need no fixture, as they compare returned
 * text.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "foundation/window_event.h"

namespace vs {
namespace {

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTracePrefix(QStringLiteral("toolLB"));
        setTraceSwitch(true);
        // The sink writes into this fixture object, so TearDown must remove it before the object
        // goes; a trace line coming later would otherwise write into a destroyed list.
        setTraceSink([this](const QString& l) { lines << l; });
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setTraceSwitch(false);
        setTracePrefix(QStringLiteral("???"));
    }
    QStringList lines;
};

// The line set by markLine replaces the 1 given to Scope, which is why the header reads "(12)".
void traceFromToGpx(const QVariantList& values) {
    Scope s("LOCATIONLIST:TOGPX", 1);
    markLine(12);
    safeDebOut32(values);
}

// The header takes 50 columns plus ": ", 52 in all, which leaves 256 - 52 = 204 characters of the
// value. The continuation start is also 52 wide (6 + 45 + 1), so the 600 characters split into
// 204, 204 and 192.
TEST_F(TraceTest, LongValueWrapsWithContinuationMarks) {
    traceFromToGpx({QString(598, QLatin1Char('x'))});  // 600 characters with the apostrophes
    ASSERT_EQ(lines.size(), 3);
    const QString header = QStringLiteral("toolLB LOCATIONLIST:TOGPX (12)").leftJustified(50) + ": ";
    EXPECT_TRUE(lines[0].startsWith(header));
    EXPECT_EQ(lines[0].size(), 256);
    const QString cont = QStringLiteral("toolLB") + QString(45, QLatin1Char(' ')) + QChar(0xBB);
    EXPECT_TRUE(lines[1].startsWith(cont));
    EXPECT_EQ(lines[1].size() - cont.size(), 204);
    EXPECT_EQ(lines[2].size() - cont.size(), 192);
}

// A new value gets the prefix and 46 blanks, again 52 columns, but without the mark that a wrapped
// value carries. An empty list still gives one line, the bare header of 52 characters.
TEST_F(TraceTest, EachValueStartsALineAndNoValueGivesTheHeader) {
    traceFromToGpx({1, QStringLiteral("a"), true});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": 1")));
    EXPECT_EQ(lines[1], QStringLiteral("toolLB") + QString(46, QLatin1Char(' ')) + "'a'");
    lines.clear();
    traceFromToGpx({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), 52);
}

// The scope named PROFILER still prints with the switch off, and without procedure name or
// padding.
TEST_F(TraceTest, SwitchOffSilencesAllButTheProfiler) {
    setTraceSwitch(false);
    traceFromToGpx({1});
    EXPECT_TRUE(lines.isEmpty());
    {
        Scope s("PROFILER", 3);
        safeDebOut32({QStringLiteral("x")});
    }
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("toolLB 'x'"));
}

TEST_F(TraceTest, SecretsAreMasked) {
    traceFromToGpx({QStringLiteral("https://x.org/api/gate/ticket/?key=abc123&x=1")});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("abc123")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("key=***&x=1")));
}

// The texts vary what the masking must cope with: an escaped quote inside a secret, capitals,
// blanks around the colon, single quotes, and a value with no opening quote.
TEST_F(TraceTest, SecretsInJsonAreMaskedToo) {
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {QStringLiteral(R"({"ticket":"T-991","password":"s3cr\"et","user":"anna"})"),
         QStringLiteral(R"("user":"anna")")},
        {QStringLiteral(R"({ "Password" : "s3cr\"et" , 'token': 'T-991', "n":1})"),
         QStringLiteral(R"("n":1)")},
        {QStringLiteral(R"({"access_token":"T-991","api-key":s3cr\"et})"), QStringLiteral("{")},
    };
    for (const auto& c : cases) {
        lines.clear();
        traceFromToGpx({c.text});
        ASSERT_EQ(lines.size(), 1);
        EXPECT_FALSE(lines[0].contains(QStringLiteral("T-991"))) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains(QStringLiteral("s3cr"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.kept)) << lines[0].toStdString();
    }
}

// Level 0 is the innermost scope, so level 2 is A. An end of -1 runs to the outermost scope, and a
// start beyond the stack gives an empty text.
TEST(CallStackTest, ProcNameInfoWalksOutward) {
    Scope a("A", 10);
    Scope b("B", 20);
    Scope c("C", 30);
    EXPECT_EQ(procNameInfo(1, 3), QStringLiteral("B (20) < A (10)"));
    EXPECT_EQ(procNameInfo(0, -1), QStringLiteral("C (30) < B (20) < A (10)"));
    EXPECT_EQ(procNameInfo(0, 0), QStringLiteral("C (30)"));
    EXPECT_EQ(procNameInfo(5, 1), QString());
    EXPECT_EQ(procNameAsString(2), QStringLiteral("A"));
}

// Numbers from 1024 on print as an offset, 1025 as WM_USER+1; an unlisted one below that, such as
// 999, shows its number.
TEST(MessageNamesTest, Table) {
    EXPECT_EQ(msgString().size(), 142);
    EXPECT_EQ(msg2String(256), QStringLiteral("WM_KEYDOWN"));
    EXPECT_EQ(msg2String(512), QStringLiteral("WM_MOUSEMOVE"));
    EXPECT_EQ(msg2String(521), QStringLiteral("WM_MBUTTONDBLCLK"));
    EXPECT_EQ(msg2String(1024), QStringLiteral("WM_USER"));
    EXPECT_EQ(msg2String(1025), QStringLiteral("WM_USER+1"));
    EXPECT_EQ(msg2String(999), QStringLiteral("Not known <999>"));
}

TEST_F(TraceTest, SizesPointsAndEventsPrintReadablyInTraceLines) {
    QObject window;
    window.setObjectName(QStringLiteral("display"));
    const QEvent paint(QEvent::Paint);
    {
        Scope s("BAROGRAPHICSCONTROLLER:DISPATCH", 1);
        safeDebOut32({QSize(800, 600), QPoint(10, -20), QVariant::fromValue(Event::of(&window, &paint))});
    }
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": 800x600"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 10,-20"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" {QObject:display}:WM_PAINT, wParam=0, lParam=0")))
        << lines[2].toStdString();
    // msg2String puts '<' around a number it doesn't know, so none may turn up here.
    EXPECT_FALSE(lines.join(QString()).contains(QLatin1Char('<')));
}

}  // namespace
}  // namespace vs
