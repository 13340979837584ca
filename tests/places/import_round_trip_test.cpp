// Every export of a place list read back through the readers, and the shared real-world
// place files with the facts known of them.

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "airspace/airspace.h"
#include "airspace/thermal_airspace.h"
#include "foundation/formats.h"
#include "foundation/codec.h"
#include "foundation/whole_file.h"
#include "places/place_import.h"
#include "places/places_fixture.h"
#include "places/route_point.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs::test {
namespace {

// Exports place lists, reads the result through the general reader and checks names, positions,
// altitudes and route data against what each format can carry. The first fixture builds a small
// list with a thermal and a route, and its helper writes exported bytes to a temporary file and
// reads them back; the second reads shared sample files and compares them with known facts.
// Entries are mostly picked by index, so the order in which the list is filled matters. Both rely
// on the fixture's record of message boxes to tell whether the reader complained.
class RoundTripTest : public PlacesTest {
protected:
    RoundTripTest() {
        kossen->start = true;
        kossen->countryCode = "A";
        landing->land = true;
        landing->countryCode = "A";
        // 1234 and 1884 are the lower and upper height of the thermal; they return as floor and
        // ceiling in the OpenAir test.
        marker = thermalAsLocation(thermal(47.2, 11.3, 1234, 1884, 2.3, 300));
        // The tests address these by index: 0 and 1 are the Austrian places, 2 the southern one
        // and 3 the thermal.
        list->locations = {kossen, landing, south, marker};
        list->addRoutePoint(*kossen, std::make_shared<RoutePointInfo>());
        list->addRoutePoint(*landing);
        list->addRoutePoint(*south);
        // Only the first route point gets a cylinder of its own. The others keep what
        // addRoutePoint gave them, so the task test compares a set value as well as untouched
        // ones.
        std::static_pointer_cast<IndexedLocation>(list->routePoints->locations[0])
            ->routePointInfo()->cylinder = 400;
    }

    // The three WPT tests all pass the same file name, so the reader has to tell those dialects
    // apart by content. A message box counts as a failure even when a list comes back.
    LocationListPtr readBack(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(string2File(bytes, path));
        QString info;
        LocationListPtr back = readLocationList(path, info, "Label", "Caption", true, false, true);
        EXPECT_TRUE(back) << name.toStdString();
        EXPECT_TRUE(ui.boxes.isEmpty()) << name.toStdString();
        // An empty list instead of null lets callers go on to their count check without
        // dereferencing a null pointer; the failure is already recorded above.
        return back ? back : LocationList::create();
    }

    // Position within the format's precision (whole 1/100000 degree), altitude exact.
    static void expectPlace(const LocationPtr& back, const Location& p, const QString& name, int slack = 0) {
        // This ASSERT leaves only the helper, not the calling test, so the caller's later checks
        // still run.
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, name);
        // Both sides are whole 1/100000 degrees, so a slack of 1 allows about 1.1 m of latitude.
        EXPECT_LE(std::abs(back->breite - p.breite), slack) << name.toStdString();
        EXPECT_LE(std::abs(back->laenge - p.laenge), slack) << name.toStdString();
        EXPECT_EQ(back->hoehe, p.hoehe) << name.toStdString();
    }

    LocationPtr kossen = place("K\u00f6ssen", 47.12345, 11.12345, 930, {}, "KOE");
    // The comma and the umlaut are the hard part: formats with comma-separated fields have to
    // replace or cut at the comma, and the tests below expect a different result for each.
    LocationPtr landing = place("K\u00f6ssen, GS-Landeplatz", 47.6543, 12.4321, 590, "Tirol");
    // South and west, so a lost hemisphere sign shows up as a wrong position.
    LocationPtr south = place("Cabo", -33.5, -70.25, 1200);
    LocationPtr marker;
    LocationListPtr list = LocationList::create();
    QTemporaryDir dir;
};

TEST_F(RoundTripTest, Cup) {
    const LocationListPtr back = readBack("out.cup", toWin1252(list->toCup()));
    ASSERT_EQ(back->count(), 4);
    expectPlace(back->locations[0], *kossen, "Koessen");
    // The code comes back with the altitude attached: KOE and 093, the 930 m in tens of metres.
    EXPECT_EQ(back->locations[0]->shortName, "KOE093");
    EXPECT_TRUE(back->locations[0]->start);
    // The area returns as a four-letter prefix, the umlaut as oe, and the comma as a space, which
    // together with the space already there makes two.
    expectPlace(back->locations[1], *landing, "TIRO-Koessen  GS-Landeplatz");
    EXPECT_TRUE(back->locations[1]->land);
    expectPlace(back->locations[2], *south, "Cabo");
    expectPlace(back->locations[3], *marker, marker->name);
}

