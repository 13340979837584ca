#include "persistence/program_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "foundation/codec.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace vs {
namespace {

QByteArray readLog(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeLog(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QDateTime fixedTime() {
    return QDateTime(QDate(2024, 5, 12), QTime(7, 5, 9));
}

class ProgramLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        savedSwitch_ = traceSwitch();
        setTraceSwitch(true);
        setTraceSink([this](const QString& line) { trace_ << line; });
    }
    void TearDown() override {
        setTraceSink({});
        setTraceSwitch(savedSwitch_);
    }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    // A trace line as the log sends it: the prefix alone heads it, no caller column, and
    // the trace quotes the text as it quotes every text value.
    static QString traced(const QString& line) {
        return tracePrefix() + QStringLiteral(" '") + line + QLatin1Char('\'');
    }

    QTemporaryDir dir_;
    QStringList trace_;
    bool savedSwitch_ = false;
};

TEST_F(ProgramLogTest, EmptyPathDropsEverything) {
    Protokoll log;
    EXPECT_EQ(log.schreibe(QStringLiteral("text"), QStringLiteral("-")), 0);
    EXPECT_EQ(log.zeitStempel(QStringLiteral("log prg init"), QStringLiteral("-")), 0);
    EXPECT_EQ(log.handle(), -1);
    EXPECT_FALSE(log.schliessen(QStringLiteral("reg end")));
    EXPECT_TRUE(trace_.isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ProgramLogTest, FirstWriteCreatesTheFileOrAppends) {
    const QString fresh = file(QStringLiteral("fresh.log"));
    Protokoll created(fresh);
    EXPECT_FALSE(QFile::exists(fresh)) << "the constructor touches no file";
    EXPECT_EQ(created.schreibe(QStringLiteral("one"), QStringLiteral("-")), 7);
    EXPECT_GE(created.handle(), 0);
    created.schreibe(QStringLiteral("two"), QStringLiteral("-"));
    EXPECT_EQ(readLog(fresh), QByteArray("- one\r\n- two\r\n"));

    const QString old = file(QStringLiteral("old.log"));
    writeLog(old, "- earlier\r\n");
    Protokoll appended(old);
    appended.schreibe(QStringLiteral("later"), QStringLiteral("-"));
    EXPECT_EQ(readLog(old), QByteArray("- earlier\r\n- later\r\n"));
}

TEST_F(ProgramLogTest, KindUsesFirstLetterInLowerCase) {
    struct Case {
        const char* kind;
        const char* line;  // nullptr: dropped
    } cases[] = {
        {"Warnung", "w text"}, {"E", "e text"}, {"m", "m text"},
        {"-", "- text"},       {"", nullptr},   {" e", nullptr},
    };
    for (const Case& c : cases) {
        const QString path = file(QStringLiteral("kind.log"));
        QFile::remove(path);
        Protokoll log(path);
        const int n = log.schreibe(QStringLiteral("text"), QString::fromLatin1(c.kind));
        SCOPED_TRACE(c.kind);
        if (c.line) {
            EXPECT_EQ(readLog(path), QByteArray(c.line) + "\r\n");
            EXPECT_GT(n, 0);
        } else {
            EXPECT_EQ(n, 0);
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST_F(ProgramLogTest, TimeStampPrecedesTheText) {
    const QString path = file(QStringLiteral("Logbuch.log"));
    Protokoll log(path);
    log.setClock(fixedTime);
    log.zeitStempel(QStringLiteral("log prg init"), QStringLiteral("-"));
    log.setClock([] { return QDateTime(QDate(2024, 5, 12), QTime(23, 59, 58)); });
    log.zeitStempel(QStringLiteral("late"), QStringLiteral("W"));
    log.setClock({});
    log.zeitStempel(QStringLiteral("now"), QStringLiteral("-"));

    const QStringList lines = fromWin1252(readLog(path)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("- 07:05:09: log prg init"));
    EXPECT_EQ(lines[1], QStringLiteral("w 23:59:58: late"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^- [0-2]\\d:[0-5]\\d:[0-5]\\d: now$"))
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString());
}

TEST_F(ProgramLogTest, IndentedLinesStandUnderTimeStampedText) {
    const QString path = file(QStringLiteral("indent.log"));
    Protokoll log(path);
    log.setClock(fixedTime);
    log.zeitStempel(QStringLiteral("Download"), QStringLiteral("-"));
    log.schreibe10(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("-"));
    log.schreibe(QStringList{QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("e"));
    EXPECT_EQ(readLog(path), QByteArray("- 07:05:09: Download\r\n"
                                        "-           a\r\n"
                                        "-           b\r\n"
                                        "e x\r\n"
                                        "e y\r\n"));
}

TEST_F(ProgramLogTest, SchliessenWritesLastLineAndCloses) {
    const QString path = file(QStringLiteral("close.log"));
    Protokoll log(path);
    log.schreibe(QStringLiteral("work"), QStringLiteral("-"));
    EXPECT_TRUE(log.schliessen(QStringLiteral("reg end")));
    EXPECT_EQ(log.handle(), -1);
    EXPECT_EQ(readLog(path), QByteArray("- work\r\n- reg end\r\n"));

    // A closed log stays closed: nothing more reaches the file.
    EXPECT_EQ(log.schreibe(QStringLiteral("after"), QStringLiteral("-")), 0);
    EXPECT_FALSE(log.schliessen(QStringLiteral("again")));
    EXPECT_EQ(readLog(path), QByteArray("- work\r\n- reg end\r\n"));
}

TEST_F(ProgramLogTest, FailedOpenSilencesTheLogForGood) {
    const QString folder = file(QStringLiteral("missing"));
    const QString path = folder + QStringLiteral("/x.log");
    Protokoll log(path);
    EXPECT_EQ(log.schreibe(QStringLiteral("lost"), QStringLiteral("e")), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(log.schreibe(QStringLiteral("also lost"), QStringLiteral("e")), 0);
    EXPECT_FALSE(log.schliessen(QStringLiteral("reg end")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(trace_.isEmpty()) << "no file, no trace";
}

TEST_F(ProgramLogTest, EveryLineAlsoGoesToTheTrace) {
    Protokoll log(file(QStringLiteral("trace.log")));
    log.schreibe(QStringLiteral("plain"), QStringLiteral("-"));
    log.schreibe(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("m"));
    EXPECT_EQ(trace_, (QStringList{traced(QStringLiteral("- plain")), traced(QStringLiteral("m a")),
                                   traced(QStringLiteral("m b"))}));

    trace_.clear();
    log.virtualOutput(QStringLiteral("only traced"));
    EXPECT_EQ(trace_, QStringList{traced(QStringLiteral("only traced"))});
    EXPECT_EQ(log.performWrite(QStringLiteral("no file"), QStringLiteral("-"), false), 0);
    EXPECT_EQ(trace_.last(), traced(QStringLiteral("- no file")));
    EXPECT_FALSE(readLog(file(QStringLiteral("trace.log"))).contains("no file"));
}

TEST_F(ProgramLogTest, SecretsNeverReachFileOrTrace) {
    const QString path = file(QStringLiteral("secret.log"));
    Protokoll log(path);
    log.schreibe(QStringLiteral("GET https://x.org/api?key=abc123&n=1 password=hunter2"),
                 QStringLiteral("-"));
    const QByteArray bytes = readLog(path);
    EXPECT_FALSE(bytes.contains("abc123"));
    EXPECT_FALSE(bytes.contains("hunter2"));
    EXPECT_TRUE(bytes.contains("key=***&n=1"));
    ASSERT_EQ(trace_.size(), 1);
    EXPECT_FALSE(trace_[0].contains(QStringLiteral("abc123")));
    EXPECT_FALSE(trace_[0].contains(QStringLiteral("hunter2")));
}

TEST_F(ProgramLogTest, FileIsWindows1252) {
    const QString path = file(QStringLiteral("cp.log"));
    Protokoll log(path);
    log.schreibe(QStringLiteral("H\u00f6he \u20ac"), QStringLiteral("-"));
    EXPECT_EQ(readLog(path), QByteArray("- H\xf6he \x80\r\n"));
}

TEST_F(ProgramLogTest, NamesOfTheGarminLog) {
    const test::TempProgramFolder program;
    Protokoll log(garminLogPath());
    EXPECT_EQ(log.fileName(), QStringLiteral("Garmin_Read_Protocol.ERR"));
    EXPECT_EQ(log.fullPath(), program.path() + QStringLiteral("DATA/Garmin_Read_Protocol.ERR"));
}

TEST_F(ProgramLogTest, HtmlTwinIsNeverOpened) {
    Protokoll log(file(QStringLiteral("twin.log")));
    EXPECT_EQ(log.schreibeHtml(QStringLiteral("<b>x</b>"), QStringLiteral("-")), 0);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ProgramLogTest, StartProgramLogBeginsAFreshFileOnlyWhenLoggingIsOn) {
    const test::TempProgramFolder program;
    ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("DATA"))));
    const QString path = programLogPath();
    EXPECT_EQ(path, program.path() + QStringLiteral("DATA/Logbuch.log"));

    writeLog(path, "- last run\r\n");
    {
        auto off = startProgramLog(false);
        EXPECT_TRUE(off->fullPath().isEmpty());
        off->schreibe(QStringLiteral("dropped"), QStringLiteral("-"));
        EXPECT_EQ(readLog(path), QByteArray("- last run\r\n"));
    }
    auto on = startProgramLog(true);
    on->schreibe(QStringLiteral("line"), QStringLiteral("-"));
    EXPECT_TRUE(on->schliessen(QStringLiteral("reg end")));
    const QString text = QString::fromLatin1(readLog(path));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^- \\d\\d:\\d\\d:\\d\\d: log prg init\r\n"
                                                  "- line\r\n- reg end\r\n$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

TEST_F(ProgramLogTest, BufferedLogWritesOnSchliessenAfterDateLine) {
    const QString path = file(QStringLiteral("buffered.log"));
    BufferedProtokoll log(path);
    log.setClock(fixedTime);
    EXPECT_EQ(log.flushFrequency(), 10000u);
    for (const char* t : {"a", "b", "c"}) log.schreibe(QString::fromLatin1(t), QStringLiteral("-"));
    EXPECT_EQ(log.pendingLines().size(), 4);
    EXPECT_EQ(readLog(path), QByteArray()) << "lines wait in memory";
    EXPECT_TRUE(log.schliessen(QStringLiteral("reg end")));
    EXPECT_TRUE(log.pendingLines().isEmpty());
    EXPECT_EQ(readLog(path), QByteArray("-20240512070509\r\n- a\r\n- b\r\n- c\r\n- reg end\r\n"));

    // An existing file gets no date line.
    BufferedProtokoll again(path);
    again.schreibe(QStringLiteral("d"), QStringLiteral("-"));
    EXPECT_TRUE(again.schliessen(QStringLiteral("end")));
    EXPECT_TRUE(readLog(path).endsWith("- reg end\r\n- d\r\n- end\r\n"));
}

TEST_F(ProgramLogTest, BufferedLogFlushes) {
    const QString path = file(QStringLiteral("flush.log"));
    {
        BufferedProtokoll log(path);
        log.setClock(fixedTime);
        log.schreibe(QStringLiteral("a"), QStringLiteral("-"));
        log.flush();
        EXPECT_EQ(readLog(path), QByteArray("-20240512070509\r\n- a\r\n"));
        log.setFlushFrequency(0);  // every line at once
        log.schreibe(QStringLiteral("b"), QStringLiteral("-"));
        EXPECT_TRUE(log.pendingLines().isEmpty());
        EXPECT_TRUE(readLog(path).endsWith("- b\r\n"));
        log.setFlushFrequency(5);
        log.schreibe(QStringLiteral("c"), QStringLiteral("-"));
        EXPECT_FALSE(readLog(path).contains("- c"));
    }
    EXPECT_TRUE(readLog(path).endsWith("- b\r\n- c\r\n")) << "destruction keeps held lines";
}

TEST_F(ProgramLogTest, NewProtokollStartsFreshAndStaysOutOfTheTrace) {
    const QString path = file(QStringLiteral("new.log"));
    writeLog(path, "- stale\r\n");
    NewProtokoll log(path);
    EXPECT_FALSE(QFile::exists(path));
    log.setClock(fixedTime);
    log.schreibe(QStringLiteral("quiet"), QStringLiteral("-"));
    EXPECT_TRUE(traceSwitch()) << "the trace switch is put back";
    EXPECT_TRUE(log.schliessen(QStringLiteral("end")));
    EXPECT_TRUE(trace_.isEmpty());
    EXPECT_EQ(readLog(path), QByteArray("-20240512070509\r\n- quiet\r\n- end\r\n"));
}

}  // namespace
}  // namespace vs
