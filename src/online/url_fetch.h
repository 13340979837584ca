#pragma once
// The program's HTTP entry as its callers speak it: one call that fetches an address (or
// posts a form to it) through the configured proxy and answers the body as text.
//
//   url2StringExtended(QStringLiteral("http://example.org/a.igc"));        // GET, port 80
//   url2StringExtended(host, QStringLiteral("/export/cities.zip"), zipFile, &mainWindow);
//   FormRequest form{QStringLiteral("/submit.php"), {{"user", "p%20q"}, {"igc", text}}};
//   url2StringExtended(host, submitAddress, {}, &mainWindow, 443, &form);  // HTTPS POST
//
// The answer is empty when nothing usable came back (no address, no connection, no answer
// in time, a refused redirect, an interrupted or broken transfer), and "ERROR " + status +
// ": " + reason when the server answered with an error status, so that callers that look
// for "ERROR" in short answers see it. Texts are the body's bytes read as Windows-1252, one
// character per byte, so they write back to a file unchanged.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "online/http.h"

namespace vs {

// A form post: the page's path (or whole address) and the pairs, whose values the caller
// has form-encoded already; they are sent as name=value joined by "&" with the content type
// "application/x-www-form-urlencoded". A raw "&" in a value is sent as "%26" so that no
// value can add a field of its own.
struct FormRequest {
    QString path;
    QList<std::pair<QString, QString>> pairs;
};

// The address the arguments name: serverOrAddress when it is a whole address ("scheme://"),
// else path when that is one, else serverOrAddress as a host name + path, over HTTPS when
// the port is 443 and over HTTP on the port otherwise. A form's path replaces the path of
// the address. An empty result when there is nothing to fetch.
QString fetchAddress(const QString& serverOrAddress, const QString& path, int port,
                     const FormRequest* request);

// The whole exchange: the reply, with its body (empty when a local file took it).
// owner receives the transfer's progress; with a local file the body is stored there only
// when the whole answer arrived with a success status.
HttpReply fetchExtended(const QString& serverOrAddress, const QString& path = QString(),
                        const QString& localFile = QString(), HttpProgressReceiver* owner = nullptr,
                        int port = 80, const FormRequest* request = nullptr);

// URL2STRINGEXTENDED: the answer as text (see above); with a local file the body is also
// stored there.
QString url2StringExtended(const QString& serverOrAddress, const QString& path = QString(),
                           const QString& localFile = QString(),
                           HttpProgressReceiver* owner = nullptr, int port = 80,
                           const FormRequest* request = nullptr);
// URL2STRINGEXTENDED of a whole address that a wait can end: stopWhen is asked while the
// answer is awaited, and TRUE stops the fetch, which then answers empty.
QString url2StringUntil(const QString& address, const std::function<bool()>& stopWhen);
// The same answer as bytes.
QByteArray url2BytesExtended(const QString& serverOrAddress, const QString& path = QString(),
                             const QString& localFile = QString(),
                             HttpProgressReceiver* owner = nullptr, int port = 80,
                             const FormRequest* request = nullptr);

// The body of an answer as text by its declared character set ("charset=" in the content
// type or a meta tag of a page); without one UTF-8 when the bytes are valid UTF-8, else
// Windows-1252.
QString answerText(const QByteArray& body, const QString& contentType = QString());

}  // namespace vs
