// The flight grid without its window: the columns of both flight classes as the grid
// dresses them, the stored layouts, the orders of caption clicks and the fixed orders,
// finding flights, the filter with favourites, and the menu state.

#include <QDir>
#include <QFile>
#include <QUrl>

#include "flightlist_fixture.h"
#include "foundation/shell.h"
#include "foundation/value.h"

namespace vs {
namespace {

// Gives a layout in the shape saveLayout writes to the config: one inner list per column, holding
// the symbol as a Symbol value and then the width. Pairs keep their order, and the same symbol may
// come more than once, as GAIN does below.
QVariantList layoutOf(const QList<std::pair<const char*, int>>& pairs) {
    QVariantList layout;
    // The explicit QVariant keeps each pair as one nested entry. A bare QVariantList would pick
    // the append overload that joins two lists, and symbol and width would land side by side in
    // the outer list.
    for (const auto& [symbol, width] : pairs)
        layout.append(QVariant(QVariantList{makeSymbol(QString::fromLatin1(symbol)), width}));
    return layout;
}

// Each test puts its flights, layout, flight class or tablet mode in place first and then calls
// setup() itself, because the columns come from what is set at that moment.
class BrowserTest : public test::FlightListFixture {
protected:
    QStringList symbols() const {
        QStringList s;
        for (const GridColumn& c : browser.columns()) s << c.field.symbol;
        return s;
    }
    // Occurrence counts from 0, so ("GAIN", 1) is the second GAIN column. The index goes unchecked
    // into at(), so the symbol must be among the present columns. The reference points into the
    // browser's list: read it before the next setup().
    const GridColumn& column(const char* symbol, int occurrence = 0) const {
        return browser.columns().at(browser.columnOf({QString::fromLatin1(symbol), occurrence}));
    }
    QList<FlightPtr> shown() const { return browser.visibleFlights(); }

