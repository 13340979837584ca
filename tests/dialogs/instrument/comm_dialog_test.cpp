// The instrument dialog: connecting over a pseudo-terminal, reading the flight list and the
// flights, the commit, a failed open, the list box's rows, the closing refused while the
// instrument is busy, waypoint mode, and the raw flights turned into logbook flights.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <optional>
#include <QTimer>

#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "app/language.h"
#include "app/startup_tables.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/read_device.h"
#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/paths.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "grab.h"
#include "competino_script.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/filebased/filebased_drivers.h"
#include "instruments/filebased/filebased_family.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "instruments/transport/port_list.h"
#include "places/location.h"
#include "places/location_list.h"
#include "places/route_point.h"
#include "places/places_classes.h"
#include "real_desktop.h"
#include "ui/screen_fit.h"
#include "ui/x11_windows.h"
#include "windows/placeviews/place_views_services.h"
#include "windows/placeviews/upload_list.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"

namespace vs {
namespace {

// A driver that answers at once and records what the dialog asks of it.
class ProbeVario : public Vario {
public:
    QString className() const override { return QStringLiteral("H36PROBE"); }
    QString modelCaption() const override { return QStringLiteral("Probe"); }
    bool wptEnabled() const override { return true; }
    bool generateIgc() const override { return true; }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        if (commDialog()) commDialog()->setConnected(true);
    }
    bool writeWaypoints(CommDialog* dialog) override {
        calls << QStringLiteral("write");
        UploadListAdapter* a = dialog->mainListBox()->adapter();
        for (int i = a ? a->firstSelected() : 0; i; i = a->nextSelected()) sent << a->itemValue(i)->name();
        if (UploadPlaceList* list = a ? a->locationList() : nullptr)
            for (const UploadPlacePtr& p : list->routePoints()) route << p->name();
        return true;
    }
    bool hasEditTrackPoints() const override { return trackEditor; }
    void editTrackPoints(const RawFlightPtr&) override { calls << QStringLiteral("track"); }
    void clearInstrument(CommDialog*) override { calls << QStringLiteral("clear"); }
    void setBusy(bool on) { busy_ = on ? 1 : 0; }
    QStringList calls, sent, route;
    bool trackEditor = false;
};

using kit::competinoTrackRequest;
using kit::igcFile;

class CommDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language of the texts and of the menu descriptions.
        setLanguage("ENGLISH");
        config = Config::create();
        config->igcCode = QStringLiteral(" an ");
        config->vario = QStringLiteral("H36PROBE");
        setCurrentConfig(config);
        registerDriverClass<ProbeVario>("H36PROBE", "VARIO");
        registerCompetinoDrivers();
        driverSettings().igcCode = QStringLiteral("ANXX");
    }
    void TearDown() override {
        setCurrentConfig(nullptr);
        DriverRegistry::instance().remove(QStringLiteral("H36PROBE"));
        driverSettings().igcCode.clear();
    }
    CommDialogHooks hooksFor(const QList<VarioListEntry>& entries, bool fakePorts = true) {
        CommDialogHooks h;
        if (fakePorts)
            h.makePort = [this](const QString&, SerialMle*) -> SerialPortPtr {
                return std::make_shared<kit::FakePort>(kit::InstrumentScript(), &clock);
            };
        h.instruments = [entries] { return entries; };
        h.importIgcs = [this](const QList<RawFlightPtr>& flights, bool) { imported = flights; return true; };
        h.shiftPressed = [this] { return shift; };
        h.places = [this] { return places; };
        return h;
    }
    VarioListEntry probeEntry() {
        probe->setPort(QStringLiteral("/dev/ttyProbe"));
        return {QStringLiteral("Probe"), QStringLiteral("H36PROBE"), probe};
    }
    RawFlightPtr flight(int number, const QDate& date, const QString& start, const QString& land) {
        auto f = RawFlight::create();
        f->setNumber(number);
        f->setFlightDate(date);
        f->setTimeStart(start);
        f->setTimeLand(land);
        return f;
    }

    kit::TestClock clock;
    std::shared_ptr<Config> config;
    std::shared_ptr<ProbeVario> probe = std::make_shared<ProbeVario>();
    QList<RawFlightPtr> imported;
    QList<UploadPlacePtr> places;
    bool shift = false;
};

TEST_F(CommDialogTest, OpensOnTheSavedInstrumentWithThePaddedCode) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    EXPECT_EQ(dialog.currentSymbol(), "H36PROBE");
    EXPECT_EQ(dialog.windowTitle(), pdbTxt(13219));
    EXPECT_FALSE(dialog.exitEnabled());
    dialog.begin();
    EXPECT_TRUE(dialog.connectedState());
    EXPECT_TRUE(dialog.wptEnabledButton());
    EXPECT_TRUE(dialog.flightsEnabledButton());
    EXPECT_EQ(config->igcCode, "ANXX");  // trimmed, padded, in capitals, written on success only
    EXPECT_EQ(config->vario, "H36PROBE");
    EXPECT_EQ(CommDialogWindow::classFromVarioSymbol("VARIOGPSDUMP_SYRIDENAV"), "VARIOGPSDUMP");
    EXPECT_EQ(CommDialogWindow::classFromVarioSymbol("COMPETINO_BRAEUNIGER"), "COMPETINO_BRAEUNIGER");
}

TEST_F(CommDialogTest, AFailedOpenIsShownInRedAndLeavesTheSettings) {
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    driver->setPort(QStringLiteral("/dev/h36-no-such-port"));
    config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
    config->igcCode = QStringLiteral("ANNAB");
    CommDialogWindow dialog(nullptr, hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false));
    dialog.setAutoConnect(false);
    config->vario = QStringLiteral("SOMETHINGELSE");
    dialog.begin();
    EXPECT_TRUE(dialog.logText().startsWith(pdbTxt1(13225, "/dev/h36-no-such-port"))) << dialog.logText().toStdString();
    EXPECT_FALSE(dialog.connectedState());
    EXPECT_EQ(config->vario, "SOMETHINGELSE");
    EXPECT_EQ(config->igcCode, "ANNAB");
    EXPECT_EQ(dialog.vario(), driver.get());  // still chosen: "Verbinden" can be pressed again
}

TEST_F(CommDialogTest, FlightListRowsOrderAndReplacement) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.addFlight(flight(3, QDate(2024, 6, 15), "12:00", "13:30"), true);
    dialog.addFlight(flight(1, QDate(2024, 6, 16), "09:05", ""), true);
    dialog.addFlight(flight(2, QDate(2024, 6, 15), "10:00", "00:00"), false);
    EXPECT_EQ(dialog.flightListTexts(),
              (QStringList{"02: 15.06.2024 10:00 |          " + QString(13, ' '),
                           "03: 15.06.2024 12:00 | 01:30:00 " + QString(13, ' '),
                           "01: 16.06.2024 09:05 |          " + QString(13, ' ')}));
    // Flight 3 again, now with its track: one flight 3, the new copy.
    auto again = flight(3, QDate(2024, 6, 15), "12:00", "13:31");
    dialog.addFlight(again, false);
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_EQ(dialog.flights()[1], again);
    dialog.enableExit(true);
    EXPECT_TRUE(dialog.exitEnabled());
    dialog.removeFlight(dialog.flights()[0]);
    dialog.removeFlight(dialog.flights()[0]);
    dialog.removeFlight(dialog.flights()[0]);
    EXPECT_TRUE(dialog.flightListTexts().isEmpty());
    dialog.enableExit(true);
    EXPECT_FALSE(dialog.exitEnabled());

    dialog.setDateRange(QDate(2024, 6, 1), QDate(2024, 6, 30));
    EXPECT_TRUE(dialog.isDateValid(QDate(2024, 6, 1)));
    EXPECT_TRUE(dialog.isDateValid(QDate(2024, 6, 30)));
    EXPECT_FALSE(dialog.isDateValid(QDate(2024, 7, 1)));
}

TEST_F(CommDialogTest, CommitStampsTheOffsetDropsFailedFlightsAndBuildsIgcFromTrackPoints) {
    CommDialogWindow dialog(nullptr, hooksFor({}));
    dialog.setAutoConnect(false);
    auto first = flight(1, QDate(2024, 6, 14), "10:00", "11:00");
    auto failed = flight(2, QDate(2024, 6, 15), "10:00", "11:00");
    failed->setIgcBuffer(QStringLiteral("ERROR"));
    auto tracked = flight(3, QDate(2024, 6, 16), "10:00", "11:00");
    auto noFix = flight(4, QDate(2024, 6, 17), "10:00", "11:00");
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_shared<GarminTrackPoint>();
        p->trackTime = QStringLiteral("08:00:0%1").arg(i);
        p->breite = 47.5;
        p->laenge = 11.5;
        p->hoehe = 1500 + i;
        p->valid = true;
        tracked->addGarminTrackPoint(p);
        auto bad = std::make_shared<GarminTrackPoint>(*p);
        bad->valid = false;
        noFix->addGarminTrackPoint(bad);
    }
    for (const auto& f : {first, failed, tracked, noFix}) dialog.addFlight(f, false);
    dialog.findChild<QLineEdit*>("ODCUTCOFFSET")->setText("02:00");
    dialog.exitButton();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<RawFlightPtr> out = dialog.rawFlights();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0], first);
    EXPECT_EQ(out[1], tracked);
    EXPECT_EQ(first->utcOffset(), "02:00");
    EXPECT_TRUE(tracked->trackPoints().isEmpty());
    EXPECT_TRUE(tracked->igcBuffer().contains("B0800004730000N01130000EA0000001500\r\n"));
    EXPECT_TRUE(tracked->igcBuffer().startsWith("AXQM"));
}

