#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "foundation/trace.h"
#include "local_http_server.h"
#include "online/xcontest.h"

namespace vs {
namespace {

using LocalXContestServer = test::LocalHttpServer;

class XContestTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("ENG"));
        track_ = dir_.filePath("2019-07-14 Flug\"1\".igc");
        QFile file(track_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AXCT123\r\nHFDTE140719\r\nB1000004730000N01130000EA0100001000\r\n");
        flight_.trackLog = track_;
        flight_.gliderCatg = QStringLiteral("B");
        flight_.flightClass = QStringLiteral("FAI3");
        flight_.gliderName = QString::fromUtf8("Mentor 6 – Größe M");
        client_.url = server_.url("/api/flight");
        client_.userName = QStringLiteral("pilot");
        client_.userPassword = QStringLiteral("Geheim&42=x");
    }

    QTemporaryDir dir_;
    QString track_;
    XContestFlight flight_;
    XContest client_;
    LocalXContestServer server_;
};

TEST_F(XContestTest, UploadPostsTheFormAndReadsASuccess) {
    server_.handler = [](const QByteArray&) {
        return LocalXContestServer::Answer{
            200, R"({"flight":{"id":4711,"url":"https://x.example/f/4711"}})"};
    };
    QStringList trace;
    setTraceSink([&](const QString& line) { trace << line; });
    setTraceSwitch(true);
    const bool ok = client_.uploadFlight(flight_);
    setTraceSwitch(false);
    setTraceSink({});
    EXPECT_TRUE(ok) << client_.result().asRawString().toStdString();
    EXPECT_EQ(client_.result().answer.value("flight").toObject().value("id").toInt(), 4711);

    ASSERT_EQ(server_.requests.size(), 1);
    const auto& r = server_.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/flight");
    const QByteArray head = r.head.toLower();
    ASSERT_TRUE(head.contains("content-type: multipart/form-data; boundary="));
    const QByteArray boundary =
        r.head.mid(r.head.indexOf("boundary=") + 9).split('\r').first().trimmed();
    auto part = [&](const char* name) {
        const QByteArray start = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
                                 QByteArray(name) + "\"";
        const qsizetype at = r.body.indexOf(start);
        if (at < 0) return QByteArray("<missing>");
        const qsizetype from = r.body.indexOf("\r\n\r\n", at) + 4;
        return r.body.mid(from, r.body.indexOf("\r\n--" + boundary, from) - from);
    };
    EXPECT_EQ(part("username"), "pilot");
    EXPECT_EQ(part("password"), "Geheim&42=x");
    EXPECT_EQ(part("is_active"), "1");
    EXPECT_EQ(part("glider_catg"), "B");
    EXPECT_EQ(part("flightclass"), "FAI3");
    EXPECT_EQ(part("glider_name"), QString::fromUtf8("Mentor 6 – Größe M").toUtf8());
    EXPECT_EQ(part("country"), "");
    EXPECT_TRUE(part("tracklog").startsWith("AXCT123\r\nHFDTE140719"));
    EXPECT_TRUE(r.body.contains("filename=\"2019-07-14 Flug_1_.igc\""));
    EXPECT_TRUE(r.body.endsWith("--" + boundary + "--\r\n"));
    for (const QString& line : trace) EXPECT_FALSE(line.contains("Geheim")) << line.toStdString();
}

TEST_F(XContestTest, FailuresAreNeverASuccess) {
    struct Case {
        const char* what;
        LocalXContestServer::Answer answer;
    };
    const Case cases[] = {
        {"refused by the server", {200, R"({"error":{"code":401,"message":"wrong login"}})"}},
        {"error page", {500, "<html><body>Internal error</body></html>"}},
        {"malformed answer", {200, "<html>OK</html>"}},
        {"empty object", {200, "{}"}},
        {"array", {200, "[1,2]"}},
        {"dropped connection", {200, R"({"flight":{"id":1}})", false, {}, 5}},
        {"garbage", {200, {}, false, {}, -1, "\x7f\x45LF garbage"}},
        {"redirect to another host", {302, {}, false, {"Location: http://localhost:9/api"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.handler = [&](const QByteArray&) { return c.answer; };
        EXPECT_FALSE(client_.uploadFlight(flight_));
        EXPECT_FALSE(client_.result().success);
        EXPECT_FALSE(client_.result().asRawString().isEmpty());
    }
}

TEST_F(XContestTest, MissingAddressOrTrackIsRefusedWithoutRequest) {
    client_.url.clear();
    EXPECT_FALSE(client_.uploadFlight(flight_));
    EXPECT_EQ(client_.result().asRawString(), pdbTxt(92708));
    client_.url = server_.url("/api/flight");
    flight_.trackLog = dir_.filePath("missing.igc");
    EXPECT_FALSE(client_.uploadFlight(flight_));
    EXPECT_TRUE(client_.result().asRawString().contains("missing.igc"));
    EXPECT_TRUE(server_.requests.isEmpty());
}

TEST(XContestAnswer, ParsedStrictly) {
    EXPECT_TRUE(parseXContestAnswer(201, R"({"ok":true})").success);
    EXPECT_FALSE(parseXContestAnswer(200, R"({"ok":true} trailing)").success);
    EXPECT_FALSE(parseXContestAnswer(403, R"({"ok":true})").success);
    EXPECT_FALSE(parseXContestAnswer(200, R"({"error":null})").success);
    EXPECT_FALSE(parseXContestAnswer(200, QByteArray("\xff\xfe{", 3)).success);
}

}  // namespace
}  // namespace vs
