// The places dialog's menu bar and toolbar with their item groups, the commands they
// carry, the renaming of a dialog on a file list, the planner's address, clearing the
// list, files arriving in the download folder, and the dialog opened for a flight.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QToolBar>

#include "app/language.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/places_entry.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "dialogs/places/web_map_surface.h"
#include "places_fixture.h"
#include "ui/menus/menu_object.h"
#include "ui/window_manager.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::test {
namespace {

// Drives the places dialog from menu commands, key events and direct calls, on small lists built
// in memory. The fixture fills the global list with three places; open() puts a dialog on that
// list or on a given one, and action() finds a menu item by its object name so that a test can
// trigger it or read its state. Each dialog is entered in the named globals under its symbol. Two
// dialogs alive at the same time are therefore given different symbols, and a symbol is used again
// after its former holder is destroyed.
class MenuTest : public PlacesTest {
protected:
    MenuTest() {
        setLanguage(QStringLiteral("ENGLISH"));
        // The base constructor has already made this list the global one, so filling it is enough.
        // Tests rely on the order: index 0 is Koessen, 1 Unterberg, 2 Wank.
        global->locations = {place("Koessen", 47.66, 12.4, 930), place("Unterberg", 47.67, 12.43, 1200),
                             place("Wank", 47.5, 11.1, 1780)};
    }
    // A null list means the global one. The caller owns the dialog, and destroying it also frees
    // its symbol for the next one.
    std::unique_ptr<DlgLocations> open(LocationListPtr list = nullptr, const QString& sym = QStringLiteral("DLGLOCATIONS")) {
        auto d = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 900, sym);
        // The unique_ptr is the owner. With delete-on-close left on, closing the dialog by Escape
        // would free it and the pointer would later free it a second time.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->fillLocationsFrom(list ? list : global);
        return d;
    }
    // Compares object names without regard to case and returns null when no item matches, so a
    // caller that uses the result directly needs the name to exist in the menu.
    static QAction* action(DlgLocations& d, const QString& event) {
        for (QAction* a : d.menu()->itemActions())
            if (a->objectName().compare(event, Qt::CaseInsensitive) == 0) return a;
        return nullptr;
    }
    LocationListPtr routeFile() {
        auto file = LocationList::create();
        file->setFullPath(QStringLiteral("/tmp/route.wpt"));
        // Gives P1, P2 and P3 at latitudes 47.1, 47.2 and 47.3. Each place goes into the list
        // first and is then added to the route from there.
        for (int i = 1; i <= 3; ++i) {
            file->locations.append(place(QStringLiteral("P%1").arg(i), 47.0 + i * 0.1, 11.0));
            file->addRoutePoint(*file->locations.last());
        }
        return file;
    }
};

TEST_F(MenuTest, TheMapWithoutAPlaceSaysSoInThePilotsLanguage) {
    const QList<std::pair<QString, QString>> table = {
        {"ENGLISH", "No place selected."}, {"FRENCH", "Aucun lieu sélectionné."}, {"GERMAN", "Kein Ort ausgewählt!"}};
    for (const auto& [language, text] : table) {
        // A failed switch ends the test here, since the text comparison would otherwise run
        // against the previous language.
        ASSERT_TRUE(setLanguage(language));
        EXPECT_TRUE(noLocationText().contains(text)) << noLocationText().toStdString();
    }
    setLanguage(QStringLiteral("ENGLISH"));
}

TEST_F(MenuTest, MenuBarAndToolbarSitAboveTheControls) {
    auto d = open();
    ASSERT_TRUE(d->menu());
    ASSERT_TRUE(d->menuBar());
    ASSERT_TRUE(d->toolbar());
    EXPECT_FALSE(d->menuBar()->actions().isEmpty());
    const int top = d->menuBar()->height() + d->toolbar()->height();
    EXPECT_GT(top, 0);
    // QRect::bottom() is the last row inside the rectangle, hence the +1: a menu bar 20 pixels
    // high at y 0 has bottom 19, and the toolbar starts at 20.
    EXPECT_EQ(d->toolbar()->geometry().top(), d->menuBar()->geometry().bottom() + 1);
    // The map begins exactly 22 pixels under the two bars. The grid may begin lower, and the sort
    // box may already use the strip between.
    EXPECT_EQ(d->mapRect().top(), top + 22);
    EXPECT_GE(d->gridRect().top(), top + 22);
    EXPECT_GE(d->sortCombo()->geometry().top(), top);
}

