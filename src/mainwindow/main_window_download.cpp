// Watching the user's download folder: a place file (".CUP", ".WPT") that the web browser
// saves there is imported and then removed from the folder.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include "app/config.h"
#include "foundation/system_info.h"
#include "foundation/trace.h"
#include "foundation/folder_watcher.h"
#include "foundation/texts.h"
#include "online/download_watcher.h"
#include "ui/status_bar.h"
#include "ui/window_manager.h"
#include "mainwindow/main_window.h"

namespace vs {

bool SdiLogbuch::download() {
    const bool watching = downloadSensitive_ && downloadWatcher_;
    setItemIcon(QStringLiteral("DOWNLOAD"), watching ? QStringLiteral("icoDownload") : QStringLiteral("icoNoDownload"));
    // Wanted but not watched (the folder went, or its watch failed): the item says so.
    QString tip;
    if (downloadSensitive_)
        tip = pdbTxt1(watching ? 98765 : 98764, QDir::toNativeSeparators(downloadFolderToWatch()));
    if (QLabel* item = status_ ? status_->item(QStringLiteral("DOWNLOAD")) : nullptr) item->setToolTip(tip);
    return downloadSensitive_;
}

MultiThreadDirWatcher* SdiLogbuch::downloadWatcher() const {
    return downloadWatcher_;
}

QString SdiLogbuch::downloadFolderToWatch() const {
    return downloadFolder_.isEmpty() ? getDownloadDirectory() : downloadFolder_;
}

void SdiLogbuch::notifyDownloadClick() {
    downloadSensitive_ = !downloadSensitive_;
    stopDownloadFolderWatch();
    if (downloadSensitive_) {
        if (currentConfig()->tablet || downloadFolderToWatch().isEmpty()) downloadSensitive_ = false;
        else startDownloadFolderWatch();
    }
    download();
}

void SdiLogbuch::startDownloadFolderWatch() {
    if (!downloadRetry_) {
        downloadRetry_ = new QTimer(this);
        downloadRetry_->setObjectName(QStringLiteral("downloadWatchRetry"));
        downloadRetry_->setSingleShot(true);
        downloadRetry_->setInterval(kDownloadWatchRetryMs);
        connect(downloadRetry_, &QTimer::timeout, this, [this] {
            if (downloadSensitive_ && !downloadWatcher_) startDownloadFolderWatch();
            download();
        });
    }
    downloadRetry_->stop();
    const QString folder = downloadFolderToWatch();
    auto* watcher = new MultiThreadDirWatcher(this);
    connect(watcher, &MultiThreadDirWatcher::notification, this, [this] { processDownloadChanges(); });
    connect(watcher, &MultiThreadDirWatcher::watchFailed, this, [this](const QString& error) {
        // The folder went (removed, renamed, its drive gone): tried again until it is back.
        VS_TRACE(QStringLiteral("download watch ended"), error);
        stopDownloadFolderWatch();
        if (downloadSensitive_ && downloadRetry_) downloadRetry_->start();
        download();
    });
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || watcher->setDir(folder).isEmpty()) {
        VS_TRACE(QStringLiteral("download folder not watched"), folder);
        delete watcher;
        downloadRetry_->start();
    } else {
        downloadWatcher_ = watcher;
    }
}

void SdiLogbuch::stopDownloadFolderWatch() {
    if (downloadRetry_) downloadRetry_->stop();
    if (!downloadWatcher_) return;
    downloadWatcher_->disconnect(this);
    downloadWatcher_->close();
    downloadWatcher_->deleteLater();
    downloadWatcher_ = nullptr;
}

void SdiLogbuch::processDownloadChanges() {
    VS_SCOPE("SDILOGBUCH:_PROCESSDOWNLOADCHANGES");
    if (!downloadWatcher_ || downloadWatcher_->inDestroy()) return;
    // Always fetched first, so the watcher's listing moves on.
    const QVariantList changes = downloadWatcher_->getChanges();
    if (changes.isEmpty() || !downloadSensitive_) return;
    // A tool window in front (the places window) has a watch of its own.
    if (manager_ && manager_->topmostWindow()) return;
    for (const QVariant& entry : changes) {
        const QVariantList row = entry.toList();
        if (row.size() < 2) continue;
        const QString name = row.first().toString();
        if (!isDownloadedPlaceFile(name, row.last().toString())) continue;
        QString folder = downloadWatcher_->dir();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        const QString path = folder + name;
        // Still being written: its size moved since the listing; a later change brings it.
        if (QFileInfo(path).size() != row.value(1).toLongLong()) return;
        bool imported = false;
        try {
            imported = importPlaceFile(path);
        } catch (...) {
            VS_TRACE(QStringLiteral("download import failed"), path);
        }
        // The file goes only when the import took it.
        if (imported) removeTakenDownload(path);
        return;
    }
}

}  // namespace vs
