// The thermal thresholds: the dialog's values and Cancel, the settings command's rules
// (Cancel keeps the stored thresholds, an unchanged OK is no change, a change outdates the
// barograms), the map options before the map and the preview's thermals.

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

#include "dialogs/settings/thermal_limits_combi.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "settings_fixture.h"
#include "tracks/thermal_limits.h"

namespace vs {
namespace {

class ThermalLimitsTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        auto limits = std::make_shared<ThermalLimits>();
        limits->minClimbRate = 1.5;
        limits->minSeconds = 40;
        limits->minGain = 120;
        config->thermalLimitsErmittlung = limits;
        config->writeToFile();
    }
    void TearDown() override {
        setThermalLimitsEditor({});
        SettingsFixture::TearDown();
    }
    std::shared_ptr<ThermalLimits> stored() const {
        return std::dynamic_pointer_cast<ThermalLimits>(currentConfig()->thermalLimitsErmittlung);
    }
};

TEST_F(ThermalLimitsTest, DialogTakesNumbersAndCancelEmptiesIt) {
    DlgThermalLimits dialog;
    dialog.setThermalLimits(stored());
    EXPECT_EQ(dialog.climbEdit()->text(), "1.50");
    EXPECT_EQ(dialog.gainEdit()->text(), "120");
    dialog.gainEdit()->setText("-5");
    dialog.pshOk();
    EXPECT_EQ(dialog.result(), 0);  // still open
    EXPECT_EQ(dialog.thermalLimits()->minGain, 120);
    dialog.gainEdit()->setText("200");
    dialog.climbEdit()->setText("0,8");
    dialog.pshOk();
    EXPECT_EQ(dialog.thermalLimits()->minGain, 200);
    EXPECT_DOUBLE_EQ(dialog.thermalLimits()->minClimbRate, 0.8);
    EXPECT_EQ(stored()->minGain, 120);  // the dialog edits a copy

    DlgThermalLimits off;
    off.setThermalLimits(stored());
    off.offBox()->setChecked(true);
    off.pshOk();
    EXPECT_TRUE(off.thermalLimits()->suppress());

    DlgThermalLimits cancelled;
    cancelled.setThermalLimits(stored());
    cancelled.pshCancel();
    EXPECT_EQ(cancelled.thermalLimits(), nullptr);
    EXPECT_TRUE(cancelled.cancelled());
}

TEST_F(ThermalLimitsTest, SettingsCommandRules) {
    int outdated = 0;
    auto changed = [&outdated] { ++outdated; };
    // Confirmed without a change: no change, nothing outdated, the file written anyway.
    setThermalLimitsEditor([](QWidget*, ThermalLimits&) { return true; });
    QFile::remove(config->fullPath());
    EXPECT_FALSE(setupThermikErmittlung(nullptr, nullptr, changed));
    EXPECT_EQ(outdated, 0);
    EXPECT_TRUE(QFile::exists(config->fullPath()));
    // A change: TRUE, the barograms are outdated, the settings hold the new value.
    setThermalLimitsEditor([](QWidget*, ThermalLimits& l) {
        l.minSeconds = 60;
        return true;
    });
    EXPECT_TRUE(setupThermikErmittlung(nullptr, nullptr, changed));
    EXPECT_EQ(outdated, 1);
    EXPECT_EQ(stored()->minSeconds, 60);
    EXPECT_TRUE(settingsFile().contains("60"));
    // Cancelled: the pilot's thresholds stay, no change reported, nothing written.
    setThermalLimitsEditor([](QWidget*, ThermalLimits& l) {
        l.minGain = 999;
        return false;
    });
    QFile::remove(config->fullPath());
    EXPECT_FALSE(setupThermikErmittlung(nullptr, nullptr, changed));
    EXPECT_EQ(outdated, 1);
    EXPECT_EQ(stored()->minSeconds, 60);
    EXPECT_NE(stored()->minGain, 999);
    EXPECT_FALSE(QFile::exists(config->fullPath()));
    // Another target: only its field changes, nothing is written.
    std::shared_ptr<Config> other = config->copy();
    setThermalLimitsEditor([](QWidget*, ThermalLimits& l) {
        l.minGain = 300;
        return true;
    });
    QFile::remove(config->fullPath());
    EXPECT_TRUE(setupThermikErmittlung(nullptr, other.get(), changed));
    EXPECT_EQ(outdated, 1);
    EXPECT_FALSE(QFile::exists(config->fullPath()));
    EXPECT_EQ(std::dynamic_pointer_cast<ThermalLimits>(other->thermalLimitsErmittlung)->minGain,
              300);
}

