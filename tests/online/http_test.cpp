#include <gtest/gtest.h>

#include "local_http_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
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

}  // namespace
