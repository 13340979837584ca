// The places window as the program opens it, with the pilot's own records: neighbouring
// places stay two when selected, an edited airspace stays one wherever it is listed, broken
// OpenAir records are said and left out, waypoint files give codes and countries, a
// downloaded place file stays unless the window took it, and a save to an instrument that
// the pilot cancels leaves the card as it was.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "airspace/airspace.h"
#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "instruments/filebased/drive_scan.h"
#include "instruments/filebased/filebased_drivers.h"
#include "persistence/object_reader.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {
namespace {

// Drives of the instrument scan: a temporary folder standing for an instrument's card.
class CardDrives : public DriveProvider {
public:
    CardDrives() { setDriveProvider(this); }
    ~CardDrives() override { setDriveProvider(nullptr); }
    QList<LogicalDrive> drives() override { return list; }
    QList<LogicalDrive> list;
};

class PlacesRecords : public test::PlacesWindowFixture {
protected:
    QString incoming(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        return path;
    }
    // A place file opened through the main window, as a dropped or chosen file is.
    DlgLocations* openFile(const QString& name, const QByteArray& text) {
        window->importFiles({incoming(name, text)});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
    // The program's places window on its list.
    DlgLocations* programsWindow() {
        window->runCommand("EditLocations");
        return dialogNamed(QStringLiteral("DLGLOCATIONS"));
    }
    static LocationPtr place(const QString& name, double lat, double lon, int alt) {
        auto p = std::make_shared<Location>();
        p->area = QStringLiteral("Kampenwand");
        p->name = name;
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = alt;
        p->start = true;
        return p;
    }
    static int rowOf(LocationListAdapter* adapter, const LocationPtr& p) {
        for (int n = 1; n <= adapter->itemCount(); ++n)
            if (adapter->getItemValue(n) == p) return n;
        return 0;
    }
    static QByteArray openAir(const QByteArray& name, double lat) {
        const QByteArray la = QByteArray::number(int(lat));
        return "AC D\nAN " + name + "\nAL FL65\nAH FL95\n" + "DP " + la + ":00:00 N 014:00:00 E\n" + "DP " + la +
               ":10:00 N 014:00:00 E\n" + "DP " + la + ":10:00 N 014:20:00 E\n" + "DP " + la + ":00:00 N 014:20:00 E\n";
    }
};

// Two take-offs 167 m apart: every command that takes the selection as a list (here a
// filter change and Copy) keeps both as they are.
TEST_F(PlacesRecords, TwoNeighbouringPlacesStayTwoWhenSelected) {
    const LocationPtr nord = place(QStringLiteral("Start Nord"), 47.75000, 12.35000, 1460);
    const LocationPtr sued = place(QStringLiteral("Start Sued"), 47.74850, 12.35000, 1420);
    places->locations = {nord, sued};
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    LocationListAdapter* adapter = d->mainListAdapter();
    adapter->clearSelection();
    adapter->selectItem(rowOf(adapter, nord));
    adapter->selectItem(rowOf(adapter, sued));
    ASSERT_EQ(adapter->selectedCount(), 2);
    d->setFilter();
    adapter->copy();
    ASSERT_EQ(places->count(), 2);
    EXPECT_EQ(places->locations[0], nord);
    EXPECT_EQ(nord->name, QStringLiteral("Start Nord"));
    EXPECT_EQ(nord->breite, 4775000);
    EXPECT_EQ(nord->hoehe, 1460);
    EXPECT_EQ(sued->name, QStringLiteral("Start Sued"));
    EXPECT_EQ(sued->breite, 4774850);
    // The selection is taken back after the refill: both places, still selected.
    EXPECT_EQ(adapter->selectedCount(), 2);
    d->resize(1100, 700);
    test::grabToPng(d, program.path(), "places_two_neighbours");
}

// An airspace of an OpenAir file whose short name is long and not upper case, also in the
// program's list: changing its vario name in the dialog changes that one airspace in both
// lists; a name the pilot leaves alone keeps its full length.
TEST_F(PlacesRecords, AnEditedAirspaceStaysOneWhereverItIsListed) {
    DlgLocations* d = openFile("national.txt", openAir("Dolsko 1 TMA (2/4)", 46) + openAir("Other", 47));
    ASSERT_TRUE(d);
    const LocationListPtr list = d->locationList();
    ASSERT_EQ(list->count(), 2);
    const LocationPtr dolsko = list->locations[0];
    ASSERT_EQ(dolsko->shortName, QStringLiteral("DOLSKO 1 TMA (2/4)"));
    // As lists of other sources keep it: in its own letter case.
    dolsko->shortName = QStringLiteral("Dolsko 1 TMA (2/4)");
    auto kept = std::dynamic_pointer_cast<Airspace>(safeClone(dolsko));
    ASSERT_TRUE(kept);
    places->locations = {kept};
    LocationListAdapter* adapter = d->mainListAdapter();

    const auto editWith = [&](const QString& designation) {
        adapter->clearSelection();
        adapter->setCurrentItemNo(rowOf(adapter, dolsko));
        test::whenShown<DlgAddAirspace>([this, designation](DlgAddAirspace& dialog) {
            EXPECT_FALSE(dialog.nameEdit()->isEnabled());
            if (!designation.isEmpty()) dialog.designationEdit()->setText(designation);
            else test::grabToPng(&dialog, program.path(), "airspace_edit_long_name");
            dialog.pshAdd();
        });
        adapter->edit(dolsko);
    };
    // Changed nothing but the warning distance: the full name stays.
    editWith({});
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->locations[0], dolsko);
    EXPECT_EQ(dolsko->name, QStringLiteral("Dolsko 1 TMA (2/4)"));
    EXPECT_EQ(places->count(), 1);

