// The logbook file commands against a temporary data folder: open, new, save, save as,
// export, delete, open and merge; every failure path reported and no file lost.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <utility>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "logbook/logbuch.h"
#include "persistence/json.h"
#include "places/location_list.h"
#include "../ui/ui_test_helpers.h"
#include "ui/html_dialog.h"
#include "ui/qt_ui_services.h"
#include "box_shots.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"
#include "wiring/flight_editor_wiring.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"

namespace vs {
namespace {

class LogbookFilesTest : public test::WindowFixture {
protected:
    FlightPtr flight(const QDate& date, const QString& igc = QString()) {
        auto f = Flight::create();
        f->setFlightDate(date);
        f->setTimeStart("10:00");
        f->setTimeLand("11:00");
        f->setId(date.toString("yyyyMMdd") + "10001100");
        f->setIgc(igc);
        return f;
    }
    // A logbook file of the data folder with its folder and one IGC file per flight.
    LogbuchPtr makeLogbook(const QString& name, const QList<QDate>& dates) {
        auto other = Logbuch::create();
        const QString path = data(name + ".XML");
        other->setActualPath(path);
        for (const QDate& d : dates) {
            const QString igc = d.toString("yyyy-MM-dd") + ".IGC";
            test::writeFile(data(name + "/" + igc), "track " + igc.toLatin1());
            other->addFlight(flight(d, igc), false, 0, true, true);
        }
        QDir().mkpath(data(name));
        EXPECT_TRUE(other->writeToFile({}, false));
        return other;
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(LogbookFilesTest, OpenListsTheDataFoldersLogbooks) {
    makeLogbook("Alpen", {QDate(2022, 6, 1), QDate(2022, 6, 2)});
    test::writeFile(data("Lose.XML"), "<object/>");  // no folder beside it: not a logbook here
    ui.choices = {0};
    window->runCommand("Open");
    ASSERT_EQ(ui.offers.size(), 1);
    EXPECT_EQ(ui.offers[0].prompt, pdbTxt(12033));
    // Named as their files are, a small one in kilobytes.
    const QStringList offered = ui.offers[0].choices;
    ASSERT_EQ(offered.size(), 3);
    EXPECT_TRUE(offered[0].startsWith("Alpen (2 " + pdbTxt(10044) + ", ")) << offered[0].toStdString();
    EXPECT_TRUE(offered[1].startsWith("Flugbuch (0 " + pdbTxt(10044) + ", ")) << offered[1].toStdString();
    for (const QString& o : offered.mid(0, 2)) EXPECT_TRUE(o.endsWith(" " + pdbTxt(97717) + ")")) << o.toStdString();
    EXPECT_EQ(offered[2], pdbTxt(12010));

    LogbookEntry big;
    big.fileName = "TANDEM FLIGHTS.XML";
    big.size = 3145728;
    EXPECT_EQ(logbookChoiceText(big), "TANDEM FLIGHTS (3 MB)");

    // The logbook chosen opens at once: the open one holds no flight.
    ui.choices = {1};
    window->runCommand("Open");
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Alpen.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 2);
    EXPECT_TRUE(window->windowTitle().endsWith(data("Alpen.XML")));
    EXPECT_EQ(currentConfig()->logbuchPath, data("Alpen.XML"));
}

TEST_F(LogbookFilesTest, ElevenLogbooksAreListedTwelveGoToTheFileDialog) {
    for (int i = 1; i <= 10; ++i) makeLogbook(QStringLiteral("Book%1").arg(i), {});
    ui.choices = {0};
    window->runCommand("Open");
    EXPECT_EQ(ui.offers.last().choices.size(), 12);
    makeLogbook("Book11", {});
    const int offers = static_cast<int>(ui.offers.size());
    window->runCommand("Open");
    EXPECT_EQ(ui.offers.size(), offers);
    EXPECT_EQ(ui.fileDialogs.last(), properPdbTxt(12014));

    // A file that is no logbook is imported as if it had been dropped.
    ui.fileNames = {flightFile("open.igc", QDate(2023, 7, 14), QTime(10, 0))};
    window->runCommand("Open");
    EXPECT_EQ(logbook->count(), 1);
}

TEST_F(LogbookFilesTest, NewRefusesReservedNamesAndCreatesInTheDataFolder) {
    ui.fileNames = {data("Config.XML"), data("out.xml"), data("Flugbuch.XML"), data("Neu.XML")};
    window->runCommand("New");
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt1(12064, "CONFIG"), pdbTxt1(12064, "OUT"),
                                          pdbTxt1(93002, "Flugbuch")}));
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Neu.XML"));
    EXPECT_EQ(ui.fileDialogs.first(), properPdbTxt(49220));
    EXPECT_NE(properPdbTxt(49220), properPdbTxt(12002));
    EXPECT_TRUE(QFileInfo(data("Neu")).isDir());
    // Cancelling the dialog does nothing.
    window->runCommand("New");
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Neu.XML"));
}