TEST_F(ThermalLimitsTest, MapOptionsBeforeTheMap) {
    DlgThermalLimitsCombi dialog;
    EXPECT_EQ(dialog.modusGroup()->buttons().size(), 6);
    dialog.setFlightCount(11);
    EXPECT_EQ(dialog.modus(), 1);
    dialog.setFlightCount(12);
    EXPECT_EQ(dialog.modus(), 5);
    dialog.modusGroup()->button(3)->click();
    EXPECT_EQ(dialog.modus(), 3);
    dialog.setThermalLimits(stored());
    dialog.setAllTaskObjects(true);
    dialog.setForceValidation(true);
    dialog.setUntergrenzeMeter(800);
    dialog.setDoThermalLimits(false);
    // With thermal search off faulty thresholds do not matter; the lower limit does.
    dialog.gainEdit()->setText("x");
    dialog.findChild<QLineEdit*>("odcUntergrenzeMeter")->setText("abc");
    dialog.pshOk();
    EXPECT_EQ(dialog.result(), 0);
    dialog.setUntergrenzeMeter(800);
    dialog.pshOk();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.cancelled());
    EXPECT_TRUE(dialog.allTaskObjects());
    EXPECT_TRUE(dialog.forceValidation());
    EXPECT_EQ(dialog.untergrenzeMeter(), 800);
    EXPECT_FALSE(dialog.doThermalLimits());
}

TEST_F(ThermalLimitsTest, PreviewFindsTheClimbsThatReachTheThresholds) {
    // 10 s steps: a 60 s climb of 2 m/s (120 m), a 20 s climb of 3 m/s, a 60 s climb of 0.5 m/s.
    QList<TrackRow> track;
    qint32 alt = 1000;
    quint32 t = 0;
    auto add = [&](int steps, double climb) {
        for (int i = 0; i < steps; ++i) {
            TrackRow r;
            r.seconds = t;
            r.altitude = alt;
            r.climb = climb;
            track.append(r);
            t += 10;
            alt += static_cast<qint32>(climb * 10);
        }
    };
    add(3, -1);
    add(7, 2);
    add(3, -1);
    add(3, 3);
    add(7, 0.5);
    ThermalLimits limits;
    limits.minClimbRate = 1.0;
    limits.minSeconds = 30;
    limits.minGain = 100;
    const auto found = previewThermals(track, limits);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0], qMakePair(30u, 90u));
    limits.minGain = 50;
    limits.minSeconds = 20;
    EXPECT_EQ(previewThermals(track, limits).size(), 2);
    limits.setSuppress(true);
    EXPECT_TRUE(previewThermals(track, limits).isEmpty());
}

}  // namespace
}  // namespace vs

#include "tracks/raw_flight_from_igc.h"

namespace vs {
namespace {

// A shared free flight with climbs (napret.igc): the preview shades some with the least
// thresholds and none once the gain asked for exceeds the flight's whole altitude range.
TEST_F(ThermalLimitsTest, PreviewOnASharedFlight) {
    const QString file = QStringLiteral(VS_SHARED_DATA "/igc/napret.igc");
    if (!QFile::exists(file)) GTEST_SKIP() << "the shared IGC files are not here";
    const auto raw = RawFlightFromIgc::create();
    ASSERT_TRUE(raw->rereadFromIgcFile(file, 0, false, false, {}, {}, true));
    ASSERT_TRUE(raw->baro());
    DlgThermalLimitsCombi dialog;
    ThermalLimits least;
    least.minClimbRate = 1.0;
    least.minSeconds = 30;
    least.minGain = 100;
    dialog.setThermalLimits(least.copy());
    dialog.setBaro(raw->baro());
    EXPECT_FALSE(dialog.preview()->thermals().isEmpty());
    dialog.gainEdit()->setText("2000");
    EXPECT_TRUE(dialog.preview()->thermals().isEmpty());
    dialog.gainEdit()->setText("100");
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(dir + "/map-options.png"));
    }
}

}  // namespace
}  // namespace vs
