// A flight's IGC and KML files, the flight-of-day renames, the fill of the flight-file
// folder, the orphan clean-up and the upload of a flight.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "test_support.h"

namespace vs {
namespace {

// Creates the folder on the way and replaces the content of an existing file.
void writeFlightFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A missing file reads as empty, so comparing with a text that is not empty also proves that the
// file exists.
QByteArray readFlightFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The flight belongs to no logbook yet; add() puts it into one where a test needs that.
FlightPtr flightWithFiles(const QString& id, const QString& igc = QString(),
                          const QString& kml = QString()) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(QDate(2024, 5, 1));
    f->setIgc(igc);
    f->setKml(kml);
    return f;
}

// Each test gets a main logbook in a temporary folder, and the flight-file folder follows from the
// logbook's path: Flugbuch.XML has its files in Flugbuch/. The functions under test find that
// folder through the main logbook.
class FlightFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbuchServices() = LogbuchServices();
        setMainLogbuch(logbook);
        logbook->setActualPath(dir.path() + "/Flugbuch.XML");
        folder = logbook->extDataDir();
        ASSERT_EQ(folder, dir.path() + "/Flugbuch/");
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        // Drops callbacks a test has set, such as the upload one, which refers to a local variable
        // of the test body that no longer exists here.
        logbuchServices() = LogbuchServices();
    }
    // Sorted with capitals before small letters, so "X3.KML" comes before "x3.igc" in the expected
    // lists.
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    FlightPtr add(const FlightPtr& f) {
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QTemporaryDir dir;
    LogbuchPtr logbook = Logbuch::create();
    QString folder;
};

TEST_F(FlightFilesTest, IgcPathsStayInsideTheFolderUnlessAbsolute) {
    EXPECT_EQ(flightFileFolder(), folder);
    EXPECT_EQ(igcFullPath(*flightWithFiles("A", "X1.IGC")), folder + "X1.IGC");
    EXPECT_EQ(igcFullPath(*flightWithFiles("A")), folder);
    // Folders in a relative name are dropped with either kind of slash, and a drive letter counts
    // as such a folder. Just the last part is looked up in the flight-file folder.
    EXPECT_EQ(igcFullPath(*flightWithFiles("A", "../../etc/X1.IGC")), folder + "X1.IGC");
    EXPECT_EQ(igcFullPath(*flightWithFiles("A", "..\\..\\X1.IGC")), folder + "X1.IGC");
    EXPECT_EQ(igcFullPath(*flightWithFiles("A", "C:\\Flights\\X1.IGC")), folder + "X1.IGC");
    EXPECT_EQ(igcFullPath(*flightWithFiles("A", "/data/tracks/X1.IGC")), "/data/tracks/X1.IGC");

    EXPECT_FALSE(hasIgc(*flightWithFiles("A", "X1.IGC")));
    writeFlightFile(folder + "X1.IGC");
    EXPECT_TRUE(hasIgc(*flightWithFiles("A", "X1.IGC")));
    // ".." names a folder, which does not count as an IGC file.
    EXPECT_FALSE(hasIgc(*flightWithFiles("A", "..")));
    EXPECT_FALSE(hasIgc(*flightWithFiles("A")));

    auto f = flightWithFiles("A", "X1.IGC");
    EXPECT_EQ(f->property("IGCFULLPATH").toString(), folder + "X1.IGC");
    EXPECT_TRUE(f->property("HASIGC").toBool());
}

