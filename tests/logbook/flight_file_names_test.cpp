/*
 * Checks which files of a folder flightFileNames returns for a flight's id, and that the answer
 * follows files being added and removed. The one folder is carried from step to step, and between
 * steps its modification time may be set back an hour, so the order of the calls matters.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

#include "logbook/flight_files.h"

namespace vs::test {
namespace {

void touchFlightFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The folder's modification time an hour back, as a folder left alone since looks.
void ageFolder(const QString& folder) {
    // The first entry is the access time, the second the modification time; both are set to the
    // same moment.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

TEST(FlightFileNames, AFlightsFilesByItsIdAnyCaseAndTheFolderChangesSeen) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // "F10.jpg" and "F1x.jpg" begin with F1 but have no dot right after it, and "F1" has no dot at
    // all, so none of them belongs to F1.
    for (const char* name : {"F1.jpg", "f1.TXT", "F10.jpg", "F1x.jpg", "Other.jpg", "F1"})
        touchFlightFile(folder + QLatin1String(name));
    const QStringList ownFiles{"F1.jpg", "f1.TXT"};
    EXPECT_EQ(flightFileNames(folder, "F1"), ownFiles);  // just changed: listed anew
    ageFolder(folder);
    EXPECT_EQ(flightFileNames(folder, "F1"), ownFiles);
    EXPECT_EQ(flightFileNames(folder, "f10"), QStringList{"F10.jpg"});
    EXPECT_TRUE(flightFileNames(folder, "F2").isEmpty());
    EXPECT_TRUE(flightFileNames(folder, "").isEmpty());

    touchFlightFile(folder + "F1.mapsmall.jpg");
    EXPECT_EQ(flightFileNames(folder, "F1"), (QStringList{"F1.jpg", "F1.mapsmall.jpg", "f1.TXT"}));
    ageFolder(folder);
    // Removing a file renews the folder's time, so the aged folder counts as changed again.
    ASSERT_TRUE(QFile::remove(folder + "F1.jpg"));
    EXPECT_EQ(flightFileNames(folder, "F1"), (QStringList{"F1.mapsmall.jpg", "f1.TXT"}));
    // Another folder, and back.
    QTemporaryDir other;
    EXPECT_TRUE(flightFileNames(other.path() + QLatin1Char('/'), "F1").isEmpty());
    ageFolder(folder);
    EXPECT_EQ(flightFileNames(folder, "F1"), (QStringList{"F1.mapsmall.jpg", "f1.TXT"}));
}

}  // namespace
}  // namespace vs::test
