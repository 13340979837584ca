// Watching the user's download folder: a place file (".CUP", ".WPT") that the web browser
// saves there is imported and then removed from the folder.

#include <QFile>
#include <QFileInfo>

#include "app/config.h"
#include "foundation/system_info.h"
#include "foundation/trace.h"
#include "foundation/folder_watcher.h"
#include "ui/window_manager.h"
#include "mainwindow/main_window.h"

namespace vs {

bool isDownloadedPlaceFile(const QString& name, const QString& kind) {
    const QString tail = name.right(4).toUpper();
    return tail.size() == 4 && QStringLiteral(".CUP.WPT").contains(tail) &&
           (kind == QLatin1String("+") || kind == QLatin1String("?"));
}

bool SdiLogbuch::download() {
    setItemIcon(QStringLiteral("DOWNLOAD"),
                downloadSensitive_ ? QStringLiteral("icoDownload") : QStringLiteral("icoNoDownload"));
    return downloadSensitive_;
}

void SdiLogbuch::notifyDownloadClick() {
    downloadSensitive_ = !downloadSensitive_;
    if (downloadWatcher_) {
        downloadWatcher_->close();
        downloadWatcher_->deleteLater();
        downloadWatcher_ = nullptr;
    }
    if (downloadSensitive_) {
        const QString folder = downloadFolder_.isEmpty() ? getDownloadDirectory() : downloadFolder_;
        if (currentConfig()->tablet || folder.isEmpty()) {
            downloadSensitive_ = false;
        } else {
            auto* watcher = new MultiThreadDirWatcher(this);
            connect(watcher, &MultiThreadDirWatcher::notification, this,
                    [this] { processDownloadChanges(); });
            if (watcher->setDir(folder).isEmpty()) {
                VS_TRACE(QStringLiteral("download folder not watched"), folder);
                delete watcher;
                downloadSensitive_ = false;
            } else {
                downloadWatcher_ = watcher;
            }
        }
    }
    download();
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
        if (imported) QFile::remove(path);
        return;
    }
}

}  // namespace vs
