// The flight list's columns of both flight classes, their order by the saved layout, a
// flight's row, the column pictures and the chart presets.

#include "logbook/flight_columns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"
#include "tracks/raw_flight_from_igc.h"
#include "logbook_fixture.h"

namespace vs {
namespace {

QVariantList layoutOf(std::initializer_list<QVariant> symbols) {
    QVariantList layout;
    for (const QVariant& s : symbols) layout.append(QVariant(QVariantList{s, 60}));
    return layout;
}

QVariant sym(const char* name) {
    return makeSymbol(QString::fromLatin1(name));
}

class FlightColumnsTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        flightBrowserUpdateLayout({});
    }
    void TearDown() override {
        flightBrowserUpdateLayout({});
        LogbookFixture::TearDown();
    }
    QStringList symbols() const { return browserColumns().symCols; }
};

struct Expected {
    QString caption;
    const char* type;
    int length;
    int decimals;
    const char* symbol;
    QString description;
    const char* property;
};

void expectTable(const QList<ColumnDefinition>& table, const QList<Expected>& expected) {
    ASSERT_EQ(table.size(), expected.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const ColumnDescriptor& d = table[i].descriptor;
        const Expected& e = expected[i];
        SCOPED_TRACE("column " + std::to_string(i + 1) + " " + e.symbol);
        EXPECT_EQ(d.caption, e.caption);
        EXPECT_EQ(d.fieldType, e.type);
        EXPECT_EQ(d.length, e.length);
        EXPECT_EQ(d.decimals, e.decimals);
        EXPECT_EQ(d.fieldSymbol, e.symbol);
        EXPECT_EQ(d.description, e.description);
        EXPECT_EQ(table[i].property, e.property);
        EXPECT_TRUE(table[i].value);
    }
}

TEST_F(FlightColumnsTest, StandardTableListsItsColumnsWithTheirTexts) {
    const auto t = [](int n) { return pdbTxt(n); };
    const QString none;
    // Spot-check the texts themselves, so that an empty language table is noticed.
    EXPECT_EQ(t(110), "Date");
    EXPECT_EQ(t(131), "Altitude");
    const QList<Expected> expected = {
        {"Nr.", "N", 4, 0, "NR", t(202), "INDEX"},
        {"bmpFAVORITEOFF", "O", 1, 0, "FAVORITEBITMAP", t(232), ""},
        {t(110), "D", 8, 0, "FLIGHTDATE", t(201), "FLIGHTDATE"},
        {t(100), "M", 12, 0, "AREA", t(13344), "AREA"},
        {t(129), "O", 1, 0, "NATIONBITMAP", none, ""},
        {"bmpIGC", "O", 1, 0, "IGCBITMAP", t(204), ""},
        {"bmpEarth", "O", 1, 0, "EARTHBITMAP", t(205), ""},
        {"bmpPlot", "O", 1, 0, "PLOTBITMAP", t(206), ""},
        {"bmpAirspaceFilter", "O", 1, 0, "BMPAIRSPACEFILTER", none, ""},
        {"bmpPhoto", "O", 1, 0, "PHOTOBITMAP", t(207), ""},
        {"MB", "C", 7, 0, "PICTURESIZE", t(208), ""},
        {"bmpGEO", "O", 1, 0, "GEOBITMAP", t(209), ""},
        {t(112), "M", 20, 0, "START", t(210), "START"},
        {"S-Altitude", "N", 5, 0, "ALTSTART", t(200), "ALTSTART"},
        {"bmpTANDEM", "O", 1, 0, "TANDEMBITMAP", "Tandem/Biplace", ""},
        {"bmpWF", "O", 1, 0, "WFBITMAP", "Hike&Fly", ""},
        {t(10037), "C", 5, 0, "TYPE", t(211), "TYP"},
        {"St", "C", 1, 0, "STARTART", t(212), "STARTART"},
        {t(10035), "C", 5, 0, "FROM", t(203), ""},
        {t(10036), "C", 5, 0, "TO", t(213), ""},
        {t(114), "C", 8, 0, "DURATION", t(214), ""},
        {t(131), "N", 5, 0, "MAXA1", t(215), "MAXA1"},
        {t(134), "N", 5, 0, "MAXA2", t(216), "UEBERHOEHUNG"},
        {"AGL", "N", 5, 0, "MAXAGL", t(217), "MAXAGL"},
        {"bmpFST", "O", 1, 0, "XCBITMAP", t(218), ""},
        {t(135), "N", 5, 1, "XCPOINTS", t(219), "XCPUNKTE"},
        {"km", "N", 5, 1, "XCKM", t(220), "XCKM"},
        {"max", "N", 5, 1, "DISTANCE", t(221), "DISTANCE"},
        {t(132), "N", 5, 1, "ASCENT", none, "MAXASCENT"},
        {t(133), "N", 5, 1, "DESCENT", none, "MAXDESCENT"},
        {"GMax", "N", 4, 1, "MAXG", none, "MAXG"},
        {"Vmax", "N", 4, 0, "VMAX", t(222), "VMAX"},
        {t(10030), "N", 5, 0, "GAIN", t(223), "GEWINN"},
        {"H&F", "N", 5, 0, "GAIN", "H&F", "AHF"},
        {t(113), "M", 20, 0, "LAND", t(224), "LAND"},
        {"L-Altitude", "N", 5, 0, "ALTLAND", t(225), "ALTLAND"},
        {t(136), "M", 25, 0, "REMARKS", none, "REMARKS"},
        {t(98), "M", 25, 0, "PASSENGER", none, "PASSENGER"},
        {"Typ", "M", 10, 0, "WING", t(226), "WING"},
        {t(149), "M", 10, 0, "HARNESS", t(149), "HARNESS"},
        {"Pilot", "M", 10, 0, "PILOT", none, "PILOT"},
        {"Wind", "M", 10, 0, "WIND", none, ""},
        {"ext", "L", 1, 0, "EXT", t(228), ""},
        {"IGC", "C", 16, 0, "IGCNAME", none, "IGCNAME"},
        {t(137), "M", 30, 0, "DEVICE", t(229), ""},
        {"Nat", "C", 3, 0, "NATION", t(231), "COUNTRYCODE"},
        {"Flight", "C", 1, 0, "FLIGHT", none, ""},
    };
    expectTable(browserColumnsStandard(), expected);
}

