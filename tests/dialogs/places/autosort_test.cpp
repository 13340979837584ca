// Automatic sorting and going home in the places dialog with its own grid: a place the pilot
// clicks stays chosen through the sort and shows on the map, going home chooses the home
// place and sorts from it only while automatic sorting is on, an automatic sort leaves a
// later "no sorting" command its effect, and the filter lists give the keys back to the grid.

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QTest>

#include "places_fixture.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/sector_sort.h"

namespace vs::test {
namespace {

// Events are handled until the condition holds (FALSE when it never does within 10 s).
bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000) return false;
        QTest::qWait(10);
    }
    return true;
}

class AutoSortTest : public PlacesTest {
protected:
    AutoSortTest() {
        global->locations = {place("Koessen", 47.66, 12.40, 930), place("Unterberg", 47.67, 12.43, 1200),
                             place("Wank", 47.51, 11.14, 1780), place("Tegelberg", 47.57, 10.78, 1720),
                             place("Hochfelln", 47.76, 12.57, 1670)};
    }
    // The dialog on the program's list with a web map that records what it is given.
    std::unique_ptr<DlgLocations> open(bool autoSort, const QString& mode) {
        currentConfig()->autoSort = autoSort;
        auto d = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 800,
                                                QStringLiteral("DLGLOCATIONS"));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        auto fake = std::make_unique<FakeWebMap>(d.get());
        web = fake.get();
        d->setWebMap(std::move(fake));
        d->setMapsActive(true);
        d->fillLocationsFrom(global);
        d->setSortMode(mode);
        d->show();
        return d;
    }
    // The names in the order the grid shows them.
    static QStringList shownOrder(DlgLocations& d) {
        LocationListView* g = d.mainListBox();
        QStringList names;
        for (int r = 0; r < g->orderProxy()->rowCount(); ++r) {
            const QModelIndex i = g->orderProxy()->mapToSource(g->orderProxy()->index(r, PlaceRowModel::kBezeichnung));
            names << g->getItemValue(PlaceRowModel::record(i))->name;
        }
        return names;
    }
    static int rowOf(DlgLocations& d, const QString& name) {
        const QStringList names = shownOrder(d);
        return static_cast<int>(names.indexOf(name));
    }
    // A click on the row of the place, as the pilot makes it.
    static void click(DlgLocations& d, const QString& name) {
        LocationListView* g = d.mainListBox();
        const QModelIndex i = g->orderProxy()->index(rowOf(d, name), PlaceRowModel::kBezeichnung);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(i).center());
    }
    QStringList onMap() const {
        QStringList labels;
        for (const WebMapPlace& p : web->shown) labels << p.label.section(QStringLiteral(" ["), 0, 0);
        return labels;
    }
    static QString chosen(DlgLocations& d) {
        LocationListAdapter* a = d.mainListAdapter();
        if (a->selectedCount() != 1) return QStringLiteral("%1 chosen").arg(a->selectedCount());
        return a->getItemValue(a->firstSelected())->name;
    }

    FakeWebMap* web = nullptr;
};

TEST_F(AutoSortTest, AClickedPlaceStaysChosenThroughTheSortAndShowsOnTheMap) {
    // Two clicks in a row each: in "no sorting" every second sort used to drop the choice.
    for (const QString& mode : {QStringLiteral("X"), QStringLiteral("RESET")}) {
        SCOPED_TRACE(mode.toStdString());
        auto d = open(true, mode);
        const QStringList natural = shownOrder(*d);
        for (const QString& name : {QStringLiteral("Wank"), QStringLiteral("Tegelberg")}) {
            SCOPED_TRACE(name.toStdString());
            web->shown.clear();
            click(*d, name);
            // The selection report (100 ms), then the map (750 ms).
            EXPECT_TRUE(waitUntil([&] { return onMap() == QStringList{name}; })) << onMap().join(",").toStdString();
            EXPECT_EQ(chosen(*d), name);
            EXPECT_EQ(d->mainListAdapter()->getItemValue(0)->name, name);
            // By distance the place itself leads; without sorting the list keeps its order.
            if (mode == QLatin1String("X")) EXPECT_EQ(shownOrder(*d).value(0), name);
            else EXPECT_EQ(shownOrder(*d), natural);
        }
    }
}

