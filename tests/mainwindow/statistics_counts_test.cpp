// What the statistics count, against a small logbook counted by hand: the editor's statistics
// follow the flight in sight and the list's filter until the pilot picks a period, keep the
// pilot's choice over a language switch, the totals window says that it shows totals, and
// areas and countries count only flights that name one; open statistics and totals windows
// follow the list, their titles with them.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMap>
#include <QPointer>

#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "logbook/statistic_presets.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/list_filters.h"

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

// A window that shows figures of the list follows the list: after an import, a filter set or
// cleared, a cut, a paste, a deletion, a language switch and another logbook opened, the totals
// count the flights the list shows, the statistics' bars add up to them, and both titles say
// how many of how many under which filter.
TEST_F(StatisticsCounts, OpenStatisticsAndTotalsFollowTheListTitlesAndAll) {
    editor()->setStatMode(1);
    choose(june2);
    // Flights counted by the year: the bars add up to all flights counted.
    periods()->setCurrentIndex(periods()->findText(pdbTxt(10047)));
    ASSERT_EQ(periods()->currentText(), pdbTxt(10047));
    ASSERT_TRUE(window->runCommand("SHOWDLGTOTALMODAL"));
    ASSERT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    QPointer<DlgStatModal> totals;
    QPointer<DlgStatModal> statistics;
    for (DlgStatModal* w : window->findChildren<DlgStatModal*>()) (w->totalMode() ? totals : statistics) = w;
    ASSERT_TRUE(totals && statistics);
    const auto flightsInTotals = [&totals] {
        for (const BarRow& r : totals->graphGroupBox()->rows())
            if (r.caption == pdbTxt(40109)) return r.value;
        return -1.0;
    };
    const auto flightsInStatistics = [&statistics] {
        double n = 0;
        for (const BarRow& r : statistics->graphGroupBox()->rows()) n += r.value;
        return n;
    };
    // What both windows show once the list's change is done: their count of flights, and their
    // titles from "of"/"von"/"sur" on.
    const auto expectShown = [&](double flights, const QString& counted, bool filtered) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(totals && statistics) << "the windows stay open";
        EXPECT_EQ(flightsInTotals(), flights);
        EXPECT_EQ(flightsInStatistics(), flights);
        const QString filter = filtered ? "; " + currentFilterCaption() : QString();
        EXPECT_EQ(totals->windowTitle().toStdString(), (pdbTxt1(99500, counted) + filter).toStdString());
        const QString tail = "; " + pdbTxt(10060) + " " + counted + " " + pdbTxt(18480) + filter;
        EXPECT_TRUE(statistics->windowTitle().endsWith(tail))
            << statistics->windowTitle().toStdString() << " | " << tail.toStdString();
        EXPECT_TRUE(statistics->windowTitle().startsWith(kinds()->itemText(0) + " " + pdbTxt(10020) + " " +
                                                         pdbTxt(10047) + ";"))
            << statistics->windowTitle().toStdString();
    };
    {
        SCOPED_TRACE("opened");
        expectShown(5, "5", false);
    }
    {
        SCOPED_TRACE("two flights imported");
        IgcImportArguments args;
        args.files = {flightFile("a.igc", QDate(2023, 7, 14), QTime(11, 0)),
                      flightFile("b.igc", QDate(2023, 7, 15), QTime(12, 30))};
        ASSERT_EQ(window->importIgcs(args).added.size(), 2);
        expectShown(7, "7", false);
    }
    {
        SCOPED_TRACE("a filter set");
        ASSERT_NO_FATAL_FAILURE(filterList("2019"));
        ASSERT_EQ(browser().visibleCount(), 3);
        ASSERT_FALSE(currentFilterCaption().isEmpty());
        expectShown(3, "3/7", true);
        shot(totals, "totals_following_filter");
    }
    {
        SCOPED_TRACE("a flight cut");
        choose(may1);
        ASSERT_TRUE(window->runCommand("pshFlugAusschneiden"));
        ASSERT_EQ(logbook->count(), 6);
        expectShown(2, "2/6", true);
    }
    {
        SCOPED_TRACE("pasted back");
        ASSERT_TRUE(window->runCommand("pshFlugEinfuegen"));
        ASSERT_EQ(logbook->count(), 7);
        expectShown(3, "3/7", true);
    }
    {
        SCOPED_TRACE("a flight deleted");
        choose(july);
        ui.answers = {mb::kIdYes};
        ASSERT_TRUE(window->runCommand("pshFlugLoeschen"));
        ASSERT_EQ(logbook->count(), 6);
        expectShown(2, "2/6", true);
    }
    {
        SCOPED_TRACE("the filter cleared");
        ASSERT_NO_FATAL_FAILURE(filterList(""));
        expectShown(6, "6", false);
    }
    // The list made anew in another language starts unfiltered.
    ASSERT_NO_FATAL_FAILURE(filterList("2023"));
    expectShown(4, "4/6", true);
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(language)));
        ASSERT_EQ(browser().visibleCount(), 6);
        expectShown(6, "6", false);
        shot(totals, QStringLiteral("totals_following_") + currentLanguage().toLower());
        shot(statistics, QStringLiteral("statistics_following_") + currentLanguage().toLower());
    }
    {
        SCOPED_TRACE("another logbook opened");
        ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
        const LogbuchPtr other = Logbuch::create();
        other->setActualPath(data("Alpen.XML"));
        for (const int day : {1, 2}) {
            auto f = Flight::create();
            f->setFlightDate(QDate(2024, 8, day));
            f->setTimeStart("10:00");
            f->setTimeLand("11:00");
            f->setId(f->flightDate().toString("yyyyMMdd") + "10001100");
            other->addFlight(f, false, 0, true, true);
        }
        QDir().mkpath(data("Alpen"));
        ASSERT_TRUE(other->writeToFile({}, false));
        // The data folder's logbooks in their order, Alpen first; it is opened, not merged.
        ui.choices = {1, 1};
        ASSERT_TRUE(window->runCommand("Open"));
        ASSERT_EQ(mainLogbuch()->actualPath(), data("Alpen.XML"));
        expectShown(2, "2", false);
    }
}

}  // namespace
}  // namespace vs
