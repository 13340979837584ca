// The place grid: its item and selection interface over the row model, the distance order,
// the count boxes, the compound cells and their colours.

#include <QPainter>

#include "ui/small_controls.h"
#include "windows/placeviews/place_cell.h"
#include "windows/placeviews/place_grid_delegate.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

class GridTest : public PlaceViewsTest {
protected:
    GridTest() {
        // Names in the order the rows are built: A ... E, one kilometre apart to the north.
        for (int i = 0; i < 5; ++i)
            global->locations.append(place(QString(QChar('A' + i)), 47 + i * 0.01, 11));
    }
};

TEST_F(GridTest, ItemInterfaceOfAnEmptyGrid) {
    auto g = grid(false);
    EXPECT_EQ(g->itemCount(), 0);
    EXPECT_EQ(g->firstSelected(), 0);
    EXPECT_EQ(g->currentItemNo(), 0);
    EXPECT_EQ(g->getItemValue(0), nullptr);
    EXPECT_EQ(g->currentItem(), QString());
}

TEST_F(GridTest, ValuesSelectionAndComparison) {
    auto g = grid();
    ASSERT_EQ(g->itemCount(), 5);
    g->setCurrentItemNo(2);
    EXPECT_EQ(g->getItemValue(0)->name, QStringLiteral("B"));
    EXPECT_EQ(g->getItemValue(4)->name, QStringLiteral("D"));
    EXPECT_EQ(g->currentItemNo(), 2);  // reading a value does not move the current row
    // With nothing chosen the current row is the chosen one; a choice made stays.
    EXPECT_TRUE(g->compareSelection({2}));
    g->clearSelection();
    g->selectItem(3);
    g->setCurrentItemNo(1);
    EXPECT_TRUE(g->compareSelection({3}));
    g->selectItem(5);
    g->deselectItem(3);
    EXPECT_TRUE(g->compareSelection({5}));
    EXPECT_FALSE(g->compareSelection({5, 3}));
    EXPECT_EQ(g->adapter()->lastSelected(), 5);
    g->clearSelection();
    EXPECT_EQ(g->adapter()->lastSelected(), 0);
    g->setCurrentItem(g->getItemValue(3)->waypointName().toLower());  // the instrument name, any case
    EXPECT_EQ(g->currentItemNo(), 3);
    g->selectItem(1);
    g->setCurrentItem(QString());
    EXPECT_EQ(g->currentItemNo(), 0);
    EXPECT_EQ(g->selectedCount(), 0);
}

TEST_F(GridTest, NextUnselectedRecordAsShown) {
    auto g = grid();
    g->setCurrentItemNo(3);
    g->selectItem(3);
    g->selectItem(4);
    EXPECT_EQ(g->getNextUnselectedRecNo(), 5);
    g->selectItem(5);
    EXPECT_EQ(g->getNextUnselectedRecNo(), 2);
    g->markAllSuper();
    EXPECT_EQ(g->getNextUnselectedRecNo(), 0);
    // In the distance order from E the walk goes down the shown rows: E, D, C, B, A.
    g->clearSelection();
    g->setCurrentItemNo(5);
    g->adapter()->sortFromLocation(QString());
    ASSERT_EQ(shownNames(*g), (QStringList{"E", "D", "C", "B", "A"}));
    const int d = g->adapter()->moveToLocation(global->locations.at(3), false);
    g->selectItem(d);
    EXPECT_EQ(g->getItemValue(g->getNextUnselectedRecNo())->name, QStringLiteral("C"));
}

TEST_F(GridTest, DeletingRowsKeepsThePlaces) {
    auto g = grid();
    g->setCurrentItemNo(5);
    g->deleteItem(5);
    EXPECT_EQ(g->itemCount(), 4);
    EXPECT_EQ(g->currentItemNo(), 0);  // the last row went: none is current
    EXPECT_EQ(global->count(), 5);
    g->setCurrentItemNo(2);
    g->deleteItem(2);
    EXPECT_EQ(g->getItemValue(0)->name, QStringLiteral("C"));  // the next row
}

