// Every setting the pilot changes takes effect at once, where the pilot looks: one row per
// setting, changed through the real window that edits it (the settings dialog from the main
// window, the editor's and the barogram window's smoothing sliders, the IGC import dialog, the
// instrument dialog, the synchronisation dialog, the places dialog, the status bar, the upload
// form), and its effect checked in the charts, the flight list, the downloaded file's name, the
// synchronisation's comparison, the place views and the settings file.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <cctype>

#include "../ui/ui_test_helpers.h"
#include "app/config.h"
#include "competino_script.h"
#include "dialogs/import/igc_import_dialog.h"
#include "dialogs/import/sync_dialogs.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/places_entry.h"
#include "dialogs/settings/config_dialog.h"
#include "dialogs/settings/upload_dialog.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_settings.h"
#include "logbook/flight_files.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_text.h"
#include "mainwindow/contest_upload.h"
#include "mainwindow/flight_windows.h"
#include "persistence/object_reader.h"
#include "places/location.h"
#include "tracks/barogram.h"
#include "tracks/optimized_igc.h"
#include "ui/small_controls.h"
#include "window_fixture.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/placeviews/location_list_adapter.h"
#include "wiring/dialog_wiring.h"

namespace vs {
namespace {

// A flight whose file has no pressure altitudes: its climb comes from the GPS altitudes.
QByteArray gpsOnlyFlight(const QDate& date) {
    QByteArray text = "AXXXVST flight\r\nHFDTE" + date.toString("ddMMyy").toLatin1() + "\r\n";
    double alt = 800;
    for (int s = 0; s <= 1800; s += 2) {
        alt += s < 900 ? 2.5 : -2.0;
        text += makeBRecord(47.6 + s * 0.00001, 11.5 + s * 0.00002, qint32(alt),
                            QTime(10, 0).addSecs(s).toString("hh:mm:ss"), "A", 0)
                    .toLatin1() +
                "\r\n";
    }
    return text;
}

// The climb chart's values: another smoothing gives others.
QList<double> climbOf(const std::shared_ptr<Barogram>& baro) {
    QList<double> values;
    if (baro)
        for (const ChartPoint& p : baro->graphValues().vario) values.append(p.y);
    return values;
}

class SettingsEffect;

struct Row {
    const char* setting;
    const char* window;                     // the window the pilot changes it in
    void (*before)(SettingsEffect&);        // what the pilot has open beforehand
    void (*change)(SettingsEffect&);        // the change in that window
    void (*effect)(SettingsEffect&);        // what the pilot sees afterwards
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.setting << " in " << row.window; }

class SettingsEffect : public test::WindowFixture, public ::testing::WithParamInterface<Row> {
public:
    using test::WindowFixture::listPane;
    using test::WindowFixture::logbook;
    using test::WindowFixture::ui;
    using test::WindowFixture::window;

    void TearDown() override {
        for (const bool mapOnly : {false, true}) delete BaroWindow::instance(mapOnly);
        delete DlgTracks::instance();
        delete placesDialog();
        delete form;
        driverSettings().igcCode.clear();
        test::WindowFixture::TearDown();
    }

