// The maintainer's descriptor of a version's update items: the four items in order, the
// dates and sizes of this installation's copies, and a missing copy.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "online/download.h"
#include "mainwindow/download_descriptor.h"

namespace vs {
namespace {

TEST(DownloadDescriptor, TheFourItemsOfThisInstallation) {
    QTemporaryDir program, data;
    QFile pdf(QDir(program.path()).filePath("LB.PDF"));  // an older installation's capitals
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(QByteArray(3 * 1048576 / 2, 'x'));
    pdf.close();
    QFile places(QDir(data.path()).filePath("Locations.ONLINE.LOC"));
    ASSERT_TRUE(places.open(QIODevice::WriteOnly));
    places.close();
    const QString today = QDate::currentDate().toString("yyyyMMdd");

    const QString path = writeDownloadDescriptor(program.path(), data.path(), "1.8.067");
    EXPECT_EQ(path, QDir(program.path()).filePath("Logbuch.18067"));
    // The service hands the file out as it stands: the update check must read it back.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto items = readDownloadItems(QString::fromLatin1(written.readAll()));
    ASSERT_TRUE(items && items->size() == 4);
    const QList<std::shared_ptr<Download>>& d = *items;
    EXPECT_TRUE(std::dynamic_pointer_cast<DownloadProgram>(d[0]));
    EXPECT_EQ(d[0]->fullUrl, "%download%/LogbuchUpdate18067.exe");
    EXPECT_EQ(d[0]->localFile, "%workdir%renewlogbuch.exe");
    EXPECT_EQ(d[0]->description, "Volatiscriptor Version 1.8.067");
    EXPECT_EQ(d[0]->version, "1.8.067");
    EXPECT_FALSE(d[0]->optional);
    EXPECT_TRUE(std::dynamic_pointer_cast<DownloadNewer>(d[1]));
    EXPECT_EQ(d[1]->localFile, "%datadir%Locations.ONLINE.LOC");
    EXPECT_EQ(d[1]->version, today);
    EXPECT_EQ(d[2]->fullUrl, "%download%/LB.pdf");
    EXPECT_EQ(d[2]->description, "Referenzhandbuch deutsch (PDF, 1.50 MB)");
    EXPECT_EQ(d[2]->version, today);
    EXPECT_TRUE(d[2]->optional);
    // No help file here: no date, no size.
    EXPECT_EQ(d[3]->description, "F1-Hilfedatei deutsch (CHM, 0.00 MB)");
    EXPECT_TRUE(d[3]->version.trimmed().isEmpty());

    EXPECT_TRUE(writeDownloadDescriptor(program.path() + "/missing/folder", data.path(), "1.8.067").isEmpty());
}

}  // namespace
}  // namespace vs
