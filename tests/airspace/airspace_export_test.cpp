#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "airspace/airspace.h"
#include "airspace/openair_import.h"
#include "qstring_printer.h"
#include "airspace_shapes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "places/location_list.h"
#include "places/place_import.h"
#include "test_support.h"
#include "xml_check.h"

namespace vs::test {
namespace {

const QString kHostile = "A&B <i>\"Q\"</i> ]]> \u00e4\r\nx";

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = currentTexts();
        ASSERT_TRUE(loadLanguage("ENG"));
    }
    void TearDown() override { setCurrentTexts(saved_); }

    // A quadrilateral of four elements: floor and ceiling as given.
    static AirspacePtr box(const QString& floor, const QString& ceiling) {
        return polygonAirspace({{47.0, 11.0}, {47.0, 11.5}, {47.5, 11.5}, {47.5, 11.0}}, "D", floor, ceiling);
    }
    // The text inside a file of its own, checked by xmllint.
    void expectWellFormedUtf8(const QString& doc) {
        const QString file = dir.filePath("check.xml");
        ASSERT_TRUE(string2File(doc.toUtf8(), file));
        expectWellFormedFile(file);
    }

    TempProgramFolder program;
    ScriptedUi ui;
    QTemporaryDir dir;

private:
    TextTable saved_;
};

TEST_F(ExportTest, OpenAirPointLines) {
    EXPECT_EQ(AirspacePoint(47.5, 11.25).asOpenAirString(), "DP 47:30:00 N 011:15:00 E");
    EXPECT_EQ(AirspacePoint(-33.25, -0.5).asOpenAirString(), "DP 33:15:00 S 000:30:00 W");
    const AirspacePtr a = polygonAirspace({{47.5, 11.25}, {47.6, 11.25}, {47.6, 11.4}}, "R", "GND", "FL65");
    a->name = "Name\r\nAC X";
    const QStringList lines = a->openAirFolderContent().split("\r\n");
    ASSERT_EQ(lines.size(), 8);  // four header lines, three points, the last line end
    EXPECT_EQ(lines[0], "AC R");
    EXPECT_EQ(lines[1], "AN NameAC X");  // a line break in a name starts no record
    EXPECT_EQ(lines[2], "AL GND");
    EXPECT_EQ(lines[3], "AH FL65");
    EXPECT_EQ(lines[4], "DP 47:30:00 N 011:15:00 E");
    EXPECT_EQ(lines[7], "");
    // A circle is written as its points: start, 72 support points, end.
    EXPECT_EQ(circleAirspace(47, 11, 5000)->openAirFolderContent().count("\r\nDP "), 74);
    EXPECT_EQ(Airspace().openAirFolderContent().count("\r\n"), 4);
}

TEST_F(ExportTest, KmlForms) {
    const auto placemarks = [](const QString& kml) { return kml.count("<Placemark>"); };
    const AirspacePtr fromGround = box("GND", "FL100");
    EXPECT_EQ(placemarks(fromGround->kmlFolderContent()), 1);
    EXPECT_TRUE(fromGround->kmlFolderContent().contains("<extrude>1</extrude>"));
    EXPECT_FALSE(fromGround->kmlFolderContent().contains("innerBoundaryIs"));

    const AirspacePtr lifted = box("1500ft MSL", "FL100");
    const QString kml = lifted->kmlFolderContent();
    EXPECT_EQ(placemarks(kml), 5);  // ceiling, floor, three sides
    EXPECT_EQ(kml.count("<name>SHAPE Side</name>"), 3);
    EXPECT_TRUE(kml.startsWith("    <Style id=\"CTR\">\r\n      <LineStyle>\r\n        <width>1.5</width>"));
    EXPECT_TRUE(kml.endsWith("        </Placemark>"));
    // The first side: corners 1 and 2 at the ceiling, then at the floor (457 m).
    EXPECT_TRUE(kml.contains("<coordinates>11.000000,47.000000,3048 11.500000,47.000000,3048 "
                             "11.500000,47.000000,457 11.000000,47.000000,457 11.000000,47.000000,3048 \r\n"));

    // Three elements: one extruded polygon with the floor as inner ring.
    const AirspacePtr three = polygonAirspace({{47, 11}, {47, 12}, {48, 12}}, "C", "1500ft MSL", "0");
    const QString threeKml = three->kmlFolderContent();
    EXPECT_EQ(placemarks(threeKml), 1);
    EXPECT_TRUE(threeKml.contains("innerBoundaryIs"));
    EXPECT_TRUE(threeKml.contains("11.000000,47.000000,5000 12.000000,47.000000,5000"));  // no ceiling

    // A circle is one element: a ring of its start repeated.
    const QString circle = circleAirspace(47, 11, 5000)->getKmlPolygon(Airspace::KmlLimit::Ceiling,
                                                                       "outerBoundaryIs", true);
    EXPECT_EQ(circle.section("<coordinates>", 1).section("\r\n", 0, 0).count(' '), 2);

    // No elements: an empty ring, and a message only when not quiet.
    Airspace none;
    none.shortName = "NONE";
    EXPECT_TRUE(none.getKmlPolygon(Airspace::KmlLimit::Floor, "outerBoundaryIs", true)
                    .contains("<coordinates>\r\n"));
    EXPECT_TRUE(ui.boxes.isEmpty());
    none.getKmlPolygon(Airspace::KmlLimit::Floor, "outerBoundaryIs", false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains("NONE"));
}

