#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "local_http_server.h"
#include "online/url_fetch.h"

namespace {

using LocalFetchServer = vs::test::LocalHttpServer;

TEST(UrlFetch, AddressFromServerPathPortAndForm) {
    const vs::FormRequest form{QStringLiteral("/submit.php?x=1"), {}};
    const vs::FormRequest wholeForm{QStringLiteral("https://other.example/p"), {}};
    struct Case {
        const char* server;
        const char* path;
        int port;
        const vs::FormRequest* form;
        const char* expected;
    };
    const Case cases[] = {
        {"http://a.example/x.igc", "", 80, nullptr, "http://a.example/x.igc"},
        {"https://a.example/x.igc", "", 80, nullptr, "https://a.example/x.igc"},  // own scheme
        {"a.example", "/export/c.zip", 80, nullptr, "http://a.example/export/c.zip"},
        {"a.example", "export/c.zip", 8080, nullptr, "http://a.example:8080/export/c.zip"},
        {"a.example", "/p", 443, nullptr, "https://a.example/p"},
        {"a.example", "https://a.example/full", 443, nullptr, "https://a.example/full"},
        {"a.example", "", 443, &form, "https://a.example/submit.php?x=1"},
        {"a.example", "", 443, &wholeForm, "https://other.example/p"},
        {"", "", 80, nullptr, ""},
        {"  ", "/p", 80, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.path);
        EXPECT_EQ(vs::fetchAddress(QString::fromLatin1(c.server), QString::fromLatin1(c.path),
                                   c.port, c.form),
                  QString::fromLatin1(c.expected));
    }
}

TEST(UrlFetch, AnswersBodyErrorTextOrNothing) {
    LocalFetchServer server;
    const QByteArray high("\x41\xE4\x80\xFF\x00\x42", 6);
    server.handler = [&](const QByteArray& target) -> LocalFetchServer::Answer {
        if (target == "/ok") return {200, high};
        if (target == "/missing") return {404, "<html>gone</html>"};
        if (target == "/dropped") return {200, QByteArray(9000, 'a'), false, {}, 100};
        if (target == "/garbage") return {200, {}, false, {}, -1, "\x01\x02 not http\r\n\r\n"};
        return {302, {}, false, {"Location: http://localhost:1/elsewhere"}};
    };
    // Bytes come back one character each, so they write back unchanged.
    EXPECT_EQ(vs::url2BytesExtended(server.url("/ok")), high);
    EXPECT_EQ(vs::url2StringExtended(server.url("/ok")).size(), 6);
    EXPECT_EQ(vs::url2StringExtended(server.url("/missing")), QStringLiteral("ERROR 404: Canned"));
    EXPECT_TRUE(vs::url2StringExtended(server.url("/dropped")).isEmpty());
    EXPECT_TRUE(vs::url2StringExtended(server.url("/garbage")).isEmpty());
    EXPECT_TRUE(vs::url2StringExtended(server.url("/redirect")).isEmpty());
    EXPECT_TRUE(vs::url2StringExtended(QString()).isEmpty());
}

TEST(UrlFetch, FormPostSendsThePairsAsGiven) {
    LocalFetchServer server;
    server.handler = [](const QByteArray&) {
        return LocalFetchServer::Answer{200, "<html><body>ok</body></html>"};
    };
    const vs::FormRequest form{QStringLiteral("/xc/modules/leonardo/flight_submit.php"),
                               {{QStringLiteral("OLCvnolc"), QStringLiteral("Anna%20Maria")},
                                {QStringLiteral("comments"), QStringLiteral("sp&auml;t")},
                                {QStringLiteral("pass"), QStringLiteral("se%26cret")}}};
    const QString answer = vs::url2StringExtended(server.url("/"), {}, {}, nullptr, 443, &form);
    EXPECT_EQ(answer, QStringLiteral("<html><body>ok</body></html>"));
    ASSERT_EQ(server.requests.size(), 1);
    const auto& r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/xc/modules/leonardo/flight_submit.php");
    EXPECT_EQ(r.body, "OLCvnolc=Anna%20Maria&comments=sp%26auml;t&pass=se%26cret");
    EXPECT_TRUE(r.head.toLower().contains("content-type: application/x-www-form-urlencoded"));
}

TEST(UrlFetch, LocalFileTakesTheBodyOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString file = dir.filePath("cities/cities1000.zip");
    LocalFetchServer server;
    server.handler = [](const QByteArray& target) -> LocalFetchServer::Answer {
        if (target == "/export/dump/cities1000.zip") return {200, "PK\x03\x04zip"};
        return {200, QByteArray(5000, 'z'), false, {}, 10};
    };
    const QString host = server.url("").mid(7);  // "127.0.0.1:port"
    const QString text = vs::url2StringExtended(host.section(':', 0, 0),
                                                QStringLiteral("/export/dump/cities1000.zip"), file,
                                                nullptr, host.section(':', 1).toInt());
    EXPECT_EQ(text, QStringLiteral("PK\x03\x04zip"));
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "PK\x03\x04zip");
    stored.close();

    EXPECT_TRUE(vs::url2StringExtended(server.url("/cut"), {}, file).isEmpty());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "PK\x03\x04zip");
}

TEST(UrlFetch, AnswerTextFollowsTheDeclaredCharacterSet) {
    const QByteArray utf8 = QStringLiteral("Müller").toUtf8();
    const QByteArray latin = QByteArray("M\xFCller");
    EXPECT_EQ(vs::answerText(utf8), QStringLiteral("Müller"));
    EXPECT_EQ(vs::answerText(latin), QStringLiteral("Müller"));
    EXPECT_EQ(vs::answerText(latin, QStringLiteral("text/html; charset=ISO-8859-1")),
              QStringLiteral("Müller"));
    EXPECT_EQ(vs::answerText("<meta charset=\"windows-1252\">" + latin).right(6),
              QStringLiteral("Müller"));
}

}  // namespace
