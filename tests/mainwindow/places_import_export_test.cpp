// What the places window's import and exports say is what they did: the import into the
// program's list names what it added, replaced and left, and asks before it replaces an
// airspace the pilot changed; the airspaces' KML export writes one file per airspace, and
// each export counts the places its file holds. Files on disk are read back.

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

#include "airspace/airspace.h"
#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_locations.h"
#include "places/places_classes.h"
#include "places_box_shots.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "windows/placeviews/export_targets.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

// Three airspaces of an airspace file of our own.
const QByteArray kAirspaceFile =
    "AC D\nAN Kempten TMZ\nAL GND\nAH FL100\n"
    "DP 47:40:00 N 010:10:00 E\nDP 47:50:00 N 010:10:00 E\nDP 47:50:00 N 010:30:00 E\nDP 47:40:00 N 010:30:00 E\n"
    "AC C\nAN Memmingen CTR\nAL GND\nAH 4500FT MSL\n"
    "DP 47:55:00 N 010:10:00 E\nDP 48:05:00 N 010:10:00 E\nDP 48:05:00 N 010:20:00 E\n"
    "AC R\nAN ED-R 134 Hohenpeissenberg\nAL GND\nAH FL75\n"
    "DP 47:45:00 N 011:00:00 E\nDP 47:50:00 N 011:00:00 E\nDP 47:50:00 N 011:05:00 E\n";

class PlacesImportExport : public test::PlacesWindowFixture {
protected:
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
    // A file opened through the main window, in a places window of its own, all of it marked.
    DlgLocations* openFileMarked(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        window->importFiles({path});
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS1"));
        if (d) QTest::keyClick(d->mainListBox(), Qt::Key_A, Qt::ControlModifier);
        return d;
    }
    void closeWindow(DlgLocations* d) {
        ui.answers = {mb::kIdYes};
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The pilot's list as the program saves it, read back from its file.
    LocationListPtr stored() {
        window->runCommand("SaveForced");
        return readLocationListFile(dataDir() + "Locations.XML");
    }
    static QString mergeReport(int added, int replaced, int left) {
        return pdbTxt3(97210, QString::number(added), QString::number(replaced), QString::number(left));
    }
};

// The pilot edits an airspace of his list (its ceiling from FL100 to FL66), then takes the
// same airspace file into his list again: he is asked before his airspace is replaced, No
// keeps it, Yes replaces it, and each time the box names what was added, replaced and left.
TEST_F(PlacesImportExport, ImportAsksBeforeItReplacesWhatThePilotChangedAndCountsEachPlace) {
    window->switchToLanguage("FRENCH");
    setConstants();
    DlgLocations* file = openFileMarked("zones.txt", kAirspaceFile);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->locationList()->count(), 3);
    ui.answers = {mb::kIdYes};
    file->runCommand(QStringLiteral("Import"));
    EXPECT_EQ(ui.boxTexts(), (QStringList{pdbTxt(14096), mergeReport(3, 0, 0)}));
    closeWindow(file);
    ASSERT_EQ(places->count(), 3);

    // His ceiling, in his own list.
    window->runCommand("EditLocations");
    DlgLocations* own = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(own);
    test::whenShown<DlgAddAirspace>([](DlgAddAirspace& dialog) {
        dialog.ceilingEdit()->setText("FL66");
        dialog.pshAdd();
    });
    own->mainListAdapter()->edit(places->getAirspaceByName("Kempten TMZ"));
    ASSERT_EQ(places->getAirspaceByName("Kempten TMZ")->ceiling(), "FL66");

    // The same file again: No keeps his airspace.
    file = openFileMarked("zones.txt", kAirspaceFile);
    ASSERT_TRUE(file);
    ui.boxes.clear();
    ui.answers = {mb::kIdYes, mb::kIdYes, mb::kIdNo};
    file->runCommand(QStringLiteral("Import"));
    const QStringList asked = ui.boxTexts();
    ASSERT_EQ(asked.size(), 4) << asked.join(" | ").toStdString();
    EXPECT_EQ(asked[2], pdbTxt2(97209, "1", "Kempten TMZ"));
    EXPECT_EQ(asked[3], mergeReport(0, 0, 3));
    LocationListPtr saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count(), 3);
    ASSERT_TRUE(saved->getAirspaceByName("Kempten TMZ"));
    EXPECT_EQ(saved->getAirspaceByName("Kempten TMZ")->ceiling(), "FL66");

    // Yes takes the file's.
    {
        test::PlacesBoxShots shots(window, ui, program.path(), "places_import_replace_FRENCH");
        QTest::keyClick(file->mainListBox(), Qt::Key_A, Qt::ControlModifier);
        file->runCommand(QStringLiteral("Import"));
        ASSERT_EQ(shots.texts.size(), 4);
        EXPECT_EQ(shots.texts[3], mergeReport(0, 1, 2));
    }
    saved = stored();
    ASSERT_TRUE(saved && saved->getAirspaceByName("Kempten TMZ"));
    EXPECT_EQ(saved->getAirspaceByName("Kempten TMZ")->ceiling(), "FL100");
    EXPECT_EQ(saved->count(), 3);
}

