// The main window's plain rules: which import a drop starts, the logbook test of a dropped
// file, the map colours, the measures of window and status bar, reserved names, the
// country's offset, and the saved layouts in the settings file.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/config.h"
#include "foundation/named_globals.h"
#include "geo/time_zone.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/transport/instrument_trace.h"
#include "logbook/flight_text.h"
#include "places/location_list.h"
#include "tracks/raw_flight.h"
#include "ui/object_dialog.h"
#include "ui/owner_draw_list.h"
#include "persistence/object_reader.h"
#include "main_fixture.h"
#include "document/file_drop.h"
#include "document/igc_flight.h"
#include "document/logbook_files.h"
#include "mainwindow/map_colours.h"
#include "mainwindow/settings_wiring.h"
#include "mainwindow/window_placement.h"

namespace vs {
namespace {

TEST(FileDrop, TheListKeepsTheFirstFilesExtension) {
    EXPECT_EQ(dropList({"/t/a.igc", "/t/b.gpx", "/t/c.IGC"}, true),
              QStringList({"/t/a.igc", "/t/c.IGC"}));
    EXPECT_EQ(dropList({"/t/b.gpx", "/t/a.igc"}, true), QStringList({"/t/b.gpx"}));
    // A path that reads all lower case but for its last character cancels the whole drop.
    EXPECT_TRUE(dropList({"/t/a.igc", "/t/flight.igC"}, true).isEmpty());
    EXPECT_EQ(dropList({"/t/flight.igC"}, false), QStringList({"/t/flight.igC"}));
    EXPECT_EQ(dropList({"/Home/a.igc"}, true), QStringList({"/Home/a.igc"}));
}

TEST(FileDrop, EachTypeStartsItsImport) {
    QTemporaryDir dir;
    const QString chart = dir.path() + "/chart.txt";
    const QString airspace = dir.path() + "/air.txt";
    test::writeFile(chart, "FLNUM\tFLDATA\tFLSTIME\r\n");
    test::writeFile(airspace, "AC R\r\n");
    const struct {
        QStringList files;
        ImportKind kind;
    } cases[] = {
        {{"a.igc", "b.IGC"}, ImportKind::Igc},
        {{"a.gpx", "b.gpx"}, ImportKind::Gpx},
        {{"old.flg"}, ImportKind::Flg},
        {{"old.flg", "older.flg"}, ImportKind::None},
        {{chart}, ImportKind::FlyChart},
        {{airspace}, ImportKind::Places},
        {{airspace, chart}, ImportKind::None},
        {{"a.jpg", "b.jpg", "c.jpg"}, ImportKind::Images},
        {{"photo.jpeg"}, ImportKind::None},
        {{"sites.kmz"}, ImportKind::Places},
        {{"task.tsk"}, ImportKind::Places},
        {{"a.tsk", "b.tsk"}, ImportKind::None},
        {{"logbook.xml"}, ImportKind::XmlFile},
        {{"export.csv"}, ImportKind::RolX},
        {{"notes.doc"}, ImportKind::None},
        {{}, ImportKind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(importKindOf(c.files), c.kind) << c.files.join(',').toStdString();
}

TEST(FileDrop, ALogbookIsKnownBehindALongHeadLine) {
    QTemporaryDir dir;
    const QString head = "<!--{\"COUNT\":3,\"NOTE\":\"" + QString(1500, 'x') + "\"}-->\r\n";
    const QString body = "<object CLASSNAME=\"LOGBUCH\" ID=\"1\">\r\n";
    test::writeFile(dir.path() + "/long.XML", (head + body).toLatin1());
    test::writeFile(dir.path() + "/plain.XML", body.toLatin1());
    test::writeFile(dir.path() + "/places.XML", "<object CLASSNAME=\"LOCATIONLIST\">");
    EXPECT_TRUE(holdsLogbook(dir.path() + "/long.XML"));
    EXPECT_TRUE(holdsLogbook(dir.path() + "/plain.XML"));
    EXPECT_FALSE(holdsLogbook(dir.path() + "/places.XML"));
    EXPECT_FALSE(holdsLogbook(dir.path() + "/missing.XML"));
}

class Tables : public test::MainFixture {};

TEST_F(Tables, MapColoursAreCopiesWithTheStoredOnesInPlace) {
    QList<MapColour> first = standardFarben();
    ASSERT_EQ(first.size(), 33);
    first[0].red = 1;
    EXPECT_EQ(standardFarben()[0].red, 240);

    Config& config = *currentConfig();
    config.farben = {QVariantList{makeSymbol("MAPTRACK"), 1, 2, 3},
                     QVariantList{makeSymbol("MAPGONE"), 9, 9, 9}};
    const QList<MapColour> stored = getFarben(config);
    EXPECT_EQ(stored[0].key, "MAPTRACK");
    EXPECT_EQ(QList<int>({stored[0].red, stored[0].green, stored[0].blue}), QList<int>({1, 2, 3}));
    EXPECT_EQ(config.farben.size(), 2);

    setFarben(stored);
    setFarben(stored);
    EXPECT_EQ(getGlobal("COLORMAPTRACK").value<QColor>(), QColor(1, 2, 3));
    EXPECT_TRUE(getGlobal("BRUSHMAPAIRSPACEFAIC").isValid());

    // A stored list that is no list of rows is dropped from the settings file.
    config.farben = {QVariant("not a row")};
    EXPECT_EQ(getFarben(config)[0].red, 240);
    EXPECT_TRUE(config.farben.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(config.fullPath()));
}

TEST_F(Tables, GroupingTableCountsFlightsWithoutPassenger) {
    const QList<GroupingRow> rows = groupingTable();
    ASSERT_EQ(rows.size(), 11);
    for (const GroupingRow& r : rows) {
        EXPECT_EQ(r.caption, r.caption.toUpper());
        EXPECT_EQ(r.flag, r.field != "PASSENGER") << r.field.toStdString();
    }
}

TEST(WindowMeasures, SizesAndStatusItems) {
    EXPECT_EQ(standardMainWindowSize(false, 0), QSize(1024, 580));
    EXPECT_EQ(standardMainWindowSize(true, 0), QSize(1300, 580));
    EXPECT_EQ(standardMainWindowSize(false, 1600), QSize(1600, 580));
    EXPECT_EQ(standardMainWindowSize(true, 900), QSize(1300, 580));

    QStringList names;
    for (const StatusItemSpec& s : statusItemSpecs()) {
        names << s.name;
        if (s.icon) {
            EXPECT_EQ(statusItemWidth(s, false), 18);
            EXPECT_EQ(statusItemWidth(s, true), 36);
        }
    }
    EXPECT_EQ(names, QStringList({"MEMINFO", "MAGNETIC", "DOWNLOAD", "OWNMAPS", "THERMALS",
                                  "ONLINE", "CHANGED", "LOCATIONS", "FILTER", "COUNT"}));
    const StatusItemSpec& filter = statusItemSpecs()[8];
    EXPECT_EQ(statusItemWidth(filter, false), 530);
    EXPECT_EQ(statusItemWidth(filter, true), 400);
}

TEST(WindowMeasures, StartPlacementKeepsAWindowInsideTheWorkArea) {
    const YUpRect work{0, 40, 1920, 1040};  // a panel of 40 pixels at the bottom
    // First start: the whole work area, centred.
    StartPlacement first = startPlacement({}, {}, work);
    EXPECT_EQ(first.size, QSize(1920, 1040));
    EXPECT_FALSE(first.origin);
    // One pixel beyond the right edge stays; three pixels beyond is centred.
    EXPECT_EQ(startPlacement({901, 100}, {1020, 700}, work).origin, QPoint(901, 100));
    EXPECT_FALSE(startPlacement({903, 100}, {1020, 700}, work).origin);
    // A stored size larger than the work area is cut, the test uses the stored size.
    StartPlacement big = startPlacement({0, 40}, {2000, 1000}, work);
    EXPECT_EQ(big.size, QSize(1920, 1000));
    EXPECT_FALSE(big.origin);
    EXPECT_FALSE(startPlacement({10, 20}, {800, 600}, work).origin);  // below the panel
    // Kept on a screen of another height (y counts from the bottom): as far from the top as
    // it was, 60 px below the top of a 768 px screen and of this 1080 px one; the same screen
    // or none recorded (older files) leaves it as stored.
    EXPECT_EQ(startPlacement({40, 108}, {1100, 600}, work, {1366, 768}, 1080).origin, QPoint(40, 420));
    EXPECT_EQ(startPlacement({40, 420}, {1100, 600}, work, {1920, 1080}, 1080).origin, QPoint(40, 420));
    EXPECT_EQ(startPlacement({40, 420}, {1100, 600}, work, {}, 1080).origin, QPoint(40, 420));
    // Taller before: what would lie below the panel now is centred.
    EXPECT_FALSE(startPlacement({40, 500}, {1100, 600}, work, {1920, 1600}, 1080).origin);
}

TEST_F(Tables, ReservedLogbookNames) {
    for (const char* name : {"Config", "config2", "CONFIGBACKUP", "Locations", "out", "Thermals"})
        EXPECT_TRUE(isReservedLogbookName(name)) << name;
    for (const char* name : {"MyLocations", "outdoor", "Flugbuch", "conf"})
        EXPECT_FALSE(isReservedLogbookName(name)) << name;
}

TEST_F(Tables, CountryOffsetMovesTheSignedOffsetInSummer) {
    const QDate summer(2023, 7, 1);
    const QDate winter(2023, 1, 15);
    EXPECT_EQ(countryOffset("GER", summer).offset, "02:00");
    EXPECT_EQ(countryOffset("GER", winter).offset, "01:00");
    EXPECT_EQ(countryOffset("GER", summer).mode, 1);
    // The last Sunday of March has summer time, that of October not.
    EXPECT_EQ(countryOffset("GER", QDate(2023, 3, 26)).offset, "02:00");
    EXPECT_EQ(countryOffset("GER", QDate(2023, 10, 29)).offset, "01:00");
    EXPECT_EQ(countryOffset("IND", summer).offset, "05:30");  // no summer time
    EXPECT_EQ(countryOffset("", summer).mode, 0);
    EXPECT_EQ(countryOffset("XXX", summer).mode, 0);
    // West of Greenwich the summer hour brings the zone closer to UTC: UTC-5 becomes UTC-4.
    const QList<TimeZoneRow> saved = timeZoneTable();
    setTimeZoneTable({{"WST", -5.0, 1}, {"HLF", -0.5, 1}});
    EXPECT_EQ(countryOffset("WST", summer).offset, "04:00");
    EXPECT_EQ(countryOffset("WST", summer).mode, -1);
    EXPECT_EQ(countryOffset("WST", winter).offset, "05:00");
    EXPECT_EQ(countryOffset("HLF", summer).offset, "00:30");
    EXPECT_EQ(countryOffset("HLF", summer).mode, 1);
    setTimeZoneTable(saved);
}

TEST_F(Tables, LayoutsGoThroughTheSettingsFile) {
    DialogLayout main;
    main.width = 1200;
    main.height = 800;
    main.x = 10;
    main.y = 20;
    DialogLayout tool;
    tool.name = "DLGSTATMODAL";
    tool.className = "DLGSTATMODAL";
    tool.docked = true;
    tool.width = 300;
    tool.height = 200;
    tool.x = -300;
    tool.y = -100;
    tool.params = {1, "x"};
    const QList<ScreenLayouts> layouts{{"1920X1080", {main, tool}}, {"1024X768", {main}}};
    ConfigUiSettings settings;
    settings.setLayouts(layouts);
    ASSERT_TRUE(settings.writeToFile());

    setCurrentConfig(nullptr);
    const auto read = std::dynamic_pointer_cast<Config>(
        objectFromXmlSerializedFile(dataDir() + "Logbuch.CFG", 1));
    ASSERT_TRUE(read);
    const QList<ScreenLayouts> back = layoutsFromSetting(read->layouts);
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].screenKey, layouts[i].screenKey);
        EXPECT_EQ(back[i].layouts, layouts[i].layouts);
    }
    // Entries of another form are left out.
    EXPECT_TRUE(layoutsFromSetting({QVariant("1920X1080"), QVariant(3)}).isEmpty());
}

TEST_F(Tables, SettingsAndDeveloperFlagsReachTheLowerLayers) {
    Config& config = *currentConfig();
    config.igcCode = "ABCD";
    config.syncImages = true;
    config.magneticRange = 40;
    config.flymasterWaypointsAsLanding = true;
    settingsChanged();
    EXPECT_EQ(driverSettings().igcCode, "ABCD");
    EXPECT_TRUE(driverSettings().flymasterWaypointsAsLanding);
    EXPECT_TRUE(flightTextSettings().syncImages);
    EXPECT_EQ(globalMagneticRange(), 40);
    // The drivers count the program's place list when they offer to send it.
    ASSERT_TRUE(driverSettings().placeCount);
    const LocationListPtr places = LocationList::globalList();
    EXPECT_EQ(driverSettings().placeCount(), places ? places->count() : 0);
    config.magneticWindow = true;
    EXPECT_TRUE(uiSettings().magneticWindow());

    auto flags = std::make_unique<DebugFlags>();
    flags->traceSerialComm = true;
    flags->traceFlymaster = true;
    flags->lenientChecksums = true;
    setDebugFlags(std::move(flags));
    publishDebugFlags();
    EXPECT_TRUE(instrumentTrace().serialComm);
    EXPECT_TRUE(instrumentTrace().flymaster);
    EXPECT_TRUE(instrumentTrace().lenientChecksums);
    EXPECT_FALSE(instrumentTrace().packets);
    setDebugFlags(nullptr);
    publishDebugFlags();
    EXPECT_FALSE(instrumentTrace().serialComm);
    EXPECT_FALSE(instrumentTrace().lenientChecksums);
    flightTextSettings().syncImages = false;
    driverSettings() = DriverSettings();
    setGlobalMagneticRange(90);

    // The list colours of the program's own objects.
    ColorListBox list;
    auto raw = RawFlight::create();
    raw->setIgcBuffer("ERROR");
    EXPECT_TRUE(list.isItemInvalid(makeObject(raw)));
    LogbookProperties* logbookObject = qobject_cast<LogbookProperties*>(DlgObjectAbstract::logbookObject());
    ASSERT_TRUE(logbookObject);
    logbookObject->setCountStart(12);
    EXPECT_EQ(logbook->countStart(), 12);
}

TEST_F(Tables, EveryInstrumentFamilyIsRegisteredAtStartUp) {
    // The fixture installs the window services as start-up does.
    const DriverRegistry& drivers = DriverRegistry::instance();
    for (const char* name : {"GARMIN", "GARMINUSB", "FLYMASTER", "FLYMASTERLIVE", "GLOBALSAT",
                             "GH625", "XCTRAINER", "COMPETINO_FLYTEC", "ASCENT", "ASCENTH1",
                             "IQBASIC", "IQONE", "IQCOMP", "MLR24", "COMO", "SKYTRAXX",
                             "SKYTRAXX2", "XCTRACK", "OUDIE3", "VARIOGPSDUMP"}) {
        EXPECT_TRUE(drivers.contains(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(drivers.derivesFrom(QString::fromLatin1(name), QStringLiteral("VARIO"))) << name;
    }
    // A second installation registers nothing twice and keeps what was there.
    const QStringList before = drivers.classNames();
    registerInstrumentDrivers();
    EXPECT_EQ(drivers.classNames(), before);
}

}  // namespace
}  // namespace vs
