// Windows already open when the pilot switches the language from the menu follow it at once:
// the statistics window names its statistic, period and rows in the new language, and the
// chart window its boxes, as they would if opened anew.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "../ui/ui_test_helpers.h"
#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/texts.h"
#include "ui/dialog_layout.h"
#include "ui/ui_settings.h"
#include "window_fixture.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/flight_browser.h"

namespace vs {
namespace {

class OpenWindowsLanguage : public test::WindowFixture {
protected:
    // The switch as the menu runs it; the program's tables are made anew with it.
    void switchTo(const char* language) {
        window->switchToLanguage(QString::fromLatin1(language));
        setConstants();
        window->setBrowser();
        window->setEditor();
        QCoreApplication::processEvents();
    }
    QTemporaryDir shots;

    // The one statistics window open.
    DlgStatModal* statisticsWindow() const {
        const QList<DlgStatModal*> open = window->findChildren<DlgStatModal*>();
        return open.size() == 1 ? open.first() : nullptr;
    }
    // Two flights of 2023, in January and June.
    void importTwoFlights() {
        IgcImportArguments args;
        args.files = {flightFile("a.igc", QDate(2023, 1, 14), QTime(11, 0)),
                      flightFile("b.igc", QDate(2023, 6, 2), QTime(12, 30), 47.3, 11.2)};
        ASSERT_EQ(window->importIgcs(args).added.size(), 2);
    }
    // A picture of the window where VS_SHOTS names a folder.
    static void grabIfAsked(QWidget* w, const QString& name) {
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_F(OpenWindowsLanguage, StatisticsAndChartWindowsFollowASwitchFromTheMenu) {
    IgcImportArguments args;
    args.files = {flightFile("a.igc", QDate(2023, 1, 14), QTime(11, 0)),
                  flightFile("b.igc", QDate(2023, 6, 2), QTime(12, 30), 47.3, 11.2)};
    ASSERT_EQ(window->importIgcs(args).added.size(), 2);
    switchTo("GERMAN");
    FlightEditor* editor = editorPane()->editor();
    ASSERT_TRUE(editor);
    // The months of 2023, flights counted.
    auto* periods = editor->control<QComboBox>(QStringLiteral("CMBYEAR"));
    ASSERT_TRUE(periods);
    const int months = periods->findText(QStringLiteral("Monat (2023)"));
    ASSERT_GE(months, 0);
    periods->setCurrentIndex(months);
    ASSERT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    ASSERT_TRUE(window->runCommand("SHOWDLGBAROMODAL"));
    QList<DlgStatModal*> open = window->findChildren<DlgStatModal*>();
    ASSERT_EQ(open.size(), 1);
    DlgStatModal* statistics = open.first();
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    auto* mapBox = charts->findChild<QCheckBox*>(QStringLiteral("CHKMAP"));
    ASSERT_TRUE(mapBox);
    EXPECT_EQ(mapBox->text(), "Karte");
    EXPECT_TRUE(statistics->windowTitle().contains(QStringLiteral(" über Monat (2023); ")))
        << statistics->windowTitle().toStdString();
    ASSERT_FALSE(statistics->graphGroupBox()->rows().isEmpty());
    EXPECT_EQ(statistics->graphGroupBox()->rows().first().caption.toUpper(), "JANUAR");

    const struct {
        const char* language;
        const char* map;
        const char* over;
        const char* period;
        const char* january;
        const char* flights;
    } cases[] = {
        {"ENGLISH", "Map", " over ", "Month (2023)", "JANUARY", " flights"},
        {"FRENCH", "Carte", " sur ", "Mois (2023)", "JANVIER", " vols"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        const QString title = statistics->windowTitle();
        EXPECT_TRUE(title.contains(QString::fromUtf8(c.over) + QString::fromUtf8(c.period) + QStringLiteral("; ")))
            << title.toStdString();
        EXPECT_TRUE(title.contains(QString::fromUtf8(c.flights))) << title.toStdString();
        EXPECT_FALSE(title.contains(QStringLiteral("Flügen"))) << title.toStdString();
        EXPECT_EQ(statistics->grouping(), QString::fromUtf8(c.period));
        ASSERT_FALSE(statistics->graphGroupBox()->rows().isEmpty());
        EXPECT_EQ(statistics->graphGroupBox()->rows().first().caption.toUpper(), QString::fromUtf8(c.january));
        EXPECT_EQ(mapBox->text(), QString::fromUtf8(c.map));
        const QString code = currentLanguage().toLower();
        test::grabToPng(statistics, shots.path(), QStringLiteral("statistics-after-switch-") + code);
        test::grabToPng(charts, shots.path(), QStringLiteral("charts-after-switch-") + code);
    }
    window->switchToLanguage("ENGLISH");
}

TEST_F(OpenWindowsLanguage, AStatisticsWindowRestoredAfterASwitchShowsItsPeriodAndFollowsTheNextSwitch) {
    importTwoFlights();
    switchTo("GERMAN");
    FlightEditor* editor = editorPane()->editor();
    ASSERT_TRUE(editor);
    auto* periods = editor->control<QComboBox>(QStringLiteral("CMBYEAR"));
    ASSERT_TRUE(periods);
    const int months = periods->findText(QStringLiteral("Monat (2023)"));
    ASSERT_GE(months, 0);
    periods->setCurrentIndex(months);
    ASSERT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    ASSERT_TRUE(statisticsWindow());
    window->runCommand("SaveLayout");
    window->runCommand("CloseRestorableSubWindows");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(statisticsWindow());

    // The editor offers the years in English now; the window comes back with its months.
    switchTo("ENGLISH");
    window->runCommand("RestoreLayout");
    DlgStatModal* statistics = statisticsWindow();
    ASSERT_TRUE(statistics);
    const struct {
        const char* language;
        const char* head;  // "... over Month (2023); of "
        const char* january;
    } cases[] = {
        {"ENGLISH", " over Month (2023); of ", "JANUARY"},
        {"FRENCH", " sur Mois (2023); sur ", "JANVIER"},
        {"GERMAN", " über Monat (2023); von ", "JANUAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        if (&c != &cases[0]) switchTo(c.language);
        const QString title = statistics->windowTitle();
        EXPECT_TRUE(title.contains(QString::fromUtf8(c.head))) << title.toStdString();
        EXPECT_TRUE(title.endsWith(QLatin1Char(' ') + pdbTxt(18480))) << title.toStdString();
        const QList<BarRow> rows = statistics->graphGroupBox()->rows();
        ASSERT_EQ(rows.size(), 12) << "one bar a month";
        EXPECT_EQ(rows.first().caption.toUpper(), QString::fromUtf8(c.january));
        grabIfAsked(statistics, QStringLiteral("statistics-restored-") + currentLanguage().toLower());
    }
    window->switchToLanguage("ENGLISH");
}

TEST_F(OpenWindowsLanguage, LayoutsOfOlderVersionsNameThePeriodInTheLanguageTheyWereSavedIn) {
    importTwoFlights();
    const struct {
        const char* language;  // the program's now
        const char* stored;    // the period's word as older versions kept it
        const char* shown;     // the same period now
        qsizetype bars;
        const char* first;
    } cases[] = {
        {"ENGLISH", "Monat (2023)", "Month (2023)", 12, "JANUARY"},
        {"GERMAN", "Weekday", "Wochentag", 7, "MONTAG"},
        {"FRENCH", "monat", "Mois", 12, "JANVIER"},
        // No preset in any language: kept as it was given.
        {"ENGLISH", "Kalender", "Kalender", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        switchTo(c.language);
        DialogLayout main;
        main.maximized = true;
        DialogLayout statistics;
        statistics.name = statistics.className = QStringLiteral("DLGSTATMODAL");
        statistics.setSize({420, 300});
        statistics.setOrigin({40, 300});
        statistics.params = {1, QString::fromUtf8(c.stored)};
        uiSettings().setLayouts({{currentScreenKey(), {main, statistics}}});
        window->runCommand("CloseRestorableSubWindows");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->runCommand("RestoreLayout");
        DlgStatModal* restored = statisticsWindow();
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->grouping(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(restored->windowTitle().contains(QLatin1Char(' ') + QString::fromUtf8(c.shown) + QStringLiteral("; ")))
            << restored->windowTitle().toStdString();
        if (c.first) {
            const QList<BarRow> rows = restored->graphGroupBox()->rows();
            ASSERT_EQ(rows.size(), c.bars);
            EXPECT_EQ(rows.first().caption.toUpper(), QString::fromUtf8(c.first));
        }
    }
    window->switchToLanguage("ENGLISH");
}

TEST_F(OpenWindowsLanguage, TheChartWindowKeepsItsPresetAndNamesItsSlidersInEachLanguage) {
    importTwoFlights();
    // The pilot is on the June flight; the editor takes it once the list settles, as it
    // does again after each switch.
    // The switch makes the list anew.
    const auto list = [this]() -> FlightBrowser& { return listPane()->listWindow()->browser(); };
    const auto settle = [&] {
        list().editorTimerFired();
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(list().gotoFlight(logbook->flights().last()));
    settle();
    ASSERT_TRUE(window->runCommand("SHOWDLGBAROMODAL"));
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    auto* preset = charts->findChild<QComboBox*>(QStringLiteral("CMBPRESET"));
    auto* smoothing = charts->findChild<QSlider*>(QStringLiteral("GLAETTUNG"));
    auto* position = charts->findChild<QSlider*>(QStringLiteral("FLIGHTPOSITION"));
    ASSERT_TRUE(preset && smoothing && position);
    // The altitude alone, not the first preset.
    const int altitude = preset->findData(QStringList{QStringLiteral("MSL")});
    ASSERT_GT(altitude, 0);
    preset->setCurrentIndex(altitude);
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        switchTo(language);
        settle();
        EXPECT_EQ(preset->currentData().toStringList().join(QLatin1Char(',')), "MSL");
        EXPECT_EQ(preset->currentText(), pdbTxt(11002));
        EXPECT_EQ(smoothing->toolTip(), pdbTxt(93909));
        EXPECT_FALSE(smoothing->toolTip().isEmpty());
        EXPECT_NE(smoothing->toolTip(), position->toolTip());
        grabIfAsked(charts, QStringLiteral("charts-preset-") + currentLanguage().toLower());
    }
}

// The map window (Edit › Map) names its buttons, their tips and its thermals in each language
// it is switched to, and every button keeps room for its words.
TEST_F(OpenWindowsLanguage, TheMapWindowsButtonsFollowEachSwitch) {
    importTwoFlights();
    for (const FlightPtr& f : logbook->flights()) f->setMarked(true);
    window->refreshBrowser();
    currentConfig()->autoThermik = true;  // no options dialog
    currentConfig()->ownMaps = true;      // the own map: no web engine in this program
    ui.answers = {mb::kIdYes};
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    const auto button = [map](const char* name) { return map->findChild<QPushButton*>(QString::fromLatin1(name)); };
    const struct {
        const char* language;
        const char* reference;
        const char* hardCopy;
        const char* thermals;
    } cases[] = {
        {"FRENCH", "+Référence", "Copie d'écran", "thermiques"},
        {"GERMAN", "+Referenz", "Hardcopy", "Thermiken"},
        {"ENGLISH", "+Reference", "Hard copy", "thermals"},
        {"FRENCH", "+Référence", "Copie d'écran", "thermiques"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        ASSERT_EQ(DlgTracks::instance(), map);
        EXPECT_EQ(button("pshGetReferenceIgc")->text(), QString::fromUtf8(c.reference));
        EXPECT_EQ(button("pshHardCopy")->text(), QString::fromUtf8(c.hardCopy));
        EXPECT_EQ(button("pshHardCopy")->toolTip(), pdbTxt(13656));
        EXPECT_EQ(button("pshGetIgc")->toolTip(), pdbTxt(13652));
        EXPECT_TRUE(button("pshCopyThermals")->text().endsWith(QString::fromUtf8(c.thermals)))
            << button("pshCopyThermals")->text().toStdString();
        EXPECT_EQ(button("pshCopyThermals")->toolTip(), pdbTxt(13654));
        EXPECT_TRUE(map->windowTitle().contains(pdbTxt(13660))) << map->windowTitle().toStdString();
        // Each button shows its whole words, and the row stays in the window without overlaps.
        QRect before;
        for (QPushButton* b : map->buttons()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
            EXPECT_TRUE(map->rect().contains(b->geometry())) << b->objectName().toStdString();
            if (!before.isNull()) {
                EXPECT_LT(b->geometry().right(), before.left()) << b->objectName().toStdString();
            }
            before = b->geometry();
        }
        EXPECT_LE(map->minimumWidth(), map->width());
        grabIfAsked(map, QStringLiteral("map-window-") + currentLanguage().toLower());
    }
    delete map;
    window->switchToLanguage("ENGLISH");
}

// Every preset of the chart window's box stays chosen through every switch between the three
// languages, and takes the name of the new language at once.
TEST_F(OpenWindowsLanguage, EveryChartPresetStaysChosenThroughEverySwitch) {
    importTwoFlights();
    const auto list = [this]() -> FlightBrowser& { return listPane()->listWindow()->browser(); };
    const auto settle = [&] {
        list().editorTimerFired();
        QCoreApplication::processEvents();
    };
    switchTo("GERMAN");
    ASSERT_TRUE(list().gotoFlight(logbook->flights().last()));
    settle();
    // The editor shows its charts, and the chart window is open beside it.
    editorPane()->setStatMode(2);
    settle();
    ASSERT_TRUE(window->runCommand("SHOWDLGBAROMODAL"));
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    auto* preset = charts->findChild<QComboBox*>(QStringLiteral("CMBPRESET"));
    ASSERT_TRUE(preset);
    // The editor is made anew on a switch: its box is looked up each time.
    const auto editorPreset = [this] {
        FlightEditor* editor = editorPane()->editor();
        return editor ? editor->control<QComboBox>(QStringLiteral("CMBPRESET")) : nullptr;
    };
    ASSERT_TRUE(editorPreset());
    // The presets by their charts.
    QList<QStringList> kinds;
    for (int i = 0; i < preset->count(); ++i) kinds.append(preset->itemData(i).toStringList());
    ASSERT_GE(kinds.size(), 6) << "the flight has speeds: all presets";
    // Each ordered pair of languages once: German → English → French → German → French →
    // English → German.
    const char* const route[] = {"ENGLISH", "FRENCH", "GERMAN", "FRENCH", "ENGLISH", "GERMAN"};
    for (const QStringList& chosen : std::as_const(kinds)) {
        SCOPED_TRACE(chosen.join(QLatin1Char(',')).toStdString());
        ASSERT_GE(preset->findData(chosen), 0);
        preset->setCurrentIndex(preset->findData(chosen));
        ASSERT_GE(editorPreset()->findData(chosen), 0);
        editorPreset()->setCurrentIndex(editorPreset()->findData(chosen));
        QString from = currentLanguage();
        for (const char* language : route) {
            SCOPED_TRACE(from.toStdString() + " to " + language);
            ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(language)));
            settle();
            for (QComboBox* box : {preset, editorPreset()}) {
                ASSERT_TRUE(box);
                SCOPED_TRACE(box == preset ? "chart window" : "editor");
                EXPECT_EQ(box->currentData().toStringList(), chosen);
                EXPECT_EQ(box->count(), kinds.size());
                // Named in the new language: the one entry of these charts is the chosen one.
                EXPECT_EQ(box->currentIndex(), box->findData(chosen));
            }
            if (chosen.contains(QStringLiteral("GLIDERATIO"))) {
                grabIfAsked(charts, QStringLiteral("charts-glide-ratio-") + currentLanguage().toLower());
                grabIfAsked(editorPane()->editor(), QStringLiteral("editor-glide-ratio-") + currentLanguage().toLower());
            }
            from = currentLanguage();
        }
    }
    window->switchToLanguage("ENGLISH");
}

}  // namespace
}  // namespace vs
