// Synchronisation between two temporary installations, its guards, and the portable copy
// onto a stick that is a plain temporary folder.

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "dialogs/import/sync_dialogs.h"
#include "foundation/file_copy.h"
#include "foundation/process.h"
#include "persistence/object_reader.h"
#include "places/location.h"
#include "foundation/portable_copy.h"
#include "foundation/ui_services.h"
#include "logbook/logbook_sync.h"
#include "window_fixture.h"
#include "document/logbook_document.h"
#include "document/synchronisation.h"
#include "mainwindow/main_window_sync.h"

namespace vs::test {

class SyncCommands : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(other.isValid());
        setSyncDifferenceDialog([](QList<SyncDifference>&, const QString&) { return true; });
        setRunningFromRemovableQuery([] { return false; });
    }
    void TearDown() override {
        setSyncDifferenceDialog({});
        setRunningFromRemovableQuery({});
        setUsbStickChooser({});
        setProgramFilesList({});
        WindowFixture::TearDown();
    }
    // A saved flight with its IGC file in the flight-file folder.
    FlightPtr savedFlight(const QDate& date, const QString& igc) {
        FlightPtr f = addFlight(date);
        f->setIgc(igc);
        EXPECT_TRUE(writeFile(data("Flugbuch/") + igc, igcFlight(date, QTime(10, 0), 47.6, 11.5)));
        EXPECT_TRUE(logbook->writeToFile({}, false));
        window->setChange(false);
        return f;
    }
    QString target(const QString& relative = {}) const { return other.path() + "/" + relative; }
    QString syncLog() const {
        QFile f(data("SYNC.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir other;
};

TEST_F(SyncCommands, AnEmptyFolderGetsLogbookFlightFilesAndPlacesThenMergesBack) {
    savedFlight(QDate(2024, 5, 1), "2024-05-01.igc");
    savedFlight(QDate(2024, 5, 2), "2024-05-02.igc");
    ASSERT_TRUE(places->writeToFile(places->fullPath(), false));

    // No installation in the chosen folder: the folder "Logbuch" is offered and created.
    ui.fileNames = {target()};
    ui.answers = {mb::kIdYes};
    window->runCommand("SynchPath");
    const QString remote = target("Logbuch/DATA/");
    EXPECT_TRUE(QFileInfo::exists(remote + "Flugbuch.XML"));
    EXPECT_TRUE(QFileInfo::exists(remote + "Flugbuch/2024-05-01.igc"));
    EXPECT_TRUE(QFileInfo::exists(remote + "Flugbuch/2024-05-02.igc"));
    EXPECT_TRUE(QFileInfo::exists(remote + "Locations.XML"));
    const QString log = syncLog();
    EXPECT_TRUE(log.contains(data("Flugbuch.XML") + " -> " + remote + "Flugbuch.XML\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("2024-05-02.igc -> " + remote + "Flugbuch/2024-05-02.igc\r\n"));
    EXPECT_TRUE(ui.boxTexts().last().startsWith(pdbTxt1(12207, data("SYNC.LOG"))));
    EXPECT_EQ(currentConfig()->lastSyncFolder, target("Logbuch"));

    // The other installation gains a flight; the next synchronisation brings it here.
    auto otherBook = Logbuch::readFile(remote + "Flugbuch.XML");
    ASSERT_TRUE(otherBook);
    otherBook->setActualPath(remote + "Flugbuch.XML");
    auto extra = Flight::create();
    extra->setFlightDate(QDate(2024, 6, 1));
    extra->setTimeStart("12:00");
    extra->setTimeLand("13:00");
    extra->setId("20240601" "12001300");
    extra->setIgc("2024-06-01.igc");
    otherBook->addFlight(extra, false, 0, true, true);
    ASSERT_TRUE(otherBook->writeToFile({}, false));
    ASSERT_TRUE(writeFile(remote + "Flugbuch/2024-06-01.igc",
                          igcFlight(QDate(2024, 6, 1), QTime(12, 0), 47.6, 11.5)));
    touchFile(remote + "Flugbuch.XML", QDate::currentDate().addDays(1));

    ui.boxes.clear();
    ui.fileNames = {target()};
    ui.answers = {mb::kIdYes};
    const FlightPtr before = listPane()->currentFlight();
    ASSERT_TRUE(before);
    window->runCommand("SynchPath");
    EXPECT_EQ(logbook->count(), 3);
    // The list shows the flights by date again, the newest first, and stays on the pilot's.
    const FlightBrowser& list = listPane()->listWindow()->browser();
    EXPECT_EQ(list.server()->order(list.server()->currentOrder()).expression(), list.dateOrder().expression());
    EXPECT_EQ(listPane()->visibleFlights().value(0)->flightDate(), QDate(2024, 6, 1));
    ASSERT_TRUE(listPane()->currentFlight());
    EXPECT_EQ(listPane()->currentFlight()->id(), before->id());
    // Nor does it tick that flight, which the pilot never ticked.
    for (const FlightPtr& f : logbook->flights()) EXPECT_FALSE(f->marked()) << f->id().toStdString();
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch/2024-06-01.igc")));
    EXPECT_TRUE(syncLog().contains(remote + "Flugbuch/2024-06-01.igc -> " + data("Flugbuch/2024-06-01.igc")))
        << syncLog().toStdString();
}

TEST_F(SyncCommands, GuardsStopBeforeAnythingIsCopied) {
    savedFlight(QDate(2024, 5, 1), "a.igc");

    // Unsaved changes: refused before the folder dialog.
    window->setChange(true);
    ui.fileNames = {target()};
    window->runCommand("SynchPath");
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12198)});
    EXPECT_EQ(ui.fileNames.size(), 1u);
    window->setChange(false);

    // The program's own folder (or one above it) is asked about and not used.
    ui.boxes.clear();
    ui.fileNames = {program.path(), QString()};
    ui.answers = {mb::kIdYes, mb::kIdNo};
    window->runCommand("SynchPath");
    EXPECT_EQ(ui.boxTexts(), (QStringList{pdbTxt(12199), pdbTxt(12199)}));
    EXPECT_FALSE(QFileInfo::exists(program.path() + "Logbuch"));

    // From a stick the stick synchronisation refuses, whatever stick is there.
    ui.boxes.clear();
    setRunningFromRemovableQuery([] { return true; });
    int picks = 0;
    setUsbStickChooser([&picks](bool, bool) {
        ++picks;
        return std::optional<UsbInfo>();
    });
    window->runCommand("SynchUSB");
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12197)});
    EXPECT_EQ(picks, 0);

    // No stick: asked until the user gives up.
    ui.boxes.clear();
    setRunningFromRemovableQuery([] { return false; });
    ui.answers = {mb::kIdYes, mb::kIdNo};
    window->runCommand("SynchUSB");
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(ui.boxTexts(), (QStringList{pdbTxt(12199), pdbTxt(12199)}));
    EXPECT_FALSE(QFileInfo::exists(data("SYNC.LOG")));
}

