// The place list paints with the shared colours: a colour put into the cache in
// place of the one the list would make is the one it paints with.

#include "foundation/colours.h"
#include "foundation/named_globals.h"
#include "windows/placeviews/place_cell.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

class CellColoursTest : public PlaceViewsTest {};

TEST_F(CellColoursTest, TheSelectedRowsBackgroundComesFromTheCache) {
    const QColor planted(12, 34, 56);
    addGlobal(colorKey(88, 205, 250), QVariant::fromValue(planted));
    global->locations = {place("Plain", 47.1, 11), place("Other", 47.2, 11)};
    auto g = grid();
    g->resize(300, 200);
    g->setCurrentItemNo(1);
    g->selectItem(2);  // "Other": selected, not current
    const QImage image = g->viewport()->grab().toImage();
    const QRect r = g->visualRect(g->orderProxy()->mapFromSource(g->rowModel()->index(1, 1)));
    EXPECT_EQ(image.pixelColor(r.right() - 60, r.center().y()), planted);
    funGlobal(GlobalAction::Kill, colorKey(88, 205, 250));

    // Asked for the first time, the colour is made from its components and kept.
    EXPECT_EQ(selectedRowBackground(), QColor(88, 205, 250));
    EXPECT_TRUE(isGlobal(colorKey(88, 205, 250)));
    auto marker = place("T", 47, 11);
    marker->thermal = Thermal::create();
    funGlobal(GlobalAction::Kill, colorKey(96, 96, 96));
    EXPECT_EQ(colourCondition(*marker).selectedText, QColor(96, 96, 96));
    EXPECT_TRUE(isGlobal(colorKey(96, 96, 96)));
}

}  // namespace
}  // namespace vs::test