TEST_F(GridTest, DistanceOrderAndItsReset) {
    auto g = grid();
    g->setCurrentItemNo(3);
    g->adapter()->sortFromLocation(QStringLiteral("N"));
    EXPECT_TRUE(g->distanceOrder());
    EXPECT_EQ(shownNames(*g), (QStringList{"C", "D", "E", "B", "A"}));
    EXPECT_EQ(g->getItemValue(0)->name, QStringLiteral("C"));
    // A RESET re-uses the rows: the reference first, the others in their earlier order.
    g->adapter()->sortFromLocation(QStringLiteral("RESET"));
    EXPECT_FALSE(g->distanceOrder());
    EXPECT_EQ(shownNames(*g), (QStringList{"C", "A", "B", "D", "E"}));
}

TEST_F(GridTest, SortCommandSkipsOneReset) {
    auto g = grid();
    g->setCurrentItemNo(1);
    owner.mode = QString();
    g->runCommand(QStringLiteral("SortFromLocationN"));
    EXPECT_EQ(owner.mode, QStringLiteral("N"));
    g->adapter()->sortFromLocation(QStringLiteral("RESET"));  // the automatic sort: skipped
    EXPECT_TRUE(g->distanceOrder());
    g->runCommand(QStringLiteral("SORTFROMLOCATIONRESET"));
    EXPECT_FALSE(g->distanceOrder());
    // Without a current place nothing happens.
    g->setCurrentItemNo(0);
    g->adapter()->sortFromLocation(QStringLiteral("S"));
    EXPECT_FALSE(g->distanceOrder());
}

TEST_F(GridTest, MoveToLocationAndHome) {
    auto g = grid();
    g->selectItem(2);
    EXPECT_EQ(g->adapter()->moveToLocation(place("X", 1, 1), false), 6);
    EXPECT_EQ(g->selectedCount(), 1);  // nothing changed
    EXPECT_EQ(g->adapter()->moveToLocation(place("D", 47.03, 11), true), 4);
    // The place moved to is current and the one chosen.
    EXPECT_EQ(g->selectedCount(), 1);
    EXPECT_TRUE(g->isSelected(4));
    EXPECT_EQ(g->currentItemNo(), 4);
    g->adapter()->enableHome();
    // The settings keep the home in degrees.
    EXPECT_DOUBLE_EQ(currentConfig()->homeBreite, 47.03);
    EXPECT_DOUBLE_EQ(currentConfig()->homeLaenge, 11);
    ASSERT_EQ(ui.boxes.size(), 1);
    // An airspace cannot be home: nothing changes, nothing is shown.
    global->locations.append(airspace("CTR", "CTR", 47, 11, 47.1, 11.1));
    g->adapter()->getContents();
    g->adapter()->moveToLocation(global->locations.last(), false);
    g->adapter()->enableHome();
    EXPECT_DOUBLE_EQ(currentConfig()->homeBreite, 47.03);
    EXPECT_EQ(ui.boxes.size(), 1);
    g->setCurrentItemNo(1);
    g->adapter()->moveToHome();
    EXPECT_EQ(g->getItemValue(0)->name, QStringLiteral("D"));
    EXPECT_EQ(owner.autoSorts, 1);
    g->adapter()->disableHome();
    EXPECT_EQ(currentConfig()->homeBreite, 0);
    g->adapter()->moveToHome();
    EXPECT_EQ(owner.autoSorts, 2);
}

