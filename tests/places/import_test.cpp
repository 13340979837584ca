// Place files of other programs: KML, CUP, task files, the three waypoint texts, GPX and
// OpenAir, the reader chosen by suffix, KMZ archives and the places of an IGC flight.

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "airspace/airspace.h"
#include "foundation/formats.h"
#include "foundation/whole_file.h"
#include "geo/distance.h"
#include "places/place_import.h"
#include "places/places_fixture.h"
#include "places/route_point.h"
#include "tracks/flight_analysis.h"
#include "tracks/thermal.h"

namespace vs::test {
namespace {

class ImportTest : public PlacesTest {
protected:
    static QString importData(const QString& name) { return dataPath(QStringLiteral("import/") + name); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The list of a file as the place views read it: quiet, no limit lifted.
    LocationListPtr read(const QString& path, bool all = false) {
        info.clear();
        return readLocationList(path, info, QStringLiteral("Label"), QStringLiteral("Caption"), true, all, true);
    }

    static LocationPtr named(const LocationListPtr& list, const QString& name) {
        for (const LocationPtr& p : list->locations)
            if (p && p->name == name) return p;
        return nullptr;
    }

    int limitBoxes() const {
        int n = 0;
        for (const ShownBox& b : ui.boxes) n += b.caption == pdbTxt(14318);
        return n;
    }

    QTemporaryDir dir;
    QString info;
};

QByteArray kmlWithPlacemarks(int n) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    for (int i = 0; i < n; ++i)
        text += "<Placemark><name>P" + QByteArray::number(i) +
                "</name><Point><coordinates>11.5,-45.123456789,900</coordinates></Point></Placemark>\n";
    return text + "</Document></kml>\n";
}

// ---- KML -----------------------------------------------------------------------------------

TEST_F(ImportTest, KmlStopsAtTheLimitWithOneBox) {
    const QString path = write("many.kml", kmlWithPlacemarks(2500));
    LocationListPtr list = read(path);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2000);
    ASSERT_EQ(limitBoxes(), 1);
    EXPECT_TRUE(ui.boxes.first().text.contains("2000"));
    EXPECT_TRUE(ui.boxes.first().text.contains("KML"));
    EXPECT_EQ(list->maxImport(), kImportLimit);
    // Cut toward zero, not rounded.
    EXPECT_EQ(list->locations.first()->breite, -4512345);
    EXPECT_EQ(list->locations.first()->hoehe, 900);

    list = read(path, true);
    EXPECT_EQ(list->count(), 2500);
    EXPECT_EQ(limitBoxes(), 1);
    EXPECT_EQ(info, pdbTxt(14105) + ": many (KML)");
    EXPECT_EQ(list->name(), "many");
}

TEST_F(ImportTest, KmlReadsPointsOnly) {
    const QString path = write("mixed.kml", R"(<kml><Document>
<Placemark><name>Point</name><description><![CDATA[<b>kept</b>]]></description><Point><coordinates>8.5,47.25,1200</coordinates></Point></Placemark>
<Placemark><name>Track</name><LineString><coordinates>8,47,0 9,48,0</coordinates></LineString></Placemark>
<Placemark><name>Zone</name><Polygon><outerBoundaryIs><LinearRing><coordinates>8,47 9,48 8,48 8,47</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>
<Placemark><name><![CDATA[Hidden]]></name><Point><coordinates>8,47,0</coordinates></Point></Placemark>
<Style id="s"><LineStyle><color>ff0000ff</color></LineStyle></Style>
</Document></kml>)");
    LocationListPtr list = read(path);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->locations[0]->name, "Point");
    EXPECT_EQ(list->locations[0]->breite, 4725000);
    EXPECT_EQ(list->locations[0]->laenge, 850000);
}

// ---- CUP -----------------------------------------------------------------------------------

