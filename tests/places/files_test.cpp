// The place list's own file: what it stores, what comes back, the KMZ copy, and what a
// file from elsewhere may not make the reader build.

#include <QDir>

#include "airspace/airspace.h"
#include "foundation/paths.h"
#include "foundation/zip_archive.h"
#include "persistence/object_writer.h"
#include "places/places_fixture.h"
#include "places/thermal_places.h"
#include "tracks/contest_optimization.h"
#include "foundation/small_services.h"

namespace vs::test {
namespace {

// Writes place lists to disk or to text, reads them back and compares both sides. One builder
// supplies a list with places, thermals, airspaces and a route; some tests store that list and
// check the text, the list read from it or the unpacked KMZ copy, others alter small serialized
// lists before reading them. Tests that write files need a TempProgramFolder alive before they use
// dataDir(), and checks that pick entries by index rely on the order in which the builder fills
// the list.
class FilesTest : public PlacesTest {
protected:
    // The optimizer hooks live outside the fixture object, so they are cleared here, which also
    // happens when an ASSERT has ended a test early. Otherwise the next test would start with them
    // still set.
    ~FilesTest() override {
        setOptimizerLibrary({});
        setOptimizedIgcReader({});
    }

    // Places of every kind, thermals, a three-point route with task data and airspaces.
    static LocationListPtr fullList() {
        auto list = LocationList::create();
        auto takeOff = place("K\u00f6ssen", 47.12345, 11.12345, 930, "Tirol", "KOE");
        takeOff->start = true;
        takeOff->countryCode = "A";
        takeOff->mapSymbol = "B";
        auto landing = place("Landeplatz", 47.2, 11.3, 600, "Tirol");
        landing->land = true;
        landing->fromFlight = true;
        landing->warnDistanz = 1.25;
        auto turn = place("Wendepunkt", 47.3, 11.0, 1800);
        turn->turnPoint = true;
        turn->mapSymbol = "O";
        auto gone = place("Gone", 46.0, 10.0, 100);
        gone->invalid = true;
        auto t = thermal(47.25, 11.15, 1234, 1884, 2.3, 300);
        // These coordinates are whole 1/100000 degrees, unlike the decimal degrees above: 4724900
        // is 47.249, just south of the thermal's 47.25.
        t->startPoint = std::make_shared<GeoCoordinate3D>(4724900, 1114900, 1300);
        t->groundPoint = std::make_shared<GeoCoordinate3D>(4724500, 1114700, 640);
        // The order is part of the contract with the round-trip test: these six take indices 0 to
        // 5, so the thermal with a ground point is 4, and the airspaces appended below become 6, 7
        // and 8.
        list->locations = {takeOff, landing, turn, gone, thermalAsLocation(t),
                           thermalAsLocation(thermal(47.05, 11.05, 900, 1100, 1.1))};

        auto polygon = std::make_shared<Airspace>();
        polygon->name = "CTR Innsbruck";
        polygon->shortName = "LOWI";
        polygon->setKlasse("D");
        polygon->setFloor("GND");
        polygon->setCeiling("FL125");
        for (const auto& [lat, lon] : {std::pair{47.2, 11.2}, {47.3, 11.5}, {47.2, 11.6}, {47.1, 11.4}})
            polygon->addPoint(std::make_shared<AirspacePoint>(lat, lon));
        auto circle = std::make_shared<Airspace>();
        circle->name = "Restricted";
        circle->shortName = "R1";
        circle->setKlasse("R");
        circle->setFloor("1000ft AGL");
        circle->setCeiling("5000ft MSL");
        // A full circle is one arc whose end point equals its own position. That position has to
        // lie on the circle: 5556 m at 111000 m per degree is about 0.05 degrees, so the arc
        // starts that far north of the centre.
        auto c = std::make_shared<AirspaceArc>(47.5 + 5556 / 111000.0, 11.5);
        c->zentrum = std::make_shared<AirspacePoint>(47.5, 11.5);
        c->endpunkt = std::make_shared<AirspacePoint>(c->breite, c->laenge);
        c->radius = 5556;
        circle->addPoint(c);
        auto withArc = std::make_shared<Airspace>();
        withArc->name = "TMA part";
        withArc->shortName = "TMA1";
        withArc->setKlasse("C");
        withArc->setFloor("FL65");
        withArc->setCeiling("FL195");
        withArc->addPoint(std::make_shared<AirspacePoint>(47.0, 12.0));
        auto arc = std::make_shared<AirspaceArc>(47.1, 12.0);
        arc->zentrum = std::make_shared<AirspacePoint>(47.0, 12.0);
        // The arc starts 0.1 degrees north of the centre and ends due east of it. A degree of
        // longitude at 47 N is only about 0.68 of a degree of latitude, so 0.147 degrees gives the
        // same distance as 0.1.
        arc->endpunkt = std::make_shared<AirspacePoint>(47.0, 12.147);
        withArc->addPoint(arc);
        for (const AirspacePtr& a : {polygon, circle, withArc}) {
            // Called only after the last addPoint, when the outline is complete.
            a->recalc();
            list->locations.append(a);
        }

        auto gates = std::make_shared<RoutePointInfo>();
        gates->type = "X";
        gates->cylinder = 400;
        // Start time, gate count and gap return in the round-trip test as one text, "12:30 opens,
        // Gates:3 zu 15min".
        gates->startTime = "12:30";
        gates->numGates = 3;
        gates->gap = 15;
        gates->comment = "Start";
        list->addRoutePoint(*takeOff, gates);
        list->addRoutePoint(*turn);
        auto goal = std::make_shared<RoutePointInfo>();
        goal->type = "L";
        goal->endTime = "18:00";
        list->addRoutePoint(*landing, goal, "Goal");
        list->autoAddFlightIds = {"20230615-1000-1130"};
        return list;
    }
};

QString stored(const LocationListPtr& list, const QString& file) {
    if (!list->writeToFile(file)) return {};
    // An empty name asks the list to write to its default file, so the path to read must then come
    // from the list itself.
    QFile f(file.isEmpty() ? list->fullPath() : file);
    // Latin-1 turns each byte into exactly one character, so two equal strings mean two
    // byte-identical files. A failed write or open gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

TEST_F(FilesTest, APlaceListComesBackAsItWasStored) {
    // Installed before the route is built and before the file is read, so both route length texts
    // compared below arise under the same optimizer.
    installContestOptimizer();
    TempProgramFolder program;
    const LocationListPtr list = fullList();
    const QString first = stored(list, QString());  // the default file
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(dataDir() + "Locations.XML"));
    EXPECT_TRUE(first.contains("<IVAR NAME=\"ROUTEPOINTS\">"));
    EXPECT_TRUE(first.contains("<IVAR NAME=\"VERSION\" TYPE=\"ST\">1.8.067</IVAR>"));
    EXPECT_FALSE(first.contains("_LOVERLAYED"));
    expectWellFormedFile(dataDir() + "Locations.XML");

    const LocationListPtr back = readLocationListFile(dataDir() + "Locations.XML");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count(), list->count());
    EXPECT_EQ(back->countAirspaces(), 3);
    EXPECT_EQ(back->routeLengthInfo, list->routeLengthInfo);  // recomputed on load
    EXPECT_TRUE(back->routeLengthInfo.contains(" Pt / "));
    EXPECT_EQ(back->asString(), list->asString());
    // The cast is unchecked: it relies on route lists holding IndexedLocation entries, which carry
    // the route point info.
    const auto point = std::static_pointer_cast<IndexedLocation>(back->routePoints->locations[0]);
    EXPECT_EQ(point->routePointInfo()->startInfoAsString(), "12:30 opens, Gates:3 zu 15min");
    EXPECT_EQ(back->locations[4]->thermal->groundPoint->altitude, 640);
    // Index 7 is the circle, the second airspace after the six places and thermals. It was stored
    // as a single arc, so its polygon points had to be worked out again after loading.
    EXPECT_EQ(std::static_pointer_cast<Airspace>(back->locations[7])->polygonPoints().size(), 74);
    // What comes back is written again byte for byte.
    EXPECT_EQ(stored(back, dataDir() + "Again.XML"), first);
}

TEST_F(FilesTest, RoutePointsAreStoredOnlyWithARoute) {
    TempProgramFolder program;
    auto list = LocationList::create();
    list->locations = {place("A", 47.0, 11.0)};
    EXPECT_FALSE(stored(list, dataDir() + "a.xml").contains("ROUTEPOINTS"));
    // Only the route changes between the two writes, so the section's appearance can have no other
    // cause.
    list->addRoutePoint(*list->locations[0]);
    EXPECT_TRUE(stored(list, dataDir() + "a.xml").contains("ROUTEPOINTS"));
}

TEST_F(FilesTest, KmzCopies) {
    TempProgramFolder program;
    const QString folder = dataDir() + "sub/";
    const LocationListPtr list = fullList();
    // A ".kmz" target writes the archive alone, under the name given.
    ASSERT_TRUE(list->writeToFile(folder + "Alps.kmz"));
    // The exact comparison also proves that no XML document was left beside the archive.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Alps.kmz"});
    const QString kml = folder + "x/doc.kml";
    QDir().mkpath(folder + "x");
    ASSERT_TRUE(unzipSingleFile(folder + "Alps.kmz", kml));
    expectWellFormedFile(kml);
    QFile f(kml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are searched undecoded, so a name written in Latin-1 would not match. The area
    // precedes the name with a hyphen.
    EXPECT_TRUE(f.readAll().contains("<name>Tirol-K\xc3\xb6ssen</name>"));  // UTF-8

    // Nothing to put in it: no archive, and no success.
    EXPECT_FALSE(LocationList::create()->writeToFile(folder + "Empty.kmz"));
    // The refusal must not leave an empty archive on disk either.
    EXPECT_FALSE(QFileInfo::exists(folder + "Empty.kmz"));

    // With the setting the archive is written beside the document.
    placesSettings().locationsAsKml = true;
    ASSERT_TRUE(list->writeToFile(folder + "Locations.XML"));
    EXPECT_TRUE(QFileInfo::exists(folder + "Locations.KMZ"));
}

TEST_F(FilesTest, AFileFromElsewhereBuildsOnlyWhatAPlaceListHolds) {
    auto list = LocationList::create();
    list->locations = {place("A", 47.0, 11.0), place("B", 47.1, 11.0)};
    const QString text = objectToXmlSerializedString(list, true, false, 50, false, false, true);
    // The unaltered text reads as two places, so what the variants below lose is due to the
    // replaced class name alone.
    ASSERT_TRUE(readLocationListText(text));
    EXPECT_EQ(readLocationListText(text)->count(), 2);

    // A class of another kind inside the list is skipped; the rest is read.
    QString foreign = text;
    // The closing quote in the search text keeps it from matching LOCATIONLIST, and 20 is the
    // length of the text searched for. Only the first hit, place A, is changed, so B must survive.
    foreign.replace(foreign.indexOf("CLASSNAME=\"LOCATION\""), 20, "CLASSNAME=\"FILELIST\"");
    const LocationListPtr partly = readLocationListText(foreign);
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->count(), 1);
    EXPECT_EQ(partly->locations[0]->name, "B");
    // A root of another class gives no list at all.
    QString root = text;
    root.replace("CLASSNAME=\"LOCATIONLIST\"", "CLASSNAME=\"FILELIST\"");
    EXPECT_FALSE(readLocationListText(root));
}

TEST_F(FilesTest, AtMostAListAndItsRouteListComeFromOneDocument) {
    auto innermost = LocationList::create(true);
    innermost->locations = {place("Hidden", 47.0, 11.0)};
    auto route = LocationList::create(true);
    route->routePoints = innermost;
    auto list = LocationList::create();
    list->routePoints = route;
    // Added after the route list was put in place, so P lands in the middle list and gives the
    // reader something to keep on the level it accepts.
    list->addRoutePoint(*place("P", 47.0, 11.0));
    const QString text = objectToXmlSerializedString(list, true, false, 50, false, false, true);
    // Shows that the writer does store the third level; its absence after reading is therefore the
    // reader's doing.
    ASSERT_TRUE(text.contains("Hidden"));
    const LocationListPtr back = readLocationListText(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->routePoints->count(), 1);
    // Either no third list or an empty one is accepted; only places inside it would be wrong.
    EXPECT_FALSE(back->routePoints->routePoints && back->routePoints->routePoints->count() > 0);
}

}  // namespace
}  // namespace vs::test
