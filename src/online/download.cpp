#include "online/download.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/secrets.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "online/download_server.h"
#include "online/online_texts.h"
#include "persistence/object_reader.h"

namespace vs {

namespace {

// Short answers of the download service may be error texts rather than files.
constexpr qint64 kShortAnswer = 4000;

TileListReceiver& hgtReceiver() {
    static TileListReceiver receiver;
    return receiver;
}
TileListReceiver& mapReceiver() {
    static TileListReceiver receiver;
    return receiver;
}

// The folder a token stands for.
struct Token {
    const char* text;
    QString (*folder)();
};
const Token kTokens[] = {
    {"%workdir%", &programFolder},
    {"%datadir%", &dataDir},
    {"%standarddatadir%", &standardDataDir},
};

// A relative path of plain names below a folder: no root, drive, "." or "..".
bool isPlainRelative(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    }
    return true;
}

// TRUE when the address lies below the base address (same scheme, host and port, and the
// base's path as a whole-segment prefix).
bool liesBelow(const QUrl& address, const QUrl& base) {
    if (!address.isValid() || !base.isValid()) return false;
    if (address.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0) return false;
    if (address.host().compare(base.host(), Qt::CaseInsensitive) != 0) return false;
    if (address.port(-1) != base.port(-1)) return false;
    QString prefix = base.path();
    if (!prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
    const QString path = address.path();
    if (path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return false;
    return path.startsWith(prefix) && path.size() > prefix.size();
}

void stampFile(const QString& file, const QString& stamp) {
    const QDateTime when = QDateTime::fromString(stamp.trimmed(), QStringLiteral("yyyyMMddHHmmss"));
    if (!when.isValid()) return;
    touchFile(file, when.date(), when.time().toString(QStringLiteral("HH:mm:ss")));
}

// Replaces the target by the fetched file in one step.
bool replaceFile(const QString& fetched, const QString& target) {
    if (fetched.isEmpty() || !QFileInfo::exists(fetched)) return false;
    return std::rename(QFile::encodeName(fetched).constData(),
                       QFile::encodeName(target).constData()) == 0;
}

bool putListInPlace(Download& item, const TileListReceiver& receiver) {
    const QString target = item.localPath();
    if (!item.Download::processDownload()) return false;
    if (receiver) receiver(file2Text(target));
    return true;
}

}  // namespace

void DownloadOwner::setDownloadText(const QString&) {}

const ClassInfo& Download::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<Download>("DOWNLOAD")
                                      .field("FULLURL", &Download::fullUrl)
                                      .field("LOCALFILE", &Download::localFile)
                                      .field("DESCRIPTION", &Download::description)
                                      .field("VERSION", &Download::version)
                                      .field("OPTIONAL", &Download::optional)
                                      .field("SUGGESTED", &Download::suggested)
                                      .field("FORCETIMESTAMP", &Download::forceTimestamp);
    return info;
}
const ClassInfo& DownloadProgram::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<DownloadProgram>("DOWNLOADPROGRAM", Download::staticClassInfo());
    return info;
}
const ClassInfo& DownloadNewer::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<DownloadNewer>("DOWNLOADNEWER", Download::staticClassInfo());
    return info;
}
const ClassInfo& DownloadHgtList::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<DownloadHgtList>("DOWNLOADHGTLIST", Download::staticClassInfo());
    return info;
}
const ClassInfo& DownloadMapList::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<DownloadMapList>("DOWNLOADMAPLIST", Download::staticClassInfo());
    return info;
}

void registerOnlineClasses() {
    registerClass<Download>();
    registerClass<DownloadProgram>();
    registerClass<DownloadNewer>();
    registerClass<DownloadHgtList>();
    registerClass<DownloadMapList>();
}

void setHgtListReceiver(TileListReceiver receiver) {
    hgtReceiver() = std::move(receiver);
}
void setMapListReceiver(TileListReceiver receiver) {
    mapReceiver() = std::move(receiver);
}

QString Download::localPath() const {
    QString path = localFile.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const Token& token : kTokens) {
        const QString text = QString::fromLatin1(token.text);
        if (!path.startsWith(text, Qt::CaseInsensitive)) continue;
        const QString folder = QDir::cleanPath(token.folder());
        const QString rest = path.mid(text.size());
        if (folder.isEmpty() || !isPlainRelative(rest)) return {};
        return folder + QLatin1Char('/') + rest;
    }
    return {};
}

