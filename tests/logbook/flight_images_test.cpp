// Pictures and attached files of a flight: names, resizing, counts, the reference list and
// the mirroring of a flight's files between two folders.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "logbook/flight_images.h"
#include "logbook/logbuch.h"
#include "persistence/file_list.h"
#include "test_support.h"

namespace vs {
namespace {

// The flight's files begin with this ID followed by a dot, which is how they are found in the
// folder.
constexpr char kId[] = "2024050110001100";

// Size and fill byte are all that matters: the code under test compares sizes, and the fill letter
// shows the tests whose content survived.
void writeFile(const QString& path, qint64 bytes, char fill = 'x') {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, fill));
}

QString photo(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value.
    EXPECT_TRUE(image.save(path, "JPEG"));
    return path;
}

class FlightImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbuchServices() = LogbuchServices();
        // A global setting that one test switches on and TearDown() does not reset, so it has to
        // be set here before each test.
        logbuchSettings().noCheckImageSizes = false;
        setPendingLogbookChange(false);
        setMainLogbuch(logbook);
        logbook->setActualPath(dir.path() + "/Flugbuch.XML");
        folder = logbook->extDataDir();
        flight->setId(kId);
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        setPendingLogbookChange(false);
    }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QTemporaryDir dir;
    // Kept apart from the logbook's directory, so that the pictures added come from outside its
    // folder.
    QTemporaryDir pictures;
    LogbuchPtr logbook = Logbuch::create();
    FlightPtr flight = Flight::create();
    QString folder;
};

TEST_F(FlightImagesTest, ReferenceListKnowsItsFileAndRefusesDoubles) {
    const auto list = imageRefs(*flight);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->fullPath(), folder + kId + ".extimages");
    EXPECT_EQ(imageRefs(*flight), list);  // loaded once

    const QString picture = pictures.path() + "/far.jpg";
    // With true as last argument the picture is not copied but entered in the list, and the list's
    // path is returned. An empty string means that nothing was added, as for the repeated path
    // below.
    EXPECT_EQ(addImage(*flight, picture, std::nullopt, true), list->fullPath());
    EXPECT_EQ(addImage(*flight, picture, std::nullopt, true), QString());
    // Writes the list to disk; the second flight object below has nothing else to read it from.
    ASSERT_TRUE(list->flush());

    // Read back by another flight object, even when the file recorded another place.
    auto again = Flight::create();
    again->setId(kId);
    const auto loaded = imageRefs(*again);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count(), 1);
    EXPECT_EQ(loaded->fullPath(), folder + kId + ".extimages");
}

TEST_F(FlightImagesTest, PictureIsStoredUnderItsNameAndSize) {
    const QString landscape = photo(pictures.path() + "/Summit.jpg", 3000, 2000);
    const QString target = addImage(*flight, landscape, QSize(800, 600), false);
    // The name is made of the ID, the picture's name in capitals and the size asked for, not the
    // size reached.
    EXPECT_EQ(target, folder + kId + ".SUMMIT.800X600.JPG");
    QImageReader stored(target);
    EXPECT_EQ(stored.format(), QByteArray("jpeg"));
    // Scaled to the width of 800: 2000 * 800 / 3000 gives 533 after rounding.
    EXPECT_EQ(stored.size(), QSize(800, 533));

    // The same picture again changes nothing.
    EXPECT_EQ(addImage(*flight, landscape, QSize(800, 600), false), QString());

    const QString portrait = photo(pictures.path() + "/tower.jpg", 2000, 3000);
    // The width decides for upright pictures too: 3000 * 800 / 2000 gives 1200, well beyond the
    // 600 asked for.
    EXPECT_EQ(QImageReader(addImage(*flight, portrait, QSize(800, 600), false)).size(),
              QSize(800, 1200));

    // Without a size the file is copied as it is.
    const QString copied = addImage(*flight, portrait, std::nullopt, false);
    EXPECT_EQ(copied, folder + kId + ".TOWER.JPG");
    EXPECT_EQ(QFileInfo(copied).size(), QFileInfo(portrait).size());
    EXPECT_EQ(QImageReader(copied).size(), QSize(2000, 3000));
}

