#pragma once
// Watches one folder for new, changed and removed files without blocking the user
// interface. A worker thread waits for the system's change notifications and only posts
// an event to the watcher, which tells its owner by the notification signal on the
// user-interface thread; the owner then asks getChanges(), which compares the folder with
// the listing kept from the previous call.
//
//   auto* watcher = new MultiThreadDirWatcher(owner);
//   connect(watcher, &MultiThreadDirWatcher::notification, owner, [=] {
//       for (const QVariant& row : watcher->getChanges()) ...
//   });
//   watcher->setDir(folder);

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <thread>

namespace vs {

// The message the watcher sends its owner on every change in the folder.
constexpr int kDirWatcherMessage = 11022;
constexpr int kDirWatcherWParam = 128;

struct DirWatcherShared;

class MultiThreadDirWatcher : public QObject {
    Q_OBJECT
public:
    // The owner receives the notifications (and, as parent, ends the watcher with itself).
    explicit MultiThreadDirWatcher(QObject* owner = nullptr);
    ~MultiThreadDirWatcher() override;

    virtual QString asString() const;

    // Starts watching the folder when no folder is watched yet; otherwise changes
    // nothing. Answers the watched folder, empty when the start failed. A closed watcher
    // does not start again.
    virtual QString setDir(const QString& folder);
    QString dir() const { return dir_; }

    // The folder's plain files (no folders, no hidden files) as rows {name, size, date,
    // time "hh:mm:ss", attributes ("R" read-only, else "")}, ascending by name.
    virtual QVariantList getCurrentContent(const QString& folder) const;

    // The rows that changed since the previous call, each with a sixth column, the marker:
    // "+" a new file (reported only once it is complete: not empty, unchanged over a short
    // wait and open for writing by no one), "?" a changed file, "-" a file that is gone.
    // New and changed files come first in descending name order, then the gone files in
    // ascending order.
    virtual QVariantList getChanges();

    // Stops the worker and releases the notification; TRUE when a running worker ended.
    virtual bool close();
    // Drops the listing and closes unless closing has begun already.
    void destroy();

    bool inDestroy() const { return inDestroy_; }
    QString lastError() const { return lastError_; }
    quint32 lastErrorCode() const { return lastErrorCode_; }
    QString ownerAsString() const { return ownerText_; }

signals:
    // A change in the folder: message kDirWatcherMessage with kDirWatcherWParam.
    void notification(int message, int wParam);
    // The watch failed (the folder is missing or was removed); the worker has ended.
    void watchFailed(const QString& error);

protected:
    bool event(QEvent* e) override;
    void setLastError(int code);
    void resetLastError();
    void debOut(const QString& text) const;

private:
    QString dir_;
    std::thread thread_;
    std::unique_ptr<DirWatcherShared> shared_;
    QString lastError_;
    quint32 lastErrorCode_ = 0;
    bool inDestroy_ = false;
    QVariantList snapshot_;
    QString ownerText_;
};

}  // namespace vs
