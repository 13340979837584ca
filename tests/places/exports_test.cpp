// The place list in every export format: the worked examples, golden files, thermal modes,
// and names that would break a file.

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include "airspace/airspace.h"
#include "foundation/codec.h"
#include "places/places_fixture.h"
#include "places/thermal_places.h"
#include "xml_check.h"

namespace vs::test {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportsTest : public PlacesTest {
protected:
    ExportsTest() {
        kossen->start = true;
        kossen->countryCode = "A";
        landing->land = true;
        landing->countryCode = "A";
        auto t = thermal(47.2, 11.3, 1234, 1884, 2.3, 300);
        t->startPoint = std::make_shared<GeoCoordinate3D>(4719900, 1129900, 1300);
        t->endPoint = std::make_shared<GeoCoordinate3D>(4720300, 1130100, 1850);
        t->groundPoint = std::make_shared<GeoCoordinate3D>(4719500, 1129700, 640);
        marker = thermalAsLocation(t);
        invalid->invalid = true;
        auto a = std::make_shared<Airspace>();
        a->name = "CTR";
        a->shortName = "CTR";
        a->addPoint(std::make_shared<AirspacePoint>(47.1, 11.2));
        list->locations = {kossen, landing, south, marker, invalid, a};
    }

    LocationPtr kossen = place("K\u00f6ssen", 47.12345, 11.12345, 930, {}, "KOE");
    LocationPtr landing = place("K\u00f6ssen, GS-Landeplatz", 47.6543, 12.4321, 590, "Tirol");
    LocationPtr south = place("Cabo", -33.5, -70.25, 1200);
    LocationPtr marker;
    LocationPtr invalid = place("Gone", 46.0, 10.0, 100);
    LocationListPtr list = LocationList::create();
};

TEST_F(ExportsTest, WorkedExampleOfOneTakeOff) {
    EXPECT_EQ(kossen->cupFolderContent(), "\"Koessen\",\"KOE093\",A,4707.407N,01107.407E,930.0m,4,,,,");
    int counter = 0;
    EXPECT_EQ(kossen->oziFolderContent(counter, 0, false),
              "1,KOE093,47.123450,11.123450,,0,1,3,0,65535,Koessen,0,0,0,3050,6,0,17");
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(kossen->wptFolderContent(0, false, true),
              QString::fromUtf8("W  KOE093 A 47.1234500000\u00b0N 11.1234500000\u00b0E 01-JAN-11 "
                                "00:00:00 930.000000 Koessen"));
    EXPECT_EQ(kossen->gpsDumpFolderContent(0),
              QString::fromUtf8("KOE093    N 47 07 24.42    E 011 07 24.42   930  K\u00f6ssen"));
    EXPECT_EQ(kossen->mpFolderContent(),
              "\r\n[POI]\r\nType=0xb00\r\nLabel=K\u00f6ssen\r\nEndLevel=4\r\n"
              "Data0=(47.12345,11.12345)\r\n[END]\r\n");
    EXPECT_TRUE(kossen->gpxFolderContent().startsWith("<wpt lat=\"47.123450\" lon=\"11.123450\">"));
    EXPECT_TRUE(kossen->kmlFolderContent().contains("\r\n11.123450,47.123450,930\r\n"));
    // The base name leaves off a take-off's suffix; commas stand in as character 209.
    EXPECT_EQ(landing->cupFolderContent().left(25), "\"TIRO-Koessen  GS-Landepl");
    counter = 0;
    EXPECT_EQ(landing->oziFolderContent(counter, 0, true).section(',', 1, 1), "Koessen");
    // The southern and western hemispheres are letters, not signs.
    EXPECT_TRUE(south->cupFolderContent().contains(",3330.000S,07015.000W,"));
    EXPECT_TRUE(south->wptFolderContent(0, false, true).contains(
        QString::fromUtf8("33.5000000000\u00b0S 70.2500000000\u00b0W")));
    EXPECT_TRUE(south->gpsDumpFolderContent(0).contains("S 33 30 00.00    W 070 15 00.00"));
}

TEST_F(ExportsTest, ThermalModes) {
    int counter = 0;
    // Mode 1 without ground point writes nothing and counts nothing.
    auto bare = thermalAsLocation(thermal(47.0, 11.0, 900, 1400, 2.0));
    EXPECT_EQ(bare->oziFolderContent(counter, 1, false), "");
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(bare->wptFolderContent(1, false, false), "");
    // Mode 2 with a ground point: two lines with consecutive numbers.
    const QStringList ozi = marker->oziFolderContent(counter, 2, false).split("\r\n");
    ASSERT_EQ(ozi.size(), 2);
    EXPECT_TRUE(ozi[0].startsWith("1," + marker->thermal->createWaypointName(false) + ","));
    EXPECT_TRUE(ozi[1].startsWith("2," + marker->thermal->createWaypointName(true) + ","));
    EXPECT_TRUE(ozi[1].contains(",-777,6,0,17"));
    const QStringList wpt = marker->wptFolderContent(2, false, false).split("\r\n");
    ASSERT_EQ(wpt.size(), 3);
    EXPECT_TRUE(wpt[1].startsWith("W  " + marker->thermal->createWaypointName(true) + " A 47.1950000000"));
    EXPECT_EQ(wpt[2], "w Waypoint,0,-1.0,16777215,255,1,7,,0.0,");
    EXPECT_TRUE(marker->wptFolderContent(1, false, true).endsWith(" D T 0 0"));
    const QStringList geo = marker->gpsDumpFolderContent(2).split("\r\n");
    ASSERT_EQ(geo.size(), 2);
    EXPECT_TRUE(geo[1].contains(" 640  Th 650hm"));
    // Without lAll only thermal markers, or only the other places.
    EXPECT_EQ(list->toOzi(false, false, 0, false).count("\r\n") - 4, 3);
    EXPECT_EQ(list->toOzi(true, false, 0, false).count("\r\n") - 4, 1);
}

TEST_F(ExportsTest, GoldenFiles) {
    expectGolden("places.cup", toWin1252(list->toCup()));
    expectGolden("places_ozi.wpt", toWin1252(list->toOzi(false, true, 2, false)));
    expectGolden("places_compegps.wpt", toWin1252(list->toWpt(2, true, false)));
    expectGolden("places_gpsdump.wpt", toWin1252(list->toGpsDump(0)));
    QTemporaryDir dir;
    const QString mp = dir.filePath("Alps.mp");
    list->locations.removeLast();  // the airspace: its own texts come with the airspace exports
    ASSERT_TRUE(list->writeToMp(mp));
    expectGolden("Alps.mp", fileBytes(mp));
}

TEST_F(ExportsTest, GoldenMapFiles) {
    auto route = LocationList::create();
    auto info = std::make_shared<RoutePointInfo>();
    info->type = "X";
    info->cylinder = 400;
    // The places without the airspace, whose own texts come with the airspace exports.
    route->locations = list->locations.mid(0, 5);
    route->addRoutePoint(*kossen, info);
    route->addRoutePoint(*landing);
    route->addRoutePoint(*south);
    QTemporaryDir dir;
    const QString gpx = dir.filePath("Tour.gpx");
    ASSERT_TRUE(route->writeToGpx(gpx, true));
    expectGolden("places.gpx", fileBytes(gpx));
    expectWellFormedFile(gpx);
    expectGolden("places.kml", route->toKml().toUtf8());
    expectWellFormedUtf8(route->toKml());
    expectGolden("route.tsk", route->toSkytraxxTsk());
    auto thermals = LocationList::create();
    auto t = thermal(47.0, 11.0, 1250, 1330, 1.2);  // a gain of 80 m: radius 250 m
    thermals->locations = {thermalAsLocation(t), kossen};
    expectGolden("thermal_openair.txt", toWin1252(thermals->toOpenAir(true, false, false)));
}

TEST_F(ExportsTest, TaskRecordsAreBigEndian) {
    auto route = LocationList::create();
    auto info = std::make_shared<RoutePointInfo>();
    info->type = "x";
    info->cylinder = 400;
    route->addRoutePoint(*kossen, info);
    route->addRoutePoint(*south);
    auto bare = std::make_shared<IndexedLocation>();  // gets task data of its own
    bare->name = "bare";
    route->routePoints->locations.append(bare);
    const QByteArray tsk = route->toSkytraxxTsk();
    ASSERT_EQ(tsk.size(), 3 * 52);
    const auto f32 = [&tsk](int at) {
        const quint32 bits = qFromBigEndian<quint32>(tsk.constData() + at);
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    EXPECT_NEAR(f32(0), 11.12345 * M_PI / 180, 1e-6);
    EXPECT_NEAR(f32(4), 47.12345 * M_PI / 180, 1e-6);
    EXPECT_EQ(qFromBigEndian<qint16>(tsk.constData() + 8), 930);
    EXPECT_EQ(qFromBigEndian<qint16>(tsk.constData() + 10), 400);
    EXPECT_EQ(tsk.mid(12, 31), QByteArray("TP001 K\xf6ssen").leftJustified(31, '\0'));
    EXPECT_EQ(tsk.mid(43, 7), QByteArray("TP0093\0", 7));  // numbered short name at 930 m
    EXPECT_EQ(tsk.at(50), 'x');
    EXPECT_EQ(tsk.at(51), '\0');
    EXPECT_EQ(tsk.at(52 + 50), 'N');  // empty type
    EXPECT_TRUE(LocationList::create()->toSkytraxxTsk().isEmpty());
}

TEST_F(ExportsTest, NothingToWriteGivesNothing) {
    auto none = LocationList::create();
    none->locations = {invalid};
    EXPECT_EQ(none->toCup(), "");
    EXPECT_EQ(none->toOzi(false, true, 2, false), "");
    EXPECT_EQ(none->toWpt(2, false, false), "");
    EXPECT_EQ(none->toGpsDump(2), "");
    EXPECT_EQ(none->toMp(), "");
    EXPECT_EQ(none->toGpx(true), "");
    EXPECT_EQ(none->toKml(), "");
    EXPECT_EQ(none->toOpenAir(true, true, true), "");
    QTemporaryDir dir;
    const QString file = dir.filePath("sub/none.cup");
    EXPECT_FALSE(none->writeToCup(file));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("sub")));
    EXPECT_FALSE(none->writeToCup(QString()));
}