TEST_F(CommDialogTest, ClosingIsRefusedWhileTheInstrumentIsBusy) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.show();
    dialog.begin();
    probe->setBusy(true);
    EXPECT_FALSE(dialog.close());
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.logText(), pdbTxt(13229));
    probe->setBusy(false);
    EXPECT_TRUE(dialog.close());
    EXPECT_TRUE(dialog.rawFlights().isEmpty());
}

TEST_F(CommDialogTest, WaypointModeSendsTheChosenPlacesAndClearsWithShift) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.begin();
    // An empty place list is refused.
    test::ScriptedUi ui;
    dialog.wptButton();
    EXPECT_FALSE(dialog.waypointMode());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(13221));
    places = {std::make_shared<kit::FakePlace>("Wallberg", "DE"), std::make_shared<kit::FakePlace>("Brauneck", "DE"),
              std::make_shared<kit::FakePlace>("Tegelberg", "DE")};
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "DE-Brauneck");
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    dialog.exitButton();
    EXPECT_EQ(probe->calls, QStringList{"write"});
    EXPECT_EQ(probe->sent, (QStringList{"Brauneck", "Wallberg"}));
    EXPECT_TRUE(dialog.isVisible() || dialog.result() != QDialog::Accepted);  // waypoint mode stays open
    dialog.reject();  // Escape does not end waypoint mode
    EXPECT_TRUE(dialog.waypointMode());
    shift = true;
    dialog.exitButton();
    EXPECT_EQ(probe->calls, (QStringList{"write", "clear"}));
    dialog.wptButton();
    EXPECT_FALSE(dialog.waypointMode());
}

// The title bar's close box (and Alt+F4) ends the dialog in waypoint mode too, hands no
// flights over and gives the main window its Close back.
TEST_F(CommDialogTest, TheCloseBoxEndsTheDialogInEveryMode) {
    places = {std::make_shared<kit::FakePlace>("Wallberg", "DE")};
    for (const bool waypoints : {true, false}) {
        CommDialogHooks hooks = hooksFor({probeEntry()});
        QList<bool> closeEnabled;
        hooks.ownerCloseEnabled = [&closeEnabled](bool on) { closeEnabled << on; };
        CommDialogWindow dialog(nullptr, hooks);
        dialog.setAutoConnect(false);
        bool closed = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.begin();
            if (waypoints) dialog.wptButton();
            EXPECT_EQ(dialog.waypointMode(), waypoints);
            closed = dialog.close();
            if (dialog.isVisible()) dialog.done(99);  // the test ends either way
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << (waypoints ? "waypoint mode" : "flight mode");
        EXPECT_TRUE(closed);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.rawFlights().isEmpty());
        ASSERT_FALSE(closeEnabled.isEmpty());
        EXPECT_TRUE(closeEnabled.last());
    }
}

// The port chosen in the port settings is the one shown and connected; "Use the defaults"
// makes the choice automatic again, with the port the instrument's mask finds.
TEST_F(CommDialogTest, ThePortChosenInThePortSettingsIsTheOneConnected) {
    test::TempProgramFolder program;
    QDir().mkpath(dataDir());  // the settings files' folder
    setRegistryFile(program.file("registry.ini"));
    reloadRegistry();
    struct Ports : SerialPortProvider {
        QList<SerialPortEntry> ports() const override {
            return {{"/dev/ttyUSB7", "PROLIFICSERIAL7 USB-SERIAL CONTROLLER"}, {"/dev/ttyACM0", "USBSER0"}};
        }
    } machine;
    setSerialPortProvider(&machine);
    CommDialogHooks hooks = hooksFor({});
    hooks.instruments = nullptr;  // the program's own instrument list
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    auto* portLine = dialog.findChild<QLabel*>("ODCFTCOMPORT");
    EXPECT_EQ(portLine->text(), "/dev/ttyUSB7");  // the probe's mask finds the Prolific adapter
    dialog.begin();
    ASSERT_TRUE(dialog.connectedState());
    // The pilot chooses the other port and saves.
    const auto edit = [&](const std::function<void(DlgSerialParameters&)>& pilot) {
        QTimer::singleShot(0, &dialog, [&] {
            auto* settings = qobject_cast<DlgSerialParameters*>(QApplication::activeModalWidget());
            ASSERT_TRUE(settings);
            pilot(*settings);
            if (settings->isVisible()) settings->reject();
        });
        dialog.configButton();
    };
    edit([](DlgSerialParameters& settings) {
        auto* port = settings.findChild<QComboBox*>("ODCPORT");
        ASSERT_TRUE(port && port->isVisibleTo(&settings));
        EXPECT_EQ(port->itemText(0), pdbTxt1(96508, "/dev/ttyUSB7"));
        port->setCurrentIndex(port->findData("/dev/ttyACM0"));
        test::grabIfAsked(settings, QStringLiteral("port_settings"));
        EXPECT_TRUE(settings.pshSave());
    });
    EXPECT_EQ(chosenPort("H36PROBE"), "/dev/ttyACM0");
    EXPECT_EQ(portLine->text(), "/dev/ttyACM0");
    ASSERT_TRUE(dialog.vario());
    EXPECT_EQ(dialog.vario()->port(), "/dev/ttyACM0");
    dialog.begin();
    EXPECT_EQ(dialog.vario()->serialDevice()->port(), "/dev/ttyACM0");
    edit([](DlgSerialParameters& settings) {
        EXPECT_EQ(settings.findChild<QComboBox*>("ODCPORT")->currentData().toString(), "/dev/ttyACM0");
        settings.pshReset();
        EXPECT_TRUE(settings.pshSave());
    });
    EXPECT_EQ(chosenPort("H36PROBE"), "");
    EXPECT_EQ(portLine->text(), "/dev/ttyUSB7");
    setSerialPortProvider(nullptr);
    setRegistryFile({});
    reloadRegistry();
}

// A whole session over a pseudo-terminal: identity, then "Flüge" lists and downloads two
// flights, and the commit hands them to the IGC import.
TEST_F(CommDialogTest, CompetinoOverAPseudoTerminalListsAndDownloadsTwoFlights) {
    kit::TestClock clock;
    kit::InstrumentScript script;
    const QByteArray first = igcFile("140612", 9, 4), second = igcFile("150612", 10, 3);
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:02:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    script.on(competinoTrackRequest(1), first);
    script.on(competinoTrackRequest(0), second);
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    driver->setPort(instrument.slaveName());
    config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
    CommDialogWindow dialog(nullptr, hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false));
    dialog.setAutoConnect(false);
    dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
    dialog.show();
    dialog.begin();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); })) << dialog.logText().toStdString();
    EXPECT_EQ(driver->model(), "Competino");
    dialog.beginIgcButton();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled(); }, 8000)) << dialog.logText().toStdString();
    const QStringList rows = dialog.flightListTexts();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith("02: 14.06.2012 09:00 | 00:04:00")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("01: 15.06.2012 10:00 | 00:02:00")) << rows[1].toStdString();
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog"));
    dialog.exitButton();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(imported.size(), 2);  // this driver's flights go to the IGC import
    EXPECT_TRUE(imported[0]->igcBuffer().contains("B0900004730000N01130456EA0150001550"))
        << imported[0]->igcBuffer().left(400).toStdString() << imported[0]->extFileName().toStdString();
    EXPECT_TRUE(dialog.rawFlights().isEmpty());
}

// The instrument is unplugged while the second flight downloads: the pilot is told, and the
// flight already downloaded stays in the list and is handed over.
TEST_F(CommDialogTest, AVanishedPortDuringTheDownloadLosesNothingAlreadyRead) {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:02:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    script.on(competinoTrackRequest(1), igcFile("140612", 9, 4));
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    driver->setPort(instrument.slaveName());
    config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
    CommDialogWindow dialog(nullptr, hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false));
    dialog.setAutoConnect(false);
    dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
    dialog.beginIgcButton();
    ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().contains(competinoTrackRequest(0)); }, 8000))
        << dialog.logText().toStdString();
    const QString logBefore = dialog.logText();
    instrument.closeMaster();
    dialog.vario()->sendString("$PBRTR,00*1F\r\n");  // the driver asking again
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.logText() != logBefore; }, 8000));
    EXPECT_TRUE(dialog.logText().startsWith(pdbTxt1(13230, "").left(20))) << dialog.logText().toStdString();
    EXPECT_FALSE(dialog.connectedState());
    EXPECT_TRUE(dialog.exitEnabled());
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_TRUE(dialog.flights()[0]->igcBuffer().contains("B0900004730000N01130456EA0150001550"));
    dialog.exitButton();
    ASSERT_GE(imported.size(), 1);
    EXPECT_TRUE(imported[0]->igcBuffer().contains("B0900004730000N01130456EA0150001550"));
}

