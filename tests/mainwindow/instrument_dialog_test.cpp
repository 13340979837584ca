// The instrument dialog as the program opens it from the main window: the logbook's pilots,
// gliders and sites in its IGC header boxes, one dialog at a time, the close box in
// waypoint mode, the MLR drivers' lines in the program log, and a Competino's flights taken
// into the logbook: its own values of a flight, a damaged transfer that leaves nothing
// behind, the flights read that the window's close does not drop unasked, a direct read
// that waits for the pilot to see a damaged flight.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../ui/ui_test_helpers.h"
#include "app/language.h"
#include "competino_script.h"
#include "document/import_options.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/read_device.h"
#include "instrument_kit.h"
#include "iq_basic_script.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/mlr_family.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "instruments/transport/port_list.h"
#include "persistence/program_log.h"
#include "tracks/g_record.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"
#include "wiring/instrument_wiring.h"

namespace vs {
namespace {

// An instrument that answers at once and takes places.
class WaypointProbe : public Vario {
public:
    QString className() const override { return QStringLiteral("H54PROBE"); }
    QString modelCaption() const override { return QStringLiteral("Probe 54"); }
    QString comNameMask() const override { return QStringLiteral("PROBE54"); }
    bool wptEnabled() const override { return true; }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        if (commDialog()) commDialog()->setConnected(true);
    }
};

class InstrumentDialogTest : public test::WindowFixture {
public:
    void SetUp() override {
        WindowFixture::SetUp();
        installReadDevice(*window);
    }
    // The instrument dialog the main window opens, handed to the pilot's steps while it is
    // up; it is closed afterwards whatever the steps did.
    void withDialog(const std::function<void(CommDialogWindow&)>& pilot) {
        bool ran = false;
        QTimer::singleShot(0, window, [&] {
            CommDialogWindow* dialog = openReadDeviceDialog();
            ASSERT_TRUE(dialog);
            ran = true;
            pilot(*dialog);
            if (openReadDeviceDialog() && dialog->isVisible()) dialog->done(99);
        });
        ASSERT_TRUE(window->commands()->run(QStringLiteral("ReadDevice")));
        EXPECT_TRUE(ran);
        EXPECT_FALSE(openReadDeviceDialog());
    }
    // A Competino on a pseudo-terminal, offered on a port of its make, chosen in the dialog;
    // the flights read are taken over without the import's questions.
    void offerCompetino(kit::PtyInstrument& instrument) {
        machine_.path = instrument.slaveName();
        setSerialPortProvider(&machine_);
        currentConfig()->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
        currentConfig()->varioAutoImport = true;
    }
    // An IQ Basic on a pseudo-terminal, likewise.
    void offerIqBasic(kit::PtyInstrument& instrument) {
        offerCompetino(instrument);
        currentConfig()->vario = QStringLiteral("IQBASIC");
    }
    void TearDown() override {
        setSerialPortProvider(nullptr);
        WindowFixture::TearDown();
    }
    // "Flüge" in the dialog the main window opens, then ">>" once the flights are read.
    void readFlights(kit::PtyInstrument& instrument, QString* log = nullptr) {
        withDialog([&](CommDialogWindow& dialog) {
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
            dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
            dialog.beginIgcButton();
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled(); }, 60000)) << dialog.logText().toStdString();
            if (log) *log = dialog.logText();
            dialog.exitButton();
        });
    }
    // An empty logbook and flight folder, as before the first read.
    void emptyLogbook() {
        while (logbook->count() > 0) logbook->removeFlight(logbook->getFlight(1), true);
        for (const QString& file : trackFiles()) QFile::remove(logbook->extDataDir() + file);
    }
    QStringList trackFiles() const {
        return QDir(logbook->extDataDir()).entryList({QStringLiteral("*.IGC")}, QDir::Files);
    }
    static int dialogsOpen() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CommDialogWindow*>(w) && w->isVisible()) ++n;
        return n;
    }

private:
    struct Ports : SerialPortProvider {
        QString path;
        QList<SerialPortEntry> ports() const override { return {{path, QStringLiteral("PROLIFICSERIAL0")}}; }
    } machine_;
};

// A Competino's IGC file of a flight (test::igcFlight): its fixes with the three characters
// the instrument adds to each, and its four G lines.
QByteArray competinoIgc(const QDate& date, const QTime& start) {
    QByteArray out;
    for (QByteArray line : test::igcFlight(date, start, 47.68, 11.57).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('A')) line = "AFLY06125";
        if (line.startsWith('B') && !out.contains("\r\nB")) out += "I013638FXA\r\n";
        if (line.startsWith('B')) line += "012";
        if (!line.isEmpty()) out += line + "\r\n";
    }
    for (char g = 'A'; g < 'E'; ++g) out += "G" + QByteArray(32, g) + "\r\n";
    return out;
}

TEST_F(InstrumentDialogTest, TheHeaderBoxesOfferTheLogbooksNamesAndTheDialogOpensOnce) {
    const FlightPtr first = addFlight(QDate(2024, 6, 1));
    first->setPilot("Anna Test");
    first->setWing("Mentor 7");
    first->setArea("Brauneck");
    const FlightPtr second = addFlight(QDate(2024, 6, 2));
    second->setPilot("Ben Beispiel");
    second->setArea("Wallberg");
    currentConfig()->igcPilot = "Anna Test";
    withDialog([&](CommDialogWindow& dialog) {
        const auto items = [&](const char* name) {
            QStringList texts;
            const auto* box = dialog.findChild<QComboBox*>(QLatin1String(name));
            for (int i = 0; box && i < box->count(); ++i) texts << box->itemText(i);
            return texts;
        };
        EXPECT_EQ(items("ODCPILOT"), (QStringList{"Anna Test", "Ben Beispiel"}));
        EXPECT_EQ(items("ODCWING"), QStringList{"Mentor 7"});
        EXPECT_EQ(items("ODCAREA"), (QStringList{"Brauneck", "Wallberg"}));
        EXPECT_EQ(dialog.findChild<QComboBox*>("ODCPILOT")->currentText(), "Anna Test");
        EXPECT_FALSE(test::grabToPng(&dialog, QDir::tempPath(), "instrument_dialog").isNull());
        // The menu asked again brings the open dialog to the front instead of a second one
        // (which the check closes again, should it come).
        int seen = 0;
        QTimer::singleShot(0, &dialog, [&] {
            seen = dialogsOpen();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<CommDialogWindow*>(w); other && other != &dialog && other->isVisible())
                    other->done(0);
        });
        window->commands()->run(QStringLiteral("ReadDevice"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen != 0; }));
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(openReadDeviceDialog(), &dialog);
    });
}

