#include "foundation/download_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "foundation/paths.h"
#include "foundation/trace.h"

namespace vs {

namespace {

QSet<QString>& heldFolders() {
    static QSet<QString> held;
    return held;
}

QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(path) : c;
}

}  // namespace

QString downloadsRoot() {
    return dataDir() + QStringLiteral("TMP~/");
}

DownloadFolder::DownloadFolder() {
    QDir().mkpath(downloadsRoot());
    dir_ = std::make_unique<QTemporaryDir>(downloadsRoot() + QStringLiteral("dl-XXXXXX"));
    if (dir_->isValid())
        heldFolders().insert(canonical(dir_->path()));
    else
        VS_TRACE(QStringLiteral("no download folder of its own: ") + dir_->errorString());
}

DownloadFolder::~DownloadFolder() {
    if (dir_->isValid()) heldFolders().remove(canonical(dir_->path()));
}

QString DownloadFolder::path() const {
    return dir_->isValid() ? dir_->path() + QLatin1Char('/') : downloadsRoot();
}

void clearDownloads() {
    const QDir root(downloadsRoot());
    if (!root.exists()) return;
    const QFileInfoList entries =
        root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            if (heldFolders().contains(canonical(entry.absoluteFilePath()))) continue;
            if (!QDir(entry.absoluteFilePath()).removeRecursively())
                VS_TRACE(QStringLiteral("not removed: ") + entry.absoluteFilePath());
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            VS_TRACE(QStringLiteral("not removed: ") + entry.absoluteFilePath());
        }
    }
}

}  // namespace vs
