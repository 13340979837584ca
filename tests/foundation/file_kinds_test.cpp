#include "foundation/file_kinds.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vs {
namespace {

class FileKindsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString p = dir_.path() + QLatin1Char('/') + name;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    QString missing(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir_;
};

TEST(FileKindsImageTest, ExtensionAgainstTheMask) {
    EXPECT_EQ(imageFileMask(), QStringLiteral("*.JPG;*.BMP;*.PNG;*.GIF;*.WMF"));
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("photo.jpeg"), false},
        {QStringLiteral("X.Jpg"), true},
        {QStringLiteral(".JPG"), true},
        {QStringLiteral("name."), false},
        {QStringLiteral("gif"), true},
        {QString(), false},
        {QStringLiteral("/a/b.c/map.wmf"), true},
        {QStringLiteral("/a/b.png/notes"), false},
        {QStringLiteral("archive.png.zip"), false},
        {QStringLiteral("x.PN"), false},
        {QStringLiteral("x.G"), false},
        {QStringLiteral("x.bmp;"), false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isImageFile(name), expected) << name.toStdString();
}

TEST_F(FileKindsTest, LogbuchFileByClassAttributeInTheFirst400Bytes) {
    const QByteArray attribute = QByteArrayLiteral("CLASSNAME=\"LOGBUCH\"");
    const QByteArray root = "<SERIALIZEDOBJECT><OBJECT " + attribute + " ID=\"R0000000001\">";
    EXPECT_TRUE(isLogbuchFile(write(QStringLiteral("book.xml"), "<?xml?>\r\n" + root)));
    EXPECT_FALSE(isLogbuchFile(write(QStringLiteral("book.txt"), root)));
    EXPECT_FALSE(isLogbuchFile(write(QStringLiteral("case.XML"), root.toLower())));
    EXPECT_FALSE(isLogbuchFile(missing(QStringLiteral("none.xml"))));

    // The attribute ending exactly at byte 400 still counts; one byte later it does not.
    const QByteArray pad(400 - attribute.size(), ' ');
    EXPECT_TRUE(isLogbuchFile(write(QStringLiteral("edge.XML"), pad + attribute)));
    EXPECT_FALSE(isLogbuchFile(write(QStringLiteral("late.XML"), pad + ' ' + attribute)));
    // A long metadata line in front pushes the root element beyond the probe.
    const QByteArray meta = "<!--{\"VERSION\":\"" + QByteArray(420, '1') + "\"}-->\r\n";
    EXPECT_FALSE(isLogbuchFile(write(QStringLiteral("meta.XML"), meta + root)));
}

TEST_F(FileKindsTest, FlyChartExportByItsColumnLine) {
    EXPECT_TRUE(isFlyChartFile(write(QStringLiteral("a.txt"),
                                     "FLSTIME\tFLID\tFLNUM\tFLSITE\tFLDATA\r\n1\t2\t3\t4\t5\r\n")));
    EXPECT_TRUE(isFlyChartFile(write(QStringLiteral("b.txt"), "FLNUM;FLDATA;FLSTIME")));
    EXPECT_FALSE(isFlyChartFile(write(QStringLiteral("c.txt"), "FLNUM\tFLDATA\tFLTIME\r\n")));
    EXPECT_FALSE(isFlyChartFile(write(QStringLiteral("d.txt"), "flnum\tfldata\tflstime\r\n")));
    EXPECT_FALSE(isFlyChartFile(write(QStringLiteral("e.txt"), "FLNUM\tFLDATA\nFLSTIME\n")));
    EXPECT_FALSE(isFlyChartFile(write(QStringLiteral("f.txt"), QByteArray())));
    EXPECT_FALSE(isFlyChartFile(missing(QStringLiteral("none.txt"))));
}

TEST(FileKindsDateTest, HeaderDateInBothForms) {
    const QList<QPair<QString, QDate>> cases = {
        {QStringLiteral("HFDTE030524"), QDate(2024, 5, 3)},
        {QStringLiteral("HFDTEDATE:030524,01"), QDate(2024, 5, 3)},
        {QStringLiteral("HFDTEDATE:030524"), QDate(2024, 5, 3)},
        {QStringLiteral("HFDTEDATE: 030418"), QDate(2018, 4, 3)},
        {QStringLiteral("HFDTE030599"), QDate(1999, 5, 3)},
        {QStringLiteral("HFDTE010170"), QDate(1970, 1, 1)},
        {QStringLiteral("HFDTE311269"), QDate(2069, 12, 31)},
        {QStringLiteral("HFDTE290224"), QDate(2024, 2, 29)},
        {QStringLiteral("HFDTE290223"), QDate()},
        {QStringLiteral("HFDTE320524"), QDate()},
        {QStringLiteral("HFDTE031324"), QDate()},
        {QStringLiteral("HFDTE0305"), QDate()},
        {QStringLiteral("HFDTE03O524"), QDate()},
        {QStringLiteral("HFDTE"), QDate()},
    };
    for (const auto& [line, date] : cases)
        EXPECT_EQ(extractDateFromHfdte(line), date) << line.toStdString();
}

