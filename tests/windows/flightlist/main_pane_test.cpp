// The flight list as the main window's upper pane: the rows of the main logbook, the
// status bar's count and filter, the toolbar's filter box, the main window's forwarded
// commands, and the editor that follows the list's cursor.

#include <QApplication>

#include "app/startup_tables.h"
#include "ui/menus/command_registry.h"
#include "flightlist_fixture.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_list_pane.h"
#include "windows/main/connection_probe.h"
#include "windows/main/settings_wiring.h"

namespace vs::test {
namespace {

class MainPaneTest : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        // The main window never reaches the network here.
        config->noPing = true;
        config->fastStart = true;
        ConnectionProbe::setTest([] { return false; });
        installWindowServices();
        setKeyState(nullptr);
        installFlightListPane();
    }
    void TearDown() override {
        delete window;
        setFlightListFactory({});
        uninstallWindowServices();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionProbe::setTest({});
        FlightListFixture::TearDown();
    }
    MainFlightListPane* pane() const { return dynamic_cast<MainFlightListPane*>(window->browser()); }

    SdiLogbuch* window = nullptr;
};

TEST_F(MainPaneTest, TheMainWindowHostsTheFlightList) {
    const FlightPtr wank = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    const FlightPtr brauneck = addFlight({2023, 5, 3}, "14:00", "Anna", "Delta 4", "Brauneck");
    addFlight({2023, 5, 2}, "09:15", "Jonas", "Rush 6", "Wank");
    window = new SdiLogbuch;
    window->resize(1100, 700);
    window->refreshMenu(true);
    window->show();
    QApplication::processEvents();

    ASSERT_TRUE(pane());
    FlightListWindow* list = pane()->listWindow();
    EXPECT_EQ(list->parentWidget() ? list->window() : nullptr, window);
    // Newest first, with the count in the status bar.
    EXPECT_EQ(pane()->visibleFlights().size(), 3);
    EXPECT_EQ(pane()->visibleFlights().first(), brauneck);
    EXPECT_TRUE(window->statusText("COUNT").startsWith("3 / 3 ["));

    // The toolbar's filter box filters the list and says so in the status bar.
    auto* box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
    ASSERT_TRUE(box);
    box->setCurrentText("WANK");
    box->apply();
    EXPECT_EQ(pane()->visibleFlights().size(), 2);
    EXPECT_EQ(window->statusText("FILTER"), "Filter: " + pdbTxt(13659) + " 'WANK'");
    EXPECT_FALSE(pane()->filter().isEmpty());
    EXPECT_EQ(pane()->filterCaption(), window->statusText("FILTER"));
    // A toolbar made anew keeps the texts typed before.
    window->refreshMenu(true);
    box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
    ASSERT_TRUE(box);
    EXPECT_GE(box->findText("WANK"), 0);
    // A list made anew (new settings) is filtered by the box that is there.
    window->settingsChanged();
    ASSERT_TRUE(pane());
    list = pane()->listWindow();
    box->setCurrentText("BRAUNECK");
    box->apply();
    EXPECT_EQ(pane()->visibleFlights(), QList<FlightPtr>{brauneck});
    // A click on the status bar's filter item shows every flight again.
    window->notifyFilterClick();
    EXPECT_EQ(pane()->visibleFlights().size(), 3);
    EXPECT_EQ(window->statusText("FILTER"), pdbTxt(14017));

    // The editor follows the list's cursor once the list has settled.
    ASSERT_TRUE(list->browser().gotoFlight(wank));
    list->browser().editorTimerFired();
    ASSERT_TRUE(window->editor());
    EXPECT_EQ(window->editor()->flight(), wank);

    // The main window's commands of the list reach it: a new flight, then cut.
    EXPECT_TRUE(window->runCommand(QStringLiteral("pshFlugNeu")));
    EXPECT_EQ(logbook->count(), 4);
    EXPECT_EQ(pane()->visibleFlights().size(), 4);
    pane()->gotoFlight(wank);
    ASSERT_EQ(pane()->currentFlight(), wank);
    EXPECT_TRUE(window->runCommand(QStringLiteral("pshFlugAusschneiden")));
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_EQ(pane()->flightInBuffer(), wank);
}

TEST_F(MainPaneTest, TheListsWindowCommandsReachTheMainWindow) {
    const FlightPtr wank = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    window = new SdiLogbuch;
    window->refreshMenu(true);
    ASSERT_TRUE(pane());
    QStringList ran;
    window->commands()->add(QStringLiteral("SHOWDLGIMAGES"), [&ran] { ran << "images"; });
    FlightPtr placesOf;
    flightListPlacesLink() = [&placesOf](SdiLogbuch&, const FlightPtr& f) { placesOf = f; };
    pane()->showImages();
    pane()->editLocations(wank);
    flightListPlacesLink() = {};
    pane()->editLocations(wank);  // without the place dialogs nothing opens
    EXPECT_EQ(ran, QStringList{"images"});
    EXPECT_EQ(placesOf, wank);
}

TEST_F(MainPaneTest, TheMainWindowWithTheSharedFlights) {
    for (const char* name : {"napret.igc", "olsztyn.igc", "skytraxx21-2023-04-15.igc", "xctrack-2020-09-04.igc",
                             "20180427.igc", "skydrop-2019-04-15.igc"})
        if (!addIgcFlight(QString::fromLatin1(name))) GTEST_SKIP() << "shared IGC files not found beside the project";
    logbook->flights().first()->setArea("Bassano");
    window = new SdiLogbuch;
    window->resize(1200, 700);
    window->refreshMenu(true);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(pane());
    EXPECT_EQ(pane()->visibleFlights().size(), 6);
    EXPECT_TRUE(pane()->listWindow()->isVisible());
    EXPECT_GT(pane()->listWindow()->height(), 100);
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + "/main-flightlist.png");
}

}  // namespace
}  // namespace vs::test
