#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "test_support.h"

namespace vs {
namespace {

class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTraceSwitch(true);
        setTraceSink([this](const QString& l) { traced << l; });
        quietHandler();
        loadLanguage(QStringLiteral("ENG"));
        setErrorFileName(program.path() + QStringLiteral("VSR-20240503-101500-1_8_067"));
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setTraceSwitch(false);
        setErrorFileName(QString());
    }
    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QStringList traced;
};

int failingParse() {
    VS_SCOPE("IGCREADER:PARSE");
    throw Error(QStringLiteral("bad record"));
}

TEST_F(ErrorTest, ErrorInProtectedBlockTracesOnceAndRecovers) {
    VS_SCOPE("CALLER");
    const int result = protect([] { return failingParse(); }, [](const Error&) { return -1; });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(errorHandlerDepth(), 0);
    EXPECT_EQ(activeErrorHandler(), &quietErrorHandler);
    ASSERT_EQ(traced.size(), 2);  // the stack, then the description
    EXPECT_TRUE(traced[0].contains(QStringLiteral("IGCREADER:PARSE")));
    EXPECT_FALSE(QFile::exists(errorReportPath()));
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ErrorTest, NestedBlocksRecoverInnermostAndRestoreHandler) {
    bool innerRecovered = false;
    const bool outer = protect([&] {
        protect([] { failingParse(); }) ? void() : void(innerRecovered = true);
        EXPECT_EQ(errorHandlerDepth(), 1);
    });
    EXPECT_TRUE(outer);
    EXPECT_TRUE(innerRecovered);
    EXPECT_EQ(errorHandlerDepth(), 0);
}

TEST_F(ErrorTest, BreakHandlerRecoversSilently) {
    const ErrorHandler previous = noHandler();
    {
        ProtectedBlock block(activeErrorHandler());
        try {
            failingParse();
        } catch (...) {
            activeErrorHandler()(Error::fromCurrentException());
        }
    }
    setActiveErrorHandler(previous);
    EXPECT_TRUE(traced.isEmpty());
}

TEST_F(ErrorTest, EscapedErrorWritesReportInLayoutAndShowsBox) {
    try {
        failingParse();
    } catch (...) {
        handleEscapedException(std::current_exception());
    }
    // Beside the run's name in the program folder, whatever dots the folders above hold.
    EXPECT_EQ(errorReportPath(), program.path() + QStringLiteral("VSR-20240503-101500-1_8_067.ERR"));
    const QString report = QString::fromLatin1(file2String(errorReportPath()));
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QString(30, '-') + "[ ERROR ]" + QString(30, '-'));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("IGCREADER:PARSE (")));
    EXPECT_EQ(lines[2], QString());  // STACK comes first, as an empty line
    EXPECT_TRUE(lines.contains(QStringLiteral("DESCRIPTION").leftJustified(20) + ":'bad record'"));
    EXPECT_FALSE(report.endsWith(QStringLiteral("\r\n")));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(errorReportPath()));

    // A second report replaces the first; a normal end removes the file.
    try {
        throw Error(QStringLiteral("second"));
    } catch (...) {
        handleEscapedException(std::current_exception());
    }
    EXPECT_TRUE(file2String(errorReportPath()).contains("'second'"));
    EXPECT_FALSE(file2String(errorReportPath()).contains("bad record"));
    deleteErrorFile();
    EXPECT_FALSE(QFile::exists(errorReportPath()));
}

TEST_F(ErrorTest, SilentPlacesAndUnnamedFileAreNotReported) {
    {
        VS_SCOPE("FUNGLOBAL");
        const bool ok = protect([] { throw Error(QStringLiteral("x")); });
        EXPECT_FALSE(ok);  // the break still happens
    }
    EXPECT_TRUE(traced.isEmpty());

    setErrorFileName(QString());
    handleEscapedException(std::make_exception_ptr(Error(QStringLiteral("early"))));
    EXPECT_FALSE(traced.isEmpty());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ErrorTest, SecretsNeverReachTheReport) {
    Error e(QStringLiteral("GET https://h/api/gate/request/?flight&key=SECRETKEY failed"));
    e.set(QStringLiteral("PASSWORD"), QStringLiteral("hunter2"));
    handleEscapedException(std::make_exception_ptr(e));
    const QByteArray report = file2String(errorReportPath());
    EXPECT_FALSE(report.contains("SECRETKEY"));
    EXPECT_FALSE(report.contains("hunter2"));
}

TEST_F(ErrorTest, UnwritableErrorFileSaysSoInTheBox) {
    setErrorFileName(QStringLiteral("/proc/no-such-dir/VSR-x"));
    handleEscapedException(std::make_exception_ptr(Error(QStringLiteral("x"))));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.endsWith(pdbTxt(30008)));
}

}  // namespace
}  // namespace vs
