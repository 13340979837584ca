#include "online/http.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "foundation/call_stack.h"
#include "foundation/secrets.h"
#include "foundation/trace.h"

namespace vs {

namespace {

ProxySettings& proxyRef() {
    static ProxySettings settings;
    return settings;
}

QNetworkProxy configuredProxy() {
    const ProxySettings& s = proxyRef();
    QString host = s.url.trimmed();
    if (host.contains(QStringLiteral("://"))) host = QUrl(host).host();
    if (host.isEmpty() || host == QStringLiteral("0.0.0.0"))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, s.port ? s.port : 80, s.userName,
                         s.password);
}

// Runs one GET; every chunk of the body that arrives goes to onData.
HttpReply performGet(const QString& url, int timeoutMs,
                     const std::function<bool(const QByteArray&)>& onData) {
    HttpReply result;
    const QUrl address(url);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty()) {
        result.error = QStringLiteral("invalid address");
        return result;
    }

    QNetworkAccessManager manager;
    manager.setProxy(configuredProxy());
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    bool timedOut = false;
    bool writeFailed = false;
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start(timeoutMs);
        if (!onData(reply->readAll())) {
            writeFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();

    if (!writeFailed && reply->bytesAvailable() > 0 && !onData(reply->readAll()))
        writeFailed = true;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) {
        result.error = QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000.0);
    } else if (writeFailed) {
        result.error = QStringLiteral("the answer could not be stored");
    } else if (result.status != 0 && (result.status < 200 || result.status > 299)) {
        result.error =
            QStringLiteral("HTTP %1 %2")
                .arg(result.status)
                .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                .trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        // Qt's text may repeat the address, keys included.
        result.error = maskSecrets(reply->errorString());
    } else if (result.status == 0) {
        result.error = QStringLiteral("no HTTP answer");
    }
    reply->deleteLater();
    return result;
}

}  // namespace

const ProxySettings& proxySettings() {
    return proxyRef();
}
void setProxySettings(const ProxySettings& settings) {
    proxyRef() = settings;
}

HttpReply HttpClient::get(const QString& url, int timeoutMs) {
    VS_SCOPE("HTTPCLIENT:GET");
    QByteArray body;
    HttpReply reply = performGet(url, timeoutMs, [&](const QByteArray& chunk) {
        body += chunk;
        return true;
    });
    reply.body = body;
    if (!reply.ok()) VS_TRACE(maskSecrets(url) + QStringLiteral(": ") + reply.error);
    return reply;
}

HttpReply HttpClient::downloadToFile(const QString& url, const QString& file, int timeoutMs) {
    VS_SCOPE("HTTPCLIENT:DOWNLOADTOFILE");
    HttpReply reply;
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        reply.error = QStringLiteral("folder cannot be created");
        return reply;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        reply.error = QStringLiteral("file cannot be written");
        return reply;
    }
    reply = performGet(url, timeoutMs,
                       [&](const QByteArray& chunk) { return out.write(chunk) == chunk.size(); });
    if (reply.ok() && !out.commit()) reply.error = QStringLiteral("file cannot be written");
    if (!reply.ok()) {
        out.cancelWriting();
        VS_TRACE(maskSecrets(url) + QStringLiteral(": ") + reply.error);
    }
    return reply;
}

}  // namespace vs
