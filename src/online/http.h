#pragma once
// The program's one way to fetch a document over HTTP. Calls block the calling
// (user-interface) thread in a local event loop until the answer is complete or the time
// is up, and go through the proxy that the settings configure.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vs {

// The proxy of every request. An empty address or "0.0.0.0" means no proxy; port 0 means 80.
struct ProxySettings {
    QString url;
    quint16 port = 0;
    QString userName;
    QString password;
};
const ProxySettings& proxySettings();
void setProxySettings(const ProxySettings& settings);

struct HttpReply {
    int status = 0;   // HTTP status code; 0 when no answer arrived
    QByteArray body;  // the answer's body (also for error statuses)
    QString error;    // why the request failed; empty when an answer with status 2xx came
    bool ok() const { return error.isEmpty(); }
};

class HttpClient {
public:
    static constexpr int kDefaultTimeoutMs = 60000;

    // GET of the address. A time-out counts from the last data received, so a large
    // download that keeps arriving is not cut off.
    HttpReply get(const QString& url, int timeoutMs = kDefaultTimeoutMs);

    // GET of the address straight into a file: the body is written to a temporary file that
    // replaces the target only when the whole answer arrived with status 2xx. The reply's
    // body stays empty.
    HttpReply downloadToFile(const QString& url, const QString& file,
                             int timeoutMs = kDefaultTimeoutMs);
};

}  // namespace vs