TEST_F(FlightFilesTest, FlightOfDayRenames) {
    struct Case {
        const char* igc;
        bool increase;
        QStringList present;   // besides the flight's own file
        const char* expected;  // nullptr: refused
    };
    // The last character before the extension is stepped, and taken names are skipped whatever
    // their case: A1 goes up to A3 when flight-a2.igc exists. Down ends at 1 for digits, so A1 is
    // refused, and A2 too when A1 is taken. Z has nothing above it. A name ending in _ starts at
    // 1, which is taken here, so it becomes FLIGHT2.
    const Case cases[] = {
        {"FLIGHT-A1.IGC", false, {}, nullptr},
        {"FLIGHT-A1.IGC", true, {}, "FLIGHT-A2.IGC"},
        {"FLIGHT-A1.IGC", true, {"flight-a2.igc"}, "FLIGHT-A3.IGC"},
        {"flight-a1.igc", true, {}, "FLIGHT-A2.IGC"},
        {"FLIGHT-AC.IGC", false, {"FLIGHT-AB.IGC"}, "FLIGHT-AA.IGC"},
        {"FLIGHT-AZ.IGC", true, {}, nullptr},
        {"FLIGHT-A0.IGC", false, {}, nullptr},
        {"FLIGHT-A0.IGC", true, {}, "FLIGHT-A1.IGC"},
        {"FLIGHT_.IGC", true, {"FLIGHT1.IGC"}, "FLIGHT2.IGC"},
        {"FLIGHT-A2.IGC", false, {"FLIGHT-A1.IGC"}, nullptr},
    };
    for (const Case& c : cases) {
        // Files left by the case before would count as taken names.
        for (const QString& name : files()) QFile::remove(folder + name);
        // The differing contents show which file ended up under which name, and that no other file
        // was overwritten.
        writeFlightFile(folder + c.igc, "track");
        for (const QString& name : c.present) writeFlightFile(folder + name, "other");
        auto f = flightWithFiles("A", c.igc);
        const bool renamed = c.increase ? increaseIgcName(*f) : decreaseIgcName(*f);
        SCOPED_TRACE(std::string(c.igc) + (c.increase ? " up" : " down"));
        EXPECT_EQ(renamed, c.expected != nullptr);
        EXPECT_EQ(f->igc(), c.expected ? QString(c.expected) : QString(c.igc));
        EXPECT_EQ(readFlightFile(folder + f->igc()), QByteArray("track"));
        for (const QString& name : c.present)
            EXPECT_EQ(readFlightFile(folder + name), QByteArray("other"));
    }
    auto missing = flightWithFiles("A", "NOFILE1.IGC");
    EXPECT_FALSE(increaseIgcName(*missing));
    EXPECT_FALSE(increaseIgcName(*flightWithFiles("A")));
}

TEST_F(FlightFilesTest, RenameTakesTheKmlFileAlong) {
    writeFlightFile(folder + "X1.IGC", "track");
    writeFlightFile(folder + "X1.KML", "map");
    // No flight names this file, so it does not block the new name: the flight's own map takes its
    // place.
    writeFlightFile(folder + "X2.KML", "orphan");
    auto f = add(flightWithFiles("A", "X1.IGC", "X1.KML"));
    ASSERT_TRUE(increaseIgcName(*f));
    EXPECT_EQ(f->igc(), QStringLiteral("X2.IGC"));
    EXPECT_EQ(f->kml(), QStringLiteral("X2.KML"));
    EXPECT_EQ(readFlightFile(folder + "X2.KML"), QByteArray("map"));
    EXPECT_FALSE(QFileInfo::exists(folder + "X1.KML"));

    // A KML name whose file is missing is dropped; a KML that another flight names stays.
    writeFlightFile(folder + "X3.KML", "other flight's map");
    add(flightWithFiles("B", "OTHER.IGC", "X3.KML"));
    f->setKml("GONE.KML");
    ASSERT_TRUE(increaseIgcName(*f));
    EXPECT_EQ(f->igc(), QStringLiteral("X3.IGC"));
    EXPECT_TRUE(f->kml().isEmpty());
    EXPECT_EQ(readFlightFile(folder + "X3.KML"), QByteArray("other flight's map"));
}

// The logbook file names the old names until it is written: given up unsaved, the files get
// them back (a name stepped twice through the name between); once written, the new ones stay.
TEST_F(FlightFilesTest, RenamesNotSavedAreTakenBackWithTheLogbook) {
    writeFlightFile(folder + "x3.igc", "track");
    writeFlightFile(folder + "X3.KML", "map");
    auto f = add(flightWithFiles("A", "x3.igc", "X3.KML"));
    // Two steps, x3.igc to X2.IGC to X1.IGC. Taking them back has to lead to the first name,
    // including its small letters, and not to the one in between.
    ASSERT_TRUE(decreaseIgcName(*f));
    ASSERT_TRUE(decreaseIgcName(*f));
    EXPECT_EQ(files(), QStringList({"X1.IGC", "X1.KML"}));
    logbook->removeUnsavedFlightFiles();
    EXPECT_EQ(files(), QStringList({"X3.KML", "x3.igc"}));
    EXPECT_EQ(readFlightFile(folder + "x3.igc"), QByteArray("track"));

    // Written after the step: the file names what the logbook file says.
    f->setIgc("x3.igc");
    f->setKml("X3.KML");
    // From X3 to X4. Writing the logbook afterwards settles the new names, so the removal call
    // that follows has nothing to take back.
    ASSERT_TRUE(increaseIgcName(*f));
    ASSERT_TRUE(logbook->writeToFile({}, false));
    logbook->removeUnsavedFlightFiles();
    EXPECT_EQ(files(), QStringList({"X4.IGC", "X4.KML"}));
    EXPECT_EQ(Logbuch::readFile(logbook->actualPath())->flights().value(0)->igc(), QStringLiteral("X4.IGC"));
}

