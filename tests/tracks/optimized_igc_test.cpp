#include "tracks/optimized_igc.h"

#include <gtest/gtest.h>

#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/tracks_classes.h"
#include "tracks/xc_settings.h"

namespace vs {
namespace {

// Restores the default factors after each test.
class OptimizedIgcTest : public ::testing::Test {
protected:
    void SetUp() override { registerTracksClasses(); }
    void TearDown() override { setXcSettings(XcSettings{}); }
};

std::shared_ptr<OptimizedIgc> scored(double fst, double fld, double fai) {
    auto o = std::make_shared<OptimizedIgc>();
    o->fstKm = fst;
    o->fldKm = fld;
    o->faiKm = fai;
    o->deserialize();
    return o;
}

TEST_F(OptimizedIgcTest, ScoresWithTheFactors) {
    const struct {
        double fst, fld, fai;
        double fstXc, fldXc, faiXc;
        const char* mode;
        double xcPt, xcKm, bestKm;
    } cases[] = {
        {50, 40, 0, 75, 70, 0, "BMPFST", 75, 50, 50},
        {40, 35, 30, 60, 61.25, 60, "BMPFLD", 61.25, 35, 40},
        {10, 0, 9, 15, 0, 18, "BMPFAI", 18, 9, 10},
        {0, 0, 0, 0, 0, 0, "", 0, 0, 0},
        // Equal points: free distance before flat before FAI triangle.
        {7, 6, 5.25, 10.5, 10.5, 10.5, "BMPFST", 10.5, 7, 7},
        {0, 8, 7, 0, 14, 14, "BMPFLD", 14, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto o = scored(c.fst, c.fld, c.fai);
        EXPECT_DOUBLE_EQ(o->fstXc, c.fstXc);
        EXPECT_DOUBLE_EQ(o->fldXc, c.fldXc);
        EXPECT_DOUBLE_EQ(o->faiXc, c.faiXc);
        EXPECT_EQ(o->xcMode().name, QString::fromLatin1(c.mode));
        EXPECT_DOUBLE_EQ(o->xcPt(), c.xcPt);
        EXPECT_DOUBLE_EQ(o->xcKm(), c.xcKm);
        EXPECT_DOUBLE_EQ(o->bestKm(), c.bestKm);
    }
}

TEST_F(OptimizedIgcTest, AFactorOfZeroKeepsThePointsGiven) {
    setXcSettings(XcSettings{1.0f, 0.0f, 3.0f});
    auto o = std::make_shared<OptimizedIgc>();
    o->fstKm = 20;
    o->fldKm = 15;
    o->fldXc = 40;  // as the producer gave it
    o->faiKm = 12;
    o->deserialize();
    EXPECT_DOUBLE_EQ(o->fstXc, 20);
    EXPECT_DOUBLE_EQ(o->fldXc, 40);
    EXPECT_DOUBLE_EQ(o->faiXc, 36);
    EXPECT_EQ(o->xcMode().name, QStringLiteral("BMPFLD"));
    EXPECT_DOUBLE_EQ(o->xcKm(), 15);
    EXPECT_DOUBLE_EQ(o->bestKm(), 20);
}

// The result text an optimiser hands back, read as any object text.
TEST_F(OptimizedIgcTest, ReadsBackAsAnObjectText) {
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<SERIALIZEDOBJECT>"
        "<__OEM__>0</__OEM__><__CPC__>0</__CPC__>"
        "<OBJECT CLASSNAME=\"OPTIMIZEDIGC\" ID=\"R0000000001\">"
        "<IVAR NAME=\"FSTKM\"><REAL8>40.5</REAL8></IVAR>"
        "<IVAR NAME=\"FSTWP\"><ARRAY><STRING>12:03:45 N 47:12.345 E 8:30.150</STRING>"
        "<STRING>12:40:00 N 47:20.000 E 8:45.000</STRING></ARRAY></IVAR>"
        "<IVAR NAME=\"FLDKM\"><DWORD>35</DWORD></IVAR>"
        "<IVAR NAME=\"FLDWP\"><ARRAY><STRING>a</STRING><STRING>b</STRING>"
        "<STRING>c</STRING></ARRAY></IVAR>"
        "<IVAR NAME=\"FAIKM\"><REAL8>30.25</REAL8></IVAR>"
        "<IVAR NAME=\"FAIWP\"><ARRAY><STRING>x</STRING></ARRAY></IVAR>"
        "<IVAR NAME=\"FAIXC\"><REAL8>1000</REAL8></IVAR>"
        "</OBJECT></SERIALIZEDOBJECT>");
    const auto o =
        std::dynamic_pointer_cast<OptimizedIgc>(objectFromXmlSerializedString(text, false, 1));
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->fstKm, 40.5);
    EXPECT_DOUBLE_EQ(o->fldKm, 35);
    EXPECT_DOUBLE_EQ(o->faiKm, 30.25);
    EXPECT_EQ(o->fstWp,
              (QStringList{"12:03:45 N 47:12.345 E 8:30.150", "12:40:00 N 47:20.000 E 8:45.000"}));
    EXPECT_EQ(o->fldWp, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(o->faiWp, (QStringList{"x"}));
    // Points are worked out on loading, whatever the text held.
    EXPECT_DOUBLE_EQ(o->fstXc, 60.75);
    EXPECT_DOUBLE_EQ(o->fldXc, 61.25);
    EXPECT_DOUBLE_EQ(o->faiXc, 60.5);
    EXPECT_EQ(o->xcMode().name, QStringLiteral("BMPFLD"));
    EXPECT_DOUBLE_EQ(o->xcPt(), 61.25);
    EXPECT_DOUBLE_EQ(o->xcKm(), 35);
    EXPECT_DOUBLE_EQ(o->bestKm(), 40.5);

    // The read accessors by name, as a flight reads them.
    const ClassInfo& info = o->classInfo();
    EXPECT_EQ(info.field(QStringLiteral("XCMODE"))->get(*o).value<Symbol>().name,
              QStringLiteral("BMPFLD"));
    EXPECT_DOUBLE_EQ(info.field(QStringLiteral("XCKM"))->get(*o).toDouble(), 35);
    EXPECT_THROW(info.field(QStringLiteral("XCKM"))->set(*o, 1.0), Error);
}

TEST_F(OptimizedIgcTest, StoredAndLoadedWithNewFactors) {
    auto o = scored(40, 35, 30);
    o->fstWp = QStringList{QStringLiteral("p1"), QStringLiteral("p2")};
    const QString text = objectToXmlSerializedString(o, true, false, 1, false, false, true);
    ASSERT_FALSE(text.isEmpty());

    setXcSettings(XcSettings{2.0f, 1.75f, 2.0f});
    const auto back =
        std::dynamic_pointer_cast<OptimizedIgc>(objectFromXmlSerializedString(text, false, 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fstWp, o->fstWp);
    EXPECT_TRUE(back->fldWp.isEmpty());
    EXPECT_DOUBLE_EQ(back->fstXc, 80);
    EXPECT_EQ(back->xcMode().name, QStringLiteral("BMPFST"));
    EXPECT_DOUBLE_EQ(back->xcPt(), 80);
}

TEST_F(OptimizedIgcTest, RoutePointsThatAreNoTextsAreRefused) {
    const QString text = QStringLiteral(
        "<SERIALIZEDOBJECT><OBJECT CLASSNAME=\"OPTIMIZEDIGC\" ID=\"R0000000001\">"
        "<IVAR NAME=\"FSTKM\"><REAL8>10</REAL8></IVAR>"
        "<IVAR NAME=\"FSTWP\"><ARRAY><DWORD>5</DWORD></ARRAY></IVAR>"
        "</OBJECT></SERIALIZEDOBJECT>");
    const auto o =
        std::dynamic_pointer_cast<OptimizedIgc>(objectFromXmlSerializedString(text, false, 1));
    ASSERT_TRUE(o);  // the field is skipped, the object stays
    EXPECT_TRUE(o->fstWp.isEmpty());
    EXPECT_DOUBLE_EQ(o->fstXc, 15);
}

}  // namespace
}  // namespace vs