    editWith(QStringLiteral("DOLSKO TMA"));
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->countAirspaces(), 2);
    EXPECT_EQ(list->locations[0], dolsko);
    EXPECT_EQ(dolsko->name, QStringLiteral("DOLSKO TMA"));
    EXPECT_EQ(dolsko->shortName, QStringLiteral("Dolsko 1 TMA (2/4)"));
    ASSERT_EQ(places->count(), 1);
    EXPECT_EQ(places->locations[0], kept);
    EXPECT_EQ(kept->name, QStringLiteral("DOLSKO TMA"));
}

// An airspace cut to one point or to two encloses nothing: left out and said, with its line
// and name, beside the airspaces that load.
TEST_F(PlacesRecords, AnOpenAirRecordWithoutAreaIsSaidAndLeftOut) {
    const QByteArray text = openAir("Good", 46) + "AC R\nAN Dot\nAL GND\nDP 47:00:00 N 014:00:00 E\n" +
                            "AC R\nAN Line\nAL GND\nAH FL95\nDP 47:30:00 N 014:00:00 E\nDP 47:40:00 N 014:00:00 E\n" +
                            "AC R\nAN Closed line\nDP 47:30:00 N 015:00:00 E\nDP 47:40:00 N 015:00:00 E\n"
                            "DP 47:30:00 N 015:00:00 E\n";
    ui.boxes.clear();
    DlgLocations* d = openFile("cut.txt", text);
    ASSERT_TRUE(d);
    const LocationListPtr list = d->locationList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->locations[0]->name, QStringLiteral("Good"));
    const QString said = ui.boxTexts().join('\n');
    for (const char* line : {"Line 9: airspace \"Dot\" not loaded (an outline of fewer than three points encloses no area)",
                             "Line 13: airspace \"Line\" not loaded (an outline of fewer than three points encloses no area)",
                             "Line 19: airspace \"Closed line\" not loaded"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(line))) << said.toStdString();
}

