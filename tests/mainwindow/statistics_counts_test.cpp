// What the statistics count, against a small logbook counted by hand: the editor's statistics
// follow the flight in sight and the list's filter until the pilot picks a period, keep the
// pilot's choice over a language switch, the totals window says that it shows totals, and
// areas and countries count only flights that name one.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMap>

#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/texts.h"
#include "logbook/statistic_presets.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/flight_list_window.h"

namespace vs {
namespace {

class StatisticsCounts : public test::WindowFixture {
protected:
    // Three flights of 2019 (two in May, one in July) and two of June 2023, an hour each.
    void SetUp() override {
        WindowFixture::SetUp();
        may1 = addFlight(QDate(2019, 5, 1));
        may2 = addFlight(QDate(2019, 5, 2));
        july = addFlight(QDate(2019, 7, 5));
        june1 = addFlight(QDate(2023, 6, 1));
        june2 = addFlight(QDate(2023, 6, 2));
        window->refreshBrowser();
    }
    void TearDown() override {
        for (DlgStatModal* w : window->findChildren<DlgStatModal*>()) delete w;
        window->switchToLanguage("ENGLISH");
        WindowFixture::TearDown();
    }
    FlightBrowser& browser() const { return listPane()->listWindow()->browser(); }
    // The pilot clicks the flight's row; the editor takes it once the list settles.
    void choose(const FlightPtr& f) {
        ASSERT_TRUE(browser().gotoFlight(f));
        browser().editorTimerFired();
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    QComboBox* periods() const { return editor()->control<QComboBox>(QStringLiteral("CMBYEAR")); }
    QComboBox* kinds() const { return editor()->control<QComboBox>(QStringLiteral("CMBSTATISTICS")); }
    // The bars of the editor's statistics by their captions.
    QMap<QString, double> bars() const {
        QMap<QString, double> values;
        if (auto* chart = dynamic_cast<BarChart*>(editor()->chartBox()))
            for (const BarRow& r : chart->rows()) values.insert(r.caption.toUpper(), r.value);
        return values;
    }
    static double sum(const QMap<QString, double>& values) {
        double n = 0;
        for (double v : values) n += v;
        return n;
    }
    // A picture where VS_SHOTS names a folder.
    static void shot(QWidget* w, const QString& name) {
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    FlightPtr may1, may2, july, june1, june2;
};

TEST_F(StatisticsCounts, TheEditorsStatisticsFollowTheFlightInSightAndTheFilter) {
    editor()->setStatMode(1);
    choose(june2);
    ASSERT_EQ(kinds()->currentIndex(), 0) << "the first statistic counts flights";
    EXPECT_EQ(periods()->currentText(), "Month (2023)");
    EXPECT_EQ(bars().value("JUNE"), 2);
    EXPECT_EQ(sum(bars()), 2);

    // A flight of 2019: its year's months, two flights in May and one in July.
    choose(july);
    EXPECT_EQ(periods()->currentText(), "Month (2019)");
    EXPECT_EQ(bars().value("MAY"), 2);
    EXPECT_EQ(bars().value("JULY"), 1);
    EXPECT_EQ(sum(bars()), 3);
    EXPECT_FALSE(editor()->edited());

    // Back on 2023, then a filter that only 2019's flights pass: the list moves onto one of
    // them and the statistics show 2019, not twelve empty months of 2023.
    choose(june1);
    EXPECT_EQ(periods()->currentText(), "Month (2023)");
    ASSERT_NO_FATAL_FAILURE(filterList("2019"));
    ASSERT_EQ(browser().visibleCount(), 3);
    browser().editorTimerFired();
    ASSERT_TRUE(editor()->flight());
    EXPECT_EQ(editor()->flight()->flightDate().year(), 2019);
    EXPECT_EQ(periods()->currentText(), "Month (2019)");
    EXPECT_EQ(sum(bars()), 3);
    shot(window, "editor_statistics_2019_filter");
}

TEST_F(StatisticsCounts, ThePilotsPeriodStaysFromFlightToFlightAndOverALanguageSwitch) {
    editor()->setStatMode(1);
    choose(june2);
    // The pilot picks the months of 2019 and the statistic of flight hours.
    const int hours = kinds()->findText(pdbTxt(40113));
    ASSERT_GE(hours, 0);
    kinds()->setCurrentIndex(hours);
    periods()->setCurrentIndex(periods()->findText("Month (2019)"));
    EXPECT_EQ(bars().value("MAY"), 2);  // 2:00 h
    choose(june1);
    EXPECT_EQ(periods()->currentText(), "Month (2019)");

    const struct {
        const char* language;
        const char* period;
        const char* may;
    } cases[] = {{"GERMAN", "Monat (2019)", "MAI"}, {"FRENCH", "Mois (2019)", "MAI"}, {"ENGLISH", "Month (2019)", "MAY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->switchToLanguage(c.language);
        ASSERT_TRUE(periods() && kinds());
        EXPECT_EQ(periods()->currentText(), QString::fromUtf8(c.period));
        EXPECT_EQ(kinds()->currentIndex(), hours);
        EXPECT_EQ(kinds()->currentText(), pdbTxt(40113));
        EXPECT_EQ(bars().value(QString::fromUtf8(c.may)), 2);
        shot(window, QStringLiteral("editor_statistics_after_switch_") + currentLanguage().toLower());
    }

    // A named grouping stays as well, in the words of each language.
    const int weekday = periods()->findText(pdbTxt(10048));
    ASSERT_GE(weekday, 0);
    periods()->setCurrentIndex(weekday);
    window->switchToLanguage("FRENCH");
    EXPECT_EQ(periods()->currentIndex(), weekday);
    EXPECT_EQ(periods()->currentText(), pdbTxt(10048));
    EXPECT_EQ(bars().size(), 7) << "a bar a weekday";
}

TEST_F(StatisticsCounts, TheTotalsWindowSaysItShowsTotalsAndCountsWhatItsRowsName) {
    // Two areas, one flight without an area; one country, and flights without one.
    may1->setArea("Wank");
    may2->setArea("Wank");
    july->setArea("Brauneck");
    june1->setArea("Brauneck");
    june1->setCountryCode("D");
    window->refreshBrowser();
    choose(june2);
    ASSERT_TRUE(window->runCommand("SHOWDLGTOTALMODAL"));
    const QList<DlgStatModal*> open = window->findChildren<DlgStatModal*>();
    ASSERT_EQ(open.size(), 1);
    DlgStatModal* totals = open.first();
    ASSERT_TRUE(totals->totalMode());
    const auto value = [&totals](int caption) {
        for (const BarRow& r : totals->graphGroupBox()->rows())
            if (r.caption == pdbTxt(caption)) return r.value;
        ADD_FAILURE() << "no row " << pdbTxt(caption).toStdString();
        return -1.0;
    };
    EXPECT_EQ(value(40109), 5);  // flights
    EXPECT_EQ(value(40121), 2);  // Wank and Brauneck; the flight without an area names none
    EXPECT_EQ(value(40122), 1);  // D
    const struct {
        const char* language;
        const char* title;
    } cases[] = {{"ENGLISH", "Totals of 5 flights"}, {"FRENCH", "Totaux sur 5 vols"}, {"GERMAN", "Summen von 5 Flügen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->switchToLanguage(c.language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(totals->windowTitle(), QString::fromUtf8(c.title));
        shot(totals, QStringLiteral("totals_window_") + currentLanguage().toLower());
    }
    delete totals;

    // Without any country: no country counted. Under a filter the title names it.
    june1->setCountryCode(QString());
    window->switchToLanguage("ENGLISH");
    ASSERT_NO_FATAL_FAILURE(filterList("2019"));
    browser().editorTimerFired();
    ASSERT_TRUE(window->runCommand("SHOWDLGTOTALMODAL"));
    const QList<DlgStatModal*> filtered = window->findChildren<DlgStatModal*>();
    ASSERT_EQ(filtered.size(), 1);
    totals = filtered.first();
    // The filter in words, as the status bar names it.
    EXPECT_TRUE(totals->windowTitle().startsWith("Totals of 3/5 flights; ")) << totals->windowTitle().toStdString();
    EXPECT_TRUE(totals->windowTitle().contains("2019")) << totals->windowTitle().toStdString();
    EXPECT_FALSE(totals->windowTitle().contains("fieldget")) << totals->windowTitle().toStdString();
    EXPECT_EQ(value(40109), 3);
    EXPECT_EQ(value(40121), 2);
    EXPECT_EQ(value(40122), 0);

    // The statistics window keeps its own title.
    ASSERT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    for (DlgStatModal* w : window->findChildren<DlgStatModal*>())
        if (!w->totalMode()) {
            EXPECT_TRUE(w->windowTitle().contains(" over Month (2019); of 3/5 flights")) << w->windowTitle().toStdString();
        }
}

}  // namespace
}  // namespace vs