TEST_F(ExportTest, KmlDocumentIsWellFormedWhateverTheNames) {
    const AirspacePtr a = box("1500ft MSL", "FL100");
    a->name = kHostile;
    a->shortName = kHostile;
    a->setTelefon(kHostile);
    a->setFloor("<1500ft & more>");
    const QString header = a->getKmlPlacemarkHeader("Ceiling");
    EXPECT_TRUE(header.contains("&lt;td&gt;A&amp;amp;B &amp;lt;i&amp;gt;")) << header.toStdString();
    EXPECT_TRUE(header.contains("]]&amp;gt; ae")) << header.toStdString();  // umlauts as two letters
    const QString kml = a->toKml();
    EXPECT_TRUE(kml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Document>\r\n"));
    EXPECT_TRUE(kml.endsWith("</Folder>\r\n</Document>\r\n"));
    expectWellFormedUtf8(kml);
}

TEST_F(ExportTest, KmlFileInTheDataFolder) {
    const AirspacePtr a = box("GND", "FL100");
    a->shortName = "ED/D-M Ü";
    a->setKlasse("CTR");
    EXPECT_EQ(a->kmlFileName(), "EDDMÜCTR.KML");
    ASSERT_TRUE(a->exportKml());
    const QString file = dataDir() + "AIRSPACES/EDDMÜCTR.KML";
    ASSERT_TRUE(QFile::exists(file));
    expectWellFormedFile(file);
    EXPECT_EQ(QString::fromUtf8(file2String(file)), a->toKml());
    a->name = "second";
    ASSERT_TRUE(a->exportKml());  // overwrites
    EXPECT_TRUE(QString::fromUtf8(file2String(file)).contains("second"));

    // A folder that cannot be written: FALSE, and the file as it was.
    const QByteArray before = file2String(file);
    if (!makeFolderReadOnly(dataDir() + "AIRSPACES")) GTEST_SKIP() << "no read-only folder here";
    a->name = "third";
    EXPECT_FALSE(a->exportKml());
    makeFolderWritable(dataDir() + "AIRSPACES");
    EXPECT_EQ(file2String(file), before);
}

TEST_F(ExportTest, GpxTrackAndMpPolyline) {
    const AirspacePtr a = polygonAirspace({{47.1, 11.2}, {47.2, 11.3}, {47.0, 11.4}}, "CTR", "GND", "FL100");
    a->shortName = "EDDM";
    const QString gpx = a->gpxFolderContent();
    EXPECT_EQ(gpx.count("<trkpt "), 4);
    EXPECT_TRUE(gpx.contains("<trkpt lat=\"47.100000\" lon=\"11.200000\"><ele>10000</ele></trkpt>\r\n"));
    EXPECT_TRUE(gpx.contains("<desc>EDDM (CTR, GND-FL100)</desc>"));
    EXPECT_TRUE(gpx.endsWith("</trkseg>\r\n</trk>\r\n"));
    a->name = kHostile;
    a->shortName = kHostile;
    expectWellFormedUtf8("<gpx>" + a->gpxFolderContent() + "</gpx>");

    a->shortName = "EDDM";
    const QString mp = a->mpFolderContent();
    EXPECT_EQ(mp, "\r\n[POLYLINE]\r\nType=0x27\r\nLabel=EDDM (CTR, GND-FL100)\r\nEndLevel=4\r\n"
                  "Data0=(47.10000,11.20000),(47.20000,11.30000),(47.00000,11.40000),(47.10000,11.20000)"
                  "\r\n[END]\r\n");
    EXPECT_EQ(Airspace().gpxFolderContent().count("<trkpt"), 0);
}

TEST_F(ExportTest, CompactOverlayAndCoordinateTexts) {
    const AirspacePtr a = polygonAirspace({{47.1, 11.2}, {47.2, 11.3}, {47.0, 11.4}}, "C", "GND", "FL100");
    a->name = "Inn\u00a6tal";
    a->setTelefon("089 1234");
    EXPECT_EQ(a->csv(), "47.10000|11.20000;47.20000|11.30000;47.00000|11.40000");
    EXPECT_EQ(a->asOverlayHeader(), QString("A") + QChar(0xA6));
    const QStringList fields = a->asOverlayCsv().split(QChar(0xA6));
    ASSERT_EQ(fields.size(), 22);
    EXPECT_EQ(fields[0], "Inntal");  // the separator taken out of the name
    EXPECT_EQ(fields.mid(14), QStringList({"0", "0", "0", "10000", "GND", "C", "089 1234", a->csv()}));
    EXPECT_EQ(a->polygonPointsAsString(),
              "|(  47.10000,  11.20000)|(  47.20000,  11.30000)|(  47.00000,  11.40000)");

    // A part of three values is read back as an arc.
    Airspace back;
    back.setCsv("47.1|11.2|1");
    ASSERT_EQ(back.points().size(), 1);
    EXPECT_TRUE(back.points().first()->isArc());
}

TEST_F(ExportTest, InstrumentPointsAreCoarser) {
    const AirspacePtr circle = circleAirspace(47, 11, 5000);
    EXPECT_EQ(circle->polygonPointsForVario().size(), 38);  // start, every 10 degrees, end
    EXPECT_EQ(circle->polygonPoints().size(), 74);
    EXPECT_FALSE(circle->invalid);
    const AirspacePtr withZero = polygonAirspace({{47, 11}, {0, 0}, {47.5, 11.5}});
    EXPECT_EQ(withZero->polygonPointsForVario().size(), 3);  // complete, but marked
    EXPECT_TRUE(withZero->invalid);
}

// What the place list writes comes back through the OpenAir reader within a second of arc.
void expectSameVertices(const Airspace& written, Airspace& read) {
    // Seconds are cut when written, so corners that fall together are read as one.
    const auto cut = [](double v) { return std::llround(v * 3600 * 1e6) / 1000000; };
    QList<DegreePair> expected;
    for (const AirspacePointPtr& p : const_cast<Airspace&>(written).polygonPoints()) {
        if (!expected.isEmpty() && cut(expected.last().breite) == cut(p->breite) &&
            cut(expected.last().laenge) == cut(p->laenge))
            continue;
        expected.append(p->pair());
    }
    const AirspacePointList got = read.polygonPoints();
    ASSERT_EQ(got.size(), expected.size()) << read.name.toStdString();
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_LE(std::abs(got[i]->breite - expected[i].breite), 1.0 / 3600) << i;
        EXPECT_LE(std::abs(got[i]->laenge - expected[i].laenge), 1.0 / 3600) << i;
    }
}