// A waypoint's code ends in its altitude, and a CUP file's country column is the place's
// country, as an ISO code of other programs or as this program's own code.
TEST_F(PlacesRecords, WaypointFilesGiveCodeAndCountry) {
    DlgLocations* d = openFile("alpe.wpt", "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\n"
                                           "Reserved 3\r\n"
                                           "1,AAC,46.500000,13.600000,,0,1,3,0,65535,Alpe Adria,0,0,0,620\r\n");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->locationList()->count(), 1);
    const LocationPtr alpe = d->locationList()->locations[0];
    EXPECT_EQ(alpe->hoehe, 189);
    EXPECT_EQ(alpe->shortName, QStringLiteral("AAC018"));

    // A second file opens in a window of its own.
    openFile("bavaria.cup", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                "\"Kampenwand\",\"KAM\",DE,4745.000N,01221.000E,1460.0m,4,,,,\r\n"
                                "\"Koessen\",\"KOE\",\"AUT\",4740.000N,01224.000E,1500.0m,4,,,,\r\n"
                                "\"Nowhere\",\"NOW\",XX,4700.000N,01300.000E,900.0m,1,,,,\r\n");
    d = dialogNamed(QStringLiteral("DLGLOCATIONS2"));
    ASSERT_TRUE(d);
    QStringList countries;
    for (const LocationPtr& p : d->locationList()->locations) countries << p->countryCode;
    EXPECT_EQ(countries, (QStringList{"GER", "AUT", ""}));
    d->resize(1100, 700);
    test::grabToPng(d, program.path(), "places_cup_countries");
}

// A place file that appeared in the download folder goes only when the places window took
// it: the program's own handler says whether it did.
TEST_F(PlacesRecords, ADownloadedPlaceFileStaysUnlessThePlacesWindowTookIt) {
    QTemporaryDir downloads;
    const QString folder = downloads.path() + "/";
    ASSERT_TRUE(test::writeFile(folder + "broken.cup", "name,code,country,lat,lon,elev,style\r\n"));
    EXPECT_FALSE(window->importPlaceFile(folder + "broken.cup"));
    EXPECT_TRUE(QFileInfo::exists(folder + "broken.cup"));

    // Through the watch: the places window opens on it, cannot load it, and the file stays.
    window->setDownloadFolder(folder);
    window->notifyDownloadClick();
    ASSERT_TRUE(window->download());
    ASSERT_TRUE(test::writeFile(folder + "task.cup", "name,code,country,lat,lon,elev,style\r\n"));
    for (int i = 0; i < 250 && !dialogNamed(QStringLiteral("DLGLOCATIONS")); ++i) {
        QTest::qWait(20);
        window->processDownloadChanges();
    }
    ASSERT_TRUE(dialogNamed(QStringLiteral("DLGLOCATIONS")));
    EXPECT_TRUE(QFileInfo::exists(folder + "task.cup"));

    // One it can load goes.
    ASSERT_TRUE(test::writeFile(folder + "good.cup", "name,code,country,lat,lon,elev,style\r\n"
                                                     "\"Brauneck\",\"BRA\",DE,4740.000N,01131.000E,1500.0m,4\r\n"));
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(window->importPlaceFile(folder + "good.cup"));
}

// The save to an instrument makes the folder on its card only for a file that goes there.
TEST_F(PlacesRecords, ACancelledSaveToAnInstrumentLeavesTheCardAsItWas) {
    registerFileBasedDrivers();
    QTemporaryDir card;
    ASSERT_TRUE(QDir(card.path()).mkpath("XCTrack/Log"));
    CardDrives drives;
    drives.list = {{card.path() + '/', true}};
    places->locations = {place(QStringLiteral("Start Nord"), 47.75, 12.35, 1460)};
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    const QString waypoints = card.path() + "/XCTrack/Waypoints";
    ui.choices = {10};
    ui.fileNames = {QString()};
    d->mainListAdapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.offers.isEmpty());
    ASSERT_EQ(ui.offers.first().choices.size(), 10);
    ASSERT_TRUE(ui.offers.first().choices.last().contains("XCTrack"));
    EXPECT_FALSE(QFileInfo::exists(waypoints));

    ui.choices = {10};
    ui.fileNames = {waypoints + "/Alps.WPT"};
    d->mainListAdapter()->saveAs(false, true, true, false);
    EXPECT_TRUE(QFileInfo::exists(waypoints + "/Alps.WPT"));
}

}  // namespace
}  // namespace vs