TEST_F(FileKindsTest, IgcStampIsHeaderDatePlusFirstFixTime) {
    const QByteArray fix = "B1015424728123N01134567EA0123401256";
    const QList<QPair<QByteArray, QString>> cases = {
        {"AXXX001\r\nHFDTE030524\r\nHFPLTPILOT:X\r\n" + fix + "\r\nB1015434728123N\r\n",
         QStringLiteral("2024050310:15:42")},
        {"AXCT1\nHFDTEDATE:030524,01\nI023636LAD3737LOD\n" + fix + "\n",
         QStringLiteral("2024050310:15:42")},
        // A fix before the date line does not count.
        {"B0900004728123N\r\nHFDTE030524\r\n" + fix, QStringLiteral("2024050310:15:42")},
        // An empty line before the first fix ends the search.
        {"HFDTE030524\r\n\r\n" + fix + "\r\n", QString()},
        {"HFDTE030524\r\nLXXX no fixes\r\n", QString()},
        {fix + "\r\n", QString()},
        // A date line that is no date leaves the date unknown until a valid one.
        {"HFDTE320524\r\n" + fix + "\r\nHFDTE040524\r\nB1100004728123N\r\n",
         QStringLiteral("2024050411:00:00")},
        // A fix with a cut-off time gives no stamp.
        {"HFDTE030524\r\nB1015\r\n", QString()},
        // A long line is skipped whole: its tail is no line of its own.
        {"HFDTE030524\r\nL" + QByteArray(255, 'x') + "B2359594728123N\r\n" + fix + "\r\n",
         QStringLiteral("2024050310:15:42")},
    };
    int n = 0;
    for (const auto& [content, stamp] : cases) {
        const QString file = write(QStringLiteral("f%1.IGC").arg(n++), content);
        EXPECT_EQ(getIgcTimeStamp(file), stamp) << content.left(60).toStdString();
    }
}

TEST_F(FileKindsTest, IgcStampNeedsAnIgcName) {
    const QByteArray content = "HFDTE030524\r\nB1015424728123N\r\n";
    EXPECT_EQ(getIgcTimeStamp(write(QStringLiteral("flight.igc"), content)),
              QStringLiteral("2024050310:15:42"));
    EXPECT_EQ(getIgcTimeStamp(write(QStringLiteral("flight.TXT"), content)), QString());
    EXPECT_EQ(getIgcTimeStamp(write(QStringLiteral("flight.igc.bak"), content)), QString());
    EXPECT_EQ(getIgcTimeStamp(missing(QStringLiteral("none.IGC"))), QString());
}

// Public tracks from many loggers: the stamp is the header date and the first fix's time.
TEST(FileKindsRealTracksTest, StampOfPublicTracks) {
    const QString folder = QStringLiteral(VS_SHARED_DATA "/igc/");
    if (!QDir(folder).exists()) GTEST_SKIP() << "no shared IGC tracks at " << folder.toStdString();
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("napret.igc"), QStringLiteral("2016040312:00:00")},
        {QStringLiteral("olsztyn.igc"), QStringLiteral("2011090210:16:43")},
        {QStringLiteral("new_date_format.igc"), QStringLiteral("2018040312:00:00")},
        {QStringLiteral("new_zealand.igc"), QStringLiteral("2009110623:48:08")},
        {QStringLiteral("no_time_increment.igc"), QStringLiteral("2003020110:16:48")},
        {QStringLiteral("example.igc"), QStringLiteral("2001071616:02:40")},
        {QStringLiteral("bad-line.igc"), QStringLiteral("2022080510:35:32")},
        {QStringLiteral("skydrop-2019-04-15.igc"), QStringLiteral("2019041508:31:44")},
        {QStringLiteral("skytraxx21-2023-04-15.igc"), QStringLiteral("2023041507:39:37")},
        {QStringLiteral("xctrack-2020-09-04.igc"), QStringLiteral("2020090416:27:53")},
        {QStringLiteral("xctrack-2022-04-07.igc"), QStringLiteral("2022040711:34:50")},
        {QStringLiteral("xctrack-2023-04-28.igc"), QStringLiteral("2023042805:38:23")},
        {QStringLiteral("lad_lod_extensions.igc"), QStringLiteral("2023022016:46:59")},
        {QStringLiteral("20241007TZN.igc"), QStringLiteral("2024100706:26:47")},
        {QStringLiteral("20180427.igc"), QStringLiteral("2018042713:35:15")},
        {QStringLiteral("scoring/d3p.igc"), QStringLiteral("2019061513:53:15")},
        {QStringLiteral("scoring/flat-xcontest-8.01.igc"), QStringLiteral("2019092613:39:09")},
        {QStringLiteral("scoring/tri.igc"), QStringLiteral("2019061511:57:27")},
        {QStringLiteral("scoring/freeflight-xcontest-66.46.igc"),
         QStringLiteral("2018103010:55:50")},
        {QStringLiteral("scoring/trifai-xcontest-189.65.igc"), QStringLiteral("2019060309:20:49")},
        {QStringLiteral("scoring/line.igc"), QStringLiteral("2017110113:29:35")},
    };
    for (const auto& [name, stamp] : cases) {
        if (!QFile::exists(folder + name)) {
            ADD_FAILURE() << "missing shared track " << name.toStdString();
            continue;
        }
        EXPECT_EQ(getIgcTimeStamp(folder + name), stamp) << name.toStdString();
    }
}

}  // namespace
}  // namespace vs
