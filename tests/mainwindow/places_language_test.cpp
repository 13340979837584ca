// A places dialog open while the pilot switches the language from the menu follows at once:
// its title, menus, context menus, control row, grid and route list speak the new language,
// and the list, the chosen places and the current place stay as they were.

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "../ui/ui_test_helpers.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/route_list_box.h"
#include "dialogs/settings/country_code_dialog.h"
#include "foundation/icons_choice.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "places_window_fixture.h"
#include "shown_texts.h"
#include "ui/menus/menu_object.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_cell.h"
#include "windows/placeviews/place_row_model.h"
#include "wiring/dialog_wiring.h"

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
        EXPECT_EQ(d->floorEdit()->toolTip(), pdbTxt(97203));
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

// The sort box's rows follow a switch made from the menu, the row shown and those offered.
TEST_F(PlacesLanguage, TheSortBoxFollowsASwitchFromTheMenu) {
    window->runCommand("EditLocations");  // Places › Edit places, as the pilot opens them
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    auto* sort = d->findChild<QComboBox*>(QStringLiteral("CMBSORT"));
    ASSERT_TRUE(sort);
    for (const char* language : {"French", "German", "English"}) {
        SCOPED_TRACE(language);
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        QCoreApplication::processEvents();
        EXPECT_EQ(sort->currentText().toStdString(), pdbTxt(40279).toStdString());
        EXPECT_EQ(sort->itemText(0).toStdString(), pdbTxt(40270).toStdString());
    }
}

// Places › Choose country code offers the countries by their names in the pilot's language,
// each once: no German names in the English or French list, no country twice under two
// names of one language.
TEST_F(PlacesLanguage, TheCountryChoiceNamesEachCountryOnceInThePilotsLanguage) {
    installDialogs();  // as the program does at start
    const QString path = program.path() + "incoming/alps.cup";
    ASSERT_TRUE(test::writeFile(path, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                      "\"WP001\",\"WP001\",A,4739.600N,01224.000E,930.0m,1,,,,\r\n"));
    window->importFiles({path});
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>());
    ASSERT_TRUE(d);
    d->show();
    d->mainListAdapter()->setCurrentItemNo(1);
    d->mainListAdapter()->selectItem(1);
    const struct {
        const char* language;
        std::vector<const char*> offered;  // "name  (code)" as the list shows them
        std::vector<const char*> foreign;
    } cases[] = {
        {"FRENCH",
         {"Tchad  (CHA)", "Azerbaïdjan  (AZE)", "Tunisie  (TUN)", "États-Unis  (USA)", "Allemagne  (GER)"},
         {"Tschad", "Aserbaidschan", "Tunesian", "United States of America", "USA  (USA)", "Argentinia"}},
        {"ENGLISH",
         {"Chad  (CHA)", "Azerbaijan  (AZE)", "Tunisia  (TUN)", "United States  (USA)", "Germany  (GER)"},
         {"Tschad", "Aserbaidschan", "Tunesian", "Argentinia", "USA  (USA)", "Kamputschea"}},
        {"GERMAN",
         {"Tschad  (CHA)", "Aserbaidschan  (AZE)", "Tunesien  (TUN)", "Vereinigte Arabische Emirate  (UAE)"},
         {"Vereinige ", "Chad  ", "Tunesian"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        QStringList rows;
        test::whenShown<DlgSetCountryCode>([&rows](DlgSetCountryCode& chooser) {
            for (int i = 0; i < chooser.list()->count(); ++i) rows << chooser.list()->item(i)->text();
            const QString folder = qEnvironmentVariable("VS_SHOTS");
            if (!folder.isEmpty()) {
                chooser.filterEdit()->setText(QStringLiteral("t"));
                chooser.grab().save(folder + QStringLiteral("/country-choice-") + currentLanguage().toLower() +
                                    QStringLiteral(".png"));
            }
            chooser.reject();
        });
        d->runCommand(QStringLiteral("SetCountryCode"));
        ASSERT_GT(rows.size(), 150);
        for (const char* name : c.offered) EXPECT_TRUE(rows.contains(QString::fromUtf8(name))) << name;
        for (const char* name : c.foreign)
            for (const QString& row : std::as_const(rows))
                EXPECT_FALSE(row.startsWith(QString::fromUtf8(name))) << row.toStdString();
        // Each row once.
        QStringList twice;
        for (const QString& row : std::as_const(rows))
            if (rows.count(row) > 1 && !twice.contains(row)) twice << row;
        EXPECT_EQ(twice.join(QStringLiteral(" | ")).toStdString(), "");
    }
    setCountryCodePicker({});
}

// The places list draws a country's code on a badge where it has no flag picture: the whole
// code stands inside the badge, none of its letters cut off at an edge.
TEST_F(PlacesLanguage, TheCountryBadgesOfThePlacesListShowTheirWholeCode) {
    const QString path = program.path() + "incoming/badges.cup";
    ASSERT_TRUE(test::writeFile(path, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                      "\"Wank\",\"WANK\",GER,4730.000N,01108.000E,1780.0m,1,,,,\r\n"
                                      "\"Koessen\",\"KOES\",AUT,4739.600N,01224.000E,930.0m,1,,,,\r\n"
                                      "\"Monte Cucco\",\"CUCC\",ITA,4321.600N,01244.000E,1500.0m,1,,,,\r\n"));
    window->importFiles({path});
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>());
    ASSERT_TRUE(d);
    d->resize(1100, 600);
    d->show();
    LocationListView* grid = d->mainListBox();
    ASSERT_TRUE(grid);
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        switchTo(language);
        QCoreApplication::processEvents();
        const QImage shown = grid->viewport()->grab().toImage();
        ASSERT_EQ(grid->model()->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, PlaceRowModel::kBezeichnung));
            ASSERT_TRUE(cell.isValid());
            // The cell ends inside the list: nothing of it lies beyond the right edge.
            EXPECT_EQ(cell.left(), grid->columnWidth(PlaceRowModel::kRouteFlag));
            ASSERT_LE(cell.right(), shown.width() - 1) << "the list is " << shown.width() << " pixels wide";
            // The badge fills the picture's place at the cell's right end but for 2 pixels
            // left and 4 right; the letters keep clear of its border.
            const int left = cell.right() + 1 - kCellBitmapWidth;
            int first = -1, last = -1;
            for (int x = left; x <= cell.right(); ++x)
                for (int y = cell.top() + 4; y <= cell.bottom() - 4; ++y)
                    if (shown.pixelColor(x, y).lightness() < 100) {
                        if (first < 0) first = x;
                        last = x;
                        break;
                    }
            SCOPED_TRACE(grid->model()->index(row, PlaceRowModel::kBezeichnung).data().toString().toStdString());
            ASSERT_GE(first, 0) << "no letters drawn";
            EXPECT_GE(first - left, 4) << "the code runs over the badge's left edge";
            EXPECT_LE(last - left, kCellBitmapWidth - 6) << "the code runs over the badge's right edge";
        }
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (!folder.isEmpty())
            d->grab().save(folder + QStringLiteral("/places-badges-") + currentLanguage().toLower() + QStringLiteral(".png"));
    }
}