// Waypoint mode on an instrument found on a serial port: the title bar's close box ends the
// dialog and the main window takes the pilot's clicks and its Close again.
TEST_F(InstrumentDialogTest, TheCloseBoxEndsTheDialogInWaypointMode) {
    registerDriverClass<WaypointProbe>("H54PROBE", "VARIO");
    kit::PtyInstrument instrument;
    ASSERT_TRUE(instrument.isOpen());
    struct Ports : SerialPortProvider {
        QString path;
        QList<SerialPortEntry> ports() const override { return {{path, QStringLiteral("PROBE540")}}; }
    } machine;
    machine.path = instrument.slaveName();
    setSerialPortProvider(&machine);
    currentConfig()->vario = QStringLiteral("H54PROBE");
    auto place = std::make_shared<Location>();
    place->name = QStringLiteral("Wallberg");
    places->addLocationDirect(place, true);
    bool closed = false;
    withDialog([&](CommDialogWindow& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.connectedState(); })) << dialog.logText().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_TRUE(window->closeDisabled());  // while the port is open
        dialog.wptButton();
        ASSERT_TRUE(dialog.waypointMode());
        closed = dialog.close();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialogsOpen(), 0);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_FALSE(window->closeDisabled());
    setSerialPortProvider(nullptr);
    DriverRegistry::instance().remove(QStringLiteral("H54PROBE"));
}

// The main window closed while the dialog reads, and again once the silent instrument has
// ended the reading: the program does not end under the dialog, which says why and what ends
// it; with the dialog gone, the close ends the program as ever.
TEST_F(InstrumentDialogTest, AClosedMainWindowIsToldWhyTheProgramDoesNotEndYet) {
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,09:50:00,00:50:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:50:00,00:50:00"));
    // The tracks are never sent: the reading goes on until the instrument's silence ends it.
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    window->show();
    withDialog([&](CommDialogWindow& dialog) {
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
        dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
        dialog.beginIgcButton();
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.stopReadingShown(); }, 8000)) << dialog.logText().toStdString();
        ui.boxes.clear();
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(99873, pdbTxt(99650))});
        EXPECT_TRUE(dialog.stopReadingShown()) << "the reading goes on";
        if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
            // The box as the program shows it over the dialog, in each language.
            QtUiServices real;
            real.setOwner(&dialog);
            UiServices* scripted = &vs::ui();
            setUiServices(&real);
            for (const QString language : {"GERMAN", "FRENCH", "ENGLISH"}) {
                setLanguage(language);
                test::whenShown<QMessageBox>([&](QMessageBox& box) {
                    box.grab().save(shots + "/instrument_close_reading_" + language + ".png");
                    box.button(QMessageBox::Ok)->click();
                });
                dialog.ownerCloseRefused();
            }
            setUiServices(scripted);
        }
        ASSERT_TRUE(instrument.waitFor([&] { return !dialog.stopReadingShown(); }, 30000)) << dialog.logText().toStdString();
        ui.boxes.clear();
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(99872)});
        if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            dialog.grab().save(shots + "/instrument_after_timeout.png");
        }
    });
    EXPECT_FALSE(window->closeDisabled());
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(ui.boxTexts().contains(pdbTxt(99872)));
}

// Every instrument of the box shows once the pilot chooses it, one after the other, by mouse
// from the open list and by keyboard (F4, arrows, Enter): the list the box renews as it gets
// the focus never swallows a choice.
TEST_F(InstrumentDialogTest, EveryInstrumentChosenInTheBoxShows) {
    withDialog([&](CommDialogWindow& dialog) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("ODCVARIOLISTBOX"));
        ASSERT_TRUE(box);
        ASSERT_GT(box->count(), 6);
        // The dialog in front with the keyboard, as the pilot works in it.
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog, 2000)) QApplication::setActiveWindow(&dialog);
        ASSERT_EQ(QApplication::activeWindow(), &dialog);
        QStringList lost;
        const auto chosen = [&](int row, const char* how) {
            const QString caption = box->itemText(row);
            QTest::qWait(20);
            if (box->currentIndex() != row || box->currentText() != caption || box->itemText(row) != caption)
                lost << QStringLiteral("%1 %2 (shows \"%3\")").arg(QLatin1String(how), caption, box->currentText());
        };
        for (int row = 0; row < box->count(); ++row) {
            // The pilot clicks the box open and the instrument in its list.
            QTest::mouseClick(box, Qt::LeftButton);
            QAbstractItemView* view = box->view();
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) << row;
            const QModelIndex index = view->model()->index(row, box->modelColumn());
            view->scrollTo(index);
            const QString caption = box->itemText(row);
            // A list takes no click before a double click's time has passed since it opened.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseMove(view->viewport(), view->visualRect(index).center());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000)) << row;
            chosen(row, "mouse");
            if (box->currentText() != caption) box->setCurrentIndex(row);
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty() && row == 1)
                dialog.grab().save(shots + QStringLiteral("/instrument_box_second_choice.png"));
        }
        for (int row = box->count() - 2; row >= 0; --row) {
            // From the keyboard: the list opened with F4, one up, Enter.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F4);
            QAbstractItemView* view = box->view();
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) << row;
            QTest::keyClick(view, Qt::Key_Up);
            QTest::keyClick(view, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000)) << row;
            chosen(row, "keyboard");
            if (box->currentIndex() != row) box->setCurrentIndex(row);
        }
        EXPECT_TRUE(lost.isEmpty()) << lost.join(QStringLiteral("; ")).toStdString();
    });
}

// The MLR drivers' warnings reach the program log once the program is wired.
TEST_F(InstrumentDialogTest, MlrWarningsReachTheProgramLog) {
    const QString path = dataDir() + QStringLiteral("Logbuch.log");
    setProgramLog(std::make_unique<Protokoll>(path));
    Mlr24Family family;
    EXPECT_EQ(family.mlrPoint2IgcBRecord({}, false, false), "");
    setProgramLog(nullptr);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Warnung: leerer MLR-Punkt "));  // the log file is in the ANSI code page
}

