// Place lists written to the instruments: the waypoint, airspace and task files in the
// folders and formats each instrument reads, the save flow of the dialog, names reduced to
// one file name, and failed writes reported.

#include <QDir>
#include <QFile>

#include "airspace/airspace.h"
#include "card_kit.h"
#include "foundation/paths.h"
#include "geo/geo_point.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/filebased/skytraxx2_driver.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs::card {
namespace {

LocationPtr place(const QString& name, double lat, double lon, qint32 alt) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->area = QStringLiteral("Tirol");
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    p->hoehe = alt;
    return p;
}

LocationPtr thermalMarker() {
    auto t = Thermal::create();
    t->climbRate = 2.1;
    t->start = 1000;
    t->ende = 1120;
    t->hoeheMin = 1200;
    t->hoeheMax = 1900;
    t->setCenter(std::make_shared<GeoCoordinate>(4725000, 1115000));
    t->setRadius(60);
    t->setRadiusMax(90);
    return thermalAsLocation(t);
}

AirspacePtr ctr() {
    auto a = std::make_shared<Airspace>();
    a->name = QStringLiteral("CTR Innsbruck");
    a->shortName = QStringLiteral("LOWI");
    a->setKlasse(QStringLiteral("D"));
    a->setFloor(QStringLiteral("GND"));
    a->setCeiling(QStringLiteral("FL125"));
    for (const auto& [lat, lon] : {std::pair{47.2, 11.2}, {47.3, 11.5}, {47.2, 11.6}})
        a->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    a->recalc();
    return a;
}

class Writing : public FileBasedTest {
protected:
    Writing() { placesSettings().versionText = QStringLiteral("1.0"); }

    // Two places, an airspace and, when asked, a thermal marker and a two-point route.
    static LocationListPtr alps(bool thermals = false, bool route = false) {
        auto list = LocationList::create();
        list->setName(QStringLiteral("Alps"));
        const LocationPtr a = place(QStringLiteral("Koessen"), 47.67, 12.40, 1500);
        const LocationPtr b = place(QStringLiteral("Unterberg"), 47.65, 12.45, 700);
        list->locations = {a, b, ctr()};
        if (thermals) list->locations.append(thermalMarker());
        if (route) {
            list->addRoutePoint(*a);
            list->addRoutePoint(*b);
        }
        return list;
    }
    // One elevation tile of the program's own, for the SkyTraxx 2 to take along.
    static bool layElevationTile() {
        QDir().mkpath(standardDataDir() + "HGT");
        QFile tile(standardDataDir() + "HGT/N46E011.HGT");
        return tile.open(QIODevice::WriteOnly) && tile.write("tile") == 4;
    }
    bool boxShown(const QString& text) const {
        for (const test::ShownBox& b : ui.boxes)
            if (b.text.contains(text)) return true;
        return false;
    }
};

