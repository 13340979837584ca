// The places windows as the program opens them from its main window: the program's list in
// one window at a time, imports from a places window going through the main window, the
// own map steered by wheel, keys and pointer with the list's route on it, and the watch of
// the download folder that starts anew after its folder went.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QWheelEvent>

#include "app/config.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "online/download_watcher.h"
#include "places/route_point.h"
#include "ui/window_manager.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {
namespace {

// Events are handled until the condition holds (FALSE when it never does).
bool waitForPlaces(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

class PlacesWindow : public test::PlacesWindowFixture {
protected:
    // A place file opened through the main window, as a dropped or chosen file is.
    DlgLocations* openFile(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        window->importFiles({path});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
    static QByteArray cup() {
        return "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
               "\"WP001\",\"WP001\",A,4739.600N,01224.000E,930.0m,1,,,,\r\n"
               "\"WP002\",\"WP002\",A,4740.800N,01227.000E,1200.0m,1,,,,\r\n"
               "\"WP003\",\"WP003\",A,4738.400N,01219.200E,660.0m,1,,,,\r\n";
    }
};

TEST_F(PlacesWindow, TheProgramsListIsEditedInOnePlacesWindowAtATime) {
    window->runCommand("EditLocations");
    DlgLocations* programs = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(programs);
    ASSERT_TRUE(programs->locationList()->isGlobalList());
    // The program's window takes a file: it becomes a window of its own, and the program's
    // list opens in a new one.
    DlgLocations* onFile = openFile("alps.cup", cup());
    ASSERT_EQ(onFile, programs);
    window->runCommand("EditLocations");
    ASSERT_TRUE(dialogNamed(QStringLiteral("DLGLOCATIONS")));
    ASSERT_NE(dialogNamed(QStringLiteral("DLGLOCATIONS")), onFile);
    // Loading the program's list into the file's window leaves it where it is.
    const LocationListPtr file = onFile->locationList();
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    onFile->runCommand(QStringLiteral("LoadGlobalList"));
    EXPECT_EQ(onFile->locationList(), file);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(PlacesWindow, AnImportFromAPlacesWindowGoesThroughTheMainWindow) {
    // A flight of a flying area: the main window keeps its take-off among the program's
    // places.
    window->importFiles({flightFile("wank.igc", QDate(2023, 7, 14), QTime(10, 0), 47.5, 11.14)});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    flight->setArea(QStringLiteral("Estergebirge"));
    flight->setStart(QStringLiteral("Wank"));
    window->updateGlobalLocationList(*LocationList::create());
    const auto takeOffs = [] {
        int n = 0;
        for (const LocationPtr& p : LocationList::globalList()->locations)
            if (p && std::abs(p->breite - 4750000) < 500 && std::abs(p->laenge - 1114000) < 500) ++n;
        return n;
    };
    ASSERT_EQ(takeOffs(), 1);
    DlgLocations* onFile = openFile("alps.cup", cup());
    ASSERT_TRUE(onFile);
    // Imported, the program's old places dropped: the main window adds the flights'
    // places again.
    ui.answers = {mb::kIdYes, mb::kIdNo};
    onFile->runCommand(QStringLiteral("Import"));
    EXPECT_EQ(LocationList::globalList()->countLocations(), 3 + 1);
    EXPECT_EQ(takeOffs(), 1);
}

TEST_F(PlacesWindow, TheOwnMapIsSteeredByWheelKeysAndPointerAndShowsTheRoute) {
    currentConfig()->ownMaps = true;
    placeViewsServices().isTopMostWindow = [](PlaceListOwner*) { return true; };
    DlgLocations* d = openFile("route.cup", cup());
    ASSERT_TRUE(d);
    // Numbered waypoints: a route.
    const LocationListPtr list = d->locationList();
    ASSERT_EQ(list->routePoints->count(), 3);
    d->mainListAdapter()->selectAll();
    d->mainListAdapter()->setCurrentItemNo(1);
    d->showSelectedLocationsNow();
    ASSERT_FALSE(d->mapPane()->isHidden());
    BaroGraphicsController* c = d->graphicsController();
    QStringList drawn;
    for (const DrawEntry& e : c->drawObjects()) drawn << e.name;
    EXPECT_TRUE(drawn.contains(QStringLiteral("ROUTE"))) << drawn.join(' ').toStdString();

    const auto width = [c] { return c->currentRectangle()->laengeMax() - c->currentRectangle()->laengeMin(); };
    const qint32 start = width();
    const QPointF at(80, 80);
    QWheelEvent in(at, d->mapPane()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(d->mapPane(), &in);
    EXPECT_LT(width(), start);
    // The pointer over the map hands it the keyboard; Delete then takes no route point out.
    QTest::mouseMove(d->mapPane(), QPoint(40, 40));
    QTest::mouseMove(d->mapPane(), QPoint(60, 60));
    EXPECT_TRUE(d->mapControlled().value_or(false));
    const qint32 west = c->currentRectangle()->laengeMin();
    QTest::keyClick(d->mapPane(), Qt::Key_Left);
    EXPECT_LT(c->currentRectangle()->laengeMin(), west);
    QTest::keyClick(d->routeListBox(), Qt::Key_Delete);
    EXPECT_EQ(list->routePoints->count(), 3);
    d->resize(1100, 700);
    test::grabToPng(d, program.path(), "places_own_map_route");
}

TEST_F(PlacesWindow, TheDownloadWatchStartsAnewWhenItsFolderIsBack) {
    const QString downloads = program.path() + "Downloads/";
    ASSERT_TRUE(QDir().mkpath(downloads));
    DlgLocations::downloadWatchFactory() = [downloads](QObject* owner) {
        auto* watcher = new DownloadWatcher(owner);
        watcher->setDir(QDir(downloads).exists() ? downloads : QString());
        return watcher;
    };
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->downloadWatcher());
    d->downloadWatchRetry().setInterval(20);
    // The folder goes: the watch ends, and is tried again.
    ASSERT_TRUE(QDir(downloads).removeRecursively());
    ASSERT_TRUE(waitForPlaces([d] { return !d->downloadWatcher(); }, 10000));
    ASSERT_TRUE(d->downloadWatchRetry().isActive() || !d->downloadWatcher());
    // Back again: watched again.
    ASSERT_TRUE(QDir().mkpath(downloads));
    ASSERT_TRUE(waitForPlaces([d] { return d->downloadWatcher() && !d->downloadWatcher()->dir().isEmpty(); }, 10000));
}

TEST_F(PlacesWindow, APlaceFileDownloadedInTheBrowserGoesToThePlacesWindowLastUsed) {
    const QByteArray alps = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                            "\"Kampenwand\",\"KAM\",DE,4745.000N,01221.000E,1460.0m,1,,,,\r\n";
    DlgLocations* d = openFile("alps.cup", alps);
    ASSERT_TRUE(d);
    // As small as the program's windows may be, no smaller.
    EXPECT_EQ(d->minimumSize(), window->minimumSize());
    window->show();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    ASSERT_EQ(window->windowManager()->topmostWindow(), d);
    // The pilot goes to the browser: none of the program's windows is active any more.
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(waitForPlaces([d] { return !d->isActiveWindow(); }, 5000));
    const QString downloads = program.path() + "Downloads/";
    const QByteArray task = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                            "\"Brauneck\",\"BRA\",DE,4740.000N,01131.000E,1500.0m,1,,,,\r\n";
    ASSERT_TRUE(test::writeFile(downloads + "task.cup", task));
    const QVariantList changes{QVariantList{QStringLiteral("task.cup"), task.size(), QStringLiteral("+")}};
    // The shown list is as its file holds it: nothing to ask before it makes way.
    ui.boxes.clear();
    EXPECT_TRUE(d->processDownloadChanges(changes, downloads));
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(downloads + "task.cup"));
    EXPECT_EQ(d->locationList()->locations.value(0)->name, QStringLiteral("Brauneck"));
    // A task address copied there is offered in the same window.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    QGuiApplication::clipboard()->setText(QStringLiteral("https://tasks.example.org/brauneck-task.gpx"));
    d->mainListAdapter()->checkClipboard();
    EXPECT_EQ(ui.boxes.size(), 1);
    // Back in the main window: the places window takes nothing.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(test::writeFile(downloads + "task.cup", task));
    ui.boxes.clear();
    EXPECT_FALSE(d->processDownloadChanges(changes, downloads));
    EXPECT_TRUE(ui.boxes.isEmpty());  // not even asked
    EXPECT_TRUE(QFileInfo::exists(downloads + "task.cup"));
}

}  // namespace
}  // namespace vs