void key(QWidget* w, QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, k, mods);
    QCoreApplication::sendEvent(w, &e);
}

QStringList commands(QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && !a->objectName().isEmpty()) out << a->objectName();
    return out;
}

// The entry of a menu or of one of its submenus (command names in any case).
QAction* menuEntry(QMenu* menu, const QString& name) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0) return a;
        if (QAction* inner = menuEntry(a->menu(), name)) return inner;
    }
    return nullptr;
}

// The list box: its menus, the Delete key on release in flight mode, the waypoint-mode keys,
// the help for the selected item, and Shift on any control showing "(-)" in waypoint mode.
TEST_F(CommDialogTest, ListBoxMenusKeysAndHelp) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.begin();
    for (int n = 1; n <= 3; ++n) dialog.addFlight(flight(n, QDate(2024, 6, 10 + n), "10:00", "11:00"), false);
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(commands(*dialog.contextMenu()), (QStringList{"Delete", "ExitButton"}));  // no track-point editor
    // Delete takes the flight off this list, not off the instrument, and no reference flight.
    EXPECT_EQ(menuEntry(dialog.contextMenu(), "Delete")->text(), "Remove the marked flight from the list");
    probe->trackEditor = true;
    EXPECT_EQ(commands(*dialog.contextMenu()), (QStringList{"Delete", "EditTrack", "ExitButton"}));
    const QString said = dialog.logText();
    // A double click in flight mode opens nothing; the menu's entry opens the track points.
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_TRUE(probe->calls.isEmpty());
    menuEntry(dialog.contextMenu(), "EditTrack")->trigger();
    EXPECT_EQ(probe->calls, QStringList{"track"});
    probe->calls.clear();
    // Choosing a flight shows its line above what the driver said last, in words.
    list->setCurrentRow(1);
    EXPECT_TRUE(dialog.logText().startsWith(CommDialogWindow::flightItemText(*dialog.flights()[1]).trimmed()))
        << dialog.logText().toStdString();
    EXPECT_TRUE(dialog.logText().endsWith(said)) << dialog.logText().toStdString();
    // Delete acts on release; deleting the last of three leaves the second chosen.
    list->setCurrentRow(2);
    key(list, QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 3);
    key(list, QEvent::KeyRelease, Qt::Key_Delete);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_TRUE(dialog.deleteSelectedFlight());
    EXPECT_TRUE(dialog.deleteSelectedFlight());
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(dialog.deleteSelectedFlight());
    EXPECT_EQ(dialog.logText(), said);  // nothing chosen: what the driver said

    places = {std::make_shared<kit::FakePlace>("Wallberg", "DE"), std::make_shared<kit::FakePlace>("Brauneck", "DE"),
              std::make_shared<kit::FakePlace>("Tegelberg", "DE")};
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    // The place menu of the menu descriptions, its compass sorts in a submenu.
    EXPECT_EQ(commands(*dialog.contextMenu()), (QStringList{"LOADWAYPOINTLIST", "LOADROUTE", "EXITBUTTON",
                                                            "SORTFROMLOCATION", "EDIT", "DELETE", "LOADALL", "MARKALL"}));
    for (const char* sort : {"SortFromLocationN", "SortFromLocationNE", "SortFromLocationE", "SortFromLocationSE",
                             "SortFromLocationS", "SortFromLocationSW", "SortFromLocationW", "SortFromLocationNW"})
        EXPECT_TRUE(menuEntry(dialog.contextMenu(), sort)) << sort;
    // The menu shows the list box's keys beside their entries.
    EXPECT_EQ(menuEntry(dialog.contextMenu(), "LoadWayPointList")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(menuEntry(dialog.contextMenu(), "ExitButton")->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(menuEntry(dialog.contextMenu(), "MArkAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Shift on another control shows the clearing face of ">>".
    auto* code = dialog.findChild<QLineEdit*>("ODCSLEIGCCODE");
    key(code, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(dialog.exitButtonText(), "(-)");
    key(code, QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(dialog.exitButtonText(), ">>");
    // Ctrl+A marks all, Delete takes the marked places off the list (on press).
    list->setCurrentRow(0);
    key(list, QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 2);
    key(list, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 2);
    key(list, QEvent::KeyPress, Qt::Key_Space);
    key(list, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(probe->calls, QStringList{"write"});
    EXPECT_EQ(probe->sent, (QStringList{"Tegelberg", "Wallberg"}));
    // "Load all" brings the deleted place back; Escape (on release) goes back to the flights.
    menuEntry(dialog.contextMenu(), "LoadAll")->trigger();
    EXPECT_EQ(list->count(), 3);
    key(list, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(dialog.waypointMode());
    key(list, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_FALSE(dialog.waypointMode());
}

// A place file loaded in waypoint mode fills the list with its places, every one marked;
// "Load all" brings back the program's places.
TEST_F(CommDialogTest, WaypointModeLoadsAPlaceFile) {
    registerPlacesClasses();
    QTemporaryDir dir;
    const QString cup = dir.filePath("alps.cup");
    QFile file(cup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
               "\"Brauneck\",\"BRA\",DE,4740.000N,01131.000E,1500.0m,1,,,,\r\n"
               "\"Wallberg\",\"WAL\",DE,4739.600N,01147.400E,1620.0m,1,,,,\r\n");
    file.close();
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.begin();
    places = {std::make_shared<kit::FakePlace>("Tegelberg", "DE")};
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    test::ScriptedUi ui;
    ui.fileNames = {cup};
    menuEntry(dialog.contextMenu(), "LoadWayPointList")->trigger();
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().contains("Brauneck")) << list->item(0)->text().toStdString();
    EXPECT_EQ(list->selectedItems().size(), 2);
    dialog.exitButton();
    EXPECT_EQ(probe->sent, (QStringList{"Brauneck", "Wallberg"}));
    menuEntry(dialog.contextMenu(), "LoadAll")->trigger();
    EXPECT_EQ(list->count(), 1);
}

// The instrument box rebuilds its list on getting the focus; the chosen instrument stays.
TEST_F(CommDialogTest, TheInstrumentBoxRefreshesOnFocus) {
    QList<VarioListEntry> entries{probeEntry()};
    CommDialogHooks hooks = hooksFor({});
    hooks.instruments = [&entries] { return entries; };
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    auto* box = dialog.findChild<QComboBox*>("ODCVARIOLISTBOX");
    ASSERT_EQ(box->count(), 1);
    auto card = std::make_shared<ProbeVario>();
    card->setPort(QStringLiteral("FILE"));
    entries.prepend({QStringLiteral("A card"), QStringLiteral("H36CARD"), card});
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(box, &focus);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(dialog.currentSymbol(), "H36PROBE");
}

// The route button: shown in waypoint mode when the place list has a route; it tells the
// route's length.
TEST_F(CommDialogTest, TheRouteButtonTellsTheRouteLength) {
    registerPlacesClasses();
    auto list = LocationList::create();
    for (double lat : {47.0, 47.1}) {
        auto p = std::make_shared<Location>();
        p->name = QStringLiteral("P%1").arg(lat);
        p->breite = qRound(lat * 100000);
        p->laenge = 1100000;
        list->addLocation(p, false, false);
        list->addRoutePoint(*p);
    }
    LocationUploadList route(list);
    CommDialogHooks hooks = hooksFor({probeEntry()});
    hooks.placeList = [&route]() -> UploadPlaceList* { return &route; };
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    dialog.begin();
    EXPECT_FALSE(dialog.routeButtonShown());
    places = {std::make_shared<kit::FakePlace>("Tegelberg", "DE")};
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    EXPECT_TRUE(dialog.routeButtonShown());
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_route"));
    test::ScriptedUi ui;
    dialog.findChild<QPushButton*>("ODCROUTEBUTTON")->click();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(14135));
    EXPECT_TRUE(ui.boxes[0].text.contains("11.1")) << ui.boxes[0].text.toStdString();  // 0.1 degree north
    dialog.wptButton();
    EXPECT_FALSE(dialog.routeButtonShown());
}

// The date-span box: one-off choices that return to " - ", the month from its first day,
// "(*)" from 1970.
TEST_F(CommDialogTest, DateSpanChoices) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    auto* box = dialog.findChild<QComboBox*>("ODCDATESPANBOX");
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    EXPECT_EQ(texts, (QStringList{" - ", "(*)", "(M)", "(W)"}));
    const QDate today = QDate::currentDate();
    struct Case {
        const char* value;
        QDate von;
    } cases[] = {{"W", today.addDays(-7)}, {"M", QDate(today.year(), today.month(), 1)}, {"A", QDate(1970, 1, 1)},
                 {"-", today}};
    for (const Case& c : cases) {
        box->setCurrentIndex(box->findData(QString::fromLatin1(c.value)));
        dialog.chooseDateSpan(QString::fromLatin1(c.value));
        EXPECT_EQ(dialog.von(), c.von) << c.value;
        EXPECT_EQ(dialog.bis(), today) << c.value;
        EXPECT_EQ(box->currentIndex(), 0) << c.value;
    }
}

// Country and UTC offset: the saved offset mode shows in the time control; choosing a
// country switches the fixed offset off; the commit stamps the chosen country's code.
TEST_F(CommDialogTest, CountryChoiceSwitchesTheFixedOffsetOff) {
    setupCountryCodes();
    const QList<CountryListRow> countries = countryList();
    ASSERT_GT(countries.size(), 100);
    config->igcCountryCode = countries[5].code;
    config->utcOffsetVario = QStringLiteral("02:00");
    config->utcOffsetModeVario = -1;
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    EXPECT_EQ(dialog.countryCode(), countries[5].code);
    EXPECT_EQ(dialog.utcOffsetMode(), -1);
    EXPECT_EQ(dialog.utcOffset(), "02:00");
    auto* box = dialog.findChild<QComboBox*>("ODCCOUNTRYCODE");
    const int other = box->findData(countries[7].code);
    box->setCurrentIndex(other);
    emit box->activated(other);
    EXPECT_EQ(dialog.utcOffsetMode(), 0);
    auto f = flight(1, QDate(2024, 6, 1), "10:00", "11:00");
    dialog.addFlight(f, false);
    dialog.exitButton();
    EXPECT_EQ(f->countryCode(), countries[7].code);
    EXPECT_EQ(f->utcOffsetMode(), 0);
}

// The developer's configuration start: "Verbinden" opens the port settings first; the
// automatic connect on opening does not.
TEST_F(CommDialogTest, ConfigurationStartOpensThePortSettingsBeforeVerbinden) {
    CommDialogHooks hooks = hooksFor({probeEntry()});
    int edits = 0;
    hooks.configurationStart = [] { return true; };
    hooks.editSerialParameters = [&edits](Vario&, QWidget*) { ++edits; };
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    dialog.begin(false, false, true);
    EXPECT_EQ(edits, 0);
    QPushButton* verbinden = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->objectName() == "OCCBEGINBUTTON") verbinden = b;
    ASSERT_TRUE(verbinden);
    verbinden->click();
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(dialog.connectedState());
}

// A place of the route: a place of the list with its route-point information.
class RoutePlace : public LocationUploadPlace {
public:
    RoutePlace(const QString& name, double lat, double lon, int alt)
        : LocationUploadPlace([&] {
              auto p = std::make_shared<Location>();
              p->name = name;
              p->breite = qRound(lat * 100000);
              p->laenge = qRound(lon * 100000);
              p->hoehe = alt;
              return p;
          }()),
          info(std::make_shared<UploadRoutePoint>()) {}
    UploadRoutePointPtr routePointInfo() const override { return info; }
    UploadRoutePointPtr info;
};

// A Competino that answers the connect and holds one waypoint, Brauneck.
kit::InstrumentScript competinoWithOneWaypoint() {
    kit::InstrumentScript script;
    script.on("$PBRSNP,*21\r\n", kit::framed("$PBRSNP,Competino,Hans Muster,6125,3.20"));
    script.on("$PBRCTRI,*60\r\n", kit::framed("$PBRCTRI,2,100,40"));
    script.on("$PBRWPS,*38\r\n", kit::framed("$PBRWPS,4730.123,N,01130.456,E,BRA,Brauneck,1555"));
    return script;
}

// Waypoint mode over a pseudo-terminal: three places and the list's route go to the
// instrument as the driver's sentences; with Shift held ">>" offers the clearing instead and
// sends the chosen deletion.
TEST_F(CommDialogTest, WaypointModeSendsThreePlacesAndARouteAndClearsWithShift) {
    kit::PtyInstrument instrument(competinoWithOneWaypoint(), &clock);
    ASSERT_TRUE(instrument.isOpen());
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    driver->setPort(instrument.slaveName());
    config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
    auto brauneck = std::make_shared<RoutePlace>("Brauneck", 47.50205, 11.5076, 850);
    auto wallberg = std::make_shared<RoutePlace>("Wallberg", 47.66, 11.79, 1620);
    auto tegelberg = std::make_shared<RoutePlace>("Tegelberg", 47.56, 10.78, 1720);
    places = {wallberg, brauneck, tegelberg};
    kit::FakePlaceList route;
    route.routePoints_ = {wallberg, tegelberg, brauneck};
    CommDialogHooks hooks = hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false);
    hooks.placeList = [&route]() -> UploadPlaceList* { return &route; };
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    dialog.begin();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState() && driver->locationCount() == 1; }))
        << dialog.logText().toStdString();
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->item(0)->text().startsWith("Brauneck")) << list->item(0)->text().toStdString();
    EXPECT_TRUE(dialog.exitEnabled());
    list->selectAll();
    kit::ScriptedChooser ui;
    ui.texts = {"Alps"};
    instrument.poll();
    const qsizetype before = instrument.received().size();
    dialog.exitButton();
    const QByteArray routeEnd = kit::framed("$PBRRTR,01,04,03,,Brauneck         ");
    ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().endsWith(routeEnd); }))
        << instrument.received().mid(before).toStdString();
    EXPECT_EQ(instrument.received().mid(before),
              kit::framed("$PBRWPR,4730.123,N,01130.456,E,,Brauneck         ,0850") +
                  kit::framed("$PBRWPR,4733.600,N,01046.800,E,,Tegelberg        ,1720") +
                  kit::framed("$PBRWPR,4739.600,N,01147.400,E,,Wallberg         ,1620") +
                  kit::framed("$PBRRTR,01,04,00,Alps             ") +
                  kit::framed("$PBRRTR,01,04,01,,Wallberg         ") +
                  kit::framed("$PBRRTR,01,04,02,,Tegelberg        ") + routeEnd);
    EXPECT_EQ(dialog.exitButtonText(), ">>");
    EXPECT_TRUE(dialog.waypointMode());
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_waypoints"));
    // Shift held: the deletion choice, and only what was chosen is sent.
    shift = true;
    ui.choices = {2};  // the instrument's waypoints
    const qsizetype written = instrument.received().size();
    dialog.exitButton();
    ASSERT_EQ(ui.offers.size(), 1);
    ASSERT_GE(ui.offers[0].choices.size(), 2);
    EXPECT_EQ(ui.offers[0].choices[1], pdbTxt1(14416, "1"));
    ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().size() > written; }));
    EXPECT_EQ(instrument.received().mid(written), "$PBRWPX,,*1F\r\n");
    // Not connected: neither writing nor clearing.
    dialog.closeDevice();
    dialog.setConnected(false);
    shift = false;
    dialog.exitButton();
    EXPECT_EQ(ui.offers.size(), 1);
}