// Logbooks live in the data folder: a name typed into another folder is created there only
// after the pilot was told so and agreed; otherwise the dialog comes back.
TEST_F(LogbookFilesTest, NewInAnotherFolderSaysWhereTheLogbookGoes) {
    const QString elsewhere = program.path() + "elsewhere/";
    QDir().mkpath(elsewhere);
    const QString question = pdbTxt2(95002, QDir::toNativeSeparators(dataDir()), "Alpen");
    ui.fileNames = {elsewhere + "Alpen.XML", elsewhere + "Alpen.XML", QString()};
    // No brings the dialog back, twice; then the pilot cancels: nothing is made.
    window->runCommand("New");
    EXPECT_EQ(ui.boxTexts(), QStringList({question, question}));
    EXPECT_EQ(ui.fileDialogs.size(), 3);
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Flugbuch.XML"));
    EXPECT_FALSE(QFileInfo::exists(data("Alpen.XML")));
    ui.boxes.clear();
    ui.fileNames = {elsewhere + "Alpen.XML"};
    ui.answers = {mb::kIdYes};
    window->runCommand("New");
    EXPECT_EQ(ui.boxTexts(), QStringList({question}));
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Alpen.XML"));
    EXPECT_TRUE(QFileInfo(data("Alpen")).isDir());
    EXPECT_TRUE(window->windowTitle().endsWith(data("Alpen.XML")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "Alpen.XML"));
}

TEST_F(LogbookFilesTest, SaveWritesWhatChangedAndKeepsTheMarkWhenItFails) {
    logbook->addFlight(flight(QDate(2023, 1, 2)), false, 0, true, true);
    window->setChange(true);
    window->runCommand("SaveForced");
    EXPECT_TRUE(ui.offers.isEmpty());
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(Logbuch::readFile(data("Flugbuch.XML"))->count(), 1);

    window->setChange(true);
    window->setChangeLocations(true);
    ui.choices = {3};  // the places only
    window->runCommand("SaveForced");
    EXPECT_EQ(ui.offers.last().choices,
              QStringList({pdbTxt(12003), pdbTxt(12004), pdbTxt(12005), pdbTxt(12006)}));
    EXPECT_TRUE(window->changed());
    EXPECT_FALSE(window->placesChanged());
    EXPECT_TRUE(QFileInfo::exists(data("Locations.XML")));

    // A flight after the start date is refused: the mark stays, the file is the old one.
    logbook->addFlight(flight(QDate::currentDate().addDays(3)), false, 0, true, true);
    window->runCommand("SaveForced");
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(Logbuch::readFile(data("Flugbuch.XML"))->count(), 1);
}

TEST_F(LogbookFilesTest, SaveAsMovesTheLogbookAndKeepsAReplacedOneAside) {
    logbook->addFlight(flight(QDate(2023, 1, 2), "own.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/own.IGC"), "own track");
    window->setChange(true);
    ui.fileNames = {data("Locations.XML"), data("Zweit.XML")};
    window->runCommand("SaveAs");
    EXPECT_EQ(ui.boxTexts().first(), pdbTxt1(12064, "LOCATIONS"));
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Zweit.XML"));
    EXPECT_EQ(read(data("Zweit/own.IGC")), "own track");
    EXPECT_FALSE(window->changed());
    EXPECT_TRUE(window->windowTitle().endsWith("Zweit.XML"));

    // Onto another logbook: "no" to replacing it, then "add to it".
    makeLogbook("Ziel", {QDate(2021, 5, 5)});
    ui.fileNames = {data("Ziel.XML")};
    ui.answers = {mb::kIdNo};
    ui.choices = {1};
    window->runCommand("SaveAs");
    const LogbuchPtr merged = Logbuch::readFile(data("Ziel.XML"));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->count(), 2);
    EXPECT_EQ(read(data("Ziel/2021-05-05.IGC")), "track 2021-05-05.IGC");
    EXPECT_EQ(read(data("Ziel/own.IGC")), "own track");
    // The logbook that was replaced is kept aside with its files, and OPEN lists it.
    const QStringList kept = QDir(dataDir()).entryList({"Ziel.replaced-*.XML"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(Logbuch::readFile(data(kept[0]))->count(), 1);

    // The open logbook's own file is refused.
    ui.fileNames = {data("Ziel.XML")};
    window->runCommand("SaveAs");
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt(12065));
}

TEST_F(LogbookFilesTest, AFolderThatIsNoLogbooksIsLeftAlone) {
    test::writeFile(program.path() + "Documents/letter.txt", "dear");
    ui.fileNames = {program.path() + "Documents.XML"};
    window->runCommand("SaveAs");
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt1(93004, program.path() + "Documents"));
    EXPECT_EQ(read(program.path() + "Documents/letter.txt"), "dear");
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Flugbuch.XML"));
}

