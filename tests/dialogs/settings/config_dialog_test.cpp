// The settings dialog: every field on a page, Cancel leaves the settings and the file as
// they were, OK changes exactly what was edited (the colours by key, the logbook's
// numbering) and writes the file; faulty values keep the dialog open; passwords stay
// hidden; the UTC offsets with their signs; the thermal thresholds from the IGC page.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "dialogs/settings/config_dialog.h"
#include "dialogs/settings/online_page.h"
#include "dialogs/settings/settings_commands.h"
#include "dialogs/settings/settings_pages.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "settings_fixture.h"
#include "foundation/registry.h"
#include "online/download_server.h"
#include "online/online_settings.h"
#include "tracks/thermal_limits.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"

namespace vs {
namespace {

// Edits settings through the dialog's controls and then compares the model, the live settings and
// the files. Some tests build a DlgConfig over a ConfigModel and call validate or pshOk
// themselves; others call runSettingsDialog, which blocks until the callback given to whenShown
// beforehand has pressed a button. Controls are looked up by the name of the stored field. The
// colour source and the thermal limits editor are set through free functions, so TearDown clears
// both and nothing carries over into the next test.
class ConfigDialogTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // A small colour source with two rows. With standard set it gives the built-in colours;
        // otherwise entries from farben replace them by key, so an entry MAPTRACK, 10, 20, 30
        // turns the Track row from 255, 0, 0 into 10, 20, 30. A key without a row, such as MAPOLD,
        // changes nothing.
        setColourSource([](const Config& c, bool standard) {
            QList<ColourRow> rows = {{"Track", "MAPTRACK", 255, 0, 0},
                                     {"FAI", "MAPFAI", 0, 0, 255}};
            if (standard) return rows;
            for (const QVariant& v : c.farben) {
                const QVariantList e = v.toList();
                for (ColourRow& r : rows)
                    if (e.size() == 4 && e[0].value<Symbol>().name == r.key) {
                        r.red = e[1].toInt();
                        r.green = e[2].toInt();
                        r.blue = e[3].toInt();
                    }
            }
            return rows;
        });
    }
    void TearDown() override {
        setColourSource({});
        setThermalLimitsEditor({});
        SettingsFixture::TearDown();
    }
    // Gives null when the field has no control or one of another type, since qobject_cast accepts
    // null. The field name must be Latin-1.
    static QLineEdit* edit(DlgConfig& d, const char* field) {
        return qobject_cast<QLineEdit*>(d.fieldControl(QLatin1String(field)));
    }
    static QCheckBox* check(DlgConfig& d, const char* field) {
        return qobject_cast<QCheckBox*>(d.fieldControl(QLatin1String(field)));
    }
    static void press(DlgConfig& d, QDialogButtonBox::StandardButton which) {
        // The box is found by its object name, so renaming "buttons" in the dialog breaks each
        // test that presses OK or Cancel here.
        d.findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(which)->click();
    }
    // Every stored field of a settings object with its value, as text.
    static QMap<QString, QString> fields(const Config& c) {
        QMap<QString, QString> out;
        for (const FieldInfo* f : c.classInfo().allFields()) {
            const QVariant v = f->get(c);
            // Nested business objects are left out, so a change inside one does not show up in a
            // comparison of two such maps.
            if (v.canConvert<std::shared_ptr<SerializableBusinessObject>>()) continue;
            // The text of a list with several entries is empty, so the number of entries is added:
            // farben growing from two colours to three changes the middle part from 2 to 3. A
            // colour altered in place keeps the number and is not noticed here. The type name
            // tells a number from a string with the same digits.
            out.insert(f->name, v.toString() + QLatin1Char('|') +
                                    QString::number(v.toList().size()) + QLatin1Char('|') +
                                    QString::fromLatin1(v.typeName()));
        }
        return out;
    }
};