QString Download::address() const {
    const QString base = downloadServer().downloadUrl.trimmed();
    if (base.isEmpty()) return {};
    QString text = fullUrl.trimmed();
    text.replace(QStringLiteral("%download%"), base, Qt::CaseInsensitive);
    const QUrl url(text);
    return liesBelow(url, QUrl(base)) ? text : QString();
}

bool Download::requestDownload() const {
    return !localPath().isEmpty() && !address().isEmpty();
}

void Download::fail(const QString& text) {
    lastErr_ = text;
    VS_TRACE(asString().value_or(className()), text);
}

bool Download::run(DownloadOwner* owner) {
    VS_SCOPE("DOWNLOAD:RUN");
    lastErr_.clear();
    fetched_.clear();
    if (downloadServer().downloadUrl.trimmed().isEmpty()) {
        fail(pdbTxt(kTextNoDownloadAddress));
        return false;
    }
    const QString url = address();
    if (url.isEmpty()) {
        fail(pdbTxt1(kTextForeignAddress, maskSecrets(fullUrl)));
        return false;
    }
    const QString target = localPath();
    if (target.isEmpty()) {
        fail(pdbTxt1(kTextForeignTarget, localFile));
        return false;
    }

    const QString part = target + QStringLiteral(".download");
    HttpRequest request(url);
    request.receiver = owner;
    if (owner) owner->setDownloadText(description);
    const HttpReply reply = HttpClient().sendToFile(request, part);
    if (owner) owner->setDownloadText(QString());
    if (!reply.ok()) {
        fail(pdbTxt2(kTextDownloadFailed, description, reply.error));
        return false;
    }
    if (QFileInfo(part).size() < kShortAnswer && downloadServer().downloadError) {
        HttpReply shortAnswer = reply;
        shortAnswer.body = file2String(part);
        const QString judged = downloadServer().downloadError(shortAnswer);
        if (!judged.isEmpty()) {
            QFile::remove(part);
            fail(pdbTxt2(kTextDownloadFailed, description, judged));
            return false;
        }
    }
    stampFile(part, forceTimestamp);
    fetched_ = part;
    return true;
}

bool Download::processDownload() {
    VS_SCOPE("DOWNLOAD:PROCESSDOWNLOAD");
    const QString target = localPath();
    if (target.isEmpty() || !replaceFile(fetched_, target)) {
        fail(pdbTxt1(kTextNotInPlace, target.isEmpty() ? localFile : target));
        return false;
    }
    fetched_.clear();
    lastErr_.clear();
    return true;
}

bool DownloadProgram::processDownload() {
    VS_SCOPE("DOWNLOADPROGRAM:PROCESSDOWNLOAD");
    if (!Download::processDownload()) return false;
    // Never started from here: the system's own installer decides what runs.
    zulMessageBox(pdbTxt1(kTextProgramSaved, localPath()), description);
    return true;
}

bool DownloadNewer::requestDownload() const {
    if (!Download::requestDownload()) return false;
    const QString path = localPath();
    if (!QFileInfo::exists(path)) return true;
    const QString date = fileDate(path).toString(QStringLiteral("yyyyMMdd"));
    if (!version.trimmed().isEmpty() && date < version.trimmed()) return true;
    return !forceTimestamp.trimmed().isEmpty() && fileTimeStamp(path) < forceTimestamp.trimmed();
}

bool DownloadHgtList::processDownload() {
    return putListInPlace(*this, hgtReceiver());
}

bool DownloadMapList::processDownload() {
    return putListInPlace(*this, mapReceiver());
}

std::optional<QList<std::shared_ptr<Download>>> readDownloadItems(const QString& text) {
    VS_SCOPE("READDOWNLOADITEMS");
    if (!text.contains(QStringLiteral("<SERIALIZEDARRAY"), Qt::CaseInsensitive))
        return std::nullopt;
    registerOnlineClasses();
    QList<std::shared_ptr<Download>> items;
    for (const QVariant& value : arrayFromXmlSerializedString(text, false)) {
        if (auto item = std::dynamic_pointer_cast<Download>(toObject(value)))
            items << item;
        else
            VS_TRACE(QStringLiteral("not a download item, dropped"));
    }
    return items;
}

}  // namespace vs