    // A flight read from an IGC file, current in the list and the editor.
    FlightPtr import(const QString& name, const QDate& date, bool gpsOnly = false) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, gpsOnly ? gpsOnlyFlight(date)
                                                   : test::igcFlight(date, QTime(10, 0), 47.68, 11.57)));
        const QList<FlightPtr> known = logbook->flights();
        window->importFiles({path});
        FlightPtr added;
        for (const FlightPtr& f : logbook->flights())
            if (!known.contains(f)) added = f;
        EXPECT_TRUE(added) << name.toStdString();
        window->refreshBrowser();
        if (added) listPane()->gotoFlight(added);
        return added;
    }
    FlightEditor* editor() const { return qobject_cast<FlightEditor*>(editorPane()->widget()); }
    // The editor in its charts mode, showing the flight.
    void chartsInEditor(const FlightPtr& flight) {
        editor()->setStatMode(2);
        listPane()->gotoFlight(flight);
        editor()->reread(flight, true);
    }
    // The barogram window on the flight, as the main window's command opens it.
    BaroWindow* chartsWindow(const FlightPtr& flight) {
        showBaro(*window, flight, false, false);
        return BaroWindow::instance(false);
    }
    // The flight's barogram (an empty one, and a failure, when it has none).
    static std::shared_ptr<Barogram> baro(const FlightPtr& flight) {
        if (auto b = flight ? flight->barogramAs<Barogram>() : nullptr) return b;
        ADD_FAILURE() << "the flight has no barogram";
        return std::make_shared<Barogram>();
    }
    QSlider* editorSlider() const { return editor()->control<QSlider>(QStringLiteral("GLAETTUNG")); }
    static QSlider* windowSlider() {
        BaroWindow* w = BaroWindow::instance(false);
        return w ? w->findChild<QSlider*>(QStringLiteral("GLAETTUNG")) : nullptr;
    }

    // The settings dialog from the main window's menu; the edit on its pages, then OK. TRUE
    // when OK closed it (else it stays open with a refused value, and is cancelled here).
    bool settings(const std::function<void(DlgConfig&)>& edit) {
        bool accepted = false;
        test::whenShown<DlgConfig>([&](DlgConfig& d) {
            edit(d);
            test::press(d, QDialogButtonBox::Ok);
            accepted = !d.isVisible();
            if (!accepted) test::press(d, QDialogButtonBox::Cancel);
        });
        EXPECT_TRUE(window->runCommand("Setup"));
        return accepted;
    }
    static QLineEdit* line(DlgConfig& d, const char* field) {
        auto* edit = qobject_cast<QLineEdit*>(d.fieldControl(QString::fromLatin1(field)));
        EXPECT_TRUE(edit) << field;
        return edit ? edit : new QLineEdit(&d);
    }
    static void tick(DlgConfig& d, const char* field, bool on) {
        auto* box = qobject_cast<QCheckBox*>(d.fieldControl(QString::fromLatin1(field)));
        ASSERT_TRUE(box) << field;
        box->setChecked(on);
    }

    // The flight list shown anew, with the flight's photo column.
    void photoColumn(const FlightPtr& f) {
        window->refreshBrowser(true);
        FlightBrowser& list = listPane()->listWindow()->browser();
        auto* model = listPane()->listWindow()->model();
        const QModelIndex photo = model->index(static_cast<int>(list.visibleFlights().indexOf(f)),
                                               list.columnOf({QStringLiteral("PHOTOBITMAP")}));
        ASSERT_TRUE(photo.isValid());
        model->data(photo, Qt::DecorationRole);
    }

    // The places dialog on the program's place list, as the main window opens it.
    DlgLocations* openPlaces() {
        showLocations(window, nullptr, QStringLiteral("Places"), QString());
        return placesDialog();
    }
    static DlgLocations* placesDialog() {
        return qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    }
    LocationPtr addPlace(const QString& name, qint32 breite, qint32 laenge) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->area = QStringLiteral("Bayern");
        p->breite = breite;
        p->laenge = laenge;
        p->start = true;
        places->addLocation(p, false, false);
        return p;
    }
    static QString currentPlace(DlgLocations& d) {
        const LocationPtr p = d.mainListAdapter() ? d.mainListAdapter()->getItemValue(0) : nullptr;
        return p ? p->name : QString();
    }

    // A download of one flight from a Competino on a pseudo-terminal through the instrument
    // dialog, the pilot's code typed into its field first. The flights handed to the import.
    QList<RawFlightPtr> downloadWithCode(const QString& code, QString* deviceInfo) {
        kit::TestClock clock;
        kit::InstrumentScript script;
        kit::competinoGreeting(script, kit::framed("$PBRTL,1,0,14.06.12,09:00:00,00:04:00"));
        script.on(kit::competinoTrackRequest(0), kit::igcFile("140612", 9, 4));
        kit::PtyInstrument instrument(script, &clock);
        EXPECT_TRUE(instrument.isOpen());
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        driver->setPort(instrument.slaveName());
        currentConfig()->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
        QList<RawFlightPtr> imported;
        CommDialogHooks hooks;
        hooks.instruments = [driver] {
            return QList<VarioListEntry>{{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}};
        };
        hooks.importIgcs = [&imported](const QList<RawFlightPtr>& flights, bool) { imported = flights; return true; };
        CommDialogWindow dialog(nullptr, hooks);
        dialog.setAutoConnect(false);
        dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("ODCSLEIGCCODE"));
        EXPECT_TRUE(field);
        if (field) field->setText(code);
        dialog.show();
        dialog.begin();
        EXPECT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); })) << dialog.logText().toStdString();
        dialog.beginIgcButton();
        EXPECT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled(); }, 8000)) << dialog.logText().toStdString();
        dialog.exitButton();
        if (deviceInfo) *deviceInfo = driver->infoString();
        return imported;
    }

    FlightPtr flight, other;
    QList<double> climb;
    QString downloaded;  // the name of a downloaded file
    QPointer<DlgUpload> form;
    QString deviceInfo;
};