TEST_F(LogbookFilesTest, ExportWritesCopiesAndLeavesTheOpenLogbookAsItWas) {
    const FlightPtr a = flight(QDate(2023, 1, 2), "a.IGC");
    a->setMarked(true);
    logbook->addFlight(a, false, 1, true, true);
    logbook->addFlight(flight(QDate(2023, 1, 3), "b.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/a.IGC"), "track a");
    test::writeFile(data("Flugbuch/b.IGC"), "track b");
    const qint64 numberBefore = a->index();
    window->setChange(false);

    ui.fileNames = {data("Export.XML")};
    ui.choices = {1};  // all flights
    window->runCommand("ExportAs");
    const LogbuchPtr exported = Logbuch::readFile(data("Export.XML"));
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->count(), 2);
    EXPECT_EQ(read(data("Export/b.IGC")), "track b");
    EXPECT_TRUE(a->marked());
    EXPECT_EQ(a->index(), numberBefore);
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Flugbuch.XML"));

    // Added to the same target again: nothing twice.
    ui.fileNames = {data("Export.XML")};
    ui.choices = {1, 1};  // add to it; all flights
    window->runCommand("ExportAs");
    EXPECT_EQ(Logbuch::readFile(data("Export.XML"))->count(), 2);

    // An export of no flight writes nothing and says nothing.
    const int boxes = static_cast<int>(ui.boxes.size());
    ui.fileNames = {data("Leer.XML")};
    ui.choices = {0};
    window->runCommand("ExportAs");
    EXPECT_FALSE(QFileInfo::exists(data("Leer.XML")));
    EXPECT_EQ(ui.boxes.size(), boxes);
}

TEST_F(LogbookFilesTest, ZipExportHoldsTheLogbookAndItsFolder) {
    logbook->addFlight(flight(QDate(2023, 1, 2), "a.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/a.IGC"), "track a");
    ui.fileNames = {program.path() + "Archiv.zip"};
    ui.choices = {1};
    window->runCommand("ExportAsZIP");
    // The archive takes the name as typed, and the message names it after a blank.
    const QString archive = program.path() + "Archiv.zip";
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(program.path() + "Archiv.ZIP"));
    QTemporaryDir out;
    ASSERT_TRUE(unzipSingleFile(archive, out.path() + "/Flugbuch.XML"));
    EXPECT_EQ(Logbuch::readFile(out.path() + "/Flugbuch.XML")->count(), 1);
    EXPECT_EQ(ui.boxTexts().last(), "1 flight processed: " + archive);

    // An existing archive is replaced only after the one question about it.
    ui.boxes.clear();
    ui.offers.clear();
    ui.fileNames = {program.path() + "Archiv"};
    ui.answers = {mb::kIdNo};
    window->runCommand("ExportAsZIP");
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt1(10074, program.path() + "Archiv.zip")}));
    EXPECT_TRUE(ui.offers.isEmpty());  // No ends it before the flights are asked for
}

