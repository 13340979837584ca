#include <gtest/gtest.h>

#include <QColor>

#include "airspace/airspace.h"
#include "airspace/airspace_class_table.h"
#include "qstring_printer.h"
#include "airspace_shapes.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/small_services.h"
#include "foundation/texts.h"
#include "geo/geo_point.h"
#include "test_support.h"
#include "tracks/contest_optimization.h"
#include "tracks/thermal.h"

namespace vs::test {
namespace {

// English texts, a class table of three classes and their colours.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = currentTexts();
        ASSERT_TRUE(loadLanguage("ENG"));
        setAirspaceClassTable([] {
            return QList<AirspaceClassEntry>{
                {"CTR", pdbTxt(14800) + " (CTR)", "COLORMAPAIRSPACECTR", "ff", "40"},
                {"A", pdbTxt(14243) + " A", "COLORMAPAIRSPACEA", "7d", "40"},
                {"C", pdbTxt(14243) + " C", "COLORMAPAIRSPACEC", "ff", "40"},
                {"TMZ", pdbTxt(14803), "COLORMAPAIRSPACETMZ", "ff", "40"}};
        });
        setGlobal("COLORMAPAIRSPACECTR", QColor(255, 0, 255));
        setGlobal("COLORMAPAIRSPACEA", QColor(0, 0, 68));
        setGlobal("COLORMAPAIRSPACEC", QColor(48, 204, 48));
        setGlobal("COLORMAPTHERMAL", QColor(206, 94, 194));
    }
    void TearDown() override {
        for (const char* n : {"COLORMAPAIRSPACECTR", "COLORMAPAIRSPACEA", "COLORMAPAIRSPACEC",
                              "COLORMAPTHERMAL"})
            funGlobal(GlobalAction::Kill, QString::fromLatin1(n));
        setAirspaceClassTable({});
        setOptimizerLibrary({});
        setOptimizedIgcReader({});
        setCurrentTexts(saved_);
    }
    static AirspacePtr ofClass(const QString& klasse) {
        return polygonAirspace({{47, 11}, {47, 12}, {48, 12}}, klasse);
    }

    TempProgramFolder program;

private:
    TextTable saved_;
};

TEST_F(PresentationTest, ClassColoursAndTexts) {
    EXPECT_EQ(ofClass("A")->klasseAlsFarbe(), QStringList({"7d000044", "40000044"}));
    EXPECT_EQ(ofClass("C")->klasseAlsFarbe(), QStringList({"ff30CC30", "4030CC30"}));
    // No colour registered for TMZ, no row for E: the fallback, drawn as 0, 0, 153.
    for (const char* k : {"TMZ", "E", "ctr"}) {
        EXPECT_EQ(ofClass(k)->klasseAlsFarbe(), QStringList({"7d000099", "40000099"})) << k;
        EXPECT_EQ(ofClass(k)->klasseAlsColor(), QColor(0, 0, 153)) << k;
    }
    EXPECT_EQ(ofClass("C")->klasseAlsColor(), QColor(48, 204, 48));
    const AirspacePtr open = ofClass("C");
    open->setOpenPolygon(true);
    EXPECT_EQ(open->klasseAlsColor(), QColor(48, 48, 48));
    EXPECT_EQ(open->klasseAlsFarbe().value(0), "ff30CC30");  // its KML colours stay
    const AirspacePtr temp = ofClass("C");
    temp->setTemp(true);
    EXPECT_EQ(temp->klasseAlsColor(), QColor(48, 48, 48));

    const AirspacePtr thermalSpace = ofClass("A");
    thermalSpace->thermal = std::make_shared<Thermal>();
    EXPECT_EQ(thermalSpace->klasseAlsFarbe(), QStringList({"ffCE5EC2", "40CE5EC2"}));

    EXPECT_EQ(Airspace::klasseLang("CTR"), "Control zone (CTR)");
    EXPECT_EQ(Airspace::klasseLang("XYZ"), "XYZ");
    EXPECT_EQ(Airspace::klasseLang("ctr"), "ctr");
    EXPECT_EQ(ofClass("C")->klasseAlsString(), "Airspace C");
}