// The first dialog has a list without a route and the default services; the second has a route and
// a connection. Items for saving a route and for saving an area are enabled in opposite cases.
TEST_F(MenuTest, ItemGroupsFollowTheRouteAndTheConnection) {
    auto d = open();
    ASSERT_TRUE(action(*d, "SaveAsRoute"));
    EXPECT_FALSE(action(*d, "SaveAsRoute")->isEnabled());
    EXPECT_TRUE(action(*d, "SaveAsArea")->isEnabled());
    EXPECT_TRUE(action(*d, "LocationFilter_None")->isEnabled());
    EXPECT_FALSE(action(*d, "pshROZuriziz")->isEnabled());
    EXPECT_TRUE(action(*d, "New")->isEnabled());  // no group: always

    // Set before the second dialog is built, so the item states worked out while it opens already
    // see the connection. The fixture replaces the services for the next test.
    placeViewsServices().online = [] { return true; };
    auto r = open(routeFile(), QStringLiteral("DLGLOCATIONS1"));
    EXPECT_TRUE(action(*r, "SaveAsRoute")->isEnabled());
    EXPECT_FALSE(action(*r, "SaveAsArea")->isEnabled());
    EXPECT_FALSE(action(*r, "LocationFilter_None")->isEnabled());
    EXPECT_TRUE(action(*r, "pshROZuriziz")->isEnabled());
}

TEST_F(MenuTest, ChosenItemsRunTheirCommands) {
    auto d = open();
    action(*d, "LocationFilter_None")->trigger();
    // The filter text keeps a comma on both sides of each letter, so an empty choice is a single
    // comma and not an empty string.
    EXPECT_EQ(d->locationFilterText(), QStringLiteral(","));
    action(*d, "LocationFilter_All")->trigger();
    EXPECT_EQ(d->locationFilterText(), QStringLiteral(",S,L,B,O,W,T,"));
    // A command no receiver knows does nothing.
    EXPECT_FALSE(d->runCommand(QStringLiteral("NoSuchCommand")));
    // The route list's own commands do nothing when they do not come from it.
    EXPECT_TRUE(d->runCommand(QStringLiteral("SeekInLocationList")));
}

TEST_F(MenuTest, DialogOnAFileListTakesTheFirstFreeNumberedName) {
    auto g = open();
    g->updateControls();
    EXPECT_EQ(g->symName_(), QStringLiteral("DLGLOCATIONS"));  // the program's list keeps it
    // The symbol must be free again before the next dialog is opened under the same one.
    g.reset();

    // Occupies number 1 by hand, so the search for a free name has to go on to 2.
    addGlobal(QStringLiteral("DLGLOCATIONS1"), QVariant(1));
    auto f = open(routeFile());
    f->updateControls();
    EXPECT_EQ(f->symName_(), QStringLiteral("DLGLOCATIONS2"));
    // Renaming moves the entry: the old symbol is gone and the new one leads to the same dialog.
    EXPECT_FALSE(isGlobal(QStringLiteral("DLGLOCATIONS")));
    EXPECT_EQ(getGlobal(QStringLiteral("DLGLOCATIONS2")).value<QObject*>(), f.get());
    // A second update must not count the dialog's own entry as taken, which would push it on to
    // number 3.
    f->updateControls();
    EXPECT_EQ(f->symName_(), QStringLiteral("DLGLOCATIONS2"));  // keeps its number
    f.reset();
    EXPECT_FALSE(isGlobal(QStringLiteral("DLGLOCATIONS2")));
    // No dialog owns this entry, so nothing else removes it; left behind, it would shift the
    // numbering in later tests.
    killGlobal(QStringLiteral("DLGLOCATIONS1"));
}