// A route whose turn points the pilot did not choose: they go out as waypoints for the route
// to name, and the report counts them with the route, named as the pilot named it, not with
// the pilot's waypoints. In the three languages.
TEST_F(CommDialogTest, TheUploadReportNamesTheRouteAndCountsOnlyThePilotsWaypoints) {
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(language));
        kit::PtyInstrument instrument(competinoWithOneWaypoint(), &clock);
        ASSERT_TRUE(instrument.isOpen());
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        driver->setPort(instrument.slaveName());
        config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
        places = {std::make_shared<RoutePlace>("Brauneck", 47.50205, 11.5076, 850),
                  std::make_shared<RoutePlace>("Wallberg", 47.66, 11.79, 1620),
                  std::make_shared<RoutePlace>("Blomberg", 47.73, 11.50, 1240)};
        kit::FakePlaceList route;
        route.routePoints_ = {std::make_shared<RoutePlace>("Tegelberg", 47.56, 10.78, 1720),
                              std::make_shared<RoutePlace>("Buchenberg", 47.60, 10.70, 1140),
                              std::make_shared<RoutePlace>("Breitenberg", 47.55, 10.55, 1680)};
        CommDialogHooks hooks =
            hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false);
        hooks.placeList = [&route]() -> UploadPlaceList* { return &route; };
        CommDialogWindow dialog(nullptr, hooks);
        dialog.setAutoConnect(false);
        dialog.begin();
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState() && driver->locationCount() == 1; }))
            << dialog.logText().toStdString();
        dialog.wptButton();
        auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
        ASSERT_TRUE(list);
        list->selectAll();
        kit::ScriptedChooser ui;
        ui.texts = {"Tegelrunde"};
        dialog.exitButton();
        const QByteArray routeEnd = kit::framed("$PBRRTR,01,04,03,,Breitenberg      ");
        ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().endsWith(routeEnd); }))
            << dialog.logText().toStdString();
        EXPECT_EQ(instrument.received().count("$PBRWPR,"), 6);  // the three turn points too
        const QString caption = driver->modelCaption();
        EXPECT_TRUE(dialog.logText().startsWith(pdbTxt3(14406, "3", "0", caption) + "\n" +
                                                pdbTxt2(99904, "Tegelrunde", caption)))
            << dialog.logText().toStdString();
        test::grabIfAsked(dialog, QStringLiteral("route_written_") + QString::fromLatin1(language).left(3).toLower());
    }
    setLanguage("ENGLISH");
}

