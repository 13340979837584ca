/*
 * Checks the text encoding of tracks, the map search text and the track colour. Coordinates are
 * scaled by 100000 to whole numbers; int2GeoCode turns one number into six characters, and
 * polyline2GeoCode joins the codes of the differences between successive points. The tests go from
 * single numbers to whole tracks and refused input, then pass encoded tracks to a Python decoder
 * in a separate process, so an error shared by encoder and expectation would show.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "geo/polyline.h"

namespace vs {
namespace {

QString chars(std::initializer_list<int> codes) {
    QString s;
    for (int c : codes) s += QChar(c);
    return s;
}

QVariantList point(double a, double b) {
    return {a, b};
}

TEST(Polyline, EveryNumberTakesSixCharacters) {
    // A number is doubled, inverted if negative, and cut into five-bit groups, lowest first. A
    // group gets 63 added, and 32 more if another follows: 1 becomes 2, so 2 + 32 + 63 = 97, while
    // -1 becomes 1 and gives 96. Zero groups are kept as padding, 95, up to the closing 63.
    EXPECT_EQ(int2GeoCode(0), chars({95, 95, 95, 95, 95, 63}));
    EXPECT_EQ(int2GeoCode(1), chars({97, 95, 95, 95, 95, 63}));
    EXPECT_EQ(int2GeoCode(-1), chars({96, 95, 95, 95, 95, 63}));
    // Six groups of five bits hold 30 bits; one is taken by the sign, so 536870911, which is 2^29
    // - 1, is the largest positive number that fits.
    for (qint32 n :
         {0, 1, -1, 17, -17, 4750000, -4750000, 18000000, -18000000, 536870911, -536870911}) {
        const QString code = int2GeoCode(n);
        ASSERT_EQ(code.size(), 6) << n;
        for (int i = 0; i < 5; ++i) {
            EXPECT_GE(code[i].unicode(), 95) << n;
            EXPECT_LE(code[i].unicode(), 126) << n;
        }
        EXPECT_GE(code[5].unicode(), 63) << n;
        EXPECT_LE(code[5].unicode(), 94) << n;
    }
}

TEST(Polyline, PointsAreEncodedAsDifferences) {
    EXPECT_EQ(polyline2GeoCode({}), QString());
    const QString equal = polyline2GeoCode({point(47.5, 11.25), point(47.5, 11.25)});
    ASSERT_EQ(equal.size(), 24);
    // The first point is measured from zero: 47.5 * 100000 = 4750000.
    EXPECT_EQ(equal.left(12), int2GeoCode(4750000) + int2GeoCode(1125000));
    EXPECT_EQ(equal.mid(12), int2GeoCode(0) + int2GeoCode(0));
    // A step back south-west is a negative difference, not its absolute value.
    const QString back = polyline2GeoCode({point(47.5, 11.25), point(47.49999, 11.24998)});
    EXPECT_EQ(back.mid(12), int2GeoCode(-1) + int2GeoCode(-2));
    EXPECT_NE(int2GeoCode(-1), int2GeoCode(1));
    // Extra elements of a point (altitude, time) are not read.
    EXPECT_EQ(polyline2GeoCode({QVariant(QVariantList{47.5, 11.25, 1830})}),
              int2GeoCode(4750000) + int2GeoCode(1125000));
}

TEST(Polyline, BadPointsAreRefused) {
    EXPECT_THROW(polyline2GeoCode({QVariant(QVariantList{47.5})}), Error);
    EXPECT_THROW(polyline2GeoCode({QVariant(47.5)}), Error);
    EXPECT_THROW(polyline2GeoCode({QVariant(QVariantList{QStringLiteral("47.5"), 11.25})}), Error);
    EXPECT_THROW(polyline2GeoCode({point(std::nan(""), 11.25)}), Error);
    // 1e9 degrees times 100000 is far beyond a 32-bit integer.
    EXPECT_THROW(polyline2GeoCode({point(1e9, 11.25)}), Error);
}

// A decoder of the public format, run as a separate program, must read our texts back.
TEST(Polyline, StandardDecoderReadsOurPolylinesBack) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed; decoder check skipped";
    // Beside this file; the build may name this file by a relative path.
    const QString script = QFileInfo(QStringLiteral(VS_TEST_DATA "/../geo/polyline_decode.py")).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(script)) << script.toStdString();

    const QList<QVariantList> tracks = {
        {point(47.5, 11.25)},
        {point(47.26020, 11.34400), point(47.26020, 11.34400), point(47.25911, 11.34571),
         point(47.27001, 11.29999), point(47.00001, 10.99999)},
        {point(-33.5, 0.0), point(0.00001, -0.00001), point(-0.00001, 0.00001)},
        {point(89.99999, 179.99999), point(-89.99999, -179.99999), point(89.99999, -179.99999),
         point(0, 0)},
        {point(38.5, -120.2), point(40.7, -120.95), point(43.252, -126.453)},
    };
    QStringList input;
    for (const QVariantList& track : tracks) input << polyline2GeoCode(track);
    // The example of the format's public description in its shortest form: a check of the
    // decoder itself; it must give the same points as our text of the last track.
    input << QStringLiteral("_p~iF~ps|U_ulLnnqC_mqNvxq`@");

    QProcess process;
    process.start(python, {script});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The codes use characters 63 to 126, so a line break can separate the tracks.
    process.write(input.join(QLatin1Char('\n')).toLatin1() + '\n');
    // Closing the channel tells the decoder that its input has ended.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QStringList blocks =
        QString::fromLatin1(process.readAllStandardOutput()).split(QStringLiteral("\n\n"));
    ASSERT_GE(blocks.size(), tracks.size() + 1);

    for (int t = 0; t < tracks.size(); ++t) {
        QStringList expected;
        for (const QVariant& p : tracks[t]) {
            const QVariantList xy = p.toList();
            // Rounding, not truncating, keeps a product such as 47.26020 * 100000 from landing one
            // unit low when it is not exact.
            expected << QStringLiteral("%1,%2")
                            .arg(std::lround(xy[0].toDouble() * 100000))
                            .arg(std::lround(xy[1].toDouble() * 100000));
        }
        EXPECT_EQ(blocks[t].trimmed().split(QLatin1Char('\n')), expected) << "track " << t;
    }
    // The block after the tracks belongs to the short sample, which has no padding groups.
    EXPECT_EQ(blocks[tracks.size()].trimmed(),
              QStringLiteral("3850000,-12020000\n4070000,-12095000\n4325200,-12645300"));
    EXPECT_EQ(blocks[tracks.size()], blocks[tracks.size() - 1]);
}

TEST(Polyline, SeekExpressionUsesPointsAndFiveDecimals) {
    EXPECT_EQ(googleMapsSeekExpression(4750000, 1125000), QStringLiteral("47.50000,11.25000"));
    EXPECT_EQ(googleMapsSeekExpression(4750000, -1125000), QStringLiteral("47.50000,-11.25000"));
    EXPECT_EQ(googleMapsSeekExpression(-3350000, 0), QStringLiteral("-33.50000,0.00000"));
    // The minus sign must survive although the whole degrees are zero.
    EXPECT_EQ(googleMapsSeekExpression(-1, 17999999), QStringLiteral("-0.00001,179.99999"));
}

TEST(Polyline, StandardMapTrackColor) {
    addGlobal(QStringLiteral("COLORMAPTRACK"), QVariant::fromValue(QColor(255, 0, 16)));
    // Two zeros, then red FF, green 00 and blue 10 in hexadecimal.
    EXPECT_EQ(standardMapTrackColor(), QStringLiteral("00FF0010"));
    funGlobal(GlobalAction::Kill, QStringLiteral("COLORMAPTRACK"));
    EXPECT_EQ(standardMapTrackColor(), QStringLiteral("00000000"));
}

}  // namespace
}  // namespace vs