TEST_F(ExportsTest, OpenAirPicksItsKinds) {
    auto a = std::make_shared<Airspace>();
    a->name = "Thermal space";
    a->setKlasse("X");
    a->thermal = thermal(47.0, 11.0, 900, 1300, 2);
    auto plain = LocationList::create();
    plain->locations = {marker, a};
    const QString thermalsOnly = plain->toOpenAir(true, false, false);
    EXPECT_EQ(thermalsOnly.count("AC X"), 1);
    EXPECT_TRUE(thermalsOnly.contains("AN " + marker->name));
    EXPECT_EQ(plain->toOpenAir(false, true, false), "");  // class X only with the FAI flag
    EXPECT_EQ(plain->toOpenAir(false, false, true).count("AC X"), 1);
}

TEST_F(ExportsTest, MapIdsOfFileNames) {
    EXPECT_EQ(LocationList::id8Name("/tmp/Alps.mp"), "68876887");
    EXPECT_EQ(LocationList::id8Name("/tmp/.mp").size(), 8);  // no name: no endless doubling
}

TEST_F(ExportsTest, TheFormatQuestion) {
    QTemporaryDir dir;
    ui.choices = {2};
    ASSERT_TRUE(list->writeToOzi(dir.filePath("long.wpt"), 0, false, true));
    EXPECT_TRUE(fromWin1252(fileBytes(dir.filePath("long.wpt"))).contains("\r\n2,Koessen,"));
    ui.choices = {1};
    ASSERT_TRUE(list->writeToWpt(dir.filePath("short.wpt"), 0, true));
    EXPECT_TRUE(fromWin1252(fileBytes(dir.filePath("short.wpt"))).contains("W  KOE093 A"));
    ASSERT_TRUE(list->writeToGpsDump(dir.filePath("geo.wpt"), 0));
    EXPECT_TRUE(ui.choices.empty());  // GPSDump asks nothing
}

