#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/paths.h"
#include "foundation/whole_file.h"
#include "test_support.h"

namespace vs {
namespace {

TEST(PathsTest, CheckPathStripDirOhneExt) {
    EXPECT_EQ(checkPath(QStringLiteral("/data")), QStringLiteral("/data/"));
    EXPECT_EQ(checkPath(QStringLiteral("/data/")), QStringLiteral("/data/"));
    EXPECT_EQ(checkPath(QStringLiteral("  X ")), QStringLiteral("X/"));
    EXPECT_EQ(checkPath(QString()), QStringLiteral("/"));

    struct Case {
        const char* path;
        const char* file;
        const char* folder;
        const char* folderKeep;
    };
    const Case cases[] = {
        {"/a/B.TXT", "B.TXT", "/a", "/a/"},
        {"\"/a/B.TXT\"", "B.TXT", "/a", "/a/"},
        {"D:\\A\\B.TXT", "B.TXT", "D:\\A", "D:\\A\\"},
        {"D:B.TXT", "B.TXT", "D:", "D:"},
        {"B.TXT", "B.TXT", "", ""},
        {"12:30 flight.igc", "12:30 flight.igc", "", ""},
    };
    for (const auto& c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(stripDir(p, true), QString::fromUtf8(c.file)) << c.path;
        EXPECT_EQ(stripDir(p), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(stripDir(p, false, true), QString::fromUtf8(c.folderKeep)) << c.path;
    }
    // Only the file-name part has an extension: a dot in a folder name is none.
    const struct {
        const char* name;
        const char* without;
    } extensions[] = {
        {"/a.b/FILE", "/a.b/FILE"},
        {"/home/john.doe/vs/DATA/VSR-20240503-101500-1_8_067",
         "/home/john.doe/vs/DATA/VSR-20240503-101500-1_8_067"},
        {"/home/john.doe/vs/DATA/Flugbuch.xml", "/home/john.doe/vs/DATA/Flugbuch"},
        {"D:\\A.B\\FILE", "D:\\A.B\\FILE"},
        {"D:\\A.B\\FILE.TXT", "D:\\A.B\\FILE"},
        {"FILE", "FILE"},
        {"X.TAR.GZ", "X.TAR"},
        {"KK1F.TMP", "KK1F"},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(ohneExt(QString::fromUtf8(c.name)), QString::fromUtf8(c.without)) << c.name;
}

TEST(PathsTest, FoldersFollowTheProgramFolder) {
    test::TempProgramFolder program;
    EXPECT_EQ(dataDir(), program.path() + "DATA/");
    EXPECT_EQ(standardDataDir(), program.path() + "DATA_VSR/");
}

TEST(PathsTest, TempFilesArePrivateAndUnique) {
    const QString a = tempFileName();
    const QString b = tempFileName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).exists() && QFileInfo(a).size() == 0);
    EXPECT_TRUE(a.startsWith(tempDirectory()));
    EXPECT_EQ(QFileInfo(tempDirectory()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST(WholeFileTest, WriteBackupAndRead) {
    test::TempProgramFolder program;
    const QString file = program.file(QStringLiteral("sub/X.XML"));
    EXPECT_FALSE(string2File(QByteArray(), file));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(string2File(QByteArray("old"), file, QStringLiteral("BAK")));
    ASSERT_TRUE(string2File(QByteArray("older bak"), program.file(QStringLiteral("sub/X.BAK"))));
    ASSERT_TRUE(string2File(QByteArray("new"), file, QStringLiteral("BAK")));
    EXPECT_EQ(file2String(file), QByteArray("new"));
    EXPECT_EQ(file2String(program.file(QStringLiteral("sub/X.BAK"))), QByteArray("old"));
    // The backup of a file without an extension lies beside it, also below a dotted folder.
    const QString bare = program.file(QStringLiteral("sub.d/NOEXT"));
    ASSERT_TRUE(string2File(QByteArray("first"), bare, QStringLiteral("BAK")));
    ASSERT_TRUE(string2File(QByteArray("second"), bare, QStringLiteral("BAK")));
    EXPECT_EQ(file2String(bare + QStringLiteral(".BAK")), QByteArray("first"));
    EXPECT_FALSE(string2File(QByteArray(), file));
    EXPECT_EQ(file2String(file), QByteArray("new"));

    QByteArray bytes(1000, '\0');
    bytes[500] = 'x';
    ASSERT_TRUE(string2File(bytes, file));
    EXPECT_EQ(file2String(file), bytes);
    EXPECT_EQ(file2String(program.file(QStringLiteral("missing"))), QByteArray());
    EXPECT_EQ(file2String(program.file(QStringLiteral("sub"))), QByteArray());
}

TEST(WholeFileTest, FailedWriteKeepsTheOldFile) {
    test::TempProgramFolder program;
    const QString folder = program.file(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Logbuch.CFG");
    ASSERT_TRUE(string2File(QByteArray("settings"), file));
    if (!test::makeFolderReadOnly(folder)) GTEST_SKIP() << "cannot make a folder read-only here";
    const bool written = string2File(QByteArray("changed"), file, QStringLiteral("BAK"));
    test::makeFolderWritable(folder);
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Logbuch.BAK")));
    EXPECT_EQ(file2String(file), QByteArray("settings"));
}

}  // namespace
}  // namespace vs