TEST_F(FlightFilesTest, AbsoluteIgcIsReadButNeverRenamed) {
    QTemporaryDir outside;
    const QString path = outside.path() + "/X1.IGC";
    writeFlightFile(path, "elsewhere");
    // A file of the same name inside the folder shows that the absolute path is not cut down to
    // its file name and the wrong file renamed.
    writeFlightFile(folder + "X1.IGC", "inside");
    auto f = flightWithFiles("A", path);
    EXPECT_EQ(igcFullPath(*f), path);
    EXPECT_FALSE(increaseIgcName(*f));
    EXPECT_EQ(f->igc(), path);
    EXPECT_EQ(readFlightFile(path), QByteArray("elsewhere"));
    EXPECT_TRUE(QFileInfo::exists(folder + "X1.IGC"));
}

TEST_F(FlightFilesTest, RefusedRenameChangesNoName) {
    writeFlightFile(folder + "X1.IGC", "track");
    writeFlightFile(folder + "X1.KML", "map");
    auto f = flightWithFiles("A", "X1.IGC", "X1.KML");
    // Some environments, such as a run as root, ignore the write protection; then a refused rename
    // cannot be produced.
    if (!test::makeFolderReadOnly(folder)) GTEST_SKIP() << "no read-only folder here";
    const bool renamed = increaseIgcName(*f);
    // Made writable before the checks, so the temporary folder can be removed whatever their
    // outcome.
    test::makeFolderWritable(folder);
    EXPECT_FALSE(renamed);
    EXPECT_EQ(f->igc(), QStringLiteral("X1.IGC"));
    EXPECT_EQ(f->kml(), QStringLiteral("X1.KML"));
    EXPECT_TRUE(QFileInfo::exists(folder + "X1.IGC"));
}

TEST_F(FlightFilesTest, OrphanCleanUpListsAndDeletesExactlyTheOrphans) {
    add(flightWithFiles("2024050110001100", "KEEP.IGC", "KEEP.KML"));
    add(flightWithFiles("20240502", "CASE.IGC"));
    // Six of the 13 are orphans: the three IBK files, OLD.KML, x*.IGC and 1999.PHOTO.JPG. case.igc
    // belongs to CASE.IGC because case is ignored, and the SUMMIT and mapsmall pictures belong to
    // flights by the id before the first dot. Files ending in jpeg or txt are left alone. The star
    // in x*.IGC has to be taken as part of the name, not as a pattern.
    for (const char* name :
         {"a.IBK", "b.IBK", "c.ibk", "KEEP.IGC", "case.igc", "KEEP.KML", "OLD.KML", "x*.IGC",
          "2024050110001100.SUMMIT.JPG", "20240502.mapsmall.jpg", "1999.PHOTO.JPG",
          "1999.photo.jpeg", "notes.txt"})
        writeFlightFile(folder + name, QByteArray(1000, 'x'));

    // Answering No still shows the full list but deletes nothing, and the result is 0.
    ui.answers = {mb::kIdNo};
    EXPECT_EQ(logbook->removeOrphanedIgcs(), 0);
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString html = ui.boxes[0].text;
    EXPECT_TRUE(html.startsWith("<b>OK</b> "));
    EXPECT_TRUE(html.contains("- 3 ")) << html.toStdString();
    EXPECT_TRUE(html.contains("- 0 ")) << html.toStdString();
    EXPECT_TRUE(html.contains(folder + "OLD.KML"));
    EXPECT_TRUE(html.contains(folder + "x*.IGC"));
    EXPECT_TRUE(html.contains(folder + "1999.PHOTO.JPG"));
    EXPECT_FALSE(html.contains("case.igc"));
    EXPECT_FALSE(html.contains("jpeg"));
    EXPECT_FALSE(html.contains("SUMMIT"));
    EXPECT_FALSE(html.contains("mapsmall"));
    // Six orphans of 1000 bytes are about 0.006 megabytes, shown rounded as 0.01.
    EXPECT_TRUE(html.endsWith(": 0.01 " + pdbTxt(98903))) << html.toStdString();
    EXPECT_EQ(files().size(), 13);  // cancelled: nothing deleted

    ui.answers = {mb::kIdYes};
    EXPECT_EQ(logbook->removeOrphanedIgcs(), 6);
    QStringList left = files();
    QStringList expected{"1999.photo.jpeg",
                         "20240502.mapsmall.jpg",
                         "2024050110001100.SUMMIT.JPG",
                         "case.igc",
                         "KEEP.IGC",
                         "KEEP.KML",
                         "notes.txt"};
    // Both lists go through the same sort, so the order in which they were put together does not
    // matter.
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);

    // Once the flight is gone its picture is an orphan.
    logbook->removeFlight(logbook->getFlight(1), false);
    ui.answers = {mb::kIdYes};
    // Empties the recorded boxes, so that index 0 below is the box of this run.
    ui.boxes.clear();
    logbook->removeOrphanedIgcs();
    EXPECT_TRUE(ui.boxes[0].text.contains("2024050110001100.SUMMIT.JPG"));
    EXPECT_FALSE(QFileInfo::exists(folder + "2024050110001100.SUMMIT.JPG"));
}