TEST_F(FlightColumnsTest, JarTableListsItsColumnsWithTheirTexts) {
    const auto t = [](int n) { return pdbTxt(n); };
    const QString none;
    const QList<Expected> expected = {
        {"Nr.", "N", 4, 0, "NR", t(201), "INDEX"},
        {"bmpFAVORITE", "O", 1, 0, "FAVORITEBITMAP", none, ""},
        {t(110), "D", 8, 0, "FLIGHTDATE", t(201), "FLIGHTDATE"},
        {t(138), "C", 7, 0, "REGISTRATION", none, "REGISTRATION"},
        {"bmpIGC", "O", 1, 0, "IGCBITMAP", t(204), ""},
        {"bmpEarth", "O", 1, 0, "EARTHBITMAP", t(205), ""},
        {"bmpPlot", "O", 1, 0, "PLOTBITMAP", t(206), ""},
        {"bmpPhoto", "O", 1, 0, "PHOTOBITMAP", t(207), ""},
        {"MB", "N", 5, 1, "PICTURESIZE", t(208), ""},
        {"bmpGeo", "O", 1, 0, "GEOBITMAP", t(209), ""},
        {"Muster", "C", 10, 0, "WING", t(227), "WING"},
        {t(112), "M", 20, 0, "START", t(210), "START"},
        {t(10035), "C", 5, 0, "FROM", t(203), ""},
        {t(113), "M", 20, 0, "LAND", none, "LAND"},
        {t(10036), "C", 5, 0, "TO", t(213), ""},
        {t(114), "C", 8, 0, "DURATION", t(214), ""},
        {"Pilot", "M", 10, 0, "PILOT", none, "PILOT"},
        {"Copilot", "M", 10, 0, "PILOT2", none, "PILOT2"},
        {t(136), "M", 25, 0, "REMARKS", none, "REMARKS"},
        {"Landg.", "N", 5, 0, "LANDINGS", t(230), "LANDUNGEN"},
        {"ext", "L", 1, 0, "EXT", t(228), ""},
        {"IGC", "C", 8, 0, "IGCNAME", none, "IGCNAME"},
        {"Flight", "C", 1, 0, "FLIGHT", none, ""},
    };
    expectTable(browserColumnsFlightJar(), expected);
}

TEST_F(FlightColumnsTest, LayoutOrdersTheColumnsAfterTheThreeLeadingOnes) {
    // Without layout: table order; descriptions fall back to the caption.
    ASSERT_EQ(browserColumns().size(), 47);
    EXPECT_EQ(symbols().mid(0, 5), QStringList({"NR", "FAVORITEBITMAP", "FLIGHTDATE", "AREA",
                                                 "NATIONBITMAP"}));
    EXPECT_EQ(browserColumns().descriptions.at(4), pdbTxt(129));
    EXPECT_EQ(browserColumns().cols.at(2).caption, pdbTxt(110));
    EXPECT_EQ(browserColumns().cols.at(2).fieldType, "D");

    // TO, FROM, then NR: NR is ignored, skipped entries (not symbols, other table's) too.
    flightBrowserUpdateLayout({QVariant(QVariantList{sym("TO"), 40}), QVariant(QVariantList{"FROM", 40}),
                               QVariant(QVariantList{sym("FROM"), 40}), QVariant(42),
                               QVariant(QVariantList{sym("LANDINGS"), 40}),
                               QVariant(QVariantList{sym("NR"), 40})});
    const QStringList s = symbols();
    ASSERT_EQ(s.size(), 47);
    EXPECT_EQ(s.mid(0, 5), QStringList({"NR", "FAVORITEBITMAP", "FLIGHTDATE", "TO", "FROM"}));
    EXPECT_EQ(s.at(5), "AREA");
    EXPECT_EQ(s.last(), "FLIGHT");

    // GAIN once moves the first GAIN column only; the "H&F" column stays among the rest.
    flightBrowserUpdateLayout(layoutOf({sym("GAIN")}));
    EXPECT_EQ(browserColumns().controls.at(3), "GEWINN");
    EXPECT_EQ(browserColumns().controls.indexOf("AHF"), 33);
    flightBrowserUpdateLayout(layoutOf({sym("GAIN"), sym("GAIN")}));
    EXPECT_EQ(browserColumns().controls.mid(3, 2), QStringList({"GEWINN", "AHF"}));
}

