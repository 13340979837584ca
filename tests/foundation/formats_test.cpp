#include <gtest/gtest.h>

#include "foundation/formats.h"
#include "foundation/texts.h"

namespace vs {
namespace {

const QString kDeg(QChar(0x00B0));

// Installs numbered texts for a test and puts the previous ones and tables back.
class FormatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        savedCompass_ = compassTable();
        savedCountries_ = countryCodeTable();
        TextTable table;
        QString lines;
        const char* days[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
        for (int i = 0; i < 7; ++i) lines += QStringLiteral("%1\t%2\n").arg(150 + i).arg(days[i]);
        for (int m = 1; m <= 12; ++m)
            lines += QStringLiteral("%1\tMonat%2\n").arg(10000 + m).arg(m);
        const char* compass[] = {"N", "NNO", "NO", "ONO", "O", "OSO", "SO", "SSO",
                                 "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
        for (int i = 0; i < 16; ++i)
            lines += QStringLiteral("%1\t%2\n").arg(40450 + i).arg(compass[i]);
        table.loadFromText(lines);
        setCurrentTexts(table);
        setupCompassDirections();
    }
    void TearDown() override {
        setCurrentTexts(savedTexts_);
        setCompassTable(savedCompass_);
        setCountryCodeTable(savedCountries_);
    }

  private:
    TextTable savedTexts_;
    QList<CompassRow> savedCompass_;
    QList<CountryCodeRow> savedCountries_;
};

TEST(FormatsHeightTest, OpenAirHeightsToFeet) {
    struct Case {
        const char* text;
        int feet;
    };
    const Case cases[] = {
        {"GND", 0},
        {"SFC", 0},
        {"FL 95", 9500},
        {"FL95", 9500},
        {"2500ft MSL", 2500},
        {"2500 ft AMSL", 2500},
        {"1000 m AGL", -3281},
        {"300 M MSL", 984},
        {"2000ft AGL", -2000},
        {"1500 MSL", 1500},  // the M of MSL is no metre unit
        {"4500", 4500},
        // Mended: metres touching the number or alone, unlimited, decimals kept.
        {"1500 M", 4921},
        {"1500m", 4921},
        {"1500m MSL", 4921},
        {"1000M AGL", -3281},
        {"FL 95.5", 9550},
        {"FL 95,5", 9550},
        {"UNL", kUnlimitedHeight},
        {"unlimited", kUnlimitedHeight},
        {"12.5 km", 13},  // km is no metre unit; the decimals stay
        {"", 0},
        {"99999999999 ft", kUnlimitedHeight},
        // A height with GND or SFC lies above the ground, like AGL.
        {"100m GND", -328},
        {"50 GND", -50},
        {"1000ft SFC", -1000},
        {"0 GND", 0},
        // Thousands written apart are one number; a decimal mark before other than three
        // digits stays one (above).
        {"1 500 ft MSL", 1500},
        {"1,500 ft", 1500},
        {"1.500 FT", 1500},
        {"12 500FT AMSL", 12500},
        {"2 000 ft AGL", -2000},
        {"1 500 M", 4921},
        {"1,500.5 m", 4923},
        {"0,500 m", 2},       // no thousands before a leading 0
        {"1500 300 m", 1500}, // a second number is none of the first
        {"1 500,0 ft", 1500},
        {"1,500 200", 1500},  // one separator throughout
    };
    for (const auto& c : cases)
        EXPECT_EQ(heightString2Value(QString::fromUtf8(c.text)), c.feet) << c.text;
}

// A blank that splits digits other than as thousands leaves a height read as its first group:
// such a text is told apart from a height, so that a pilot who typed it is asked again.
TEST(FormatsUnitsTest, DigitsSplitByABlankAreToldApart) {
    const struct {
        const char* text;
        bool split;
    } cases[] = {
        {"1 50 ft MSL", true},   {"1 5000 ft", true},      {"1500 300 m", true},
        {"12 50FT AGL", true},   {"1\u00a050 ft", true},   {"FL 9 5", true},
        {"1 500 ft MSL", false}, {"12 500FT AMSL", false}, {"1500 ft 300", false},
        {"FL 95", false},        {"FL 95.5", false},       {"1,50 ft", false},
        {"GND", false},          {"", false},              {"1500FT GND", false},
    };
    for (const auto& c : cases) EXPECT_EQ(heightDigitsSplit(QString::fromUtf8(c.text)), c.split) << c.text;
}

TEST(FormatsUnitsTest, PressureAndArc) {
    EXPECT_EQ(pressure2Altitude(10132.5), 0);
    EXPECT_EQ(pressure2Altitude(8988), 999);
    EXPECT_EQ(pressure2Altitude(-8988), 999);  // the absolute ratio is taken
    EXPECT_GT(pressure2Altitude(5000), 5000);
    EXPECT_LT(pressure2Altitude(10500), 0);
    EXPECT_DOUBLE_EQ(kilometer2Grad(222), 2.0);
    EXPECT_DOUBLE_EQ(meter2Grad(55500), 0.5);
}

TEST(FormatsDegreeTest, DegreeTexts) {
    EXPECT_EQ(dezimalGrad2String(47.5, true), "47" + kDeg + "30'00.00\" N");
    EXPECT_EQ(dezimalGrad2String(-8.25, false), "8" + kDeg + "15'00.00\" W");
    EXPECT_EQ(dezimalGrad2String(-33.856944, true), "33" + kDeg + "51'25.00\" S");
    EXPECT_EQ(dezimalGrad2String(151.215278, false), "151" + kDeg + "12'55.00\" E");
    EXPECT_EQ(dezimalGrad2String(0, false), "0" + kDeg + "00'00.00\" E");
    // 59.999 seconds round up: the carry goes into minutes and degrees, never "60.00".
    EXPECT_EQ(dezimalGrad2String(10 + 59.0 / 60 + 59.999 / 3600, true),
              "11" + kDeg + "00'00.00\" N");
    EXPECT_EQ(dezimalGrad2String(10 + 29.0 / 60 + 59.996 / 3600, true),
              "10" + kDeg + "30'00.00\" N");
}

TEST_F(FormatsTest, CompassNames) {
    ASSERT_EQ(compassTable().size(), 16);
    EXPECT_DOUBLE_EQ(compassTable().first().bound, 9.75);
    EXPECT_DOUBLE_EQ(compassTable().last().bound, 347.25);
    struct Case {
        double bearing;
        const char* name;
    };
    const Case cases[] = {{0, "N"},   {9.75, "N"},     {10, "NNO"},    {350, "N"},
                          {-10, "N"}, {347.25, "NNW"}, {180, "S"},     {725, "N"},
                          {-90, "W"}, {270, "W"},      {32.25, "NNO"}, {32.26, "NO"}};
    for (const auto& c : cases)
        EXPECT_EQ(bearing2String(c.bearing), QString::fromLatin1(c.name)) << c.bearing;

    EXPECT_DOUBLE_EQ(string2Bearing(QStringLiteral(" nno ")), 22.5);
    EXPECT_DOUBLE_EQ(string2Bearing(QStringLiteral("W")), 270);
    EXPECT_DOUBLE_EQ(string2Bearing(QStringLiteral("XYZ")), 0);
}

TEST_F(FormatsTest, CompassTableIsSettable) {
    QList<CompassRow> rows = compassTable();
    rows[1].name = QStringLiteral("nne");
    setCompassTable(rows);
    EXPECT_DOUBLE_EQ(string2Bearing(QStringLiteral(" nne ")), 0);  // lower-case rows never match
    rows[1].name = QStringLiteral("NNE");
    setCompassTable(rows);
    EXPECT_DOUBLE_EQ(string2Bearing(QStringLiteral(" nne ")), 22.5);
    EXPECT_EQ(bearing2String(20), QStringLiteral("NNE"));
}

TEST(FormatsFlyChartTest, Coordinates) {
    struct Case {
        QString text;
        int value;
    };
    const Case cases[] = {
        {QStringLiteral("47 30 00 N"), 4750000},
        {QStringLiteral("8 15 00 W"), -825000},
        {"47" + kDeg + "30", 0},
        {"47" + kDeg + "30'", 4750000},
        {"47" + kDeg + "30'36\" N", 4751000},  // whole seconds come out exact
        {"11" + kDeg + "20'15\" O", 1133750},  // German "O" for east
        {"33" + kDeg + "51'25\" S", -3385694},
        {QStringLiteral("47\t30\t36.5"), 4751013},
        {QString(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flyChartKoordinate2Value(c.text), c.value) << c.text.toStdString();
}

TEST(FormatsFlyChartTest, PlaceLines) {
    const QString lat = "47" + kDeg + "30'00\" N";
    const QString lon = "11" + kDeg + "15'00\" E";

    FlyChartLocation p = flyChartString2Location("Brauneck, 1555, " + lon + ", " + lat);
    EXPECT_EQ(p.name, QStringLiteral("Brauneck"));
    EXPECT_EQ(p.hoehe, 1555);
    EXPECT_EQ(p.breite, 4750000);
    EXPECT_EQ(p.laenge, 1125000);

    // The name in front of a height is taken as it stands.
    p = flyChartString2Location("Zone 4, Wank Nord, 1780, " + lon + "," + lat);
    EXPECT_EQ(p.name, QStringLiteral(" Wank Nord"));
    EXPECT_EQ(p.hoehe, 1780);

    p = flyChartString2Location(" Tegelberg , " + lon + ", " + lat);
    EXPECT_EQ(p.name, QStringLiteral("Tegelberg"));
    EXPECT_EQ(p.hoehe, 0);
    EXPECT_EQ(p.breite, 4750000);

    // One coordinate alone gives no position.
    p = flyChartString2Location("Kampenwand, 1669, " + lat);
    EXPECT_EQ(p.hoehe, 1669);
    EXPECT_EQ(p.breite, 0);
    EXPECT_EQ(p.laenge, 0);
    EXPECT_TRUE(p.name.isEmpty());

    // A coordinate that reads as 0 clears both.
    p = flyChartString2Location("Spot, 500, 11" + kDeg + "15, " + lat);
    EXPECT_EQ(p.breite, 0);
    EXPECT_EQ(p.laenge, 0);
    EXPECT_EQ(p.name, QStringLiteral("Spot"));

    // Without a degree part: only a name or a height, at 0/0.
    p = flyChartString2Location(QStringLiteral("Hochfelln"));
    EXPECT_EQ(p.name, QStringLiteral("Hochfelln"));
    EXPECT_EQ(p.hoehe, 0);
    EXPECT_EQ(p.breite, 0);
    p = flyChartString2Location(QStringLiteral("Hochfelln, 1670"));
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_EQ(p.hoehe, 1670);
    EXPECT_EQ(p.laenge, 0);

    p = flyChartString2Location(QString());
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_EQ(p.hoehe, 0);
}

TEST_F(FormatsTest, CountryCodes) {
    setCountryCodeTable({{QStringLiteral("DE"), QStringLiteral("49")},
                         {QStringLiteral("AT"), QStringLiteral("43")},
                         {QStringLiteral("I "), QStringLiteral("39")}});
    EXPECT_EQ(iso2CountryCode(QStringLiteral("AT")), QStringLiteral("43"));
    EXPECT_EQ(iso2CountryCode(QStringLiteral("I")), QStringLiteral("39"));  // padded to "I "
    EXPECT_EQ(iso2CountryCode(QStringLiteral("FR")), QString());
    EXPECT_EQ(iso2CountryCode(QString()), QString());
    setCountryCodeTable({});
    EXPECT_EQ(iso2CountryCode(QStringLiteral("DE")), QString());
}

TEST_F(FormatsTest, MonthAndWeekdayNames) {
    EXPECT_EQ(month2String(1), QStringLiteral("Monat1"));
    EXPECT_EQ(month2String(12), QStringLiteral("Monat12"));
    EXPECT_EQ(month2String(13), QString());
    EXPECT_EQ(month2String(0), QString());
    EXPECT_EQ(dow2String(1), QStringLiteral("So"));
    EXPECT_EQ(dow2String(2), QStringLiteral("Mo"));
    EXPECT_EQ(dow2String(7), QStringLiteral("Sa"));
    EXPECT_EQ(dow2String(0), QString());
    EXPECT_EQ(dow2String(8), QString());
}

TEST(FormatsTimeTest, FormatTime) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"12:34:56", "12:34"}, {"", "00:00"},     {"9:05", "09:05"},
                          {"9:05:30", "09:05"},  {"12:5", "12:05"}, {"1234", "12:34"},
                          {"23:59", "23:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatTime(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

}  // namespace
}  // namespace vs