// The logbook as ZIP is its backup: the logbook file in the archive is the logbook file as
// saved (the names the pilot kept for the editor's boxes that no flight carries, the check
// date, its own path, not the export's temporary folder), bar the time in its head line.
// Opened with File › Open, or dropped, the archive is no logbook: the pilot is told how the
// backup is taken back, and an archive of other files that it holds no logbook.
TEST_F(LogbookFilesTest, TheLogbookZipIsTheLogbooksBackupAndOpeningItSaysHowItIsUsed) {
    const FlightPtr a = flight(QDate(2023, 1, 2), "a.IGC");
    a->setPilot("Anna Test");
    logbook->addFlight(a, false, 0, true, true);
    logbook->addFlight(flight(QDate(2023, 1, 3), "b.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/a.IGC"), "track a");
    test::writeFile(data("Flugbuch/b.IGC"), "track b");
    // Names typed once for flights since deleted stay offered.
    logbook->valueList("PILOT")->append(QStringLiteral("Ben Beispiel"));
    logbook->valueList("WING")->append(QStringLiteral("Mentor 7"));
    logbook->checkTandem(QDate(2023, 2, 1));
    ASSERT_TRUE(logbook->writeToFile({}, false));
    const auto body = [](const QByteArray& text) { return text.mid(text.indexOf('\n')); };

    const QString archive = program.path() + "Backup.zip";
    ui.fileNames = {archive};
    ui.choices = {1};  // all flights
    window->runCommand("ExportAsZIP");
    ASSERT_TRUE(QFileInfo::exists(archive));
    QTemporaryDir out;
    ASSERT_TRUE(unzipSingleFile(archive, out.path() + "/Flugbuch.XML"));
    const QByteArray inside = read(out.path() + "/Flugbuch.XML");
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_TRUE(inside.contains("Ben Beispiel")) << "a name of no flight is lost on a restore";
    EXPECT_TRUE(inside.contains(data("Flugbuch.XML").toUtf8())) << "names another place than the logbook's own";
    EXPECT_EQ(body(inside).toStdString(), body(read(data("Flugbuch.XML"))).toStdString());

    // Opened as a file of another kind, and dropped: said what the backup holds, how it is
    // taken back, and what that replaces.
    const QString two = "2 " + pdbTxt(10044);
    const QString told = pdbTxt3(97114, QDir::toNativeSeparators(archive), "Flugbuch", two) + "\r\n\r\n" +
                         pdbTxt2(97115, QDir::toNativeSeparators(dataDir()), "Flugbuch") + " " +
                         pdbTxt3(97116, "Flugbuch", two, two);
    ui.boxes.clear();
    ui.choices = {2};  // another file
    ui.fileNames = {archive};
    window->runCommand("Open");
    EXPECT_EQ(ui.boxTexts(), QStringList{told});
    EXPECT_EQ(mainLogbuch(), logbook);
    ui.boxes.clear();
    window->drop({archive}, false);
    EXPECT_EQ(ui.boxTexts(), QStringList{told});

    // An archive of other files holds no logbook.
    const QString tracks = program.path() + "Tracks.zip";
    ASSERT_TRUE(createZip(tracks, data("Flugbuch"), {QStringLiteral("a.IGC")}));
    ui.boxes.clear();
    window->drop({tracks}, false);
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(97603, QDir::toNativeSeparators(tracks))});
    EXPECT_EQ(logbook->count(), 2);

    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
        test::boxInEachLanguage(
            window, shots, "logbook_zip_opened", QMessageBox::Ok,
            [this](const QString& language) { window->runCommand("Switch2" + language); },
            [&] { window->drop({archive}, false); });
}

// Save as takes the logbook to its new file and flight folder. The old folder is left as the
// old logbook file has it: the copies an import wrote there for flights that file never held
// go, a track renamed since the last save has its old name again, and every file the old file
// names stays. The new folder holds what the logbook names.
TEST_F(LogbookFilesTest, SaveAsLeavesTheOldFlightFolderAsTheOldLogbookFileHasIt) {
    currentConfig()->igcAutoImport = true;
    window->show();
    window->drop({flightFile("kept.igc", QDate(2023, 7, 14), QTime(10, 0))}, false);
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr kept = logbook->getFlight(1);
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    const QDir old(data("Flugbuch"));
    const QStringList savedFolder = old.entryList(QDir::Files);
    const QByteArray savedFile = read(data("Flugbuch.XML"));
    ASSERT_TRUE(savedFolder.contains(kept->igc())) << savedFolder.join(' ').toStdString();

    // Since the save: a flight imported, and the kept one's track stepped to another name.
    window->drop({flightFile("new.igc", QDate(2023, 7, 15), QTime(10, 0))}, false);
    ASSERT_EQ(logbook->count(), 2);
    listPane()->gotoFlight(kept);
    QTRY_COMPARE(editorPane()->editor()->flight(), kept);
    auto* up = editorPane()->editor()->control<QPushButton>(QStringLiteral("PSHIGCUP"));
    ASSERT_TRUE(up);
    const QString keptName = kept->igc();
    up->click();
    ASSERT_NE(kept->igc(), keptName);

    ui.fileNames = {data("Andere.XML")};
    window->runCommand("SaveAs");
    ASSERT_EQ(mainLogbuch()->actualPath(), data("Andere.XML"));
    EXPECT_EQ(old.entryList(QDir::Files), savedFolder);
    EXPECT_EQ(read(data("Flugbuch.XML")), savedFile);
    const QStringList moved = QDir(data("Andere")).entryList(QDir::Files);
    for (const FlightPtr& f : mainLogbuch()->flights()) {
        EXPECT_TRUE(moved.contains(f->igc())) << f->igc().toStdString();
        EXPECT_TRUE(moved.contains(f->kml())) << f->kml().toStdString();
    }
}