TEST_F(SyncCommands, AnUnreadableLogbookThereIsNeitherMergedNorReplaced) {
    savedFlight(QDate(2024, 5, 1), "a.igc");
    const QByteArray broken = "<?xml version=\"1.0\"?><broken";
    ASSERT_TRUE(writeFile(target("DATA/Flugbuch.XML"), broken));
    EXPECT_FALSE(synchronize(logbookDocument(), target(), "FOLDER", target(), false, false));
    ASSERT_FALSE(ui.boxTexts().isEmpty());
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt1(18381, target("DATA/Flugbuch.XML")));
    QFile f(target("DATA/Flugbuch.XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), broken);
    EXPECT_FALSE(QFileInfo::exists(data("SYNC.LOG")));

    // A target without a data folder is named and nothing is copied.
    ui.boxes.clear();
    QTemporaryDir empty;
    EXPECT_FALSE(synchronize(logbookDocument(), empty.path(), "USB", "STICK (x)", false, false));
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12210) + " STICK (x)!"});
}

TEST_F(SyncCommands, AnUnreadablePlaceListThereIsNotReplaced) {
    savedFlight(QDate(2024, 5, 1), "a.igc");
    const QByteArray broken = "<?xml version=\"1.0\"?><broken";
    ASSERT_TRUE(writeFile(target("DATA/Locations.XML"), broken));
    EXPECT_FALSE(synchronize(logbookDocument(), target(), "FOLDER", target(), false, false));
    ASSERT_FALSE(ui.boxTexts().isEmpty());
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt1(18397, target("DATA/Locations.XML")));
    QFile f(target("DATA/Locations.XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), broken);
    EXPECT_FALSE(QFileInfo::exists(data("SYNC.LOG")));
}

TEST_F(SyncCommands, InstallationsAreFoundBelowTheChosenFolderAndOwnFoldersRefused) {
    ASSERT_TRUE(writeFile(target("a/b/volatiscriptor"), "x"));
    ASSERT_TRUE(writeFile(target("z/volatiscriptor"), "x"));
    EXPECT_EQ(findInstallation(target()), target("z"));  // nearest level first
    ASSERT_TRUE(writeFile(target("volatiscriptor"), "x"));
    ASSERT_TRUE(writeFile(target("DATA/Locations.XML"), "x"));
    EXPECT_EQ(findInstallation(target()), other.path());
    EXPECT_EQ(findInstallation(target("a")), target("a/b"));
    EXPECT_TRUE(findInstallation(target("DATA")).isEmpty());

    EXPECT_TRUE(isOwnOrAboveProgramFolder("/x/Logbuch", "/x/Logbuch/"));
    EXPECT_TRUE(isOwnOrAboveProgramFolder("/X/", "/x/logbuch"));
    EXPECT_TRUE(isOwnOrAboveProgramFolder("/", "/x/logbuch"));
    EXPECT_FALSE(isOwnOrAboveProgramFolder("/x/Log", "/x/Logbuch"));
    EXPECT_FALSE(isOwnOrAboveProgramFolder("/x/Logbuch/DATA", "/x/Logbuch"));
}

TEST_F(SyncCommands, NewerFilesAreCopiedInsideTheTreeOnlyAndLogged) {
    ASSERT_TRUE(writeFile(target("src/OVL/a.LOC"), "new"));
    ASSERT_TRUE(writeFile(target("dst/OVL/a.LOC"), "old"));
    touchFile(target("dst/OVL/a.LOC"), QDate(2020, 1, 1));
    ASSERT_TRUE(writeFile(target("src/b.txt"), "b"));
    ASSERT_TRUE(writeFile(target("dst/c.txt"), "keep"));
    ASSERT_TRUE(writeFile(target("secret"), "outside"));
    ASSERT_TRUE(QFile::link(target("secret"), target("src/link")));
    QVariantList log;
    copyNewerRecursive(target("src"), target("dst/"), "*.*", &log);
    QFile a(target("dst/OVL/a.LOC"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "new");
    EXPECT_TRUE(QFileInfo::exists(target("dst/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(target("dst/link")));
    EXPECT_EQ(log.size(), 2);
    // A second run finds nothing newer.
    log.clear();
    copyNewerRecursive(target("src"), target("dst"), "*.*", &log);
    EXPECT_TRUE(log.isEmpty());

    const QVariantList kmlOnly{QVariant(QVariantList{"/a/x.kml", "/b/x.kml"})};
    EXPECT_FALSE(syncLogChangedData(kmlOnly));
    EXPECT_EQ(syncLogText(kmlOnly), "/a/x.kml -> /b/x.kml\r\n");
    EXPECT_TRUE(syncLogChangedData({QVariant(QVariantList{"/a/x.igc", "/b/x.igc"})}));
}

TEST_F(SyncCommands, TheProgramIsInstalledOnAChosenStickWithItsStartScript) {
    ASSERT_TRUE(writeFile(program.file("volatiscriptor"), "#!binary"));
    setProgramFilesList({"volatiscriptor"});
    UsbInfo stick;
    stick.drive = target("STICK/");
    stick.friendlyName = "Stick Co";
    stick.shortUsbId = "1234";
    QList<std::pair<bool, bool>> asked;
    setUsbStickChooser([&](bool ask, bool quiet) {
        asked.append({ask, quiet});
        return std::optional<UsbInfo>(stick);
    });
    window->runCommand("InstallOnUSB");
    EXPECT_EQ(asked, (QList<std::pair<bool, bool>>{{true, false}}));
    EXPECT_TRUE(QFileInfo::exists(target("STICK/volatiscriptor/volatiscriptor")));
    EXPECT_TRUE(QFileInfo::exists(target("STICK/volatiscriptor/") + kStartScriptName));
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(12077, stick.drive)});

    ui.boxes.clear();
    window->runCommand("CopyToUSB");
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(12072, "1234")});

    // No stick chosen: nothing else happens.
    ui.boxes.clear();
    setUsbStickChooser([](bool, bool) { return std::optional<UsbInfo>(); });
    window->runCommand("InstallOnUSB");
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST_F(SyncCommands, TheSyncDialogOpensOverTheWindowAndIsGrabbed) {
    setSyncTargetProbe([] { return SyncTargets{false, true, false}; });
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<DlgSync3*>(w); d && d->isVisible()) {
                seen = true;
                d->grab().save(QDir::tempPath() + "/vs_sync_dialog.png");
                d->done(0);
            }
        }
    });
    window->runCommand("Sync");
    setSyncTargetProbe({});
    EXPECT_TRUE(seen);
}