TEST_F(FlightFilesTest, FillingANewFolderFromTheDataFolder) {
    const QString data = dataDir();
    writeFlightFile(data + "A1.IGC", "igc from data");
    writeFlightFile(data + "A1.KML", "kml from data");
    writeFlightFile(data + "2024050110001100.PIC.JPG", "picture");
    // The id with one more character in front of the dot belongs to another flight and must not be
    // copied.
    writeFlightFile(data + "2024050110001100X.PIC.JPG", "not this flight's");
    auto other = Logbuch::create();
    // The new logbook becomes the main one, and its folder Other/ does not exist yet, which is the
    // condition for the first fill.
    setMainLogbuch(other);
    other->setActualPath(dir.path() + "/Other.XML");
    other->addFlight(flightWithFiles("2024050110001100", "A1.IGC", "A1.KML"), false, 0, true,
                     false);
    // A flight whose IGC file is not in the data folder must not keep the others from being
    // copied.
    other->addFlight(flightWithFiles("2", "MISSING.IGC"), false, 0, true, false);

    other->updateExtFiles();  // the folder is made by this call: filled
    const QString target = dir.path() + "/Other/";
    EXPECT_EQ(readFlightFile(target + "A1.IGC"), QByteArray("igc from data"));
    EXPECT_EQ(readFlightFile(target + "A1.KML"), QByteArray("kml from data"));
    EXPECT_EQ(readFlightFile(target + "2024050110001100.PIC.JPG"), QByteArray("picture"));
    EXPECT_FALSE(QFileInfo::exists(target + "2024050110001100X.PIC.JPG"));

    // The folder exists now: without a source nothing is copied.
    writeFlightFile(data + "A1.IGC", "newer igc");
    // Newer contents in the data folder show below which files are copied again and which stay as
    // they are.
    writeFlightFile(data + "2024050110001100.PIC.JPG", "newer picture");
    other->updateExtFiles();
    EXPECT_EQ(readFlightFile(target + "2024050110001100.PIC.JPG"), QByteArray("picture"));

    // With a source: IGC and KML files in place stay, the flight's own files are refreshed.
    other->updateExtFiles(data);
    // The source holds "newer igc" by now, so the old text proves that a track already in place is
    // not overwritten.
    EXPECT_EQ(readFlightFile(target + "A1.IGC"), QByteArray("igc from data"));
    EXPECT_EQ(readFlightFile(target + "2024050110001100.PIC.JPG"), QByteArray("newer picture"));
}

TEST_F(FlightFilesTest, UploadHandsTheIgcTextToTheDialog) {
    QStringList shown;
    // Stands in for the dialog and records name and text in turn, so an empty list means that the
    // dialog was not opened.
    logbuchServices().upload = [&](const QString& name, const QString& text) {
        shown << name << text;
    };
    uploadFlight(*flightWithFiles("A"));
    uploadFlight(*flightWithFiles("A", "MISSING.IGC"));
    EXPECT_TRUE(shown.isEmpty());
    writeFlightFile(folder + "X1.IGC", "AXXX\r\nB1200");
    uploadFlight(*flightWithFiles("A", "X1.IGC"));
    // The dialog gets the name without its extension and the text with its line ends unchanged.
    EXPECT_EQ(shown, (QStringList{"X1", "AXXX\r\nB1200"}));
}

}  // namespace
}  // namespace vs