TEST_F(Writing, EachInstrumentGetsItsFilesWhereItReadsThem) {
    const struct {
        const char* cls;
        QStringList tree;
        const char* waypoints;  // nullptr: none
        const char* format;     // first line of the waypoint file
        const char* airspaces;  // nullptr: none
    } cases[] = {
        {"SKYTRAXX2", {"FLIGHTS", "WAYPOINTS", "Airspaces", "FLIGHTSCREENS"}, "WAYPOINTS/Alps.WPT", "G  WGS 84", "Airspaces/Alps.TXT"},
        {"LK8000", {"LK8000/_Configuration", "LK8000/_WAYPOINTS"}, "LK8000/_WAYPOINTS/Alps.WPT", "name,code,country", "LK8000/_Airspaces/Alps.TXT"},
        {"FLYTEC7000", {"FLIGHTS", "RT_WP", "AIRSPACES", "TOPO"}, "Alps.WPT", "name,code,country", "Alps.TXT"},
        {"XCSOAR", {"XCSoarData"}, "XCSoarData/Alps.WPT", "G  WGS 84", "XCSoarData/Alps.TXT"},
        {"OUDIE3", {"FLIGHTS", "2577", "waypoints"}, "waypoints/Alps.WPT", "name,code,country", nullptr},
        {"HYPER", {"FLIGHTS"}, "Waypoints/Alps.CUP", "name,code,country", "Airspaces/Alps.TXT"},
        {"VOLIRIUM", {"log"}, "Waypoints/Alps.WPT", "G  WGS 84", "Airspaces/Alps.TXT"},
        {"XCTRACK", {"XCTrack/Log", "XCTrack/WAYPOINTS"}, "XCTrack/WAYPOINTS/Alps.WPT", "G  WGS 84", "XCTrack/Airspaces/Alps.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        CardTree card;
        for (const QString& f : c.tree) card.mkdir(f);
        card.write("XCSoarData/repository", "");
        card.write("SYSTEM/hyper.ico", "");
        card.write("config/galapagos.fcf", "");
        auto driver = driverOn(c.cls, card);
        ASSERT_TRUE(driver);
        const QStringList before = card.files();
        ui.choices = {1, 1};  // airspaces only; short names
        EXPECT_TRUE(driver->writeLocationList(*alps(), "Alps", true, true));
        QStringList written;
        for (const QString& f : card.files())
            if (!before.contains(f)) written << f;
        QStringList expected;
        if (c.airspaces) expected << c.airspaces;
        if (c.waypoints) expected << c.waypoints;
        expected.sort();
        EXPECT_EQ(written, expected);
        if (c.waypoints) {
            EXPECT_TRUE(card.read(c.waypoints).startsWith(c.format));
        }
        if (c.airspaces) {
            EXPECT_TRUE(card.read(c.airspaces).contains("AN CTR Innsbruck"));
        }
        EXPECT_TRUE(ui.boxes.isEmpty());
        EXPECT_EQ(ui.progressSteps.last(), "HGT...");
        ui.progressSteps.clear();
        ui.choices.clear();
    }
}

TEST_F(Writing, NamesFromOutsideStayInsideTheInstrumentsFolder) {
    CardTree card;
    card.mkdir("XCTrack/Log");
    auto driver = driverOn("XCTRACK", card);
    ui.choices = {1};
    EXPECT_TRUE(driver->writeLocationList(*alps(), "../../../evil", true, false));
    EXPECT_EQ(card.files(), (QStringList{"XCTrack/Waypoints/_.._.._evil.WPT"}));
    ui.choices = {1};
    EXPECT_TRUE(driver->writeLocationList(*alps(), "..", true, false));
    EXPECT_TRUE(card.exists("XCTrack/Waypoints/Flying area.WPT"));
}

TEST_F(Writing, AFailedWriteIsReportedAndStopsTheLaterSteps) {
    CardTree card;
    card.mkdir("LK8000/_Configuration");
    card.mkdir("LK8000/_Airspaces/Alps.TXT");  // a folder in the file's place
    auto driver = driverOn("LK8000", card);
    ui.choices = {1};
    EXPECT_FALSE(driver->writeLocationList(*alps(), "Alps", true, true));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "Export Airspaces failed");
    EXPECT_EQ(ui.boxes[0].caption, "Export");
    EXPECT_FALSE(card.exists("LK8000/_Waypoints/Alps.WPT"));
    // Every step is announced, also those that do not run.
    EXPECT_EQ(ui.progressSteps, (QStringList{"Airspaces...", "Waypoints...", "Route...", "HGT..."}));
}

TEST_F(Writing, AirspacesAloneForAnInstrumentThatTakesNoneAreReported) {
    CardTree card;
    for (const char* f : {"Flights", "2577"}) card.mkdir(f);
    auto driver = driverOn("OUDIE3", card);
    auto onlyAirspace = LocationList::create();
    onlyAirspace->locations = {ctr()};
    EXPECT_FALSE(driver->writeLocationList(*onlyAirspace, "Alps", false, true));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("Export Airspaces failed"));
    EXPECT_TRUE(ui.boxes[0].text.contains("takes no airspaces"));
    EXPECT_EQ(card.files(), QStringList());
    // With places the places are written and the airspaces stay behind, as the Oudie
    // shows none.
    ui.boxes.clear();
    EXPECT_TRUE(driver->writeLocationList(*alps(), "Alps", true, true));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(card.files(), (QStringList{"Waypoints/Alps.WPT"}));
}

TEST_F(Writing, AirspaceChoiceCancelledWritesNothingAndCounts) {
    CardTree card;
    for (const char* f : {"XCTrack/Log"}) card.mkdir(f);
    auto driver = driverOn("XCTRACK", card);
    ui.choices = {0, 1};
    EXPECT_TRUE(driver->writeLocationList(*alps(), "Alps", true, true));
    EXPECT_EQ(card.files(), (QStringList{"XCTrack/Waypoints/Alps.WPT"}));
    // Chosen kinds the list does not hold: nothing to write is a failure.
    ui.choices = {3};
    EXPECT_FALSE(driver->writeLocationList(*alps(), "Alps", false, true));
    EXPECT_TRUE(boxShown("Export Airspaces failed"));
}