// "Delete everything" on a Skytraxx 1, which keeps no routes: its airspaces and waypoints
// are deleted. It neither tells how many airspaces it holds nor confirms a deletion: the
// pilot reads the commands sent, with no number of airspaces made up.
TEST_F(CommDialogTest, DeletingEverythingInASkytraxxDeletesItsAirspacesAndWaypoints) {
    registerMlrDrivers();
    driverSettings().placeCount = [] { return 1; };
    kit::InstrumentScript script;
    script.on(Mlr24Family::kDeviceInfo, kit::framed("$PMLR,01,02,SKY,TRAXX,4711,3.50"));
    script.on("$PSTWPS\r\n", kit::framed("$PSTWPS,4730.123,N,01130.456,E, BRA ,1555"));
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    auto driver = std::make_shared<Skytraxx1>(true);
    driver->setPort(instrument.slaveName());
    config->vario = QStringLiteral("SKYTRAXX");
    places = {std::make_shared<kit::FakePlace>("Wallberg", "DE")};
    CommDialogWindow dialog(nullptr, hooksFor({{QStringLiteral("Skytraxx 1"), QStringLiteral("SKYTRAXX"), driver}}, false));
    dialog.setAutoConnect(false);
    dialog.begin();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState() && driver->locationCount() == 1; }))
        << dialog.logText().toStdString();
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    // Everything, then the airspaces alone; in each language. The log shows lines.
    struct Choice {
        int entry;
        QByteArray sent;
        QString report;
    };
    for (const char* language : {"ENG", "FRA", "GER"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(loadLanguage(language));
        const Choice choices[] = {
            {4, kit::framed("$PSTASPD") + kit::framed("$PSTAWPD") + kit::framed("$PSTAWPD"),
             pdbTxt(99464) + "\n" + pdbTxt1(99462, "1") + "\n" + pdbTxt(99466)},
            {3, kit::framed("$PSTASPD"), pdbTxt(99464) + "\n" + pdbTxt(99466)},
        };
        for (const Choice& c : choices) {
            instrument.poll();
            const qsizetype before = instrument.received().size();
            shift = true;
            kit::ScriptedChooser ui;
            ui.choices = {c.entry};
            dialog.exitButton();
            shift = false;
            ASSERT_EQ(ui.offers.size(), 1);
            EXPECT_EQ(ui.offers[0].choices,
                      (QStringList{pdbTxt(14415), pdbTxt1(14416, "1"), pdbTxt(99461), pdbTxt(14419)}));
            ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().size() >= before + c.sent.size(); }));
            EXPECT_EQ(instrument.received().mid(before), c.sent);
            EXPECT_TRUE(dialog.logText().startsWith(c.report)) << dialog.logText().toStdString();
            EXPECT_FALSE(dialog.logText().contains("999"));
            if (c.entry == 4)
                test::grabIfAsked(dialog, QStringLiteral("comm_dialog_everything_deleted_") + QLatin1String(language));
        }
    }
    ASSERT_TRUE(loadLanguage("ENG"));
    driverSettings().placeCount = nullptr;
}

// The dialog opens wholly on the screen it opens on, in French, with long names in its boxes
// and a long port name: its flight list and ">>" are in reach without scrolling.
void opensWhollyOnTheScreen(const QSize& screen, const std::shared_ptr<ProbeVario>& probe, const CommDialogHooks& hooks) {
    VS_ON_REAL_DESKTOP(screen);
    keepWindowsOnScreen(*qApp);  // as the program does
    ASSERT_TRUE(loadLanguage("FRA"));
    probe->setPort(QStringLiteral("/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0"));
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    // As long as the names that made it 1785 pixels wide.
    const QString longName = QString::fromUtf8("Hochries Nordwest, Startplatz oberhalb der Seitenalm am Samerberg (Chiemgau, "
                                               "Oberbayern) – Zufahrt über die Mittelstation der Hochriesbahn");
    for (const char* box : {"ODCPILOT", "ODCWING", "ODCAREA"}) dialog.findChild<QComboBox*>(box)->addItem(longName);
    dialog.findChild<QComboBox*>("ODCCOUNTRYCODE")->addItem(QString::fromUtf8("Îles mineures éloignées des États-Unis d'Amérique"));
    dialog.begin(false, true);
    dialog.show();
    // The frame as the window manager says it put it round the dialog: Qt may learn of no frame
    // for a window framed where it stood.
    const auto frame = [&] {
        const std::optional<QMargins> extents = declaredFrameExtents(&dialog);
        return extents ? dialog.geometry().marginsAdded(*extents) : dialog.frameGeometry();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible() && frame() != dialog.geometry(); }, 15000));
    QTest::qWait(600);  // the screen fit's second look, once the frame is there
    const QRect area = dialog.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(frame())) << frame().width() << " on " << area.width();
    for (const char* name : {"COMMDIALOGLISTBOXFLIGHTS", "OCCEXITBUTTON", "ODCFTCOMPORT"}) {
        auto* w = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(w) << name;
        const QRect seen(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(seen)) << name;
        EXPECT_EQ(w->visibleRegion().boundingRect().size(), w->size()) << name;  // not scrolled out of sight
    }
    auto* port = dialog.findChild<QLabel*>("ODCFTCOMPORT");
    EXPECT_TRUE(port->text().contains(QChar(0x2026)));  // elided, whole in its tool tip
    EXPECT_TRUE(port->toolTip().endsWith("D-if00-port0"));
    const QString shots = qEnvironmentVariable("VS_GRAB_DIR");
    if (!shots.isEmpty())
        dialog.screen()->grabWindow(0).save(
            shots + QStringLiteral("/comm_dialog_on_%1x%2.png").arg(screen.width()).arg(screen.height()));
    keepWindowsOnScreen(*qApp, false);
}

TEST_F(CommDialogTest, OpensWhollyOnA1600By1000Screen) {
    opensWhollyOnTheScreen(QSize(1600, 1000), probe, hooksFor({{QStringLiteral("Probe"), QStringLiteral("H36PROBE"), probe}}));
}
TEST_F(CommDialogTest, OpensWhollyOnA1366By768Screen) {
    opensWhollyOnTheScreen(QSize(1366, 768), probe, hooksFor({{QStringLiteral("Probe"), QStringLiteral("H36PROBE"), probe}}));
}

// A place of the place list at a position (degrees).
std::shared_ptr<LocationUploadPlace> placeAt(const QString& name, double lat, double lon) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    return std::make_shared<LocationUploadPlace>(p);
}

// The program's place list with a competition route over three of its places: a start
// cylinder with its gates, a turn point, the goal.
LocationListPtr competitionPlaces() {
    auto list = LocationList::create();
    const auto add = [&](const QString& name, double lat, double lon) {
        const LocationPtr p = placeAt(name, lat, lon)->location();
        list->addLocationDirect(p, true);
        return p;
    };
    const LocationPtr wallberg = add("Wallberg", 47.66, 11.79);
    const LocationPtr tegelberg = add("Tegelberg", 47.56, 10.78);
    const LocationPtr brauneck = add("Brauneck", 47.50205, 11.5076);
    const auto task = [](int cylinder, const QString& type, const QString& start = {}, int gates = 0, int gap = 0) {
        auto info = std::make_shared<RoutePointInfo>();
        info->cylinder = cylinder;
        info->type = type;
        info->startTime = start;
        info->numGates = gates;
        info->gap = gap;
        return info;
    };
    list->addRoutePoint(*wallberg, task(4000, "E", "12:30", 3, 15));
    list->addRoutePoint(*tegelberg, task(1000, ""));
    list->addRoutePoint(*brauneck, task(400, "L"));
    return list;
}

// A competition route of the program's place list reaches a serial instrument with its task
// data: the start's time and gates, the cylinders and the point types.
TEST_F(CommDialogTest, TheProgramsCompetitionRouteGoesToASerialInstrumentWithItsTaskData) {
    registerPlacesClasses();
    kit::InstrumentScript script;
    script.on("$PBRSNP,*21\r\n", kit::framed("$PBRSNP,Competino+,Hans Muster,4711,3.20"));
    script.on("$PBRCTRI,*60\r\n", kit::framed("$PBRCTRI,2,100,40"));
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    driver->setPort(instrument.slaveName());
    config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
    const LocationListPtr before = LocationList::globalList();
    LocationList::setGlobalList(competitionPlaces());
    CommDialogHooks hooks = hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false);
    hooks.places = nullptr;  // the program's place list and its route
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    dialog.begin();
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); })) << dialog.logText().toStdString();
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS")->selectAll();
    kit::ScriptedChooser ui;
    ui.texts = {"C"};  // the competition route
    dialog.exitButton();
    const QByteArray goal = kit::framed("$PBRRTMS,02,L");
    ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().endsWith(goal); }))
        << instrument.received().toStdString();
    const QByteArray sent = instrument.received();
    EXPECT_TRUE(sent.contains(kit::framed("$PBRRTSS,00,1230,03,15,E")));
    EXPECT_TRUE(sent.contains(kit::framed("$PBRRTRR,00,00400") + kit::framed("$PBRRTRR,01,00100") +
                              kit::framed("$PBRRTRR,02,00040")));
    EXPECT_TRUE(sent.contains(kit::framed("$PBRRTMS,00,E") + goal));
    LocationList::setGlobalList(before);
}