TEST_F(RoundTripTest, KmlAndKmz) {
    // KML goes out as UTF-8, so the umlaut survives and the long names can be compared unchanged;
    // the CUP, GPX, WPT and OpenAir tests pass their text through toWin1252 instead.
    const QByteArray kml = list->toKml().toUtf8();
    LocationListPtr back = readBack("out.kml", kml);
    ASSERT_EQ(back->count(), 4);
    expectPlace(back->locations[0], *kossen, kossen->waypointNameLong());
    expectPlace(back->locations[1], *landing, landing->waypointNameLong());
    expectPlace(back->locations[2], *south, "Cabo");
    // The program's own KMZ copy holds the same document.
    const QString stored = dir.filePath("Places.KMZ");
    ASSERT_TRUE(list->writeToFile(stored));
    QString info;
    // Read directly rather than through readBack, because writeToFile has already produced the
    // file.
    back = readLocationList(stored, info, "Label", "Caption", true, false, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count(), 4);
}

TEST_F(RoundTripTest, GpxWithAttributesAndRoute) {
    const LocationListPtr back = readBack("out.gpx", toWin1252(list->toGpx(false)));
    // Seven is the four places plus the three route points; the route must also come back as a
    // route list, checked below.
    ASSERT_EQ(back->countLocations(), 7);
    const LocationPtr k = back->locations[0];
    expectPlace(k, *kossen, kossen->name);
    EXPECT_EQ(k->shortName, "KOE");
    EXPECT_EQ(k->countryCode, "A");
    EXPECT_TRUE(k->start);
    const LocationPtr l = back->locations[1];
    expectPlace(l, *landing, landing->name);
    EXPECT_EQ(l->area, "Tirol");
    EXPECT_TRUE(l->land);
    expectPlace(back->locations[2], *south, "Cabo");
    ASSERT_EQ(back->routePoints->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back->routePoints->locations[i]->breite, list->routePoints->locations[i]->breite);
        EXPECT_EQ(back->routePoints->locations[i]->name, list->routePoints->locations[i]->name);
    }
}

TEST_F(RoundTripTest, SkytraxxTask) {
    // The export is passed on without conversion. A task holds only the route, so the thermal is
    // absent and three entries are expected.
    const LocationListPtr back = readBack("out.tsk", list->toSkytraxxTsk());
    ASSERT_EQ(back->routePoints->count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto mine = std::static_pointer_cast<IndexedLocation>(list->routePoints->locations[i]);
        const auto theirs = std::static_pointer_cast<IndexedLocation>(back->routePoints->locations[i]);
        // The route points come back twice, as places and as the route. Position and name are
        // checked on the places, cylinder and type on the route entries.
        expectPlace(back->locations[i], *mine, mine->name, 1);
        EXPECT_EQ(back->locations[i]->shortName, mine->waypointName());
        EXPECT_EQ(theirs->routePointInfo()->cylinder, mine->routePointInfo()->cylinder);
        EXPECT_EQ(theirs->routePointInfo()->type, "N");
    }
}

// The program's own waypoint files come back with the places' names (the description
// column) and their codes, so that writing them again gives the same file.
TEST_F(RoundTripTest, OziExplorer) {
    // The text is kept so that the list read from it can be exported again and compared. That
    // comparison covers four header lines and one line for each of the three places, seven in all,
    // and stops before the thermal.
    const QString written = list->toOzi(false, true, 0, false);
    const LocationListPtr back = readBack("out.wpt", toWin1252(written));
    ASSERT_EQ(back->count(), 4);
    expectPlace(back->locations[0], *kossen, "Koessen");
    // In this format the name ends at its comma, so both Austrian places come back with the same
    // name.
    expectPlace(back->locations[1], *landing, "Koessen");
    expectPlace(back->locations[2], *south, "Cabo");
    // The places' lines (the thermal's description is no thermal text of this format).
    EXPECT_EQ(back->toOzi(false, true, 0, false).split("\r\n").mid(0, 4 + 3), written.split("\r\n").mid(0, 4 + 3));
}