TEST_F(ConfigDialogTest, EveryFieldOfTheSettingsIsOnAPageOrKeptByItsOwnWindow) {
    QSet<QString> onPages;
    for (const SettingsPage& page : settingsPages())
        for (const SettingsGroup& group : page.groups)
            for (const SettingsField& field : group.fields) {
                onPages.insert(field.field);
                // Names with this prefix belong to the logbook and not to the settings, so the
                // class info of the settings is not asked for them.
                if (field.field.startsWith(QLatin1String("LB_"))) continue;
                EXPECT_NE(config->classInfo().field(field.field), nullptr)
                    << field.field.toStdString();
            }
    // The opposite direction: a field newly added to the settings fails here until it is put on a
    // page or into the list of fields kept elsewhere.
    for (const FieldInfo* f : config->classInfo().allFields())
        EXPECT_TRUE(onPages.contains(f->name) || settingsFieldsKeptElsewhere().contains(f->name))
            << f->name.toStdString();

    DlgConfig dialog;
    // The model gets a copy, so edits in the dialog cannot reach the fixture's config.
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    EXPECT_EQ(dialog.tabs()->count(), 8);  // the pages and the online services
    for (const QString& field : onPages)
        EXPECT_NE(dialog.fieldControl(field), nullptr) << field.toStdString();
    EXPECT_EQ(edit(dialog, "IGCPILOT")->text(), "Anna");
    // The logbook's numbering is bound to the logbook, the colours come from the source.
    EXPECT_EQ(dialog.bindingIndex("LB_COUNTSTART") > 0, true);
    EXPECT_EQ(dialog.pageFarben()->list()->count(), 2);
    EXPECT_TRUE(dialog.fieldControl("LB_COUNTSTART")->isEnabled());
    // The logbook is set on the class and not on this one dialog. The model object is set again
    // afterwards because the enabled state is checked as it stands after a fresh setModelObject.
    DlgObjectAbstract::setLogbookObject(nullptr);
    dialog.setModelObject(&model);
    EXPECT_FALSE(dialog.fieldControl("LB_COUNTSTART")->isEnabled());
}

TEST_F(ConfigDialogTest, CancelChangesNothingAndWritesNothing) {
    // The raw bytes are kept, so even a rewrite with another time stamp or field order would be
    // noticed after Cancel.
    const QByteArray file = settingsFile();
    whenShown<DlgConfig>([](DlgConfig& d) {
        edit(d, "IGCPILOT")->setText("Bert");
        check(d, "NOPING")->setChecked(true);
        d.pageFarben()->slider(1)->setValue(200);
        press(d, QDialogButtonBox::Cancel);
    });
    const SettingsDialogResult r = runSettingsDialog(nullptr);
    EXPECT_FALSE(r.ok);
    // Compares the pointers: after Cancel the current settings are still the same object, not an
    // equal copy.
    EXPECT_EQ(currentConfig(), config);
    EXPECT_EQ(config->igcPilot, "Anna");
    EXPECT_FALSE(config->noPing);
    EXPECT_EQ(settingsFile(), file);
    EXPECT_EQ(logbookProperties.countStart(), 0);
}

TEST_F(ConfigDialogTest, OkChangesExactlyWhatWasEditedAndWritesTheFile) {
    // MAPOLD has no row in the colour source and MAPFAI has one, with 250 in place of the standard
    // 255. MAPTRACK is missing, so the edit below has to add it.
    config->farben = {QVariantList{makeSymbol("MAPOLD"), 1, 2, 3},
                      QVariantList{makeSymbol("MAPFAI"), 0, 0, 250}};
    // A fraction in a field nobody edits. If loading and storing the controls rounded it, its name
    // would turn up in the list of changes.
    config->xcFaktorDreieck = 1.75f;
    // Taken before the dialog runs, so that it holds the state the edits start from.
    const QMap<QString, QString> before = fields(*config);
    whenShown<DlgConfig>([](DlgConfig& d) {
        edit(d, "IGCPILOT")->setText("Bert");
        check(d, "NOPING")->setChecked(true);
        edit(d, "MAGNETICRANGE")->setText("120");
        // This number goes to the logbook's properties, so it is checked there and does not appear
        // among the changed settings.
        edit(d, "LB_COUNTSTART")->setText("120");
        // The row is chosen first because the sliders act on the current row. Row 0 is MAPTRACK
        // and slider 1 is green, which is why index 2 of the stored entry, after symbol and red,
        // must be 200.
        d.pageFarben()->list()->setCurrentRow(0);
        d.pageFarben()->slider(1)->setValue(200);
        press(d, QDialogButtonBox::Ok);
    });
    const SettingsDialogResult r = runSettingsDialog(nullptr);
    ASSERT_TRUE(r.ok);
    const std::shared_ptr<Config> now = currentConfig();
    EXPECT_NE(now, config);  // the copy is the settings from now on
    QMap<QString, QString> after = fields(*now);
    QStringList changed;
    // The map runs in key order, so the changes come out alphabetically and the expected list has
    // to be sorted the same way. A field missing afterwards yields an empty text and counts as
    // changed.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value()) changed << it.key();
    changed.removeAll("VERSION");  // stamped by every write
    EXPECT_EQ(changed, QStringList({"FARBEN", "IGCPILOT", "MAGNETICRANGE", "NOPING"}));
    EXPECT_EQ(now->igcPilot, "Bert");
    EXPECT_EQ(now->magneticRange, 120u);
    EXPECT_EQ(logbookProperties.countStart(), 120);
    // The edited colour is appended by key, a stored one the dialog shows is set in place,
    // one it does not show stays.
    ASSERT_EQ(now->farben.size(), 3);
    EXPECT_EQ(now->farben[0].toList()[0].value<Symbol>().name, "MAPOLD");
    EXPECT_EQ(now->farben[1].toList(), (QVariantList{makeSymbol("MAPFAI"), 0, 0, 250}));
    EXPECT_EQ(now->farben[2].toList()[0].value<Symbol>().name, "MAPTRACK");
    EXPECT_EQ(now->farben[2].toList()[2].toInt(), 200);
    // The file holds the new values; the password is in the store, not in the file.
    const QByteArray file = settingsFile();
    EXPECT_TRUE(file.contains("Bert"));
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_EQ(secrets.value("IGCUPLOADPASSWORD"), "s3cret");
    // No temporary file may remain beside the settings once they are written.
    EXPECT_FALSE(QFile::exists(config->fullPath() + ".tmp"));
}

