// Place files through the adapter: every readable kind loaded from the program's WAYPOINTS
// and ROUTES folders, empty and unreadable files, reload and import into the global list;
// the export to each file target and to a fake instrument card, every file read back.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "foundation/folders.h"
#include "foundation/paths.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "instruments/filebased/drive_scan.h"
#include "instruments/filebased/filebased_drivers.h"
#include "places/place_import.h"
#include "places/thermal_places.h"
#include "windows/placeviews/export_targets.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

// Drives of the scan: temporary folders standing for removable cards.
class CardDrives : public DriveProvider {
public:
    CardDrives() { setDriveProvider(this); }
    ~CardDrives() override { setDriveProvider(nullptr); }
    QList<LogicalDrive> drives() override { return list; }
    QList<LogicalDrive> list;
};

class FilesTest : public PlaceViewsTest {
protected:
    FilesTest() {
        registerFileBasedDrivers();
        // Full names in the waypoint dialects, so that every file names its places alike.
        placesServices().choose = [](const QString&, const QStringList&, int) { return 2; };
        kossen->area = QStringLiteral("Tirol");
        global->locations = {kossen, unterberg, cabo, ctr};
    }

    static QString copyInto(const QString& folder, const QString& fixture, const QString& as = {}) {
        const QString dir = dataDir() + folder;
        QDir().mkpath(dir);
        const QString target = dir + (as.isEmpty() ? QFileInfo(fixture).fileName() : as);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(dataPath(fixture), target)) << fixture.toStdString();
        return target;
    }

    static LocationListPtr readBack(const QString& path) {
        QString info;
        LocationListPtr back = readLocationList(path, info, QStringLiteral("Label"), QStringLiteral("NONE"), true, false, true);
        EXPECT_TRUE(back) << path.toStdString();
        return back ? back : LocationList::create();
    }

    // Each place of the original is in the file at its position (within the format's
    // rounding) and altitude (feet rounded in some formats).
    static void expectPlaces(const LocationList& back, const LocationPtrList& places, const char* what) {
        for (const LocationPtr& p : places) {
            bool found = false;
            for (const LocationPtr& b : back.locations)
                if (b && !b->isAirspace() && std::abs(b->breite - p->breite) <= 2 && std::abs(b->laenge - p->laenge) <= 2) {
                    found = true;
                    EXPECT_LE(std::abs(b->hoehe - p->hoehe), 1) << what << ' ' << p->name.toStdString();
                    EXPECT_TRUE(b->name.contains(p->name.left(6), Qt::CaseInsensitive) ||
                                p->waypointNameLong().contains(b->name, Qt::CaseInsensitive))
                        << what << ' ' << b->name.toStdString();
                }
            EXPECT_TRUE(found) << what << ' ' << p->name.toStdString();
        }
    }

    LocationPtr kossen = place(QStringLiteral("Koessen"), 47.67123, 12.40456, 1500);
    LocationPtr unterberg = place(QStringLiteral("Unterberg"), 47.65, 12.45, 700);
    LocationPtr cabo = place(QStringLiteral("Cabo"), -33.5, -70.25, 1200);
    std::shared_ptr<Airspace> ctr = airspace(QStringLiteral("CTR Innsbruck"), QStringLiteral("D"), 47.2, 11.2, 47.3, 11.5);
};

