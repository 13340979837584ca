#include "online/url_fetch.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/secrets.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"

namespace vs {

namespace {

bool isWholeAddress(const QString& text) {
    return text.contains(QStringLiteral("://"));
}

QByteArray formBody(const QList<std::pair<QString, QString>>& pairs) {
    QStringList parts;
    parts.reserve(pairs.size());
    for (const auto& [name, value] : pairs) {
        QString v = value;
        v.replace(QLatin1Char('&'), QStringLiteral("%26"));
        QString n = name;
        n.replace(QLatin1Char('&'), QStringLiteral("%26"));
        parts << n + QLatin1Char('=') + v;
    }
    return toWin1252(parts.join(QLatin1Char('&')));
}

QString declaredCharset(const QByteArray& body, const QString& contentType) {
    static const QRegularExpression inType(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = inType.match(contentType);
    if (m.hasMatch()) return m.captured(1);
    // A page may name it in its head only.
    m = inType.match(QString::fromLatin1(body.left(2048)));
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QString answerText(const QByteArray& body, const QString& contentType) {
    const QString charset = declaredCharset(body, contentType).toLower();
    if (charset == QStringLiteral("windows-1252") || charset == QStringLiteral("iso-8859-1") ||
        charset == QStringLiteral("latin1") || charset == QStringLiteral("us-ascii"))
        return fromWin1252(body);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (charset == QStringLiteral("utf-8") || !utf8.hasError()) return text;
    return fromWin1252(body);
}

QString fetchAddress(const QString& serverOrAddress, const QString& path, int port,
                     const FormRequest* request) {
    const QString server = serverOrAddress.trimmed();
    QString address;
    if (isWholeAddress(server)) {
        address = server;
    } else if (isWholeAddress(path)) {
        address = path.trimmed();
    } else if (!server.isEmpty()) {
        const bool secure = port == 443;
        const int standard = secure ? 443 : 80;
        QString rest = path.trimmed();
        if (!rest.startsWith(QLatin1Char('/'))) rest.prepend(QLatin1Char('/'));
        address = (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + server +
                  (port > 0 && port != standard ? QStringLiteral(":%1").arg(port) : QString()) +
                  rest;
    }
    if (request && !request->path.trimmed().isEmpty()) {
        const QString formPath = request->path.trimmed();
        if (isWholeAddress(formPath)) return formPath;
        if (address.isEmpty()) return {};
        QUrl url(address);
        const qsizetype q = formPath.indexOf(QLatin1Char('?'));
        url.setPath(q < 0 ? formPath : formPath.left(q));
        url.setQuery(q < 0 ? QString() : formPath.mid(q + 1));
        return url.toString();
    }
    return address;
}

namespace {

HttpReply fetchStoppable(const QString& serverOrAddress, const QString& path, const QString& localFile,
                         HttpProgressReceiver* owner, int port, const FormRequest* request,
                         const std::function<bool()>& stopWhen) {
    VS_SCOPE("URL2STRINGEXTENDED");
    HttpRequest wire(fetchAddress(serverOrAddress, path, port, request));
    wire.receiver = owner;
    wire.stopWhen = stopWhen;
    if (request) {
        wire.method = "POST";
        wire.body = formBody(request->pairs);
        wire.contentType = "application/x-www-form-urlencoded";
    }
    VS_TRACE(maskSecrets(wire.url));
    HttpClient client;
    return localFile.isEmpty() ? client.send(wire) : client.sendToFile(wire, localFile);
}

QByteArray answerBytes(const HttpReply& reply, const QString& localFile) {
    if (reply.status >= 400 && reply.status <= 599)
        return "ERROR " + QByteArray::number(reply.status) + ": " + toWin1252(reply.reason);
    if (!reply.ok()) return {};
    return localFile.isEmpty() ? reply.body : file2String(localFile);
}

}  // namespace

HttpReply fetchExtended(const QString& serverOrAddress, const QString& path,
                        const QString& localFile, HttpProgressReceiver* owner, int port,
                        const FormRequest* request) {
    return fetchStoppable(serverOrAddress, path, localFile, owner, port, request, {});
}

QByteArray url2BytesExtended(const QString& serverOrAddress, const QString& path,
                             const QString& localFile, HttpProgressReceiver* owner, int port,
                             const FormRequest* request) {
    return answerBytes(fetchExtended(serverOrAddress, path, localFile, owner, port, request), localFile);
}

QString url2StringUntil(const QString& address, const std::function<bool()>& stopWhen) {
    return fromWin1252(
        answerBytes(fetchStoppable(address, {}, {}, nullptr, 80, nullptr, stopWhen), QString()));
}

QString url2StringExtended(const QString& serverOrAddress, const QString& path,
                           const QString& localFile, HttpProgressReceiver* owner, int port,
                           const FormRequest* request) {
    return fromWin1252(url2BytesExtended(serverOrAddress, path, localFile, owner, port, request));
}

}  // namespace vs