// The overlay text: one line per element, places and airspaces alike, each ended by CR LF
// and headed by its kind; nothing where the file cannot be created.
TEST_F(ExportsTest, OverlayTextHasOneLinePerElement) {
    QTemporaryDir dir;
    const QString file = dir.filePath("overlay.txt");
    ASSERT_TRUE(list->writeToOverlay(file));
    const QByteArray bytes = fileBytes(file);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    ASSERT_EQ(lines.size(), list->count());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LocationPtr& p = list->locations[i];
        const QString line = fromWin1252(i + 1 < lines.size() ? lines[i].chopped(1) : lines[i]);
        EXPECT_EQ(line, p->asOverlayHeader() + p->asOverlayCsv()) << i;
    }
    // The separator is the Windows code page's broken bar, one byte.
    EXPECT_TRUE(lines[0].startsWith(QByteArray("L\xa6K\xf6ssen\xa6KOE\xa6\xa6")));
    EXPECT_TRUE(lines[5].startsWith(QByteArray("A\xa6")));
    // A folder where the file should be: nothing written, and said so.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("taken.txt")));
    EXPECT_FALSE(list->writeToOverlay(dir.filePath("taken.txt")));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.txt")).isDir());
}

// Names with markup, quotes, the CDATA end and line breaks.
TEST_F(ExportsTest, HostileNamesBreakNoFile) {
    const QString hostile = "A&B <i>\"Q\"</i> 'x' ]]> line\r\nbreak, \u20ac";
    auto bad = LocationList::create();
    for (const LocationPtr& p : list->locations) {
        if (p->isAirspace()) continue;
        p->name = hostile;
        p->area = p->area.isEmpty() ? QString() : hostile;
        p->shortName = "S,\"";
        p->countryCode = "A,\"\n";
        bad->locations.append(p);
    }
    bad->addRoutePoint(*kossen);
    QTemporaryDir dir;
    ASSERT_TRUE(bad->writeToGpx(dir.filePath("bad.gpx"), true, hostile));
    expectWellFormedFile(dir.filePath("bad.gpx"));
    EXPECT_TRUE(fromWin1252(fileBytes(dir.filePath("bad.gpx"))).contains("&#8364;"));
    ASSERT_TRUE(bad->writeToFile(dir.filePath("bad.kmz")));
    expectWellFormedUtf8(bad->toKml());

    const auto lines = [](const QString& text, int header) {
        QStringList l = text.split("\r\n");
        l.removeLast();  // after the last line end
        return l.mid(header);
    };
    // CUP: eleven fields on each line, quotes counted.
    for (const QString& line : lines(bad->toCup(), 1)) {
        int fields = 1;
        bool quoted = false;
        for (const QChar c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) ++fields;
        }
        EXPECT_EQ(fields, 11) << line.toStdString();
    }
    int count = 0;
    for (const QString& line : lines(bad->toOzi(false, true, 2, true), 4)) {
        EXPECT_EQ(line.count(','), 17) << line.toStdString();
        ++count;
    }
    EXPECT_EQ(count, 5);  // three places and the thermal's two points
    for (const QString& line : lines(bad->toWpt(0, true, true), 2))
        EXPECT_EQ(line.section(' ', 3, 3), "A") << line.toStdString();
    EXPECT_EQ(lines(bad->toGpsDump(0), 1).size(), 4);
    EXPECT_EQ(lines(bad->toMp(), 0).filter("Label=").size(), 4);
    EXPECT_EQ(lines(bad->toOpenAir(true, false, false), 3).filter("AN ").size(), 1);
    for (const LocationPtr& p : bad->locations)
        EXPECT_EQ(p->asOverlayCsv().count(QChar(0xA6)), 13);
}

}  // namespace
}  // namespace vs::test
