#include "online/xcontest.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>

#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "online/http.h"
#include "online/online_texts.h"
#include "online/url_fetch.h"

namespace vs {

namespace {

// A multipart/form-data body.
class MultipartForm {
public:
    explicit MultipartForm(const QByteArray& largestPart) {
        do {
            boundary_ = "VolatiscriptorForm" +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        } while (largestPart.contains(boundary_));
    }
    void field(const char* name, const QString& value) {
        body_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + name +
                 "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    }
    void file(const char* name, const QString& fileName, const QByteArray& content) {
        body_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + name +
                 "\"; filename=\"" + headerSafe(fileName) +
                 "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
    }
    QByteArray body() const { return body_ + "--" + boundary_ + "--\r\n"; }
    QByteArray contentType() const { return "multipart/form-data; boundary=" + boundary_; }

private:
    // A file name fit for the header line: printable ASCII without quotes or backslashes.
    static QByteArray headerSafe(const QString& name) {
        QByteArray out = name.toUtf8();
        for (char& c : out)
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') c = '_';
        return out;
    }
    QByteArray boundary_;
    QByteArray body_;
};

}  // namespace

XContestResult parseXContestAnswer(int status, const QByteArray& body) {
    XContestResult result;
    result.status = status;
    result.raw = answerText(body, QStringLiteral("charset=utf-8"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && document.isObject())
        result.answer = document.object();
    result.success = status >= 200 && status <= 299 && !result.answer.isEmpty() &&
                     !result.answer.contains(QStringLiteral("error"));
    if (result.raw.trimmed().isEmpty())
        result.raw = pdbTxt1(kTextUnreadableAnswer, QStringLiteral("HTTP %1").arg(status));
    return result;
}

bool XContest::uploadFlight(const XContestFlight& flight) {
    VS_SCOPE("XCONTEST:UPLOADFLIGHT");
    result_ = XContestResult();
    if (url.trimmed().isEmpty()) {
        result_.raw = pdbTxt(kTextNoXContestAddress);
        return false;
    }
    const QByteArray track = file2String(flight.trackLog);
    if (track.isEmpty()) {
        result_.raw = pdbTxt1(kTextNoTrackLog, flight.trackLog);
        return false;
    }

    MultipartForm form(track);
    form.field("username", userName);
    form.field("password", userPassword);
    form.field("is_active", flight.isActive ? QStringLiteral("1") : QStringLiteral("0"));
    form.field("glider_catg", flight.gliderCatg);
    form.field("flightclass", flight.flightClass);
    form.field("glider_name", flight.gliderName);
    form.field("country", flight.country);
    form.file("tracklog", QFileInfo(flight.trackLog).fileName(), track);

    HttpRequest request(url.trimmed());
    request.method = "POST";
    request.body = form.body();
    request.contentType = form.contentType();
    const HttpReply reply = HttpClient().send(request);
    // No answer, or one cut short: nothing the server said can be trusted.
    if (reply.status == 0 || (!reply.ok() && reply.status >= 200 && reply.status <= 299)) {
        result_.status = reply.status;
        result_.raw = reply.error;
        return false;
    }
    result_ = parseXContestAnswer(reply.status, reply.body);
    VS_TRACE(reply.status, result_.success);
    return result_.success;
}

}  // namespace vs