TEST_F(AutoSortTest, GoingHomeChoosesTheHomeAndSortsFromItOnlyWithAutoSort) {
    setHomePosition(4751000, 1114000);  // Wank
    {
        auto d = open(true, QStringLiteral("X"));
        click(*d, QStringLiteral("Hochfelln"));
        EXPECT_TRUE(waitUntil([&] { return onMap() == QStringList{"Hochfelln"}; })) << onMap().join(",").toStdString();
        web->shown.clear();
        d->runCommand(QStringLiteral("MoveToHome"));
        EXPECT_EQ(chosen(*d), QStringLiteral("Wank"));
        EXPECT_TRUE(d->mainListBox()->distanceOrder());
        EXPECT_EQ(shownOrder(*d).value(0), QStringLiteral("Wank"));
        EXPECT_TRUE(waitUntil([&] { return onMap() == QStringList{"Wank"}; })) << onMap().join(",").toStdString();
        const QString dir = qEnvironmentVariable("VS_SHOT_DIR");
        if (!dir.isEmpty()) {
            d->resize(1200, 800);
            QCoreApplication::processEvents();
            d->grab().save(dir + QStringLiteral("/places_autosort_home.png"));
            d->sortCombo()->showPopup();
            QCoreApplication::processEvents();
            if (QWidget* popup = d->sortCombo()->view()->window()) popup->grab().save(dir + QStringLiteral("/places_sort_box.png"));
            d->sortCombo()->hidePopup();
        }
    }
    // Automatic sorting off: home is chosen, the list keeps its order.
    auto d = open(false, QStringLiteral("X"));
    d->runCommand(QStringLiteral("MoveToHome"));
    EXPECT_EQ(chosen(*d), QStringLiteral("Wank"));
    EXPECT_FALSE(d->mainListBox()->distanceOrder());
    EXPECT_TRUE(waitUntil([&] { return onMap() == QStringList{"Wank"}; })) << onMap().join(",").toStdString();
}

TEST_F(AutoSortTest, AnAutomaticSortLeavesTheNoSortingCommandItsEffect) {
    auto d = open(true, QStringLiteral("X"));
    click(*d, QStringLiteral("Tegelberg"));
    ASSERT_TRUE(waitUntil([&] { return d->mainListBox()->distanceOrder(); }));
    // Only a sort command makes the next "no sorting" wait once.
    d->runCommand(QStringLiteral("SortFromLocationReset"));
    EXPECT_FALSE(d->mainListBox()->distanceOrder());
    EXPECT_EQ(d->sortMode().value(), QStringLiteral("RESET"));
    EXPECT_EQ(chosen(*d), QStringLiteral("Tegelberg"));
}

TEST_F(AutoSortTest, TheFilterListsGiveTheKeysBackToTheGrid) {
    auto d = open(false, QStringLiteral("RESET"));
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    for (QComboBox* list : {d->locationFilterCombo(), d->airspaceFilterCombo()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->setFocus();
        ASSERT_TRUE(waitUntil([list] { return list->hasFocus(); }));
        list->setCurrentIndex(2);
        emit list->activated(2);
        EXPECT_TRUE(waitUntil([&] { return d->mainListBox()->hasFocus(); }));
    }
}

TEST_F(AutoSortTest, TheSortBoxShowsEachDirectionsPicture) {
    auto d = open(false, QStringLiteral("RESET"));
    ASSERT_EQ(d->sortCombo()->count(), 10);
    for (int i = 0; i < d->sortCombo()->count(); ++i)
        EXPECT_FALSE(d->sortCombo()->itemIcon(i).isNull()) << d->sortCombo()->itemData(i).toString().toStdString();
    EXPECT_EQ(d->sortCombo()->iconSize(), QSize(16, 16));
}

}  // namespace
}  // namespace vs::test
