// Windows already open when the pilot switches the language from the menu follow it at once:
// the statistics window names its statistic, period and rows in the new language, and the
// chart window its boxes, as they would if opened anew.

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include "../ui/ui_test_helpers.h"
#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/texts.h"
#include "window_fixture.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"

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

}  // namespace
}  // namespace vs