// Without the web engine the chosen places stand as a written list under a link to their
// map; a switch writes the link in the new language at once, the places staying.
TEST_F(PlacesLanguage, TheWrittenPlacesBesideTheListFollowEachSwitch) {
    const QString path = program.path() + "incoming/written.cup";
    ASSERT_TRUE(test::writeFile(path, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                      "\"Wank\",\"WANK\",GER,4730.000N,01108.000E,1780.0m,1,,,,\r\n"
                                      "\"Koessen\",\"KOES\",AUT,4739.600N,01224.000E,930.0m,1,,,,\r\n"));
    window->importFiles({path});
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>());
    ASSERT_TRUE(d);
    d->resize(1100, 600);
    d->show();
    d->runCommand(QStringLiteral("SELECTALL"));
    d->showSelectedLocationsNow();
    const auto written = [d] {
        QString text;
        for (const QTextBrowser* b : d->findChildren<QTextBrowser*>())
            if (b->isVisibleTo(d)) text += b->toPlainText();
        return text;
    };
    ASSERT_TRUE(written().contains(QStringLiteral("Koessen"))) << written().toStdString();
    for (const char* language : {"FRENCH", "GERMAN", "ENGLISH", "GERMAN"}) {
        SCOPED_TRACE(language);
        switchTo(language);
        EXPECT_TRUE(QTest::qWaitFor([&] { return written().contains(pdbTxt(13493)); }, 3000)) << written().toStdString();
        EXPECT_TRUE(written().contains(QStringLiteral("Koessen")) && written().contains(QStringLiteral("Wank")))
            << written().toStdString();
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (!folder.isEmpty())
            d->grab().save(folder + QStringLiteral("/places-written-") + currentLanguage().toLower() + QStringLiteral(".png"));
    }
}

}  // namespace
}  // namespace vs