const Row kRows[] = {
    {"GLAETTUNG", "the settings dialog",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.chartsInEditor(t.flight);
         t.chartsWindow(t.flight);
         ASSERT_EQ(t.baro(t.flight)->lastAnalyzeGlaettung(), 4);
         t.climb = climbOf(t.baro(t.flight));
     },
     [](SettingsEffect& t) { EXPECT_TRUE(t.settings([](DlgConfig& d) { SettingsEffect::line(d, "GLAETTUNG")->setText("1"); })); },
     [](SettingsEffect& t) {
         // The open charts are analysed again with it; both sliders show it.
         EXPECT_EQ(t.baro(t.flight)->lastAnalyzeGlaettung(), 1);
         EXPECT_NE(climbOf(t.baro(t.flight)), t.climb);
         EXPECT_EQ(t.windowSlider()->value(), 1);
         EXPECT_EQ(t.editorSlider()->value(), 1);
     }},
    {"GLAETTUNG", "the editor's smoothing slider",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.chartsInEditor(t.flight);
         t.chartsWindow(t.flight);
         t.climb = climbOf(t.baro(t.flight));
     },
     [](SettingsEffect& t) { t.editorSlider()->setValue(2); },
     [](SettingsEffect& t) {
         EXPECT_EQ(currentConfig()->glaettung, 2u);
         EXPECT_EQ(t.baro(t.flight)->lastAnalyzeGlaettung(), 2);
         EXPECT_NE(climbOf(t.baro(t.flight)), t.climb);
         EXPECT_EQ(t.windowSlider()->value(), 2);
     }},
    {"GLAETTUNG", "the barogram window's slider",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.chartsInEditor(t.flight);
         t.chartsWindow(t.flight);
         t.climb = climbOf(t.baro(t.flight));
     },
     [](SettingsEffect& t) { t.windowSlider()->setValue(5); },
     [](SettingsEffect& t) {
         EXPECT_EQ(currentConfig()->glaettung, 5u);
         EXPECT_EQ(t.baro(t.flight)->lastAnalyzeGlaettung(), 5);
         EXPECT_NE(climbOf(t.baro(t.flight)), t.climb);
         EXPECT_EQ(t.editorSlider()->value(), 5);
     }},
    {"GLAETTUNG", "the barogram window's slider, then another flight and back",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.other = t.import("b.igc", QDate(2023, 7, 15));
         t.chartsWindow(t.flight);
     },
     [](SettingsEffect& t) { t.windowSlider()->setValue(2); },
     [](SettingsEffect& t) {
         // Analysed with the smoothing in force, the flight is not analysed again when it
         // comes back: what the charts hold stays.
         const auto baro = t.baro(t.flight);
         ASSERT_EQ(baro->lastAnalyzeGlaettung(), 2);
         GraphValues kept = baro->graphValues();
         kept.vario = {{1, 42}};
         baro->setGraphValues(kept);
         t.chartsWindow(t.other);
         t.chartsWindow(t.flight);
         EXPECT_EQ(climbOf(baro), QList<double>{42});
     }},
    {"BAROCALCINTERVAL", "the IGC import dialog",
     [](SettingsEffect& t) { installImportOptionsDialog(*t.window); },
     [](SettingsEffect& t) {
         test::whenShown<DlgIgcImport>([](DlgIgcImport& d) {
             auto* interval = d.findChild<QLineEdit*>(QStringLiteral("odcSleBaroCalcInterval"));
             ASSERT_TRUE(interval);
             interval->setText("5");
             d.pshOk();
         });
         t.flight = t.import("gps.igc", QDate(2023, 7, 16), true);
     },
     [](SettingsEffect& t) {
         // The climb of a track without pressure altitudes is worked out over 5 seconds.
         t.chartsWindow(t.flight);
         EXPECT_EQ(t.baro(t.flight)->calcInterval(), 5);
     }},
    {"BAROSECONDSDIFFSTART, BAROVARIOLIMIT", "the settings dialog",
     nullptr,
     [](SettingsEffect& t) {
         EXPECT_TRUE(t.settings([](DlgConfig& d) {
             qobject_cast<ExtSlider*>(d.fieldControl("BAROSECONDSDIFFSTART"))->setValue(60);
             qobject_cast<ExtSlider*>(d.fieldControl("BAROVARIOLIMIT"))->setValue(40);
         }));
     },
     [](SettingsEffect& t) {
         // The next analysis finds take-off and implausible points with them.
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.chartsWindow(t.flight);
         EXPECT_EQ(t.baro(t.flight)->secondsDiffStart(), 60);
         EXPECT_EQ(t.baro(t.flight)->varioLimit(), 40);
     }},
    {"XCFAKTORDREIECK", "the settings dialog",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         auto result = std::make_shared<OptimizedIgc>();
         result->fldKm = 40;
         result->deserialize();
         t.flight->setOptimizedIgc(result);
         t.flight->setXcKm(40);
         updateXcPunkte(*t.flight);
         ASSERT_DOUBLE_EQ(t.flight->xcPunkte(), 70);
     },
     [](SettingsEffect& t) { EXPECT_TRUE(t.settings([](DlgConfig& d) { SettingsEffect::line(d, "XCFAKTORDREIECK")->setText("2.5"); })); },
     [](SettingsEffect& t) {
         // Stored points stay until the pilot recalculates them.
         EXPECT_DOUBLE_EQ(t.flight->xcPunkte(), 70);
         t.ui.choices = {1};
         t.window->runCommand("RecalcPointsAll");
         EXPECT_DOUBLE_EQ(t.flight->xcPunkte(), 100);
     }},
    {"NOCHECKIMAGESIZES", "the settings dialog",
     [](SettingsEffect& t) { t.flight = t.import("a.igc", QDate(2023, 7, 14)); },
     [](SettingsEffect& t) { EXPECT_TRUE(t.settings([](DlgConfig& d) { SettingsEffect::tick(d, "NOCHECKIMAGESIZES", true); })); },
     [](SettingsEffect& t) {
         // A picture laid beside the flight: the photo column, drawn anew, does not count it.
         const double counted = t.flight->fileSize();
         ASSERT_TRUE(test::writeFile(flightFileFolder() + t.flight->id() + ".FOTO.JPG", QByteArray(5000, 'x')));
         t.photoColumn(t.flight);
         EXPECT_EQ(t.flight->fileSize(), counted);
         // Unticked, it counts it.
         EXPECT_TRUE(t.settings([](DlgConfig& d) { SettingsEffect::tick(d, "NOCHECKIMAGESIZES", false); }));
         t.photoColumn(t.flight);
         EXPECT_EQ(t.flight->fileSize(), counted + 5000);
     }},
    {"HOMEBREITE, HOMELAENGE", "the settings dialog (degrees)",
     [](SettingsEffect& t) {
         t.addPlace("Heim", 4750000, 1150000);
         const LocationPtr far = t.addPlace("Fern", 4600000, 1300000);
         DlgLocations* d = t.openPlaces();
         ASSERT_TRUE(d);
         d->mainListAdapter()->moveToLocation(far, false);
         ASSERT_EQ(t.currentPlace(*d), "Fern");
     },
     [](SettingsEffect& t) {
         EXPECT_TRUE(t.settings([](DlgConfig& d) {
             SettingsEffect::line(d, "HOMEBREITE")->setText("47.5");
             SettingsEffect::line(d, "HOMELAENGE")->setText("11.5");
         }));
     },
     [](SettingsEffect& t) {
         // "Move to home" in the place views finds the place at home.
         DlgLocations* d = t.placesDialog();
         ASSERT_TRUE(d);
         d->runCommand(QStringLiteral("MOVETOHOME"));
         EXPECT_EQ(t.currentPlace(*d), "Heim");
     }},
    {"HOMEBREITE, HOMELAENGE", "the place views' \"set home\"",
     [](SettingsEffect& t) {
         const LocationPtr home = t.addPlace("Heim", 4703000, 1100000);
         DlgLocations* d = t.openPlaces();
         ASSERT_TRUE(d);
         d->mainListAdapter()->moveToLocation(home, false);
     },
     [](SettingsEffect& t) { t.placesDialog()->runCommand(QStringLiteral("ENABLEHOME")); },
     [](SettingsEffect& t) {
         // The settings page shows the home in degrees and takes OK.
         QString shown;
         EXPECT_TRUE(t.settings([&shown](DlgConfig& d) {
             shown = SettingsEffect::line(d, "HOMEBREITE")->text() + " " + SettingsEffect::line(d, "HOMELAENGE")->text();
         }));
         EXPECT_EQ(shown, "47.03 11");
         EXPECT_DOUBLE_EQ(currentConfig()->homeBreite, 47.03);
     }},
    {"AUTOSORT", "the settings dialog, the places dialog open",
     [](SettingsEffect& t) {
         DlgLocations* d = t.openPlaces();
         ASSERT_TRUE(d);
         ASSERT_FALSE(d->autoSortCheck()->isChecked());
     },
     [](SettingsEffect& t) { EXPECT_TRUE(t.settings([](DlgConfig& d) { SettingsEffect::tick(d, "AUTOSORT", true); })); },
     [](SettingsEffect& t) { EXPECT_TRUE(t.placesDialog()->autoSortCheck()->isChecked()); }},
    {"OWNMAPS", "the status bar, the places dialog, the tracks map and the barogram window open",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.chartsWindow(t.flight);
         currentConfig()->autoThermik = true;  // no options dialog before the map
         t.ui.answers = {mb::kIdYes};
         t.window->runCommand("pshShowMap");
         ASSERT_TRUE(DlgTracks::instance());
         ASSERT_FALSE(DlgTracks::instance()->map().ownMaps);
         ASSERT_EQ(DlgTracks::instance()->map().tracks().size(), 1);
         DlgLocations* d = t.openPlaces();
         ASSERT_TRUE(d);
         ASSERT_TRUE(d->mapsCheck()->isChecked());  // the web map
     },
     [](SettingsEffect& t) { t.window->notifyOwnMapsClick(); },
     [](SettingsEffect& t) {
         EXPECT_FALSE(t.placesDialog()->mapsCheck()->isChecked());  // the own map
         EXPECT_TRUE(DlgTracks::instance()->map().ownMaps);
         EXPECT_EQ(DlgTracks::instance()->map().tracks().size(), 1);
         EXPECT_TRUE(BaroWindow::instance(false)->findChild<QCheckBox*>(QStringLiteral("CHKBMPALLOWED"))->isChecked());
         EXPECT_EQ(t.window->statusIcon("OWNMAPS"), "ICOOWNMAPS");
     }},
    {"IGCCODE", "the instrument dialog",
     [](SettingsEffect&) {
         currentConfig()->igcCode = QStringLiteral("OLDC");
         settingsChanged();
     },
     [](SettingsEffect& t) {
         const QList<RawFlightPtr> read = t.downloadWithCode(QStringLiteral("ANNA"), nullptr);
         ASSERT_EQ(read.size(), 1);
         t.downloaded = read.first()->extFileName();
     },
     [](SettingsEffect& t) {
         // The file of the download is named with the code just typed.
         EXPECT_TRUE(t.downloaded.contains("ANNA")) << t.downloaded.toStdString();
         EXPECT_EQ(currentConfig()->igcCode, "ANNA");
     }},
    {"DEVICEINFOSTRING", "the instrument dialog, then closing the program",
     [](SettingsEffect&) {
         currentConfig()->deviceInfoString = QStringLiteral("the unit read before");
         settingsChanged();
     },
     [](SettingsEffect& t) { t.downloadWithCode(QStringLiteral("ANNA"), &t.deviceInfo); },
     [](SettingsEffect& t) {
         ASSERT_FALSE(t.deviceInfo.isEmpty());
         EXPECT_EQ(currentConfig()->deviceInfoString, t.deviceInfo);
         t.window->setChange(false);
         t.window->close();
         EXPECT_EQ(currentConfig()->deviceInfoString, t.deviceInfo);
     }},
    {"SYNCIMAGES", "the synchronisation dialog",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         ASSERT_FALSE(getExportProperties(*t.flight).contains("FILESIZE"));
     },
     [](SettingsEffect& t) {
         test::whenShown<DlgSync3>([](DlgSync3& d) {
             d.copyImagesBox()->setChecked(true);
             d.pshFolder();  // then no folder is chosen
         });
         t.window->runCommand("Sync");
     },
     [](SettingsEffect& t) {
         // Two copies of a flight whose attached files differ are a difference to synchronise.
         EXPECT_TRUE(getExportProperties(*t.flight).contains("FILESIZE"));
         const QString before = t.flight->getHash();
         t.flight->setFileSize(12345);
         EXPECT_NE(t.flight->getHash(), before);
     }},
    {"IGCUPLOADVORNAME", "a flight's upload form, the settings dialog confirmed meanwhile",
     [](SettingsEffect& t) { t.form = openTrackUploadForm(*t.window, QStringLiteral("nirgends"), QStringLiteral("AXXX\r\n")); },
     [](SettingsEffect& t) {
         EXPECT_TRUE(t.settings([](DlgConfig&) {}));
         ASSERT_TRUE(t.form);
         t.form->firstNameEdit()->setText("Berta");
         t.form->okButton()->click();
     },
     [](SettingsEffect&) { EXPECT_EQ(currentConfig()->igcUploadVorname, "Berta"); }},
    {"BAROMAP", "the editor's charts (right double-click)",
     [](SettingsEffect& t) {
         t.flight = t.import("a.igc", QDate(2023, 7, 14));
         t.chartsInEditor(t.flight);
         ASSERT_FALSE(currentConfig()->baroMap);
     },
     [](SettingsEffect& t) { t.editor()->switchBaroMap(); },
     [](SettingsEffect&) {
         // Written to the settings file at once.
         const auto stored = std::dynamic_pointer_cast<Config>(objectFromXmlSerializedFile(currentConfig()->fullPath()));
         ASSERT_TRUE(stored);
         EXPECT_TRUE(stored->baroMap);
     }},
};

