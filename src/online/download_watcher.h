#pragma once
// DOWNLOADWATCHER: the watch of the user's download folder (where a web browser saves what
// the user downloads), a folder watcher with a worker thread of its own that notifies its
// owner with message 11022.
//
//   watcher_ = startDownloadWatch(this);   // owner: the main window or the places dialog
//   connect(watcher_, &MultiThreadDirWatcher::notification, this, ...);

#include "foundation/folder_watcher.h"

namespace vs {

class DownloadWatcher : public MultiThreadDirWatcher {
    Q_OBJECT
public:
    using MultiThreadDirWatcher::MultiThreadDirWatcher;
    QString asString() const override;
};

// TRUE for a name from the watched folder's listing that the program may read and then delete:
// a plain file name, never a path ("/", "\") nor a hidden file (leading dot).
bool isDownloadedFileName(const QString& name);

// TRUE for a change of the watched folder that is a place file to import: a new or changed
// file (kind "+" or "?") whose ending is .CUP or .WPT, in any case, with a name as above.
bool isDownloadedPlaceFile(const QString& name, const QString& kind);
// A downloaded place file the places took leaves the download folder; one they did not take
// stays where it is.
void removeTakenDownload(const QString& path);

// A watcher owned by owner on the user's download folder. When that folder cannot be
// determined the watcher gets no folder and stays idle.
DownloadWatcher* startDownloadWatch(QObject* owner);

}  // namespace vs