// The same route written by a card instrument: its task file keeps each point's cylinder
// and type.
TEST_F(CommDialogTest, TheProgramsCompetitionRouteGoesToACardWithItsTaskData) {
    registerPlacesClasses();
    registerFileBasedDrivers();
    QTemporaryDir card;
    for (const char* f : {"Flights", "waypoints", "Airspaces", "FIRMWARE"}) QDir(card.path()).mkpath(f);
    auto driver = std::dynamic_pointer_cast<FilebasedFamily>(DriverRegistry::instance().create("SKYTRAXX2"));
    ASSERT_TRUE(driver);
    driver->setPort(QStringLiteral("FILE"));
    driver->setRoot(driver->getRoot(card.path() + "/"));
    ASSERT_FALSE(driver->root().isEmpty());
    const LocationListPtr before = LocationList::globalList();
    LocationList::setGlobalList(competitionPlaces());
    CommDialogHooks hooks = hooksFor({{QStringLiteral("Skytraxx 2"), QStringLiteral("SKYTRAXX2"), driver}}, false);
    hooks.places = nullptr;
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    dialog.selectInstrument(QStringLiteral("SKYTRAXX2"));
    dialog.begin();
    ASSERT_TRUE(dialog.connectedState());
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS")->selectAll();
    {
        test::ScriptedUi ui;
        ui.fileNames = {card.filePath("waypoints/ALPS.WPT")};
        ui.texts = {"ALPS"};
        dialog.exitButton();
        EXPECT_TRUE(ui.boxes.isEmpty()) << (ui.boxes.isEmpty() ? "" : ui.boxes[0].text.toStdString());
    }
    const QStringList tasks = QDir(card.filePath("TASKS")).entryList(QDir::Files);
    ASSERT_EQ(tasks.size(), 1);
    QFile file(card.filePath("TASKS/" + tasks[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray task = file.readAll();
    constexpr int kRecord = 52;  // position 8, altitude 2, cylinder 2, name 31, code 7, type 1, end 1
    ASSERT_EQ(task.size(), 3 * kRecord);
    const auto cylinder = [&](int i) {
        return (static_cast<quint8>(task[i * kRecord + 10]) << 8) | static_cast<quint8>(task[i * kRecord + 11]);
    };
    EXPECT_EQ(cylinder(0), 4000);
    EXPECT_EQ(cylinder(1), 1000);
    EXPECT_EQ(cylinder(2), 400);
    EXPECT_EQ(task[0 * kRecord + 50], 'E');
    EXPECT_EQ(task[1 * kRecord + 50], 'N');
    EXPECT_EQ(task[2 * kRecord + 50], 'L');
    LocationList::setGlobalList(before);
}

// The names of the places the list shows, in its order.
QStringList shownNames(CommDialogWindow& dialog) {
    QStringList names;
    UploadListAdapter* a = dialog.mainListBox()->adapter();
    for (int i = 1; a && i <= a->itemCount(); ++i) names << a->itemValue(i)->name();
    return names;
}

// The form's captions and tips come from the language's numbered texts, and every language
// has them.
TEST_F(CommDialogTest, TheFormTakesItsCaptionsAndTipsFromTheLanguage) {
    for (const char* language : {"GER", "ENG", "FRA"}) {
        ASSERT_TRUE(loadLanguage(language));
        for (int n = 13200; n <= 13218; ++n) EXPECT_TRUE(currentTexts().contains(n)) << language << " " << n;
    }
    ASSERT_TRUE(loadLanguage("ENG"));
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    const auto text = [&](const char* name) -> QString {
        QWidget* w = dialog.findChild<QWidget*>(QLatin1String(name));
        if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
        return QStringLiteral("(none)");
    };
    const struct {
        const char* control;
        int caption;  // 0: a fixed wording
        int tip;      // 0: none
    } cases[] = {{"ODCTHEGROUPBOX2", 13200, 0},  {"ODCTHEGROUPBOX1", 13204, 0},   {"ODCFIXEDTEXT7", 13205, 0},
                 {"ODCFIXEDTEXT3", 13206, 0},    {"ODCFIXEDTEXT5", 13207, 0},     {"ODCFIXEDTEXT9", 13208, 0},
                 {"ODCFIXEDTEXT10", 13209, 0},   {"ODCFIXEDTEXT11", 13210, 0},    {"OCCWPTBUTTON", 13201, 13212},
                 {"OCCBEGINIGCBUTTON", 13202, 13211}, {"OCCBEGINBUTTON", 0, 13213}, {"ODCCHKREADDIRECT", 13203, 13214},
                 {"ODCCHKREADFULL", 0, 13215}, {"OCCEXITBUTTON", 0, 13216},     {"ODCSLEIGCCODE", 0, 13217}};
    for (const auto& c : cases) {
        if (c.caption) {
            EXPECT_EQ(text(c.control), pdbTxt(c.caption)) << c.control;
        }
        if (c.tip) {
            EXPECT_EQ(dialog.findChild<QWidget*>(QLatin1String(c.control))->toolTip(), pdbTxt(c.tip)) << c.control;
        }
    }
    EXPECT_EQ(text("OCCBEGINBUTTON"), "Connect");  // it was German in every language
    EXPECT_EQ(text("ODCFIXEDTEXT4"), "Code");
    // The five competition classes, in the box's sorted order.
    auto* classes = dialog.findChild<QComboBox*>("ODCCMBCLASS");
    QStringList entries;
    for (int i = 0; i < classes->count(); ++i) entries << classes->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Flexible Wing", "Paraglider (open)", "Paraglider (Sport)", "Paraglider (Tandem)",
                                    "Rigid Wing"}));
    // The pilot code names IGC files: four characters, in capitals as typed.
    auto* code = dialog.findChild<QLineEdit*>("ODCSLEIGCCODE");
    code->clear();
    QTest::keyClicks(code, "abcde");
    EXPECT_EQ(code->text(), "ABCD");
}

