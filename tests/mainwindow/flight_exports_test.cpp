// The exports from their menu entries: the tracks as a KMZ archive of one KML file, KML
// files beside the IGC files (the older one kept as ".KBK"), the KML files handed to the
// desktop, and the IGC files as a ZIP archive whose path goes to the clipboard.

#include <QDir>
#include <QFile>
#include <QUrl>

#include "airspace/airspace.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "window_fixture.h"
#include "mainwindow/flight_exports.h"
#include "xml_check.h"

namespace vs {
namespace {

class FlightExports : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        setUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        setClipboardWriter([this](const QString& text) { clipboard = text; });
    }
    void TearDown() override {
        setUrlOpener({});
        setClipboardWriter({});
        test::WindowFixture::TearDown();
    }
    FlightPtr importOne(const QString& name, int day) {
        window->importFiles({flightFile(name, QDate(2023, 7, day), QTime(10, 0))});
        for (const FlightPtr& f : logbook->flights())
            if (f->igc() == name) return f;
        ADD_FAILURE() << "not imported: " << name.toStdString();
        return nullptr;
    }
    QString folder() const { return data("Flugbuch/"); }
    QStringList opened;
    QString clipboard;
};

TEST_F(FlightExports, TracksAsOneKmzArchive) {
    ASSERT_TRUE(importOne("2023-07-14-XXX-1.IGC", 14));
    ui.boxes.clear();
    // The name as typed, its dot too: only the missing ending is added.
    ui.fileNames = {program.path() + "Tour.2023"};
    ui.choices = {1};
    window->refreshBrowser();
    window->runCommand("ExportAsKML");
    const QString archive = program.path() + "Tour.2023.kmz";
    EXPECT_FALSE(QFileInfo::exists(program.path() + "Tour.kmz"));
    EXPECT_EQ(getFilesInZip(archive), QStringList({"Tour.2023.kml"}));
    EXPECT_FALSE(QFileInfo::exists(tempDirectory() + "Tour.2023.kml"));
    // No airspace loaded: nothing to ask about; the one box names the archive.
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(12099, archive));
    const QString unpacked = program.path() + "Tour.2023.kml";
    ASSERT_TRUE(unzipSingleFile(archive, unpacked));
    test::expectWellFormedFile(unpacked);

    // With an airspace in the place list the pilot is asked.
    auto ctr = std::make_shared<Airspace>();
    ctr->name = "Somewhere";
    ctr->setKlasse("CTR");
    for (const auto& [lat, lon] : {std::pair{47.6, 11.5}, {47.6, 11.7}, {47.8, 11.7}})
        ctr->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    places->locations.append(ctr);
    ui.boxes.clear();
    ui.fileNames = {program.path() + "tracks2.kmz"};
    ui.choices = {1};
    ui.answers = {mb::kIdNo};
    window->runCommand("ExportAsKML");
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt(12098), pdbTxt1(12099, program.path() + "tracks2.kmz")}));

    // Flights without track: the error box and no archive.
    logbook->flights().clear();
    addFlight(QDate(2023, 5, 1));
    ui.fileNames = {program.path() + "none.kmz"};
    ui.choices = {1};
    ui.answers = {mb::kIdNo};
    window->refreshBrowser();
    window->runCommand("ExportAsKML");
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12102));
    EXPECT_FALSE(QFileInfo::exists(program.path() + "none.kmz"));
}

