// The statistics and totals windows over a logbook of the shared flights: flights per
// calendar year and the number of flights in the totals equal the counts by hand; the
// list's filter applies; two windows open side by side under numbered names.

#include <QDir>
#include <QFile>

#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/settings_commands.h"
#include "dialogs/settings/statistics_window.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_from_raw.h"
#include "settings_fixture.h"
#include "tracks/flight_analysis.h"
#include "tracks/raw_flight_from_igc.h"
#include "ui/window_manager.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/list_environment.h"
#include "windows/flightlist/list_statistics.h"
#include "windows/flightlist/row_filter.h"

namespace vs {
namespace {

class StatisticsWindowTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        registerLogbookClasses();
        setTerrainFunction([](double, double) { return 9999; });
        logbook = Logbuch::create();
        setMainLogbuch(logbook);
        logbook->setActualPath(dataDir() + QStringLiteral("Flugbuch.XML"));
        flightBrowserUpdateLayout({});
        FlightBrowser::resetRunState();
        setTodayFunction([] { return QDate(2024, 3, 1); });
        setStatisticDefinitions({{"Flights", "FLIGHTDATE", 8, "", "BRUSHCOUNT"},
                                 {"Hours", "HOURS", 2, "h", "BRUSHHOURS"}});
        setStatisticGroupings({});
    }
    void TearDown() override {
        setTodayFunction({});
        setStatisticDefinitions({});
        flightBrowserUpdateLayout({});
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        setTerrainFunction({});
        SettingsFixture::TearDown();
    }
    // The shared IGC flights that are here, read as the import reads them.
    int addSharedFlights(const QStringList& names) {
        const QString folder = logbook->extDataDir();
        QDir().mkpath(folder);
        int added = 0;
        for (const QString& name : names) {
            const QString source = QStringLiteral(VS_SHARED_DATA "/igc/") + name;
            if (!QFile::exists(source)) return -1;
            const QString target = folder + name.toUpper();
            QFile::remove(target);
            if (!QFile::copy(source, target)) return -1;
            const auto raw = RawFlightFromIgc::create();
            if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return -1;
            auto f = Flight::create();
            f->setIgc(name.toUpper());
            readFromRawFlight(*f, raw);
            f->setId(f->flightDate().toString(QStringLiteral("yyyyMMdd")) +
                     QString::number(++added) + "-igc");
            logbook->addFlight(f, false, 0, true, false);
        }
        return added;
    }

    LogbuchPtr logbook;
};

const QStringList kShared = {"napret.igc",
                             "skydrop-2019-04-15.igc",
                             "xctrack-2020-09-04.igc",
                             "xctrack-2022-04-07.igc",
                             "xctrack-2023-04-28.igc",
                             "skytraxx21-2023-04-15.igc"};

TEST_F(StatisticsWindowTest, SharedFlightsPerYearAndInTheTotals) {
    if (addSharedFlights(kShared) < 0) GTEST_SKIP() << "the shared IGC files are not here";
    FlightBrowser browser;
    browser.setup();
    // By hand from the files' dates: 2016 one, 2019 one, 2020 one, 2022 one, 2023 two.
    DlgStatModal stats(nullptr);
    stats.setSource(&browser);
    stats.setTotalMode();
    stats.setStatMode(1, properPdbTxt(10047));
    QStringList captions;
    QList<double> values;
    for (const BarRow& r : stats.graphGroupBox()->rows()) {
        captions << r.caption;
        values << r.value;
    }
    ASSERT_FALSE(captions.isEmpty());
    const qsizetype first = captions.indexOf("2016");
    ASSERT_GE(first, 0) << captions.join(',').toStdString();
    EXPECT_EQ(captions.mid(first, 8),
              QStringList({"2016", "2017", "2018", "2019", "2020", "2021", "2022", "2023"}));
    EXPECT_EQ(values.mid(first, 8), QList<double>({1, 0, 0, 1, 1, 0, 1, 2}));
    EXPECT_EQ(stats.graphGroupBox()->barBrush(), "BRUSHCOUNT");

    // The totals: six flights; with the list's filter on the pilot only some of them.
    DlgTotalModal totals(nullptr);
    totals.setSource(&browser);
    totals.setTotalMode();
    totals.calc();
    ASSERT_FALSE(totals.graphGroupBox()->rows().isEmpty());
    EXPECT_EQ(totals.graphGroupBox()->rows().first().value, 6)
        << totals.graphGroupBox()->rows().first().caption.toStdString();
    std::optional<FieldRef> date;
    for (const GridColumn& c : browser.columns())
        if (c.ref.symbol == QLatin1String("FLIGHTDATE")) date = c.ref;
    ASSERT_TRUE(date.has_value());
    {
        totals.setFilter(RowFilter::compare(*date, RowFilter::Op::AtLeast, QDate(2022, 1, 1)));
        totals.calc();
        EXPECT_EQ(totals.graphGroupBox()->rows().first().value, 3);
    }
}

