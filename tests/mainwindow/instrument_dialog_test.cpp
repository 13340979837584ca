// The instrument dialog as the program opens it from the main window: the logbook's pilots,
// gliders and sites in its IGC header boxes, one dialog at a time, the close box in
// waypoint mode, and the MLR drivers' lines in the program log.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "../ui/ui_test_helpers.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/read_device.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/transport/port_list.h"
#include "persistence/program_log.h"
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
protected:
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
    static int dialogsOpen() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CommDialogWindow*>(w) && w->isVisible()) ++n;
        return n;
    }
};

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

}  // namespace
}  // namespace vs