TEST_F(Writing, SkytraxxThreeThermalFileAndBothWritesMustSucceed) {
    CardTree card;
    for (const char* f : {"FLIGHTS", "Waypoints", "AIRSPACES", "FLIGHTSCREENS"}) card.mkdir(f);
    auto driver = driverOn("SKYTRAXX2", card);
    ui.choices = {1, 1};
    EXPECT_TRUE(driver->writeLocationList(*alps(true, true), "Alps", true, false));
    EXPECT_EQ(card.files(), (QStringList{"Waypoints/Alps.WPT", "Waypoints/Alps.thermals.WPT"}));
    EXPECT_FALSE(card.exists("TASKS"));  // a 3.0 takes no task file

    QFile::remove(card.path("Waypoints/Alps.thermals.WPT"));
    card.mkdir("Waypoints/Alps.thermals.WPT");
    ui.choices = {1, 1};
    EXPECT_FALSE(driver->writeLocationList(*alps(true), "Alps", true, false));
    EXPECT_TRUE(boxShown("Export Waypoints failed"));
    EXPECT_EQ(getThermalFileName("/x/Alps.wpt"), "/x/Alps.thermals.WPT");
    EXPECT_EQ(getThermalFileName("/x.y/Alps"), "/x.y/Alps");
}

TEST_F(Writing, SkytraxxTwoTaskFileAirspaceChoiceAndElevationTiles) {
    CardTree card;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FIRMWARE", "Elevation"}) card.mkdir(f);
    card.write("Elevation/n47e012.hgt", "present");
    QDir().mkpath(standardDataDir() + "HGT");
    for (const char* tile : {"N47E012.HGT", "N46E011.HGT", "N47E011.hgt"}) {
        QFile f(standardDataDir() + "HGT/" + tile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tile);
    }
    auto driver = driverOn("SKYTRAXX2", card);
    ui.choices = {3, 1, 1};  // airspaces and FAI sectors; short names; copy the tiles
    ui.texts = {"  my long route name here "};
    EXPECT_TRUE(driver->writeLocationList(*alps(false, true), "Alps", true, true));
    EXPECT_EQ(card.files(), (QStringList{"AIRSPACES/Alps.TXT", "Elevation/N46E011.HGT", "Elevation/N47E011.hgt",
                                         "Elevation/n47e012.hgt", "TASKS/my_long_route_na.TSK", "WAYPOINTS/Alps.WPT"}));
    EXPECT_EQ(card.read("Elevation/n47e012.hgt"), "present");
    EXPECT_EQ(ui.offers[0].choices.size(), 3);
    EXPECT_EQ(ui.offers[2].prompt, "2 elevation tiles are missing on the instrument.");
    EXPECT_FALSE(card.read("TASKS/my_long_route_na.TSK").isEmpty());
    EXPECT_EQ(ui.progressSteps,
              (QStringList{"Airspaces...", "Waypoints...", "Route...", "HGT...", "N46E011.HGT", "N47E011.hgt"}));

}

// The copy's progress belongs to the writing progress, which docks it (and gives up its
// cancel button meanwhile) rather than opening a window of its own.
TEST_F(Writing, ElevationCopyDocksInTheWritingProgress) {
    class OwnerUi : public CardUi {
    public:
        std::unique_ptr<Progress> startProgress(const ProgressSpec& spec) override {
            std::unique_ptr<Progress> p = CardUi::startProgress(spec);
            started << p.get();
            return p;
        }
        QList<const Progress*> started;
    } ownerUi;
    CardTree card;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FIRMWARE", "ELEVATION"}) card.mkdir(f);
    ASSERT_TRUE(layElevationTile());
    auto driver = driverOn("SKYTRAXX2", card);
    ownerUi.choices = {1};
    EXPECT_TRUE(driver->writeLocationList(*alps(), "Alps", false, false));
    EXPECT_EQ(card.read("ELEVATION/N46E011.HGT"), "tile");
    ASSERT_EQ(ownerUi.progressSpecs.size(), 2);
    EXPECT_EQ(ownerUi.progressSpecs[0].owner, nullptr);
    EXPECT_EQ(ownerUi.progressSpecs[1].lines, QStringList{"HGT"});
    EXPECT_EQ(ownerUi.progressSpecs[1].owner, ownerUi.started[0]);
}

TEST_F(Writing, ElevationTilesThatCannotBeCopiedAreNamed) {
    CardTree card;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FIRMWARE", "ELEVATION"}) card.mkdir(f);
    ASSERT_TRUE(layElevationTile());
    if (!test::makeFolderReadOnly(card.path("ELEVATION"))) GTEST_SKIP() << "no read-only folder here";
    auto driver = driverOn("SKYTRAXX2", card);
    ui.choices = {1};
    const bool ok = driver->writeLocationList(*alps(), "Alps", false, false);
    test::makeFolderWritable(card.path("ELEVATION"));
    EXPECT_FALSE(ok);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("Export HGT failed"));
    EXPECT_TRUE(ui.boxes[0].text.contains("1 elevation tiles could not be copied to the instrument: N46E011.HGT"));
}