// An export of a logbook without flights says so at once, before the file is asked for, and
// leaves an archive or logbook of the chosen name as it was; once a flight is there, the
// export asks and writes as before.
TEST_F(LogbookFilesTest, AnEmptyLogbookSaysThereIsNothingToExportBeforeAnyQuestion) {
    ASSERT_EQ(logbook->count(), 0);
    const QString archive = program.path() + "Archiv.zip";
    ASSERT_TRUE(test::writeFile(archive, "the pilot's archive"));
    ASSERT_TRUE(test::writeFile(data("Copy.XML"), "the pilot's logbook"));
    for (const auto& [command, file] : {std::pair{"ExportAsZIP", archive}, {"ExportAs", data("Copy.XML")}}) {
        SCOPED_TRACE(command);
        ui.boxes.clear();
        ui.offers.clear();
        ui.fileDialogs.clear();
        ui.fileNames = {file};
        ui.answers = {mb::kIdYes};
        ui.choices = {1};  // all flights
        window->runCommand(command);
        EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt(99403)}));
        EXPECT_EQ(ui.boxes.value(0).caption, pdbTxt(10073));
        EXPECT_EQ(ui.fileNames.size(), 1u) << "no file was asked for";
        EXPECT_TRUE(ui.offers.isEmpty());
    }
    EXPECT_EQ(read(archive), "the pilot's archive");
    EXPECT_EQ(read(data("Copy.XML")), "the pilot's logbook");

    // The box itself, in each language.
    QtUiServices real;
    real.setOwner(window);
    UiServices* scripted = &vs::ui();
    setUiServices(&real);
    QStringList said;
    for (const QString language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        window->runCommand("Switch2" + language);
        test::whenShown<QMessageBox>([&](QMessageBox& box) {
            said << box.text();
            EXPECT_EQ(box.text(), pdbTxt(99403));
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                box.grab().save(shots + "/nothing_to_export_" + language + ".png");
            }
            box.button(QMessageBox::Ok)->click();
        });
        window->runCommand("ExportAsZIP");
    }
    setUiServices(scripted);
    window->runCommand("Switch2ENGLISH");
    ASSERT_EQ(said.size(), 3);
    said.removeDuplicates();
    EXPECT_EQ(said.size(), 3) << "a text of its own in each language";
    EXPECT_EQ(read(archive), "the pilot's archive");

    // With a flight the export asks about the file and replaces it.
    logbook->addFlight(flight(QDate(2023, 1, 2), "a.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/a.IGC"), "track a");
    ui.boxes.clear();
    ui.fileNames = {archive};
    ui.answers = {mb::kIdYes};
    ui.choices = {1};
    window->runCommand("ExportAsZIP");
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt1(10074, archive), "1 flight processed: " + archive}));
    QTemporaryDir out;
    ASSERT_TRUE(unzipSingleFile(archive, out.path() + "/Flugbuch.XML"));
    EXPECT_EQ(Logbuch::readFile(out.path() + "/Flugbuch.XML")->count(), 1);
}

// The exports of chosen flights to CSV, KMZ and a ZIP of IGC files say the same at once
// with a logbook of no flights: no file is asked for, no flights offered, a file of the
// name the pilot would have chosen stays as it was.
TEST_F(LogbookFilesTest, TheFlightExportsOfAnEmptyLogbookSayThereIsNothingToExport) {
    ASSERT_EQ(logbook->count(), 0);
    struct Export {
        const char* command;
        int caption;
        QString file;
    };
    const QList<Export> exports{{"ExportAsCSV", 12130, program.path() + "Flights.csv"},
                                {"ExportAsKML", 12095, program.path() + "Flights.kmz"},
                                {"ExportAsIGCZIP", 12103, program.path() + "Flights_igc.zip"}};
    for (const Export& e : exports) {
        SCOPED_TRACE(e.command);
        ASSERT_TRUE(test::writeFile(e.file, "the pilot's file"));
        ui.boxes.clear();
        ui.offers.clear();
        ui.fileDialogs.clear();
        ui.fileNames = {e.file};
        ui.answers = {mb::kIdYes};
        ui.choices = {1};  // all flights
        window->runCommand(e.command);
        EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt(99403)}));
        EXPECT_EQ(ui.boxes.value(0).caption, pdbTxt(e.caption));
        EXPECT_TRUE(ui.fileDialogs.isEmpty()) << ui.fileDialogs.join(", ").toStdString();
        EXPECT_TRUE(ui.offers.isEmpty());
        EXPECT_EQ(read(e.file), "the pilot's file");
    }

    // The box as the pilot sees it, in each language.
    QtUiServices real;
    real.setOwner(window);
    UiServices* scripted = &vs::ui();
    setUiServices(&real);
    for (const QString language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        window->runCommand("Switch2" + language);
        QString said;
        test::whenShown<QMessageBox>([&](QMessageBox& box) {
            said = box.text();
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                box.grab().save(shots + "/nothing_to_export_csv_" + language + ".png");
            }
            box.button(QMessageBox::Ok)->click();
        });
        window->runCommand("ExportAsCSV");
        EXPECT_EQ(said, pdbTxt(99403)) << language.toStdString();
    }
    setUiServices(scripted);
    window->runCommand("Switch2ENGLISH");
}