TEST_F(GridTest, CountBoxesAlongTheTopEdge) {
    const CountBoxLayout l = countBoxLayout(QRect(0, 0, 300, 200));
    EXPECT_EQ(l.grid, QRect(0, 16, 300, 184));
    EXPECT_EQ(l.boxes[0], QRect(0, 0, 100, 16));
    EXPECT_EQ(l.boxes[1], QRect(99, 0, 100, 16));
    EXPECT_EQ(l.boxes[2], QRect(198, 0, 103, 16));

    global->locations.append(airspace("CTR", "CTR", 47, 11, 47.1, 11.1));
    auto g = grid();
    g->adapter()->setLocationFilter(QStringLiteral(",S,"));
    g->adapter()->getContents();
    g->selectItem(1);
    g->updateCaption();
    const QList<SingleLineEditRo*> boxes = g->countBoxes();
    EXPECT_EQ(boxes.at(0)->text(), QStringLiteral("1 ") + pdbTxt(98860) + QStringLiteral(" 6"));
    EXPECT_EQ(boxes.at(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(boxes.at(2)->text(), QStringLiteral("6"));
    EXPECT_EQ(boxes.at(2)->toolTip(), QStringLiteral("in all, incl. overlays: 6"));

    // Words longer than a third ("0 au-dessus de 6" in French, here a narrow list) take room
    // from the two number boxes, down to a sixth each, instead of losing their beginning.
    const CountBoxLayout wide = countBoxLayout(QRect(0, 0, 300, 200), 400);
    EXPECT_EQ(wide.boxes[0], QRect(0, 0, 200, 16));
    EXPECT_EQ(wide.boxes[1], QRect(199, 0, 50, 16));
    EXPECT_EQ(wide.boxes[2], QRect(248, 0, 53, 16));
    g->setViewGeometry(QRect(0, 0, 120, 300));
    EXPECT_GE(boxes.at(0)->width(), boxes.at(0)->fontMetrics().horizontalAdvance(boxes.at(0)->text()));
    EXPECT_GE(boxes.at(1)->width(), 120 / 6 - 1);
    EXPECT_EQ(boxes.at(0)->cursorPosition(), 0);
}

TEST_F(GridTest, CellsOfPlacesAndAirspaces) {
    const CellMeasures m{300, 20, 0};
    auto plain = place("Kössen", 47.6, 12.4, 930);
    QList<CellPart> parts = bezeichnungCell(*plain, 0, m);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts.at(0).picture.isNull());  // no country code: no flag
    EXPECT_EQ(parts.at(1).rect, QRect(0, 0, 12, 20));
    EXPECT_EQ(parts.at(2).text, QStringLiteral("Kössen"));
    EXPECT_EQ(parts.at(2).font, QStringLiteral("FONTMEDIUM"));
    EXPECT_EQ(parts.at(2).rect, QRect(12, 0, 300 - 45 - 12, 20));

    auto withArea = place("Unterberg", 47.6, 12.4, 930, "Tirol", "UNT");
    withArea->countryCode = "A";
    parts = bezeichnungCell(*withArea, 112.34 + kOutsideSector, {300, 20, 50});
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts.at(0).picture.symbol, QStringLiteral("BMPDYNFLAGA"));
    EXPECT_EQ(parts.at(2).text, QStringLiteral("Tirol"));
    EXPECT_EQ(parts.at(2).font, QStringLiteral("FONTSMALLBOLD"));
    EXPECT_EQ(parts.at(2).rect, QRect(12, -2, 300 - 45 - 12 - 50, 10));
    EXPECT_EQ(parts.at(3).text, QStringLiteral("Unterberg [") + withArea->waypointName() + QLatin1Char(']'));
    EXPECT_EQ(parts.at(3).colour, QColor(64, 64, 64));
    EXPECT_EQ(parts.at(4).text, QStringLiteral("112.3 km"));
    EXPECT_EQ(parts.at(4).colour, QColor(Qt::red));
    EXPECT_EQ(parts.at(4).rect, QRect(300 - 45 - 50 - 2, 8, 50, 10));

    withArea->invalid = true;
    EXPECT_EQ(bezeichnungCell(*withArea, 0, m).at(3).text,
              QStringLiteral("Unterberg - ") + pdbTxt(10061) + QLatin1Char('!'));

    auto ctr = airspace("Innsbruck", "CTR", 47, 11, 47.1, 11.1);
    parts = bezeichnungCell(*ctr, 0, m);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(1).text, QStringLiteral("CTR, GND-FL100"));
    EXPECT_EQ(parts.at(1).colour, ctr->klasseAlsColor());
    EXPECT_EQ(parts.at(2).rect, QRect(255, 0, 45, 20));

    auto overlayPlace = place("O", 47, 11);
    overlayPlace->setOverlayed(true);
    EXPECT_EQ(routeFlagCell(*overlayPlace, m).at(0).picture.symbol, QStringLiteral("BMPDYNFLAGOVERLAYMARKER"));
    EXPECT_TRUE(routeFlagCell(*plain, m).at(0).picture.isNull());
}