TEST_F(MenuTest, EscapeClosesTheDialog) {
    auto d = open(routeFile(), QStringLiteral("DLGLOCATIONS2"));
    d->show();
    ASSERT_TRUE(d->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack can be sent
    // twice.
    QCoreApplication::sendEvent(d.get(), &escape);
    EXPECT_FALSE(d->isVisible());
    // Escape in the grid closes it as well.
    d->show();
    // Goes to the focus proxy if the grid has one, because that is the widget which would receive
    // real key presses.
    QCoreApplication::sendEvent(d->mainListBox()->focusProxy() ? d->mainListBox()->focusProxy() : d->mainListBox(), &escape);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(MenuTest, GlobalListOpenedAsksTheDialogGroup) {
    // Locals are destroyed in reverse order, so the window outlives the manager that points to it,
    // and the manager outlives the dialogs.
    QWidget mainWindow;
    WindowManager manager(&mainWindow);  // the registry the dialogs join
    auto f = open(routeFile(), QStringLiteral("DLGLOCATIONS1"));
    EXPECT_FALSE(DlgLocations::globalListOpened());
    auto g = open();
    EXPECT_TRUE(DlgLocations::globalListOpened());
    g.reset();
    EXPECT_FALSE(DlgLocations::globalListOpened());
    f.reset();
}

// The check box writes to the current config when its dialog shows the global list. The later
// false from the file list's dialog must leave the stored true as it is.
TEST_F(MenuTest, AutoSortOfTheProgramsListIsRemembered) {
    auto d = open();
    d->autoSortCheck()->setChecked(true);
    EXPECT_TRUE(currentConfig()->autoSort);
    auto f = open(routeFile(), QStringLiteral("DLGLOCATIONS1"));
    f->autoSortCheck()->setChecked(false);
    EXPECT_TRUE(currentConfig()->autoSort);  // a file list's choice is its own
}

TEST_F(MenuTest, PlannerAddressIsTheBuiltInPageOrThePilotsPlannerAtThePlace) {
    placeViewsSettings().plannerAddress = QStringLiteral("https://example.org/rozuriziz");
    // With no planner of the pilot's own set, the place does not enter the address; the page gets
    // just the fixed query.
    EXPECT_EQ(DlgLocations::plannerAddressFor(global->locations.first()),
              QStringLiteral("https://example.org/rozuriziz?getgpx=Volatiscriptor"));
    currentConfig()->rozurizizStandardUrl = QStringLiteral("https://planner.example/");
    // The stored integers are turned back into degrees with six decimals: 4766000 becomes
    // 47.660000. Without a place, as below, the address stays bare.
    EXPECT_EQ(DlgLocations::plannerAddressFor(global->locations.first()),
              QStringLiteral("https://planner.example/?c=47.660000,12.400000&z=11"));
    EXPECT_EQ(DlgLocations::plannerAddressFor(nullptr), QStringLiteral("https://planner.example/"));
    placeViewsSettings().plannerAddress.clear();
    // Anything but a web address is not opened.
    currentConfig()->rozurizizStandardUrl = QStringLiteral("file:///etc/passwd");
    auto d = open();
    EXPECT_FALSE(d->pshRozuriziz());
}

// The list starts with four places, one marked invalid and one without a name. Answer 3 removes
// nothing, 1 takes the nameless one, and 2 takes the invalid one too, so the sizes run 4, 3, 2.
TEST_F(MenuTest, CleaningUpRemovesNamelessPlacesAndOnRequestFaultyOnes) {
    global->locations.at(1)->invalid = true;
    global->locations.append(place("", 47.1, 11.1));
    auto d = open();
    // The answer has to be queued before the call, since pshClear asks its question while it runs.
    ui.choices.push_back(3);
    d->pshClear();
    EXPECT_EQ(global->locations.size(), 4);
    ui.choices.push_back(1);
    d->pshClear();
    EXPECT_EQ(global->locations.size(), 3);  // the faulty place stays
    ui.choices.push_back(2);
    d->pshClear();
    EXPECT_EQ(global->locations.size(), 2);
    // The grid has to follow the list, so its row count is compared as well.
    EXPECT_EQ(d->mainListBox()->itemCount(), 2);
}

TEST_F(MenuTest, DownloadedWaypointFileIsLoadedIntoAFileListAndDeleted) {
    // Answers yes for whichever window asks, so the results below depend on the rows and the list
    // and not on window order.
    placeViewsServices().isTopMostWindow = [](PlaceListOwner*) { return true; };
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const QString folder = QDir::tempPath() + QStringLiteral("/vs-download-") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/import.CUP");
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("places/places.cup")), file));
    auto own = LocationList::create();
    own->setFullPath(QStringLiteral("/tmp/own.wpt"));
    auto d = open(own, QStringLiteral("DLGLOCATIONS5"));
    // Imitates one row of a folder change report: the file name comes first and the kind of change
    // last, "-" for a file that is gone.
    const auto row = [](const QString& name, const QString& kind) {
        return QVariant(QVariantList{name, 10, QString(), QString(), QString(), kind});
    };
    // Gone files, other kinds of file and names with folders are passed over.
    EXPECT_FALSE(d->processDownloadChanges({row("import.CUP", "-"), row("notes.txt", "+")}, folder));
    EXPECT_FALSE(d->processDownloadChanges({row("../import.CUP", "+")}, folder));
    // A successful import deletes the file, so its presence shows that neither call took it.
    EXPECT_TRUE(QFile::exists(file));
    // The program's own list never takes a download.
    auto g = open(global, QStringLiteral("DLGLOCATIONS6"));
    EXPECT_FALSE(g->processDownloadChanges({row("import.CUP", "+")}, folder));
    EXPECT_TRUE(QFile::exists(file));
    // A file the list cannot read stays where it was downloaded.
    const QString empty = folder + QStringLiteral("/empty.CUP");
    {
        // The inner block closes the file before the dialog looks at it, leaving an empty file on
        // disk.
        QFile out(empty);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(d->processDownloadChanges({row("empty.CUP", "+")}, folder));
    EXPECT_TRUE(QFile::exists(empty));
    QFile::remove(empty);

    // The unsuitable first row must not end the search: the second row is still reached, and the
    // kind "?" is accepted for it.
    EXPECT_TRUE(d->processDownloadChanges({row("notes.txt", "+"), row("import.CUP", "?")}, folder));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_GT(d->mainListBox()->itemCount(), 0);
    // The imported places belong to the dialog's own list; the global one still has its three.
    EXPECT_EQ(global->locations.size(), 3);
    QDir(folder).removeRecursively();
}

