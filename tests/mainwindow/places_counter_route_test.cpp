// The places window as the main window opens it, on the program's list and on a place file:
// its count boxes in each language and after places went, its automatic sorting box across
// the settings dialog's OK, and a new route on the map at once.

#include <QCheckBox>
#include <QTest>

#include "../ui/ui_test_helpers.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/web_map_surface.h"
#include "dialogs/settings/config_dialog.h"
#include "foundation/named_globals.h"
#include "places/route_point.h"
#include "ui/small_controls.h"
#include "places_window_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

class PlacesCountAndRoute : public test::PlacesWindowFixture {
protected:
    // n take-off places more in the program's list.
    void addPlaces(int n) {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_shared<Location>();
            p->name = QStringLiteral("Site %1").arg(i + 1);
            p->area = QStringLiteral("Alps");
            p->breite = 4700000 + i * 5000;
            p->laenge = 1100000 + i * 7000;
            p->hoehe = 1000 + i;
            p->start = true;
            places->addLocation(p, false, false);
        }
    }
    // The program's list, with n places more, open in its places window.
    DlgLocations* openProgramsList(int n) {
        addPlaces(n);
        window->runCommand("EditLocations");
        return dialogNamed(QStringLiteral("DLGLOCATIONS"));
    }
    // A place file of six waypoints, opened through the main window.
    DlgLocations* openFile() {
        QByteArray text = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
        for (int i = 0; i < 6; ++i)
            text += QStringLiteral("\"Point %1\",\"P%1\",A,47%2.000N,012%3.000E,%4.0m,1,,,,\r\n")
                        .arg(i + 1)
                        .arg(10 + i * 3)
                        .arg(10 + i * 4)
                        .arg(900 + i * 100)
                        .toLatin1();
        const QString path = program.path() + "incoming/six.cup";
        EXPECT_TRUE(test::writeFile(path, text));
        window->importFiles({path});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
    static QStringList counts(DlgLocations& d) {
        QStringList texts;
        for (SingleLineEditRo* box : d.mainListBox()->countBoxes()) texts << (box ? box->text() : QString());
        return texts;
    }
    // The grid's rows of these numbers chosen, as Ctrl+clicks choose them.
    static void choose(DlgLocations& d, const QList<int>& rows) {
        LocationListAdapter* a = d.mainListAdapter();
        a->clearSelection();
        for (int n : rows) a->selectItem(n);
        a->setCurrentItemNo(rows.value(0));
        d.mainListBox()->updateCaption();
    }
};

TEST_F(PlacesCountAndRoute, TheCountBoxesSayOfInEachLanguageAndFollowRemovedAndDeletedPlaces) {
    const std::pair<const char*, const char*> languages[] = {
        {"ENGLISH", "1 of 6"}, {"GERMAN", "1 von 6"}, {"FRENCH", "1 sur 6"}};
    for (const auto& [language, expected] : languages) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(QString::fromLatin1(language)));
        DlgLocations* d = openProgramsList(places->count() == 0 ? 6 : 0);
        ASSERT_TRUE(d);
        choose(*d, {1});
        EXPECT_EQ(counts(*d).value(0), QString::fromUtf8(expected));
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
    DlgLocations* d = openProgramsList(0);
    ASSERT_TRUE(d);
    // Taken out of the list: the boxes count what is left at once.
    choose(*d, {2, 3, 4});
    d->runCommand(QStringLiteral("Remove"));
    ASSERT_EQ(places->count(), 3);
    EXPECT_EQ(counts(*d), (QStringList{"1 of 3", "3", "3"}));
    // Deleted from the view only: the list keeps it, one row fewer is shown.
    choose(*d, {1});
    d->runCommand(QStringLiteral("Delete"));
    ASSERT_EQ(places->count(), 3);
    EXPECT_EQ(counts(*d), (QStringList{"1 of 3", "2", "3"}));
    d->resize(1100, 700);
    test::grabToPng(d, program.path(), "places_counts_after_delete");
}

TEST_F(PlacesCountAndRoute, AutoSortTickedBeforeTheProgramsListCameStaysThroughTheSettingsOk) {
    addPlaces(3);
    ASSERT_FALSE(currentConfig()->autoSort);
    DlgLocations* d = openFile();
    ASSERT_TRUE(d);
    QTest::mouseClick(d->autoSortCheck(), Qt::LeftButton);
    ASSERT_TRUE(d->autoSortCheck()->isChecked());
    // The program's list into the same window (the file list, unchanged, goes unasked).
    ui.answers = {mb::kIdYes};
    d->runCommand(QStringLiteral("LoadGlobalList"));
    ASSERT_TRUE(d->locationList()->isGlobalList());
    const auto settings = [this](std::optional<bool> autoSort) {
        test::whenShown<DlgConfig>([autoSort](DlgConfig& c) {
            if (autoSort)
                if (auto* box = qobject_cast<QCheckBox*>(c.fieldControl(QStringLiteral("AUTOSORT"))))
                    box->setChecked(*autoSort);
            test::press(c, QDialogButtonBox::Ok);
        });
        window->runCommand("Setup");
    };
    // OK without a change of the setting leaves the tick as the pilot set it.
    settings(std::nullopt);
    EXPECT_TRUE(d->autoSortCheck()->isChecked());
    // The setting changed there moves it.
    settings(true);
    settings(false);
    EXPECT_FALSE(d->autoSortCheck()->isChecked());
    settings(true);
    EXPECT_TRUE(d->autoSortCheck()->isChecked());
}

TEST_F(PlacesCountAndRoute, ANewRouteOfAllPlacesIsOnTheMapAtOnce) {
    for (const bool ownMaps : {false, true}) {
        SCOPED_TRACE(ownMaps ? "own map" : "web map");
        currentConfig()->ownMaps = ownMaps;
        DlgLocations* d = openFile();
        ASSERT_TRUE(d);
        d->showSelectedLocationsNow();
        // The pilot works in the grid, which keeps the keyboard throughout.
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        d->mainListBox()->setFocus();
        QCoreApplication::processEvents();
        // All chosen (Ctrl+A), then a new route of them: no row is current in the new list.
        d->runCommand(QStringLiteral("SelectAll"));
        d->runCommand(QStringLiteral("NewRoute"));
        ASSERT_EQ(d->locationList()->routePoints->count(), 6);
        // The map's own delay after the last change, then the display.
        ASSERT_TRUE(QTest::qWaitFor([d] { return !d->inputTimerActive(); }, 5000));
        ASSERT_EQ(d->mainListAdapter()->currentItemNo(), 0);
        EXPECT_EQ(d->routePointsShown().size(), 6);
        if (ownMaps) {
            QStringList drawn;
            for (const DrawEntry& e : d->graphicsController()->drawObjects()) drawn << e.name;
            EXPECT_TRUE(drawn.contains(QStringLiteral("ROUTE"))) << drawn.join(' ').toStdString();
        } else {
            auto* surface = dynamic_cast<BrowserWebMap*>(d->webMap());
            ASSERT_TRUE(surface);
            EXPECT_EQ(surface->html().count(QStringLiteral("&#9873;")), 6) << surface->html().toStdString();
        }
        d->resize(1100, 700);
        test::grabToPng(d, program.path(), ownMaps ? "places_new_route_own_map" : "places_new_route_web_list");
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vs