TEST_F(RoundTripTest, CompeGpsWithThermal) {
    // Kept for the second export below, which compares two header lines and two lines for each of
    // the three places, eight in all.
    const QString written = list->toWpt(0, false, false);
    const LocationListPtr back = readBack("out.wpt", toWin1252(written));
    ASSERT_EQ(back->count(), 4);
    expectPlace(back->locations[0], *kossen, "Koessen");
    EXPECT_EQ(back->locations[0]->shortName, "KOE093");
    expectPlace(back->locations[2], *south, "Cabo");
    // The places' lines; the thermal comes back from its rounded code.
    EXPECT_EQ(back->toWpt(0, false, false).split("\r\n").mid(0, 2 + 3 * 2), written.split("\r\n").mid(0, 2 + 3 * 2));
    const LocationPtr t = back->locations[3];
    // Must hold before the thermal is dereferenced. Only its centre is compared exactly, since the
    // heights went through a rounded code.
    ASSERT_TRUE(t->isThermal());
    EXPECT_EQ(t->thermal->center()->breite, marker->breite);
    EXPECT_EQ(t->thermal->center()->laenge, marker->laenge);
}

TEST_F(RoundTripTest, GpsDumpGeo) {
    const LocationListPtr back = readBack("out.wpt", toWin1252(list->toGpsDump(0)));
    ASSERT_EQ(back->count(), 4);
    expectPlace(back->locations[0], *kossen, kossen->name, 1);
    EXPECT_EQ(back->locations[0]->shortName, "KOE093");
    expectPlace(back->locations[1], *landing, landing->name + " [A]", 1);
    expectPlace(back->locations[2], *south, "Cabo", 1);
}

TEST_F(RoundTripTest, OpenAirThermalCircle) {
    // Ordinary places have no outline to export, so of the four entries only the thermal appears,
    // as an airspace.
    const LocationListPtr back = readBack("out.txt", toWin1252(list->toOpenAir(true, false, false)));
    ASSERT_EQ(back->count(), 1);
    const auto a = std::static_pointer_cast<Airspace>(back->locations[0]);
    EXPECT_EQ(a->name, marker->name);
    EXPECT_EQ(a->klasse(), "X");
    EXPECT_EQ(a->floor(), "1234MSL");
    EXPECT_EQ(a->ceiling(), "1884MSL");
    const auto arc = std::dynamic_pointer_cast<AirspaceArc>(a->points().first());
    // Airspace points hold decimal degrees, not the whole 1/100000 degrees of places, so the
    // tolerance below of 1/3600 is one second of arc.
    ASSERT_TRUE(arc && arc->zentrum);
    // The centre is written in whole seconds, the radius in tenths of a mile.
    EXPECT_NEAR(arc->zentrum->breite, 47.2, 1.0 / 3600);
    EXPECT_NEAR(arc->zentrum->laenge, 11.3, 1.0 / 3600);
    // The thermal is converted again to learn the radius in metres before the export rounded it.
    const qint32 written =
        std::static_pointer_cast<AirspaceArc>(thermalAsAirspace(marker->thermal)->points().first())->radius;
    // A tenth of a nautical mile is 185.2 m, so rounding moves the radius by at most 92.6 m, which
    // fits within 100.
    EXPECT_NEAR(arc->radius, written, 100);
}