TEST_F(ImportTest, CupFieldsUnitsAndTaskSection) {
    LocationListPtr list = read(importData("foreign.cup"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 4);
    const LocationPtr feet = list->locations[0];
    EXPECT_EQ(feet->name, "Feet");
    EXPECT_EQ(feet->shortName, "Feet");
    EXPECT_EQ(feet->hoehe, 503);
    EXPECT_EQ(feet->breite, 4712345);
    EXPECT_EQ(feet->laenge, 1112345);
    EXPECT_TRUE(feet->start);
    // The unit in capitals is feet too; the southern and western hemispheres are negative.
    const LocationPtr up = list->locations[1];
    EXPECT_EQ(up->hoehe, 503);
    EXPECT_EQ(up->breite, -4712345);
    EXPECT_EQ(up->laenge, -1112345);
    EXPECT_TRUE(up->land);
    // The name column names the place, not the description; a long name gets a made-up
    // short name from the code.
    const LocationPtr hut = list->locations[2];
    EXPECT_EQ(hut->name, "Ninechars");
    EXPECT_EQ(hut->shortName, Location::createWaypointName({}, {}, "NIN", 900));
    // Padded fields, an empty description: the name column names the place.
    const LocationPtr plain = list->locations[3];
    EXPECT_EQ(plain->name, "Plain");
    EXPECT_EQ(plain->hoehe, 1200);
    EXPECT_TRUE(plain->start);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(info, pdbTxt(14104) + ": foreign (CUP)");
}

// Quoted commas in any column; frequency, description and further columns name nothing.
TEST_F(ImportTest, CupPlacesAreNamedByTheirNameColumn) {
    LocationListPtr list = read(importData("names.cup"));
    ASSERT_TRUE(list);
    QStringList names;
    for (const LocationPtr& p : list->locations) names.append(p->name);
    EXPECT_EQ(names, (QStringList{"Meiersberg", "Alm, upper", "Sulz", "Peak"}));
    EXPECT_EQ(list->locations[0]->shortName, Location::createWaypointName({}, {}, "MEIER", 164));
    EXPECT_EQ(list->locations[1]->shortName, Location::createWaypointName({}, {}, "ALM", 1500));
    EXPECT_EQ(list->locations[1]->breite, 4720000);
    EXPECT_EQ(list->locations[2]->shortName, "Sulz");
    EXPECT_EQ(list->locations[2]->hoehe, 488);
    EXPECT_EQ(list->locations[3]->hoehe, 2800);
    EXPECT_EQ(list->locations[3]->laenge, 1075000);
}

TEST_F(ImportTest, CupStopsAtAnEmptyLineAndAtTheLimit) {
    QByteArray text = "name,code,country,lat,lon,elev,style\r\n";
    for (int i = 0; i < 2100; ++i) text += "\"W" + QByteArray::number(i) + "\",,,4600.000N,01100.000E,100m,1\r\n";
    LocationListPtr list = read(write("many.cup", text));
    EXPECT_EQ(list->count(), 2000);
    ASSERT_EQ(limitBoxes(), 1);
    EXPECT_TRUE(ui.boxes.first().text.contains("CUP"));

    list = read(write("gap.cup", "h\r\n\"A\",,,4600.000N,01100.000E,1m,1\r\n   \r\n\"B\",,,4600.000N,01100.000E,1m,1\r\n"));
    EXPECT_EQ(list->count(), 1);
}

// ---- task file -----------------------------------------------------------------------------

TEST_F(ImportTest, TaskFileRecordsBecomePlacesAndRoute) {
    LocationListPtr list = read(dataPath("route.tsk"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    ASSERT_EQ(list->routePoints->count(), 3);
    EXPECT_EQ(list->locations[0]->name, QString::fromUtf8("TP001 Kössen"));
    EXPECT_EQ(list->locations[0]->shortName, "TP0093");
    EXPECT_EQ(list->locations[0]->hoehe, 930);
    const auto first = std::dynamic_pointer_cast<IndexedLocation>(list->routePoints->locations[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->routePointInfo()->cylinder, 400);
    EXPECT_EQ(first->routePointInfo()->type, "X");
    EXPECT_EQ(list->routePoints->locations[2]->breite, -3350000);
    // An incomplete last record is no record.
    QByteArray bytes = file2String(dataPath("route.tsk"));
    list = read(write("short.tsk", bytes.left(104) + bytes.mid(104, 26)));
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->routePoints->count(), 2);
}

// ---- waypoint texts ------------------------------------------------------------------------

TEST_F(ImportTest, OziExplorerPlacesAndThermals) {
    LocationListPtr list = read(importData("foreign_ozi.wpt"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->locations[4]->name, "Nameless hut");  // no name: its description
    // Another program's file: named by the name column, the description kept beside it.
    const LocationPtr access = list->locations[0];
    EXPECT_EQ(access->name, "ACCESS (Start place)");
    EXPECT_EQ(access->breite, 4634430);
    EXPECT_EQ(access->laenge, 757768);
    EXPECT_EQ(access->hoehe, 518);
    // -777 feet is the format's "no altitude", not 236 m below the sea.
    EXPECT_EQ(list->locations[1]->name, "DEEP");
    EXPECT_EQ(list->locations[1]->hoehe, 0);
    // Named like a thermal, described like a hut: a place, and the import goes on.
    EXPECT_EQ(list->locations[2]->name, "AB1234 (Ordinary hut)");
    EXPECT_FALSE(list->locations[2]->isThermal());
    EXPECT_EQ(list->locations[2]->hoehe, 1000);
    const LocationPtr marker = list->locations[3];
    ASSERT_TRUE(marker->isThermal());
    EXPECT_EQ(marker->shortName, "BN2123");
    EXPECT_EQ(marker->thermal->hoeheMin, 1234);
    EXPECT_EQ(marker->thermal->hoeheMax, 1884);
    EXPECT_EQ(marker->thermal->ende, 300);
    EXPECT_DOUBLE_EQ(marker->thermal->climbRate, 2.3);
    EXPECT_EQ(marker->thermal->flightDate, QDate(2023, 4, 15));
    EXPECT_EQ(marker->name, marker->thermal->nameFromShortName("BN2123"));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(info, pdbTxt(14103) + ": foreign_ozi (WPT)");
}

TEST_F(ImportTest, GeoWaypointsWithRoutePoints) {
    LocationListPtr list = read(importData("foreign_geo.wpt"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    const LocationPtr access = list->locations[0];
    EXPECT_EQ(access->name, "Take-off");
    EXPECT_EQ(access->shortName, "ACCESS");
    EXPECT_EQ(access->breite, 4634430);
    EXPECT_EQ(access->hoehe, 1700);
    // Ten tokens and a blank: no name, no route point.
    EXPECT_EQ(list->locations[1]->name, "");
    EXPECT_EQ(list->locations[1]->breite, -3350000);
    EXPECT_EQ(list->locations[1]->laenge, -7025000);
    // A name with a blank, a description of several words.
    EXPECT_EQ(list->locations[2]->shortName, "Two words");
    EXPECT_EQ(list->locations[2]->name, "Hut on the ridge [A]");
    EXPECT_EQ(list->locations[2]->breite, 4700000);
    ASSERT_EQ(list->routePoints->count(), 2);
}

TEST_F(ImportTest, CompeGpsPlacesFlagsThermalsAndUtm) {
    LocationListPtr list = read(importData("foreign_compegps.wpt"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 5);
    // Another program's file: named by the waypoint's token, the remark after the altitude
    // kept beside it; one that only repeats the name is not doubled.
    EXPECT_EQ(list->locations[0]->name, "SOUTH (Cabo, Sur)");
    EXPECT_EQ(list->locations[2]->name, "XSPX");
    EXPECT_EQ(list->locations[4]->name, "UTMPT (Utm point)");
    EXPECT_EQ(list->locations[0]->breite, -3350000);
    EXPECT_EQ(list->locations[0]->laenge, -7025000);
    EXPECT_EQ(list->locations[0]->hoehe, 1200);
    EXPECT_TRUE(list->locations[1]->land);
    EXPECT_FALSE(list->locations[2]->start);
    const LocationPtr marker = list->locations[3];
    ASSERT_TRUE(marker->isThermal());
    EXPECT_EQ(marker->shortName, "BN2123");
    EXPECT_EQ(marker->thermal->hoeheMin, 1230);
    EXPECT_EQ(marker->thermal->hoeheMax, 1930);
    EXPECT_DOUBLE_EQ(marker->thermal->climbRate, 2.0);
    // 32T 409312 5056398 lies in the western Alps.
    EXPECT_NEAR(list->locations[4]->breite / 1e5, 45.65, 0.05);
    EXPECT_NEAR(list->locations[4]->laenge / 1e5, 7.83, 0.05);
}

// Lines as this program writes them (OziExplorer: no date, display fields 6,0,17;
// CompeGPS: 01-JAN-11 at midnight) are named by their description; the same lines of
// another program by their name column.
TEST_F(ImportTest, WptLinesOfThisProgramAreNamedByTheirDescription) {
    const struct {
        const char* header;
        const char* line;
        const char* name;
        const char* shortName;
    } cases[] = {
        {"OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n",
         "1,ACCESS,46.344300,7.577683,,0,1,3,0,65535,Start place,0,0,0,1700,6,0,17", "Start place", "ACC051"},
        {"OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n",
         "1,ACCESS,46.344300,7.577683,,0,1,3,0,65535,,0,0,0,1700,6,0,17", "ACCESS", "ACC051"},
        {"OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n",
         "1,ACCESS,46.344300,7.577683,36000.00000,0,1,3,0,65535,Start place,0,0,0,1700,6,0,17",
         "ACCESS (Start place)", "ACC051"},
        {"G  WGS 84\r\nU  1\r\n",
         "W  ACCESS A 46.3443000000\xb0" "N 7.5776830000\xb0" "E 01-JAN-11 00:00:00 518.000000 Start place, SP",
         "Start place SP", "ACCESS"},
        {"G  WGS 84\r\nU  1\r\n",
         "W  ACCESS A 46.3443000000\xb0" "N 7.5776830000\xb0" "E 27-MAR-62 00:00:00 518.000000 Start place, SP",
         "ACCESS (Start place, SP)", "ACCESS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LocationListPtr list = read(write("one.wpt", QByteArray(c.header) + c.line + "\r\n"));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->locations[0]->name, c.name);
        EXPECT_EQ(list->locations[0]->shortName, c.shortName);
        EXPECT_EQ(list->locations[0]->breite, 4634430);
        EXPECT_EQ(list->locations[0]->hoehe, 518);
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ImportTest, WptRefusalsAndLimit) {
    // Not one of the three dialects: the read-error box with line 1.
    LocationListPtr list = read(write("utm.wpt", "$FormatUTM\r\nBergneus 32U 0409312 5656398 488 B\r\n"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt2(14320, "1", dir.filePath("utm.wpt")));
    // Too large: told, not read.
    ui.boxes.clear();
    list = read(write("huge.wpt", "$FormatGEO\r\n" + QByteArray(kMaxWptFileBytes, ' ')));
    EXPECT_EQ(list->count(), 0);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains("3000000"));
    // The limit counts non-empty lines: 2 x (limit + 1) of them are read.
    ui.boxes.clear();
    QByteArray text = "OziExplorer\r\n";
    for (int i = 0; i < 4100; ++i) text += "1,P" + QByteArray::number(i) + ",46,7,,0,1,3,0,65535,,0,0,0,100\r\n\r\n";
    list = read(write("many.wpt", text));
    EXPECT_EQ(list->count(), 4002);
    EXPECT_EQ(limitBoxes(), 1);
}

// ---- GPX -----------------------------------------------------------------------------------

TEST_F(ImportTest, GpxPlacesRouteAndSectors) {
    LocationListPtr list = read(importData("foreign.gpx"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->countLocations(), 5);
    ASSERT_EQ(list->routePoints->count(), 2);
    EXPECT_TRUE(list->routePoints->locations[0]->name.endsWith("Turn one"));
    const LocationPtr kossen = named(list, QString::fromUtf8("Kössen & Unterberg"));
    ASSERT_TRUE(kossen);
    EXPECT_EQ(kossen->hoehe, 931);
    EXPECT_EQ(kossen->breite, 4712345);
    // Another program's descriptions are not attributes.
    EXPECT_TRUE(kossen->area.isEmpty());
    EXPECT_FALSE(kossen->start);
    EXPECT_EQ(named(list, "Landing")->hoehe, 0);
    EXPECT_FALSE(named(list, "start"));
    EXPECT_FALSE(named(list, "001"));
    // Sectors: the short latitude and the name "Endsektor"; one with a broken point is
    // dropped alone.
    ASSERT_EQ(list->countAirspaces(), 2);
    const auto s1 = list->getAirspaceByName("S1");
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->name, "Sektor S1");
    EXPECT_EQ(s1->klasse(), "S1");
    EXPECT_EQ(s1->points().size(), 3);
    const auto end = list->getAirspaceByName(pdbTxt(14333));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->klasse(), "FAIC");
    EXPECT_EQ(end->name, "FAI-" + pdbTxt(14333));
    EXPECT_EQ(end->floor(), "GND");
    EXPECT_EQ(info, "Label: foreign (GPX)");
}

TEST_F(ImportTest, GpxLimitPerElementKind) {
    QByteArray text = "<gpx>";
    for (int i = 0; i < 2500; ++i) text += "<wpt lat=\"46.000000\" lon=\"7.000000\"><name>W</name></wpt>";
    text += "<rte><rtept lat=\"46.000000\" lon=\"7.000000\"><name>R</name></rtept></rte></gpx>";
    LocationListPtr list = read(write("many.gpx", text));
    EXPECT_EQ(list->count(), 2000);
    EXPECT_EQ(limitBoxes(), 2);
}

// ---- OpenAir -------------------------------------------------------------------------------

TEST_F(ImportTest, OpenAirRecordsNamesArcsAndBrokenBlocks) {
    LocationListPtr list = read(importData("foreign_openair.txt"));
    ASSERT_TRUE(list);
    QStringList names;
    for (const LocationPtr& p : list->locations) names << p->name;
    EXPECT_EQ(names, QStringList({"TMA", "TMA A (12)", "TMA B", "Decimal minutes"}));
    const auto tma = std::static_pointer_cast<Airspace>(list->locations[0]);
    EXPECT_EQ(tma->klasse(), "D");
    EXPECT_EQ(tma->shortName, "TMA");
    EXPECT_EQ(tma->ceiling(), "FL95");
    EXPECT_EQ(tma->obergrenze(), 9500);
    EXPECT_EQ(tma->points().size(), 3);
    // A glued hemisphere letter is read.
    EXPECT_NEAR(tma->points()[2]->laenge, 8 + 10 / 60.0, 1e-9);

    const auto circle = std::static_pointer_cast<Airspace>(list->locations[1]);
    EXPECT_EQ(circle->shortName, "TMA A (12)");
    EXPECT_EQ(circle->untergrenze(), 4921);  // 1500 m
    EXPECT_EQ(circle->obergrenze(), kUnlimitedHeight);
    const auto arc = std::dynamic_pointer_cast<AirspaceArc>(circle->points()[0]);
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->radius, 3704);
    EXPECT_DOUBLE_EQ(arc->breite, 47 + 3704 / 111000.0);
    EXPECT_DOUBLE_EQ(arc->endpunkt->breite, arc->breite);

    const auto db = std::static_pointer_cast<Airspace>(list->locations[2]);
    EXPECT_TRUE(db->isUntergrenzeAgl());
    const auto dbArc = std::dynamic_pointer_cast<AirspaceArc>(db->points()[0]);
    ASSERT_TRUE(dbArc);
    EXPECT_NEAR(dbArc->breite, 47 + 2 / 60.0, 1e-9);
    EXPECT_NEAR(dbArc->endpunkt->laenge, 8.05, 1e-9);

    const auto minutes = std::static_pointer_cast<Airspace>(list->locations[3]);
    EXPECT_EQ(minutes->klasse(), "Q");
    EXPECT_NEAR(minutes->points()[0]->breite, 39 + 29.7 / 60, 1e-6);
    EXPECT_NEAR(minutes->points()[0]->laenge, -(119 + 46.5 / 60), 1e-6);
    EXPECT_EQ(info, pdbTxt(14102) + ": foreign_openair (TXT/FAS)");
    // What was not read is said, by line: airspaces left out and records passed over.
    ASSERT_EQ(ui.boxes.size(), 1);
    const QStringList lines = ui.boxes[0].text.split('\n');
    EXPECT_TRUE(lines[0].contains(QStringLiteral("holds 5 records"))) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(2), (QStringList{"Line 22: airspace \"Only limits\" not loaded (without a complete outline or name)",
                                         "Line 26: airspace \"Broken circle\" not loaded (Line 29: DC 5)",
                                         "Line 31: an lower case", "Line 36: XX unknown record",
                                         "Line 37: airspace \"?\" not loaded (without a complete outline or name)"}))
        << ui.boxes[0].text.toStdString();
    // The list's title names the kind of file it came from.
    QTemporaryDir dir;
    const QString openair = dir.filePath(QStringLiteral("alps.openair"));
    ASSERT_TRUE(QFile::copy(importData("foreign_openair.txt"), openair));
    ASSERT_TRUE(read(openair));
    EXPECT_EQ(info, pdbTxt(14102) + ": alps (OPENAIR)");
}

TEST_F(ImportTest, OpenAirOutlinesOffTheEarthAreDropped) {
    LocationListPtr list = read(write("far.txt", "AC R\nAN Far\nDP 999:00:00 N 008:00:00 E\nDP 47:00:00 N 008:00:00 E\n"
                                                 "AC R\nAN Huge\nV X=89:00:00 N 008:00:00 E\nDC 99999999\n"
                                                 "AC R\nAN Near\nDP 47:00:00 N 008:00:00 E\nDP 47:10:00 N 008:00:00 E\n"
                                                 "DP 47:10:00 N 008:10:00 E\n"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->locations[0]->name, "Near");
}

TEST_F(ImportTest, OpenAirTerrainIsNoPartOfAnAirspaceAndUnreadArcsAreSaid) {
    // A terrain outline after an airspace is no part of it; an arc without its centre is
    // passed over, and said.
    LocationListPtr list = read(write("terrain.txt", "AC R\nAN Zone\nDP 47:00:00 N 008:00:00 E\n"
                                                     "DP 47:10:00 N 008:00:00 E\nDP 47:10:00 N 008:10:00 E\n"
                                                     "TC Lake\nSP 0,1,0,0,255\nV Z=100\n"
                                                     "DP 46:00:00 N 007:00:00 E\nDP 46:10:00 N 007:00:00 E\n"
                                                     "AC R\nAN Bent\nDP 47:00:00 N 009:00:00 E\nDA 5, 10, 90\n"
                                                     "DP 47:10:00 N 009:00:00 E\nDP 47:10:00 N 009:10:00 E\n"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(std::static_pointer_cast<Airspace>(list->locations[0])->points().size(), 3);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.endsWith("Line 14: DA 5, 10, 90")) << ui.boxes[0].text.toStdString();
}

TEST_F(ImportTest, OpenAirArcsByRadiusAndCoursesShareTheirCentre) {
    // One centre for two arcs by radius and courses and a later arc by end points.
    LocationListPtr list = read(write("da.txt", "AC D\nAN Arcs\nAL 1000 ft\nAH 2000 ft\n"
                                                "V X=47:00:00 N 008:00:00 E\nV D=-\nDA 15, 185, 155\n"
                                                "V D=+\nDA 25,155,185\n"
                                                "DB 47:10:00 N 008:00:00 E, 47:00:00 N 008:10:00 E\n"
                                                "AC R\nAN Lonely\nDA 5, 0, 90\nDP 47:00:00 N 008:00:00 E\n"
                                                "DP 47:10:00 N 008:00:00 E\nDP 47:10:00 N 008:10:00 E\n"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    const auto arcs = std::static_pointer_cast<Airspace>(list->locations[0]);
    const AirspacePointList elements = arcs->points();
    ASSERT_EQ(elements.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const auto arc = std::dynamic_pointer_cast<AirspaceArc>(elements[i]);
        ASSERT_TRUE(arc) << i;
        ASSERT_TRUE(arc->zentrum);
        EXPECT_DOUBLE_EQ(arc->zentrum->breite, 47.0);
        EXPECT_EQ(arc->drehrichtung, i == 0 ? -1 : 1);
        EXPECT_EQ(arc->radius, 0);  // an arc, not a circle
        // Start and end lie on the radius, on the courses given.
        const double radiusKm = (i == 0 ? 15 : 25) * 1.852216;
        for (const AirspacePoint* p : {static_cast<AirspacePoint*>(arc.get()), arc->endpunkt.get()}) {
            const double d = distBtwn(8.0, 47.0, p->laenge, p->breite, kDistGreatCircle);
            EXPECT_NEAR(d, radiusKm, radiusKm * 0.01) << i;
            EXPECT_LT(p->breite, 47.0) << i;  // both courses point south
        }
        EXPECT_EQ(arc->startHeading() < arc->endHeading(), i == 1) << i;
    }
    // The end-point arc after them keeps the centre given once.
    const auto db = std::dynamic_pointer_cast<AirspaceArc>(elements[2]);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->zentrum);
    EXPECT_DOUBLE_EQ(db->zentrum->laenge, 8.0);
    // The polygon runs along both arcs: dozens of support points, all at their radius.
    const AirspacePointList outline = arcs->polygonPoints();
    EXPECT_GT(outline.size(), 25);
    // An arc before any centre is left out, and said; the rest of its airspace stays.
    const auto lonely = std::static_pointer_cast<Airspace>(list->locations[1]);
    EXPECT_EQ(lonely->points().size(), 3);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.endsWith("Line 13: DA 5, 0, 90")) << ui.boxes[0].text.toStdString();
}

// Limits are kept as the file writes them, thousands apart included, and read so.
TEST_F(ImportTest, OpenAirLimitsAreKeptAsWritten) {
    LocationListPtr list = read(write("limits.txt", "AC D\nAN Comma\nAL 1,500FT MSL\nAH FL 95\n"
                                                    "DP 47:00:00 N 008:00:00 E\nDP 47:10:00 N 008:00:00 E\n"
                                                    "DP 47:10:00 N 008:10:00 E\n"
                                                    "AC D\nAN Blank\nAL 2 000 ft  AGL\nAH 12,500 ft MSL\n"
                                                    "DP 46:00:00 N 008:00:00 E\nDP 46:10:00 N 008:00:00 E\n"
                                                    "DP 46:10:00 N 008:10:00 E\n"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    const auto comma = std::static_pointer_cast<Airspace>(list->locations[0]);
    EXPECT_EQ(comma->floor(), "1,500FT MSL");
    EXPECT_EQ(comma->untergrenze(), 1500);
    EXPECT_EQ(comma->obergrenze(), 9500);
    const auto blank = std::static_pointer_cast<Airspace>(list->locations[1]);
    EXPECT_EQ(blank->floor(), "2 000 ft  AGL");
    EXPECT_EQ(blank->untergrenze(), 2000);
    EXPECT_TRUE(blank->isUntergrenzeAgl());
    EXPECT_EQ(blank->ceiling(), "12,500 ft MSL");
    EXPECT_EQ(blank->obergrenze(), 12500);
}

TEST_F(ImportTest, OpenAirLineEnds) {
    LocationListPtr list = read(importData("cr_only_openair.txt"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->locations[0]->name, "Mac");
    EXPECT_EQ(std::static_pointer_cast<Airspace>(list->locations[0])->points().size(), 3);
}

// ---- choosing the reader, archives, errors -------------------------------------------------

TEST_F(ImportTest, ReaderChosenByTheLastSuffix) {
    const QByteArray openAir = file2String(importData("cr_only_openair.txt"));
    LocationListPtr list = read(write("route.gpx.txt", openAir));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->countAirspaces(), 1);
    EXPECT_EQ(list->name(), "route.gpx");
    ASSERT_TRUE(QDir(dir.path()).mkpath("old.XML"));
    list = read(write("old.XML/places.cup", file2String(importData("foreign.cup"))));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 4);
    EXPECT_TRUE(ui.boxes.isEmpty());
    // A kind the program does not read is said so, not passed over.
    EXPECT_FALSE(read(write("places.doc", "x")));
    EXPECT_TRUE(info.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt2(14106, dir.filePath("places.doc"), "Label"));
    // OpenAir files under their own ending are airspace files.
    list = read(write("alps.openair", openAir));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->countAirspaces(), 1);
}

TEST_F(ImportTest, BrokenNativeFileGivesOneBoxOrNone) {
    const QString path = write("broken.XML", "<?xml version=\"1.0\"?><LOCATIONLIST><LOCATIONS");
    QString text;
    EXPECT_FALSE(readLocationList(path, text, "Overlay", "Caption", true, false, true));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt2(14106, path, "Overlay"));
    EXPECT_EQ(ui.boxes[0].caption, "Caption");
    EXPECT_FALSE(readLocationList(path, text, "Overlay", "NONE", true, false, true));
    EXPECT_EQ(ui.boxes.size(), 1);
}

void writeZip(const QString& archive, const QList<QPair<QByteArray, QByteArray>>& entries) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(za);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(za, data.constData(), data.size(), 0);
        ASSERT_GE(zip_file_add(za, name.constData(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST_F(ImportTest, KmzReadsItsFirstKmlEntryInAPrivateFolder) {
    const QByteArray kml = kmlWithPlacemarks(3);
    const QString archive = dir.filePath("sites.kmz");
    // A name leading outside, one inside a folder and a picture come before the plain one.
    writeZip(archive, {{"../escape.kml", kml}, {"files/inner.kml", kml}, {"icon.png", "png"}, {"doc.kml", kml}});
    LocationListPtr list = read(archive);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->name(), "doc");
    EXPECT_EQ(info, pdbTxt(14105) + ": doc (KML)");
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.kml")));
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath("escape.kml")));
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath("doc.kml")));

    writeZip(archive, {{"../escape.kml", kml}, {"readme.txt", "x"}});
    EXPECT_FALSE(read(archive));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.kml")));
}

// ---- IGC -----------------------------------------------------------------------------------

// The places of an IGC flight come from the main window's IGC import; without it (no main
// window) a flight file gives an empty list and no message.
TEST_F(ImportTest, IgcFlightWithoutTheMainWindowsReaderGivesNoPlaces) {
    const QString path = write("flight.igc", "AXXX\r\nHFDTE010203\r\nB1000004730000N01114000EA0080000830\r\n");
    LocationListPtr list = read(path);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(info, "Flight: flight (IGC)");
    EXPECT_TRUE(ui.boxes.isEmpty());
}

}  // namespace
}  // namespace vs::test