// The place menu's sorts: by distance from the current place, the places of a compass
// sector first; the current place stays current at the top.
TEST_F(CommDialogTest, ThePlaceMenuSortsFromTheCurrentPlace) {
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.begin();
    places = {placeAt("Alpha", 47.0, 11.0), placeAt("Bravo", 47.5, 11.0), placeAt("Charlie", 47.0, 11.3),
              placeAt("Delta", 46.9, 11.0), placeAt("Echo", 47.2, 11.0)};
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    ASSERT_EQ(shownNames(dialog), (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    const struct {
        const char* command;
        QStringList order;
    } cases[] = {
        {"SortFromLocation", {"Alpha", "Delta", "Echo", "Charlie", "Bravo"}},
        {"SortFromLocationN", {"Alpha", "Echo", "Bravo", "Delta", "Charlie"}},
        {"SortFromLocationE", {"Alpha", "Charlie", "Delta", "Echo", "Bravo"}},
        {"SortFromLocationS", {"Alpha", "Delta", "Echo", "Charlie", "Bravo"}},
        {"SortFromLocationW", {"Alpha", "Delta", "Echo", "Charlie", "Bravo"}},
    };
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    for (const auto& c : cases) {
        list->selectAll();
        QAction* action = menuEntry(dialog.contextMenu(), c.command);
        ASSERT_TRUE(action) << c.command;
        action->trigger();
        EXPECT_EQ(shownNames(dialog), c.order) << c.command;
        EXPECT_EQ(list->currentRow(), 0) << c.command;
        EXPECT_TRUE(list->selectedItems().isEmpty()) << c.command;
    }
    // The rows tell the distances; the upload still sends the places themselves.
    EXPECT_TRUE(list->item(1)->text().contains("11.1 km")) << list->item(1)->text().toStdString();
    list->selectAll();
    dialog.exitButton();
    EXPECT_EQ(probe->sent, (QStringList{"Alpha", "Delta", "Echo", "Charlie", "Bravo"}));
    if (test::screenGrabAsked()) {
        // For a look: the dialog with its place menu and the compass sorts open.
        dialog.resize(1100, 480);
        dialog.move(10, 10);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        list->setCurrentRow(0);
        QMenu* menu = dialog.contextMenu();
        menu->popup(list->viewport()->mapToGlobal(QPoint(40, 30)));
        QTest::qWait(300);
        for (QAction* a : menu->actions())
            if (a->menu()) menu->setActiveAction(a);
        QTest::qWait(800);
        test::grabScreen(QStringLiteral("comm_dialog_place_menu"));
        menu->hide();
        dialog.hide();
    }
    // Names no receiver has, and the list box's empty handlers, change nothing.
    for (const char* name : {"SAVEASWAYPOINTLIST", "MOVEUP", "MOVETOP", "MOVEDOWN", "MOVEBOTTOM", "ENABLEROUTEPOINTS"}) {
        test::ScriptedUi ui;
        dialog.runCommand(name);
        EXPECT_EQ(shownNames(dialog), (QStringList{"Alpha", "Delta", "Echo", "Charlie", "Bravo"})) << name;
        EXPECT_TRUE(ui.boxes.isEmpty()) << name;
        EXPECT_FALSE(dialog.routeButtonShown()) << name;
    }
}

// "Load route" takes a route file into the list, every place marked: ">>" sends the places
// with their route; Ctrl+S saves the route as a file of the program's own.
TEST_F(CommDialogTest, ARouteIsLoadedSentAndSaved) {
    registerPlacesClasses();
    CommDialogWindow dialog(nullptr, hooksFor({probeEntry()}));
    dialog.setAutoConnect(false);
    dialog.begin();
    places = {placeAt("Alpha", 47.0, 11.0)};
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    EXPECT_FALSE(dialog.routeButtonShown());
    {
        test::ScriptedUi ui;
        ui.fileNames = {QStringLiteral(VS_TEST_DATA "/instruments/task_route.gpx")};
        menuEntry(dialog.contextMenu(), "LoadRoute")->trigger();
        EXPECT_TRUE(ui.boxes.isEmpty()) << (ui.boxes.isEmpty() ? "" : ui.boxes[0].text.toStdString());
    }
    const QStringList task{"TP001 Brauneck", "TP002 Wallberg", "TP003 Tegelberg"};
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    QStringList shown = shownNames(dialog);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Brauneck", "Tegelberg", "Wallberg"}));
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_TRUE(dialog.routeButtonShown());
    dialog.exitButton();
    EXPECT_EQ(probe->calls, QStringList{"write"});
    EXPECT_EQ(probe->route, task);
    // Ctrl+S: the program's own route file, chosen as the first target.
    QTemporaryDir dir;
    const QString saved = dir.filePath("TASK.XML");
    {
        test::ScriptedUi ui;
        ui.choices = {1};
        ui.fileNames = {saved};
        key(list, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(ui.fileNames.empty());
    }
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].toUpper(), "TASK.XML");
    QFile file(dir.filePath(written[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saved.toStdString();
    const QString xml = QString::fromUtf8(file.readAll());
    for (const QString& name : task) EXPECT_TRUE(xml.contains(name)) << name.toStdString();
    // The forwarded "save as route" writes the same route.
    QTemporaryDir again;
    {
        test::ScriptedUi ui;
        ui.choices = {1};
        ui.fileNames = {again.filePath("TASK2.XML")};
        dialog.runCommand("SaveAsRoute");
    }
    ASSERT_EQ(QDir(again.path()).entryList(QDir::Files).size(), 1);
}

// A double click in waypoint mode, and the menu's "Edit", edit the current place; the row
// and what is sent follow the change.
TEST_F(CommDialogTest, EditingAPlaceInWaypointMode) {
    registerPlacesClasses();
    auto own = LocationList::create();
    for (const auto& p : {placeAt("Alpha", 47.0, 11.0), placeAt("Bravo", 47.5, 11.0)}) {
        own->addLocation(p->location(), false, false);
        places << p;
    }
    LocationUploadList upload(own);
    CommDialogHooks hooks = hooksFor({probeEntry()});
    hooks.placeList = [&upload]() -> UploadPlaceList* { return &upload; };
    const PlaceEditor was = placeViewsServices().editLocation;
    int edits = 0;
    placeViewsServices().editLocation = [&edits](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
        ++edits;
        auto changed = std::make_shared<Location>(*r.place);
        changed->name += QStringLiteral(" West");
        return PlaceEditResult{changed, false};
    };
    CommDialogWindow dialog(nullptr, hooks);
    dialog.setAutoConnect(false);
    dialog.begin();
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(shownNames(dialog), (QStringList{"Alpha West", "Bravo"}));
    EXPECT_TRUE(list->item(0)->text().contains("Alpha West"));
    list->setCurrentRow(1);
    menuEntry(dialog.contextMenu(), "Edit")->trigger();
    EXPECT_EQ(edits, 2);
    list->selectAll();
    dialog.exitButton();
    EXPECT_EQ(probe->sent, (QStringList{"Alpha West", "Bravo West"}));
    placeViewsServices().editLocation = was;
}

// The port settings before any connect: the chosen instrument's own driver class; with no
// instrument chosen nothing opens.
TEST_F(CommDialogTest, PortSettingsWithoutADriver) {
    QStringList edited;
    const auto recorder = [&edited](Vario& driver, QWidget*) { edited << driver.className(); };
    CommDialogHooks hooks = hooksFor({probeEntry()});
    hooks.editSerialParameters = recorder;
    {
        CommDialogWindow dialog(nullptr, hooks);
        dialog.setAutoConnect(false);
        ASSERT_FALSE(dialog.vario());
        dialog.configButton();
        EXPECT_EQ(edited, QStringList{"H36PROBE"});
        EXPECT_FALSE(dialog.vario());  // the edit's driver is not the dialog's
        EXPECT_EQ(dialog.windowTitle(), pdbTxt(13219));
    }
    edited.clear();
    CommDialogHooks none = hooksFor({});
    none.editSerialParameters = recorder;
    CommDialogWindow dialog(nullptr, none);
    dialog.setAutoConnect(false);
    dialog.configButton();
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(dialog.windowTitle(), pdbTxt(13219));
}

// A file-based instrument: no port is opened, the card found counts as connected and
// "Flüge" has its folder read at once, within the connect.
TEST_F(CommDialogTest, AFileBasedCardIsConnectedWithoutAPortAndReadAtOnce) {
    registerPlacesClasses();
    registerFileBasedDrivers();
    QTemporaryDir card;
    for (const char* f : {"Flights", "waypoints", "Airspaces", "FIRMWARE", "flightscreens"}) QDir(card.path()).mkpath(f);
    auto driver = std::dynamic_pointer_cast<FilebasedFamily>(DriverRegistry::instance().create("SKYTRAXX2"));
    ASSERT_TRUE(driver);
    driver->setPort(QStringLiteral("FILE"));
    driver->setRoot(driver->getRoot(card.path() + "/"));
    ASSERT_FALSE(driver->root().isEmpty());
    CommDialogWindow dialog(nullptr, hooksFor({{QStringLiteral("Skytraxx 2"), QStringLiteral("SKYTRAXX2"), driver}}, false));
    dialog.setAutoConnect(false);
    dialog.selectInstrument(QStringLiteral("SKYTRAXX2"));
    dialog.beginIgcButton();
    EXPECT_TRUE(dialog.connectedState());
    EXPECT_EQ(driver->serialDevice()->portClassName(), "SERIALDUMMY");
    EXPECT_TRUE(dialog.logText().startsWith("0 flights read.")) << dialog.logText().toStdString();
    EXPECT_EQ(config->vario, "SKYTRAXX2");
}

class ReadDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbook->setActualPath(dir.path() + "/Flugbuch.XML");
    }
    RawFlightPtr raw(const QDate& date, const QString& start, const QString& land) {
        auto f = RawFlight::create();
        f->setFlightDate(date);
        f->setTimeStart(start);
        f->setTimeLand(land);
        return f;
    }
    QTemporaryDir dir;
    LogbuchPtr logbook = Logbuch::create();
};

TEST_F(ReadDeviceTest, RawFlightsUpdateTheirFlightByIdentityElseBecomeNewFlights) {
    const QList<FlightPtr> firstRead =
        applyRawFlights(*logbook, {raw(QDate(2024, 6, 14), "10:00", "11:00"), raw(QDate(2024, 6, 15), "12:00", "13:00")});
    ASSERT_EQ(firstRead.size(), 2);
    ASSERT_EQ(logbook->count(), 2);
    // The same two flights read again and one new one: two updated in place, one added.
    const QList<FlightPtr> again = applyRawFlights(
        *logbook, {raw(QDate(2024, 6, 15), "12:00", "13:00"), raw(QDate(2024, 6, 16), "09:00", "09:30"),
                   raw(QDate(2024, 6, 14), "10:00", "11:00")});
    EXPECT_EQ(logbook->count(), 3);
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[0], firstRead[1]);
    EXPECT_EQ(again[2], firstRead[0]);
}

// A raw flight whose identity no logbook flight holds, but whose IGC file lies in the flight
// folder, updates the flight that carries that file instead of adding one.
TEST_F(ReadDeviceTest, ARawFlightFindsTheFlightOfItsIgcFile) {
    setRawFlightLogbook(logbook.get());
    const QString folder = logbook->extDataDir();
    ASSERT_FALSE(folder.isEmpty());
    QFile file(QDir(folder).filePath("4CEXX1.IGC"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AXXX\r\n");
    file.close();
    auto other = Flight::create();
    other->setFlightDate(QDate(2024, 6, 1));
    other->setTimeStart("08:00");
    other->setIgc("4cexx1.igc");
    logbook->addFlight(other, true, 0, false, true);
    ASSERT_EQ(logbook->count(), 1);
    auto read = raw(QDate(2024, 6, 14), "10:00", "11:00");
    read->setExtFileName("4CEXX1.IGC");
    read->setExtFileDate(QDate(2024, 6, 14));
    ASSERT_EQ(read->validFileName(), "4CEXX1.IGC");
    const QList<FlightPtr> handled = applyRawFlights(*logbook, {read});
    setRawFlightLogbook(nullptr);
    EXPECT_EQ(logbook->count(), 1);
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled[0], other);
}

// The command around the dialog: nothing without an open logbook, nothing more when the
// dialog hands no flights back; otherwise the flight list prepared before the flights
// arrive, reloaded at the last flight once they are in, and optimised only when asked.
TEST_F(ReadDeviceTest, TheCommandPreparesTheListGoesToTheLastFlightAndOptimisesWhenAsked) {
    auto config = Config::create();
    setCurrentConfig(config);
    QStringList calls;
    FlightPtr wentTo;
    bool logbookOpen = false;
    QList<RawFlightPtr> delivered;
    ReadDeviceHooks hooks;
    hooks.checkLogbook = [&] {
        calls << "check";
        return logbookOpen;
    };
    hooks.logbook = [&] { return logbook; };
    hooks.prepareFlightList = [&] { calls << QStringLiteral("prepare %1").arg(logbook->count()); };
    hooks.finished = [&](const FlightPtr& last) {
        calls << QStringLiteral("finished %1").arg(logbook->count());
        wentTo = last;
    };
    hooks.optimize = [&] { calls << "optimize"; };
    hooks.dialog.instruments = [] { return QList<VarioListEntry>(); };
    hooks.run = [&](CommDialogWindow& dialog) {
        calls << "dialog";
        for (const RawFlightPtr& f : delivered) dialog.addFlight(f, false);
        if (!delivered.isEmpty()) dialog.exitButton();  // ">>"
    };

    runReadDevice(hooks);
    EXPECT_EQ(calls, QStringList{"check"});
    logbookOpen = true;
    calls.clear();
    runReadDevice(hooks);  // the pilot closed the dialog
    EXPECT_EQ(calls, (QStringList{"check", "dialog"}));

    int day = 10;
    for (const bool optimise : {false, true}) {
        config->varioAutoOptimize = optimise;
        calls.clear();
        const int before = logbook->count();
        delivered = {raw(QDate(2024, 6, day + 1), "12:00", "13:00"), raw(QDate(2024, 6, day), "10:00", "11:00")};
        delivered[0]->setNumber(1);
        delivered[1]->setNumber(2);
        runReadDevice(hooks);
        QStringList expected{"check", "dialog", QStringLiteral("prepare %1").arg(before),
                             QStringLiteral("finished %1").arg(before + 2)};
        if (optimise) expected << "optimize";
        EXPECT_EQ(calls, expected);
        ASSERT_TRUE(wentTo);
        EXPECT_EQ(wentTo->flightDate(), QDate(2024, 6, day + 1));  // the list's last, by date
        day += 2;
    }
    setCurrentConfig(nullptr);
}

// Flights of an instrument that delivers no files, read and not taken, and a new read asked
// for: "Take them" takes them into the logbook first, and the dialog stays for the read; its
// end hands nothing over twice.
TEST_F(ReadDeviceTest, FlightsTakenBeforeANewReadGoIntoTheLogbookAndTheDialogStays) {
    auto config = Config::create();
    setCurrentConfig(config);
    test::ScriptedUi ui;
    QStringList calls;
    ReadDeviceHooks hooks;
    hooks.checkLogbook = [] { return true; };
    hooks.logbook = [&] { return logbook; };
    hooks.prepareFlightList = [&] { calls << QStringLiteral("prepare %1").arg(logbook->count()); };
    hooks.finished = [&](const FlightPtr&) { calls << QStringLiteral("finished %1").arg(logbook->count()); };
    hooks.dialog.instruments = [] { return QList<VarioListEntry>(); };
    hooks.run = [&](CommDialogWindow& dialog) {
        const QList<RawFlightPtr> read{raw(QDate(2024, 6, 11), "12:00", "13:00"), raw(QDate(2024, 6, 10), "10:00", "11:00")};
        read[0]->setNumber(1);
        read[1]->setNumber(2);
        for (const RawFlightPtr& f : read) dialog.addFlight(f, false);
        ui.answers = {mb::kIdYes};
        dialog.begin();  // "Verbinden"
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt1(97605, "@").section('@', 0, 0))) << ui.boxes[0].text.toStdString();
        EXPECT_EQ(logbook->count(), 2) << "taken first";
        EXPECT_TRUE(dialog.flights().isEmpty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.rawFlights().isEmpty());
        calls << "dialog ends";
    };
    runReadDevice(hooks);
    EXPECT_EQ(calls, (QStringList{"prepare 0", "finished 2", "dialog ends"}));
    EXPECT_EQ(logbook->count(), 2);
    setCurrentConfig(nullptr);
}