// A Competino+ of that firmware with one flight of 15 June 2012, read into the logbook. The
// extended list (firmware 3.07 on) gives the flight's values as the instrument measured them.
FlightPtr readCompetinoPlus(InstrumentDialogTest& test, const char* firmware) {
    kit::InstrumentScript script;
    script.on("$PBRSNP,*21\r\n", kit::framed(QStringLiteral("$PBRSNP,Competino+,Hans Muster,6125,") + firmware));
    script.on("$PBRCTRI,*60\r\n", kit::framed("$PBRCTRI,2,100,40"));
    script.on("$PBRWPS,*38\r\n", QByteArray());
    script.on("$PBRTLE,*31\r\n", kit::framed("$PBRTLE,1,0,15.06.12,09:50:00,00:50:00,2423,1623,250,0,2.4,-3.1,45"));
    script.on("$PBRTL,*74\r\n", kit::framed("$PBRTL,1,0,15.06.12,09:50:00,00:50:00"));
    script.on(kit::competinoTrackRequest(0), competinoIgc(QDate(2012, 6, 15), QTime(10, 0)));
    kit::PtyInstrument instrument(script);
    EXPECT_TRUE(instrument.isOpen());
    test.offerCompetino(instrument);
    test.readFlights(instrument);
    return mainLogbuch()->count() == 1 ? mainLogbuch()->getFlight(1) : nullptr;
}

// The extended flight list of a Competino+ gives each flight's best climb, sink, speed and
// height gain as the instrument measured them: the logbook keeps these, not its own analysis
// of the track, also after a new analysis and a restart.
TEST_F(InstrumentDialogTest, AFlightOfTheExtendedListKeepsTheInstrumentsOwnValues) {
    const FlightPtr flight = readCompetinoPlus(*this, "3.10");
    ASSERT_TRUE(flight);
    EXPECT_DOUBLE_EQ(flight->maxAscent(), 2.4);
    EXPECT_DOUBLE_EQ(flight->maxDescent(), -3.1);
    EXPECT_EQ(flight->vMax(), 45);
    EXPECT_EQ(flight->gewinn(), 250);
    // A new analysis of the track, and the logbook read again after a restart.
    getBaroValues(*flight);
    restoreRawData(*flight, false, false, 0, false, false, false);
    EXPECT_DOUBLE_EQ(flight->maxAscent(), 2.4);
    EXPECT_EQ(flight->vMax(), 45);
    ASSERT_TRUE(logbook->writeToFile({}, false));
    const LogbuchPtr again = Logbuch::readFile(logbook->actualPath());
    ASSERT_TRUE(again);
    ASSERT_EQ(again->count(), 1);
    const FlightPtr stored = again->getFlight(1);
    EXPECT_DOUBLE_EQ(stored->maxAscent(), 2.4);
    EXPECT_DOUBLE_EQ(stored->maxDescent(), -3.1);
    EXPECT_EQ(stored->vMax(), 45);
    EXPECT_EQ(stored->gewinn(), 250);
}

// The plain list of an older firmware gives no values: the flight has those of the track,
// which climbs at 1.8 m/s and sinks at 1.6 m/s.
TEST_F(InstrumentDialogTest, AFlightOfThePlainListHasTheTracksValues) {
    const FlightPtr flight = readCompetinoPlus(*this, "3.06");
    ASSERT_TRUE(flight);
    EXPECT_NEAR(flight->maxAscent(), 1.8, 0.3);
    EXPECT_NEAR(flight->maxDescent(), -1.6, 0.3);
    EXPECT_NE(flight->vMax(), 45);
    EXPECT_NE(flight->gewinn(), 250);
}

// A flight whose transfer brought junk among its IGC lines is told at once and taken
// nowhere: no file of it is left in the flight folder, so the next read does not take it
// for read and fetches it, whole, while the flight read before is not asked for again.
TEST_F(InstrumentDialogTest, ADamagedTransferLeavesNothingAndTheNextReadFetchesTheFlight) {
    const QByteArray whole = competinoIgc(QDate(2012, 6, 15), QTime(10, 0));
    QByteArray damaged = whole;
    damaged.insert(damaged.indexOf("\r\nB", 400) + 2, QByteArray("\x00\xFF\xFE\r\n", 5));
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,09:50:00,00:50:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:50:00,00:50:00"));
    script.on(kit::competinoTrackRequest(1), competinoIgc(QDate(2012, 6, 14), QTime(10, 0)));
    script.on(kit::competinoTrackRequest(0), damaged, 0, 1);
    script.on(kit::competinoTrackRequest(0), whole);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    QString log;
    readFlights(instrument, &log);
    EXPECT_TRUE(log.contains(pdbTxt3(99654, "1", "15.06.2012", "@").section('@', 0, 0))) << log.toStdString();
    ASSERT_EQ(logbook->count(), 1);
    EXPECT_EQ(logbook->getFlight(1)->flightDate(), QDate(2012, 6, 14));
    EXPECT_EQ(trackFiles().size(), 1);

    const int asked = static_cast<int>(instrument.received().count(kit::competinoTrackRequest(1)));
    readFlights(instrument, &log);
    EXPECT_EQ(instrument.received().count(kit::competinoTrackRequest(1)), asked);  // already there
    EXPECT_EQ(instrument.received().count(kit::competinoTrackRequest(0)), 2);
    ASSERT_EQ(logbook->count(), 2);
    ASSERT_EQ(trackFiles().size(), 2);
    const FlightPtr fifteenth = logbook->getFlight(2)->flightDate() == QDate(2012, 6, 15) ? logbook->getFlight(2)
                                                                                          : logbook->getFlight(1);
    QFile file(logbook->extDataDir() + fifteenth->igc());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fifteenth->igc().toStdString();
    EXPECT_EQ(file.readAll(), whole);
}

// A track the IGC reader refuses at the import (one without a fix) is not kept under the
// flight's name either: the next read asks the instrument for it again.
TEST_F(InstrumentDialogTest, ATrackTheImportRefusesIsNotKeptInTheFlightFolder) {
    QByteArray noFix = "AFLY06125\r\nHFDTE150612\r\nLFLYNOTE\r\n";
    for (char g = 'A'; g < 'E'; ++g) noFix += "G" + QByteArray(32, g) + "\r\n";
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,1,0,15.06.12,09:50:00,00:50:00"));
    script.on(kit::competinoTrackRequest(0), noFix);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    readFlights(instrument);
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_TRUE(trackFiles().isEmpty()) << trackFiles().join(' ').toStdString();
    EXPECT_TRUE(ui.boxTexts().join('\n').contains(pdbTxt(12028))) << ui.boxTexts().join('\n').toStdString();
    readFlights(instrument);
    EXPECT_EQ(instrument.received().count(kit::competinoTrackRequest(0)), 2);
}

