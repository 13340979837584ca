#include "persistence/damaged_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "persistence/object_reader.h"

namespace vs {

namespace {

constexpr int kFileIncompleteText = 90041;
constexpr int kKeptAsText = 90042;
constexpr int kNotKeptText = 90044;
constexpr int kCaptionText = 90043;

QByteArray contentHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result();
}

}  // namespace

QString keepDamagedCopy(const QString& path) {
    VS_SCOPE("KEEPDAMAGEDCOPY");
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    const QString prefix = info.fileName() + QStringLiteral(".damaged-");
    const QDir dir = info.absoluteDir();
    const QByteArray hash = contentHash(path);
    if (hash.isEmpty()) return {};
    for (const QFileInfo& earlier : dir.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files)) {
        if (earlier.size() == info.size() && contentHash(earlier.filePath()) == hash)
            return earlier.filePath();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(path, copy)) {
        VS_TRACE(QStringLiteral("copy of a damaged file failed"), path, copy);
        return {};
    }
    return copy;
}

QString reportIncompleteFile(const QString& path, const QString& what) {
    const QString copy = keepDamagedCopy(path);
    VS_TRACE(QStringLiteral("file not read completely"), path, copy);
    const QString kept = copy.isEmpty() ? pdbTxt(kNotKeptText) : pdbTxt1(kKeptAsText, copy);
    zulErrorBox(what + QStringLiteral("\r\n") + kept, pdbTxt(kCaptionText));
    return copy;
}

QString entriesLostText(const QString& path, int entries) {
    return pdbTxt2(kFileIncompleteText, path, QString::number(entries));
}

ObjectPtr readUserObjectFile(const QString& path, unsigned sizeClass, ReadLosses* losses) {
    VS_SCOPE("READUSEROBJECTFILE");
    ReadLosses lost;
    ObjectPtr object = objectFromXmlSerializedFile(path, sizeClass, &lost);
    if (losses) *losses = lost;
    if (object && lost.any()) reportIncompleteFile(path, entriesLostText(path, lost.total()));
    return object;
}

}  // namespace vs
