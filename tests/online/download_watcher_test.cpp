#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "online/download_watcher.h"

namespace vs {
namespace {

// Points the desktop's download folder at a folder of the test (user-dirs.dirs).
class DownloadFolder {
public:
    explicit DownloadFolder(bool create) : saved_(qgetenv("XDG_CONFIG_HOME")) {
        downloads_ = config_.path() + QStringLiteral("/Downloads here");
        if (create) QDir().mkpath(downloads_);
        QFile dirs(config_.filePath(QStringLiteral("user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloads_) + "\"\n");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    ~DownloadFolder() {
        if (saved_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved_);
    }
    QString path() const { return downloads_; }

private:
    QByteArray saved_;
    QTemporaryDir config_;
    QString downloads_;
};

TEST(DownloadWatcher, WatchesTheUsersDownloadFolder) {
    DownloadFolder folder(true);
    QObject owner;
    DownloadWatcher* watcher = startDownloadWatch(&owner);
    ASSERT_EQ(watcher->parent(), &owner);
    EXPECT_EQ(watcher->asString(), QStringLiteral("DownloadWatcher"));
    EXPECT_EQ(QDir::cleanPath(watcher->dir()), folder.path());

    QSignalSpy notified(watcher, &MultiThreadDirWatcher::notification);
    QFile route(folder.path() + QStringLiteral("/route.cup"));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
    route.write("name,code\n");
    route.close();
    ASSERT_TRUE(notified.wait(5000));
    EXPECT_EQ(notified.first().value(0).toInt(), kDirWatcherMessage);
    bool seen = false;
    for (const QVariant& row : watcher->getChanges()) {
        const QVariantList r = row.toList();
        seen = seen || (r.first().toString() == QStringLiteral("route.cup") &&
                        r.last().toString() == QStringLiteral("+"));
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(watcher->close());
}

TEST(DownloadWatcher, StaysIdleWithoutADownloadFolder) {
    DownloadFolder folder(false);
    QObject owner;
    DownloadWatcher* watcher = startDownloadWatch(&owner);
    EXPECT_TRUE(watcher->dir().isEmpty());
    EXPECT_TRUE(watcher->getChanges().isEmpty());
}

}  // namespace
}  // namespace vs