TEST_F(FlightColumnsTest, JarLogbookGetsItsColumnsAfterTheNextLayout) {
    (void)browserColumns();
    logbook->setFlightClass("FLIGHTJAR");
    // Until the flight list passes its layout the set built last stays.
    EXPECT_EQ(browserColumns().size(), 47);
    flightBrowserUpdateLayout(layoutOf({sym("LANDINGS")}));
    ASSERT_EQ(browserColumns().size(), 23);
    EXPECT_EQ(symbols().at(3), "LANDINGS");
    EXPECT_EQ(browserColumns().controls.at(3), "LANDUNGEN");
}

TEST_F(FlightColumnsTest, RowShowsTheFlightsValuesAndPictures) {
    auto f = Flight::create();
    f->setId("20240501100011300");
    f->setFlightDate(QDate(2024, 5, 1));
    f->setTimeStart("10:00");
    f->setTimeLand("11:30");
    f->setArea("Tegelberg");
    f->setTandem(true);
    f->setKurs(true);
    f->setWindBearing(225);
    f->setIgc("24511XYZ.IGC");
    f->setKml("24511XYZ.KML");
    logbook->addFlight(f, false, 0, true, true);

    QVariantList row = asRow(*f);
    ASSERT_EQ(row.size(), 47);
    const QStringList s = symbols();
    auto cell = [&](const char* symbol) { return row.at(s.indexOf(symbol)); };
    EXPECT_EQ(cell("NR").toLongLong(), 1);
    EXPECT_EQ(cell("AREA").toString(), "Tegelberg");
    EXPECT_EQ(cell("TYPE").toString(), "TK---");
    EXPECT_EQ(cell("FROM").toString(), "10:00");
    EXPECT_EQ(cell("DURATION").toString(), "01:30:00");
    EXPECT_EQ(cell("IGCNAME").toString(), "24511XYZ");
    // Wind with a bearing but no speed shows nothing.
    EXPECT_EQ(cell("WIND").toString(), "");
    // No files, no barogram: empty pictures and no external data.
    EXPECT_EQ(cell("IGCBITMAP").value<Symbol>().name, "BMPNONE");
    EXPECT_EQ(cell("EARTHBITMAP").value<Symbol>().name, "BMPNONE");
    EXPECT_EQ(cell("EXT").toBool(), false);
    EXPECT_EQ(cell("TANDEMBITMAP").value<Symbol>().name, "BMPTANDEM");
    EXPECT_EQ(cell("FAVORITEBITMAP").value<Symbol>().name, "BMPNONE");
    EXPECT_EQ(toObject(cell("FLIGHT")).get(), f.get());

    f->setWindSpeed(15);
    QFile kml(folder + "24511XYZ.KML");
    ASSERT_TRUE(kml.open(QIODevice::WriteOnly));
    kml.close();
    row = asRow(*f);
    EXPECT_EQ(cell("WIND").toString(), "SW 15 km/h");
    EXPECT_EQ(cell("EARTHBITMAP").value<Symbol>().name, "BMPEARTH");
    EXPECT_EQ(cell("IGCBITMAP").value<Symbol>().name, "BMPNONE");
    EXPECT_EQ(cell("EXT").toBool(), true);

    // The same values reached by name.
    EXPECT_EQ(f->property("ASROW").toList().size(), 47);
    EXPECT_EQ(f->property("SYMCOLS").toList().size(), 47);
    EXPECT_EQ(f->property("DYNAMICTANDEMBITMAP").value<Symbol>().name, "BMPTANDEM");
}

TEST_F(FlightColumnsTest, PresetsDependOnSpeedData) {
    auto f = Flight::create();
    QVariantList p = presets(*f);
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p.at(0).toList().at(0).toString(), pdbTxt(10022));
    EXPECT_EQ(p.at(0).toList().at(1).toList().size(), 2);
    EXPECT_EQ(p.at(3).toList().at(1).toList().at(1).value<Symbol>().name, "GLIDERATIO");
    EXPECT_EQ(p.at(4).toList().at(0).toString(), "GForce");

    f->setRawFlight(std::make_shared<RawFlightFromIgc>());
    p = presets(*f);
    ASSERT_EQ(p.size(), 7);
    EXPECT_EQ(p.at(3).toList().at(0).toString(), pdbTxt(11004));
    EXPECT_EQ(p.at(0).toList().at(1).toList().size(), 3);
}

}  // namespace
}  // namespace vs