TEST_F(MenuTest, FlightSelectsItsTakeOffAndLanding) {
    const LocationPtr takeOff = global->locations.at(2);  // Wank
    const LocationPtr landing = global->locations.at(0);  // Koessen
    showLocations(nullptr, nullptr, QStringLiteral("Places"), QString(), FlightPlaceObjects{takeOff, landing});
    // showLocations returns no dialog to the test, so it is fetched by its symbol and then handed
    // to a unique_ptr, which destroys it at the end.
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(d);
    std::unique_ptr<DlgLocations> owned(d);
    owned->setAttribute(Qt::WA_DeleteOnClose, false);
    LocationListAdapter* adapter = d->mainListAdapter();
    QList<LocationPtr> selected;
    // Rows count from 1 and may be sorted differently from the list, so the selected places are
    // gathered through the adapter and compared as objects.
    for (int n = 1; n <= adapter->itemCount(); ++n)
        if (d->mainListBox()->isSelected(n)) selected.append(adapter->getItemValue(n));
    EXPECT_EQ(selected.size(), 2);
    EXPECT_TRUE(selected.contains(takeOff));
    EXPECT_TRUE(selected.contains(landing));
    owned->hide();
}

TEST_F(MenuTest, FlightWhileOfflineGivesTheErrorAndNoDialog) {
    // With false as last argument the call has to end in a message box, which the scripted
    // interface records, and must leave no dialog under the symbol.
    showLocations(nullptr, nullptr, QStringLiteral("Places"), QString(),
                  FlightPlaceObjects{global->locations.first(), nullptr}, false);
    EXPECT_FALSE(isGlobal(QStringLiteral("DLGLOCATIONS")));
    EXPECT_FALSE(ui.boxes.isEmpty());
}

}  // namespace
}  // namespace vs::test