TEST_F(PresentationTest, PicturesByClassGroup) {
    struct Case {
        const char* klasse;
        const char* nation;
        const char* marker;
    };
    const Case cases[] = {{"RMZ", "BMPDYNAIRSPACEWARN", "BMPMARKERAIRSPACEWARN"},
                          {"R", "BMPDYNAIRSPACE", "BMPMARKERAIRSPACE"},
                          {"W", "BMPDYNAIRSPACEIGNORE", "BMPMARKERAIRSPACEIGNORE"},
                          {"FAI2", "BMPDYNAIRSPACEFAI", ""},
                          {"Q", "BMPDYNAIRSPACEWARN", "BMPMARKERAIRSPACEWARN"}};
    for (const Case& c : cases) {
        const AirspacePtr a = ofClass(c.klasse);
        EXPECT_EQ(a->dynamicNationBitmap().symbol, c.nation) << c.klasse;
        EXPECT_EQ(a->markerTypeBitmap().symbol, c.marker) << c.klasse;
    }
    const BitmapSpec ctr = ofClass("CTR")->dynamicClassBitmap();
    EXPECT_EQ(ctr.symbol, "BMPDYNAIRSPACECTR");
    EXPECT_EQ(ctr.file, programFolder() + "IMAGES/AirspaceCTR.bmp");
    EXPECT_TRUE(ofClass("")->dynamicClassBitmap().isNull());
    EXPECT_TRUE(ofClass("../../x")->dynamicClassBitmap().isNull());  // names no path

    EXPECT_TRUE(ofClass("W")->displayGrey());
    EXPECT_FALSE(ofClass("")->displayGrey());
    EXPECT_FALSE(ofClass("C")->displayRed());
    EXPECT_TRUE(Airspace().displayRed());
    EXPECT_TRUE(Airspace().displaySpecial2Color());
}

TEST_F(PresentationTest, Descriptions) {
    Airspace none;
    none.setKlasse("D");
    const QString text = none.asString().value();
    EXPECT_TRUE(text.endsWith("\r\nPoints     : 0")) << text.toStdString();

    const AirspacePtr a = polygonAirspace({{47.1, 11.2}, {47.2, 11.3}, {47.0, 11.4}}, "CTR", "1000 AGL", "FL100");
    a->shortName = "EDDM";
    a->hoehe = 480;
    const QStringList lines = a->asString().value().split("\r\n");
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "Name       : EDDM");
    EXPECT_EQ(lines[4], QString(13, ' ') + "1000ft, 305m relativ");
    EXPECT_EQ(lines[6], QString(13, ' ') + "10000ft, 3048m");
    EXPECT_EQ(lines[7], "Altitude   : 480");
    EXPECT_EQ(lines[8], "Points     : 3");
    EXPECT_EQ(lines[9], "  47.10000,  11.20000 (AIRSPACEPOINT)");

    const QStringList info = a->infoString().split("\r\n");
    ASSERT_EQ(info.size(), 7);
    EXPECT_EQ(info[2], "Floor MSL: 1000");
    EXPECT_EQ(info[3], "Ceiling MSL: 10000");

    a->setFloor("GND");
    EXPECT_EQ(a->waypointNameLongComplete(), "EDDM (CTR, GND-FL100)");
    a->shortName = "eddm";
    EXPECT_EQ(a->waypointNameListId(), "EDDM");
}