void expectRoundTrip(const LocationList& list, const QString& folder) {
    const QString file = folder + "/again.txt";
    auto copy = LocationList::create();
    copy->locations = list.locations;
    ASSERT_TRUE(copy->writeToOpenAir(file, false, true, true));
    auto again = LocationList::create();
    importOpenAirspaceFile(*again, file, true);
    ASSERT_EQ(again->countAirspaces(), list.countAirspaces());
    for (const LocationPtr& p : list.locations) {
        const auto a = std::static_pointer_cast<Airspace>(p);
        const auto b = again->getAirspaceByName(a->name);
        ASSERT_TRUE(b) << a->name.toStdString();
        EXPECT_EQ(b->klasse(), a->klasse());
        EXPECT_EQ(b->floor(), a->floor());
        EXPECT_EQ(b->ceiling(), a->ceiling());
        expectSameVertices(*a, *b);
    }
}

TEST_F(ExportTest, OpenAirReadBackGivesTheSameVertices) {
    auto list = LocationList::create();
    importOpenAirspaceFile(*list, QStringLiteral(VS_TEST_DATA) + "/airspace/shapes.txt", true);
    ASSERT_EQ(list->countAirspaces(), 4);
    expectRoundTrip(*list, dir.path());
}

TEST_F(ExportTest, SharedOpenAirFilesReadBack) {
    const QString folder = QStringLiteral(VS_SHARED_DATA) + "/openair/";
    if (!QDir(folder).exists()) GTEST_SKIP() << "shared data not found: " << folder.toStdString();
    for (const char* name : {"openair.txt", "openair_2.txt", "sample.txt"}) {
        auto list = LocationList::create();
        importOpenAirspaceFile(*list, folder + name, true);
        ASSERT_GT(list->countAirspaces(), 0) << name;
        expectRoundTrip(*list, dir.path());
    }
}

}  // namespace
}  // namespace vs::test