TEST_F(FilesTest, EachKindOfPlaceFileLoadsFromItsFolder) {
    // A KMZ of the KML fixture, as the load dialog would find it.
    QTemporaryDir packing;
    ASSERT_TRUE(QFile::copy(dataPath("places/places.kml"), packing.filePath("doc.kml")));
    ASSERT_TRUE(createZip(packing.filePath("places.kmz"), packing.path(), {QStringLiteral("doc.kml")}));
    const struct {
        const char* fixture;
        bool route;
        int places;  // at least
        const char* as = "";
    } cases[] = {
        {"places/places.cup", false, 4},
        {"places/places.gpx", false, 1},
        {"places/places.kml", false, 1},
        {"places/places_compegps.wpt", false, 1},
        {"places/places_gpsdump.wpt", false, 1},
        {"places/places_ozi.wpt", false, 1},
        {"places/thermal_openair.txt", false, 1},
        {"airspace/shapes.txt", false, 1, "shapes.FAS"},
        {"airspace/crossing.igc", false, 2},  // take-off and landing
        {"places/route.tsk", true, 1},
    };
    auto g = grid();
    g->adapter()->setAirspaceFilter(g->adapter()->airspaceFilter() + QStringLiteral("X,"));  // thermal sectors
    owner.info = QString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString file =
            copyInto(c.route ? QStringLiteral("ROUTES/") : QStringLiteral("WAYPOINTS/"), c.fixture, QString::fromLatin1(c.as));
        ui.fileNames = {file};
        ui.dialogFolders.clear();
        const int menus = owner.menus;
        if (c.route) g->adapter()->loadRoute();
        else g->adapter()->loadWaypointList();
        ASSERT_EQ(ui.dialogFolders.size(), 1);
        EXPECT_EQ(ui.dialogFolders.first(), dataDir() + (c.route ? "ROUTES/" : "WAYPOINTS/"));
        EXPECT_TRUE(ui.dialogFilters.last().contains("*.CUP"));
        EXPECT_GE(g->itemCount(), c.places);
        EXPECT_NE(g->adapter()->locationList(), global);
        if (c.route) {
            EXPECT_TRUE(g->adapter()->locationList()->hasRoutePoint());
        }
        // Every row of the file selected and shown; the owner names the file.
        EXPECT_EQ(g->selectedCount(), g->itemCount());
        EXPECT_GT(owner.menus, menus);
        EXPECT_FALSE(owner.info->isEmpty());
        // No error about the file (the terrain layer may tell once that its tiles are missing).
        for (const ShownBox& b : ui.boxes) EXPECT_FALSE(b.text.contains(QFileInfo(file).fileName())) << b.text.toStdString();
        ui.boxes.clear();
    }
    const QString kmz = dataDir() + "WAYPOINTS/places.kmz";
    ASSERT_TRUE(QFile::copy(packing.filePath("places.kmz"), kmz));
    ui.fileNames = {kmz};
    g->adapter()->loadWaypointList();
    EXPECT_GE(g->itemCount(), 1);
    EXPECT_TRUE(owner.info->contains("KML")) << owner.info->toStdString();
}

TEST_F(FilesTest, OwnFormatWrittenAndLoadedBack) {
    auto g = grid();
    const QString file = dataDir() + "WAYPOINTS/Alps.XML";
    QDir().mkpath(dataDir() + "WAYPOINTS");
    ASSERT_TRUE(global->writeToFile(file, true));
    ui.fileNames = {file};
    LoadRequest r;
    r.globalList = true;
    ASSERT_TRUE(g->adapter()->load(r));
    EXPECT_EQ(g->itemCount(), 4);
    EXPECT_EQ(ui.dialogFilters.last().contains("*.GPX"), false);  // the own formats only
}