// Two flights listed by a Competino: the one of 14 June comes whole, the one of 15 June as
// given (only its beginning: the transfer stays under way until it is stopped).
void twoFlights(kit::InstrumentScript& script, const QByteArray& fifteenth) {
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,09:50:00,00:50:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:50:00,00:50:00"));
    script.on(kit::competinoTrackRequest(1), competinoIgc(QDate(2012, 6, 14), QTime(10, 0)));
    script.on(kit::competinoTrackRequest(0), fifteenth);
}

QByteArray beginningOf(const QByteArray& track) { return track.left(track.indexOf("\r\nB", 2000) + 2); }

bool hasTrack(CommDialogWindow& dialog, const QDate& date) {
    for (const RawFlightPtr& f : dialog.flights())
        if (f->flightDate() == date) return f->wantsValidFile();
    return false;
}

// The flight read before a transfer the pilot stopped, as the main window's close box leads
// the pilot: Escape during the transfer asks before it cuts it off, "Stop reading" says the
// flights read before are kept, and the window's close box keeps that word.
TEST_F(InstrumentDialogTest, TheFlightsReadBeforeAStoppedTransferAreTakenWhenTheWindowCloses) {
    kit::InstrumentScript script;
    twoFlights(script, beginningOf(competinoIgc(QDate(2012, 6, 15), QTime(10, 0))));
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    window->show();
    withDialog([&](CommDialogWindow& dialog) {
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
        dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
        dialog.beginIgcButton();
        ASSERT_TRUE(instrument.waitFor(
            [&] { return dialog.stopReadingShown() && hasTrack(dialog, QDate(2012, 6, 14)); }, 8000))
            << dialog.logText().toStdString();
        // Escape, and the pilot goes back: the transfer goes on.
        ui.boxes.clear();
        ui.answers = {mb::kIdCancel};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.stopReadingShown());
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(99681))) << ui.boxes[0].text.toStdString();
        EXPECT_TRUE(ui.boxes[0].text.contains("14.06.2012"));
        EXPECT_FALSE(ui.boxes[0].text.contains("15.06.2012"));
        EXPECT_EQ(ui.boxes[0].buttons, (QStringList{pdbTxt(99683), pdbTxt(99684), pdbTxt(10076)}));
        if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
            // The question as the program shows it over the window, in each language.
            QDir().mkpath(shots);
            QtUiServices real;
            real.setOwner(&dialog);
            UiServices* scripted = &vs::ui();
            setUiServices(&real);
            for (const QString language : {"GERMAN", "FRENCH", "ENGLISH"}) {
                setLanguage(language);
                QCoreApplication::processEvents();  // the switch reaches every window first
                test::whenShown<QMessageBox>([&](QMessageBox& box) {
                    box.grab().save(shots + "/instrument_close_question_" + language + ".png");
                    box.button(QMessageBox::Cancel)->click();
                });
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
            setUiServices(scripted);
            EXPECT_TRUE(dialog.isVisible());
        }
        // The main window's close box: stop first, then close the instrument window.
        ui.boxes.clear();
        EXPECT_FALSE(window->close());
        EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(99873, pdbTxt(99650))});
        dialog.stopReadingButton();
        EXPECT_FALSE(dialog.stopReadingShown());
        EXPECT_TRUE(dialog.logText().contains(pdbTxt2(99653, "1", "15.06.2012").section(' ', 0, 2)))
            << dialog.logText().toStdString();
        ui.boxes.clear();
        ui.answers = {mb::kIdYes};
        EXPECT_TRUE(dialog.close());
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_FALSE(ui.boxes[0].text.contains(pdbTxt(99681))) << "the reading was stopped already";
        EXPECT_TRUE(ui.boxes[0].text.contains("14.06.2012"));
    });
    ASSERT_EQ(logbook->count(), 1);
    EXPECT_EQ(logbook->getFlight(1)->flightDate(), QDate(2012, 6, 14));
    EXPECT_EQ(trackFiles().size(), 1);
    EXPECT_FALSE(window->closeDisabled());
}

// After a whole read the close box and Escape ask the same: "Close without them" leaves the
// flights to the next read, going back keeps the window and its flights, taking them takes
// both with their tracks.
TEST_F(InstrumentDialogTest, AfterAReadTheCloseBoxAndEscapeAskWhetherToTakeTheFlights) {
    kit::InstrumentScript script;
    twoFlights(script, competinoIgc(QDate(2012, 6, 15), QTime(10, 0)));
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    const auto read = [&](CommDialogWindow& dialog, bool tracksExpected = true) {
        EXPECT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
        dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
        dialog.beginIgcButton();
        EXPECT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled(); }, 30000)) << dialog.logText().toStdString();
        EXPECT_EQ(hasTrack(dialog, QDate(2012, 6, 14)) && hasTrack(dialog, QDate(2012, 6, 15)), tracksExpected);
    };
    withDialog([&](CommDialogWindow& dialog) {
        read(dialog);
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        EXPECT_TRUE(dialog.close());
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_TRUE(ui.boxes[0].text.contains("14.06.2012") && ui.boxes[0].text.contains("15.06.2012"))
            << ui.boxes[0].text.toStdString();
    });
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_TRUE(trackFiles().isEmpty());

    withDialog([&](CommDialogWindow& dialog) {
        read(dialog);
        ui.answers = {mb::kIdCancel};
        EXPECT_FALSE(dialog.close());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.flights().size(), 2);
        ui.boxes.clear();
        ui.answers = {mb::kIdYes};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(ui.boxes.size(), 1);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_EQ(trackFiles().size(), 2);

    // Read again, nothing new: the flights are the logbook's already, and the window closes
    // without a question.
    withDialog([&](CommDialogWindow& dialog) {
        read(dialog, false);
        ui.boxes.clear();
        EXPECT_TRUE(dialog.close());
        EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join('\n').toStdString();
    });
    EXPECT_EQ(logbook->count(), 2);
}