TEST_F(RoundTripTest, GoldenExportsReadBack) {
    const struct {
        const char* file;
        int places;
    } cases[] = {{"places.cup", 4}, {"places.gpx", 7}, {"places.kml", 4}, {"places_ozi.wpt", 5},
                 {"places_compegps.wpt", 5}, {"places_gpsdump.wpt", 4}, {"route.tsk", 3},
                 {"thermal_openair.txt", 1}};
    for (const auto& c : cases) {
        QString info;
        const LocationListPtr back =
            readLocationList(dataPath(c.file), info, "Label", "Caption", true, false, true);
        ASSERT_TRUE(back) << c.file;
        EXPECT_EQ(back->count(), c.places) << c.file;
    }
    // Checked once after the loop, so a box from any of the files fails the test.
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// ---- shared real-world files ---------------------------------------------------------------

class SharedPlaceFilesTest : public PlacesTest {
protected:
    // Skipping in SetUp keeps the test body from running at all. The README stands for the whole
    // folder: if it exists, a missing sample file is a failure, not a skip.
    void SetUp() override {
        if (!QFile::exists(shared("README.md"))) GTEST_SKIP() << "shared data not found beside the project";
    }
    // The macro has to expand to a string literal, because the slash is joined to it at compile
    // time.
    static QString shared(const QString& name) { return QStringLiteral(VS_SHARED_DATA "/") + name; }
    // Unlike readBack this passes a null list on and ignores message boxes, since some of the
    // files are meant to raise one.
    LocationListPtr read(const QString& name) {
        QString info;
        return readLocationList(shared(name), info, "Label", "Caption", true, false, true);
    }
};

struct Reference {
    double lat;
    double lon;
    int alt;
};
// The order is of no importance, because the test looks up the nearest waypoint. The points cover
// all four combinations of hemisphere signs.
const Reference kReference[] = {{51.051944, 7.706111, 488},
                                {-32.653333, -70.011667, 6962},
                                {37.8175, -122.478333, 227},
                                {55.754167, 37.62, 123},
                                {-33.856944, 151.215278, 5}};

// Flat approximation for short distances: 111195 m per degree, with longitude shrunk by the cosine
// of the latitude. At Sydney the cosine is 0.83, so 0.01 degrees of longitude is about 923 m.
double metresBetween(qint32 breite, qint32 laenge, const Reference& r) {
    const double dLat = (breite / 1e5 - r.lat) * 111195;
    const double dLon = (laenge / 1e5 - r.lon) * 111195 * std::cos(r.lat * M_PI / 180);
    return std::hypot(dLat, dLon);
}

TEST_F(SharedPlaceFilesTest, FiveWaypointsInEveryFormat) {
    // Altitude slack: OziExplorer feet are read as metres x 3.28 (the program's own factor);
    // the 14-column file gives Sydney as 15 ft.
    const struct {
        const char* file;
        int altitudeSlack;
    } files[] = {{"waypoints/waypoints.cup", 0}, {"waypoints/waypoints3.cup", 0},
                 {"waypoints/waypoints_geo.wpt", 0}, {"waypoints/waypoints_compe_geo.wpt", 0},
                 {"waypoints/waypoints_ozi.wpt", 2}};
    for (const auto& f : files) {
        const LocationListPtr list = read(f.file);
        ASSERT_TRUE(list) << f.file;
        ASSERT_EQ(list->count(), 5) << f.file;
        for (const Reference& r : kReference) {
            // Matching by position keeps the check independent of each file's order and naming.
            // The count of five asserted above guarantees that the iterator can be dereferenced.
            const auto nearest = std::min_element(list->locations.begin(), list->locations.end(),
                                                  [&r](const LocationPtr& a, const LocationPtr& b) {
                                                      return metresBetween(a->breite, a->laenge, r) <
                                                             metresBetween(b->breite, b->laenge, r);
                                                  });
            EXPECT_LT(metresBetween((*nearest)->breite, (*nearest)->laenge, r), 1000) << f.file << " " << r.lat;
            // The slack of 2 follows from the feet factor: 6962 m is 22841 ft, and divided by 3.28
            // that gives 6963.8, nearly two metres too high.
            EXPECT_LE(std::abs((*nearest)->hoehe - r.alt), f.altitudeSlack) << f.file << " " << r.lat;
        }
    }
    // GpsDump's UTM form is none of the three dialects read.
    EXPECT_EQ(read("waypoints/waypoints_utm.wpt")->count(), 0);
    // The boxes add up over the test, so exactly one also means that the five files read before
    // raised none.
    ASSERT_EQ(ui.boxes.size(), 1);
    // The waypoints before the task section only, each named by its name column.
    const LocationListPtr simple = read("waypoints/simple.cup");
    ASSERT_EQ(simple->count(), 8);
    EXPECT_EQ(simple->locations[0]->name, "Meiersberg");
    EXPECT_EQ(simple->locations[3]->name, "Sydney Nsw Kinss");
    EXPECT_EQ(simple->locations[7]->name, "Eddln0 Eddl N P");
    // Other programs' WPT files name each waypoint by its name column too; a remark stays
    // beside the name.
    const LocationListPtr compe = read("waypoints/waypoints_compe_geo.wpt");
    EXPECT_EQ(compe->locations[0]->name, "ACONCA (Highest mountain in south-america)");
    EXPECT_EQ(compe->locations[2]->name, "GOLDEN");
    const LocationListPtr ozi = read("waypoints/waypoints_ozi.wpt");
    EXPECT_EQ(ozi->locations[2]->name, "Golden Gate Bridge");
    for (const char* file : {"waypoints/waypoints.cup", "waypoints/waypoints3.cup"}) {
        const LocationListPtr list = read(file);
        QStringList names;
        for (const LocationPtr& p : list->locations) names.append(p->name);
        // Compares names and order together, so both CUP files must give the same sequence.
        EXPECT_EQ(names, (QStringList{"Aconcagua", "Bergneustadt", "Golden Gate Bridge", "Red Square", "Sydney Opera"}))
            << file;
    }
}

TEST_F(SharedPlaceFilesTest, GpxAndKml) {
    LocationListPtr list = read("gpx/igc1.gpx");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(list->routePoints->count(), 3);
    const LocationPtr pilot = list->locations[1];
    EXPECT_EQ(pilot->name, "PILOT");
    // Expects rounding, not truncation: -2775547.8 becomes -2775548.
    EXPECT_EQ(pilot->breite, qRound(-27.755478 * 1e5));
    EXPECT_EQ(pilot->laenge, qRound(149.746093 * 1e5));
    EXPECT_EQ(read("gpx/gpx_garmin_extensions.gpx")->count(), 1);
    // A file without places still has to give a list, only an empty one; a null pointer would
    // crash here.
    EXPECT_EQ(read("gpx/segmented_tracks.gpx")->count(), 0);

    list = read("kml/kml-points.kml");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->locations[0]->name, "GCEBB");
    // The tolerance is one whole unit of the stored position, so the last digit may be rounded
    // either way.
    EXPECT_NEAR(list->locations[0]->breite / 1e5, 35.972033, 1e-5);
    EXPECT_NEAR(list->locations[0]->laenge / 1e5, -87.1347, 1e-5);
    EXPECT_NEAR(list->locations[8]->breite / 1e5, 36.0828, 1e-5);
    // A track is no place.
    EXPECT_EQ(read("kml/skydrop.kml")->count(), 0);
}