TEST_F(FlightExports, KmlFilesBesideTheIgcFilesAndOpenedOnRequest) {
    const FlightPtr a = importOne("2023-07-14-XXX-1.IGC", 14);
    ASSERT_TRUE(a);
    const FlightPtr b = importOne("2023-07-15-XXX-1.IGC", 15);
    ASSERT_TRUE(b);
    addFlight(QDate(2023, 5, 1));  // no track at all
    // The import wrote one KML each; again keeps the older as ".KBK".
    ASSERT_TRUE(QFileInfo::exists(folder() + "2023-07-14-XXX-1.KML"));
    QFile::remove(folder() + "2023-07-15-XXX-1.KML");
    b->setKml("");
    EXPECT_EQ(allKmlFromIgc(), 2);
    EXPECT_TRUE(QFileInfo::exists(folder() + "2023-07-14-XXX-1.KBK"));
    EXPECT_EQ(b->kml(), "2023-07-15-XXX-1.KML");

    ui.boxes.clear();
    ui.choices = {1};
    ui.answers = {mb::kIdYes};
    window->refreshBrowser();
    window->runCommand("StartKML");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(12076, "2"));
    EXPECT_EQ(opened.size(), 2);

    // Only the flight without track: nothing to open.
    logbook->flights().removeAll(a);
    logbook->flights().removeAll(b);
    ui.choices = {1};
    window->refreshBrowser();
    window->runCommand("StartKML");
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12075));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(FlightExports, IgcFilesAsOneArchiveWithItsPathOnTheClipboard) {
    ASSERT_TRUE(importOne("2023-07-14-XXX-1.IGC", 14));
    const FlightPtr gone = importOne("2023-07-15-XXX-1.IGC", 15);
    ASSERT_TRUE(gone);
    QFile::remove(folder() + gone->igc());
    addFlight(QDate(2023, 5, 1));
    ui.boxes.clear();
    ui.fileNames = {program.path() + "mine.zip"};
    ui.choices = {1};
    window->refreshBrowser();
    window->runCommand("ExportAsIGCZIP");
    const QString archive = program.path() + "mine.zip";  // as typed
    EXPECT_EQ(getFilesInZip(archive), QStringList({"2023-07-14-XXX-1.IGC"}));
    EXPECT_EQ(clipboard, archive);
    // The message names the archive written, ending and all.
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(12105, archive));

    EXPECT_EQ(igcZipFileName("/x/igcs.zip"), "/x/igcs.zip");
    EXPECT_EQ(igcZipFileName("/x/Tour_igc.ZIP"), "/x/Tour_igc.ZIP");
    // A name as typed, dots and all; only a missing ending is added.
    EXPECT_EQ(igcZipFileName("/x/Tour.2023"), "/x/Tour.2023_igc.zip");
    EXPECT_EQ(kmzFileName("/x/Tour.2023"), "/x/Tour.2023.kmz");
    EXPECT_EQ(kmzFileName("/x/Tour.KMZ"), "/x/Tour.KMZ");

    // Only flights without files: the error box, no archive.
    ui.fileNames = {program.path() + "empty.zip"};
    ui.choices = {1};
    logbook->flights().clear();
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    window->runCommand("ExportAsIGCZIP");
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12106));
    EXPECT_FALSE(QFileInfo::exists(program.path() + "empty.zip"));
}

// The exports of flights offer the ticked flights alike; the print of the flight list offers
// only the list as a whole.
TEST_F(FlightExports, TheExportsOfFlightsOfferTheTickedFlightsAlike) {
    addFlight(QDate(2023, 5, 1), true);
    addFlight(QDate(2023, 5, 2), true);
    addFlight(QDate(2023, 5, 3));
    window->refreshBrowser();
    for (const auto& [command, file] :
         {std::pair{"ExportAsCSV", "list.csv"}, {"ExportAsKML", "tracks.kmz"}, {"ExportAsIGCZIP", "igcs.zip"},
          {"ExportAs", "Copy.XML"}, {"ExportAsZIP", "Copy.zip"}}) {
        SCOPED_TRACE(command);
        ui.offers.clear();
        ui.fileNames = {program.path() + file};
        ui.choices = {0};  // cancelled: nothing is written
        window->runCommand(command);
        ASSERT_EQ(ui.offers.size(), 1);
        EXPECT_EQ(ui.offers[0].choices, QStringList({pdbTxt(12090), pdbTxt(12091), pdbTxt(10076)}));
        EXPECT_FALSE(QFileInfo::exists(program.path() + file));
    }
    ui.offers.clear();
    ui.choices = {0};
    window->runCommand("Print");
    ASSERT_EQ(ui.offers.size(), 1);
    EXPECT_EQ(ui.offers[0].choices, QStringList({pdbTxt(12090), pdbTxt(10076)}));
}

}  // namespace
}  // namespace vs
