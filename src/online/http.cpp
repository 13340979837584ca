#include "online/http.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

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

// Why the address cannot be fetched; empty when it can.
QString addressProblem(const QString& text, const QUrl& address) {
    if (text.trimmed().isEmpty()) return QStringLiteral("no address given");
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || scheme.isEmpty()) return QStringLiteral("invalid address");
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return QStringLiteral("only http and https addresses are fetched");
    if (address.host().isEmpty()) return QStringLiteral("invalid address");
    return {};
}

bool redirectAllowed(const QUrl& from, const QUrl& to, bool otherHosts) {
    const QString fromScheme = from.scheme().toLower();
    const QString toScheme = to.scheme().toLower();
    if (toScheme != QStringLiteral("http") && toScheme != QStringLiteral("https")) return false;
    if (fromScheme == QStringLiteral("https") && toScheme != QStringLiteral("https")) return false;
    return otherHosts || from.host().compare(to.host(), Qt::CaseInsensitive) == 0;
}

// Cuts the answer into the receivers' chunks: full ones as they fill, the rest at the end.
// A receiver may handle events (a progress window does), so more of the answer can arrive
// while a chunk is handed on: it is only queued then, and the running call hands it on in
// order.
class Chunker {
public:
    explicit Chunker(std::function<bool(const QByteArray&)> give) : give_(std::move(give)) {}
    bool add(const QByteArray& data) {
        pending_ += data;
        if (handing_) return going_;
        handing_ = true;
        qsizetype pos = 0;
        while (going_ && pending_.size() - pos >= HttpClient::kChunkSize) {
            going_ = give_(pending_.mid(pos, HttpClient::kChunkSize));
            pos += HttpClient::kChunkSize;
        }
        pending_.remove(0, pos);
        handing_ = false;
        return going_;
    }
    bool finish() {
        const QByteArray rest = std::exchange(pending_, QByteArray());
        return rest.isEmpty() || give_(rest);
    }

private:
    std::function<bool(const QByteArray&)> give_;
    QByteArray pending_;
    bool handing_ = false;
    bool going_ = true;
};

}  // namespace

HttpProgressReceiver::~HttpProgressReceiver() = default;
void HttpProgressReceiver::downloadSize(qint64) {}
bool HttpProgressReceiver::advance(const QByteArray&) {
    return true;
}
void HttpProgressReceiver::downloadComplete(qint64, const QString&) {}

const ProxySettings& proxySettings() {
    return proxyRef();
}
void setProxySettings(const ProxySettings& settings) {
    proxyRef() = settings;
    // The engine reads only type, host and port of it. Without a proxy now or before, the
    // application's proxy stays untouched: its first use loads the system's proxy support.
    static bool applied = false;
    const QNetworkProxy proxy = configuredProxy();
    if (proxy.type() == QNetworkProxy::NoProxy && !applied) return;
    QNetworkProxy::setApplicationProxy(proxy);
    applied = proxy.type() != QNetworkProxy::NoProxy;
}

std::optional<ProxyLogin> proxyLogin() {
    const QNetworkProxy proxy = configuredProxy();
    if (proxy.type() == QNetworkProxy::NoProxy) return std::nullopt;
    return ProxyLogin{proxy.hostName(), proxy.user(), proxy.password()};
}