// With nothing marked there is nothing to take: the import says so and asks nothing.
TEST_F(PlacesImportExport, ImportOfNothingMarkedSaysSo) {
    DlgLocations* file = openFileMarked("zones.txt", kAirspaceFile);
    ASSERT_TRUE(file);
    file->mainListAdapter()->clearSelection();
    ui.boxes.clear();
    file->runCommand(QStringLiteral("Import"));
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(14112)});
    EXPECT_EQ(places->count(), 0);
}

// Two airspaces whose names differ only in a double blank get a KML file each: the count
// said is the files in the folder, each holding its own airspace.
TEST_F(PlacesImportExport, TheAirspacesKmlExportWritesAFileForEachAirspaceItCounts) {
    const QByteArray twins = "AC R\nAN Langen Info 134.460\nAL GND\nAH FL100\n"
                             "DP 49:40:00 N 008:10:00 E\nDP 49:50:00 N 008:10:00 E\nDP 49:50:00 N 008:30:00 E\n"
                             "AC R\nAN Langen Info  134.460\nAL FL100\nAH FL195\n"
                             "DP 49:40:00 N 008:10:00 E\nDP 49:50:00 N 008:10:00 E\nDP 49:50:00 N 008:30:00 E\n";
    DlgLocations* file = openFileMarked("langen.txt", twins);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->locationList()->count(), 2);
    ui.boxes.clear();
    file->runCommand(QStringLiteral("ExportAirspacesToKML"));
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(14113, "2")});
    const QDir folder(dataDir() + "AIRSPACES");
    const QStringList written = folder.entryList({"*.KML"}, QDir::Files);
    ASSERT_EQ(written.size(), 2) << written.join(" ").toStdString();
    // One holds the floor of the second, the other not: neither overwrote the other.
    int holdingTheSecond = 0;
    for (const QString& name : written) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (f.readAll().contains("FL195")) ++holdingTheSecond;
    }
    EXPECT_EQ(holdingTheSecond, 1);
}

// Two take-offs saved as waypoints, one of them marked faulty: the CUP file takes only the
// other, and the count is that one, the faulty one named as left out. Saved as OpenAir, which
// takes no take-off at all, there is no file, and the box says why instead of "could not be
// exported".
TEST_F(PlacesImportExport, EachExportCountsWhatItsFileHolds) {
    takeOff("Chiemgau", "Hochries", 47.75, 12.3, 1500);
    takeOff("Chiemgau", "Kampenwand", 47.76, 12.3, 1500)->invalid = true;
    window->runCommand("EditLocations");
    DlgLocations* own = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(own);
    own->runCommand(QStringLiteral("LocationFilter_All"));
    QTest::keyClick(own->mainListBox(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(own->mainListAdapter()->selectedCount(), 2);

    const QList<ExportTarget> targets = fileTargets({false, true, false}, pdbTxt(14060));
    const auto choiceOf = [&targets](int kind) {
        for (int i = 0; i < targets.size(); ++i)
            if (targets[i].kind == kind) return i + 1;
        return 0;
    };
    ASSERT_GT(choiceOf(exportkind::kCup), 0);
    const QString path = program.path() + "export/chiemgau.cup";
    ui.boxes.clear();
    ui.choices = {choiceOf(exportkind::kCup)};
    ui.fileNames = {path};
    own->runCommand(QStringLiteral("SaveAsWayPoints"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray cupText = written.readAll();
    EXPECT_TRUE(cupText.contains("Hochries"));
    EXPECT_FALSE(cupText.contains("Kampenwand"));
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString said = ui.boxes[0].text;
    EXPECT_TRUE(said.startsWith(pdbTxt1(99202, path))) << said.toStdString();
    EXPECT_TRUE(said.contains(pdbTxt(97207) + "\n" + pdbTxt1(99044, "1"))) << said.toStdString();

    const QString none = program.path() + "export/chiemgau.txt";
    ui.boxes.clear();
    ui.choices = {choiceOf(exportkind::kOpenAir), 1};  // the FAI sectors
    ui.fileNames = {none};
    own->runCommand(QStringLiteral("SaveAsWayPoints"));
    EXPECT_FALSE(QFile::exists(none));
    ASSERT_EQ(ui.boxes.size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(97208))) << ui.boxes[0].text.toStdString();
}

}  // namespace
}  // namespace vs
