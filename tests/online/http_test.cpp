#include <gtest/gtest.h>

#include "local_http_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "foundation/trace.h"
#include "online/http.h"

namespace {

using LocalServer = vs::test::LocalHttpServer;

TEST(HttpClient, GetAnswersStatusAndBody) {
    LocalServer server;
    server.handler = [](const QByteArray& target) {
        if (target == "/ok?file=a") return LocalServer::Answer{200, QByteArray("hello\0world", 11)};
        return LocalServer::Answer{404, "missing"};
    };
    vs::HttpClient client;

    const vs::HttpReply ok = client.get(server.url("/ok?file=a"));
    EXPECT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, QByteArray("hello\0world", 11));

    const vs::HttpReply missing = client.get(server.url("/other"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "missing");
    EXPECT_TRUE(missing.error.startsWith("HTTP 404")) << missing.error.toStdString();
    EXPECT_EQ(server.targets.size(), 2);
}

TEST(HttpClient, FailuresAnswerAnErrorAndTheTraceMasksKeys) {
    QStringList lines;
    vs::setTraceSink([&](const QString& line) { lines << line; });
    vs::setTraceSwitch(true);

    LocalServer server;
    server.handler = [](const QByteArray&) { return LocalServer::Answer{200, {}, true}; };
    vs::HttpClient client;
    const vs::HttpReply late = client.get(server.url("/slow?key=SECRET42"), 300);
    EXPECT_FALSE(late.ok());
    EXPECT_EQ(late.status, 0);
    EXPECT_TRUE(late.body.isEmpty());

    // Nothing listens on the closed server's port any more.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    const vs::HttpReply refused =
        client.get(QStringLiteral("http://127.0.0.1:%1/x?key=SECRET42").arg(port), 2000);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error.contains("SECRET42"));

    EXPECT_FALSE(client.get(QStringLiteral("not an address")).ok());

    vs::setTraceSwitch(false);
    vs::setTraceSink({});
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) EXPECT_FALSE(line.contains("SECRET42")) << line.toStdString();
}

TEST(HttpClient, DownloadToFileReplacesTheTargetOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString target = dir.filePath("sub/answer.bin");
    LocalServer server;
    server.handler = [](const QByteArray& target) {
        if (target == "/good") return LocalServer::Answer{200, QByteArray(100000, 'x')};
        return LocalServer::Answer{500, "broken"};
    };
    vs::HttpClient client;

    vs::HttpReply reply = client.downloadToFile(server.url("/good"), target);
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(100000, 'x'));
    file.close();

    reply = client.downloadToFile(server.url("/bad"), target);
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.status, 500);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 100000);  // the old content stays
}

TEST(HttpClient, ProxySettingsAreUsed) {
    // A proxy that answers itself shows that the request went through it.
    LocalServer proxy;
    proxy.handler = [](const QByteArray&) { return LocalServer::Answer{200, "via proxy"}; };
    const QUrl proxyUrl(proxy.url("/"));
    vs::setProxySettings(
        {QStringLiteral("127.0.0.1"), static_cast<quint16>(proxyUrl.port()), {}, {}});
    vs::HttpClient client;
    const vs::HttpReply reply = client.get(QStringLiteral("http://example.invalid/file"), 5000);
    vs::setProxySettings({});
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    EXPECT_EQ(reply.body, "via proxy");
    ASSERT_EQ(proxy.targets.size(), 1);
    EXPECT_EQ(proxy.targets[0], "http://example.invalid/file");
}

// Records what the HTTP reader reports; stops the transfer after stopAfter chunks.
struct RecordingReceiver : vs::HttpProgressReceiver {
    QList<qint64> sizes;
    QList<qsizetype> chunks;
    QList<std::pair<qint64, QString>> ends;
    int stopAfter = -1;
    void downloadSize(qint64 bytes) override { sizes << bytes; }
    bool advance(const QByteArray& chunk) override {
        chunks << chunk.size();
        return stopAfter < 0 || chunks.size() < stopAfter;
    }
    void downloadComplete(qint64 bytes, const QString& error) override {
        ends << std::pair{bytes, error};
    }
};

TEST(HttpClient, ReceiverGetsTheSizeChunksOf2500BytesAndTheEnd) {
    LocalServer server;
    server.handler = [](const QByteArray&) {
        return LocalServer::Answer{200, QByteArray(12000, 'x')};
    };
    RecordingReceiver receiver;
    vs::HttpRequest request(server.url("/file"));
    request.receiver = &receiver;
    const vs::HttpReply reply = vs::HttpClient().send(request);
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    EXPECT_EQ(reply.body.size(), 12000);
    EXPECT_EQ(receiver.sizes, QList<qint64>{12000});
    EXPECT_EQ(receiver.chunks, (QList<qsizetype>{2500, 2500, 2500, 2500, 2000}));
    ASSERT_EQ(receiver.ends.size(), 1);
    EXPECT_EQ(receiver.ends[0].first, 12000);
    EXPECT_TRUE(receiver.ends[0].second.isEmpty());
}