TEST_F(LogbookFilesTest, DeleteNeverTakesTheOpenLogbookAndKeepsBackups) {
    ui.fileNames = {program.path() + "elsewhere/FLUGBUCH.xml"};
    window->runCommand("Delete");
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt(12062));
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch.XML")));

    makeLogbook("Alt", {QDate(2020, 1, 1)});
    test::writeFile(data("Alt.20230101.XML"), "backup");
    ui.fileNames = {data("Alt.XML")};
    ui.answers = {mb::kIdYes};
    window->runCommand("Delete");
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt2(12061, "Alt", "1"));
    EXPECT_FALSE(QFileInfo::exists(data("Alt.XML")));
    EXPECT_FALSE(QFileInfo::exists(data("Alt")));
    EXPECT_TRUE(QFileInfo::exists(data("Alt.20230101.XML")));

    test::writeFile(data("Kaputt.XML"), "no logbook");
    ui.fileNames = {data("Kaputt.XML")};
    window->runCommand("Delete");
    EXPECT_EQ(ui.boxTexts().last(), "'Kaputt' " + pdbTxt(10061) + "!");
    EXPECT_TRUE(QFileInfo::exists(data("Kaputt.XML")));
}

// "..XML" and "...XML" dropped on the window: their flight files get a folder of their own,
// and deleting them takes that folder, never the data folder nor the one above it. A name
// with a dot of its own names that logbook, not the one before the dot.
TEST_F(LogbookFilesTest, DeleteTakesExactlyTheNamedLogbookNeverTheDataFolder) {
    const QString above = QFileInfo(data() + "..").canonicalFilePath() + "/";
    test::writeFile(above + "keep.txt", "above");
    test::writeFile(data("keep.txt"), "data");
    for (const QString name : {".", ".."}) {
        SCOPED_TRACE(name.toStdString());
        LogbuchPtr other = Logbuch::create();
        other->setActualPath(program.path() + "stick/" + name + ".XML");
        other->addFlight(flight(QDate(2021, 3, 3)), false, 0, true, true);
        ASSERT_TRUE(other->writeToFile({}, false));
        window->drop({program.path() + "stick/" + name + ".XML"}, true);
        ASSERT_EQ(mainLogbuch()->actualPath(), data(name + ".XML"));
        EXPECT_EQ(mainLogbuch()->extDataDir(), data(name + ".XML_files/"));

        LogbookFiles(logbookDocument()).openXml(data("Flugbuch.XML"), true);
        ui.fileNames = {data(name + ".XML")};
        ui.answers = {mb::kIdYes};
        window->runCommand("Delete");
        EXPECT_EQ(ui.boxTexts().last(), pdbTxt2(12061, name, "1"));
        EXPECT_FALSE(QFileInfo::exists(data(name + ".XML")));
        EXPECT_FALSE(QFileInfo::exists(data(name + ".XML_files")));
        EXPECT_EQ(read(data("keep.txt")), "data");
        EXPECT_EQ(read(above + "keep.txt"), "above");
        EXPECT_TRUE(QFileInfo::exists(data("Flugbuch.XML")));
    }

    makeLogbook("Tour", {QDate(2020, 1, 1)});
    makeLogbook("Tour.2023", {QDate(2023, 1, 1), QDate(2023, 1, 2)});
    ui.fileNames = {data("Tour.2023.XML")};
    ui.answers = {mb::kIdYes};
    window->runCommand("Delete");
    EXPECT_EQ(ui.boxTexts().last(), pdbTxt2(12061, "Tour.2023", "2"));
    EXPECT_FALSE(QFileInfo::exists(data("Tour.2023.XML")));
    EXPECT_FALSE(QFileInfo::exists(data("Tour.2023")));
    EXPECT_TRUE(QFileInfo::exists(data("Tour.XML")));
    EXPECT_TRUE(QFileInfo::exists(data("Tour/2020-01-01.IGC")));
}

TEST_F(LogbookFilesTest, MergeAddsWhatIsNewAndNeverReplacesAnotherFlightsTrack) {
    logbook->addFlight(flight(QDate(2023, 1, 2), "same.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/same.IGC"), "mine");
    test::writeFile(data("Flugbuch/2023-01-05.IGC"), "stray");
    LogbuchPtr other = makeLogbook("Fremd", {QDate(2023, 1, 2), QDate(2023, 1, 5)});
    ui.choices = {2};
    LogbookFiles(logbookDocument()).openXml("Fremd", false);
    EXPECT_EQ(mainLogbuch(), logbook);
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_EQ(read(data("Flugbuch/same.IGC")), "mine");
    EXPECT_EQ(read(data("Flugbuch/2023-01-05.IGC")), "track 2023-01-05.IGC");
    EXPECT_EQ(read(data("Flugbuch/2023-01-05.IBK")), "stray");
    EXPECT_TRUE(window->changed());

    // A merge of the logbook with itself adds nothing.
    logbook->writeToFile({}, false);
    EXPECT_EQ(LogbookFiles(logbookDocument()).merge(Logbuch::readFile(data("Flugbuch.XML")), false),
              std::make_pair(0, 2));
}