    // A member of the derived class is built after the base fixture and before SetUp runs, so
    // nothing may depend on columns until a test has called setup().
    FlightBrowser browser{&host};
};

TEST_F(BrowserTest, StandardColumnsAreDressedAsTheClassTableSays) {
    addFlight({2023, 5, 1}, "12:00", "Anna");
    browser.setup();
    // An assertion that stops the test, since the lookups below index into the list and would run
    // past its end if columns were missing.
    ASSERT_EQ(browser.columns().size(), 47);
    EXPECT_EQ(symbols().mid(0, 3), QStringList({"NR", "FAVORITEBITMAP", "FLIGHTDATE"}));
    EXPECT_EQ(symbols().last(), "FLIGHT");
    EXPECT_TRUE(column("FLIGHT").hidden);
    EXPECT_EQ(symbols().count("GAIN"), 2);
    EXPECT_EQ(column("GAIN", 1).field.caption, "H&F");

    struct Edit {
        const char* symbol;
        bool editable;
        bool combo;
    };
    // Numbers, dates and characters in place; free texts only through a value list;
    // pictures never; the kind letters have no writable property.
    const Edit edits[] = {{"NR", true, false},      {"FLIGHTDATE", true, false}, {"AREA", true, true},
                          {"START", true, true},    {"ALTSTART", true, false},   {"TYPE", false, false},
                          {"STARTART", true, true}, {"FROM", false, false},      {"MAXA1", true, false},
                          {"REMARKS", false, false}, {"PASSENGER", true, true},  {"PILOT", true, true},
                          {"WING", true, true},     {"IGCBITMAP", false, false}, {"NATION", true, false},
                          {"IGCNAME", false, false}, {"WIND", false, false}};
    // Both flags are checked for each symbol because they vary separately: NR is edited in place
    // without a list, AREA through one, TYPE not at all. No row expects a value list on a column
    // that cannot be edited.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.symbol);
        EXPECT_EQ(column(e.symbol).editable, e.editable);
        EXPECT_EQ(column(e.symbol).combo, e.combo);
    }
    EXPECT_TRUE(column("IGCBITMAP").picture);
    EXPECT_EQ(column("IGCBITMAP").width, 30);
    EXPECT_EQ(column("IGCBITMAP").captionPicture, "bmpIGC");
    EXPECT_FALSE(column("AREA").picture);
    EXPECT_EQ(column("AREA").fieldName, pdbTxt(100).toUpper());
    EXPECT_EQ(column("NR").description, pdbTxt(202));
    // The flight cell of every row is the flight itself.
    EXPECT_EQ(browser.server()->flightOf(1), logbook->flights().first());
}

// Tablet mode and flight class are each followed by setup(), which rebuilds the columns. Pictures
// are 40 wide on the tablet and back at 30 after it is switched off.
TEST_F(BrowserTest, TabletPicturesAreWiderAndJarLogbooksHaveTheirOwnColumns) {
    browser.setTablet(true);
    browser.setup();
    EXPECT_EQ(column("PHOTOBITMAP").width, 40);

    logbook->setFlightClass("FLIGHTJAR");
    browser.setTablet(false);
    browser.setup();
    ASSERT_EQ(browser.columns().size(), 23);
    EXPECT_EQ(symbols().mid(0, 4), QStringList({"NR", "FAVORITEBITMAP", "FLIGHTDATE", "REGISTRATION"}));
    EXPECT_EQ(column("FAVORITEBITMAP").captionPicture, "bmpFAVORITE");
    EXPECT_TRUE(column("PILOT2").combo);
    EXPECT_EQ(column("GEOBITMAP").width, 30);
}

TEST_F(BrowserTest, LayoutsOrderAndSizeTheColumnsAndAreSavedPerFlightClass) {
    // The date named first still comes third; unknown symbols and texts are skipped.
    config->layout = layoutOf({{"FLIGHTDATE", 90}, {"PILOT", 77}, {"NOSUCH", 50}, {"GAIN", 41}, {"AREA", 120},
                               {"GAIN", 52}, {"IGCBITMAP", 90}});
    // This entry names its column by plain text instead of a Symbol, so setup() must pass over it.
    // If it were accepted, WING would stand between FLIGHTDATE and PILOT.
    config->layout.insert(1, QVariant(QVariantList{QStringLiteral("WING"), 60}));
    browser.setup();
    // NR and FAVORITEBITMAP are absent from the layout and still come first, with the date third.
    // After them the usable entries follow in stored order: PILOT, GAIN, AREA, GAIN, then
    // IGCBITMAP at index 7.
    EXPECT_EQ(symbols().mid(0, 7),
              QStringList({"NR", "FAVORITEBITMAP", "FLIGHTDATE", "PILOT", "GAIN", "AREA", "GAIN"}));
    EXPECT_EQ(symbols().at(7), "IGCBITMAP");
    EXPECT_EQ(column("PILOT").width, 77);
    EXPECT_EQ(column("FLIGHTDATE").width, 90);
    // Each GAIN column takes the GAIN pair of its turn; pictures keep their fixed width.
    EXPECT_EQ(column("GAIN").width, 41);
    EXPECT_EQ(column("GAIN", 1).width, 52);
    EXPECT_EQ(column("IGCBITMAP").width, 30);
    EXPECT_EQ(column("GAIN", 1).field.caption, "H&F");

    // Saving stores every column in display order, pictures at 30.
    column("AREA");
    // columns() hands out the live list, so a width written here is what saveLayout stores.
    browser.columns()[browser.columnOf({"AREA"})].width = 133;
    QList<int> order;
    for (int i = 0; i < browser.columns().size(); ++i) order << i;
    // The list holds column indexes in display order. Exchanging positions 3 and 5 shows AREA
    // (index 5) fourth and PILOT (index 3) sixth, so entry 3 of the saved layout must be AREA with
    // its new width of 133.
    std::swap(order[3], order[5]);
    browser.saveLayout(order);
    // All 47 columns are stored, the hidden FLIGHT column among them, although the layout read
    // before named far fewer.
    ASSERT_EQ(config->layout.size(), 47);
    EXPECT_EQ(config->layout.at(3).toList().at(0).value<Symbol>().name, "AREA");
    EXPECT_EQ(config->layout.at(3).toList().at(1).toInt(), 133);
    EXPECT_EQ(config->layout.at(7).toList().at(1).toInt(), 30);
    EXPECT_TRUE(config->layoutFlightJar.isEmpty());
    browser.setup();
    EXPECT_EQ(symbols().at(3), "AREA");
    EXPECT_EQ(column("AREA").width, 133);

    // Reset forgets the stored layout (the box says so once); the next set-up is in table order.
    ui.answers = {1};
    browser.resetLayout();
    EXPECT_TRUE(config->layout.isEmpty());
    EXPECT_EQ(ui.boxes.size(), 1);
    browser.setup();
    // AREA is fourth in table order too, so this line alone would also pass with the old layout.
    // The NATIONBITMAP neighbour and the width other than 133 show that the layout is really gone.
    EXPECT_EQ(symbols().at(3), "AREA");
    EXPECT_EQ(symbols().at(4), "NATIONBITMAP");
    EXPECT_NE(column("AREA").width, 133);

    // The JAR-style class keeps its own layout.
    logbook->setFlightClass("FLIGHTJAR");
    browser.setup();
    browser.columns()[browser.columnOf({"PILOT"})].width = 88;
    QList<int> jarOrder;
    for (int i = 0; i < browser.columns().size(); ++i) jarOrder << i;
    browser.saveLayout(jarOrder);
    EXPECT_EQ(config->layoutFlightJar.size(), 23);
    // Saving under FLIGHTJAR must leave the other class's layout alone, which is still empty after
    // the reset.
    EXPECT_TRUE(config->layout.isEmpty());
}

// The config holds widths for normal mode: a stored 100 is shown as 140 on the tablet, and
// saveLayout has to turn 140 back into 100. If it stored the shown width, the column would grow
// with every save and set-up.
TEST_F(BrowserTest, TabletWidthsAreStoredAsNormalWidths) {
    config->layout = layoutOf({{"PILOT", 100}});
    browser.setTablet(true);
    browser.setup();
    EXPECT_EQ(column("PILOT").width, 140);
    QList<int> order;
    for (int i = 0; i < browser.columns().size(); ++i) order << i;
    // Saved and applied again, the width does not drift.
    for (int round = 0; round < 3; ++round) {
        browser.saveLayout(order);
        browser.setup();
    }
    EXPECT_EQ(column("PILOT").width, 140);
    // The column's index also serves as index into the layout, because the order saved above is
    // the unchanged one.
    EXPECT_EQ(config->layout.at(browser.columnOf({"PILOT"})).toList().at(1).toInt(), 100);
}

// The flights are added as Bert, Anna, Carl, so neither direction of the pilot order matches the
// order of entry. Glyph "5" marks a rising order and "6" a falling one.
TEST_F(BrowserTest, CaptionClicksStackOrdersAndMoveTheSortMark) {
    const auto b = addFlight({2023, 5, 2}, "10:00", "Bert");
    const auto a = addFlight({2023, 5, 3}, "11:00", "Anna");
    const auto c = addFlight({2023, 5, 1}, "09:00", "Carl");
    browser.setup();
    const int pilot = browser.columnOf({"PILOT"});
    const int date = browser.columnOf({"FLIGHTDATE"});
    const int nr = browser.columnOf({"NR"});
    browser.captionClick(pilot);
    EXPECT_EQ(shown(), QList<FlightPtr>({a, b, c}));
    EXPECT_EQ(browser.columns()[pilot].glyph, "5");
    browser.captionClick(pilot);
    EXPECT_EQ(shown(), QList<FlightPtr>({c, b, a}));
    EXPECT_EQ(browser.columns()[pilot].glyph, "6");
    browser.captionClick(pilot);
    EXPECT_EQ(browser.columns()[pilot].glyph, "5");

    // Another column adds its order; back on the first, its order is found and reversed.
    browser.captionClick(date);
    // Rising dates give Carl (1 May), Bert (2 May), Anna (3 May), the same sequence as falling
    // pilots. The flights alone cannot tell the two orders apart, hence the checks of glyphs and
    // order count.
    EXPECT_EQ(shown(), QList<FlightPtr>({c, b, a}));
    EXPECT_EQ(browser.columns()[pilot].glyph, "");
    EXPECT_EQ(browser.server()->orderCount(), 2);
    browser.captionClick(pilot);
    // The pilot order was left rising, so coming back turns it to falling. The count stays at 2
    // because the existing order is reused and no third one is added.
    EXPECT_EQ(browser.server()->orderCount(), 2);
    EXPECT_EQ(browser.columns()[pilot].glyph, "6");
    EXPECT_EQ(browser.columns()[date].glyph, "");
    EXPECT_EQ(shown(), QList<FlightPtr>({c, b, a}));
    // The number column's mark is never touched; picture captions order nothing.
    browser.columns()[nr].glyph = "x";
    browser.captionClick(browser.columnOf({"IGCBITMAP"}));
    // The date click moves the mark, which clears the glyph of the column that had it; the "x"
    // shows that NR is passed over. The count of 2 shows that the picture caption added no order.
    browser.captionClick(date);
    EXPECT_EQ(browser.columns()[nr].glyph, "x");
    EXPECT_EQ(browser.server()->orderCount(), 2);
}

TEST_F(BrowserTest, NewFlightAndMainOrdersAreNewestFirst) {
    const auto early = addFlight({2023, 5, 1}, "09:00");
    const auto late = addFlight({2023, 5, 1}, "15:30");
    const auto next = addFlight({2023, 5, 2}, "08:00");
    browser.setup();
    browser.captionClick(browser.columnOf({"PILOT"}));
    browser.sortNew();
    // The date decides first and the start time breaks the tie: 2 May 08:00 comes before 1 May
    // 15:30, and that before 1 May 09:00.
    EXPECT_EQ(shown(), QList<FlightPtr>({next, late, early}));
    // sortNew drops the orders stacked by caption clicks, here the one for PILOT, and leaves its
    // own as the single one. Its mark sits on column 2, the date.
    EXPECT_EQ(browser.server()->orderCount(), 1);
    EXPECT_EQ(browser.columns()[2].glyph, "6");
    EXPECT_EQ(browser.columns()[browser.columnOf({"PILOT"})].glyph, "");

    browser.restoreMainOrder();
    // Orders are compared by their expression, which shows that the date order is the current one,
    // wherever it stands in the server's list.
    EXPECT_EQ(browser.server()->order(browser.server()->currentOrder()).expression(),
              browser.dateOrder().expression());
    EXPECT_EQ(browser.flight(), next);
    const int orders = browser.server()->orderCount();
    browser.restoreMainOrder();
    // A second call finds the main order in place and adds none, so the list of orders does not
    // grow with repeated calls.
    EXPECT_EQ(browser.server()->orderCount(), orders);
}

TEST_F(BrowserTest, GotoFlightFindsTheVeryObjectOnlyWhenShown) {
    const auto a = addFlight({2023, 5, 1}, "09:00", "Anna");
    const auto b = addFlight({2023, 5, 2}, "09:00", "Bert");
    browser.setup();
    // Starting from the first row, which is Anna's flight, makes sure that finding Bert's really
    // moves the current row.
    browser.server()->goTop();
    EXPECT_TRUE(browser.gotoFlight(b));
    EXPECT_EQ(browser.flight(), b);
    // An equal copy is not the flight.
    auto copy = std::make_shared<Flight>(*a);
    // The search compares object identity, not contents. A failed search returns false and leaves
    // the current row where it was.
    EXPECT_FALSE(browser.gotoFlight(copy));
    EXPECT_EQ(browser.flight(), b);
    ASSERT_TRUE(browser.setFilter(RowFilter::compare({"PILOT"}, RowFilter::Op::Equal, QStringLiteral("Bert"))));
    // Anna's flight is still in the logbook but filtered out, and that counts as not found.
    EXPECT_FALSE(browser.gotoFlight(a));
    EXPECT_EQ(browser.flight(), b);
}

TEST_F(BrowserTest, EmptyLogbookHasNoCurrentFlight) {
    browser.setup();
    // Without rows flight() returns null, so callers have to check it before use.
    EXPECT_EQ(browser.flight(), nullptr);
    EXPECT_EQ(browser.visibleCount(), 0);
    EXPECT_EQ(browser.noRecordInfo(), properPdbTxt(10056));
}

TEST_F(BrowserTest, FavouritesOnlyKeepsTheUserFilter) {
    const auto a = addFlight({2023, 5, 1}, "09:00", "Anna");
    const auto b = addFlight({2023, 5, 2}, "09:00", "Anna");
    const auto c = addFlight({2023, 5, 3}, "09:00", "Bert");
    b->setFavorite(true);
    c->setFavorite(true);
    browser.setup();
    const int favourite = browser.columnOf({"FAVORITEBITMAP"});
    // A click on this caption switches the favourites filter instead of sorting, and the caption
    // picture follows the state.
    browser.captionClick(favourite);
    EXPECT_TRUE(browser.favoritesOnly());
    EXPECT_EQ(browser.columns()[favourite].captionPicture, "BMPFAVORITE");
    EXPECT_EQ(shown(), QList<FlightPtr>({b, c}));
    browser.setFilter(RowFilter::compare({"PILOT"}, RowFilter::Op::Equal, QStringLiteral("Anna")));
    // Both conditions must hold: Anna's first flight is no favourite and Bert's has the wrong
    // pilot, so one flight is left.
    EXPECT_EQ(shown(), QList<FlightPtr>({b}));
    browser.captionClick(favourite);
    EXPECT_EQ(browser.columns()[favourite].captionPicture, "BMPFAVORITEOFF");
    // Switching favourites off brings the pilot filter back on its own, so it must be kept apart
    // from the favourites condition.
    EXPECT_EQ(shown(), QList<FlightPtr>({a, b}));
    // An empty filter with favourites on shows the favourites.
    browser.setFavoritesOnly(true);
    browser.setFilter({});
    EXPECT_EQ(shown(), QList<FlightPtr>({b, c}));
    // clearFilter removes the user's filter but leaves favourites only switched on, as setting an
    // empty filter does.
    browser.clearFilter();
    EXPECT_EQ(shown(), QList<FlightPtr>({b, c}));
    EXPECT_EQ(host.statusTexts.last(), pdbTxt(12619));
}

TEST_F(BrowserTest, MenuConditionsFollowTheCurrentFlightAndTheClipboard) {
    const auto plain = addFlight({2023, 5, 1}, "09:00");
    const auto withFiles = addFlight({2023, 5, 2}, "09:00");
    withFiles->setIgc("A.IGC");
    withFiles->setKml("A.KML");
    browser.setup();
    // Collects the names of the conditions that hold, in the order the browser gives them, so the
    // comparisons below check that order as well.
    const auto conditions = [this] {
        QStringList on;
        for (const auto& [name, state] : browser.menuConditions())
            if (state) on << name;
        return on;
    };
    browser.server()->goTop();
    EXPECT_EQ(conditions(), QStringList({"NOCLIPBOARD"}));
    browser.gotoFlight(withFiles);
    // Names alone are not files.
    EXPECT_EQ(conditions(), QStringList({"NOCLIPBOARD"}));
    QFile igc(folder + "A.IGC");
    ASSERT_TRUE(igc.open(QIODevice::WriteOnly));
    igc.close();
    // The file alone changes the answer, with no move to another row: the disk is looked at when
    // the conditions are asked for. KML stays off because no A.KML is created.
    EXPECT_EQ(conditions(), QStringList({"NOCLIPBOARD", "IGC"}));
    browser.setFlightInBuffer(plain);
    // Once a flight is in the buffer, CLIPBOARD takes the place of NOCLIPBOARD. The buffered
    // flight need not be the current one.
    EXPECT_EQ(conditions(), QStringList({"CLIPBOARD", "IGC"}));
    EXPECT_GT(host.menuRefreshes, 0);
}

TEST_F(BrowserTest, OnlyTrackFilesOfTheFlightFolderAreOpened) {
    QStringList opened;
    // Stands in for the desktop and notes each path it is given. It holds the local list by
    // reference, so it has to be replaced before the list goes out of scope.
    setUrlOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    const auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    ASSERT_TRUE(write(folder + "A.IGC"));
    ASSERT_TRUE(write(folder + "A.kml"));
    // The script really exists, so its refusal further down comes from the file type and not from
    // a missing file.
    ASSERT_TRUE(write(folder + "A.sh"));
    ASSERT_TRUE(write(dataDir() + "B.IGC"));
    EXPECT_TRUE(browser.shellOpenFile("A.IGC", folder));
    keys.shift = true;  // the desktop's choice of program
    EXPECT_TRUE(browser.shellOpenFile(folder + "A.kml"));
    keys.shift = false;
    EXPECT_FALSE(browser.shellOpenFile("A.sh", folder));          // no track file
    EXPECT_FALSE(browser.shellOpenFile("../B.IGC", folder));      // outside the flight files
    EXPECT_FALSE(browser.shellOpenFile("MISSING.IGC", folder));   // a missing file does nothing
    EXPECT_FALSE(browser.shellOpenFile({}, folder));
    // Two entries, in call order, show that none of the refused calls reached the opener. Paths
    // arrive in canonical form, and the lower-case ending of A.kml is accepted like the upper-case
    // one of A.IGC.
    EXPECT_EQ(opened, QStringList({QFileInfo(folder + "A.IGC").canonicalFilePath(),
                                   QFileInfo(folder + "A.kml").canonicalFilePath()}));

    // A desktop without a program for IGC files: the pilot is told, with the file's place.
    setUrlOpener([](const QUrl&) { return false; });
    const qsizetype before = ui.boxes.size();
    // The result stays true although the opener reports failure: the file was accepted, and the
    // message box carries the news that no program took it.
    EXPECT_TRUE(browser.shellOpenFile("A.IGC", folder));
    ASSERT_EQ(ui.boxes.size(), before + 1);
    EXPECT_EQ(ui.boxes.last().text,
              pdbTxt2(49230, "IGC", QDir::toNativeSeparators(QFileInfo(folder + "A.IGC").canonicalFilePath())));
    setUrlOpener({});
}

}  // namespace
}  // namespace vs
