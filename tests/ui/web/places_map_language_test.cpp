// The places dialog's web map on the real engine across language switches: the notice that
// the tiles could not be loaded, the tile credit and the hint beside a list with nothing
// chosen take the new language at once, and a notice shown later (after new tiles) too,
// while the map keeps what it shows.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "app/config.h"
#include "app/language.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/places_fixture.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/core_settings.h"
#include "foundation/paths.h"
#include "ui/browser_control.h"
#include "ui/web/web_engine.h"
#include "web_test_helpers.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs::test {
namespace {

void copyPages(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir()) copyPages(f.filePath(), to + QLatin1Char('/') + f.fileName());
        else QFile::copy(f.filePath(), to + QLatin1Char('/') + f.fileName());
    }
}

class PlacesMapLanguage : public PlacesTest {
protected:
    PlacesMapLanguage() {
        for (const char* name : {"maps.html", "maps.js", "maps.css"})
            QFile::copy(QStringLiteral(VS_WEB_DIR "/") + QLatin1String(name), programFolder() + QLatin1String(name));
        copyPages(QStringLiteral(VS_WEB_DIR "/leaflet"), programFolder() + QStringLiteral("leaflet"));
        QDir().mkpath(dataDir());
        for (const char* name : {"HGTLIST", "MAPLIST"}) {
            QFile list(dataDir() + QLatin1String(name));
            list.open(QIODevice::WriteOnly);
        }
        setLanguage(QStringLiteral("ENGLISH"));
        file = LocationList::create();
        file->locations = {place("Koessen", 47.66, 12.40, 930), place("Unterberg", 47.68, 12.45, 1200)};
        dialog = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 800,
                                                QStringLiteral("DLGLOCATIONS1"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->fillLocationsFrom(file);
        dialog->setMapsActive(true);
        dialog->show();
    }
    ~PlacesMapLanguage() override {
        dialog.reset();
        setLanguage(QStringLiteral("ENGLISH"));
        setCurrentConfig(Config::create());
    }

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
    QString shown(const char* id) {
        const QString element = QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id));
        return script(element + QStringLiteral(".hidden ? '' : ") + element + QStringLiteral(".textContent"));
    }
    // The kind and position of each place drawn, without its label.
    QString drawnPositions() {
        static const QRegularExpression place(QStringLiteral("(?:^|:)([A-Z])\\|.*?\\|(\\([-0-9.]+,[-0-9.]+\\))"));
        QString positions;
        for (const QRegularExpressionMatch& m : place.globalMatch(script(QStringLiteral("document.getElementById('drawn').value"))))
            positions += m.captured(1) + m.captured(2);
        return positions;
    }
    QString credit() { return script(QStringLiteral("document.querySelector('.leaflet-control-attribution').textContent")); }
    // The credit as the page shows it in the current language.
    static QString creditNow() { return QStringLiteral("\u00a9 ") + pdbTxt1(98908, QStringLiteral("OpenStreetMap")); }
    void switchTo(const char* language) {
        ASSERT_TRUE(setLanguage(QString::fromLatin1(language)));
        QCoreApplication::processEvents();
    }
    void shot(const QString& name) {
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (!folder.isEmpty()) dialog->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    LocationListPtr file;
    std::unique_ptr<DlgLocations> dialog;
};

TEST_F(PlacesMapLanguage, TheTilesNoticeAndCreditFollowEachSwitchAndLaterNoticesToo) {
    // The places chosen as a pilot chooses them: the map shows them once the list's own
    // delays have passed.
    dialog->runCommand(QStringLiteral("SELECTALL"));
    ASSERT_TRUE(waitFor([this] { return !dialog->inputTimerActive(); }, 5000));
    ASSERT_TRUE(waitFor([this] { return engine() && engine()->loaded() && shown("notice") == pdbTxt(92807); }))
        << shown("notice").toStdString();
    const QString drawn = drawnPositions();
    ASSERT_EQ(drawn, "W(47.66,12.4)W(47.68,12.45)");
    ASSERT_TRUE(credit().contains(creditNow())) << credit().toStdString();
    // A mark of this very page: a page loaded anew would lose it.
    script(QStringLiteral("window.keptPage = 'kept'"));

    for (const char* language : {"FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        switchTo(language);
        EXPECT_TRUE(waitFor([this] { return shown("notice") == pdbTxt(92807); }, 5000)) << shown("notice").toStdString();
        EXPECT_TRUE(credit().contains(creditNow())) << credit().toStdString();
        // The page stays, and its places where they were drawn (their words in the new language).
        EXPECT_EQ(script(QStringLiteral("window.keptPage")), "kept");
        EXPECT_EQ(drawnPositions(), drawn);
    }
    shot(QStringLiteral("places_map_after_switch_german"));

    // New tiles from the settings, and again none: the notice that comes then is German, not
    // the French of the page's first language.
    auto changed = currentConfig()->copy();
    changed->mapTilesUrl = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
    setCurrentConfig(changed);
    ASSERT_TRUE(waitFor([this] { return script(QStringLiteral("vsTilesUrl()")).startsWith(QLatin1String("http://127.0.0.1:9/")); }));
    EXPECT_TRUE(waitFor([this] { return !shown("notice").isEmpty(); }, 10000));
    EXPECT_EQ(shown("notice"), pdbTxt(92807));
}

TEST_F(PlacesMapLanguage, TheHintBesideAListWithNothingChosenFollowsASwitch) {
    LocationListAdapter* adapter = dialog->mainListAdapter();
    adapter->clearSelection();
    adapter->setCurrentItemNo(0);
    dialog->showSelectedLocations();
    ASSERT_TRUE(waitFor([this] { return !dialog->inputTimerActive(); }, 5000));
    ASSERT_TRUE(waitFor([this] { return engine() && engine()->loaded() && shown("hint") == pdbTxt(98861); }))
        << shown("hint").toStdString();
    script(QStringLiteral("window.keptPage = 'kept'"));
    for (const char* language : {"GERMAN", "FRENCH"}) {
        SCOPED_TRACE(language);
        switchTo(language);
        EXPECT_TRUE(waitFor([this] { return shown("hint") == pdbTxt(98861); }, 5000)) << shown("hint").toStdString();
        EXPECT_EQ(script(QStringLiteral("window.keptPage")), "kept");
    }
    // Nothing in the list: the notice of an empty map follows as well.
    dialog->fillLocationsFrom(LocationList::create());
    dialog->showSelectedLocations();
    ASSERT_TRUE(waitFor([this] { return !dialog->inputTimerActive(); }, 5000));
    ASSERT_TRUE(waitFor([this] { return engine()->loaded() && shown("hint") == pdbTxt(96000); }));
    script(QStringLiteral("window.keptPage = 'kept'"));
    switchTo("GERMAN");
    EXPECT_TRUE(waitFor([this] { return shown("hint") == pdbTxt(96000); }, 5000)) << shown("hint").toStdString();
    EXPECT_EQ(script(QStringLiteral("window.keptPage")), "kept");
    shot(QStringLiteral("places_map_empty_after_switch_german"));
}

}  // namespace
}  // namespace vs::test