TEST_F(LogbookFilesTest, OpeningStopsWhenTheUnsavedChangesCannotBeSaved) {
    makeLogbook("Anders", {QDate(2022, 1, 1)});
    // Never saved: Save asks where, and the pilot cancels that.
    logbook->setActualPath({});
    window->setChange(true);
    ui.answers = {mb::kIdYes};
    ui.fileNames = {};
    LogbookFiles(logbookDocument()).openXml(data("Anders.XML"), false);
    EXPECT_EQ(mainLogbuch(), logbook);
    EXPECT_TRUE(window->changed());
    // A missing file changes nothing and says nothing more.
    window->setChange(false);
    const int boxes = static_cast<int>(ui.boxes.size());
    LogbookFiles(logbookDocument()).openXml("Fehlt", false);
    EXPECT_EQ(mainLogbuch(), logbook);
    EXPECT_EQ(ui.boxes.size(), boxes);
}

// A logbook copy in another folder, chosen with File › Open › "Open another file…": its
// flights are taken from the chosen file and the folder beside it, and nothing else comes
// into the data folder; the report names the chosen file and the flights that came without
// their files. "Open it" opens the copy with its files; where the data folder holds a
// logbook of that name, the pilot is asked before that one opens in its place.
TEST_F(LogbookFilesTest, ALogbookFromAnotherFolderIsTheOneThatOpensOrMerges) {
    const QString elsewhere = program.path() + "elsewhere/";
    logbook->addFlight(flight(QDate(2023, 1, 2), "a.IGC"), false, 0, true, true);
    logbook->addFlight(flight(QDate(2023, 1, 5), "b.IGC"), false, 0, true, true);
    test::writeFile(data("Flugbuch/a.IGC"), "track a");
    test::writeFile(data("Flugbuch/b.IGC"), "track b");
    // File › Copy the logbook as… into another folder.
    ui.fileNames = {elsewhere + "copy1.XML"};
    ui.choices = {1};  // all flights
    window->runCommand("ExportAs");
    ASSERT_EQ(read(elsewhere + "copy1/a.IGC"), "track a");
    ASSERT_TRUE(QFile::remove(elsewhere + "copy1/b.IGC"));
    const QByteArray copy = read(elsewhere + "copy1.XML");

    makeLogbook("Ziel", {QDate(2022, 6, 1)});
    ui.answers = {mb::kIdNo};  // the open logbook's flights given up unsaved
    LogbookFiles(logbookDocument()).openXml(data("Ziel.XML"), true);
    const LogbuchPtr ziel = mainLogbuch();
    ASSERT_EQ(ziel->count(), 1);
    // The last entry of the open list: "Open another file…".
    const auto anotherFile = [] { return static_cast<int>(listLogbooks(dataDir()).size()) + 1; };
    const auto report = [&]() -> QString {
        for (DlgHtml* page : window->findChildren<DlgHtml*>()) {
            QFile shown(page->shownPath());
            if (page->isVisible() && shown.open(QIODevice::ReadOnly)) return page->windowTitle() + "\n" + shown.readAll();
        }
        return {};
    };

    // Take its flights: those of the chosen file, with the track files beside it.
    ui.fileNames = {elsewhere + "copy1.XML"};
    ui.choices = {anotherFile(), 2};  // take its flights
    window->runCommand("Open");
    EXPECT_EQ(mainLogbuch(), ziel);
    EXPECT_EQ(ziel->count(), 3);
    EXPECT_EQ(read(data("Ziel/a.IGC")), "track a");
    EXPECT_FALSE(QFileInfo::exists(data("Ziel/b.IGC")));
    EXPECT_FALSE(QFileInfo::exists(data("copy1.XML")));
    EXPECT_FALSE(QFileInfo::exists(data("copy1")));
    EXPECT_EQ(QDir(elsewhere + "copy1").entryList(QDir::Files), QStringList{"a.IGC"});
    EXPECT_EQ(read(elsewhere + "copy1.XML"), copy);
    const QString shown = report();
    EXPECT_TRUE(shown.section('\n', 0, 0).contains(elsewhere + "copy1.XML")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(pdbTxt1(97718, "b.IGC").toHtmlEscaped())) << shown.toStdString();
    EXPECT_TRUE(shown.contains((pdbTxt(99912) + ":").toHtmlEscaped())) << shown.toStdString();
    EXPECT_EQ(shown.count(pdbTxt(12175).toHtmlEscaped() + "</font>"), 1) << "flight a alone was added whole";
    for (DlgHtml* page : window->findChildren<DlgHtml*>()) delete page;
    window->runCommand("SaveForced");
    ASSERT_FALSE(window->changed());

    // Open it: the copy comes into the data folder with its files and opens.
    ui.fileNames = {elsewhere + "copy1.XML"};
    ui.choices = {anotherFile(), 1};
    window->runCommand("Open");
    EXPECT_EQ(mainLogbuch()->actualPath(), data("copy1.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 2);
    EXPECT_EQ(read(data("copy1/a.IGC")), "track a");
    EXPECT_EQ(read(elsewhere + "copy1.XML"), copy);

    // A copy named as a logbook of the data folder: the pilot is asked before the data
    // folder's own opens in its place; no leaves the open logbook as it was.
    ASSERT_TRUE(QFile::copy(elsewhere + "copy1.XML", elsewhere + "Ziel.XML"));
    const QByteArray zielBefore = read(data("Ziel.XML"));
    const QString question = pdbTxt2(99910, data("Ziel.XML"), elsewhere + "Ziel.XML");
    ui.boxes.clear();
    ui.fileNames = {elsewhere + "Ziel.XML"};
    ui.choices = {anotherFile(), 1};  // open it
    ui.answers = {mb::kIdNo};
    window->runCommand("Open");
    EXPECT_EQ(ui.boxTexts(), QStringList{question});
    EXPECT_EQ(mainLogbuch()->actualPath(), data("copy1.XML"));
    // Dropped on the window, the same question.
    ui.boxes.clear();
    ui.choices = {1};
    ui.answers = {mb::kIdNo};
    window->drop({elsewhere + "Ziel.XML"}, false);
    EXPECT_EQ(ui.boxTexts(), QStringList{question});
    EXPECT_EQ(mainLogbuch()->actualPath(), data("copy1.XML"));
    // Yes: the data folder's logbook opens, unchanged.
    ui.fileNames = {elsewhere + "Ziel.XML"};
    ui.choices = {anotherFile(), 1};
    ui.answers = {mb::kIdYes};
    window->runCommand("Open");
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Ziel.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 3);
    EXPECT_EQ(read(data("Ziel.XML")), zielBefore);
}

TEST_F(LogbookFilesTest, ADroppedLogbookOpensFromTheDataFolder) {
    LogbuchPtr other = Logbuch::create();
    other->setActualPath(program.path() + "stick/Reise.XML");
    other->addFlight(flight(QDate(2021, 3, 3)), false, 0, true, true);
    ASSERT_TRUE(other->writeToFile({}, false));
    window->drop({program.path() + "stick/Reise.XML"}, true);
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Reise.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 1);
    EXPECT_TRUE(QFileInfo(data("Reise")).isDir());
}

