/*
 * Pins down how FileSpec and PathSpec take a path text apart, put it together again, and act on
 * it. The FileSpecParts tests work on text, with no files made for them. The folder test moves the
 * whole process into temporary folders and reads the result back through QDir. The network test
 * builds a small system tree with a handmade mount table and points the code at it with
 * setSystemRoot. The current folder and the system root outlive a single test, so they have to be
 * handled with care when tests are added.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "foundation/drives.h"
#include "foundation/file_spec.h"
#include "test_support.h"

namespace vs {
namespace {

TEST(FileSpecParts, SplitsPathsOfBothKinds) {
    struct Case {
        const char* full;
        const char* drive;
        const char* path;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {
        {"/home/pilot/flights/2024-05-03.igc", "", "/home/pilot/flights/", "2024-05-03", ".igc"},
        {"D:\\DATA\\LOG.TXT", "D:", "/DATA/", "LOG", ".TXT"},
        {"/data/a.b.kml", "", "/data/", "a.b", ".kml"},
        {"/data/.hidden", "", "/data/", ".hidden", ""},
        {"/data/", "", "/data/", "", ""},
        {"notes", "", "", "notes", ""},
    };
    for (const Case& c : cases) {
        const FileSpec f{QString::fromLatin1(c.full)};
        EXPECT_EQ(f.drive(), QString::fromLatin1(c.drive)) << c.full;
        EXPECT_EQ(f.path(), QString::fromLatin1(c.path)) << c.full;
        EXPECT_EQ(f.fileName(), QString::fromLatin1(c.name)) << c.full;
        EXPECT_EQ(f.extension(), QString::fromLatin1(c.ext)) << c.full;
        // The joined forms add no separator: the dot belongs to the extension and the closing
        // slash to the path.
        EXPECT_EQ(f.fileNameExt(), QString::fromLatin1(c.name) + QString::fromLatin1(c.ext));
        EXPECT_EQ(f.drivePath(), QString::fromLatin1(c.drive) + QString::fromLatin1(c.path));
    }
}

TEST(FileSpecParts, FolderAndStartFolder) {
    FileSpec f;
    EXPECT_EQ(f.setFolder(QStringLiteral("data")), QStringLiteral("data/"));
    // A missing closing slash is added, but an empty folder stays empty. Turned into "/", it would
    // mean the root.
    EXPECT_EQ(f.setFolder(QString()), QString());
    EXPECT_EQ(f.setFolder(QStringLiteral("\\DATA\\")), QStringLiteral("/DATA/"));

    FileSpec d(QStringLiteral("D:\\x.txt"));
    // The closing slash is dropped here, except where the folder is the root itself: "D:/" keeps
    // it, "D:/DATA" does not.
    EXPECT_EQ(d.startFolder(), QStringLiteral("D:/"));
    d.setFolder(QStringLiteral("/DATA/"));
    EXPECT_EQ(d.startFolder(), QStringLiteral("D:/DATA"));
    EXPECT_EQ(FileSpec(QStringLiteral("/x")).startFolder(), QStringLiteral("/"));
    EXPECT_EQ(FileSpec(QStringLiteral("/srv/logbuch/x")).startFolder(),
              QStringLiteral("/srv/logbuch"));

    FileSpec a(QStringLiteral("/srv/f.txt"));
    // Slashes around the added part make no difference: "/srv/" plus "/sub/" plus "deeper" gives
    // "/srv/sub/deeper/", and the file name stays at the end.
    a.appendToPath(QStringLiteral("/sub/"));
    a.appendToPath(QStringLiteral("deeper"));
    EXPECT_EQ(a.fullPath(), QStringLiteral("/srv/sub/deeper/f.txt"));
}

TEST(FileSpecParts, SetPathKeepsCase) {
    FileSpec f;
    f.setPath(QStringLiteral("d:\\data\\"), false);
    EXPECT_EQ(f.drive(), QStringLiteral("d:"));
    EXPECT_EQ(f.folder(), QStringLiteral("/data/"));
    // Blanks around the path are dropped, and the "d:" of the call before does not survive a path
    // without a drive.
    f.setPath(QStringLiteral("  /home/Pilot/Logbuch  "), false);
    EXPECT_EQ(f.drive(), QString());
    EXPECT_EQ(f.folder(), QStringLiteral("/home/Pilot/Logbuch/"));
    f.setPath(QStringLiteral("   "), false);
    EXPECT_EQ(f.folder(), QString());

    const PathSpec p(QStringLiteral(" /srv/x "), false);
    EXPECT_EQ(p.original, QStringLiteral(" /srv/x "));
    EXPECT_EQ(p.folder(), QStringLiteral("/srv/x/"));
}

// Keeps the process's current folder for the test's lifetime.
class CurrentFolderGuard {
public:
    CurrentFolderGuard() : saved_(QDir::currentPath()) {}
    ~CurrentFolderGuard() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

TEST(FileSpecFolders, ChangeIntoTheFolder) {
    // Declared first and so destroyed last: the old current folder comes back after the temporary
    // folders are gone.
    CurrentFolderGuard guard;
    test::TempProgramFolder program;
    QTemporaryDir dir;
    // The current folder reads back with symbolic links resolved, so the expected path has to be
    // resolved too.
    const QString target = QFileInfo(dir.path()).canonicalFilePath();

    PathSpec p(target, false);
    EXPECT_EQ(p.dirChange(), 0);
    EXPECT_EQ(QDir::currentPath(), target);
    EXPECT_FALSE(p.errorInfo().has_value());

    // A relative folder is taken below the program's folder.
    QDir().mkpath(program.file(QStringLiteral("DATA")));
    PathSpec relative(QStringLiteral("DATA"), false);
    EXPECT_EQ(
        relative.setChangedDrivePath(),
        QFileInfo(program.file(QStringLiteral("DATA"))).canonicalFilePath() + QLatin1Char('/'));
    EXPECT_EQ(relative.drive(), QString());

    PathSpec missing(target + QStringLiteral("/missing"), false);
    // The system's error number is both the return value and the OSCODE field of the error info.
    // An empty path, below, gives the class's own code instead.
    EXPECT_EQ(missing.dirChange(), ENOENT);
    ASSERT_TRUE(missing.errorInfo().has_value());
    EXPECT_EQ(missing.errorInfo()->fields().value(QStringLiteral("OSCODE")).toInt(), ENOENT);

    PathSpec empty;
    EXPECT_EQ(empty.dirChange(), FileSpec::kPathNotFound);
    EXPECT_TRUE(empty.errorInfo().has_value());

    // The process was last moved into the program's DATA folder, so finding it in target shows
    // that the constructor's true made the change.
    PathSpec changed(target, true);
    EXPECT_EQ(changed.folder(), target + QLatin1Char('/'));
    EXPECT_EQ(QDir::currentPath(), target);
}

TEST(FileSpecUnc, NetworkMountsGiveServerAndShare) {
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    setSystemRoot(root);
    QDir().mkpath(root + QStringLiteral("/proc/self"));
    QFile table(root + QStringLiteral("/proc/self/mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The fifth field is the mount point; the file system type and the source follow the lone
    // dash. The three rows stand for a local disk, a Windows share and an NFS export.
    table.write(
        "20 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
        "25 20 0:50 / /mnt/nas rw - cifs //SRV/PUB rw,vers=3.0\n"
        "26 20 0:51 / /mnt/nfs rw - nfs4 srv2:/export/flights rw\n");
    table.close();
    for (const char* d : {"/mnt/nas/dir", "/mnt/nfs", "/home/pilot"})
        QDir().mkpath(root + QString::fromLatin1(d));

    // The mount point is replaced by its source and the rest is kept: /mnt/nas/dir/LOG.TXT becomes
    // //SRV/PUB/dir/LOG.TXT. The file itself is never created, so the answer comes from the mount
    // table and the path.
    const FileSpec onShare(root + QStringLiteral("/mnt/nas/dir/LOG.TXT"));
    const FileSpec unc = onShare.getUnc(false);
    EXPECT_EQ(unc.fullPath(), QStringLiteral("//SRV/PUB/dir/LOG.TXT"));
    EXPECT_EQ(unc.fileName(), QStringLiteral("LOG.TXT"));
    // An NFS source is written server:/export, so the colon has to go to give the //server/share
    // form.
    EXPECT_EQ(FileSpec(root + QStringLiteral("/mnt/nfs/a/b.igc")).getUnc(true).fullPath(),
              QStringLiteral("//srv2/export/flights/a/b.igc"));
    // A path on the local disk comes back as it was; one with a drive letter just gets its slashes
    // turned.
    const QString local = root + QStringLiteral("/home/pilot/x.igc");
    EXPECT_EQ(FileSpec(local).getUnc(false).fullPath(), local);
    EXPECT_EQ(FileSpec(QStringLiteral("D:\\DATA\\LOG.TXT")).getUnc(false).fullPath(),
              QStringLiteral("D:/DATA/LOG.TXT"));
    setSystemRoot(QString());
}

}  // namespace
}  // namespace vs
