#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/file_copy.h"
#include "foundation/texts.h"
#include "test_support.h"

namespace vs {
namespace {

class FileCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        savedTexts_ = currentTexts();
        TextTable table;
        table.loadFromText(QStringLiteral("30004\tcopy %1 to %2 failed\n"));
        setCurrentTexts(table);
    }
    void TearDown() override { setCurrentTexts(savedTexts_); }

    QString path(const QString& relative) const {
        return dir_.path() + QLatin1Char('/') + relative;
    }

    QString file(const QString& relative, const QByteArray& content,
                 const QDateTime& modified = {}) const {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.flush();  // else closing writes later and sets the time again
        if (modified.isValid()) {
            EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        return p;
    }
    static QByteArray content(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QDateTime modified(const QString& p) { return QFileInfo(p).lastModified(); }

    QTemporaryDir dir_;
    test::ScriptedUi ui_;
    TextTable savedTexts_;
};

const QDateTime kMay3(QDate(2024, 5, 3), QTime(9, 5, 7));

TEST_F(FileCopyTest, FCopyCreatesTheFolderAndKeepsTheModificationTime) {
    const QString source = file(QStringLiteral("s.igc"), "IGC data", kMay3);
    const QString target = path("new/deeper/t.igc");
    EXPECT_TRUE(fCopy(source, target));
    EXPECT_EQ(content(target), "IGC data");
    EXPECT_EQ(modified(target), kMay3);
    EXPECT_TRUE(ui_.boxes.isEmpty());
    // No temporary file is left beside the copy.
    EXPECT_EQ(QDir(path("new/deeper")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.igc"});

    // An existing target is replaced, also a read-only one.
    const QString newer = file(QStringLiteral("s2.igc"), "second");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));
    EXPECT_TRUE(fCopy(newer, target));
    EXPECT_EQ(content(target), "second");
}

TEST_F(FileCopyTest, FCopyReportsFailures) {
    EXPECT_FALSE(fCopy(path("missing"), path("t.txt"), true));
    EXPECT_TRUE(ui_.boxes.isEmpty());

    EXPECT_FALSE(fCopy(path("missing"), path("t.txt")));
    ASSERT_EQ(ui_.boxes.size(), 1);
    EXPECT_EQ(ui_.boxes[0].text, QStringLiteral("copy ") + path("missing") +
                                     QStringLiteral(" to ") + path("t.txt") +
                                     QStringLiteral(" failed\r\n") + lastDosError().mid(1));
    EXPECT_FALSE(QFileInfo::exists(path("t.txt")));

    // A folder in the target's place stays and the copy fails.
    const QString source = file(QStringLiteral("s.txt"), "s");
    QDir().mkpath(path("occupied/inner"));
    EXPECT_FALSE(fCopy(source, path("occupied"), true));
    EXPECT_TRUE(QFileInfo(path("occupied/inner")).isDir());
}

TEST_F(FileCopyTest, LastDosErrorDescribesTheLastFailure) {
    const QString source = file(QStringLiteral("s.txt"), "s");
    EXPECT_FALSE(fCopy(path("missing"), path("t.txt"), true));
    const QString error = lastDosError();
    EXPECT_TRUE(error.startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(error.endsWith(QStringLiteral(" (2)"))) << error.toStdString();  // ENOENT
    EXPECT_TRUE(fCopy(source, path("t.txt"), true));
    EXPECT_EQ(lastDosError(), QString());
}

TEST_F(FileCopyTest, FCopySafeOnlyIfChanged) {
    QVariantList failed;
    const QString source = file(QStringLiteral("log.xml"), "12345", kMay3);
    const QString target = path("sync/log.xml");

    EXPECT_TRUE(fCopySafe(source, target, failed, true));   // target missing
    EXPECT_FALSE(fCopySafe(source, target, failed, true));  // alike now
    EXPECT_TRUE(fCopySafe(source, target, failed, false));  // asked to copy anyway

    // Same day, same size, another time of day: a change, copied.
    file(QStringLiteral("log.xml"), "54321", kMay3.addSecs(3600));
    EXPECT_TRUE(fCopySafe(source, target, failed, true));
    EXPECT_EQ(content(target), "54321");

    // Another size on the same time: copied.
    file(QStringLiteral("log.xml"), "123456", kMay3.addSecs(3600));
    EXPECT_TRUE(fCopySafe(source, target, failed, true));

    // A target up to two seconds older (a FAT stick's step) looks alike.
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadWrite));
    ASSERT_TRUE(t.setFileTime(kMay3.addSecs(3599), QFileDevice::FileModificationTime));
    t.close();
    EXPECT_FALSE(fCopySafe(source, target, failed, true));
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(FileCopyTest, FCopySafeCollectsFailedPairs) {
    QVariantList failed;
    EXPECT_FALSE(fCopySafe(path("missing"), path("t"), failed));
    EXPECT_TRUE(failed.isEmpty());  // a missing source is no failed copy

    const QString source = file(QStringLiteral("s.jpg"), "jpg");
    QDir().mkpath(path("a.jpg/x"));
    QDir().mkpath(path("b.jpg/x"));
    EXPECT_FALSE(fCopySafe(source, path("a.jpg"), failed));
    EXPECT_FALSE(fCopySafe(source, path("b.jpg"), failed));
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[1].toList(), (QVariantList{source, path("b.jpg")}));
    EXPECT_TRUE(ui_.boxes.isEmpty());

    const QString readOnly = file(QStringLiteral("ro.jpg"), "old");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    EXPECT_TRUE(fCopySafe(source, readOnly, failed));
    EXPECT_EQ(content(readOnly), "jpg");
}

TEST_F(FileCopyTest, IsNewerComparesTimeStamps) {
    const QString older = file(QStringLiteral("older"), "o", kMay3);
    const QString newer = file(QStringLiteral("newer"), "n", kMay3.addSecs(1));
    const QString same = file(QStringLiteral("same"), "s", kMay3);
    const struct {
        QString source, target;
        bool expected;
    } cases[] = {
        {newer, QString(), true},
        {newer, path("missing"), true},
        {path("missing"), path("gone"), false},
        {newer, older, true},
        {older, newer, false},
        {older, same, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewer(c.source, c.target), c.expected)
            << c.source.toStdString() << " " << c.target.toStdString();
}

TEST_F(FileCopyTest, CopyNewerCopiesOnlyNewerSources) {
    const QString source = file(QStringLiteral("overlay.png"), "new", kMay3.addDays(1));
    const QString target = path("remote/cache/overlay.png");
    EXPECT_TRUE(copyNewer(source, target));
    EXPECT_EQ(modified(target), kMay3.addDays(1));
    EXPECT_FALSE(copyNewer(source, target));  // equal now

    file(QStringLiteral("remote/cache/overlay.png"), "newest", kMay3.addDays(2));
    EXPECT_FALSE(copyNewer(source, target));
    EXPECT_EQ(content(target), "newest");
}

TEST_F(FileCopyTest, FileDateTimeSizeAndStamp) {
    const QString f = file(QStringLiteral("f.igc"), "12345", kMay3);
    EXPECT_EQ(fileDate(f), QDate(2024, 5, 3));
    EXPECT_EQ(fileTime(f), QStringLiteral("09:05:07"));
    EXPECT_EQ(fileSize(f), 5);
    EXPECT_EQ(fileTimeStamp(f), QStringLiteral("20240503090507"));

    const QString missing = path("missing");
    EXPECT_FALSE(fileDate(missing).isValid());
    EXPECT_EQ(fileTime(missing), QString());
    EXPECT_EQ(fileSize(missing), 0);
    EXPECT_EQ(fileTimeStamp(missing), QString(14, QLatin1Char(' ')));
}

TEST_F(FileCopyTest, TouchFileSetsTheLocalTime) {
    const QString f = file(QStringLiteral("t.igc"), "x", kMay3);
    const QDate day(2023, 7, 14);
    const struct {
        QString time;
        QTime expected;
    } cases[] = {
        {QStringLiteral("14:30:15"), QTime(14, 30, 15)},
        {QStringLiteral("143015"), QTime(14, 30, 15)},
        {QStringLiteral("1430"), QTime(14, 30, 0)},  // seconds left out are 0
        {QStringLiteral("14:30"), QTime(14, 30, 0)},
    };
    for (const auto& c : cases) {
        touchFile(f, day, c.time);
        EXPECT_EQ(modified(f), QDateTime(day, c.expected)) << c.time.toStdString();
    }

    // An impossible time changes nothing.
    touchFile(f, day, QStringLiteral("2561"));
    touchFile(f, day, QStringLiteral("ab:cd"));
    EXPECT_EQ(modified(f), QDateTime(day, QTime(14, 30, 0)));

    // Defaults: today, now.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    touchFile(f);
    EXPECT_GE(modified(f), before);
    EXPECT_LE(modified(f), QDateTime::currentDateTime().addSecs(1));

    touchFile(path("missing"), day, QStringLiteral("12:00:00"));
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(FileCopyTest, TouchFileSetsTheAccessTimeOnlyWhenAsked) {
    const QString f = file(QStringLiteral("a.igc"), "x");
    const auto accessTime = [&] {
        struct stat st;
        ::stat(QFile::encodeName(f).constData(), &st);
        return st.st_atim.tv_sec;
    };
    const QDate day(2020, 1, 2);
    const qint64 stamp = QDateTime(day, QTime(3, 4, 5)).toSecsSinceEpoch();
    const time_t before = accessTime();
    touchFile(f, day, QStringLiteral("03:04:05"));
    EXPECT_EQ(accessTime(), before);
    touchFile(f, day, QStringLiteral("03:04:05"), true);
    EXPECT_EQ(accessTime(), stamp);
    EXPECT_EQ(modified(f).toSecsSinceEpoch(), stamp);
}

}  // namespace
}  // namespace vs
