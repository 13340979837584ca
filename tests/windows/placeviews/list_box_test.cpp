// The place list box: rows in the order handed over, the distance sort and its reset by
// text, the item interface, the key table, type-ahead over the list's places, the drag that
// starts at once, double clicks, colours of the places' flags and the clipboard poll.

#include <QMimeData>
#include <QTest>

#include "app/language.h"
#include "instruments/drivers/instrument_place.h"
#include "windows/placeviews/upload_list.h"
#include "windows/placeviews/location_list_box.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

// Fixture for a list box over five places, held by the test and also a child of the window. As a
// member of the derived class it is destroyed before the window and owner of the base fixture, so
// the parent finds no child left to delete.
class ListBoxTest : public PlaceViewsTest {
protected:
    ListBoxTest() {
        // The latitude follows the first letter, 0.05 degrees (about 5.6 km) a step: Alpha 47.00,
        // Bravo 47.05, Charlie 47.10, Delta 47.15, Echo 47.20. They are added out of order, so
        // rows by name cannot come from the insertion order, and Delta is locations[0].
        for (const char* n : {"Delta", "Alpha", "Echo", "Charlie", "Bravo"})
            global->locations.append(place(n, 47 + (n[0] - 'A') * 0.05, 11));
        box = std::make_unique<LocationListBox>(&owner, &window);
        box->setGeometry(0, 0, 300, 300);
        box->adapter()->getContents();
    }

    QStringList texts() const {
        QStringList t;
        for (int i = 0; i < box->count(); ++i) t << box->item(i)->text();
        return t;
    }
    // Sends press and release straight to the box, so the tests need neither focus nor a shown
    // window. The text is passed separately because a hand-made event does not derive it from the
    // key code.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QCoreApplication::sendEvent(box.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
        QCoreApplication::sendEvent(box.get(), &release);
    }
    // Takes a number of the item interface, which counts from 1, while the widget's rows count
    // from 0.
    QPoint rowPoint(int item) const { return box->visualItemRect(box->item(item - 1)).center(); }

    std::unique_ptr<LocationListBox> box;
};

