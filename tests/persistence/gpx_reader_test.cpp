#include "persistence/gpx_reader.h"

#include <gtest/gtest.h>

#include "foundation/whole_file.h"

namespace vs {
namespace {

const QString kGpxData = QStringLiteral(VS_TEST_DATA "/gpx/");

QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(GpxReaderTest, PointsOfAllSegmentsInOrder) {
    XmlParserGpx gpx;
    gpx.setup(100);
    // The file holds comments inside the root and a CDATA section.
    ASSERT_TRUE(gpx.loadGpxText(file2String(kGpxData + QStringLiteral("two_segments.gpx"))));
    gpx.recalc();
    const QList<GpxTrackPoint>& p = gpx.trackPoints();
    ASSERT_EQ(p.size(), 3);  // the waypoint and the route point are none
    EXPECT_DOUBLE_EQ(p[0].latitude, 47.123456);
    EXPECT_DOUBLE_EQ(p[0].longitude, 8.5);
    EXPECT_EQ(p[0].altitude, 1235);
    EXPECT_EQ(p[0].time, utc(2009, 5, 20, 10, 11, 12));  // not the time in its extensions
    EXPECT_DOUBLE_EQ(p[1].latitude, -33.5);
    EXPECT_DOUBLE_EQ(p[1].longitude, -70.25);
    EXPECT_EQ(p[1].altitude, -16);
    EXPECT_EQ(p[1].time, utc(2009, 5, 20, 10, 11, 13));
    EXPECT_DOUBLE_EQ(p[2].latitude, 47.2);  // single-quoted attributes
    EXPECT_EQ(p[2].altitude, 0);
    EXPECT_EQ(p[2].time, utc(2009, 5, 20, 10, 11, 14));

    gpx.recalc();
    EXPECT_EQ(gpx.trackPoints().size(), 3);
}

TEST(GpxReaderTest, PointsWithoutTimeOrCoordinate) {
    XmlParserGpx gpx;
    gpx.setup(1);
    ASSERT_TRUE(gpx.loadGpxText(file2String(kGpxData + QStringLiteral("skipped_points.gpx"))));
    gpx.recalc();
    const QList<GpxTrackPoint>& p = gpx.trackPoints();
    // The point without a latitude is none; the others are read, the untimed ones with an
    // invalid time.
    ASSERT_EQ(p.size(), 5);
    EXPECT_FALSE(p[0].time.isValid());
    EXPECT_EQ(p[0].altitude, 900);
    EXPECT_EQ(p[1].time, utc(2010, 7, 1, 23, 59, 59));
    EXPECT_FALSE(p[3].time.isValid());
    EXPECT_EQ(p[4].time, utc(2010, 7, 2, 0, 0, 4));
}

TEST(GpxReaderTest, TimesBecomeUtc) {
    const QList<std::pair<const char*, QDateTime>> cases = {
        {"2009-05-20T10:11:12Z", utc(2009, 5, 20, 10, 11, 12)},
        {"2009-05-20T10:11:12.500Z", utc(2009, 5, 20, 10, 11, 12)},
        {" 2009-05-20T10:11:12.999Z\n", utc(2009, 5, 20, 10, 11, 12)},
        {"2009-05-20T12:11:12+02:00", utc(2009, 5, 20, 10, 11, 12)},
        {"2009-05-20T01:30:00+02:00", utc(2009, 5, 19, 23, 30, 0)},
        {"2009-05-19T20:00:00-05:30", utc(2009, 5, 20, 1, 30, 0)},
        {"2009-12-31T23:59:59-01:00", utc(2010, 1, 1, 0, 59, 59)},
        {"2009-05-20T10:11:12", utc(2009, 5, 20, 10, 11, 12)},
        {"2009-05-20T10:11:12+00:00", utc(2009, 5, 20, 10, 11, 12)},
        {"2009-05-20", QDateTime()},
        {"2009-02-30T10:00:00Z", QDateTime()},
        {"2009-05-20T24:00:00Z", QDateTime()},
        {"2009-05-20T10:11:12+15:00", QDateTime()},
        {"2009-05-20 10:11:12Z", QDateTime()},
        {"20.05.2009 10:11:12", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(gpxTimeToUtc(QString::fromLatin1(text)), want);
    }
}

TEST(GpxReaderTest, CommentsAndCdataAreStripped) {
    const QList<std::pair<QByteArray, QByteArray>> cases = {
        {"<a><!-- x --><b/></a>", "<a><b/></a>"},
        {"<a><b><![CDATA[<c>]]></b></a>", "<a><b></b></a>"},
        {"<a><!-- <![CDATA[ --><b/><![CDATA[ <!-- ]]></a>", "<a><b/></a>"},
        {"<?xml version=\"1.0\"?><!--p--><a>x &lt; y</a>",
         "<?xml version=\"1.0\"?><a>x &lt; y</a>"},
    };
    for (const auto& [text, clean] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(stripCommentsAndCdata(text), std::optional<QByteArray>(clean));
    }
    EXPECT_EQ(stripCommentsAndCdata("<a><!-- open</a>"), std::nullopt);
    EXPECT_EQ(stripCommentsAndCdata("<a><![CDATA[ open</a>"), std::nullopt);

    XmlParserGpx gpx;
    gpx.setup(1);
    EXPECT_FALSE(gpx.loadGpxText(file2String(kGpxData + QStringLiteral("unclosed_cdata.gpx"))));
}

}  // namespace
}  // namespace vs
