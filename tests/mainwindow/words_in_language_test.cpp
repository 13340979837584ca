// Texts that read in the pilot's language: the place editor's countries, sizes, the map
// credit, the places dialog's file and export titles and reports, and counts with a noun after 1.

#include <QCollator>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/language.h"
#include "app/startup_tables.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/core_settings.h"
#include "foundation/formats.h"
#include "foundation/named_globals.h"
#include "document/logbook_files.h"
#include "../ui/ui_test_helpers.h"
#include "places_window_fixture.h"

namespace vs {
namespace {

class WordsInLanguage : public test::PlacesWindowFixture {
protected:
    // The next test starts in English.
    void afterPlacesClosed() override {
        window->switchToLanguage("ENGLISH");
        setConstants();
    }
    void switchTo(const char* language) {
        window->switchToLanguage(QString::fromLatin1(language));
        setConstants();
        QCoreApplication::processEvents();
    }
    // The place editor's country list: name to code.
    static QHash<QString, QString> editorCountries() {
        DlgAddLocation editor(nullptr, LocationList::create());
        QHash<QString, QString> countries;
        for (int i = 0; i < editor.countryBox()->count(); ++i)
            countries.insert(editor.countryBox()->itemText(i), editor.countryBox()->itemData(i).toString());
        return countries;
    }
    QTemporaryDir shots;
};

TEST_F(WordsInLanguage, ThePlaceEditorNamesTheCountriesInThePilotsLanguage) {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json")))
        GTEST_SKIP() << "iso-codes not installed";
    const struct {
        const char* language;
        QStringList named;  // name as listed, and its code after it
    } cases[] = {
        {"ENGLISH",
         {"Argentina (GMT-3)", "ARG", "Azerbaijan (GMT+4)*", "AZE", "Brazil (GMT-3)", "BRA", "Yemen Arab Republic (GMT+3)", "YAR",
          "Serbia and Montenegro (GMT+1)*", "SCG"}},
        {"FRENCH",
         {"Argentine (GMT-3)", "ARG", "Azerbaïdjan (GMT+4)*", "AZE", "Brésil (GMT-3)", "BRA",
          "République arabe du Yémen (GMT+3)", "YAR", "Allemagne (GMT+1)*", "GER"}},
        {"GERMAN", {"Argentinien (GMT-3)", "ARG", "Aserbaidschan (GMT+4)*", "AZE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        const QHash<QString, QString> countries = editorCountries();
        for (qsizetype i = 0; i + 1 < c.named.size(); i += 2) {
            const QString& name = c.named[i];
            EXPECT_TRUE(countries.contains(name)) << name.toStdString();
            EXPECT_EQ(countries.value(name), c.named[i + 1]) << name.toStdString();
        }
        {
            // The list as the pilot opens it (VS_SCREENSHOT_DIR to look at it).
            DlgAddLocation editor(nullptr, LocationList::create());
            editor.show();
            QComboBox* box = editor.countryBox();
            box->setCurrentIndex(box->findData(QStringLiteral("ARG")));
            box->showPopup();
            QCoreApplication::processEvents();
            test::grabToPng(box->view()->window(), shots.path(),
                            QStringLiteral("place-editor-countries-") + currentLanguage().toLower());
            box->hidePopup();
        }
        if (currentLanguage() == QLatin1String("GER")) continue;
        for (const char* wrong : {"Argentinia (GMT-3)", "Brasilia", "Aserbaidschan (GMT+4)*", "Arab Republic of Jemen (GMT+3)"})
            EXPECT_FALSE(countries.contains(QString::fromUtf8(wrong))) << wrong;
        // Alphabetical in the language, "- auto -" and "UTC" last; each country once.
        QStringList names;
        for (const CountryListRow& row : countryList()) names << row.name;
        ASSERT_GE(names.size(), 2);
        EXPECT_TRUE(names[names.size() - 2].startsWith("- auto -")) << names[names.size() - 2].toStdString();
        EXPECT_TRUE(names.last().startsWith("UTC")) << names.last().toStdString();
        QStringList sorted = names.mid(0, names.size() - 2);
        QCollator order(languageLocale(currentLanguage()));
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&order](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
        EXPECT_EQ(sorted, names.mid(0, names.size() - 2));
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // The codes the place files keep are those of before.
        bool argentina = false;
        for (const CountryCodeRow& row : countryCodeTable())
            argentina = argentina || (row.iso == QLatin1String("AR") && row.code == QLatin1String("ARG"));
        EXPECT_TRUE(argentina);
    }
}

TEST_F(WordsInLanguage, SizesCreditAndPlaceTitlesInFrench) {
    switchTo("FRENCH");
    // Sizes in the French unit.
    EXPECT_TRUE(logbookChoiceText({QStringLiteral("Flugbuch.XML"), 3 * 1048576, nullptr}).endsWith(QStringLiteral(" Mo)")));
    // The map's credit while it is the program's own; a pilot's own credit stays as written.
    const QString own = coreSettings().mapTilesAttribution;
    coreSettings().mapTilesAttribution = QString::fromLatin1(kDefaultMapTilesAttribution);
    EXPECT_EQ(mapTilesCredit(),
              QStringLiteral("&copy; les contributeurs d’<a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>"));
    coreSettings().mapTilesAttribution = QStringLiteral("Tiles by Me");
    EXPECT_EQ(mapTilesCredit(), QStringLiteral("Tiles by Me"));
    coreSettings().mapTilesAttribution = own;

    // The places dialog's titles: loading a list, exporting none.
    window->runCommand("EditLocations");
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Liste de lieux du programme"));
    ui.fileDialogs.clear();
    d->runCommand(QStringLiteral("LoadWaypointList"));
    ASSERT_FALSE(ui.fileDialogs.isEmpty());
    EXPECT_EQ(ui.fileDialogs.last(), QStringLiteral("Charger une liste de lieux"));
    d->mainListAdapter()->clearSelection();
    ui.boxes.clear();
    d->runCommand(QStringLiteral("SaveAsWaypoints"));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().caption, QStringLiteral("Exporter les lieux"));
    // One flight processed: the singular.
    EXPECT_EQ(fluegeVerarbeitet(1), QStringLiteral("1 vol traité"));
    EXPECT_EQ(fluegeVerarbeitet(2), QStringLiteral("2 vols traités"));
}

TEST_F(WordsInLanguage, PlaceFileReportsInFrenchReadAsSentences) {
    switchTo("FRENCH");
    // An airspace file with good airspaces and lines no reader knows: what was passed over,
    // then the export of all of them, each with its count in number with its noun.
    const struct {
        int airspaces;
        const char* skipped;
        const char* exported;
    } cases[] = {
        {1, "contient 1 enregistrement illisible. Il a été ignoré ; tout le reste a été chargé :",
         "1 espace aérien exporté vers\r\n"},
        {2, "contient 2 enregistrements illisibles. Ils ont été ignorés ; tout le reste a été chargé :",
         "2 espaces aériens exportés vers\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.airspaces);
        QByteArray text;
        for (int n = 0; n < c.airspaces; ++n)
            text += "AC R\nAN LFR" + QByteArray::number(n) + "\nAL GND\nAH 3000ft AMSL\nDP 46:0" +
                    QByteArray::number(n) + ":00 N 014:00:00 E\nDP 46:0" + QByteArray::number(n) +
                    ":30 N 014:00:00 E\nDP 46:0" + QByteArray::number(n) + ":30 N 014:01:00 E\nXX broken " +
                    QByteArray::number(n) + "\n";
        const QString path = program.path() + "incoming/zones" + QString::number(c.airspaces) + ".txt";
        ASSERT_TRUE(test::writeFile(path, text));
        ui.boxes.clear();
        window->importFiles({path});
        auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>());
        ASSERT_TRUE(d);
        ASSERT_EQ(d->locationList()->count(), c.airspaces);
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_TRUE(ui.boxes.first().text.startsWith(QStringLiteral("Le fichier ") + path + QLatin1Char(' ') +
                                                     QString::fromUtf8(c.skipped)))
            << ui.boxes.first().text.toStdString();

        const QString target = dataDir() + "AIRSPACES/zones.txt";
        ui.boxes.clear();
        ui.choices = {2};
        ui.fileNames = {target};
        d->runCommand(QStringLiteral("SaveAllAsAirspaces"));
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_EQ(ui.boxes.last().text, QString::fromUtf8(c.exported) + target);
        delete d;
        QFile::remove(target);
    }

    // The program's own list takes no route: the message has the route's caption.
    window->runCommand("EditLocations");
    auto* global = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(global);
    ui.boxes.clear();
    global->runCommand(QStringLiteral("EnableRoutePoints"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().caption, QStringLiteral("Route"));
    EXPECT_EQ(ui.boxes.first().text,
              QStringLiteral("La liste de lieux du programme n'a pas de route. Créez d'abord une nouvelle liste."));
}

}  // namespace
}  // namespace vs