TEST_F(GridTest, ColourConditionsInTheirOrder) {
    auto start = place("S", 47, 11);
    start->start = true;
    EXPECT_EQ(colourCondition(*start).condition, 3);
    start->invalid = true;
    EXPECT_EQ(colourCondition(*start).condition, 1);  // red before yellow
    auto marker = place("T", 47, 11);
    marker->thermal = Thermal::create();
    marker->start = true;
    EXPECT_EQ(colourCondition(*marker).condition, 2);  // grey before yellow
    EXPECT_EQ(colourCondition(*marker).text, QColor(196, 196, 196));
    auto landing = place("L", 47, 11);
    landing->land = true;
    EXPECT_EQ(colourCondition(*landing).background, QColor(160, 255, 160));
    auto special = place("X", 47, 11, 800, {}, "XX");
    EXPECT_EQ(colourCondition(*special).condition, 5);
    EXPECT_EQ(colourCondition(*place("Y", 47, 11)).condition, 0);
}

TEST_F(GridTest, DelegatePaintsConditionAndSelectionColours) {
    global->locations.clear();
    auto landing = place("Landing", 47, 11);
    landing->land = true;
    global->locations = {landing, place("Plain", 47.1, 11), place("Other", 47.2, 11)};
    auto g = grid();
    g->resize(300, 200);
    g->selectItem(3);  // "Other": selected, not current
    g->setCurrentItemNo(1);
    const QImage image = g->viewport()->grab().toImage();
    const auto pixelOf = [&](int record) {
        const QRect r = g->visualRect(g->orderProxy()->mapFromSource(g->rowModel()->index(record - 1, 1)));
        return image.pixelColor(r.right() - 60, r.center().y());
    };
    EXPECT_EQ(pixelOf(1), QColor(160, 255, 160));          // landing green
    EXPECT_EQ(pixelOf(3), selectedRowBackground());       // selected light blue
    EXPECT_EQ(pixelOf(2), g->palette().color(QPalette::Base));
}

// Two lines of text per row: the row is as high as its fonts need, and no line is drawn
// above its row (whose top edge would cut the letters).
TEST_F(GridTest, RowsHoldBothLinesWhole) {
    global->locations = {place("Tegelberg", 47.5, 10.8)};
    global->locations.first()->area = QStringLiteral("Ammergauer Alpen");
    auto g = grid();
    g->resize(300, 200);
    const int line = std::max(QFontMetrics(PlaceGridDelegate::partFont("FONTSMALLBOLD", false)).height(),
                              QFontMetrics(PlaceGridDelegate::partFont("FONTSMALL", false)).height());
    EXPECT_GE(g->rowHeight(0), 2 * line);
    if (const QString folder = qEnvironmentVariable("VS_GRAB_DIR"); !folder.isEmpty())
        g->grab().save(folder + QStringLiteral("/place_rows.png"));
}

TEST_F(GridTest, PartColoursGiveWayWhereTheyCannotBeRead) {
    const QColor classQ(96, 176, 255);
    EXPECT_EQ(readableOn(classQ, selectedRowBackground(), Qt::black), QColor(Qt::black));  // was blue on cyan
    EXPECT_EQ(readableOn(classQ, Qt::white, Qt::black), classQ);
    EXPECT_EQ(readableOn(QColor(64, 64, 64), selectedRowBackground(), Qt::black), QColor(64, 64, 64));
    EXPECT_EQ(readableOn(QColor(Qt::red), QColor(255, 200, 200), Qt::black), QColor(Qt::red));
}

TEST_F(GridTest, ToolTipsComeFromTheOwner) {
    struct TipOwner : RecordingOwner {
        QString cellToolTip(const Location& p) override { return QStringLiteral("tip ") + p.name; }
    } tips;
    LocationListView g(&tips, &window);
    g.adapter()->getContents();
    const QModelIndex i = g.model()->index(0, 1);
    EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), QStringLiteral("tip A"));
}

}  // namespace
}  // namespace vs::test