TEST_F(ListBoxTest, RowsByNameThenByDistanceAndBackByText) {
    EXPECT_EQ(texts(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    EXPECT_TRUE(box->adapter()->isListBox());
    // From Charlie northwards: Delta and Echo lie north, Alpha and Bravo follow in brackets.
    owner.mode = QString();
    box->setCurrentItemNo(3);
    box->adapter()->runCommand(QStringLiteral("SORTFROMLOCATIONN"));
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(texts().first(), "Charlie");
    EXPECT_TRUE(texts().at(1).startsWith("Delta, 5.6 km")) << texts().at(1).toStdString();
    // Bravo lies 0.05 degrees south of Charlie, against the sort direction, so it comes after Echo
    // although it is nearer: 5.6 km against 11.1 km.
    EXPECT_TRUE(texts().at(3).startsWith("Bravo ( 5.6 km )")) << texts().at(3).toStdString();
    EXPECT_EQ(box->currentLocation()->name, "Charlie");
    EXPECT_EQ(owner.mode, QStringLiteral("N"));
    // The first reset after a sort command is skipped, the second sorts by text.
    box->adapter()->sortFromLocation(QStringLiteral("RESET"));
    EXPECT_TRUE(texts().at(1).startsWith("Delta"));
    box->adapter()->sortFromLocation(QStringLiteral("RESET"));
    // Sorting by text keeps the distances in the rows but drops the brackets of the southern
    // places: Alpha is 0.10 degrees away, so 11.1 km. Charlie, the reference, has no distance and
    // returns to the third row.
    EXPECT_EQ(texts().first(), "Alpha, 11.1 km");
    EXPECT_EQ(texts().at(2), "Charlie");
}

// Item numbers run from 1, and 0 stands for none. The search for an unselected row starts below
// the current one and wraps round: with 2 to 5 selected and 2 current it gives 1, and 0 once row 1
// is selected too.
TEST_F(ListBoxTest, ItemInterface) {
    box->selectItem(2);
    box->selectItem(3);
    box->setCurrentItemNo(2);
    EXPECT_EQ(box->selectedCount(), 2);
    EXPECT_EQ(box->getNextUnselectedRecNo(), 4);
    box->setCurrentItemNo(0);
    EXPECT_EQ(box->getNextUnselectedRecNo(), 1);
    box->selectItem(4);
    box->selectItem(5);
    box->setCurrentItemNo(2);
    EXPECT_EQ(box->getNextUnselectedRecNo(), 1);
    box->selectItem(1);
    EXPECT_EQ(box->getNextUnselectedRecNo(), 0);
    EXPECT_EQ(box->firstSelected(), 1);
    EXPECT_EQ(box->nextSelected(), 2);
    // A number past the end is allowed: it gives no place and counts as not selected.
    EXPECT_FALSE(box->getItemValue(9));
    EXPECT_FALSE(box->isSelected(9));
    box->setCurrentItem(QStringLiteral("echo"));
    EXPECT_EQ(box->currentItemNo(), 5);
    // Takes the row out of the box, while the place stays in the global list.
    box->deleteItem(5);
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(global->count(), 5);
}

TEST_F(ListBoxTest, KeyTableAndTypeAhead) {
    key(Qt::Key_Escape);
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(owner.oks, 1);
    EXPECT_EQ(owner.gets, 1);
    // Taken as a baseline, because the check is that selecting all five rows is reported to the
    // owner once, not once per row.
    const int shown = owner.shown;
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedCount(), 5);
    EXPECT_EQ(owner.shown, shown + 1);
    box->clearSelection();
    box->selectItem(1);
    box->setCurrentItemNo(1);
    key(Qt::Key_Delete);
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(global->count(), 5);

    // Two characters of a burst: one search for both, by area when no name fits.
    global->locations.append(place("Zugspitze", 47.4, 11.0, 0, "Ehrwald"));
    box->adapter()->getContents();
    // Echo fits the E alone but not EH, so the search must wait for the whole burst. The
    // characters collect in upper case in seek() until the input timer expires, which runs the
    // search and empties the buffer.
    key(Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    key(Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
    EXPECT_EQ(box->adapter()->seek(), "EH");
    expire(box->behaviour().inputTimer());
    EXPECT_EQ(box->currentLocation()->name, "Zugspitze");
    EXPECT_EQ(box->adapter()->seek(), QString());
    // Backspace is one more character: nothing begins with it.
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    expire(box->behaviour().inputTimer());
    EXPECT_EQ(box->currentLocation()->name, "Zugspitze");
}

// The owner's dragging flag is the guard here: it must be false for a drag to start, is true while
// startDrag runs and is false again afterwards.
TEST_F(ListBoxTest, DragStartsAtOnceUnlessCtrlOrDragging) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The recording owner stores the flag only if it already holds a value, so without this line
    // setDragging would have no effect.
    owner.drags = false;
    owner.sym = QStringLiteral("DLGLOCATIONS1");
    int drags = 0;
    bool draggingMeanwhile = false;
    // Stands in for the system's drag loop, which would block the test. It takes over the mime
    // data and so has to delete it.
    placeViewsServices().startDrag = [&](QMimeData* data, QWidget*) {
        ++drags;
        draggingMeanwhile = owner.drags.value_or(false);
        delete data;
        return true;
    };
    const auto dragFrom = [&](int item, Qt::KeyboardModifiers m) {
        QTest::mousePress(box->viewport(), Qt::LeftButton, m, rowPoint(item));
        // Built by hand because QTest::mouseMove takes neither buttons nor modifiers, and the box
        // has to see the left button held. The 30 pixels are meant to be clearly more than a
        // click's jitter.
        QMouseEvent move(QEvent::MouseMove, rowPoint(item) + QPoint(0, 30), box->viewport()->mapToGlobal(rowPoint(item)),
                         Qt::NoButton, Qt::LeftButton, m);
        QCoreApplication::sendEvent(box->viewport(), &move);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, m, rowPoint(item) + QPoint(0, 30));
    };
    box->selectItem(2);
    dragFrom(2, Qt::NoModifier);
    EXPECT_EQ(drags, 1);
    // The owner drags while the drag runs, and no longer once it is over.
    EXPECT_TRUE(draggingMeanwhile);
    // Comparing the optional itself also fails if the flag has lost its value.
    EXPECT_EQ(owner.drags, false);
    ASSERT_TRUE(placeClipboard());
    EXPECT_EQ(placeClipboard()->locations.first()->name, "Bravo");
    owner.drags = true;
    dragFrom(3, Qt::NoModifier);  // still dragging (another window's drag)
    EXPECT_EQ(drags, 1);
    owner.drags = false;
    dragFrom(3, Qt::ControlModifier);
    EXPECT_EQ(drags, 1);
}

TEST_F(ListBoxTest, DoubleClickEditsAndFlagsColourRows) {
    int edits = 0;
    // Returning no result leaves the place as it was; the test counts the calls and checks which
    // place is handed over.
    placeViewsServices().editLocation = [&](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        EXPECT_EQ(r.place->name, "Charlie");
        ++edits;
        return std::nullopt;
    };
    box->setCurrentItemNo(3);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    EXPECT_EQ(edits, 1);

    global->locations[0]->invalid = true;  // Delta
    box->adapter()->getContents();
    const int delta = 4;
    // itemValue counts from 0, unlike getItemValue, hence delta - 1. The expected value is the
    // place's own displayRed(), so the test follows that rule instead of repeating it.
    EXPECT_EQ(box->isItemInvalid(box->itemValue(delta - 1)), global->locations[0]->displayRed());
    EXPECT_FALSE(box->isItemInvalid(box->itemValue(0)));
}

TEST_F(ListBoxTest, ClipboardPollOnlyWhenOnline) {
    EXPECT_FALSE(box->behaviour().downloadTimer().isActive());
    placeViewsServices().online = [] { return true; };
    // A second box is needed because the fixture's box was built before the online service was
    // set, and its timer is idle.
    LocationListBox online(&owner, &window);
    EXPECT_TRUE(online.behaviour().downloadTimer().isActive());
    EXPECT_EQ(online.behaviour().downloadTimer().interval(), 1000);
    int reads = 0;
    placeViewsServices().isTopMostWindow = [](PlaceListOwner*) { return true; };
    placeViewsServices().clipboardText = [&] {
        ++reads;
        return QString();
    };
    online.adapter()->setLocationList(LocationList::create());
    // expire() sets the interval to 0 and waits until the handler has run. The handler starts the
    // timer again with its own delay, which ends the wait and leaves the timer active.
    expire(online.behaviour().downloadTimer());
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(online.behaviour().downloadTimer().isActive());  // polls again
}

TEST_F(ListBoxTest, BothViewsGiveThePlacesDialogsPlaceMenu) {
    // The texts are shared by the whole process, so they are saved here and put back at the end
    // for the tests that follow.
    const TextTable saved = currentTexts();
    resetLanguages();
    EXPECT_FALSE(LocationListView::getLocationMenu());  // no language yet
    ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
    // Both menus are built after the language is set. The elements of an initializer list are
    // const, so the unique pointers can be looked at by reference but not moved out.
    for (const std::unique_ptr<Menzul>& menu : {LocationListBox::getLocationMenu(), LocationListView::getLocationMenu()}) {
        ASSERT_TRUE(menu);
        QStringList events;
        for (const auto& [event, item] : menu->itemList()) events << event.toUpper();
        EXPECT_TRUE(events.contains("LOADWAYPOINTLIST")) << events.join(',').toStdString();
        EXPECT_TRUE(events.contains("SELECTOVERLAYS"));
    }
    resetLanguages();
    setCurrentTexts(saved);
}

// The upload list is a thin layer over the adapter: it reads the selection made in the box, with
// the same numbers from 1, and its changes show up in the box.
TEST_F(ListBoxTest, InstrumentsReadTheShownPlacesAndFillTheBox) {
    PlaceUploadList upload(box->adapter());
    EXPECT_EQ(upload.itemCount(), 5);
    box->selectItem(2);
    box->selectItem(4);
    ASSERT_EQ(upload.firstSelected(), 2);
    EXPECT_EQ(upload.itemValue(2)->name(), "Bravo");
    EXPECT_EQ(upload.nextSelected(), 4);
    // 0 ends the walk over the selection, here after rows 2 and 4.
    EXPECT_EQ(upload.nextSelected(), 0);
    ASSERT_TRUE(upload.locationList());
    EXPECT_FALSE(upload.locationList()->route());

    // What an instrument sent, under its labels; the places themselves behind them.
    const LocationPtr sent = place("Sent", 46.5, 10.5);
    upload.fillUsing({{QStringLiteral("001 Sent"), std::make_shared<LocationUploadPlace>(sent)}});
    EXPECT_EQ(texts(), QStringList{"001 Sent"});
    // Compares pointers: the row holds the very place that was sent, not a copy.
    EXPECT_EQ(box->getItemValue(1), sent);
    upload.setCurrentItemNo(1);
    EXPECT_EQ(box->currentItemNo(), 1);

    // Without an adapter the list is empty and has no places, so callers need not test for one
    // first.
    PlaceUploadList none(nullptr);
    EXPECT_EQ(none.itemCount(), 0);
    EXPECT_FALSE(none.locationList());
}

}  // namespace
}  // namespace vs::test