// "direct" ticked and a flight damaged on the way: the window does not close over the word
// of which flight and which line; nothing is taken before the pilot has read it, with or
// without the import's options, and the damaged flight is never stored.
TEST_F(InstrumentDialogTest, ADirectReadWithADamagedFlightWaitsForThePilot) {
    const QByteArray whole = competinoIgc(QDate(2012, 6, 15), QTime(10, 0));
    QByteArray damaged = whole;
    const qsizetype at = damaged.indexOf("\r\nB", 400) + 2;
    damaged.insert(at, QByteArray("\x00\xFF\xFE\r\n", 5));
    const int line = static_cast<int>(damaged.left(at).count('\n')) + 1;
    kit::InstrumentScript script;
    twoFlights(script, damaged);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    for (const bool autoImport : {true, false}) {
        SCOPED_TRACE(autoImport ? "auto" : "with the import's options");
        // Each way from an empty logbook and flight folder.
        emptyLogbook();
        currentConfig()->varioAutoCommit = true;
        currentConfig()->varioAutoImport = autoImport;
        int optionsAsked = 0;
        bool optionsOverTheWindow = false;
        window->setIgcImportOptionsDialog([&](const IgcImportOptionsRequest&) -> std::optional<IgcImportOptions> {
            ++optionsAsked;
            const CommDialogWindow* open = openReadDeviceDialog();
            optionsOverTheWindow = open && open->isVisible();
            return igcImportDefaults(*currentConfig());
        });
        withDialog([&](CommDialogWindow& dialog) {
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
            dialog.setDateRange(QDate(2012, 1, 1), QDate(2012, 12, 31));
            dialog.beginIgcButton();
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled() || !dialog.isVisible(); }, 30000))
                << dialog.logText().toStdString();
            ASSERT_TRUE(dialog.isVisible()) << "closed over the word of the damaged flight";
            const QString log = dialog.logText();
            EXPECT_TRUE(log.contains(pdbTxt3(99654, "1", "15.06.2012", "@").section('@', 0, 0))) << log.toStdString();
            EXPECT_TRUE(log.contains(pdbTxt2(99900, QString::number(line), "@").section('@', 0, 0))) << log.toStdString();
            EXPECT_TRUE(log.contains(pdbTxt(99685))) << log.toStdString();
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty() && autoImport) {
                QDir().mkpath(shots);
                dialog.grab().save(shots + "/instrument_direct_damaged.png");
            }
            EXPECT_EQ(optionsAsked, 0);
            EXPECT_EQ(logbook->count(), 0);
            dialog.exitButton();
        });
        ASSERT_EQ(logbook->count(), 1);
        EXPECT_EQ(logbook->getFlight(1)->flightDate(), QDate(2012, 6, 14));
        EXPECT_EQ(trackFiles().size(), 1);
        EXPECT_EQ(optionsAsked, autoImport ? 0 : 1);
    }
    window->setIgcImportOptionsDialog({});
}


// Reads of these dates in the window the main window opens, once connected.
void startRead(kit::PtyInstrument& instrument, CommDialogWindow& dialog, const QDate& from, const QDate& to) {
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
    dialog.setDateRange(from, to);
    dialog.beginIgcButton();
}

