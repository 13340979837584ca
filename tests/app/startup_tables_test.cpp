/*
 * Checks the tables that the program builds at start-up, among them countries with time zones,
 * track colours, compass bounds, airspace classes and the list of program files. Setup functions
 * fill them and accessors read them. Country names follow the current language, so loadLanguage
 * has to come before setupCountryCodes. The tables are shared by the process, which is why the
 * tests call the setup they need and the fixture puts back the language. setConstants is tested as
 * the call that fills many of them at once.
 */
#include "app/startup_tables.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/formats.h"
#include "foundation/named_globals.h"
#include "foundation/portable_copy.h"
#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "geo/time_zone.h"
#include "test_support.h"

namespace vs {
namespace {

class StartupTablesTest : public ::testing::Test {
protected:
    void SetUp() override { languageBefore_ = currentLanguage(); }
    void TearDown() override {
        // Without an earlier language there is nothing to load again. The country tables are not
        // rebuilt here, so a test must not rely on those of the test before.
        if (!languageBefore_.isEmpty()) loadLanguage(languageBefore_);
        setProgramFilesList({});
    }

    // Answers the name in the first row with this code, or a null string when there is none.
    static QString nameOf(const QString& code) {
        for (const CountryListRow& row : countryList())
            if (row.code == code) return row.name;
        return {};
    }
    // Answers a pointer to the first matching row, or null for an unknown code. Do not keep it
    // across another setupCountryCodes, which builds the table anew.
    static const TimeZoneRow* zoneOf(const QString& code) {
        for (const TimeZoneRow& row : timeZoneTable())
            if (row.code == code) return &row;
        return nullptr;
    }

private:
    QString languageBefore_;
};

TEST(KmlColorTest, BlueGreenRedInUpperCaseHex) {
    // KML wants opacity, blue, green, red: FF, then 16 as 10, 0 as 00 and 255 as FF.
    EXPECT_EQ(kmlColor(255, 0, 16), "#FF1000FF");
    EXPECT_EQ(kmlColor(0, 128, 255), "#FFFF8000");
    EXPECT_EQ(kmlColor(0, 0, 0), "#FF000000");
}

TEST_F(StartupTablesTest, GermanCountryTables) {
    ASSERT_TRUE(loadLanguage("GER"));
    setupCountryCodes();
    ASSERT_EQ(countryList().size(), 221);
    EXPECT_EQ(timeZoneTable().size(), 221);
    EXPECT_EQ(countryList().first().name, "Afghanistan (GMT+4.5)");
    // The offset is printed without needless zeros, so 1.0 gives GMT+1 while 5.75 stays as it is,
    // and zero still gets a plus sign.
    EXPECT_EQ(nameOf("GER"), "Deutschland (GMT+1)*");
    EXPECT_EQ(nameOf("GBR"), "Großbritannien (GMT+0)*");
    EXPECT_EQ(nameOf("COK"), "Cook-Inseln (GMT-10)");
    EXPECT_EQ(nameOf("NEP"), "Nepal (GMT+5.75)");
    EXPECT_EQ(nameOf("AUS"), "Australien");  // no offset: the plain name
    EXPECT_EQ(nameOf("AF"), "Zentralafrika (GMT+1)");
    EXPECT_EQ(nameOf("MAR"), "Marokko (GMT+0)*");
    // The last two of the 221 rows are not countries: index 219 is the automatic choice with three
    // blanks as its code, index 220 is UTC.
    EXPECT_EQ(countryList()[219].name, "- auto -");
    EXPECT_EQ(countryList()[219].code, "   ");
    EXPECT_EQ(countryList()[220].name, "UTC (GMT+0)");

    const TimeZoneRow* ger = zoneOf("GER");
    ASSERT_TRUE(ger);
    EXPECT_EQ(ger->offset, 1.0);
    EXPECT_EQ(ger->sommerzeitMode, 1);
    const TimeZoneRow* rus = zoneOf("RUS");
    ASSERT_TRUE(rus);
    // A missing offset is an empty optional, which is not the same as the offset 0 of GBR.
    EXPECT_FALSE(rus->offset.has_value());
    EXPECT_EQ(rus->sommerzeitMode, 1);
    // zoneOf stops at the first match, so the order of the rows decides this answer.
    EXPECT_EQ(zoneOf("TPE")->offset, 8.0);  // "Taiwan" comes first in German

    // ISO list: only rows with ISO codes; "YAR" has a time zone but no ISO row.
    EXPECT_TRUE(zoneOf("YAR"));
    for (const CountryCodeRow& row : countryCodeTable()) EXPECT_NE(row.code, "YAR");
    // The answers are the program's own codes, and an area may share the code of another country,
    // as JE does with GBR.
    EXPECT_EQ(iso2CountryCode("XK"), "ALB");
    EXPECT_EQ(iso2CountryCode("DE"), "GER");
    EXPECT_EQ(iso2CountryCode("JE"), "GBR");
    // AF is the program's code for Zentralafrika, as checked above; in the ISO list the same
    // letters mean Afghanistan.
    EXPECT_EQ(iso2CountryCode("CF"), "AF");

    // A language switch builds every table anew: each row once, as before.
    ASSERT_TRUE(loadLanguage("ENG"));
    // If setup appended to the tables instead of replacing them, the counts below would exceed
    // 221.
    setupCountryCodes();
    ASSERT_TRUE(loadLanguage("GER"));
    setupCountryCodes();
    EXPECT_EQ(countryList().size(), 221);
    EXPECT_EQ(timeZoneTable().size(), 221);
}

TEST_F(StartupTablesTest, EnglishAndFrenchNameTheCountriesInTheirLanguage) {
    // The country names of these languages depend on the iso-codes data of the system, so the case
    // is skipped where it is not installed.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json")))
        GTEST_SKIP() << "iso-codes not installed";
    // The name of Germany must stand first in each list, because it is also compared with the row
    // of code GER.
    const struct {
        const char* language;
        QStringList names;
    } cases[] = {
        {"ENG", {"Germany (GMT+1)*", "Morocco (GMT+1)", "Taiwan (GMT+9)", "Taiwan (GMT+8)", "Netherlands Antilles"}},
        {"FRA", {"Allemagne (GMT+1)*", "Maroc (GMT+1)", "Taïwan (GMT+9)", "Taïwan (GMT+8)", "Antilles néerlandaises"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loadLanguage(c.language));
        setupCountryCodes();
        // The rows behind the names stay those of the English table.
        EXPECT_EQ(timeZoneTable().size(), 214) << c.language;
        // The two Taiwan rows differ only in their offset, so whole names are collected; nameOf
        // would see just the first row of a code.
        QStringList names;
        for (const CountryListRow& row : countryList()) names << row.name;
        for (const QString& name : c.names) EXPECT_TRUE(names.contains(name)) << name.toStdString();
        EXPECT_EQ(nameOf("GER"), c.names.first());
        EXPECT_EQ(countryList().last().name, "UTC (GMT+0)");
        EXPECT_EQ(iso2CountryCode("DE"), "GER");
    }
}

TEST_F(StartupTablesTest, TrackColoursAndCompass) {
    setupTrackColors();
    const QList<TrackColorRow>& colors = trackColors();
    ASSERT_EQ(colors.size(), 12);
    EXPECT_EQ(colors.first().bound, -2.5);
    // Red 36, green 36 and blue 234 are 24, 24 and EA in hex. The KML form puts blue first behind
    // the opacity, while hexColor keeps red, green, blue behind 00.
    EXPECT_EQ(colors.first().kmlColor, "#FFEA2424");
    EXPECT_EQ(colors.first().hexColor, "002424EA");
    EXPECT_EQ(colors.first().color, QColor(36, 36, 234));
    EXPECT_EQ(colors[9].bound, 2.71);
    EXPECT_EQ(colors.last().bound, 99);
    // The bounds rise strictly, so no two rows share one.
    for (qsizetype i = 1; i < colors.size(); ++i) EXPECT_LT(colors[i - 1].bound, colors[i].bound);

    setupSortDirections();
    ASSERT_EQ(compassTable().size(), 16);
    // The 16 bounds lie 22.5 degrees apart: 9.75, 32.25 and so on up to 9.75 + 15 * 22.5 = 347.25.
    EXPECT_DOUBLE_EQ(compassTable().first().bound, 9.75);
    EXPECT_DOUBLE_EQ(compassTable()[1].bound, 32.25);
    EXPECT_DOUBLE_EQ(compassTable().last().bound, 347.25);
    ASSERT_EQ(sortDirections().size(), 10);
    EXPECT_EQ(sortDirections().first().direction, "X");
    EXPECT_EQ(sortDirections()[2].bitmap, "BMPSORTNO");
    EXPECT_EQ(sortDirections().last().direction, "RESET");
}

TEST_F(StartupTablesTest, AirspacesSymbolsKindsAndNames) {
    setupAirspaces();
    ASSERT_EQ(airspaceClasses().size(), 19);
    const AirspaceClassRow& ctr = airspaceClasses().first();
    EXPECT_EQ(ctr.code, "CTR");
    // Expected captions are built with pdbTxt, so the test holds in whichever language is loaded.
    EXPECT_EQ(ctr.caption, pdbTxt(14800) + " (CTR)");
    EXPECT_EQ(ctr.colorSymbol, "COLORMAPAIRSPACECTR");
    // Opacities are two hex digits: ff is 255 and solid, 40 is 64 and about a quarter, 7d is 125
    // and about half.
    EXPECT_EQ(ctr.lineOpacity, "ff");
    EXPECT_EQ(ctr.fillOpacity, "40");
    EXPECT_EQ(airspaceClasses()[3].caption, pdbTxt(14243) + " A");
    EXPECT_EQ(airspaceClasses()[3].lineOpacity, "7d");
    EXPECT_EQ(airspaceClasses()[15].code, "FAI2");
    EXPECT_EQ(airspaceClasses().last().code, "W");

    setupMapSymbols();
    setupLocations();
    setupSerialConstants();
    ASSERT_EQ(mapSymbols().size(), 4);
    EXPECT_EQ(mapSymbols()[2].code, "L");
    ASSERT_EQ(placeKinds().size(), 6);
    EXPECT_EQ(placeKinds()[4].code, "W");
    EXPECT_EQ(placeKinds()[4].caption, pdbTxt(12617));
    EXPECT_EQ(reservedLogbookNames(), QStringList({"LOCATIONS", "THERMALS", "OUT", "CONFIG"}));
}

TEST_F(StartupTablesTest, SetConstantsBuildsEverything) {
    test::TempProgramFolder folder;
    test::ScriptedUi ui;
    QDir().mkpath(folder.file("IMAGES"));
    // The images are made out of order and with mixed-case endings. The list must end with a.BMP
    // and b.bmp, sorted and without the PNG.
    ASSERT_TRUE(string2File(QStringLiteral("x"), folder.file("IMAGES/b.bmp")));
    ASSERT_TRUE(string2File(QStringLiteral("x"), folder.file("IMAGES/a.BMP")));
    ASSERT_TRUE(string2File(QStringLiteral("x"), folder.file("IMAGES/c.png")));
    ASSERT_TRUE(string2File(QStringLiteral("x"), folder.file("mymaps.html")));
    QTemporaryDir home;
    // The cloud folder is looked up below HOME, so HOME points to a temporary folder during the
    // calls and is set back before the first check.
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + "/Dropbox");

    setConstants("mymaps.html");
    const QString cloud = cloudFolder();
    // The named page does not exist in the program folder, so mapPage falls back to maps.html.
    setConstants("missing.html");
    const QString defaultPage = mapPage();
    qputenv("HOME", homeBefore);

    EXPECT_EQ(cloud, home.path() + "/Dropbox/Volatiscriptor/");
    EXPECT_EQ(defaultPage, folder.file("maps.html"));
    const QStringList files = programFilesList();
    EXPECT_EQ(files.first(), "volatiscriptor");
    EXPECT_TRUE(files.contains("DATA/out4.xsl"));
    EXPECT_EQ(files.mid(files.size() - 2), QStringList({"IMAGES/a.BMP", "IMAGES/b.bmp"}));
    EXPECT_FALSE(countryList().isEmpty());
    EXPECT_EQ(trackColors().size(), 12);
    EXPECT_EQ(commDialogChoices().size(), 4);
    EXPECT_EQ(commDialogChoices()[3].code, "A");
    EXPECT_EQ(largeIconSize(), QSize(24, 24));
    EXPECT_TRUE(getGlobal("BRUSHPINK").isValid());
    EXPECT_EQ(getGlobal("OVERLAYPOINTER").value<QCursor>().shape(), Qt::BusyCursor);
}

TEST_F(StartupTablesTest, MapPageFromTheDeveloperFile) {
    test::TempProgramFolder folder;
    test::ScriptedUi ui;
    ASSERT_TRUE(string2File(QStringLiteral("x"), folder.file("mymaps.html")));
    // Here the named page exists, so it wins over the default and is answered with its full path.
    setConstants("mymaps.html");
    EXPECT_EQ(mapPage(), folder.file("mymaps.html"));
}

}  // namespace
}  // namespace vs