// ---- the dialog's waypoint writing ------------------------------------------------------------

class SaveFlow : public Writing {
protected:
    static QList<SelectionEntry> entries(const LocationPtrList& places, bool route = false) {
        QList<SelectionEntry> out;
        for (const LocationPtr& p : places) {
            auto upload = std::make_shared<LocationUploadPlace>(p);
            out.append({p->name, upload, nullptr});
            if (route) out.append({p->name, upload, std::make_shared<UploadRoutePoint>()});
        }
        return out;
    }
};

TEST_F(SaveFlow, OnlyTheChosenNameCountsTheFolderIsTheInstruments) {
    CardTree card;
    card.mkdir("XCTrack/Log");
    auto driver = driverOn("XCTRACK", card);
    ui.fileNames = {"/home/pilot/elsewhere/My Alps.cup"};
    ui.choices = {1};
    driver->writeWptDirect(entries({place("Bravo", 47, 11, 1), place("Alpha", 47.1, 11, 1)}), "Alps");
    EXPECT_EQ(ui.suggested, card.root() + "XCTrack/Waypoints/Alps.WPT");
    EXPECT_EQ(ui.filter, "Waypoint files (*.WPT)");
    EXPECT_EQ(card.files(), (QStringList{"XCTrack/Waypoints/My Alps.WPT"}));
    const QByteArray text = card.read("XCTrack/Waypoints/My Alps.WPT");
    EXPECT_GT(text.indexOf("Alpha"), 0);
    EXPECT_LT(text.indexOf("Alpha"), text.indexOf("Bravo"));  // sorted by name

    // An existing file is replaced only when the pilot agrees.
    ui.fileNames = {"My Alps"};
    ui.answers = {mb::kIdNo};
    driver->writeWptDirect(entries({place("Charlie", 47, 11, 1)}), "Alps");
    EXPECT_FALSE(card.read("XCTrack/Waypoints/My Alps.WPT").contains("Charlie"));
    EXPECT_TRUE(ui.boxes.last().text.endsWith("My Alps.WPT exists already. Replace it?"));
    // Cancelled: nothing.
    driver->writeWptDirect(entries({place("C", 47, 11, 1)}), "Alps");
    EXPECT_EQ(card.files().size(), 1);
}

TEST_F(SaveFlow, AirspacesAloneGoToTheAirspaceFolderAndAnUnnamedRouteIsOfferedAsRoute) {
    CardTree card;
    card.mkdir("LK8000/_Configuration");
    auto driver = driverOn("LK8000", card);
    ui.fileNames = {"Zones"};
    ui.choices = {1};
    driver->writeWptDirect({{"CTR", std::make_shared<LocationUploadPlace>(ctr()), nullptr}}, "Alps");
    EXPECT_EQ(ui.suggested, card.root() + "LK8000/_Airspaces/Alps.TXT");
    EXPECT_EQ(ui.filter, "Airspace files (OpenAir) (*.TXT)");
    EXPECT_EQ(card.files(), (QStringList{"LK8000/_Airspaces/Zones.TXT"}));

    ui.fileNames = {""};
    driver->writeWptDirect(entries({place("A", 47, 11, 1), place("B", 47.1, 11, 1)}, true), "");
    EXPECT_EQ(ui.suggested, card.root() + "LK8000/_Waypoints/Route.WPT");
    EXPECT_EQ(ui.filter, "Waypoint and route files (*.WPT)");
    ui.fileNames = {""};
    driver->writeWptDirect(entries({place("A", 47, 11, 1)}), "");
    EXPECT_EQ(ui.suggested, card.root() + "LK8000/_Waypoints/Flying area.WPT");
}

TEST_F(SaveFlow, AirspacesOfAnInstrumentWithoutAnAirspaceFolderGoToItsRoot) {
    CardTree card;
    card.write("XCSoarData/repository", "");
    auto driver = driverOn("XCSOAR", card);
    ui.fileNames = {"Zones"};
    ui.choices = {1};
    driver->writeWptDirect({{"CTR", std::make_shared<LocationUploadPlace>(ctr()), nullptr}}, "Alps");
    EXPECT_EQ(card.files(), (QStringList{"XCSoarData/Zones.TXT", "XCSoarData/repository"}));
    EXPECT_TRUE(card.read("XCSoarData/Zones.TXT").contains("AN CTR Innsbruck"));
    EXPECT_TRUE(ui.boxes.isEmpty());
}

}  // namespace
}  // namespace vs::card
