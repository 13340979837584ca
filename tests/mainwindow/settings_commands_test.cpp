// The settings commands from the main window: the settings dialog with what the window
// takes over after OK (numbering start, icons), the thermal thresholds with the barograms
// they outdate, the about box around the editor's statistics mode, and the statistics
// windows filled from the real flight list.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialogs/settings/about_dialog.h"
#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/config_dialog.h"
#include "dialogs/settings/statistics_window.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "tracks/barogram.h"
#include "tracks/thermal_limits.h"
#include "ui/window_manager.h"
#include "window_fixture.h"
#include "windows/flightlist/list_statistics.h"
#include "../ui/ui_test_helpers.h"
#include "wiring/flight_list_wiring.h"
#include "mainwindow/settings_wiring.h"

namespace vs {
namespace {

class SettingsCommands : public test::WindowFixture {
protected:
    void TearDown() override {
        setThermalLimitsEditor({});
        test::WindowFixture::TearDown();
    }
};

TEST_F(SettingsCommands, SetupOpensTheSettingsAndRenumbersWhenTheStartChanged) {
    const FlightPtr first = addFlight(QDate(2023, 5, 1));
    const FlightPtr second = addFlight(QDate(2023, 6, 1));
    window->refreshBrowser();
    EXPECT_EQ(first->index(), 1);

    // Cancel: the same settings object, nothing renumbered.
    const auto before = currentConfig();
    test::whenShown<DlgConfig>([](DlgConfig& d) { test::press(d, QDialogButtonBox::Cancel); });
    EXPECT_TRUE(window->runCommand("Setup"));
    EXPECT_EQ(currentConfig(), before);

    test::whenShown<DlgConfig>([](DlgConfig& d) {
        auto* start = qobject_cast<QLineEdit*>(d.fieldControl("LB_COUNTSTART"));
        ASSERT_TRUE(start);
        start->setText("120");
        currentConfig()->magneticWindow = false;  // the old object: must not matter
        test::press(d, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(window->runCommand("SETUP"));
    EXPECT_NE(currentConfig(), before);
    EXPECT_EQ(logbook->countStart(), 120);
    EXPECT_EQ(first->index(), 121);
    EXPECT_EQ(second->index(), 122);
    // The icons follow the new settings object.
    EXPECT_EQ(window->statusIcon("MAGNETIC"),
              currentConfig()->magneticWindow ? "ICOMAGNETIC" : "ICONOMAGNETIC");
    EXPECT_EQ(window->statusIcon("DOWNLOAD"), "ICONODOWNLOAD");
}

TEST_F(SettingsCommands, ChangedThresholdsOutdateTheBarogramsAndTheIconFollows) {
    const FlightPtr flight = addFlight(QDate(2023, 5, 1));
    auto baro = std::make_shared<Barogram>();
    flight->setBarogram(baro);
    // Unchanged: nothing outdated.
    setThermalLimitsEditor([](QWidget*, ThermalLimits&) { return true; });
    EXPECT_TRUE(window->runCommand("SetupThermikErmittlung"));
    EXPECT_FALSE(baro->outdated());
    setThermalLimitsEditor([](QWidget*, ThermalLimits& l) {
        l.minGain = 250;
        return true;
    });
    EXPECT_TRUE(window->runCommand("SetupThermikErmittlung"));
    EXPECT_TRUE(baro->outdated());
    EXPECT_EQ(window->statusIcon("THERMALS"), window->thermals() ? "ICOTHERMALS" : "ICOTHERMALSOFF");

    // The real dialog opens over the main window.
    setThermalLimitsEditor({});
    QWidget* owner = nullptr;
    test::whenShown<DlgThermalLimits>([&owner](DlgThermalLimits& d) {
        owner = d.parentWidget();
        test::press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(window->runCommand("SetupThermikErmittlung"));
    EXPECT_EQ(owner, window);
}

TEST_F(SettingsCommands, AboutBoxOpensWithTheEditorInStatisticsModeAndGoesBack) {
    ASSERT_TRUE(window->editor());
    window->editor()->setStatMode(2);
    int modeWhileShown = 0;
    test::whenShown<DlgAbout>([this, &modeWhileShown](DlgAbout& d) {
        modeWhileShown = window->editor()->statMode();
        test::press(d, QDialogButtonBox::Ok);
        d.accept();
    });
    EXPECT_TRUE(window->runCommand("About"));
    EXPECT_EQ(modeWhileShown, 1);
    EXPECT_EQ(window->editor()->statMode(), 2);
}

TEST_F(SettingsCommands, StatisticsWindowsComeFromTheFlightList) {
    addFlight(QDate(2022, 5, 1));
    addFlight(QDate(2023, 5, 1));
    addFlight(QDate(2023, 6, 1));
    window->refreshBrowser();
    ASSERT_TRUE(window->flightBrowser());
    EXPECT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    EXPECT_TRUE(window->runCommand("SHOWDLGTOTALMODAL"));
    QList<DlgStatModal*> windows = window->findChildren<DlgStatModal*>();
    ASSERT_EQ(windows.size(), 2);
    int totals = 0;
    for (DlgStatModal* w : windows) {
        totals += w->totalMode() ? 1 : 0;
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(totals, 1);
    qDeleteAll(windows);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// Hours and sums count the flights of more than 9 minutes: the windows name the flights
// they leave out.
TEST_F(SettingsCommands, TheStatisticsWindowsNameTheShortFlightsTheyLeaveOut) {
    addFlight(QDate(2023, 5, 1));
    addFlight(QDate(2023, 6, 1))->setTimeLand("10:05");
    window->refreshBrowser();
    ASSERT_TRUE(window->runCommand("SHOWDLGTOTALMODAL"));
    ASSERT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    DlgStatModal* totals = nullptr;
    DlgStatModal* statistics = nullptr;
    for (DlgStatModal* w : window->findChildren<DlgStatModal*>()) (w->totalMode() ? totals : statistics) = w;
    ASSERT_TRUE(totals && statistics);
    const QString note = pdbTxt1(95508, "1");
    EXPECT_EQ(totals->graphGroupBox()->note(), note);
    EXPECT_FALSE(totals->graphGroupBox()->noteRect().isEmpty());

    const QList<StatisticDefinition> definitions = statisticDefinitions();
    int hours = 0;
    int count = 0;
    for (int i = 0; i < definitions.size(); ++i) {
        if (!hours && definitions[i].valueSymbol == "HOURS" && definitions[i].rule == 2) hours = i + 1;
        if (!count && definitions[i].rule == 8) count = i + 1;
    }
    ASSERT_TRUE(hours && count);
    statistics->setStatMode(hours, pdbTxt(10046));
    EXPECT_EQ(statistics->graphGroupBox()->note(), note);
    statistics->setStatMode(count, pdbTxt(10046));
    EXPECT_TRUE(statistics->graphGroupBox()->note().isEmpty());

    totals->show();
    test::grabToPng(totals, program.path(), "totals_short_flights_note");
    qDeleteAll(window->findChildren<DlgStatModal*>());
}

TEST(StatisticsOrigin, FiftyPixelsOutUnlessNearAScreenEdge) {
    // Lower-left corners, y up on a screen 1920 wide: the main window 1000 wide, its bottom
    // 280 above the screen's.
    const YUpRect main{200, 280, 1000, 700};
    // Well inside: statistics out to the left and down, totals out to the right and down.
    EXPECT_EQ(statisticsWindowOrigin(main, 1920, 4, 992, 360, false), QPoint(154, 230));
    EXPECT_EQ(statisticsWindowOrigin(main, 1920, 4, 992, 440, true),
              QPoint(200 + 4 + 992 - 440 + 50, 230));
    // At x = 40, with the bottom 40 above the screen's, or touching the right edge: no offset.
    EXPECT_EQ(statisticsWindowOrigin({40, 280, 1000, 700}, 1920, 4, 992, 360, false), QPoint(44, 280));
    EXPECT_EQ(statisticsWindowOrigin({200, 40, 1000, 700}, 1920, 4, 992, 360, false), QPoint(204, 40));
    EXPECT_EQ(statisticsWindowOrigin({920, 280, 1000, 700}, 1920, 4, 992, 360, false), QPoint(924, 280));
}

}  // namespace
}  // namespace vs