TEST(HttpClient, AReceiverThatKeepsTheEventsRunningGetsEveryByteOnceInOrder) {
    // A progress window handles events at every chunk, so more of the answer arrives while a
    // chunk is being handed on.
    QByteArray body(3000000, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i) body[i] = char((i * 7 + i / 2500) % 251);
    LocalServer server;
    server.handler = [&body](const QByteArray&) { return LocalServer::Answer{200, body}; };
    struct Busy : RecordingReceiver {
        QByteArray got;
        bool advance(const QByteArray& chunk) override {
            got += chunk;
            QCoreApplication::processEvents();
            return RecordingReceiver::advance(chunk);
        }
    } receiver;
    vs::HttpRequest request(server.url("/file"));
    request.receiver = &receiver;
    const vs::HttpReply reply = vs::HttpClient().send(request);
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    EXPECT_TRUE(reply.body == body);
    EXPECT_TRUE(receiver.got == body);
    EXPECT_EQ(receiver.chunks.size(), 1200);
}

TEST(HttpClient, ReceiverThatSaysStopInterruptsTheTransfer) {
    QTemporaryDir dir;
    const QString target = dir.filePath("answer.bin");
    LocalServer server;
    server.handler = [](const QByteArray&) {
        return LocalServer::Answer{200, QByteArray(12000, 'x')};
    };
    RecordingReceiver receiver;
    receiver.stopAfter = 2;
    vs::HttpRequest request(server.url("/file"));
    request.receiver = &receiver;
    const vs::HttpReply reply = vs::HttpClient().sendToFile(request, target);
    EXPECT_EQ(reply.error, QString::fromLatin1(vs::kDownloadInterrupted));
    EXPECT_EQ(receiver.chunks.size(), 2);
    ASSERT_EQ(receiver.ends.size(), 1);
    EXPECT_EQ(receiver.ends[0].second, QString::fromLatin1(vs::kDownloadInterrupted));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(HttpClient, CancelStopsTheRunningTransfer) {
    LocalServer server;
    server.handler = [](const QByteArray&) { return LocalServer::Answer{200, {}, true}; };
    vs::HttpClient client;
    QTimer::singleShot(0, [&client] { client.cancel(); });
    const vs::HttpReply reply = client.get(server.url("/never"), 30000);
    EXPECT_EQ(reply.error, QString::fromLatin1(vs::kDownloadInterrupted));
}

TEST(HttpClient, BrokenAnswersAreErrorsAndNeverReplaceAFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("kept.bin");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    struct Case {
        const char* what;
        LocalServer::Answer answer;
    };
    const Case cases[] = {
        {"dropped connection", {200, QByteArray(10000, 'y'), false, {}, 3000}},
        {"malformed answer", {200, {}, false, {}, -1, "this is no HTTP at all\r\n\r\n"}},
        {"error page", {503, "<html>busy</html>"}},
        {"slow server", {200, {}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalServer server;
        server.handler = [&](const QByteArray&) { return c.answer; };
        const vs::HttpReply reply = vs::HttpClient().downloadToFile(server.url("/f"), target, 300);
        EXPECT_FALSE(reply.ok());
        EXPECT_FALSE(reply.error.isEmpty());
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "old");
    }
}

TEST(HttpClient, RedirectsStayOnTheHost) {
    LocalServer other;
    other.handler = [](const QByteArray&) { return LocalServer::Answer{200, "elsewhere"}; };
    LocalServer server;
    const QString foreign = other.url("/x").replace("127.0.0.1", "localhost");
    server.handler = [&](const QByteArray& target) {
        if (target == "/moved") return LocalServer::Answer{302, {}, false, {"Location: /here"}};
        if (target == "/away")
            return LocalServer::Answer{302, {}, false, {"Location: " + foreign.toLatin1()}};
        return LocalServer::Answer{200, "here"};
    };
    vs::HttpClient client;
    const vs::HttpReply same = client.get(server.url("/moved"), 5000);
    EXPECT_TRUE(same.ok()) << same.error.toStdString();
    EXPECT_EQ(same.body, "here");

    const vs::HttpReply away = client.get(server.url("/away"), 5000);
    EXPECT_FALSE(away.ok());
    EXPECT_TRUE(away.error.contains("localhost")) << away.error.toStdString();
    EXPECT_TRUE(other.targets.isEmpty());

    vs::HttpRequest allowed(server.url("/away"));
    allowed.allowOtherHosts = true;
    const vs::HttpReply followed = client.send(allowed);
    EXPECT_TRUE(followed.ok()) << followed.error.toStdString();
    EXPECT_EQ(followed.body, "elsewhere");
}

TEST(HttpClient, PostSendsBodyAndContentType) {
    LocalServer server;
    server.handler = [](const QByteArray&) { return LocalServer::Answer{200, "taken"}; };
    vs::HttpRequest request(server.url("/submit"));
    request.method = "POST";
    request.body = "a=1&b=2";
    request.contentType = "application/x-www-form-urlencoded";
    const vs::HttpReply reply = vs::HttpClient().send(request);
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].body, "a=1&b=2");
    EXPECT_TRUE(server.requests[0].head.toLower().contains(
        "content-type: application/x-www-form-urlencoded"));
}

TEST(HttpClient, AddressesOtherThanWebAddressesAreRefused) {
    vs::HttpClient client;
    EXPECT_EQ(client.get(QString()).error, "no address given");
    EXPECT_EQ(client.get(QStringLiteral("file:///etc/passwd")).error,
              "only http and https addresses are fetched");
    EXPECT_EQ(client.get(QStringLiteral("/just/a/path")).error, "invalid address");
}

}  // namespace
