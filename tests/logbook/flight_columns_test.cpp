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

// Both flight classes: the columns in the order the list shows them without a layout; every
// column has a heading and a value, and a cell the pilot can edit shows the value it edits. How the columns convert and format their values is checked where
// the grid shows them.
TEST_F(FlightColumnsTest, BothClassesListTheirColumnsInOrderAndShowWhatTheyEdit) {
    EXPECT_EQ(pdbTxt(110), "Date");  // an empty language table would leave every heading blank
    struct Table {
        const char* name;
        QList<ColumnDefinition> columns;
        QStringList symbols;
    };
    const QList<Table> tables = {
        {"standard", browserColumnsStandard(),
         {"NR", "FAVORITEBITMAP", "FLIGHTDATE", "AREA", "NATIONBITMAP", "IGCBITMAP", "EARTHBITMAP",
          "PLOTBITMAP", "BMPAIRSPACEFILTER", "PHOTOBITMAP", "PICTURESIZE", "GEOBITMAP", "START",
          "ALTSTART", "TANDEMBITMAP", "WFBITMAP", "TYPE", "STARTART", "FROM", "TO", "DURATION",
          "MAXA1", "MAXA2", "MAXAGL", "XCBITMAP", "XCPOINTS", "XCKM", "DISTANCE", "ASCENT",
          "DESCENT", "MAXG", "VMAX", "GAIN", "GAIN", "LAND", "ALTLAND", "REMARKS", "PASSENGER",
          "WING", "HARNESS", "PILOT", "WIND", "EXT", "IGCNAME", "DEVICE", "NATION", "FLIGHT"}},
        {"jar", browserColumnsFlightJar(),
         {"NR", "FAVORITEBITMAP", "FLIGHTDATE", "REGISTRATION", "IGCBITMAP", "EARTHBITMAP",
          "PLOTBITMAP", "PHOTOBITMAP", "PICTURESIZE", "GEOBITMAP", "WING", "START", "FROM", "LAND",
          "TO", "DURATION", "PILOT", "PILOT2", "REMARKS", "LANDINGS", "EXT", "IGCNAME", "FLIGHT"}},
    };
    auto f = Flight::create();
    f->setFlightDate(QDate(2024, 5, 1));
    logbook->addFlight(f, false, 0, true, true);
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        QStringList symbols;
        int editable = 0;
        for (const ColumnDefinition& c : table.columns) {
            SCOPED_TRACE(c.descriptor.fieldSymbol.toStdString());
            symbols << c.descriptor.fieldSymbol;
            EXPECT_FALSE(c.descriptor.caption.isEmpty());
            EXPECT_TRUE(QStringList({"N", "C", "D", "L", "M", "O"}).contains(c.descriptor.fieldType));
            EXPECT_GT(c.descriptor.length, c.descriptor.decimals);
            ASSERT_TRUE(c.value);
            // A cell the pilot can edit shows the value it edits.
            if (c.property.isEmpty() || !f->hasWriteAccess(c.property)) continue;
            const QString& type = c.descriptor.fieldType;
            f->setProperty(c.property, type == "N"   ? QVariant(7)
                                       : type == "D" ? QVariant(QDate(2024, 5, 2))
                                       : type == "L" ? QVariant(true)
                                                     : QVariant(QStringLiteral("X")));
            EXPECT_TRUE(flightvalues::sameValue(c.value(*f), f->property(c.property)))
                << c.property.toStdString() << " shows " << c.value(*f).toString().toStdString();
            ++editable;
        }
        EXPECT_EQ(symbols, table.symbols);
        EXPECT_GE(editable, 10);
    }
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