TEST_F(SharedPlaceFilesTest, OpenAirFiles) {
    LocationListPtr list = read("openair/openair.txt");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 26);
    const auto circle = list->getAirspaceByName("Circle-Test");
    ASSERT_TRUE(circle);
    const auto arc = std::dynamic_pointer_cast<AirspaceArc>(circle->points().first());
    ASSERT_TRUE(arc);
    // 1.091667 is 1 degree 5 minutes 30 seconds, since 5/60 + 30/3600 = 0.091667.
    EXPECT_NEAR(arc->zentrum->breite, 1.091667, 1e-4);
    EXPECT_NEAR(arc->zentrum->laenge, 0.091667, 1e-4);
    EXPECT_EQ(arc->radius, 9261);
    const auto polygon = list->getAirspaceByName("Polygon-Test");
    ASSERT_TRUE(polygon);
    ASSERT_EQ(polygon->points().size(), 4);
    EXPECT_NEAR(polygon->points()[0]->breite, 1 + 30 / 60.0 + 30 / 3600.0, 1e-6);
    // West is negative, and the sign applies to the whole sum of degrees, minutes and seconds.
    EXPECT_NEAR(polygon->points()[0]->laenge, -(1 + 30 / 60.0 + 30 / 3600.0), 1e-6);
    const auto h3 = list->getAirspaceByName("Height-Test-3");
    ASSERT_TRUE(h3);
    EXPECT_TRUE(h3->isUntergrenzeAgl());
    EXPECT_EQ(h3->untergrenze(), 100);
    EXPECT_EQ(h3->obergrenze(), kUnlimitedHeight);
    const auto h5 = list->getAirspaceByName("Height-Test-5");
    ASSERT_TRUE(h5);
    // Limits are held in feet: 450 m becomes 1476, and the 100 m below becomes 328.
    EXPECT_EQ(h5->obergrenze(), 1476);  // 450 m
    EXPECT_TRUE(h5->isUntergrenzeAgl());  // 100m GND
    EXPECT_EQ(h5->untergrenze(), 328);
    const auto h6 = list->getAirspaceByName("Height-Test-6");
    ASSERT_TRUE(h6);
    EXPECT_TRUE(h6->isUntergrenzeAgl());  // 50 GND
    EXPECT_EQ(h6->untergrenze(), 50);

    list = read("openair/openair_2.txt");
    EXPECT_EQ(list->count(), 4);
    EXPECT_TRUE(list->getAirspaceByName("NO-Type-Test"));
    // The block whose circle has no centre is left out; the file goes on, and the pilot
    // learns what was skipped.
    EXPECT_TRUE(ui.boxes.isEmpty());
    // The boxes were found empty just before, so the one counted below belongs to this file.
    list = read("openair/broken.txt");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    // Everything skipped is gathered in a single box. The assertion also guards the access to its
    // first entry.
    ASSERT_EQ(ui.boxes.size(), 1);
    // The message names both the line where the block begins and the line that spoiled it.
    EXPECT_TRUE(ui.boxes[0].text.contains("Line 1: airspace \"RENO-C\" not loaded (Line 5: DC 5)"))
        << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains("Line 9: XX SFC"));
}

}  // namespace
}  // namespace vs::test
