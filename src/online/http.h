#pragma once
// The program's one way to talk HTTP. Calls block the calling (user-interface) thread in a
// local event loop until the answer is complete or the time is up, and go through the proxy
// that the settings configure. HTTPS certificates are always checked.
//
//   HttpRequest request(QStringLiteral("https://example.org/list?x=1"));
//   request.receiver = &progressWindow;  // sizes, 2500-byte chunks, the end
//   const HttpReply reply = HttpClient().send(request);
//   if (!reply.ok()) showError(reply.error);

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace vs {

// The proxy of every request. An empty address or "0.0.0.0" means no proxy; port 0 means 80.
struct ProxySettings {
    QString url;
    quint16 port = 0;
    QString userName;
    QString password;
};
const ProxySettings& proxySettings();
// Also makes it the application's proxy, which the embedded web engine follows (map tiles,
// planner page); the engine asks for the login itself (proxyLogin()).
void setProxySettings(const ProxySettings& settings);
// The proxy's host name, user name and password, when a proxy is set.
struct ProxyLogin {
    QString host;
    QString userName;
    QString password;
};
std::optional<ProxyLogin> proxyLogin();

// Follows a transfer. A receiver that needs only part of it overrides only that part.
class HttpProgressReceiver {
public:
    virtual ~HttpProgressReceiver();
    // The size the server announced, when it announced one above zero.
    virtual void downloadSize(qint64 bytes);
    // One chunk of the answer (kChunkSize bytes, the last one shorter); FALSE stops the
    // transfer, which then fails with "Download interrupted.".
    virtual bool advance(const QByteArray& chunk);
    // The end of every transfer: the bytes received and the error text (empty on success).
    virtual void downloadComplete(qint64 bytes, const QString& error);
};

struct HttpRequest {
    HttpRequest() = default;
    explicit HttpRequest(const QString& address) : url(address) {}

    QString url;
    QByteArray method = "GET";  // "GET" or "POST"
    QByteArray body;            // what a POST sends
    QByteArray contentType;     // its content type
    // Time-out counted from the last data sent or received, so that a large transfer that
    // keeps moving is not cut off.
    int timeoutMs = 60000;
    HttpProgressReceiver* receiver = nullptr;
    // Redirects stay on the request's host and never fall from HTTPS to HTTP unless this
    // allows other hosts too.
    bool allowOtherHosts = false;
    // Asked now and then while the request waits, also while nothing arrives: TRUE stops it
    // as cancel() does. The wait then lets the pilot's input through, a cancel button too.
    std::function<bool()> stopWhen;
};

struct HttpReply {
    int status = 0;   // HTTP status code; 0 when no answer arrived
    QByteArray body;  // the answer's body (also for error statuses)
    QString reason;   // the status line's reason phrase
    QString contentType;
    QString error;  // why the request failed; empty when an answer with status 2xx came
    bool ok() const { return error.isEmpty(); }
};

// The error of a transfer that a receiver or cancel() stopped.
inline constexpr char kDownloadInterrupted[] = "Download interrupted.";

class HttpClient {
public:
    static constexpr int kDefaultTimeoutMs = 60000;
    // Answers reach receivers in chunks of this size.
    static constexpr int kChunkSize = 2500;
    // How often a request's stop is looked for while it waits.
    static constexpr int kStopLookMs = 100;

    // GET of the address.
    HttpReply get(const QString& url, int timeoutMs = kDefaultTimeoutMs);

    // GET of the address straight into a file: the body is written to a temporary file that
    // replaces the target only when the whole answer arrived with status 2xx. The reply's
    // body stays empty.
    HttpReply downloadToFile(const QString& url, const QString& file,
                             int timeoutMs = kDefaultTimeoutMs);

    // Any request; the body is collected in the reply.
    HttpReply send(const HttpRequest& request);
    // Any request with its body written to a file as downloadToFile() does.
    HttpReply sendToFile(const HttpRequest& request, const QString& file);

    // Stops the running transfer (from a handler that runs while it waits); it fails with
    // "Download interrupted.".
    void cancel();

private:
    HttpReply perform(const HttpRequest& request,
                      const std::function<bool(const QByteArray&)>& onData);
    std::function<void()> abort_;
};

}  // namespace vs
