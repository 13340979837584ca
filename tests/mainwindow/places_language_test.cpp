// A places dialog open while the pilot switches the language from the menu follows at once:
// its title, menus, context menus, control row, grid and route list speak the new language,
// and the list, the chosen places and the current place stay as they were.

#include <QMenu>
#include <QTemporaryDir>

#include "../ui/ui_test_helpers.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/route_list_box.h"
#include "foundation/named_globals.h"
#include "places_window_fixture.h"
#include "shown_texts.h"
#include "ui/menus/menu_object.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

class PlacesLanguage : public test::PlacesWindowFixture {
protected:
    // The next test starts in English.
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
    // The switch as the menu runs it.
    void switchTo(const char* language) {
        window->switchToLanguage(QString::fromLatin1(language));
        setConstants();
        QCoreApplication::processEvents();
    }
    static QStringList menuTexts(Menzul* menu) {
        QStringList texts;
        if (!menu) return texts;
        for (QAction* a : menu->itemActions()) texts << test::asRead(a->text()) << test::asRead(a->toolTip());
        texts.removeAll(QString());
        return texts;
    }

    QTemporaryDir shots;
};

TEST_F(PlacesLanguage, AnOpenPlacesDialogFollowsASwitchKeepingListAndSelection) {
    switchTo("GERMAN");
    // Numbered places: a route, so the route list and its result show too.
    const QString path = program.path() + "incoming/alps.cup";
    ASSERT_TRUE(test::writeFile(path, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                      "\"WP001\",\"WP001\",A,4739.600N,01224.000E,930.0m,1,,,,\r\n"
                                      "\"WP002\",\"WP002\",A,4740.800N,01227.000E,1200.0m,1,,,,\r\n"
                                      "\"WP003\",\"WP003\",A,4738.400N,01219.200E,660.0m,1,,,,\r\n"));
    window->importFiles({path});
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>());
    ASSERT_TRUE(d);
    d->show();
    const LocationListPtr list = d->locationList();
    ASSERT_TRUE(list && list->hasRoutePoint());
    LocationListAdapter* adapter = d->mainListAdapter();
    adapter->clearSelection();
    adapter->setCurrentItemNo(2);
    adapter->selectItem(2);
    const LocationPtr chosen = adapter->getItemValue(0);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(d->windowTitle().startsWith(QStringLiteral("Wegpunktliste")) ||
                d->windowTitle().contains(QStringLiteral(": alps")))
        << d->windowTitle().toStdString();

    const struct {
        const char* language;
        const char* code;
    } cases[] = {{"ENGLISH", "ENG"}, {"FRENCH", "FRA"}, {"GERMAN", "GER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        ASSERT_EQ(qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>()), d);
        const QString code = QString::fromLatin1(c.code);
        ASSERT_EQ(currentLanguage(), code);
        // The title names the list as a dialog opened now on the same file does.
        EXPECT_EQ(d->windowTitle(), pdbTxt(14104) + QStringLiteral(": alps (CUP)"));
        QStringList shown = test::shownTexts(d);
        shown << menuTexts(d->menu()) << menuTexts(d->gridMenu()) << menuTexts(d->routeMenu());
        EXPECT_EQ(test::foreignTexts(shown, code).join(QStringLiteral(" | ")).toStdString(), "");
        // The control row's words are those of the language.
        EXPECT_EQ(d->autoSortCheck()->text(), pdbTxt(98125));
        EXPECT_EQ(d->mapsCheck()->text(), pdbTxt(98123));
        EXPECT_EQ(d->floorEdit()->toolTip(), pdbTxt(98124));
        // Same list, same chosen and current place, route still shown.
        EXPECT_EQ(d->locationList(), list);
        EXPECT_EQ(adapter, d->mainListAdapter());
        ASSERT_EQ(adapter->selectedLocations().size(), 1);
        EXPECT_EQ(adapter->selectedLocations().first(), chosen);
        EXPECT_EQ(adapter->getItemValue(0), chosen);
        EXPECT_TRUE(d->routeListBox()->isVisible());
        // The route's rows name the points' tasks in the language too.
        ASSERT_EQ(d->routeListBox()->count(), 3);
        for (int i = 0; i < d->routeListBox()->count(); ++i)
            EXPECT_TRUE(d->routeListBox()->item(i)->text().endsWith(QStringLiteral(": ") + pdbTxt(14344)))
                << d->routeListBox()->item(i)->text().toStdString();
        test::grabToPng(d, shots.path(), QStringLiteral("places-after-switch-") + code.toLower());
    }
}

}  // namespace
}  // namespace vs