TEST_F(PresentationTest, WebMapDataSetEscapesTheSourcesTexts) {
    const AirspacePtr a = polygonAirspace({{47.1, 11.2}, {47.2, 11.3}, {47.0, 11.4}}, "C", "GND", "FL100");
    a->name = "Bad <script>alert(1)</script>\nline";
    a->setTelefon("0049 & \"89\"");
    a->hoehe = 500;
    const QStringList lines = a->googleMapsTooltip().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "A");
    EXPECT_EQ(lines[1], "#ff30CC30");
    EXPECT_FALSE(lines[2].contains("<script>"));
    EXPECT_TRUE(lines[2].contains("<b>Bad &lt;script&gt;alert(1)&lt;/script&gt;line</b>"));
    EXPECT_TRUE(lines[2].contains("<td><b>0049 &amp; &quot;89&quot;</b></td></tr>"));
    EXPECT_TRUE(lines[2].contains(">Airspace C</b>"));
    EXPECT_TRUE(lines[2].contains("500 m</b></td></tr>"));
    EXPECT_TRUE(lines[2].startsWith("<font face=\"Arial\" size=\"1\"><table border=\"0\" padding=\"1\">"));
    EXPECT_TRUE(lines[2].endsWith("</table></font>"));
    EXPECT_EQ(lines[3], "true");
    EXPECT_EQ(lines[4], "0.3");
    a->turnPoint = true;
    EXPECT_EQ(a->googleMapsTooltip().section('\n', 4), "0.17");

    const QStringList coords = a->googleMapsCoords().split('\n');
    ASSERT_EQ(coords.size(), 2);
    EXPECT_EQ(coords[1], "BBBB");  // the ring closed

    auto t = std::make_shared<Thermal>();
    t->climbRate = 2.5;
    t->hoeheMin = 1000;
    t->hoeheMax = 1650;
    t->start = 100;
    t->ende = 100 + 272;
    a->thermal = t;
    const QStringList th = a->googleMapsTooltip().split('\n');
    ASSERT_EQ(th.size(), 5);
    EXPECT_EQ(th[3], "false");
    EXPECT_TRUE(th[2].contains("<u>Thermal:</u>"));
    EXPECT_TRUE(th[2].contains("650 m above 1000 MSL"));
    EXPECT_TRUE(th[2].contains("04:32</b>"));
    EXPECT_EQ(th[4], QString::number(t->opacityFromClimbRate(), 'f', 1));
}

TEST_F(PresentationTest, RouteSummary) {
    Airspace single;
    single.addPoint(std::make_shared<AirspacePoint>(47.0, 11.0));
    QString sent;
    setOptimizerLibrary([&sent](const QString& input, int) {
        sent = input;
        return QString();
    });
    EXPECT_EQ(single.asRouteInfo(0, 0, true, false),
              QStringList({"\r\n" + QString(25, '-'), "  0.00 km"}));
    EXPECT_TRUE(sent.isEmpty());  // one element: nothing to optimise

    const AirspacePtr tri = polygonAirspace({{47.0, 11.0}, {47.2, 11.0}, {47.1, 11.3}});
    const QStringList lines = tri->asRouteInfo(47.0, 11.0, true, false);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(" 1: 22.2")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(" 3:"));
    const QStringList records = sent.split("\r\n");
    ASSERT_EQ(records.size(), 6);
    QStringList times;
    for (const QString& r : records) times.append(r.mid(1, 6));
    EXPECT_EQ(times, QStringList({"000100", "000102", "000200", "000202", "000300", "000400"}));
    // Without the closing leg: two legs.
    EXPECT_EQ(tri->asRouteInfo(47.0, 11.0, false, true).size(), 4);

    // Sixty elements and more keep valid times.
    Airspace many;
    for (int i = 0; i < 61; ++i) many.addPoint(std::make_shared<AirspacePoint>(47.0 + i * 0.01, 11.0));
    many.asRouteInfo(0, 0, true, true);
    const QStringList manyRecords = sent.split("\r\n");
    ASSERT_EQ(manyRecords.size(), 63);
    EXPECT_EQ(manyRecords.last().mid(1, 6), "010100");

    // The real optimiser: the best result of the corners.
    installContestOptimizer();
    const QStringList scored = tri->asRouteInfo(47.0, 11.0, true, false);
    ASSERT_EQ(scored.size(), 7);
    EXPECT_EQ(scored[5], "");
    EXPECT_TRUE(scored[6].contains(" Pt/")) << scored[6].toStdString();
}

}  // namespace
}  // namespace vs::test