// The barogram limits on sliders with value labels: a stored value beyond the slider's
// range opens and stays unchanged, a moved slider shows and stores its value. The colour
// sliders label their values too. VS_GRAB_DIR names a folder for a picture of the page.
TEST_F(ConfigDialogTest, BarogramLimitsAndColoursOnSlidersWithValueLabels) {
    config->baroVarioLimit = 25;
    config->baroSecondsDiffLand = 900;
    whenShown<DlgConfig>([](DlgConfig& d) {
        auto* limit = qobject_cast<ExtSlider*>(d.fieldControl("BAROVARIOLIMIT"));
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->value(), 25);
        EXPECT_EQ(limit->valueLabel()->text(), "25");
        EXPECT_EQ(limit->minimumLabel()->text(), "1");
        EXPECT_EQ(limit->maximumLabel()->text(), "100");
        auto* land = qobject_cast<ExtSlider*>(d.fieldControl("BAROSECONDSDIFFLAND"));
        ASSERT_NE(land, nullptr);
        // The stored 900 equals the number on the maximum label, so it must arrive without being
        // cut down.
        EXPECT_EQ(land->value(), 900);
        EXPECT_EQ(land->maximumLabel()->text(), "900");
        // Steps the slider as a key press would, by its single step, from 25 to 26. The 26 is
        // expected again in the stored settings after OK.
        limit->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The label has to follow at once, while the dialog is still open.
        EXPECT_EQ(limit->valueLabel()->text(), "26");
        // The labels stand under the slider, inside its strip.
        const QRect strip = limit->parentWidget()->rect();
        // Labels and slider are measured in the coordinates of their common strip, whose own
        // rectangle starts at 0, 0. That makes the positions directly comparable.
        for (QLabel* label : {limit->minimumLabel(), limit->valueLabel(), limit->maximumLabel()}) {
            EXPECT_GE(label->y(), limit->geometry().bottom());
            EXPECT_TRUE(strip.contains(label->geometry())) << label->text().toStdString();
        }
        auto* green = qobject_cast<ExtSlider*>(d.pageFarben()->slider(1));
        ASSERT_NE(green, nullptr);
        // A row must be current before the green slider has a colour to show. The label is
        // compared with the slider's own value, so the test does not depend on the colour.
        d.pageFarben()->list()->setCurrentRow(0);
        EXPECT_EQ(green->maximumLabel()->text(), "255");
        EXPECT_EQ(green->valueLabel()->text(), QString::number(green->value()));
        if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty()) {
            for (const char* page : {"otpBarogramme", "otpAnzeige"}) {
                // The page has to be the current one before the grab, or the picture would show
                // another tab.
                d.tabs()->setCurrentWidget(d.findChild<QWidget*>(page));
                d.grab().save(dir + "/settings-" + page + ".png");
            }
        }
        press(d, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(runSettingsDialog(nullptr).ok);
    EXPECT_EQ(currentConfig()->baroVarioLimit, 26);
    EXPECT_EQ(currentConfig()->baroSecondsDiffLand, 900);
}

TEST_F(ConfigDialogTest, FaultyValuesKeepTheDialogOpenAndMarkTheField) {
    DlgConfig dialog;
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    struct Case {
        const char* field;
        const char* text;
        bool valid;
    };
    for (const Case& c :
         {Case{"MAGNETICRANGE", "20", false}, Case{"MAGNETICRANGE", "30", true},
          Case{"MAGNETICRANGE", "250", true}, Case{"MAGNETICRANGE", "abc", false},
          Case{"LOCATIONLISTWIDTH", "401", false}, Case{"PROXYURL", "10.0.0.300", false},
          Case{"PROXYURL", "10.0.0.3", true}, Case{"PROXYURL", "", true},
          Case{"IGCUPLOADGEBDAT", "31.02.1980", false}, Case{"IGCUPLOADGEBDAT", "01.05.1980", true},
          Case{"XCFAKTORFAI", "2,5", true}}) {
        // Names field and text in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.field + std::string(" = ") + c.text);
        edit(dialog, c.field)->setText(QLatin1String(c.text));
        // Emptied for each case, so the count below covers this one validation: one message for a
        // faulty value, none for a valid one.
        ui.boxes.clear();
        EXPECT_EQ(dialog.validate(), c.valid);
        EXPECT_EQ(ui.boxes.size(), c.valid ? 0 : 1);
        // The tool tip is the mark on the field: set while the value is faulty, empty again once
        // it is valid.
        EXPECT_EQ(edit(dialog, c.field)->toolTip().isEmpty(), c.valid);
        // Puts a valid value back, because validate looks at the whole dialog and a leftover fault
        // would fail the next case. Wrapping the literals in std::string makes the comparison one
        // of text and not of addresses.
        edit(dialog, c.field)
            ->setText(c.field == std::string("PROXYURL")            ? ""
                      : c.field == std::string("IGCUPLOADGEBDAT")   ? ""
                      : c.field == std::string("XCFAKTORFAI")       ? "2"
                      : c.field == std::string("LOCATIONLISTWIDTH") ? "200"
                                                                    : "90");
    }
    edit(dialog, "MAGNETICRANGE")->setText("20");
    // The refused 20 must not reach the model, which still holds 90.
    dialog.pshOk();
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(model.config().magneticRange, 90u);
    edit(dialog, "MAGNETICRANGE")->setText("60");
    edit(dialog, "XCFAKTORFAI")->setText("2,5");
    edit(dialog, "IGCUPLOADGEBDAT")->setText("01.05.1980");
    // The same dialog accepts OK once the value is corrected. The text "2,5" arrives as the number
    // 2.5 and the date as day, month, year.
    dialog.pshOk();
    EXPECT_TRUE(dialog.ok());
    EXPECT_EQ(model.config().magneticRange, 60u);
    EXPECT_FLOAT_EQ(model.config().xcFaktorFai, 2.5f);
    EXPECT_EQ(model.config().igcUploadGebDat, QDate(1980, 5, 1));
}

TEST_F(ConfigDialogTest, PasswordsAreHiddenUnlessAsked) {
    DlgConfig dialog;
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    for (const char* field :
         {"IGCUPLOADPASSWORD", "IGCUPLOADPASSWORDXCONTEST", "PROXYUSERPASSWORD"}) {
        QLineEdit* e = edit(dialog, field);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        // The check box beside a password is found by "show" followed by the field name, so both
        // names have to change together.
        auto* show = dialog.findChild<QCheckBox*>(QStringLiteral("show") + QLatin1String(field));
        ASSERT_NE(show, nullptr);
        show->setChecked(true);
        EXPECT_EQ(e->echoMode(), QLineEdit::Normal);
        // Switched back as well, to see that the password is hidden again and not just revealed
        // once.
        show->setChecked(false);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    }
    EXPECT_EQ(edit(dialog, "IGCUPLOADPASSWORD")->text(), "s3cret");
    edit(dialog, "PROXYUSERPASSWORD")->setText("pr0xy");
    dialog.pshOk();
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(model.config().proxyUserPassword, "pr0xy");
    // The model holds the new password in memory, but the text dump of the settings must not carry
    // it.
    EXPECT_FALSE(model.config().toStringDump(false).value_or("").contains("pr0xy"));
}

TEST_F(ConfigDialogTest, UtcOffsetsWithTheirSigns) {
    // An offset is stored as a time without a sign plus a mode: -1 for negative, 1 for positive, 0
    // for automatic. So 02:00 with -1 shows as active and negative, and an empty time with 0 as
    // inactive.
    config->utcOffset = "02:00";
    config->utcOffsetMode = -1;
    config->utcOffsetVario = "";
    config->utcOffsetModeVario = 0;
    DlgConfig dialog;
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    auto* igc = qobject_cast<SleTime*>(dialog.fieldControl("UTCOFFSET"));
    auto* vario = qobject_cast<SleTime*>(dialog.fieldControl("UTCOFFSETVARIO"));
    ASSERT_TRUE(igc && vario);
    EXPECT_TRUE(igc->active());
    EXPECT_TRUE(igc->negativ());
    EXPECT_EQ(igc->text(), "02:00");
    EXPECT_FALSE(vario->active());
    // The first becomes automatic, the second +01:30.
    igc->setActive(false);
    vario->setSelectedTime("01:30");
    vario->setActive(true);
    // The sign is set explicitly; with the control active it becomes mode 1 beside the time 01:30.
    vario->setNegativ(false);
    dialog.pshOk();
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(model.config().utcOffset, "");
    EXPECT_EQ(model.config().utcOffsetMode, 0);
    EXPECT_EQ(model.config().utcOffsetVario, "01:30");
    EXPECT_EQ(model.config().utcOffsetModeVario, 1);
}

TEST_F(ConfigDialogTest, ThermalThresholdsFromTheIgcPageChangeOnlyTheCopy) {
    auto limits = std::make_shared<ThermalLimits>();
    limits->minClimbRate = 1.0;
    limits->minSeconds = 30;
    limits->minGain = 100;
    // The live settings share this object with the test, so the last check would see 150 if
    // copying the settings copied just the pointer.
    config->thermalLimitsErmittlung = limits;
    int shown = 0;
    // Stands in for the threshold dialog: it counts its calls, changes one value and reports it as
    // confirmed.
    setThermalLimitsEditor([&shown](QWidget*, ThermalLimits& l) {
        ++shown;
        l.minGain = 150;
        return true;
    });
    DlgConfig dialog;
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    // The flag starts as false and turns true after a confirmed edit.
    EXPECT_FALSE(dialog.changeThermalLimits());
    dialog.findChild<QPushButton*>("pshSetupThermalsErmittlung")->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialog.changeThermalLimits());
    // The new gain is in the model's copy right after the click, without pshOk. The field holds a
    // more general type, hence the cast.
    EXPECT_EQ(
        std::dynamic_pointer_cast<ThermalLimits>(model.config().thermalLimitsErmittlung)->minGain,
        150);
    EXPECT_EQ(limits->minGain, 100);  // the live settings are untouched
}

