// Overlay places in the views: shown and counted with the list, chosen on and off in the
// adapter's own copy of the overlay table, edited as copies, never deleted from their
// overlay, copied out of a selection, and asked about before an export.

#include <QFileInfo>

#include "foundation/paths.h"
#include "foundation/whole_file.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

// An overlay that reports itself as loaded and hands out the same list each time, so tests can
// compare its places by pointer.
class FakeOverlay : public PlaceOverlay {
public:
    bool initialized() override { return true; }
    std::shared_ptr<LocationList> locationList() override { return list; }
    LocationListPtr list = LocationList::create();
};

// One own place and one overlay place. The order matters: the overlay service must be set before
// getOverlays asks for it, and the grid is filled last. The grid is declared last too, so it is
// destroyed before the overlay and its entry.
class OverlaysTest : public PlaceViewsTest {
protected:
    OverlaysTest() {
        auto p = place("Ov", 47.5, 11.5, 900, "Overlay");
        p->overlayId = QStringLiteral("OV1");  // as the overlay's reader numbers its places
        overlay->list->locations = {p};
        entry->overlay = overlay;
        entry->enabled = true;
        placesServices().overlays = [this] { return OverlayEntries{entry}; };
        global->locations = {place("Own", 47.0, 11.0)};
        global->getOverlays(false);
        g = grid();
    }
    LocationPtr overlayPlace() const { return overlay->list->locations.first(); }
    // Finds the row by pointer, so an edited copy with the same name is not taken for the
    // overlay's place. It starts at 1 because 0 would read the current row; a result of 0 means
    // not shown.
    int rowOf(const LocationPtr& p) const {
        for (int n = 1; n <= g->itemCount(); ++n)
            if (g->getItemValue(n) == p) return n;
        return 0;
    }

    std::shared_ptr<FakeOverlay> overlay = std::make_shared<FakeOverlay>();
    OverlayEntryPtr entry = std::make_shared<OverlayEntry>();
    std::unique_ptr<LocationListView> g;
};

TEST_F(OverlaysTest, ShownCountedAndChosenInTheAdaptersCopy) {
    EXPECT_EQ(g->itemCount(), 2);
    EXPECT_EQ(g->adapter()->extendedCount(), 2);
    ASSERT_GT(rowOf(overlayPlace()), 0);

    // Plays the selection dialog: it switches the entries off in the table it is given and accepts
    // with true. The overlay's place then leaves both the rows and the extended count, 2 to 1.
    placeViewsServices().chooseOverlays = [](OverlayEntries& entries) {
        for (const OverlayEntryPtr& e : entries) e->enabled = false;
        return true;
    };
    g->selectOverlays();
    EXPECT_EQ(g->itemCount(), 1);
    EXPECT_EQ(g->adapter()->extendedCount(), 1);
}

TEST_F(OverlaysTest, EditedAsACopyAndNeverDeletedFromTheOverlay) {
    LocationPtr edited;
    placeViewsServices().editLocation = [&](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        edited = r.place;
        // Changes the place it was handed. The overlay's own height stays at 900, so the copy must
        // be made before the editor is called, not when its result is stored.
        r.place->hoehe = 1000;
        return PlaceEditResult{r.place, true};
    };
    g->setCurrentItemNo(rowOf(overlayPlace()));
    g->adapter()->edit();
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, overlayPlace());
    EXPECT_EQ(overlayPlace()->hoehe, 900);
    EXPECT_TRUE(global->locations.contains(edited));

    // Drops what the edit may have left selected, so that remove() acts on the overlay's row
    // alone.
    g->clearSelection();
    g->selectItem(rowOf(overlayPlace()));
    g->adapter()->remove();
    EXPECT_EQ(rowOf(overlayPlace()), 0);
    EXPECT_EQ(overlay->list->count(), 1);
}

TEST_F(OverlaysTest, SelectionListsAndExportAskAboutOverlayPlaces) {
    g->markAllSuper();
    const LocationListPtr copies = g->adapter()->currentSelectionAsLocationList();
    ASSERT_EQ(copies->count(), 2);
    for (const LocationPtr& p : copies->locations) {
        EXPECT_FALSE(p->overlayed());
        EXPECT_NE(p, overlayPlace());
    }
    // Unlike the current selection, which is handed out as copies, the last selection gives the
    // overlay's place itself.
    g->adapter()->updateLastSelection();
    EXPECT_TRUE(g->adapter()->lastSelectionAsLocationList()->locations.contains(overlayPlace()));

    // The export asks; No leaves the overlay's place out.
    ui.choices = {6};  // CUP
    ui.answers = {7};
    ui.fileNames = {folder.file("Mixed.cup")};
    g->adapter()->saveAs(false, true, true, false);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.first().caption, "Overlay export");
    ASSERT_TRUE(QFileInfo::exists(folder.file("Mixed.cup")));
    const QByteArray written = file2String(folder.file("Mixed.cup"));
    EXPECT_TRUE(written.contains("Own"));
    // The closing quote ties the check to the name: "Ov" alone would also match the area
    // "Overlay".
    EXPECT_FALSE(written.contains("Ov\""));
}

}  // namespace
}  // namespace vs::test
