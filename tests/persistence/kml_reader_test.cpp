#include "persistence/kml_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vs {
namespace {

const QString kData = QStringLiteral(VS_TEST_DATA "/kml/");

struct Expected {
    const char* name;
    double longitude;
    double latitude;
    qint32 altitude;
};

void expectPlacemarks(const QList<Placemark>& got, const QList<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(got[i].name, QString::fromUtf8(want[i].name));
        EXPECT_NEAR(got[i].longitude, want[i].longitude, 1e-9);
        EXPECT_NEAR(got[i].latitude, want[i].latitude, 1e-9);
        EXPECT_EQ(got[i].altitude, want[i].altitude);
    }
}

// The reader on a text as it stands, without the cleaning of loadKmlFile.
QList<Placemark> readRaw(const QString& body) {
    XmlParserKml kml;
    kml.setup(1);
    EXPECT_TRUE(kml.loadFileFromString(QStringLiteral("<kml><Document>") + body +
                                       QStringLiteral("</Document></kml>")));
    kml.recalc();
    return kml.placemarks();
}

TEST(KmlReaderTest, PlacemarksOfAHandWrittenFile) {
    XmlParserKml kml;
    kml.setup(1000);
    ASSERT_TRUE(kml.loadKmlFile(kData + QStringLiteral("places.kml")));
    kml.recalc();
    // The document's LookAt does not move the first placemark; a placemark's own LookAt
    // wins over its Point (altitude 0); the first of several tuples counts, blanks around
    // commas allowed; placemarks with a line, a CDATA name, no position, no name first, or
    // inside extended data are left out.
    expectPlacemarks(kml.placemarks(), {{"Takeoff Süd", 8.5, 47.3, 1200},
                                        {"Field", 8.25, 46.75, 0},
                                        {"Ridge", 8.5155383, 48.2662716, 769},
                                        {"Viewpoint", 9.1, 46.2, 0},
                                        {"Last", -122.478333, 37.8175, 227}});

    // Rebuilt, not added to.
    kml.recalc();
    EXPECT_EQ(kml.placemarks().size(), 5);
}

TEST(KmlReaderTest, PositionRulesOfTheReader) {
    const QString point = QStringLiteral("<Point><coordinates>8.5,47.3%1</coordinates></Point>");
    expectPlacemarks(readRaw(QStringLiteral("<Placemark><name>P</name>") + point.arg("") +
                             QStringLiteral("</Placemark>")),
                     {{"P", 8.5, 47.3, 0}});
    // An altitude of 0 is taken from a description "Alt:" as the second value.
    expectPlacemarks(readRaw(QStringLiteral("<Placemark><name>P</name>"
                                            "<description>Alt: 950</description>") +
                             point.arg(",0") + QStringLiteral("</Placemark>")),
                     {{"P", 8.5, 47.3, 950}});
    expectPlacemarks(readRaw(QStringLiteral("<Placemark><name>P</name>"
                                            "<description>Alt: 950</description>") +
                             point.arg("") + QStringLiteral("</Placemark>")),
                     {{"P", 8.5, 47.3, 0}});
    // A LookAt with only a longitude sets only that.
    expectPlacemarks(readRaw(QStringLiteral("<Placemark><name>P</name><LookAt>"
                                            "<longitude>9.1</longitude></LookAt>") +
                             point.arg(",1200") + QStringLiteral("</Placemark>")),
                     {{"P", 9.1, 0.0, 0}});
    // The view of one placemark does not carry over to the next.
    expectPlacemarks(
        readRaw(QStringLiteral("<Placemark><name>A</name><LookAt><longitude>9.1</longitude>"
                               "<latitude>46.2</latitude></LookAt></Placemark>"
                               "<Placemark><name>B</name>") +
                point.arg(",1200") + QStringLiteral("</Placemark>")),
        {{"A", 9.1, 46.2, 0}, {"B", 8.5, 47.3, 1200}});
    // Tuples separated by line breaks: the third field is the first tuple's altitude only.
    expectPlacemarks(readRaw(QStringLiteral("<Placemark><name>P</name><Point><coordinates>"
                                            "8.5,47.3\n8.6,47.4,900</coordinates></Point>"
                                            "</Placemark>")),
                     {{"P", 8.5, 47.3, 0}});
    EXPECT_TRUE(readRaw(QStringLiteral("<Folder><name>none</name></Folder>")).isEmpty());
}

TEST(KmlReaderTest, AsString) {
    EXPECT_EQ((Placemark{QStringLiteral("P"), 8.5, 47.3, 1200}).asString(),
              QStringLiteral("P (8.5,47.3); 1200m"));
    EXPECT_EQ((Placemark{QStringLiteral("Q"), -0.035187, 51.506172, -16}).asString(),
              QStringLiteral("Q (-0.035187,51.506172); -16m"));
}