TEST_F(FilesTest, CancelledEmptyAndUnreadableFilesKeepTheList) {
    auto g = grid();
    const LocationListPtr before = g->adapter()->locationList();
    // Cancelled dialog.
    ui.fileNames = {QString()};
    g->adapter()->loadWaypointList();
    EXPECT_EQ(g->adapter()->locationList(), before);
    EXPECT_TRUE(ui.boxes.isEmpty());
    // A file without places: the error names it, the list stays.
    const QString empty = dataDir() + "WAYPOINTS/empty.cup";
    QDir().mkpath(dataDir() + "WAYPOINTS");
    ASSERT_TRUE(string2File(QByteArray("name,code,country,lat,lon,elev,style\r\n"), empty));
    ui.fileNames = {empty};
    g->adapter()->loadWaypointList();
    EXPECT_EQ(g->adapter()->locationList(), before);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(g->itemCount(), 4);
    // Broken bytes in the program's own format: reported by the reader, the list stays.
    ui.boxes.clear();
    const QString broken = dataDir() + "WAYPOINTS/broken.XML";
    ASSERT_TRUE(string2File(QByteArray("<?xml version=\"1.0\"?><VOLATIS><LOCATIONLIST"), broken));
    ui.fileNames = {broken};
    LoadRequest r;
    r.globalList = true;
    EXPECT_FALSE(g->adapter()->load(r));
    EXPECT_EQ(g->adapter()->locationList(), before);
    EXPECT_FALSE(ui.boxes.isEmpty());
    // The quiet form only traces an empty file.
    ui.boxes.clear();
    r.fileName = empty;
    r.quiet = true;
    EXPECT_FALSE(g->adapter()->load(r));
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(FilesTest, KmzOpenedWithItsProgramWhereItWasPicked) {
    auto g = grid();
    QString opened;
    placeViewsServices().openFile = [&](const QString& f) { opened = f; };
    QTemporaryDir elsewhere;
    const QString picked = elsewhere.filePath("Trip.kmz");
    ASSERT_TRUE(string2File(QByteArray("PK"), picked));
    ui.fileNames = {picked};
    LoadRequest r;
    r.showInShell = true;
    EXPECT_FALSE(g->adapter()->load(r));
    EXPECT_EQ(opened, picked);
    EXPECT_TRUE(ui.dialogFilters.last().contains("*.KMZ"));
}

TEST_F(FilesTest, ImportIntoTheGlobalListAndReload) {
    auto g = grid();
    // On the global list itself: nothing taken, and the pilot is told why.
    g->adapter()->import();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(97713));
    ui.boxes.clear();

    ui.fileNames = {copyInto(QStringLiteral("WAYPOINTS/"), QStringLiteral("places/places.cup"))};
    g->adapter()->loadWaypointList();
    const int shown = g->itemCount();
    ASSERT_GT(shown, 0);
    global->locations.clear();
    ui.answers = {6};  // yes, import
    g->adapter()->import();
    EXPECT_EQ(global->count(), shown);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.contains(QString::number(shown))) << ui.boxes.last().text.toStdString();

    // The reload keeps the current place and the selection.
    g->clearSelection();
    g->selectItem(2);
    g->setCurrentItemNo(3);
    const LocationPtr current = g->currentLocation();
    const LocationPtr selected = g->getItemValue(2);
    g->adapter()->loadAll();
    EXPECT_EQ(g->currentLocation(), current);
    EXPECT_EQ(g->selectedCount(), 1);
    EXPECT_EQ(g->getItemValue(g->firstSelected()), selected);
}

TEST_F(FilesTest, EveryFileTargetReadsBackEqual) {
    auto g = grid();
    const QString out = folder.file("out/");
    QDir().mkpath(out);
    const LocationPtrList places{kossen, unterberg, cabo};
    const struct {
        int choice;              // the target's line
        std::deque<int> more;    // the sub-choices
        const char* file;
        bool readable;
    } cases[] = {
        {1, {}, "Alps.xml", true},
        {2, {}, "Alps.gpx", true},
        {3, {1}, "AlpsCompe.wpt", true},
        {4, {1}, "AlpsOzi.wpt", true},
        {5, {1}, "AlpsDump.wpt", true},
        {6, {}, "Alps.cup", true},
        {8, {}, "Alps.mp", false},
        {9, {}, "Alps.kmz", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each export starts from the places of the global list.
        g->adapter()->setLocationList(global);
        g->adapter()->getContents();
        ui.offered.clear();
        ui.boxes.clear();
        ui.choices = {c.choice};
        for (int m : c.more) ui.choices.push_back(m);
        ui.fileNames = {out + c.file};
        g->adapter()->saveAs(false, true, true, false);
        ASSERT_FALSE(ui.offered.isEmpty());
        // Nine file targets for waypoints, in their order.
        EXPECT_GE(ui.offered.first().options.size(), 9);
        EXPECT_TRUE(ui.offered.first().options.at(c.choice - 1).contains(QFileInfo(c.file).suffix(), Qt::CaseInsensitive));
        QString written = getExportFullPath(out + c.file, {}, "*." + QFileInfo(c.file).suffix().toUpper());
        ASSERT_TRUE(QFileInfo::exists(written));
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_TRUE(ui.boxes.last().text.contains(written)) << ui.boxes.last().text.toStdString();
        if (c.readable) expectPlaces(*readBack(written), places, c.file);
    }
    const QByteArray mp = file2String(out + "Alps.mp");
    EXPECT_TRUE(mp.contains("Koessen") && mp.contains("Unterberg") && mp.contains("Cabo"));
    // The same kind is offered first the next time.
    ui.offered.clear();
    ui.choices = {0};
    g->adapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.offered.isEmpty());
    EXPECT_EQ(ui.offered.first().preselected, 9);
}