// "Take them into the logbook" leads to the import's options. Cancel there takes nothing and
// goes back to the instrument window with the flights read still in it, whether ">>", the
// direct read or the window's close box led there; OK afterwards takes them, with their tracks.
TEST_F(InstrumentDialogTest, CancelInTheImportOptionsGoesBackToTheFlightsRead) {
    kit::InstrumentScript script;
    twoFlights(script, competinoIgc(QDate(2012, 6, 15), QTime(10, 0)));
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    currentConfig()->varioAutoImport = false;
    bool cancel = true;
    int asked = 0;
    window->setIgcImportOptionsDialog([&](const IgcImportOptionsRequest&) -> std::optional<IgcImportOptions> {
        ++asked;
        if (cancel) return std::nullopt;
        return igcImportDefaults(*currentConfig());
    });
    window->show();
    enum How { kDirect, kExit, kCloseBox };
    for (const How how : {kDirect, kExit, kCloseBox}) {
        SCOPED_TRACE(how == kDirect ? "direct" : how == kExit ? ">>" : "the close box");
        emptyLogbook();
        currentConfig()->varioAutoCommit = how == kDirect;
        asked = 0;
        cancel = true;
        withDialog([&](CommDialogWindow& dialog) {
            startRead(instrument, dialog, QDate(2012, 1, 1), QDate(2012, 12, 31));
            ASSERT_TRUE(instrument.waitFor(
                [&] { return asked > 0 || (dialog.exitEnabled() && hasTrack(dialog, QDate(2012, 6, 15))); }, 30000))
                << dialog.logText().toStdString();
            ui.boxes.clear();
            if (how == kExit) dialog.exitButton();
            if (how == kCloseBox) {
                ui.answers = {mb::kIdYes};
                EXPECT_FALSE(dialog.close());
                EXPECT_EQ(ui.boxes.size(), 1);
            }
            ASSERT_EQ(asked, 1);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(logbook->count(), 0);
            EXPECT_TRUE(trackFiles().isEmpty()) << trackFiles().join(' ').toStdString();
            EXPECT_TRUE(hasTrack(dialog, QDate(2012, 6, 14)) && hasTrack(dialog, QDate(2012, 6, 15)));
            EXPECT_TRUE(dialog.logText().contains(pdbTxt(97607))) << dialog.logText().toStdString();
            EXPECT_TRUE(dialog.exitEnabled());
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty() && how == kExit)
                dialog.grab().save(shots + "/instrument_options_cancelled.png");
            cancel = false;
            dialog.exitButton();
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(logbook->count(), 2);
        EXPECT_EQ(trackFiles().size(), 2);
    }
    window->setIgcImportOptionsDialog({});
}

// An IQ Basic read the pilot stopped keeps the flight read before, as the stop text says. The
// connect it advises asks first whether to take that flight: Cancel leaves it in the list;
// taking it takes it into the logbook first, and then connects, the window open. A close whose question came while the first flight was
// still on its way, and which the pilot answered once it had arrived whole, asks again with
// that flight in it.
TEST_F(InstrumentDialogTest, AFlightReadIsNeverDroppedByANewReadOrACloseUnasked) {
    const QByteArray first = kit::iqBasicTrack("240713", 10, 5);
    const QByteArray second = kit::iqBasicTrack("250713", 9, 30);
    const QByteArray secondBegun = second.left(second.indexOf("\r\nB0920") + 2);
    const QDate july24(2013, 7, 24);
    const auto flightsIn = [](const test::ShownBox& box) {
        return QStringLiteral("%1%2").arg(box.text.contains("24.07.2013") ? "24" : "", box.text.contains("25.07.2013") ? "25" : "");
    };
    {
        kit::InstrumentScript script;
        kit::iqBasicWithTwoFlights(script);
        script.on("ACT_21_00\r\n", first);
        script.on("ACT_21_01\r\n", secondBegun);
        kit::PtyInstrument instrument(script);
        ASSERT_TRUE(instrument.isOpen());
        offerIqBasic(instrument);
        window->show();
        withDialog([&](CommDialogWindow& dialog) {
            startRead(instrument, dialog, QDate(2013, 1, 1), QDate(2013, 12, 31));
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.stopReadingShown() && hasTrack(dialog, july24); }, 8000))
                << dialog.logText().toStdString();
            dialog.stopReadingButton();
            auto* connectButton = dialog.findChild<QPushButton*>(QStringLiteral("OCCBEGINBUTTON"));
            ASSERT_TRUE(connectButton);
            ui.boxes.clear();
            ui.answers = {mb::kIdCancel};
            connectButton->click();
            ASSERT_EQ(ui.boxes.size(), 1);
            EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt1(97605, "@").section('@', 0, 0))) << ui.boxes[0].text.toStdString();
            EXPECT_EQ(flightsIn(ui.boxes[0]), "24");
            EXPECT_EQ(ui.boxes[0].buttons, (QStringList{pdbTxt(99683), pdbTxt(97606), pdbTxt(10076)}));
            EXPECT_TRUE(hasTrack(dialog, july24));
            EXPECT_TRUE(dialog.isVisible());
            ui.boxes.clear();
            ui.answers = {mb::kIdYes};
            const qsizetype greetings = instrument.received().count("ACT_BD_00\r\n");
            connectButton->click();
            EXPECT_EQ(ui.boxes.size(), 1);
            // "First": the flight is in the logbook, and the connect asked for follows.
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(logbook->count(), 1);
            EXPECT_EQ(logbook->getFlight(1)->flightDate(), july24);
            EXPECT_TRUE(dialog.flights().isEmpty());
            EXPECT_TRUE(instrument.waitFor(
                [&] { return dialog.connectedState() && instrument.received().count("ACT_BD_00\r\n") > greetings; }, 8000))
                << dialog.logText().toStdString();
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
                dialog.grab().save(shots + "/instrument_taken_then_connected.png");
            ui.boxes.clear();
            EXPECT_TRUE(dialog.close());
            EXPECT_TRUE(ui.boxes.isEmpty()) << "nothing left to ask about";
        });
        ASSERT_EQ(logbook->count(), 1);
        EXPECT_EQ(logbook->getFlight(1)->flightDate(), july24);
    }
    emptyLogbook();

    // Escape while the first flight is on its way: the question waits for the pilot, the flight
    // arrives whole meanwhile, and "stop and close" is answered by a question about it.
    kit::InstrumentScript script;
    kit::iqBasicWithTwoFlights(script);
    const qsizetype half = first.indexOf("\r\nB1002") + 2;
    kit::ScriptRule& slow = script.on("ACT_21_00\r\n", first.left(half));
    slow.answers << first.mid(half);
    slow.delaysMs << 1500;
    script.on("ACT_21_01\r\n", secondBegun);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerIqBasic(instrument);
    withDialog([&](CommDialogWindow& dialog) {
        startRead(instrument, dialog, QDate(2013, 1, 1), QDate(2013, 12, 31));
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.stopReadingShown(); }, 8000)) << dialog.logText().toStdString();
        ASSERT_FALSE(hasTrack(dialog, july24));
        ui.boxes.clear();
        ui.whileShowing = [&] { instrument.waitFor([&] { return hasTrack(dialog, july24); }, 8000); };
        ui.answers = {mb::kIdYes, mb::kIdYes};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        ASSERT_EQ(ui.boxes.size(), 2) << ui.boxTexts().join('|').toStdString();
        EXPECT_TRUE(ui.boxes[0].text.endsWith(pdbTxt(99682)));
        EXPECT_EQ(flightsIn(ui.boxes[0]), "");
        EXPECT_TRUE(ui.boxes[1].text.startsWith(pdbTxt1(99680, "@").section('@', 0, 0))) << ui.boxes[1].text.toStdString();
        EXPECT_EQ(flightsIn(ui.boxes[1]), "24");
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_EQ(logbook->count(), 1);
    EXPECT_EQ(logbook->getFlight(1)->flightDate(), july24);
    EXPECT_EQ(trackFiles().size(), 1);
}

// A Competino listing three flights, of 16, 15 and 14 June 2012, each with its track.
void threeFlights(kit::InstrumentScript& script) {
    kit::competinoGreeting(script, kit::framed("$PBRTL,3,0,16.06.12,09:50:00,00:50:00") +
                                       kit::framed("$PBRTL,3,1,15.06.12,09:50:00,00:50:00") +
                                       kit::framed("$PBRTL,3,2,14.06.12,09:50:00,00:50:00"));
    for (int day = 16; day >= 14; --day)
        script.on(kit::competinoTrackRequest(16 - day), competinoIgc(QDate(2012, 6, day), QTime(10, 0)));
}