TEST_F(LogbookFilesTest, ADroppedLogbookInAnyLetterCaseOpens) {
    // A stick written elsewhere: "tour.xml" opens as the data folder's "tour.XML".
    LogbuchPtr other = Logbuch::create();
    other->setActualPath(program.path() + "stick/tour.xml");
    other->addFlight(flight(QDate(2021, 3, 3)), false, 0, true, true);
    ASSERT_TRUE(other->writeToFile({}, false));
    window->drop({program.path() + "stick/tour.xml"}, false);
    EXPECT_EQ(mainLogbuch()->actualPath(), data("tour.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 1);
    EXPECT_FALSE(QFileInfo::exists(data("tour.xml")));
    EXPECT_TRUE(QFileInfo(data("tour")).isDir());

    // The data folder's "Reise.XML" is the logbook a dropped "reise.xml" names: it opens
    // unchanged and no second logbook appears beside it.
    makeLogbook("Reise", {QDate(2020, 1, 1), QDate(2020, 1, 2)});
    const QByteArray before = read(data("Reise.XML"));
    ASSERT_TRUE(QFile::copy(program.path() + "stick/tour.xml", program.path() + "stick/reise.xml"));
    ui.choices.push_back(1);  // open it in place of the current logbook
    ui.answers.push_back(mb::kIdYes);  // the data folder's logbook of that name in its place
    ui.boxes.clear();
    window->drop({program.path() + "stick/reise.xml"}, false);
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt2(99910, data("Reise.XML"), program.path() + "stick/reise.xml")});
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Reise.XML"));
    EXPECT_EQ(mainLogbuch()->count(), 2);
    EXPECT_EQ(read(data("Reise.XML")), before);
    EXPECT_FALSE(QFileInfo::exists(data("reise.XML")));

    // A logbook put into the data folder by hand as "hand.xml" is listed and opens.
    ASSERT_TRUE(QFile::copy(program.path() + "stick/tour.xml", data("hand.xml")));
    QDir().mkpath(data("hand"));
    ui.choices.push_back(1);
    LogbookFiles(logbookDocument()).openXml("hand", false);
    EXPECT_EQ(mainLogbuch()->actualPath(), data("hand.xml"));
    EXPECT_EQ(mainLogbuch()->count(), 1);
}

}  // namespace
}  // namespace vs
