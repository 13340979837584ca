#include "persistence/iv_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vs {
namespace {

class IvFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    static QByteArray readAll(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

TEST_F(IvFileTest, MissingFileOrFolderDoesNotOpen) {
    IvFile f;
    EXPECT_FALSE(f.openFile(path("missing.xml")));
    EXPECT_FALSE(f.fileOpen());
    EXPECT_NE(f.errorCode(), 0u);
    EXPECT_EQ(f.fileHandle(), -1);
    EXPECT_EQ(f.read(10), QString());
    EXPECT_TRUE(f.eof());

    EXPECT_FALSE(f.openFile(dir_.path()));
    EXPECT_NE(f.errorCode(), 0u);
}

TEST_F(IvFileTest, PathParts) {
    const QString p = write("A.XML", "x");
    IvFile f;
    ASSERT_TRUE(f.openFile(p));
    EXPECT_EQ(f.errorCode(), 0u);
    EXPECT_EQ(f.fileName(), "A.XML");
    EXPECT_EQ(f.filePath(), dir_.path() + "/");
    EXPECT_EQ(f.fullFileName(), p);
    EXPECT_GE(f.fileHandle(), 0);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.fileOpen());

    // Paths of Windows installations split the same way, even when they do not open.
    EXPECT_FALSE(f.openFile(QStringLiteral("D:\\DATA\\A.XML")));
    EXPECT_EQ(f.fileName(), "A.XML");
    EXPECT_EQ(f.filePath(), "D:\\DATA\\");
}

TEST_F(IvFileTest, PositionsAndSizes) {
    IvFile f;
    ASSERT_TRUE(f.openFile(write("p.bin", "0123456789")));
    EXPECT_EQ(f.goTo(4), 4);
    EXPECT_EQ(f.size(), 10);
    EXPECT_EQ(f.fileSize(), 10);
    EXPECT_EQ(f.position(), 4);
    EXPECT_EQ(f.read(3), "456");
    EXPECT_EQ(f.goTo(-2, 1), 5);
    EXPECT_EQ(f.goTo(-3, 2), 7);
    EXPECT_EQ(f.goBottom(), 10);
    EXPECT_TRUE(f.eof());
    f.goTop();
    EXPECT_FALSE(f.eof());
    char buffer[16] = {};
    EXPECT_EQ(f.readIntoPtr(buffer, sizeof buffer), 10);
    EXPECT_EQ(QByteArray(buffer, 10), "0123456789");
    EXPECT_EQ(f.setPosition(2), 2);
    EXPECT_EQ(f.currentPos(), 2);
}

TEST_F(IvFileTest, ReadLineHonoursTheLineSize) {
    const QByteArray longLine(300, 'L');
    const QByteArray exact(256, 'E');
    IvFile f;
    ASSERT_TRUE(f.openFile(write("lines.txt", longLine + "\r\n" + exact + "\r\nunix\nlast")));
    EXPECT_EQ(f.lineSize(), 256u);
    EXPECT_EQ(f.readLine(), QString(256, 'L'));
    EXPECT_EQ(f.readLine(), QString(44, 'L'));   // the rest of the long line
    EXPECT_EQ(f.readLine(), QString(256, 'E'));  // no empty line after a full one
    EXPECT_EQ(f.readLine(), "unix");
    EXPECT_EQ(f.readLine(), "last");
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.readLine(), QString());

    f.goTop();
    EXPECT_EQ(f.setLineSize(1000), 1000u);
    EXPECT_EQ(f.readLine(), QString(300, 'L'));
    // Opening again starts with the default line size.
    ASSERT_TRUE(f.openFile(path("lines.txt")));
    EXPECT_EQ(f.lineSize(), 256u);
}

TEST_F(IvFileTest, CreateEmptiesAndWritesWindows1252) {
    const QString p = write("out.txt", "old content that is long");
    IvFile f;
    ASSERT_TRUE(f.createFile(p));
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.write(QStringLiteral("Grüße €")), 7);
    f.writeLine(QStringLiteral("!"));
    f.commit();
    f.goTop();
    EXPECT_EQ(f.readLine(), QStringLiteral("Grüße €!"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(readAll(p),
              "Gr\xFC\xDF"
              "e \x80!\r\n");

    IvFile reader;
    ASSERT_TRUE(reader.openFile(p, IvFile::kRead | IvFile::kShareAll));
    EXPECT_EQ(reader.write(QByteArray("x")), -1);  // opened for reading only
}

TEST_F(IvFileTest, FileTimesRoundTrip) {
    IvFile f;
    ASSERT_TRUE(f.createFile(path("t.txt")));
    const QDate date(2023, 7, 14);
    for (int which : {IvFile::LastWriteTime, IvFile::LastAccessTime}) {
        ASSERT_TRUE(f.setFileTime(date, 45296.5, which)) << which;
        QDate d;
        double s = 0;
        f.getFileTime(d, s, which);
        EXPECT_EQ(d, date) << which;
        EXPECT_NEAR(s, 45296.5, 1e-7) << which;
    }
    // The date and time are taken as universal time.
    EXPECT_EQ(QFileInfo(path("t.txt")).lastModified().toUTC(),
              QDateTime(date, QTime(12, 34, 56, 500), Qt::UTC));

    EXPECT_FALSE(f.setFileTime(date, 0, IvFile::CreationTime));
    EXPECT_FALSE(f.setFileTime(date, 0, 9));
    QDate d;
    double s = 1;
    f.getFileTime(d, s, 9);
    EXPECT_EQ(d, QDate(1601, 1, 1));
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(QDate(1601, 1, 1).toJulianDay(), 2305814);
}

TEST_F(IvFileTest, OnlyReadOnlyIsAnAttributeOnLinux) {
    const QString p = write("attr.txt", "x");
    IvFile f;
    ASSERT_TRUE(f.openFile(p));
    EXPECT_EQ(f.attributes(), QString());
    EXPECT_TRUE(f.setFileAttribute(QStringLiteral("READONLY")));
    EXPECT_EQ(f.attributes(), "R");
    EXPECT_FALSE(QFileInfo(p).permissions() & QFileDevice::WriteOwner);
    // Every other attribute replaces read-only by writable.
    EXPECT_TRUE(f.setFileAttribute(QStringLiteral("hidden")));
    EXPECT_EQ(f.attributes(), QString());
    EXPECT_TRUE(f.setFileAttribute(QStringLiteral("READONLY")));
    EXPECT_TRUE(f.setFileAttribute(QStringLiteral("NORMAL")));
    EXPECT_TRUE(QFileInfo(p).permissions() & QFileDevice::WriteOwner);
    EXPECT_FALSE(f.setFileAttribute(QStringLiteral("COMPRESSED")));
    EXPECT_EQ(f.timeLastModified().size(), 8);
}

}  // namespace
}  // namespace vs