HttpReply HttpClient::perform(const HttpRequest& request,
                              const std::function<bool(const QByteArray&)>& onData) {
    HttpReply result;
    const QUrl address(request.url.trimmed());
    result.error = addressProblem(request.url, address);
    if (!result.ok()) {
        if (request.receiver) request.receiver->downloadComplete(0, result.error);
        return result;
    }

    QNetworkAccessManager manager;
    manager.setProxy(configuredProxy());
    QNetworkRequest wire(address);
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    wire.setMaximumRedirectsAllowed(10);
    if (!request.contentType.isEmpty())
        wire.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    QNetworkReply* reply = request.method == "GET"
                               ? manager.get(wire)
                               : manager.sendCustomRequest(wire, request.method, request.body);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    bool timedOut = false;
    bool interrupted = false;
    bool writeFailed = false;
    bool announced = false;
    QString refusedRedirect;
    qint64 received = 0;
    Chunker chunker([&](const QByteArray& chunk) {
        received += chunk.size();
        if (!onData(chunk)) {
            writeFailed = true;
            return false;
        }
        if (request.receiver && !request.receiver->advance(chunk)) {
            interrupted = true;
            return false;
        }
        return true;
    });
    QPointer<QNetworkReply> guard(reply);
    abort_ = [&] {
        interrupted = true;
        if (guard) guard->abort();
    };

    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QUrl current = address;
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        const QUrl next = current.resolved(target);
        if (redirectAllowed(current, next, request.allowOtherHosts)) {
            current = next;
            emit reply->redirectAllowed();
            return;
        }
        refusedRedirect = next.host();
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const qint64 size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!announced && request.receiver && status >= 200 && status <= 299 && size > 0) {
            announced = true;
            request.receiver->downloadSize(size);
        }
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop,
                     [&] { idle.start(request.timeoutMs); });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start(request.timeoutMs);
        if (!chunker.add(reply->readAll())) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A server that accepts and never answers sends nothing that could stop the wait: the
    // stop is looked for on a clock of its own.
    QTimer stopLook;
    if (request.stopWhen) {
        QObject::connect(&stopLook, &QTimer::timeout, &loop, [&] {
            if (!interrupted && request.stopWhen()) abort_();
        });
        stopLook.start(kStopLookMs);
    }
    idle.start(request.timeoutMs);
    // With a receiver or a stop its progress window stays usable (its cancel button too).
    const bool usable = request.receiver || request.stopWhen;
    if (!reply->isFinished() && !(request.stopWhen && request.stopWhen()))
        loop.exec(usable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (!reply->isFinished() && request.stopWhen && request.stopWhen()) abort_();
    stopLook.stop();
    idle.stop();
    abort_ = nullptr;

    const bool stopped = timedOut || interrupted || writeFailed;
    if (!stopped && reply->bytesAvailable() > 0) chunker.add(reply->readAll());
    if (!timedOut && !interrupted && !writeFailed) chunker.finish();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (timedOut) {
        result.error = QStringLiteral("no answer within %1 s").arg(request.timeoutMs / 1000.0);
    } else if (interrupted) {
        result.error = QString::fromLatin1(kDownloadInterrupted);
    } else if (writeFailed) {
        result.error = QStringLiteral("the answer could not be stored");
    } else if (!refusedRedirect.isEmpty()) {
        result.error =
            QStringLiteral("redirected to another host (%1): not followed").arg(refusedRedirect);
    } else if (result.status != 0 && (result.status < 200 || result.status > 299)) {
        result.error = QStringLiteral("HTTP %1 %2").arg(result.status).arg(result.reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        // Qt's text may repeat the address, keys included.
        result.error = maskSecrets(reply->errorString());
    } else if (result.status == 0) {
        result.error = QStringLiteral("no HTTP answer");
    }
    delete reply;
    if (request.receiver) request.receiver->downloadComplete(received, result.error);
    if (!result.ok()) VS_TRACE(maskSecrets(request.url) + QStringLiteral(": ") + result.error);
    return result;
}

HttpReply HttpClient::send(const HttpRequest& request) {
    VS_SCOPE("HTTPCLIENT:SEND");
    QByteArray body;
    HttpReply reply = perform(request, [&](const QByteArray& chunk) {
        body += chunk;
        return true;
    });
    reply.body = body;
    return reply;
}

HttpReply HttpClient::sendToFile(const HttpRequest& request, const QString& file) {
    VS_SCOPE("HTTPCLIENT:SENDTOFILE");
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
    reply =
        perform(request, [&](const QByteArray& chunk) { return out.write(chunk) == chunk.size(); });
    if (reply.ok() && !out.commit()) reply.error = QStringLiteral("file cannot be written");
    if (!reply.ok()) out.cancelWriting();
    return reply;
}

HttpReply HttpClient::get(const QString& url, int timeoutMs) {
    HttpRequest request(url);
    request.timeoutMs = timeoutMs;
    return send(request);
}

HttpReply HttpClient::downloadToFile(const QString& url, const QString& file, int timeoutMs) {
    HttpRequest request(url);
    request.timeoutMs = timeoutMs;
    return sendToFile(request, file);
}

void HttpClient::cancel() {
    if (abort_) abort_();
}

}  // namespace vs