TEST_F(ConfigDialogTest, ColourPageDefaultsAndASecondCallWhileOpen) {
    DlgConfig dialog;
    // Set before the copy below is made, or the dialog would show the standard red.
    config->farben = {QVariantList{makeSymbol("MAPTRACK"), 10, 20, 30}};
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    EXPECT_EQ(dialog.farben()[0], (ColourRow{"Track", "MAPTRACK", 10, 20, 30}));
    // Asks for the standard colours, so the stored 10, 20, 30 gives way to 255, 0, 0.
    dialog.pageFarben()->setStandard();
    EXPECT_EQ(dialog.farben()[0], (ColourRow{"Track", "MAPTRACK", 255, 0, 0}));

    // Starts as true, so that false at the end proves that the nested call ran and was turned
    // down.
    bool nestedOk = true;
    whenShown<DlgConfig>([&nestedOk](DlgConfig& d) {
        EXPECT_TRUE(settingsDialogOpen());
        nestedOk = runSettingsDialog(nullptr).ok;  // ignored while one is open
        press(d, QDialogButtonBox::Cancel);
    });
    runSettingsDialog(nullptr);
    EXPECT_FALSE(nestedOk);
    // The mark that a dialog is open has to be gone after Cancel too, or later calls would be
    // ignored.
    EXPECT_FALSE(settingsDialogOpen());
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// The addresses of the online services are registry values: the last page shows them (the
// check values hidden unless asked), OK stores them and puts them in force at once.
TEST_F(ConfigDialogTest, OnlineServicesPageShowsAndStoresTheAddresses) {
    reloadRegistry();
    const QString key = QStringLiteral("Software\\Volatiscriptor\\Online\\");
    ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, key + "ContestHost", "https://contest.example", true));
    ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, key + "DownloadCheckValue", "k3y", true));
    // The two values were written straight to the registry, so the online settings are loaded
    // again before the dialog shows them.
    reloadOnlineSettings();
    // The path is kept to read the file itself from disk further down.
    const QString registry = registryFile();

    // Cancel stores nothing.
    whenShown<DlgConfig>([](DlgConfig& d) {
        d.pageOnline()->edit("ContestHost")->setText("https://other.example");
        press(d, QDialogButtonBox::Cancel);
    });
    runSettingsDialog(nullptr);
    EXPECT_EQ(onlineValue("ContestHost"), "https://contest.example");

    // Collected while the dialog is open and compared after it has closed.
    QStringList seen;
    whenShown<DlgConfig>([&seen](DlgConfig& d) {
        PageOnline* page = d.pageOnline();
        // The online services are on the last tab, which must be current for the picture.
        d.tabs()->setCurrentIndex(d.tabs()->count() - 1);
        seen << page->edit("ContestHost")->text() << page->edit("DownloadCheckValue")->text();
        EXPECT_EQ(page->edit("DownloadCheckValue")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(page->edit("ContestCheckPrefix")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(page->edit("DownloadUrl")->echoMode(), QLineEdit::Normal);
        page->findChild<QCheckBox*>("showDownloadCheckValue")->setChecked(true);
        EXPECT_EQ(page->edit("DownloadCheckValue")->echoMode(), QLineEdit::Normal);
        QString folder = qEnvironmentVariable("VS_SCREENSHOT_DIR");
        // Without a folder in the environment the picture goes to the temporary directory, so the
        // grab is tested on each run.
        if (folder.isEmpty()) folder = QDir::tempPath();
        EXPECT_TRUE(d.grab().save(folder + "/settings-online.png"));
        // Emptying a field must clear the stored value, while the check value, left alone here,
        // has to survive OK.
        page->edit("ContestHost")->clear();
        // The blanks around the address are removed on storing and the final slash is kept; the
        // download server then gives the address without that slash.
        page->edit("DownloadUrl")->setText("  https://downloads.example/downloads/ ");
        press(d, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(runSettingsDialog(nullptr).ok);
    EXPECT_EQ(seen, (QStringList{"https://contest.example", "k3y"}));
    EXPECT_EQ(onlineValue("ContestHost"), QString());
    EXPECT_EQ(onlineValue("DownloadUrl"), "https://downloads.example/downloads/");
    EXPECT_EQ(onlineValue("DownloadCheckValue"), "k3y");
    // Read without another reload, which shows that OK itself put the new values in force.
    EXPECT_EQ(onlineSettings().contestHost, QString());
    EXPECT_EQ(downloadServer().downloadUrl, "https://downloads.example/downloads");
    // The values live in the registry file, not in the settings file.
    QFile file(registry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("downloads.example"));
    EXPECT_FALSE(settingsFile().contains("downloads.example"));

    // Clears what this test stored, so that later tests do not find it, and checks that this too
    // takes effect at once.
    setOnlineValues({{"DownloadUrl", {}}, {"DownloadCheckValue", {}}});
    EXPECT_EQ(downloadServer().downloadUrl, QString());
    reloadRegistry();
}

TEST_F(ConfigDialogTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VS_SCREENSHOT_DIR not set";
    DlgConfig dialog;
    ConfigModel model(config->copy());
    dialog.setModelObject(&model);
    // show() does not block, unlike runSettingsDialog, so no callback is needed to close the
    // dialog.
    dialog.show();
    for (int i = 0; i < dialog.tabs()->count(); ++i) {
        dialog.tabs()->setCurrentIndex(i);
        // One picture per tab, numbered from 0. The number is filled into the literal before the
        // folder is joined on, so a percent sign in the folder name does no harm.
        EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/settings-%1.png").arg(i)));
    }
}

}  // namespace
}  // namespace vs
