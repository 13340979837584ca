/*
 * Runs MultiThreadDirWatcher on real temporary folders. A notification tells that something
 * happened, and getChanges then tells what, by comparing the folder with the listing of the call
 * before. The fixture starts a watcher with a spy on its notifications; tests write files and
 * gather the changes through changesUntil, which absorbs the uncertain timing. The failure test
 * builds its own watchers, since it needs folders that are missing or vanish.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/folder_watcher.h"
#include "foundation/trace.h"

namespace vs {
namespace {

// Generous: the test waits this long for an expected event, never asserts on speed.
constexpr int kPatience = 10000;

// Turns a change row into short text such as "+a.igc". The marker is in column 5 and the name in
// column 0: + for new, ? for changed, - for gone.
QString marked(const QVariant& row) {
    const QVariantList r = row.toList();
    return r.value(5).toString() + r.value(0).toString();
}

class FolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        watcher_ = new MultiThreadDirWatcher(&owner_);
        // The spy is connected before setDir starts the watch, so an early notification cannot be
        // missed.
        spy_ = std::make_unique<QSignalSpy>(watcher_, &MultiThreadDirWatcher::notification);
        ASSERT_EQ(watcher_->setDir(dir_.path()), dir_.path());
    }

    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    void write(const QString& name, const QByteArray& bytes,
               QIODevice::OpenMode mode = QIODevice::WriteOnly) {
        // The file is closed when f leaves scope, so it is complete and has no writer once this
        // returns. Tests of unfinished files must keep their own QFile open.
        QFile f(path(name));
        ASSERT_TRUE(f.open(mode));
        f.write(bytes);
    }

    // Collects the changes, each as marker + name, until the expected ones have all come
    // (or patience runs out), then once more to catch any extra ones.
    QStringList changesUntil(const QStringList& expected) {
        QStringList seen;
        QDeadlineTimer deadline(kPatience);
        // Looks just for missing entries; extra or repeated ones show up when the caller compares
        // the whole list. With nothing expected it is true at once, and the late sweep below does
        // the work.
        auto complete = [&] {
            for (const QString& e : expected)
                if (!seen.contains(e)) return false;
            return true;
        };
        while (!complete() && !deadline.hasExpired()) {
            // QSignalSpy::wait waits for a further signal, so it is skipped when one is already
            // there. The spy is cleared before the comparison, so that a later notification counts
            // for the next round.
            if (spy_->isEmpty()) spy_->wait(500);
            spy_->clear();
            for (const QVariant& row : watcher_->getChanges()) seen << marked(row);
        }
        QTest::qWait(200);
        for (const QVariant& row : watcher_->getChanges()) seen << marked(row);
        spy_->clear();
        return seen;
    }

    // Members are destroyed from the last to the first: the spy, then the owner, and the folder at
    // the end.
    QTemporaryDir dir_;
    QObject owner_;
    MultiThreadDirWatcher* watcher_ = nullptr;
    std::unique_ptr<QSignalSpy> spy_;
};

TEST_F(FolderWatcherTest, ReportsNewChangedRenamedAndGoneFiles) {
    write("a.igc", "first");
    ASSERT_TRUE(spy_->wait(kPatience));
    const QList<QVariant> args = spy_->first();
    EXPECT_EQ(args.value(0).toInt(), 11022);
    EXPECT_EQ(args.value(1).toInt(), 128);
    EXPECT_EQ(changesUntil({"+a.igc"}), QStringList{"+a.igc"});

    // The size goes from 5 to 10 bytes, so the listings differ even if both writes fall in the
    // same second.
    write("a.igc", " more", QIODevice::Append);
    EXPECT_EQ(changesUntil({"?a.igc"}), QStringList{"?a.igc"});

    ASSERT_TRUE(QFile::rename(path("a.igc"), path("b.igc")));
    EXPECT_EQ(changesUntil({"+b.igc", "-a.igc"}), (QStringList{"+b.igc", "-a.igc"}));

    // Only the case changes: the same file, changed.
    ASSERT_TRUE(QFile::rename(path("b.igc"), path("B.IGC")));
    EXPECT_EQ(changesUntil({"?B.IGC"}), QStringList{"?B.IGC"});

    ASSERT_TRUE(QFile::remove(path("B.IGC")));
    EXPECT_EQ(changesUntil({"-B.IGC"}), QStringList{"-B.IGC"});
}

// The comparison needs no notification: it compares the folder with the last listing.
TEST_F(FolderWatcherTest, NewAndChangedNewestNameFirstThenGoneFiles) {
    const auto changes = [this] {
        QStringList seen;
        for (const QVariant& row : watcher_->getChanges()) seen << marked(row);
        return seen;
    };
    write("x1", "1");
    write("x3", "3");
    EXPECT_EQ(changes(), (QStringList{"+x3", "+x1"}));
    write("x2", "2");
    write("x3", "33");
    write("x4", "4");
    ASSERT_TRUE(QFile::remove(path("x1")));
    ASSERT_TRUE(QFile::remove(path("x4")));
    // x3 grew from 1 to 2 bytes, x2 is new and x1 is gone. x4 came and went between two calls, so
    // neither listing holds it. The call after this one finds nothing, because this one's listing
    // has become the base.
    EXPECT_EQ(changes(), (QStringList{"?x3", "+x2", "-x1"}));
    EXPECT_EQ(changes(), QStringList{});
}

// Tells whether the system can show that a file is open for writing: a read lease is then refused
// with EAGAIN. The writer must stay open during the probe. A failed open or a file system without
// leases gives another error and so false.
bool leasesWork() {
    QTemporaryDir dir;
    QFile writer(dir.filePath("probe"));
    if (!writer.open(QIODevice::WriteOnly)) return false;
    const int fd = ::open(QFile::encodeName(writer.fileName()).constData(), O_RDONLY);
    const bool refused = fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
    ::close(fd);
    return refused;
}

TEST_F(FolderWatcherTest, FileIsReportedOnlyOnceComplete) {
    // An empty file is not complete.
    write("empty.igc", "");
    // The notification does come for an empty file; it is getChanges that holds the file back.
    ASSERT_TRUE(spy_->wait(kPatience));
    EXPECT_EQ(changesUntil({}), QStringList{});

    // A file held open for writing counts as incomplete where the system can tell.
    if (!leasesWork()) GTEST_SKIP() << "file leases are not available here";

    QFile download(path("download.igc"));
    ASSERT_TRUE(download.open(QIODevice::WriteOnly));
    for (int part = 0; part < 3; ++part) {
        download.write(QByteArray("B1234564707407N00830000EA0123401234\r\n").repeated(50));
        download.flush();
        ASSERT_TRUE(spy_->wait(kPatience)) << part;
        // Lets the remaining notifications of this part arrive before the spy is cleared, so that
        // the next pass waits for its own.
        QTest::qWait(300);
        spy_->clear();
        EXPECT_EQ(watcher_->getChanges(), QVariantList{}) << part;
    }
    download.close();
    // The file was held back three times and still comes as new, not as changed: a file held back
    // must not enter the base listing as known.
    EXPECT_EQ(changesUntil({"+download.igc"}), QStringList{"+download.igc"});
}

TEST_F(FolderWatcherTest, ListingHoldsPlainVisibleFilesInNameOrder) {
    write("b.txt", "bb");
    write("A.txt", "a");
    write(".hidden", "h");
    QDir(dir_.path()).mkdir("sub");
    const QVariantList rows = watcher_->getCurrentContent(dir_.path());
    ASSERT_EQ(rows.size(), 2);
    const QVariantList a = rows[0].toList();
    // A plain listing has five columns; the rows of getChanges carry the marker behind them, at
    // index 5.
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[0].toString(), QStringLiteral("A.txt"));
    EXPECT_EQ(a[1].toLongLong(), 1);
    EXPECT_EQ(a[2].toDate(), QFileInfo(path("A.txt")).lastModified().date());
    EXPECT_EQ(a[3].toString().size(), 8);
    EXPECT_EQ(rows[1].toList()[0].toString(), QStringLiteral("b.txt"));
}

TEST_F(FolderWatcherTest, StartsOnceAndClosesOnce) {
    QStringList trace;
    setTraceSwitch(true);
    setTraceSink([&trace](const QString& line) { trace << line; });
    QTemporaryDir other;
    // A second setDir changes nothing and answers with the folder already watched.
    EXPECT_EQ(watcher_->setDir(other.path()), dir_.path());
    EXPECT_TRUE(watcher_->close());
    EXPECT_TRUE(watcher_->inDestroy());
    EXPECT_FALSE(watcher_->close());
    // The sink refers to the local trace list, so it must be taken out before that list goes out
    // of scope.
    setTraceSink(nullptr);
    setTraceSwitch(false);
    EXPECT_TRUE(trace.filter(QStringLiteral("not active, can't disable")).size() == 1)
        << trace.join('\n').toStdString();
    EXPECT_EQ(watcher_->dir(), dir_.path());
    // A closed watcher stays closed.
    write("late.igc", "late");
    EXPECT_FALSE(spy_->wait(500));
}

TEST(FolderWatcherFailure, EndsAndReportsWhenTheWatchFails) {
    QTemporaryDir dir;
    QObject owner;
    // Declared after owner and so destroyed before it. A QObject parent that went first would
    // delete a child living on the stack.
    MultiThreadDirWatcher missing(&owner);
    QSignalSpy failed(&missing, &MultiThreadDirWatcher::watchFailed);
    missing.setDir(dir.path() + QStringLiteral("/missing"));
    ASSERT_TRUE(failed.wait(kPatience));
    EXPECT_TRUE(missing.lastError().startsWith(QStringLiteral("Error #: 2, ")))
        << missing.lastError().toStdString();
    EXPECT_EQ(missing.lastErrorCode(), 2u);
    // A watcher whose watch has failed still has to be closed, and its first close succeeds as
    // usual.
    EXPECT_TRUE(missing.close());

    // The watched folder goes away while it is watched.
    const QString folder = dir.path() + QStringLiteral("/watched");
    ASSERT_TRUE(QDir().mkdir(folder));
    MultiThreadDirWatcher removed(&owner);
    QSignalSpy removedFailed(&removed, &MultiThreadDirWatcher::watchFailed);
    ASSERT_EQ(removed.setDir(folder), folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(removedFailed.wait(kPatience));
    EXPECT_EQ(removedFailed.size(), 1);
}

}  // namespace
}  // namespace vs