TEST(KmlReaderTest, CleaningOfTheText) {
    const QList<std::pair<QString, QString>> cases = {
        {"<a><!-- x <b> --><c/></a>", "<a><c/></a>"},
        {"<kml:a><kml:b x=\"1\"/></kml:a>", "<a><b x=\"1\"/></a>"},
        {"<a><description>d, <b>x</b></description><Style><s/></Style><STYLEMAP/><c/></a>",
         "<a><c/></a>"},
        {"<a><Placemark><name>L</name><LineString/></Placemark><Placemark><name>K</name>"
         "</Placemark></a>",
         "<a><Placemark><name>K</name></Placemark></a>"},
        {"<a><Placemark><Polygon><LinearRing></LinearRing></Polygon></Placemark></a>", "<a></a>"},
        // CDATA in a description goes with it; elsewhere in a placemark it drops the placemark.
        {"<a><Placemark><name>P</name><description><![CDATA[<b>]]></description></Placemark></a>",
         "<a><Placemark><name>P</name></Placemark></a>"},
        {"<a><Placemark><name><![CDATA[P]]></name></Placemark><name><![CDATA[D]]></name></a>",
         "<a><name></name></a>"},
    };
    for (const auto& [text, clean] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(cleanKmlText(text), std::optional<QString>(clean));
    }
    EXPECT_EQ(cleanKmlText(QStringLiteral("<a><!-- open <b/></a>")), std::nullopt);
    EXPECT_EQ(cleanKmlText(QStringLiteral("<a><name><![CDATA[open</name></a>")), std::nullopt);
}

// A line drops the innermost placemark around it, however deep inside it lies.
TEST(KmlReaderTest, CleaningNestedPlacemarks) {
    const QString deep = QStringLiteral("<x>").repeated(3000) + QStringLiteral("<LineString/>") +
                         QStringLiteral("</x>").repeated(3000);
    const QList<std::pair<QString, QString>> cases = {
        {"<a><Placemark><name>O</name><Placemark><name>I</name><b><c><LineString/></c></b>"
         "</Placemark></Placemark></a>",
         "<a><Placemark><name>O</name></Placemark></a>"},
        {"<a><Placemark><name>O</name><Placemark><name>I</name></Placemark><b><LineString/></b>"
         "</Placemark></a>",
         "<a></a>"},
        {"<a><b><LineString/></b><Placemark><name>P</name></Placemark></a>",
         "<a><b><LineString/></b><Placemark><name>P</name></Placemark></a>"},
        {"<a><Placemark>" + deep + "</Placemark><Placemark><name>K</name></Placemark></a>",
         "<a><Placemark><name>K</name></Placemark></a>"},
    };
    for (const auto& [text, clean] : cases) {
        SCOPED_TRACE(text.left(120).toStdString());
        EXPECT_EQ(cleanKmlText(text), std::optional<QString>(clean));
    }
}

TEST(KmlReaderTest, UnreadableFiles) {
    XmlParserKml kml;
    kml.setup(1);
    EXPECT_FALSE(kml.loadKmlFile(kData + QStringLiteral("unclosed_comment.kml")));
    EXPECT_FALSE(kml.loadKmlFile(kData + QStringLiteral("missing.kml")));
}

TEST(KmlReaderTest, LatinFileNamesItsEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("latin.kml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<kml><Document><Placemark>"
        "<name>M\xFCrren</name><Point><coordinates>7.8,46.56,1650</coordinates></Point>"
        "</Placemark></Document></kml>");
    f.close();
    XmlParserKml kml;
    kml.setup(1);
    ASSERT_TRUE(kml.loadKmlFile(path));
    kml.recalc();
    expectPlacemarks(kml.placemarks(), {{"Mürren", 7.8, 46.56, 1650}});
}

// Public KML files: every placemark with a Point, in order, with name and position.
TEST(KmlReaderRealFilesTest, PublicFiles) {
    const QString folder = QStringLiteral(VS_SHARED_DATA "/kml/");
    if (!QDir(folder).exists()) GTEST_SKIP() << "no shared KML files at " << folder.toStdString();
    XmlParserKml points;
    points.setup(1000);
    ASSERT_TRUE(points.loadKmlFile(folder + QStringLiteral("kml-points.kml")));
    points.recalc();
    expectPlacemarks(points.placemarks(), {{"GCEBB", -87.1347, 35.972033, 0},
                                           {"GC1A37", -86.67955, 36.090683, 0},
                                           {"GC1C2B", -86.620117, 35.996267, 0},
                                           {"GC25A9", -86.648617, 36.038483, 0},
                                           {"GC2723", -86.741767, 36.112183, 0},
                                           {"GC2B71", -86.790517, 36.064083, 0},
                                           {"GC309F", -86.809733, 36.087767, 0},
                                           {"GC317A", -86.892, 36.0575, 0},
                                           {"GC317D", -86.867283, 36.0828, 0}});

    // A waypoint, eight track points with their own LookAt (the Point's altitude then
    // counts not), a track and a line that are no places.
    XmlParserKml track;
    track.setup(1000);
    ASSERT_TRUE(track.loadKmlFile(folder + QStringLiteral("gpx_garmin_extensions-kml_track.kml")));
    track.recalc();
    const QList<Placemark>& t = track.placemarks();
    ASSERT_EQ(t.size(), 9);
    expectPlacemarks(t.mid(0, 2), {{"LAP001", -0.035187, 51.506172, 0},
                                   {"2008-08-20T07:04:47Z-0", -0.035187, 51.506172, 0}});
    expectPlacemarks(t.mid(8), {{"2008-08-20T07:04:47Z-7", -0.035472, 51.506324, 0}});

    // One flight line with comments among its coordinates: no place.
    XmlParserKml flight;
    flight.setup(1000);
    ASSERT_TRUE(flight.loadKmlFile(folder + QStringLiteral("skydrop.kml")));
    flight.recalc();
    EXPECT_TRUE(flight.placemarks().isEmpty());
}

}  // namespace
}  // namespace vs
