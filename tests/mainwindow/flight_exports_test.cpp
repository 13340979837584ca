// The exports from their menu entries: the tracks as a KMZ archive of one KML file (each
// point at the time of its fix), KML files beside the IGC files (the older one kept as
// ".KBK"), the KML files handed to the desktop, and the IGC files as a ZIP archive whose path
// goes to the clipboard.

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cmath>

#include "airspace/airspace.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "window_fixture.h"
#include "mainwindow/flight_exports.h"
#include "places/place_import.h"
#include "xml_check.h"
#include "igc_samples.h"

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
        // The test machine has no desktop database: the desktop's answer is the test's.
        setDefaultProgramQuery([this](const QString& mimeType) -> std::optional<QString> {
            asked << mimeType;
            return kmlProgram;
        });
    }
    void TearDown() override {
        setDefaultProgramQuery({});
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
    QString kmlProgram = QStringLiteral("org.kde.marble.desktop");  // empty: none set up
    QStringList asked;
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

// The export the menu names as a KMZ archive: its track gives each point the time of its own
// fix, the first point's UTC date and time in XML Schema's form (seconds included) and each
// point's seconds from it, as the IGC file has them; the program's own KML reading takes the
// archive back.
TEST_F(FlightExports, EachPointOfTheExportedTrackHasTheTimeOfItsFix) {
    // The menu entry says what it writes, in every language.
    const auto entry = [this]() -> QAction* {
        for (const auto& [name, number] : window->menu()->itemList())
            if (name.compare("ExportAsKML", Qt::CaseInsensitive) == 0) return window->menu()->action(number);
        return nullptr;
    };
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        window->switchToLanguage(language);
        ASSERT_TRUE(entry());
        EXPECT_TRUE(entry()->text().contains("KMZ")) << entry()->text().toStdString();
        for (QObject* o : entry()->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                const QString folder = qEnvironmentVariable("VS_SHOTS");
                if (folder.isEmpty()) continue;
                QDir().mkpath(folder);
                menu->adjustSize();
                menu->grab().save(folder + "/export_menu_" + currentLanguage().toLower() + ".png");
            }
    }

    // Ours: fixes every 4 seconds at 37 seconds past the minute, from 11:50:37 UTC on 8 June
    // 2024; and real flights of other instruments.
    const QList<test::IgcSample> flights =
        test::igcSamples(test::straightFlight(), {"xctrack-2023-04-28.igc", "skytraxx21-2023-04-15.igc"});
    for (const test::IgcSample& sample : flights) {
        SCOPED_TRACE(sample.name.toStdString());
        const QString path = program.path() + "incoming/" + sample.name;
        ASSERT_TRUE(test::writeFile(path, sample.igc));
        window->importFiles({path});
        ASSERT_EQ(logbook->count(), 1);
        window->refreshBrowser();
        // The UTC date of the file, read here: "HFDTE280423" or "HFDTEDATE:280423,04".
        const QString header = QString::fromLatin1(sample.igc).section("HFDTE", 1).section('\n', 0, 0);
        const QDate utcDate = QDate::fromString(header.mid(header.indexOf(':') + 1, 6), "ddMMyy").addYears(100);

        ui.fileNames = {program.path() + "tracks.kmz"};
        ui.choices = {1};
        window->runCommand("ExportAsKML");
        const QString archive = program.path() + "tracks.kmz";
        const QString unpacked = program.path() + "tracks.kml";
        ASSERT_TRUE(unzipSingleFile(archive, unpacked));
        test::expectWellFormedFile(unpacked);
        QFile file(unpacked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString kml = QString::fromUtf8(file.readAll());

        const QString first = kml.section("time_of_first_point=\"", 1).section('"', 0, 0);
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$").match(first).hasMatch())
            << first.toStdString();
        const QDateTime start = QDateTime::fromString(first, Qt::ISODate);
        ASSERT_TRUE(start.isValid()) << first.toStdString();
        const QStringList seconds = kml.section("<SecondsFromTimeOfFirstPoint>", 1)
                                        .section("</SecondsFromTimeOfFirstPoint>", 0, 0)
                                        .simplified()
                                        .split(' ', Qt::SkipEmptyParts);
        const QStringList coordinates = kml.section("<coordinates>", 1)
                                            .section("</coordinates>", 0, 0)
                                            .simplified()
                                            .split(' ', Qt::SkipEmptyParts);
        ASSERT_GT(seconds.size(), 100);
        ASSERT_EQ(seconds.size(), coordinates.size());

        // Each point once, at the time of the fix of the file that lies at its place.
        QHash<QTime, test::IgcFix> fixes;
        for (const test::IgcFix& f : test::fixesOfIgc(sample.igc)) fixes.insert(f.utc, f);
        QSet<qint64> times;
        for (qsizetype i = 0; i < seconds.size(); ++i) {
            const QDateTime at = start.addSecs(seconds[i].toLongLong());
            ASSERT_EQ(at.date(), utcDate) << i;
            ASSERT_TRUE(fixes.contains(at.time())) << i << " " << at.toString(Qt::ISODate).toStdString();
            const test::IgcFix& fix = fixes.value(at.time());
            const QStringList c = coordinates[i].split(',');
            EXPECT_EQ(std::lround(c.value(0).toDouble() * 100000), fix.laenge) << i;
            EXPECT_EQ(std::lround(c.value(1).toDouble() * 100000), fix.breite) << i;
            EXPECT_FALSE(times.contains(at.toSecsSinceEpoch())) << "twice: " << i;
            times.insert(at.toSecsSinceEpoch());
        }
        // The span of the track in the same form.
        EXPECT_TRUE(kml.contains("<TimeSpan><begin>" +
                                 start.addSecs(seconds.first().toLongLong()).toString(Qt::ISODate) + "</begin><end>" +
                                 start.addSecs(seconds.last().toLongLong()).toString(Qt::ISODate) + "</end></TimeSpan>"))
            << kml.section("<TimeSpan>", 1).section("</TimeSpan>", 0, 0).toStdString();

        // The place lists' KML reading takes the archive and finds no place in a track.
        QString info;
        const LocationListPtr read = readLocationList(archive, info, "KMZ", "KMZ", true, false, true);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->locations.size(), 0);

        QFile::remove(archive);
        QFile::remove(unpacked);
        logbook->flights().clear();
        window->refreshBrowser();
    }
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
    window->refreshBrowser(true);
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

// Without a program for KML files the pilot is told where the file is, from the main menu
// and from the list's Google Earth button: the desktop is asked first, as its opener starts
// and answers yes whatever it finds. With a program the files open.
TEST_F(FlightExports, WithoutAKmlProgramThePilotIsToldWhereTheFileIs) {
    ASSERT_TRUE(importOne("2023-07-14-XXX-1.IGC", 14));
    const QString kml = folder() + "2023-07-14-XXX-1.KML";
    ASSERT_TRUE(QFileInfo::exists(kml));
    kmlProgram.clear();
    ui.boxes.clear();
    ui.choices = {1};
    ui.answers = {mb::kIdYes};
    window->refreshBrowser();
    window->runCommand("StartKML");
    EXPECT_TRUE(opened.isEmpty()) << opened.join(" ").toStdString();
    EXPECT_EQ(asked, QStringList{"application/vnd.google-earth.kml+xml"});
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].text, pdbTxt2(49230, "KML", QDir::toNativeSeparators(kml)));

    // The take-off sites, written to a KML file of their own.
    ui.boxes.clear();
    ui.choices = {1};
    window->runCommand("ShowSitesInGoogleEarth");
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString prefix = pdbTxt2(49230, "KML", "%2").section("%2", 0, 0);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(prefix + QDir::toNativeSeparators(tempDirectory())))
        << ui.boxes[0].text.toStdString();

    // The list's Google Earth button on the flight shown.
    ui.boxes.clear();
    listPane()->gotoFlight(logbook->flights().first());
    logbook->flights().first()->setMarked(true);
    ASSERT_TRUE(listPane()->runCommand(QStringLiteral("PSHSTARTKML")));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt2(49230, "KML", QDir::toNativeSeparators(QFileInfo(kml).canonicalFilePath())));

    kmlProgram = QStringLiteral("org.kde.marble.desktop");
    ui.boxes.clear();
    ui.choices = {1};
    ui.answers = {mb::kIdYes};
    window->runCommand("StartKML");
    EXPECT_EQ(opened, QStringList{kml});
    EXPECT_EQ(ui.boxes.size(), 1);  // the question alone
}

// The take-off sites' KML file cannot be written: the pilot reads where and why.
TEST_F(FlightExports, SitesThatCannotBeWrittenAreTold) {
    ASSERT_TRUE(importOne("2023-07-14-XXX-1.IGC", 14));
    window->refreshBrowser();
    ui.boxes.clear();
    ui.choices = {1};
    {
        test::BlockedTemporaryFolder blocked;
        window->runCommand("ShowSitesInGoogleEarth");
    }
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, "Google Earth");
    const QString prefix = pdbTxt2(99460, "%1", "%2").section("%1", 0, 0);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(prefix + QDir::toNativeSeparators(tempDirectory())))
        << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].style & mb::kIconHand) << ui.boxes[0].style;
}

}  // namespace
}  // namespace vs