// Read again, flights the logbook holds are no new flights: the count says which are new and
// which the logbook has, ">>" takes the new one and names the others with the logbook's flight
// that holds each; with nothing new the count says so, a direct read does not close the window
// over it, and ">>" says why no flight was imported.
TEST_F(InstrumentDialogTest, AReadOfFlightsTheLogbookHoldsSaysWhichAreNew) {
    kit::InstrumentScript script;
    threeFlights(script);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    window->show();
    const auto read = [&](const QDate& from, QString* log, bool take) {
        withDialog([&](CommDialogWindow& dialog) {
            startRead(instrument, dialog, from, QDate(2012, 12, 31));
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled() || !dialog.isVisible(); }, 60000))
                << dialog.logText().toStdString();
            ASSERT_TRUE(dialog.isVisible()) << "closed over the count";
            *log = dialog.logText();
            ui.boxes.clear();
            if (take) dialog.exitButton();
        });
    };
    QString log;
    read(QDate(2012, 6, 14), &log, true);  // the three flights
    ASSERT_EQ(logbook->count(), 3);
    // The flight of 16 June leaves the logbook: it is new to it again.
    FlightPtr sixteenth;
    for (const FlightPtr& f : logbook->flights())
        if (f->flightDate() == QDate(2012, 6, 16)) sixteenth = f;
    ASSERT_TRUE(sixteenth);
    logbook->removeFlight(sixteenth, true);
    QFile::remove(logbook->extDataDir() + sixteenth->igc());

    read(QDate(2012, 1, 1), &log, true);
    const QString some = pdbTxt2(97609, "@", "@");
    EXPECT_TRUE(log.contains(some.section('@', 0, 0))) << log.toStdString();
    const QString newOnes = log.section(some.section('@', 0, 0), 1).section(some.section('@', 1, 1), 0, 0);
    EXPECT_TRUE(newOnes.contains("16.06.2012") && !newOnes.contains("15.06.2012")) << newOnes.toStdString();
    EXPECT_TRUE(log.section(some.section('@', 1, 1), 1).contains("15.06.2012")) << log.toStdString();
    EXPECT_EQ(logbook->count(), 3);
    const QString skipped = pdbTxt2(97262, "@", "@").section('@', 0, 0);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text.count(skipped), 2) << ui.boxes[0].text.toStdString();
    // The instrument lists its UTC (the window's correction is none here), the logbook local
    // time: each time says which it is.
    EXPECT_TRUE(ui.boxes[0].text.contains("15.06.2012, 09:50 UTC " + skipped)) << ui.boxes[0].text.toStdString();
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
        QMessageBox box(QMessageBox::Information, pdbTxt(10070), ui.boxes[0].text);
        box.show();
        box.grab().save(shots + "/instrument_skipped_flights.png");
    }

    // Nothing new, "direct" ticked: the window stays with the count.
    currentConfig()->varioAutoCommit = true;
    read(QDate(2012, 1, 1), &log, true);
    EXPECT_TRUE(log.contains(pdbTxt1(97608, "@").section('@', 0, 0))) << log.toStdString();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(12028))) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[0].text.count(skipped), 3) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(logbook->count(), 3);
}

// A header line the instrument sends in UTF-8 is stored as it came, on the IQ Basic, which
// keeps part of what it receives, as on the Competino+, whose file is kept whole: one rule.
TEST_F(InstrumentDialogTest, AHeaderLineIsStoredAsTheInstrumentSentIt) {
    const QByteArray crew = "HFCM2CREW2:\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x81 \xC4\x8D \xD0\x90";
    struct Family {
        const char* name;
        std::function<void(kit::PtyInstrument&)> offer;
        std::function<void(kit::InstrumentScript&)> script;
        QDate from;
    };
    const QList<Family> families{
        {"IQ Basic", [this](kit::PtyInstrument& i) { offerIqBasic(i); },
         [&](kit::InstrumentScript& s) {
             kit::iqBasicWithTwoFlights(s);
             QByteArray track = kit::iqBasicTrack("240713", 10, 5);
             track.replace("HFPLTPILOT:Hans Muster\r\n", "HFPLTPILOT:Hans Muster\r\n" + crew + "\r\n");
             s.on("ACT_21_00\r\n", track);
         },
         QDate(2013, 7, 24)},
        {"Competino+", [this](kit::PtyInstrument& i) { offerCompetino(i); },
         [&](kit::InstrumentScript& s) {
             kit::competinoGreeting(s, kit::framed("$PBRTL,1,0,15.06.12,09:50:00,00:50:00"));
             QByteArray track = competinoIgc(QDate(2012, 6, 15), QTime(10, 0));
             track.insert(track.indexOf("\r\nI01") + 2, crew + "\r\n");
             s.on(kit::competinoTrackRequest(0), track);
         },
         QDate(2012, 6, 15)},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        kit::InstrumentScript script;
        family.script(script);
        kit::PtyInstrument instrument(script);
        ASSERT_TRUE(instrument.isOpen());
        family.offer(instrument);
        withDialog([&](CommDialogWindow& dialog) {
            startRead(instrument, dialog, family.from, family.from);
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled() && hasTrack(dialog, family.from); }, 30000))
                << dialog.logText().toStdString();
            dialog.exitButton();
        });
        const int at = [&] {
            for (const FlightPtr& f : logbook->flights())
                if (f->flightDate() == family.from) return logbook->getFlightIndexByIgc(f->igc());
            return 0;
        }();
        ASSERT_GT(at, 0);
        QFile file(logbook->extDataDir() + logbook->getFlight(at)->igc());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        EXPECT_TRUE(stored.contains("\n" + crew + "\r\n")) << stored.left(600).toStdString();
    }
}


const QByteArray kUtf8Name = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x81 \xC4\x8D \xD0\x90";

// An IQ Basic flight whose header holds a name in UTF-8, read in German: the file the program
// signed holds its signature when the import checks it, and it holds no word of the pilot's
// language for the site nobody named.
TEST_F(InstrumentDialogTest, AFileTheProgramSignedHoldsItsSignatureAndNoWordOfTheLanguage) {
    setLanguage("GERMAN");
    const QByteArray crew = "HFCM2CREW2:" + kUtf8Name;
    kit::InstrumentScript script;
    kit::iqBasicWithTwoFlights(script);
    QByteArray track = kit::iqBasicTrack("240713", 10, 5);
    track.replace("HFPLTPILOT:Hans Muster\r\n", "HFPLTPILOT:Hans Muster\r\n" + crew + "\r\n");
    script.on("ACT_21_00\r\n", track);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerIqBasic(instrument);
    currentConfig()->igcArea.clear();
    const QDate july24(2013, 7, 24);
    withDialog([&](CommDialogWindow& dialog) {
        ASSERT_TRUE(dialog.igcHeader().area.isEmpty());
        startRead(instrument, dialog, july24, july24);
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled() && hasTrack(dialog, july24); }, 30000))
            << dialog.logText().toStdString();
        ui.boxes.clear();
        dialog.exitButton();
    });
    EXPECT_FALSE(ui.boxTexts().join('\n').contains(pdbTxt(99214))) << ui.boxTexts().join('\n').toStdString();
    ASSERT_EQ(logbook->count(), 1);
    QFile file(logbook->extDataDir() + logbook->getFlight(1)->igc());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("\n" + crew + "\r\n")) << stored.left(600).toStdString();
    EXPECT_TRUE(gRecordHolds(stored));
    EXPECT_FALSE(stored.contains("SITSITE")) << stored.left(600).toStdString();
    EXPECT_FALSE(stored.contains(pdbTxt(10025).toLatin1()));
}