TEST_F(FilesTest, AirspacesToTheAirspaceFileAndItsXmlShownAfterwards) {
    auto g = grid();
    owner.info = QString();
    ui.choices = {2};
    ui.fileNames = {QString(dataDir() + "AIRSPACES/Alps.txt")};
    g->adapter()->saveAs(false, true, false, true);
    ASSERT_FALSE(ui.offered.isEmpty());
    EXPECT_EQ(ui.offered.first().options.size(), 3);  // XML, airspace file, KMZ
    const LocationListPtr back = readBack(dataDir() + "AIRSPACES/Alps.txt");
    ASSERT_EQ(back->count(), 1);
    EXPECT_EQ(back->locations.first()->name, ctr->name);
    EXPECT_EQ(back->locations.first()->klasse(), QStringLiteral("D"));

    // The program's own file is shown in the view once written.
    ui.offered.clear();
    ui.choices = {1};
    ui.fileNames = {QString(dataDir() + "WAYPOINTS/All-Places.xml")};
    g->adapter()->saveAs(false, true, true, true);
    const QString xml = dataDir() + "WAYPOINTS/All-Places.xml";
    ASSERT_TRUE(QFileInfo::exists(xml));
    EXPECT_EQ(readBack(xml)->count(), 4);
    EXPECT_NE(g->adapter()->locationList(), global);
    EXPECT_EQ(g->itemCount(), 4);
    EXPECT_TRUE(owner.info->endsWith("All-Places")) << owner.info->toStdString();
}

TEST_F(FilesTest, FailedWriteReportedAndNothingSelectedNotExported) {
    auto g = grid();
    // Nothing selected.
    g->clearSelection();
    g->adapter()->saveAs(false, false, true, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.offered.isEmpty());
    // A target folder that cannot be written.
    ui.boxes.clear();
    const QString blocked = folder.file("blocked");
    ASSERT_TRUE(string2File(QByteArray("a file, not a folder"), blocked));
    ui.choices = {6};
    ui.fileNames = {blocked + "/Alps.cup"};
    g->adapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.contains(blocked)) << ui.boxes.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(blocked + "/Alps.cup"));
}

TEST_F(FilesTest, ThermalFileOfASelectionWithoutThermalsIsNotReportedAsWritten) {
    auto g = grid();
    ui.choices = {3, 2, 1};  // CompeGPS, the thermals alone, at the track's point
    ui.fileNames = {folder.file("Alps.wpt")};
    g->adapter()->saveAs(false, true, true, false);
    EXPECT_FALSE(QFileInfo::exists(folder.file("Alps.thermals.WPT")));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(14690));
}