TEST_F(FlightImagesTest, MapHardCopyImagesAndTheirCount) {
    flight->setIgc("X1.IGC");
    EXPECT_TRUE(smallMapFileName(*flight).isEmpty());  // no IGC file
    writeFile(folder + "X1.IGC", 10);
    EXPECT_EQ(smallMapFileName(*flight), folder + kId + ".mapsmall.jpg");

    // Too small to pass for a map picture, as the next checks show, yet it is counted as a file.
    // The 10001 bytes written later are enough.
    writeFile(folder + kId + ".mapsmall.jpg", 9000);
    EXPECT_FALSE(hasMapHardCopy(*flight));
    EXPECT_FALSE(hasImages(*flight));
    EXPECT_EQ(attachedPictureImage(*flight), QStringLiteral("BMPNONE"));
    EXPECT_EQ(flight->fileCount(), 1);
    EXPECT_TRUE(pendingLogbookChange());  // no main window yet

    writeFile(folder + kId + ".mapsmall.jpg", 10001);
    writeFile(folder + kId + ".A.JPG", 5000);
    // Differs from ours by one digit before the dot; a bare prefix comparison would count it as
    // well.
    writeFile(folder + kId + "0.OTHER.JPG", 5000);  // another flight's identity
    int changes = 0;
    // Once this service is set, a change is reported through it instead of being remembered as
    // pending.
    logbuchServices().setChange = [&](bool) { ++changes; };
    EXPECT_EQ(attachedPictureImage(*flight), QStringLiteral("BMPPHOTOPLUS"));
    EXPECT_EQ(flight->fileCount(), 2);
    // The map's 10001 bytes and the 5000 of the one picture; the other flight's file is left out.
    EXPECT_EQ(flight->fileSize(), 15001.0);
    EXPECT_EQ(changes, 1);
    // Asking for the symbol also refreshes count and size, but a change is reported only when they
    // differ from the stored ones.
    EXPECT_EQ(attachedPictureImage(*flight), QStringLiteral("BMPPHOTOPLUS"));
    EXPECT_EQ(changes, 1);  // nothing new

    QFile::remove(folder + kId + ".mapsmall.jpg");
    EXPECT_EQ(attachedPictureImage(*flight), QStringLiteral("BMPPHOTOLIGHT"));
    // With the check switched off the stored figures are not refreshed: the second picture exists,
    // but the count stays at 1.
    logbuchSettings().noCheckImageSizes = true;
    writeFile(folder + kId + ".B.JPG", 5000);
    attachedPictureImage(*flight);
    EXPECT_EQ(flight->fileCount(), 1);
}

TEST_F(FlightImagesTest, FormattedFileSize) {
    EXPECT_EQ(formattedFileSize(*flight), QString());
    flight->setFileCount(12);
    flight->setFileSize(3500000);
    // The size is given in units of 1048576 bytes with one decimal: 3500000 / 1048576 is about
    // 3.34. The count is padded to two places, as the single digit below shows.
    EXPECT_EQ(formattedFileSize(*flight), QStringLiteral("12/3.3"));
    flight->setFileCount(3);
    flight->setFileSize(1.2 * 1048576);
    EXPECT_EQ(formattedFileSize(*flight), QStringLiteral(" 3/1.2"));
    EXPECT_EQ(flight->property("FORMATTEDFILESIZE").toString(), QStringLiteral(" 3/1.2"));
}

TEST_F(FlightImagesTest, MirroringTouchesOnlyTheFlightsOwnFiles) {
    QTemporaryDir other;
    const QString source = folder;
    const QString target = other.path() + "/";
    flight->setIgc("X1.IGC");
    flight->setKml("X1.KML");
    writeFile(source + "X1.IGC", 100, 'i');
    writeFile(source + "X1.KML", 100, 'k');
    writeFile(source + kId + ".NEW.JPG", 10, 'n');
    writeFile(source + kId + ".SAME.JPG", 10, 's');
    writeFile(source + kId + ".CHANGED.JPG", 20, 'c');
    // Same length but other content, so that the check below can tell whether the file was copied
    // over.
    writeFile(target + kId + ".SAME.JPG", 10, 'o');
    writeFile(target + kId + ".CHANGED.JPG", 10, 'o');
    // Has no counterpart in the source and is therefore to be deleted from the target.
    writeFile(target + kId + ".GONE.JPG", 10, 'g');
    writeFile(target + kId + "9.OTHER.JPG", 10, 'x');  // a flight whose ID begins with ours

    QVariantList failed;
    copyAdditionalFiles(*flight, source, target, false, true, failed, nullptr);
    EXPECT_TRUE(failed.isEmpty());
    QStringList names = QDir(target).entryList(QDir::Files);
    // Both lists are sorted the same way, because the order of the directory listing may differ
    // from that of QStringList.
    names.sort();
    QStringList expected{"X1.IGC",
                         "X1.KML",
                         QString(kId) + ".CHANGED.JPG",
                         QString(kId) + ".NEW.JPG",
                         QString(kId) + ".SAME.JPG",
                         QString(kId) + "9.OTHER.JPG"};
    expected.sort();
    EXPECT_EQ(names, expected);
    QFile same(target + kId + ".SAME.JPG");
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    EXPECT_EQ(same.readAll(), QByteArray(10, 'o'));  // same size: left alone
    EXPECT_EQ(QFileInfo(target + kId + ".CHANGED.JPG").size(), 20);

    // Without files only IGC and KML travel, and an IGC in place is kept unless forced.
    writeFile(source + "X1.IGC", 200, 'j');
    copyAdditionalFiles(*flight, source, target, false, false, failed, nullptr);
    EXPECT_EQ(QFileInfo(target + "X1.IGC").size(), 100);
    copyAdditionalFiles(*flight, source, target, true, false, failed, nullptr);
    EXPECT_EQ(QFileInfo(target + "X1.IGC").size(), 200);
}

}  // namespace
}  // namespace vs
