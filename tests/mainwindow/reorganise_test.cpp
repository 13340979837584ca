// The clean-ups of the data folder: logbooks given their flight-file folders with the loose
// files cleared away, unreadable files set aside by name, old logs deleted while this run's
// error file and the newest log stay.

#include <QDir>
#include <QFile>

#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "persistence/object_writer.h"
#include "places/location_list.h"
#include "window_fixture.h"
#include "document/reorganise.h"

namespace vs {
namespace {

class Reorganise : public test::WindowFixture {};

TEST_F(Reorganise, LogbooksTakeTheirLooseFilesAndTheRestIsClearedAway) {
    auto old = Logbuch::create();
    auto f = Flight::create();
    f->setFlightDate(QDate(2012, 6, 1));
    f->setTimeStart("12:00");
    f->setId("2012060112001300");
    f->setIgc("a.igc");
    old->addFlight(f, false, 0, true, true);
    old->setActualPath(data("Alt.XML"));
    ASSERT_TRUE(old->writeToFile({}, false));
    QDir(data("Alt")).removeRecursively();
    ASSERT_TRUE(test::writeFile(data("a.igc"), "AXXX loose track\r\n"));
    ASSERT_TRUE(test::writeFile(data("a.KML"), "<kml/>"));
    ASSERT_TRUE(test::writeFile(data("b.ibk"), "x"));
    ASSERT_TRUE(test::writeFile(data("junk.XML"), "not an object file"));
    // The print file: XML, but no logbook.
    ASSERT_TRUE(test::writeFile(data("out.xml"), "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" "
                                                 "href=\"out.xsl\"?><FLUGBUCH><FLUG/></FLUGBUCH>"));
    ASSERT_TRUE(test::writeFile(data("old_error_x.XML"), "skipped"));
    ASSERT_TRUE(test::writeFile(program.path() + "outside.igc", "stays"));

    // No: nothing happens.
    ui.answers = {mb::kIdNo};
    EXPECT_EQ(reorganizeExtFiles(), -1);
    EXPECT_TRUE(QFileInfo::exists(data("a.KML")));

    ui.answers = {mb::kIdYes};
    window->runCommand("ReorganizeExtFiles");
    EXPECT_TRUE(QFileInfo::exists(data("Alt/a.igc")));
    EXPECT_FALSE(QFileInfo::exists(data("a.igc")));
    EXPECT_TRUE(QFileInfo::exists(program.path() + "ExtFileBackup/a.igc"));
    EXPECT_FALSE(QFileInfo::exists(data("a.KML")));
    EXPECT_FALSE(QFileInfo::exists(data("b.ibk")));
    // Files that hold no logbook keep their names.
    EXPECT_TRUE(QFileInfo::exists(data("junk.XML")));
    EXPECT_TRUE(QFileInfo::exists(data("out.xml")));
    EXPECT_FALSE(QFileInfo::exists(data("_error_out.xml")));
    // The run ends with what it did: the logbooks, the files left alone (the program's own
    // among them), the track moved, the files deleted.
    const QString backup = QDir::toNativeSeparators(program.path() + "ExtFileBackup");
    const QString report = ui.boxes.last().text;
    for (const QString& part :
         QStringList{pdbTxt(98783) + "\n\n" + pdbTxt1(98784, "2") + "\n  Alt.XML\n  Flugbuch.XML\n\n",
          "\n  junk.XML\n  out.xml", "\n\n" + pdbTxt2(98787, backup, "1") + "\n  a.igc\n\n",
          "\n\n" + pdbTxt1(98789, "2") + "\n  a.KML\n  b.ibk"})
        EXPECT_TRUE(report.contains(part)) << part.toStdString() << "\nin\n" << report.toStdString();
    EXPECT_TRUE(report.startsWith(pdbTxt(98783)));
    EXPECT_TRUE(report.contains(pdbTxt(98786).section("(", 0, 0)));
    EXPECT_TRUE(report.endsWith("b.ibk"));
    EXPECT_TRUE(QFileInfo::exists(data("old_error_x.XML")));
    EXPECT_TRUE(QFileInfo::exists(program.path() + "outside.igc"));
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch.XML")));

    // Again: everything is in place already.
    ui.answers = {mb::kIdYes};
    EXPECT_EQ(reorganizeExtFiles(), 2);
    EXPECT_TRUE(QFileInfo::exists(data("Alt/a.igc")));
}

// The program's own files in the data folder (serial settings per instrument, the terrain
// site list, a place list under another name) are no logbooks and keep their names.
TEST_F(Reorganise, TheProgramsOwnDataFilesKeepTheirNames) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(VS_TEST_DATA) + "/xml/serial_parameters_long_readable.xml",
                            data("ConfigFLYMASTER.XML")));
    ASSERT_TRUE(arrayToXmlSerializedFile(QVariantList{QVariantList{"https://example.invalid/HGT.ZIP/", ".HGT.ZIP"}},
                                         data("HGTSITES.XML"), true, false, false, 20, false, false));
    auto places = LocationList::create();
    ASSERT_TRUE(places->writeToFile(data("Alps.XML"), false));
    ASSERT_TRUE(test::writeFile(data("broken.XML"), "<?xml version=\"1.0\"?><SERIALIZEDOBJECT><OBJECT CLASSNAME=\"LOGBUCH\""));
    ui.answers = {mb::kIdYes};
    window->runCommand("ReorganizeExtFiles");
    for (const char* name : {"ConfigFLYMASTER.XML", "HGTSITES.XML", "Alps.XML"}) {
        EXPECT_TRUE(QFileInfo::exists(data(name))) << name;
        EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("_error_") + name))) << name;
    }
    // A logbook that cannot be read is still set aside.
    EXPECT_TRUE(QFileInfo::exists(data("_error_broken.XML")));
}

TEST_F(Reorganise, OldLogsGoButThisRunsErrorFileAndTheNewestLogStay) {
    setErrorFileName(data("VSR-now"));
    for (const char* name : {"VSR-now.ERR", "a.err", "b.ERR", "old.log", "new.log"})
        ASSERT_TRUE(test::writeFile(data(name), "x"));
    QFile logFile(data("new.log"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadWrite));
    logFile.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    logFile.close();
    EXPECT_EQ(countOldLogs(), 3);
    ui.answers = {mb::kIdYes};
    window->runCommand("ClearLogs");
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12143) + " (3)?");
    EXPECT_EQ(ui.boxes[1].text, pdbTxt2(99234, "3", "3"));
    EXPECT_TRUE(QFileInfo::exists(data("VSR-now.ERR")));
    EXPECT_TRUE(QFileInfo::exists(data("new.log")));
    EXPECT_FALSE(QFileInfo::exists(data("a.err")));
    EXPECT_FALSE(QFileInfo::exists(data("b.ERR")));
    EXPECT_FALSE(QFileInfo::exists(data("old.log")));
    // One of each kind: nothing asked.
    ui.boxes.clear();
    EXPECT_EQ(clearLogs(), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
    setErrorFileName(QString());
}

TEST_F(Reorganise, OrphansNeedASavedLogbookAndLeaveTheLogsAlone) {
    ASSERT_TRUE(test::writeFile(data("a.err"), "x"));
    ASSERT_TRUE(test::writeFile(data("b.err"), "x"));
    logbook->setActualPath(QString());
    window->runCommand("RemoveOrphandedIGCs");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12079));
    EXPECT_TRUE(QFileInfo::exists(data("a.err")));
}

}  // namespace
}  // namespace vs