TEST_F(StatisticsWindowTest, AGroupedStatisticShowsEveryGliderNotOnlyTheTopTwelve) {
    // Fifteen gliders, the last one flown three times, and one flight without a glider.
    for (int i = 1; i <= 15; ++i) {
        for (int n = 0; n < (i == 15 ? 3 : 1); ++n) {
            auto f = Flight::create();
            f->setFlightDate(QDate(2023, 5, 1).addDays(i * 3 + n));
            f->setWing(QStringLiteral("Wing %1").arg(i, 2, 10, QLatin1Char('0')));
            f->setId(QStringLiteral("w%1-%2").arg(i).arg(n));
            logbook->addFlight(f, false, 0, true, false);
        }
    }
    auto bare = Flight::create();
    bare->setFlightDate(QDate(2023, 9, 1));
    bare->setId(QStringLiteral("bare"));
    logbook->addFlight(bare, false, 0, true, false);
    FlightBrowser browser;
    browser.setup();
    StatisticsRequest request;
    request.symbol = "STATISTIK";
    request.browser = &browser;
    request.grouping = pdbTxt(10050);  // the glider
    std::unique_ptr<DlgStatModal> stats(openStatisticsWindow(nullptr, request));
    ASSERT_TRUE(stats);
    const QList<BarRow>& rows = stats->graphGroupBox()->rows();
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows.first().caption, "Wing 15");
    EXPECT_EQ(rows.first().value, 3);
    QStringList captions;
    for (const BarRow& r : rows) captions << r.caption;
    for (int i = 1; i <= 14; ++i)
        EXPECT_TRUE(captions.contains(QStringLiteral("Wing %1").arg(i, 2, 10, QLatin1Char('0')))) << i;
    const QString unknown = pdbTxt(10025).toUpper();
    EXPECT_TRUE(captions.contains(unknown.left(1) + unknown.mid(1).toLower())) << captions.join(',').toStdString();
    const QString dir = qEnvironmentVariable("VS_SHOT_DIR");
    if (!dir.isEmpty()) {
        stats->resize(520, 480);
        QCoreApplication::processEvents();
        stats->grab().save(dir + "/statistics-gliders.png");
    }
}

TEST_F(StatisticsWindowTest, TwoWindowsAreFiledUnderNumberedNames) {
    QWidget mainWindow;
    WindowManager manager(&mainWindow);
    // Two statistics commands in a row: two windows.
    StatisticsRequest request;
    request.symbol = "STATISTIK";
    request.caption = "Flights per year";
    DlgStatModal* first = openStatisticsWindow(nullptr, request);
    DlgStatModal* second = openStatisticsWindow(nullptr, request);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Flights per year");
    EXPECT_EQ(first->symName(), "STATISTIK");
    EXPECT_EQ(second->symName(), "STATISTIK2");
    auto* totals = new DlgTotalModal(nullptr);
    totals->updateSymName();
    EXPECT_EQ(totals->symName(), "DLGTOTALMODAL");
    EXPECT_TRUE(totals->totalMode());
    EXPECT_GE(first->minimumWidth(), first->minSize().width());
    delete first;
    delete second;
    delete totals;
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// With VS_SCREENSHOT_DIR set, the windows are grabbed into PNG files there to be looked at.
TEST_F(StatisticsWindowTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VS_SCREENSHOT_DIR not set";
    if (addSharedFlights(kShared) < 0) GTEST_SKIP() << "the shared IGC files are not here";
    FlightBrowser browser;
    browser.setup();
    DlgStatModal stats(nullptr, "STATISTIK");
    stats.setWindowTitle("Flights per year");
    stats.resize(520, 320);
    stats.setSource(&browser);
    stats.setTotalMode();
    stats.setStatMode(1, properPdbTxt(10047));
    stats.show();
    EXPECT_TRUE(stats.grab().save(dir + "/statistics.png"));
    DlgTotalModal totals(nullptr);
    totals.resize(totals.minSize());
    totals.setSource(&browser);
    totals.setTotalMode();
    totals.calc();
    totals.show();
    EXPECT_TRUE(totals.grab().save(dir + "/totals.png"));
}

}  // namespace
}  // namespace vs
