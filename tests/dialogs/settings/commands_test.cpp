// The dialogs opened from the commands that use them: the settings dialog, whose copy
// becomes the settings after OK only, "SetupThermikErmittlung" from the status bar, "About" with the
// editor's mode switched around it, and the statistics commands.

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/settings/about_dialog.h"
#include "dialogs/settings/config_dialog.h"
#include "dialogs/settings/settings_commands.h"
#include "dialogs/settings/statistics_window.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "settings_fixture.h"
#include "tracks/thermal_limits.h"
#include "ui/menus/command_registry.h"
#include "ui/window_manager.h"

namespace vs {
namespace {

// Registers the settings commands with hooks that write to a call log, runs the commands by name
// and compares the log to see which hooks fired and in what order. SetUp fills the hooks before it
// hands them to the registry. A dialog that blocks is driven by a callback given to whenShown
// before the call under test, and that callback has to press a button so that the call can return.
// The settings dialog test bypasses the registry and calls runSettingsDialog directly.
class SettingsCommandsTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        hooks.owner = [] { return nullptr; };
        hooks.thermalLimitsChanged = [this] { calls << "outdated"; };
        hooks.thermalsEdited = [this] { calls << "icon"; };
        hooks.beforeAbout = [this] { calls << "statmode 1"; };
        hooks.afterAbout = [this] { calls << "statmode back"; };
        hooks.statisticsRequest = [this](bool totals) -> std::optional<StatisticsRequest> {
            calls << (totals ? "totals request" : "statistics request");
            StatisticsRequest r;
            // The symbol is also the key under which getWindow finds the window later; a second
            // window with the same symbol is found with a number appended, as STATISTIK2.
            r.symbol = totals ? "TOTALS" : "STATISTIK";
            r.caption = "Info";
            return r;
        };
        registerSettingsCommands(registry, hooks);
    }
    void TearDown() override {
        // The editor is set through a free function and outlives the fixture, so an empty one is
        // put back and no test inherits the lambda of another.
        setThermalLimitsEditor({});
        SettingsFixture::TearDown();
    }
    static void press(QDialog& d, QDialogButtonBox::StandardButton which) {
        // A dialog may hold several button boxes, and button() gives null for a standard button
        // that a box lacks, hence the loop and the check.
        for (auto* box : d.findChildren<QDialogButtonBox*>())
            if (QPushButton* b = box->button(which)) b->click();
    }

    CommandRegistry registry;
    SettingsCommandHooks hooks;
    QStringList calls;
};

TEST_F(SettingsCommandsTest, SettingsDialogTakesEffectOnlyAfterOk) {
    whenShown<DlgConfig>([](DlgConfig& d) {
        qobject_cast<QLineEdit*>(d.fieldControl("IGCWING"))->setText("Rush 6");
        press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(runSettingsDialog(nullptr).ok);
    EXPECT_NE(currentConfig()->igcWing, "Rush 6");
    whenShown<DlgConfig>([](DlgConfig& d) {
        qobject_cast<QLineEdit*>(d.fieldControl("IGCWING"))->setText("Rush 6");
        press(d, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(runSettingsDialog(nullptr).ok);
    EXPECT_EQ(currentConfig()->igcWing, "Rush 6");
}

TEST_F(SettingsCommandsTest, ThermalThresholdsFromTheStatusBar) {
    // Takes the place of the threshold dialog. Returning true counts as confirmed, so both hooks
    // are expected, "outdated" before "icon".
    setThermalLimitsEditor([](QWidget*, ThermalLimits& l) {
        l.minGain = 250;
        return true;
    });
    EXPECT_TRUE(registry.run("SetupThermikErmittlung"));
    EXPECT_EQ(calls, QStringList({"outdated", "icon"}));
}

TEST_F(SettingsCommandsTest, AboutBoxWithTheEditorInStatisticsMode) {
    whenShown<DlgAbout>([this](DlgAbout& d) {
        calls << "shown";
        press(d, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(registry.run("About"));
    EXPECT_EQ(calls, QStringList({"statmode 1", "shown", "statmode back"}));
}

TEST_F(SettingsCommandsTest, StatisticsCommandsOpenAWindowEachTime) {
    QWidget mainWindow;
    WindowManager manager(&mainWindow);
    EXPECT_TRUE(registry.run("SHOWDLGSTATMODAL"));
    EXPECT_TRUE(registry.run("SHOWDLGSTATMODAL"));
    EXPECT_TRUE(registry.run("SHOWDLGTOTALMODAL"));
    EXPECT_EQ(calls, QStringList({"statistics request", "statistics request", "totals request"}));
    auto* first = qobject_cast<DlgStatModal*>(manager.dialogGroup().getWindow("STATISTIK"));
    auto* second = qobject_cast<DlgStatModal*>(manager.dialogGroup().getWindow("STATISTIK2"));
    auto* totals = qobject_cast<DlgTotalModal*>(manager.dialogGroup().getWindow("TOTALS"));
    // The pointers are dereferenced below, and a missing window or a failed cast gives null, so
    // the test has to stop here.
    ASSERT_TRUE(first && second && totals);
    EXPECT_FALSE(first->totalMode());
    EXPECT_TRUE(totals->totalMode());
    // Before it is given its flights the totals window says what it is.
    EXPECT_EQ(totals->windowTitle(), "Totals");
    // Deleted by hand while the manager and the main window still exist; those two go at the end
    // of the scope, the manager first.
    delete first;
    delete second;
    delete totals;
}

}  // namespace
}  // namespace vs
