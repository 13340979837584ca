#include "logbook/flight_text.h"

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "logbook/flight.h"

namespace vs {
namespace {

const char* const kHeader =
    "ID;SERIAL;DEVICE;PILOT;PILOT2;PILOTJOB;PILOT2JOB;REGISTRATION;MAXA1;MAXA2;MAXAGL;DATE;"
    "MINUTES;DATEREAD;TIMESTART;TIMELAND;TIMEOFFBLOCK;TIMEONBLOCK;TIMESPECIAL;WING;REMARKS;TASK;"
    "AREA;CLIMATE;START;LAND;ALTSTART;ALTLAND;MAXDESCENT;DISTANCE;WINDBEARING;WINDSPEED;SPEED;"
    "STARTART;XCPUNKTE;XCKM;LANDINGS;ENGINE;RULES;COUNTRYCODE;PASSENGER;HARNESS;WFLUG;GEWINN;"
    "UEBERHOEHUNG;IGC;KML;MAXG;FAVORITE;LANDUTC;STARTUTC;UTCOFFSET;UTCOFFSETMODE;NUMBER;INDEX;"
    "IDDHV;FILESIZE;FILECOUNT;AIRSPACETEST;DOARAMAID";

std::shared_ptr<Flight> sampleFlight() {
    auto f = Flight::create();
    f->setId("2019071412301415");
    f->setFlightDate(QDate(2019, 7, 14));
    f->setTimeStart("12:30");
    f->setTimeLand("14:15");
    f->setArea("Alpen");
    f->setStart("Hang");
    f->setXcPunkte(12.5);
    f->setXcKm(7);
    f->setMaxA1(2850);
    f->setUeberhoehung(1050);
    return f;
}

TEST(FlightText, CsvHeaderAndRecordHaveTheSameColumns) {
    auto f = sampleFlight();
    EXPECT_EQ(asSimpleCsv(*f, true), kHeader);
    f->setRemarks("a;b\r\nc\nd");
    const QString record = asSimpleCsv(*f, false);
    EXPECT_EQ(record.count(';'), QString(kHeader).count(';'));
    EXPECT_TRUE(record.startsWith("'2019071412301415;;")) << record.toStdString();
    EXPECT_TRUE(record.contains(";a:b c d;"));
}

TEST(FlightText, CsvFieldRules) {
    auto f = sampleFlight();
    f->setStartArt("Winde");
    f->setFavorite(true);
    f->setDistance(12.5);
    f->setAirspaceTest(false);
    EXPECT_EQ(propertyAsCsv(*f, "_CSTARTART"), "W");
    EXPECT_EQ(propertyAsCsv(*f, "_LFAVORITE"), "Ja");
    EXPECT_EQ(propertyAsCsv(*f, "_LAIRSPACETEST"), "");
    EXPECT_EQ(propertyAsCsv(*f, "_NDISTANCE"), "12,50");
    EXPECT_EQ(propertyAsCsv(*f, "_NMAXA1"), "2850");
    EXPECT_EQ(propertyAsCsv(*f, "_NMAXA2"), "");
    EXPECT_EQ(propertyAsCsv(*f, "_DDATE"), "14.07.2019");
    EXPECT_EQ(propertyAsCsv(*f, "_CID"), "'2019071412301415");
    EXPECT_EQ(propertyAsCsv(*f, "PROPERTYASTAG"), "");
    EXPECT_EQ(propertyAsCsv(*f, "_NOSUCHFIELD"), "");
    f->setViolationPoints({1, 2, 3});
    EXPECT_EQ(propertyAsCsv(*f, "_AVIOLATIONPOINTS"), "3");
}

TEST(FlightText, XmlElementEscapesMarkup) {
    auto f = sampleFlight();
    f->setRemarks("Tom & Jerry <b>");
    f->setFavorite(true);
    EXPECT_EQ(propertyAsTag(*f, "REMARKS"), "<remarks>Tom &amp; Jerry &lt;b&gt;</remarks>");
    EXPECT_EQ(propertyAsTag(*f, "FAVORITE"), "<favorite>Ja</favorite>");
    EXPECT_EQ(propertyAsTag(*f, "XCPUNKTE"), "<xcpunkte>12.50</xcpunkte>");
    EXPECT_EQ(propertyAsTag(*f, "MAXA2"), "");
    EXPECT_EQ(propertyAsTag(*f, "NOSUCHPROPERTY"), "");

    const QString xml = asSimpleXml(*f, 7);
    const QStringList lines = xml.split("\r\n");
    EXPECT_EQ(lines.first(), "    <flight id=\"2019071412301415\">");
    EXPECT_EQ(lines.at(1), "        <lfdnr>7</lfdnr>");
    EXPECT_EQ(lines.last(), "    </flight>");
    EXPECT_TRUE(lines.contains("        <area>Alpen</area>"));
    EXPECT_TRUE(lines.contains("        <timestart>12:30</timestart>"));
    EXPECT_FALSE(xml.endsWith("\r\n"));
}

TEST(FlightText, DescriptionLines) {
    auto f = sampleFlight();
    EXPECT_EQ(f->asString().value(), "2019071412301415, 14.07.2019,12:30-14:15,105,Alpen Hang");
    EXPECT_EQ(f->property("ASSTRING").toString(), f->asString().value());
    EXPECT_EQ(shortInfoText(*f), pdbTxt(11009) + " 14.07.2019, 12:30 (Alpen)");

    auto bare = Flight::create();
    EXPECT_FALSE(infoZeile(*bare).startsWith(","));
    EXPECT_TRUE(shortInfoText(*bare).endsWith(", 00:00"));
}

// The status line that progress windows, questions and the merge report show speaks the
// pilot's language, German in the form it always had.
TEST(FlightText, TheStatusLineSpeaksThePilotsLanguage) {
    const TextTable saved = currentTexts();
    const QString savedLanguage = currentLanguage();
    auto f = sampleFlight();
    const struct {
        const char* code;
        const char* line;
    } cases[] = {
        {"GER", "Alpen-Hang, 14.07.2019 12:30: 01:45h, 12.50 XC-Punkte, 7.00km, ALT 2850 MSL, \u00DCBH 1050 m"},
        {"ENG", "Alpen-Hang, 14.07.2019 12:30: 01:45h, 12.50 XC points, 7.00 km, max. 2850 MSL, 1050 m above take-off"},
        {"FRA", "Alpen-Hang, 14.07.2019 12:30: 01:45h, 12.50 points XC, 7.00 km, max. 2850 MSL, gain sur d\u00E9co 1050 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(loadLanguage(QLatin1String(c.code)));
        EXPECT_EQ(infoZeile(*f).toStdString(), QString::fromUtf8(c.line).toStdString());
    }
    setCurrentTexts(saved, savedLanguage);
}

TEST(FlightText, WingShortForm) {
    // The contest server's makers: Advance is number 1, Little Cloud number 80.
    auto f = Flight::create();
    f->setWing("Advance X1");
    EXPECT_EQ(wingShortForm(*f, 1), "X1");
    f->setWing(" Sigma  advance 9 ");
    EXPECT_EQ(wingShortForm(*f, 1), "Sigma 9");
    EXPECT_EQ(wingShortForm(*f, 99), " Sigma  advance 9 ");
    f->setWing("Little Cloud Spiruline");
    EXPECT_EQ(wingShortForm(*f, 80), "Spiruline");
    EXPECT_EQ(wingShortForm(*f, 0), "Little Cloud Spiruline");
}

TEST(FlightText, ExportFileName) {
    auto f = Flight::create();
    f->setArea("Lake  View");
    f->setFlightDate(QDate(2024, 6, 12));
    f->setTimeStart("10:34");
    EXPECT_EQ(exportFileName(*f), "Lake__View_20240612_1034");
    f->setArea("../up/there");
    EXPECT_EQ(f->property("EXPORTFILENAME").toString(), ".._up_there_20240612_1034");
}

TEST(FlightText, ExportListFollowsSyncImages) {
    flightTextSettings().syncImages = false;
    auto f = Flight::create();
    QStringList list = getExportProperties(*f);
    EXPECT_EQ(list.first(), "ID");
    EXPECT_TRUE(list.contains("FLIGHTDATE"));
    EXPECT_TRUE(list.contains("_DWFLUG"));
    EXPECT_TRUE(list.contains("LANDUNGEN") || !list.contains("LANDINGS"));
    EXPECT_FALSE(list.contains("INDEX"));
    EXPECT_FALSE(list.contains("FILESIZE"));
    EXPECT_FALSE(list.contains("RAW"));
    flightTextSettings().syncImages = true;
    list = getExportProperties(*f);
    EXPECT_TRUE(list.contains("FILESIZE"));
    flightTextSettings().syncImages = false;
    EXPECT_FALSE(getExportProperties(*f).contains("FILESIZE"));
}

}  // namespace
}  // namespace vs