// What the dialog tells of an instrument stands in the pilot's language: the Competino's
// memory line, a port lost on the way (no name of a system call), the hints of a model read
// through GPSDump and of the Skytraxx 1 (two sentences, a space between them).
TEST_F(CommDialogTest, WhatTheDialogTellsOfTheInstrumentIsInThePilotsLanguage) {
    registerFileBasedDrivers();
    registerMlrDrivers();
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(QString::fromLatin1(language)));
        const QString code = currentLanguage().toLower();
        const bool german = currentLanguage() == QLatin1String("GER");
        kit::InstrumentScript script;
        kit::competinoGreeting(script, kit::framed("$PBRTL,1,0,15.06.12,10:00:00,00:02:00"));
        kit::PtyInstrument instrument(script, &clock);
        ASSERT_TRUE(instrument.isOpen());
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        driver->setPort(instrument.slaveName());
        config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
        CommDialogWindow dialog(nullptr, hooksFor({{QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}}, false));
        dialog.setAutoConnect(false);
        dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
        dialog.show();
        dialog.begin();
        // "Airspaces = 2 of 100 with 40 points (0.1 %) used", the share written as the language
        // writes numbers.
        const QString memory = pdbTxt(14315) + QStringLiteral(" = 2 ") + pdbTxt(10060) + QStringLiteral(" 100 ") +
                               pdbTxt(99601) + QStringLiteral(" 40 ") + pdbTxt(14445) + QStringLiteral(" (") +
                               QLocale().toString(0.1, 'f', 1) + QStringLiteral(" %) ") + pdbTxt(14446);
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState() && dialog.logText().contains(memory); }))
            << dialog.logText().toStdString();
        if (!german) {
            EXPECT_FALSE(dialog.logText().contains(QStringLiteral(" mit "))) << dialog.logText().toStdString();
        }
        test::grabIfAsked(dialog, QStringLiteral("comm_dialog_competino_") + code);

        // Unplugged while the driver asks for the flights.
        dialog.beginIgcButton();
        ASSERT_TRUE(instrument.waitFor([&] { return instrument.received().contains(competinoTrackRequest(0)); }, 8000))
            << dialog.logText().toStdString();
        const QString before = dialog.logText();
        instrument.closeMaster();
        dialog.vario()->sendString("$PBRTR,00*1F\r\n");
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.logText() != before; }, 8000));
        const QString lost = dialog.logText();
        EXPECT_TRUE(lost.startsWith(pdbTxt1(13230, QString()).left(20))) << lost.toStdString();
        EXPECT_TRUE(lost.contains(pdbTxt1(99605, instrument.slaveName()))) << lost.toStdString();
        for (const char* call : {"PurgeComm", "WriteFile", "ReadFile", "CreateFile", "failed"})
            EXPECT_FALSE(lost.contains(QLatin1String(call))) << lost.toStdString();
        test::grabIfAsked(dialog, QStringLiteral("comm_dialog_port_lost_") + code);
    }
    // The hints of the model chosen.
    auto gpsDump = std::make_shared<VarioGpsDump>();
    gpsDump->setPort(QStringLiteral("FILE"));
    auto skytraxx = std::make_shared<Skytraxx1>(true);
    skytraxx->setPort(QStringLiteral("/dev/rfcomm0"));
    config->vario = QStringLiteral("VARIOGPSDUMP_FLYTEC");
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(QString::fromLatin1(language)));
        CommDialogHooks h = hooksFor({{QStringLiteral("Flytec 6030 (via GPSDump)"), QStringLiteral("VARIOGPSDUMP_FLYTEC"), gpsDump},
                                      {QStringLiteral("Skytraxx 1"), QStringLiteral("SKYTRAXX"), skytraxx}},
                                     false);
        CommDialogWindow dialog(nullptr, h);
        dialog.setAutoConnect(false);
        dialog.show();
        dialog.begin(false, true);
        // Nothing chosen in the list: the hint of the model chosen.
        dialog.showItemHelp();
        EXPECT_TRUE(dialog.logText().contains(pdbTxt(99600))) << dialog.logText().toStdString();
        if (currentLanguage() != QLatin1String("GER")) {
            EXPECT_FALSE(dialog.logText().contains(QStringLiteral("Experimentell"))) << dialog.logText().toStdString();
        }
        test::grabIfAsked(dialog, QStringLiteral("comm_dialog_gpsdump_") + currentLanguage().toLower());
        dialog.selectInstrument(QStringLiteral("SKYTRAXX"));
        dialog.begin(false, true);
        dialog.showItemHelp();
        EXPECT_TRUE(dialog.logText().contains(pdbTxt(14560).trimmed() + QLatin1Char(' ') + pdbTxt(14561)))
            << dialog.logText().toStdString();
    }
    setLanguage(QStringLiteral("ENGLISH"));
}

}  // namespace
}  // namespace vs