// "$..." with its checksum and line end, over bytes as they go down the line.
QByteArray framedBytes(const QByteArray& body) {
    quint8 sum = 0;
    for (const char c : body.mid(1)) sum ^= static_cast<quint8>(c);
    return body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// The owner's name an instrument answers its identity with, in UTF-8 or in Windows-1252, as
// the instrument window shows it, on the Competino+ and on the IQ Basic.
TEST_F(InstrumentDialogTest, TheOwnersNameReadsAsTheInstrumentWroteIt) {
    struct Case {
        const char* name;
        QByteArray owner;
        QString shown;
        bool iqBasic;
    };
    const QList<Case> cases{
        {"Competino+, UTF-8", kUtf8Name, QString::fromUtf8(kUtf8Name), false},
        {"Competino+, Windows-1252", "J\xFCrg M\xE4" "der", QString::fromUtf8("Jürg Mäder"), false},
        {"IQ Basic, UTF-8", kUtf8Name, QString::fromUtf8(kUtf8Name), true},
        {"IQ Basic, Windows-1252", "J\xFCrg M\xE4" "der", QString::fromUtf8("Jürg Mäder"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::InstrumentScript script;
        if (c.iqBasic) {
            script.on("RFA_00\r\n", "RFA_00 " + c.owner.toHex().toUpper() + "\r\n");
            kit::iqBasicWithTwoFlights(script);
        } else {
            script.on("$PBRSNP,*21\r\n", framedBytes("$PBRSNP,Competino," + c.owner + ",6125,3.20"));
            kit::competinoGreeting(script, QByteArray());
        }
        kit::PtyInstrument instrument(script);
        ASSERT_TRUE(instrument.isOpen());
        if (c.iqBasic) offerIqBasic(instrument);
        else offerCompetino(instrument);
        withDialog([&](CommDialogWindow& dialog) {
            ASSERT_TRUE(instrument.waitFor([&] { return dialog.connectedState(); }, 8000)) << dialog.logText().toStdString();
            EXPECT_TRUE(dialog.logText().contains(c.shown)) << dialog.logText().toStdString();
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty() && c.iqBasic && c.owner == kUtf8Name)
                dialog.grab().save(shots + "/instrument_owner_utf8.png");
        });
    }
}

// A flight-list line of the IQ Basic with bytes of erased memory (0xFF) and a lost one (0x00)
// in its take-off time: no time is made of what is left of it, the pilot is told which line
// came damaged, and the flight is read and taken all the same, with its track's times.
TEST_F(InstrumentDialogTest, AFlightListLineWithADamagedTimeIsToldAndItsTrackGivesTheTimes) {
    kit::InstrumentScript script;
    script.on("ACT_20_00\r\n", QByteArray("0;13.07.24;1\x00:3\xFF" "4:00;x;00:05:00;x;1500;x;1;-1;40\r\n Done\r\n", 57));
    kit::iqBasicWithTwoFlights(script);
    script.on("ACT_21_00\r\n", kit::iqBasicTrack("240713", 10, 5));
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerIqBasic(instrument);
    const QDate july24(2013, 7, 24);
    withDialog([&](CommDialogWindow& dialog) {
        startRead(instrument, dialog, july24, july24);
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled() && hasTrack(dialog, july24); }, 30000))
            << dialog.logText().toStdString();
        const QStringList rows = dialog.flightListTexts();
        ASSERT_EQ(rows.size(), 1);
        // The track's fixes from 10:00 to 10:04 UTC (no correction in the window), not the 01:03
        // the rest of the damaged time would give.
        EXPECT_TRUE(rows[0].startsWith("01: 24.07.2013 10:00 | 00:04:00")) << rows[0].toStdString();
        EXPECT_TRUE(dialog.logText().contains(pdbTxt2(97260, "1", "\"1<00>:3<FF>4:00\""))) << dialog.logText().toStdString();
        if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
            dialog.grab().save(shots + "/instrument_damaged_list_time.png");
        dialog.exitButton();
    });
    ASSERT_EQ(logbook->count(), 1);
    EXPECT_EQ(logbook->getFlight(1)->flightDate(), july24);
    EXPECT_FALSE(logbook->getFlight(1)->timeStart().isEmpty());
}

// After a read the pilot deletes a flight from the instrument window's list: the count says
// what the list holds, and ">>" takes that.
TEST_F(InstrumentDialogTest, TheCountOfTheReadSaysWhatTheListHoldsAfterADeletion) {
    kit::InstrumentScript script;
    threeFlights(script);
    kit::PtyInstrument instrument(script);
    ASSERT_TRUE(instrument.isOpen());
    offerCompetino(instrument);
    const auto count = [](int n) { return pdbTxt2(14490, QString::number(n), "@").section('@', 0, 0); };
    withDialog([&](CommDialogWindow& dialog) {
        startRead(instrument, dialog, QDate(2012, 1, 1), QDate(2012, 12, 31));
        ASSERT_TRUE(instrument.waitFor([&] { return dialog.exitEnabled() && dialog.logText().contains(count(3)); }, 60000))
            << dialog.logText().toStdString();
        auto* list = dialog.findChild<QListWidget*>();
        ASSERT_TRUE(list);
        list->setCurrentRow(1);
        ASSERT_TRUE(list->item(1)->isSelected());
        QTest::keyClick(list, Qt::Key_Delete);
        ASSERT_EQ(dialog.flights().size(), 2);
        EXPECT_TRUE(dialog.logText().contains(count(2))) << dialog.logText().toStdString();
        EXPECT_FALSE(dialog.logText().contains(count(3))) << dialog.logText().toStdString();
        if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
            dialog.grab().save(shots + "/instrument_count_after_deletion.png");
        dialog.exitButton();
    });
    EXPECT_EQ(logbook->count(), 2);
}

}  // namespace
}  // namespace vs