TEST_P(SettingsEffect, TakesEffectAtOnce) {
    const Row& row = GetParam();
    SCOPED_TRACE(std::string(row.setting) + " in " + row.window);
    if (row.before) row.before(*this);
    if (HasFatalFailure()) return;
    row.change(*this);
    if (HasFatalFailure()) return;
    row.effect(*this);
    // What the pilot sees then, to look at.
    if (qEnvironmentVariableIsEmpty("VS_SCREENSHOT_DIR")) return;
    const QString prefix = QStringLiteral("settings_effect_") +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                               .replace(QLatin1Char('/'), QLatin1Char('_'));
    test::grabToPng(window, QString(), prefix + QStringLiteral("_main"));
    if (BaroWindow* charts = BaroWindow::instance(false)) test::grabToPng(charts, QString(), prefix + QStringLiteral("_charts"));
    if (DlgLocations* d = placesDialog()) test::grabToPng(d, QString(), prefix + QStringLiteral("_places"));
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsEffect, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* c = info.param.setting; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The settings file's COUNTSTART: a logbook that has no numbering start of its own takes it
// at start-up (no window edits it; the settings dialog edits the logbook's own).
using SettingsAtStart = test::WindowFixture;

TEST_F(SettingsAtStart, ALogbookWithoutItsOwnNumberingTakesTheSettingsCountStart) {
    const FlightPtr first = addFlight(QDate(2023, 5, 1));
    addFlight(QDate(2023, 6, 1));
    auto stored = Config::create();
    stored->countStart = 100;
    ASSERT_TRUE(stored->writeToFile());
    processConfig(QString());
    EXPECT_EQ(logbook->countStart(), 100);
    logbook->updateIndex();
    window->refreshBrowser();
    EXPECT_EQ(first->index(), 101);
}

}  // namespace
}  // namespace vs
