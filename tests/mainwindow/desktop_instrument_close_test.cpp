// The main window's close box pressed while the instrument dialog talks to an instrument, on a
// desktop with a real window manager: the window system's request, which Qt drops while the
// modal dialog blocks the main window, is answered by the dialog with why the program does not
// end yet; the dialog and the main window stay.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "../ui/ui_test_helpers.h"
#include "app/language.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/read_device.h"
#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/port_list.h"
#include "wiring/instrument_wiring.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

// An instrument that answers at once.
class CloseProbe : public Vario {
public:
    QString className() const override { return QStringLiteral("H88PROBE"); }
    QString modelCaption() const override { return QStringLiteral("Probe 88"); }
    QString comNameMask() const override { return QStringLiteral("PROBE88"); }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        if (commDialog()) commDialog()->setConnected(true);
    }
};

class DesktopInstrumentClose : public test::DesktopFixture {};

TEST_F(DesktopInstrumentClose, TheMainWindowsCloseBoxIsAnsweredByTheInstrumentDialog) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    installReadDevice(*window);
    registerDriverClass<CloseProbe>("H88PROBE", "VARIO");
    kit::PtyInstrument instrument;
    ASSERT_TRUE(instrument.isOpen());
    struct Ports : SerialPortProvider {
        QString path;
        QList<SerialPortEntry> ports() const override { return {{path, QStringLiteral("PROBE880")}}; }
    } machine;
    machine.path = instrument.slaveName();
    setSerialPortProvider(&machine);
    currentConfig()->vario = QStringLiteral("H88PROBE");
    window->show();
    ASSERT_TRUE(test::framedByManager(window));

    for (const QString language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language.toStdString());
        window->runCommand("Switch2" + language);
        QString told;
        bool bothStayed = false;
        // The answer is waited for as long as a busy desktop takes, and the dialog ends
        // whatever came, so that a late box fails the test instead of holding it.
        QTimer* answers = answerModals([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && told.isEmpty()) {
                told = box->text();
                test::grabScreen("instrument_close_" + language);
                box->button(QMessageBox::Ok)->click();
            }
            return true;
        });
        QTimer::singleShot(0, window, [&] {
            CommDialogWindow* dialog = openReadDeviceDialog();
            if (!dialog) return;
            if (test::desktopWaitFor([&] { return dialog->connectedState() && test::framedByManager(dialog); })) {
                EXPECT_TRUE(window->closeDisabled());
                test::askToClose(window);
                EXPECT_TRUE(test::desktopWaitFor([&] { return !told.isEmpty() && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
                bothStayed = dialog->isVisible() && window->isVisible();
            } else {
                ADD_FAILURE() << "the instrument dialog did not connect";
            }
            dialog->done(99);
        });
        ASSERT_TRUE(window->commands()->run(QStringLiteral("ReadDevice")));
        EXPECT_EQ(told, pdbTxt(99872));
        EXPECT_TRUE(bothStayed);
        delete answers;
    }
    window->runCommand("Switch2ENGLISH");
    setSerialPortProvider(nullptr);
    DriverRegistry::instance().remove(QStringLiteral("H88PROBE"));
}

}  // namespace
}  // namespace vs
