// The IGC import defaults: filled from the settings, stored back on OK but for the wind,
// Reset empties the ten texts, a country choice switches the UTC correction off; the dialog opens
// centred on the window that asks.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QWidget>

#include "dialogs/import/igc_import_dialog.h"
#include "import_fixture.h"
#include "ui/time_edit.h"

namespace vs {
namespace {

// The settings get a value of its own for almost every text, so that a field filled from the wrong
// setting shows up in the comparisons.
class IgcImportDialogTest : public test::ImportFixture {
protected:
    // The base SetUp has to run first: it creates the config object that the lines below write to.
    void SetUp() override {
        ImportFixture::SetUp();
        config->utcOffset = "02:00";
        // -1 means an active correction with a minus sign; 0, expected further down, means
        // switched off.
        config->utcOffsetMode = -1;
        config->baroCalcInterval = 3;
        config->igcArea = "Allgäu";
        config->igcStart = "Tegelberg";
        config->igcLand = "Schwangau";
        config->igcPilot = "Anna";
        config->igcWing = "Mentor";
        config->igcHarness = "Lightness";
        config->igcClimate = "blue";
        config->igcTandem = true;
    }
    // Name and type must both match a widget of the dialog: findChild gives null otherwise, and
    // the callers use the result unchecked.
    template <typename T>
    static T* child(QWidget& d, const char* name) {
        return d.findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(IgcImportDialogTest, FillsFromSettingsAndStoresAllButTheWind) {
    DlgIgcImport d;
    EXPECT_EQ(d.utcOffsetMode(), -1);
    EXPECT_TRUE(d.utcControl()->active());
    EXPECT_TRUE(d.utcControl()->negativ());
    EXPECT_EQ(child<QComboBox>(d, "odcCmbArea")->currentText(), "Allgäu");
    EXPECT_EQ(child<QPlainTextEdit>(d, "odcClimate")->toPlainText(), "blue");
    EXPECT_TRUE(child<QCheckBox>(d, "odcChkTandem")->isChecked());
    EXPECT_TRUE(child<QComboBox>(d, "odcWindBearing")->currentText().isEmpty());

    // setEditText changes only the text of an editable box, so Bert need not be in its list.
    child<QComboBox>(d, "odcCmbPilot")->setEditText("Bert");
    child<QComboBox>(d, "odcWindBearing")->setEditText("NW");
    child<QLineEdit>(d, "odcWindSpeed")->setText("25");
    child<QLineEdit>(d, "odcSleBaroCalcInterval")->setText("7");
    child<QCheckBox>(d, "odcChkThermikFlug")->setChecked(true);
    d.pshOk();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.result().pilot, "Bert");
    EXPECT_EQ(d.result().windSpeed, 25);
    // NW becomes degrees clockwise from north: 7 of the 8 points of 45 degrees each, 315.
    EXPECT_EQ(d.result().windBearing, 315);
    EXPECT_EQ(d.result().utcOffset, "02:00");
    EXPECT_EQ(d.result().utcOffsetMode, -1);
    EXPECT_EQ(config->igcPilot, "Bert");
    EXPECT_EQ(config->baroCalcInterval, 7);
    EXPECT_TRUE(config->igcThermikFlug);
    EXPECT_EQ(config->utcOffsetMode, -1);

    // The wind is asked afresh at the next opening.
    DlgIgcImport again;
    EXPECT_TRUE(child<QComboBox>(again, "odcWindBearing")->currentText().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(again, "odcWindSpeed")->text().isEmpty());
    // Bert shows that this dialog was filled from what OK has just stored, so the blank wind is no
    // accident of an unfilled dialog.
    EXPECT_EQ(child<QComboBox>(again, "odcCmbPilot")->currentText(), "Bert");
}

TEST_F(IgcImportDialogTest, IntervalIsAtLeastOne) {
    // Naming std::pair once settles the element type for the bare braces after it. Both "0" and an
    // empty text are raised to 1, while 7 passes unchanged.
    for (const auto& [typed, stored] : {std::pair{"0", 1}, {"", 1}, {"7", 7}}) {
        DlgIgcImport d;
        child<QLineEdit>(d, "odcSleBaroCalcInterval")->setText(typed);
        d.pshOk();
        EXPECT_EQ(config->baroCalcInterval, stored) << typed;
    }
    DlgIgcImport d;
    // One digit limits a typed interval to 9, two digits limit the wind speed to 99.
    EXPECT_EQ(child<QLineEdit>(d, "odcSleBaroCalcInterval")->maxLength(), 1);
    EXPECT_EQ(child<QLineEdit>(d, "odcWindSpeed")->maxLength(), 2);
}

TEST_F(IgcImportDialogTest, ResetClearsTheTenFieldsAndKeepsTheRest) {
    DlgIgcImport d;
    // The wind opens blank, so it must be filled first; otherwise its check after Reset would hold
    // without Reset doing anything.
    child<QComboBox>(d, "odcWindBearing")->setEditText("S");
    child<QLineEdit>(d, "odcWindSpeed")->setText("10");
    d.pshReset();
    // Eight combo boxes here, and the two fields after the loop make the ten.
    for (const char* name : {"odcCmbArea", "odcCmbStart", "odcCmbLand", "odcCmbPilot",
                             "odcCmbWing", "odcCmbHarness", "odcWindBearing", "odcStartArt"})
        EXPECT_TRUE(child<QComboBox>(d, name)->currentText().isEmpty()) << name;
    EXPECT_TRUE(child<QLineEdit>(d, "odcWindSpeed")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(d, "odcClimate")->toPlainText().isEmpty());
    d.pshOk();
    EXPECT_TRUE(config->igcArea.isEmpty());
    EXPECT_TRUE(config->igcHarness.isEmpty());
    EXPECT_TRUE(config->igcClimate.isEmpty());
    // Reset and OK together empty the stored texts, but the tick, the interval of 3 and the UTC
    // mode are still those of SetUp.
    EXPECT_TRUE(config->igcTandem);
    EXPECT_EQ(config->baroCalcInterval, 3);
    EXPECT_EQ(config->utcOffsetMode, -1);
    EXPECT_EQ(d.result().windSpeed, 0);
}

TEST_F(IgcImportDialogTest, ChoosingACountrySwitchesUtcOff) {
    DlgIgcImport d;
    QComboBox* country = d.countryCodeControl();
    ASSERT_GT(country->count(), 2);
    country->setCurrentIndex(1);
    // Qt emits activated only when a user chooses; setCurrentIndex alone would not reach what the
    // dialog does on a choice.
    emit country->activated(1);
    EXPECT_FALSE(d.utcControl()->active());
    d.pshOk();
    EXPECT_EQ(config->utcOffsetMode, 0);
    EXPECT_EQ(config->igcCountryCode, country->itemData(1).toString());
}

TEST_F(IgcImportDialogTest, CancelStoresNothingAndAsksImportNothing) {
    // Registered before the call, because askIgcImportDefaults returns only once the dialog has
    // been closed.
    whenShown<DlgIgcImport>([](DlgIgcImport& d) {
        d.findChild<QComboBox*>("odcCmbPilot")->setEditText("Carla");
        d.pshCancel();
    });
    IgcImportOptionsRequest request;
    request.remaining = 2;
    // A cancelled dialog gives an empty optional, and Carla never reaches the settings.
    EXPECT_FALSE(askIgcImportDefaults(request).has_value());
    EXPECT_EQ(config->igcPilot, "Anna");

    whenShown<DlgIgcImport>([](DlgIgcImport& d) {
        EXPECT_TRUE(d.windowTitle().endsWith("(2)"));
        d.pshOk();
    });
    const auto options = askIgcImportDefaults(request);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->area, "Allgäu");
}

TEST_F(IgcImportDialogTest, OpensCentredOnTheWindowThatAsks) {
    // A large window that asks, as the maximised main window does: the dialog's middle lies on
    // its middle (give or take the few pixels its layout settles by), so that all of the dialog
    // is on the screen.
    QWidget owner;
    owner.setWindowModality(Qt::ApplicationModal);
    owner.setGeometry(40, 30, 1500, 940);
    owner.show();
    // Both middles are taken while the dialog is open, since it has ended when the call returns.
    QPoint asked, shown;
    whenShown<DlgIgcImport>([&](DlgIgcImport& d) {
        asked = owner.geometry().center();
        shown = d.geometry().center();
        d.pshCancel();
    });
    EXPECT_FALSE(askIgcImportDefaults({}).has_value());
    // manhattanLength adds the distances across and down: 5 and 3 pixels pass, 5 and 4 do not.
    EXPECT_LE((shown - asked).manhattanLength(), 8) << "dialog's middle " << shown.x() << "," << shown.y()
                                                     << ", window's " << asked.x() << "," << asked.y();
}

}  // namespace
}  // namespace vs
