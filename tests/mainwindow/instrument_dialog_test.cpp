// The instrument dialog as the program opens it from the main window: the logbook's pilots,
// gliders and sites in its IGC header boxes, one dialog at a time, the close box in
// waypoint mode, and the MLR drivers' lines in the program log.

#include <gtest/gtest.h>

#include <QAbstractItemView>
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

}  // namespace
}  // namespace vs
