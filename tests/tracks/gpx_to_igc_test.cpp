#include "tracks/gpx_to_igc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/whole_file.h"

namespace vs {
namespace {

const QString kData = QStringLiteral(VS_TEST_DATA "/gpx/");

QString igcOf(const QString& gpxFile) {
    XmlParserGpx gpx;
    gpx.setup(100);
    EXPECT_TRUE(gpx.loadGpxText(file2String(gpxFile)));
    gpx.recalc();
    return getIgcBuffer(gpx.trackPoints());
}

QStringList linesOf(const QString& igc) {
    EXPECT_TRUE(igc.endsWith(QStringLiteral("\r\n")));
    QStringList lines = igc.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

QStringList bRecordsOf(const QStringList& lines) {
    QStringList b;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1Char('B'))) b.append(l);
    return b;
}

QString createdLine() {
    return QStringLiteral("L Created ") +
           QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" from GPX");
}

TEST(GpxToIgcTest, WholeFileOfATrack) {
    EXPECT_EQ(
        linesOf(igcOf(kData + QStringLiteral("two_segments.gpx"))),
        (QStringList{QStringLiteral("AXQM " VS_VERSION_TEXT), "HFDTE200509",
                     "B1011124707407N00830000EA0000001235", "B1011133330000S07015000WA00000-0016",
                     "B1011144712000N00836000EA0000000000", "LXQM",
                     QStringLiteral("L Volatiscriptor " VS_VERSION_TEXT), createdLine(),
                     "G This is not a valid file!"}));
}

TEST(GpxToIgcTest, ZoneOffsetsBecomeUtc) {
    const QStringList lines = linesOf(igcOf(kData + QStringLiteral("offsets.gpx")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("HFDTE190509"));  // the UTC date of the first fix
    EXPECT_EQ(
        bRecordsOf(lines),
        (QStringList{"B2330004600000N00700000EA0000000000", "B1011124600000N00700060EA0000000000",
                     "B0130004600000N00700120EA0000000000", "B1000004600000N00700180EA0000000000",
                     "B1000014600000N00700240EA0000000000"}));
}

TEST(GpxToIgcTest, PointsThatGiveNoFix) {
    // No fix without a time, a usable time, a latitude, or away from 0/0; the flight date
    // comes from the first fix.
    const QStringList lines = linesOf(igcOf(kData + QStringLiteral("skipped_points.gpx")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("HFDTE020710"));
    EXPECT_EQ(bRecordsOf(lines), (QStringList{"B0000014800000N00900000EA0000000000",
                                              "B0000044630000N00730000EA0000000000"}));
    EXPECT_FALSE(lines.contains(QString()));

    EXPECT_EQ(igcOf(kData + QStringLiteral("waypoints_only.gpx")), QString());
    XmlParserGpx untimed;
    untimed.setup(1);
    ASSERT_TRUE(
        untimed.loadGpxText("<gpx><trk><trkseg><trkpt lat=\"46\" lon=\"7\"><ele>900</ele>"
                            "</trkpt></trkseg></trk></gpx>"));
    untimed.recalc();
    EXPECT_EQ(untimed.trackPoints().size(), 1);
    EXPECT_EQ(getIgcBuffer(untimed.trackPoints()), QString());
}

TEST(GpxToIgcTest, ConvertedFileBesideTheGpx) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gpx = dir.filePath(QStringLiteral("flight.gpx"));
    ASSERT_TRUE(QFile::copy(kData + QStringLiteral("two_segments.gpx"), gpx));
    const QString igc = dir.filePath(QStringLiteral("flight.GPX.IGC"));
    const QString ibk = dir.filePath(QStringLiteral("flight.GPX.IBK"));

    EXPECT_EQ(convertGpxFile(gpx), igc);
    const QByteArray first = file2String(igc);
    EXPECT_EQ(QString::fromLatin1(first), igcOf(gpx));
    EXPECT_FALSE(QFile::exists(ibk));

    // A second conversion keeps the older file as IBK.
    ASSERT_TRUE(string2File(QByteArray("old"), igc));
    EXPECT_EQ(convertGpxFile(gpx), igc);
    EXPECT_EQ(file2String(ibk), QByteArray("old"));
    EXPECT_EQ(file2String(igc), first);

    // Nothing is written, and nothing lost, for a file that gives no IGC text.
    const QString broken = dir.filePath(QStringLiteral("flight2.gpx"));
    ASSERT_TRUE(QFile::copy(kData + QStringLiteral("unclosed_cdata.gpx"), broken));
    EXPECT_EQ(convertGpxFile(broken), QString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("flight2.GPX.IGC"))));
    const QString empty = dir.filePath(QStringLiteral("flight.GPX"));  // gives flight.GPX.IGC
    ASSERT_TRUE(QFile::copy(kData + QStringLiteral("waypoints_only.gpx"), empty));
    EXPECT_EQ(convertGpxFile(empty), QString());
    EXPECT_EQ(file2String(igc), first);
    EXPECT_EQ(convertGpxFile(dir.filePath(QStringLiteral("missing.gpx"))), QString());
}

// Public GPX files: one B record per timed track point, at its UTC time and position.
TEST(GpxToIgcRealFilesTest, PublicFiles) {
    const QString folder = QStringLiteral(VS_SHARED_DATA "/gpx/");
    if (!QDir(folder).exists()) GTEST_SKIP() << "no shared GPX files at " << folder.toStdString();

    // Four tracks over two days, all points timed; waypoints and the route give nothing.
    QStringList lines = linesOf(igcOf(folder + QStringLiteral("igc1.gpx")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("HFDTE240404"));
    QStringList b = bRecordsOf(lines);
    ASSERT_EQ(b.size(), 2 + 2 + 113 + 4);
    EXPECT_EQ(b[0], QStringLiteral("B0025323044850S15043231EA0000000000"));
    EXPECT_EQ(b[4], QStringLiteral("B0400193040579S15036384EA0000000000"));    // track #3
    EXPECT_EQ(b[116], QStringLiteral("B0457193045848S15043404EA0000000000"));  // its last
    EXPECT_EQ(b[120], QStringLiteral("B0350093040468S15036354EA0000000000"));  // next day
    for (const QString& r : b) EXPECT_EQ(r.size(), 35) << r.toStdString();

    // Negative elevations.
    lines = linesOf(igcOf(folder + QStringLiteral("gpx_garmin_extensions.gpx")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("HFDTE200808"));
    b = bRecordsOf(lines);
    ASSERT_EQ(b.size(), 8);
    EXPECT_EQ(b[0], QStringLiteral("B0704485130370N00002111WA0000000000"));
    EXPECT_EQ(b[2].right(5), QStringLiteral("-0016"));
    EXPECT_EQ(b[7], QStringLiteral("B0704555130379N00002128WA00000-0015"));

    // 46 points, of which only four carry a time.
    lines = linesOf(igcOf(folder + QStringLiteral("segmented_tracks.gpx")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("HFDTE270707"));
    b = bRecordsOf(lines);
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0], QStringLiteral("B0524053550169N08650648WA0000000000"));
    EXPECT_EQ(b[1].mid(1, 6), QStringLiteral("053000"));
    EXPECT_EQ(b[2].mid(1, 6), QStringLiteral("053100"));
    EXPECT_EQ(b[3], QStringLiteral("B0535003550205N08650327WA0000000000"));
}

}  // namespace
}  // namespace vs
