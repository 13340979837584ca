// The places dialog's web map on the real engine, steered by the keys a pilot presses on it
// (Page Up, Page Down, plus and minus each one zoom step), and the hint it shows beside a list
// whose places are not chosen.

#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>

#include "app/language.h"
#include "app/startup_tables.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/texts.h"
#include "dialogs/places/places_fixture.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/paths.h"
#include "ui/browser_control.h"
#include "ui/web/web_engine.h"
#include "web_test_helpers.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs::test {
namespace {

void copyMapPages(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir()) copyMapPages(f.filePath(), to + QLatin1Char('/') + f.fileName());
        else QFile::copy(f.filePath(), to + QLatin1Char('/') + f.fileName());
    }
}

class PlacesMapKeys : public PlacesTest {
protected:
    PlacesMapKeys() {
        for (const char* name : {"maps.html", "maps.js", "maps.css"})
            QFile::copy(QStringLiteral(VS_WEB_DIR "/") + QLatin1String(name), programFolder() + QLatin1String(name));
        copyMapPages(QStringLiteral(VS_WEB_DIR "/leaflet"), programFolder() + QStringLiteral("leaflet"));
        QDir().mkpath(dataDir());
        for (const char* name : {"HGTLIST", "MAPLIST"}) {
            QFile list(dataDir() + QLatin1String(name));
            list.open(QIODevice::WriteOnly);
        }
        file = LocationList::create();
        file->locations = {place("Koessen", 47.66, 12.40, 930), place("Unterberg", 47.68, 12.45, 1200),
                           place("Walchsee", 47.64, 12.32, 660)};
        dialog = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 800,
                                                QStringLiteral("DLGLOCATIONS1"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->fillLocationsFrom(file);
        dialog->setMapsActive(true);
        dialog->show();
    }
    ~PlacesMapKeys() override { dialog.reset(); }

    WebEngine* engine() const {
        auto* surface = dynamic_cast<BrowserWebMap*>(dialog->webMap());
        return surface ? dynamic_cast<WebEngine*>(surface->browser()->engine()) : nullptr;
    }
    QString script(const QString& code) {
        return engine()
            ->evaluate(QStringLiteral("(function(){try{return String(%1);}catch(e){return 'error '+e;}})()").arg(code),
                       3000, true)
            .value_or(QStringLiteral("no answer"));
    }
    // The page has drawn what it was handed last (a bare map included).
    bool waitPage() {
        return waitFor([this] {
            return !dialog->inputTimerActive() && engine() && engine()->loaded() &&
                   script(QStringLiteral("document.getElementById('result').value")).startsWith(QLatin1String("(("));
        });
    }
    // The width of the visible area, in 1/100000 degree, as the page last reported it.
    double span() const {
        const std::optional<GeoRectangle> area = dialog->visibleRectangle();
        return area ? double(area->laengeMax() - area->laengeMin()) : 0;
    }
    // A key as the pilot presses it on the map; the visible width before over after, once
    // the map has settled.
    double zoomBy(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        const double before = span();
        QWidget* page = engine()->view()->focusProxy() ? engine()->view()->focusProxy() : engine()->view();
        QTest::keyClick(page, key, modifiers);
        waitFor([&] { return span() != before; }, 5000);
        QTest::qWait(400);  // a second step would come within the animation
        return span() > 0 ? before / span() : 0;
    }

    LocationListPtr file;
    std::unique_ptr<DlgLocations> dialog;
};

TEST_F(PlacesMapKeys, PageUpPageDownPlusAndMinusZoomOneStepEach) {
    dialog->runCommand(QStringLiteral("SELECTALL"));
    QTest::qWait(200);
    dialog->showSelectedLocationsNow();
    ASSERT_TRUE(waitPage());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    engine()->view()->setFocus();
    // The map itself has the keyboard, as after the pilot's click on it.
    script(QStringLiteral("document.getElementById('map').focus()"));
    ASSERT_GT(span(), 0);
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double factor;  // one step in is twice as near
    };
    const Case cases[] = {{"Page Up", Qt::Key_PageUp, Qt::NoModifier, 2.0},
                          {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 0.5},
                          {"plus, typed with Shift", Qt::Key_Plus, Qt::ShiftModifier, 2.0},
                          {"minus", Qt::Key_Minus, Qt::NoModifier, 0.5},
                          {"the plus key without Shift", Qt::Key_Equal, Qt::NoModifier, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(zoomBy(c.key, c.modifiers), c.factor, c.factor * 0.1);
    }
}

TEST_F(PlacesMapKeys, PlacesInTheListButNoneChosenGetAHintHowToShowThem) {
    LocationListAdapter* adapter = dialog->mainListAdapter();
    adapter->clearSelection();
    adapter->setCurrentItemNo(0);
    dialog->showSelectedLocationsNow();
    ASSERT_TRUE(waitPage());
    ASSERT_TRUE(waitFor([this] { return script(QStringLiteral("document.getElementById('hint').hidden")) == "false"; }));
    EXPECT_EQ(script(QStringLiteral("document.getElementById('hint').textContent")), pdbTxt(98861));
    EXPECT_EQ(script(QStringLiteral("document.getElementById('drawn').value")), QString());
    if (const QByteArray shots = qgetenv("VS_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(4500);  // the tiles' notice
        dialog->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/places-web-none-chosen.png"));
    }
    // The list emptied: the hint says how a first place is set.
    dialog->fillLocationsFrom(LocationList::create());
    dialog->showSelectedLocationsNow();
    ASSERT_TRUE(waitFor([this] {
        return script(QStringLiteral("document.getElementById('hint').textContent")) == pdbTxt(96000);
    }));
}

// A right click on the places dialog's map opens no menu of the engine's: its entries are
// English in every language and none of them does anything for a map.
TEST_F(PlacesMapKeys, ARightClickOnTheMapOpensNoMenuOfTheEngines) {
    dialog->runCommand(QStringLiteral("SELECTALL"));
    QTest::qWait(200);
    dialog->showSelectedLocationsNow();
    ASSERT_TRUE(waitPage());
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        // The switch as the program makes it: the language, then its tables.
        ASSERT_TRUE(setLanguage(QString::fromLatin1(language)));
        setConstants();
        QCoreApplication::processEvents();
        EXPECT_EQ(rightClickMenu(*engine()), QStringList());
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (!folder.isEmpty())
            dialog->grab().save(folder + QStringLiteral("/places-map-right-click-") + currentLanguage().toLower() +
                                QStringLiteral(".png"));
    }
    setLanguage(QStringLiteral("ENGLISH"));
    setConstants();
}

}  // namespace
}  // namespace vs::test
