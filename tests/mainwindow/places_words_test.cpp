// The places window's words, as a pilot of each language reads them: the keys of its list's
// menu named as his keyboard names them, the airspace floor limit in the unit the list writes
// the floors in, and the program's place list called one way in the window's title and in
// the command that loads it.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "airspace/airspace.h"
#include "dialogs/places/dlg_locations.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "ui/menus/menu_object.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {
namespace {

class PlacesWords : public test::PlacesWindowFixture {
protected:
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
    DlgLocations* programsWindow(const char* language) {
        window->switchToLanguage(language);
        setConstants();
        window->runCommand("EditLocations");
        return dialogNamed(QStringLiteral("DLGLOCATIONS"));
    }
    // Every item of the window's menu bar, submenus included.
    static QList<QAction*> menuItems(QMenuBar* bar) {
        QList<QAction*> items;
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                items.append(a);
                if (a->menu()) walk(a->menu()->actions());
            }
        };
        if (bar) walk(bar->actions());
        return items;
    }
};

struct KeyNames {
    const char* language;
    const char* del;
    const char* ctrlDel;
};

class PlacesMenuKeys : public PlacesWords, public ::testing::WithParamInterface<KeyNames> {};

// The list's context menu names Delete and Remove by their keys as the keyboard of the
// pilot's language labels them.
TEST_P(PlacesMenuKeys, NameTheKeysAsTheKeyboardDoes) {
    const KeyNames c = GetParam();
    DlgLocations* d = programsWindow(c.language);
    ASSERT_TRUE(d && d->gridMenu());
    QString del, remove;
    for (QAction* a : d->gridMenu()->itemActions()) {
        if (a->objectName().compare("Delete", Qt::CaseInsensitive) == 0) del = a->text();
        if (a->objectName().compare("Remove", Qt::CaseInsensitive) == 0) remove = a->text();
    }
    EXPECT_TRUE(del.endsWith(QLatin1Char('\t') + QString::fromUtf8(c.del))) << del.toStdString();
    EXPECT_TRUE(remove.endsWith(QLatin1Char('\t') + QString::fromUtf8(c.ctrlDel))) << remove.toStdString();
    QMenu* popup = d->gridMenu()->popupMenu();
    ASSERT_TRUE(popup);
    popup->popup(d->mapToGlobal(QPoint(40, 80)));
    QTest::qWait(50);
    test::grabToPng(popup, program.path(), QStringLiteral("places_list_menu_") + c.language);
    popup->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, PlacesMenuKeys,
                         ::testing::Values(KeyNames{"FRENCH", "Suppr", "Ctrl+Suppr"},
                                           KeyNames{"GERMAN", "Entf", "Strg+Entf"},
                                           KeyNames{"ENGLISH", "Del", "Ctrl+Del"}));

// The floor limit beside "Airspaces: <" names its unit and compares in it: the feet the
// floors beside it are written in (FL65 is 6500 ft, above a limit of 5000, though its 1981 m
// are below 5000). A limit that reads as no number limits nothing and the field says so.
TEST_F(PlacesWords, TheFloorLimitSaysItsUnitAndComparesInIt) {
    for (const auto& [name, floor] : {std::pair{"High", "FL65"}, {"Middle", "4500FT MSL"}, {"Low", "GND"}}) {
        auto zone = airspaceAround(47.7, 12.3);
        zone->name = zone->shortName = name;
        zone->setFloor(floor);
        zone->setCeiling("FL195");
        zone->recalc();
    }
    DlgLocations* d = programsWindow("GERMAN");
    ASSERT_TRUE(d);
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    ASSERT_EQ(d->mainListAdapter()->itemCount(), 3);
    auto* unit = d->findChild<QLabel*>(QStringLiteral("FTFLOOR"));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->text(), pdbTxt(97202));
    EXPECT_EQ(d->floorEdit()->toolTip(), pdbTxt(97203));
    const auto shown = [d](const QString& typed) {
        d->floorEdit()->clear();
        QTest::keyClicks(d->floorEdit(), typed);
        test::expireTimer(&d->floorTimer());
        QStringList names;
        for (int n = 1; n <= d->mainListAdapter()->itemCount(); ++n) names << d->mainListAdapter()->getItemValue(n)->name;
        names.sort();
        return names;
    };
    // In metres: FL65 is 1981 m, 4500 ft are 1372 m.
    EXPECT_EQ(shown("1500"), (QStringList{"Low", "Middle"}));
    EXPECT_EQ(shown("1.500"), (QStringList{"Low", "Middle"}));  // as German writes it
    EXPECT_EQ(shown("2000"), (QStringList{"High", "Low", "Middle"}));
    EXPECT_EQ(shown("100"), (QStringList{"Low"}));
    d->show();
    shown("1500");
    test::grabToPng(d, program.path(), "places_floor_limit_GERMAN");
    EXPECT_EQ(shown("5 0"), (QStringList{"High", "Low", "Middle"}));
    EXPECT_EQ(d->floorEdit()->toolTip(), pdbTxt1(97204, "5 0"));
}

// The window showing the program's list and the command that loads it call it the same.
TEST_F(PlacesWords, TheProgramsListIsCalledOneWay) {
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        DlgLocations* d = programsWindow(language);
        ASSERT_TRUE(d);
        const QString title = pdbTxt(14108);
        EXPECT_TRUE(d->windowTitle().startsWith(title)) << d->windowTitle().toStdString();
        QString load;
        for (QAction* a : menuItems(d->menuBar()))
            if (a->objectName().compare("LoadGlobalList", Qt::CaseInsensitive) == 0)
                load = a->text() + QLatin1Char(' ') + a->toolTip();
        ASSERT_FALSE(load.isEmpty()) << language;
        // "Eigene Ortsliste laden"; the English and French title begin with an article.
        const QString name = title.section(QLatin1Char(' '), language == QLatin1String("GERMAN") ? 0 : 1);
        EXPECT_TRUE(load.contains(name, Qt::CaseInsensitive)) << load.toStdString() << " / " << title.toStdString();
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vs