TEST_F(FilesTest, ThermalsAsOpenAirSectorsReadBack) {
    auto t = Thermal::create();
    t->climbRate = 2.1;
    t->hoeheMin = 1200;
    t->hoeheMax = 1900;
    t->setCenter(std::make_shared<GeoCoordinate>(4725000, 1115000));
    t->setRadius(60);
    global->locations.append(thermalAsLocation(t));
    auto g = grid();
    ui.choices = {7, 2};  // OpenAir, the thermals
    ui.fileNames = {folder.file("Thermals.txt")};
    g->adapter()->saveAs(false, true, true, false);
    const QString written = folder.file("Thermals.txt");
    ASSERT_TRUE(QFileInfo::exists(written)) << (ui.boxes.isEmpty() ? "" : ui.boxes.last().text.toStdString());
    const LocationListPtr back = readBack(written);
    ASSERT_EQ(back->count(), 1);
    EXPECT_TRUE(back->locations.first()->isAirspace());
    const std::shared_ptr<GeoRectangle> box = back->locations.first()->rectangle();
    ASSERT_TRUE(box);
    EXPECT_NEAR((box->breiteMin() + box->breiteMax()) / 2.0, 4725000, 10);
}

TEST_F(FilesTest, ExportOntoAnInstrumentCard) {
    QTemporaryDir card;
    QDir(card.path()).mkpath("XCTrack/Log");
    CardDrives drives;
    drives.list = {{card.path() + '/', true}};
    auto g = grid();
    ui.choices = {10, 1};
    ui.fileNames = {card.path() + "/XCTrack/Waypoints/Alps.WPT"};
    g->adapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.offered.isEmpty());
    ASSERT_EQ(ui.offered.first().options.size(), 10);
    EXPECT_TRUE(ui.offered.first().options.last().startsWith(QStringLiteral("» Vario ")));
    const QString written = card.path() + "/XCTrack/Waypoints/Alps.WPT";
    ASSERT_TRUE(QFileInfo::exists(written)) << QDir(card.path()).entryList().join(',').toStdString();
    expectPlaces(*readBack(written), {kossen, unterberg, cabo}, "card");
}

TEST_F(FilesTest, RouteListsExportAsRoutesAndSingleAreaPlacesAsk) {
    // SAVEAS alone on a list without route: nothing to export.
    auto g = grid();
    g->clearSelection();
    g->adapter()->saveAs();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14063));

    // One place of an area export: asked first; No ends the export without another word.
    ui.boxes.clear();
    g->selectItem(1);
    ui.answers = {7};
    g->adapter()->saveAs(false, false, true, true);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14062));
    EXPECT_TRUE(ui.offered.isEmpty());

    // A list with a route: the waypoint export becomes a route export into ROUTES.
    auto own = LocationList::create();
    own->locations = {kossen, unterberg};
    own->addRoutePoint(*kossen);
    own->addRoutePoint(*unterberg);
    g->adapter()->setLocationList(own);
    g->adapter()->getContents();
    ui.boxes.clear();
    ui.choices = {0};
    g->adapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14056));
    ASSERT_EQ(ui.offered.size(), 1);
    EXPECT_EQ(ui.offered.first().options.size(), 2);  // the program's own file and KMZ
    ui.offered.clear();
    ui.choices = {1};
    ui.fileNames = {dataDir() + "ROUTES/Tour.xml"};
    g->adapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.dialogFolders.isEmpty());
    EXPECT_TRUE(ui.dialogFolders.last().startsWith(dataDir() + "ROUTES/")) << ui.dialogFolders.last().toStdString();
    const LocationListPtr back = readBack(dataDir() + "ROUTES/Tour.xml");
    EXPECT_EQ(back->routePoints->count(), 2);
}

TEST_F(FilesTest, AirspacesOfTheSelectionAsKmlFiles) {
    global->locations.append(airspace(QStringLiteral("TMA X"), QStringLiteral("C"), 47.0, 11.0, 47.1, 11.1));
    auto g = grid();
    g->markAllSuper();
    g->adapter()->exportAirspacesToKml();
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(14113, "2"));
    EXPECT_EQ(QDir(dataDir() + "AIRSPACES").entryList({"*.kml", "*.KML"}, QDir::Files).size(), 2);
}

}  // namespace
}  // namespace vs::test