TEST_F(SyncCommands, PlacesAreMergedBothWaysAndCtrlReplacesTheOtherData) {
    savedFlight(QDate(2024, 5, 1), "a.igc");
    auto place = [](const QString& name, qint32 lat) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->area = "Tirol";
        p->breite = lat;
        p->laenge = 1200000;
        p->hoehe = 1000;
        p->start = true;
        return p;
    };
    places->addLocation(place("Here", 4700000), false, false);
    ASSERT_TRUE(places->writeToFile(places->fullPath(), false));
    auto theirs = LocationList::create();
    theirs->addLocation(place("There", 4600000), false, false);
    ASSERT_TRUE(writeFile(target("DATA/.keep"), ""));
    ASSERT_TRUE(theirs->writeToFile(target("DATA/Locations.XML"), false));
    ASSERT_TRUE(QFile::copy(data("Flugbuch.XML"), target("DATA/Flugbuch.XML")));

    ASSERT_TRUE(synchronize(logbookDocument(), target(), "FOLDER", target(), false, false));
    ASSERT_TRUE(places->count() == 2);
    auto merged = std::dynamic_pointer_cast<LocationList>(
        objectFromXmlSerializedFile(target("DATA/Locations.XML"), 50));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->count(), 2);
    EXPECT_TRUE(syncLog().contains(" -> " + target("DATA/Locations.XML")));

    // Nothing new on either side: the other place list is not written again.
    QFile::remove(data("SYNC.LOG"));
    touchFile(target("DATA/Locations.XML"), QDate(2020, 1, 1));
    const QString stamp = fileTimeStamp(target("DATA/Locations.XML"));
    ASSERT_TRUE(synchronize(logbookDocument(), target(), "FOLDER", target(), false, false));
    EXPECT_EQ(fileTimeStamp(target("DATA/Locations.XML")), stamp);

    // Ctrl and two yes: this logbook and place list replace the other ones.
    ASSERT_TRUE(writeFile(target("DATA/Flugbuch.XML"), "<?xml version=\"1.0\"?><other/>"));
    setCtrlKeyQuery([] { return true; });
    ui.boxes.clear();
    ui.answers = {mb::kIdYes, mb::kIdYes};
    const bool done = synchronize(logbookDocument(), target(), "FOLDER", target(), false, false);
    setCtrlKeyQuery({});
    EXPECT_TRUE(done);
    EXPECT_EQ(ui.boxes.value(0).caption, "Synchronisation");
    EXPECT_EQ(fileSize(target("DATA/Flugbuch.XML")), fileSize(data("Flugbuch.XML")));
}

}  // namespace vs::test
