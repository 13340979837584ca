// What the pilot sets behind "More settings" reaches the port: saved from the instrument
// dialog's port settings, taken by the driver and applied when the dialog opens a real
// serial port (a pseudo-terminal) on the next "Verbinden".

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include "app/config.h"
#include "app/language.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/paths.h"
#include "foundation/registry.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/serial_port.h"

namespace vs {
namespace {

// Follows serial port settings from the settings dialog through the driver to an opened port, with
// a pseudo-terminal as the line. A minimal driver reports itself connected without exchanging any
// data, so the test needs no scripted instrument. The first connect makes the driver current, the
// modal settings dialog is then filled in and saved from a queued callback, and a second connect
// opens the port whose values are compared. Registry file, current config, driver registry and
// message mode are process-wide, so the test sets them up first and resets them at the end.
class RoundTripProbe : public Vario {
public:
    QString className() const override { return QStringLiteral("H39ROUNDTRIP"); }
    QString modelCaption() const override { return QStringLiteral("Round trip"); }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        if (commDialog()) commDialog()->setConnected(true);
    }
};

TEST(SerialSettingsRoundTrip, WhatThePilotEntersIsUsedWhenThePortOpens) {
    setLanguage("ENGLISH");
    test::TempProgramFolder program;
    QDir().mkpath(dataDir());
    setRegistryFile(program.file("registry.ini"));
    reloadRegistry();
    auto config = Config::create();
    config->vario = QStringLiteral("H39ROUNDTRIP");
    setCurrentConfig(config);
    registerDriverClass<RoundTripProbe>("H39ROUNDTRIP", "VARIO");
    kit::PtyInstrument pty;
    ASSERT_TRUE(pty.isOpen());
    auto probe = std::make_shared<RoundTripProbe>();
    probe->setPort(pty.slaveName());
    CommDialogHooks hooks;  // the program's own ports
    // The lambda holds its own shared_ptr, so the hook hands out this same probe, with the
    // pseudo-terminal's port name already set, however often it is called.
    hooks.instruments = [probe] {
        return QList<VarioListEntry>{{QStringLiteral("Round trip"), QStringLiteral("H39ROUNDTRIP"), probe}};
    };
    {
        CommDialogWindow dialog(nullptr, hooks);
        dialog.setAutoConnect(false);
        dialog.begin();
        ASSERT_TRUE(dialog.connectedState());

        // Queued before configButton(), because that call blocks in the modal dialog's event loop;
        // the zero timer fires inside that loop, when the settings dialog is the active modal
        // widget.
        QTimer::singleShot(0, &dialog, [&] {
            auto* settings = qobject_cast<DlgSerialParameters*>(QApplication::activeModalWidget());
            ASSERT_TRUE(settings);
            settings->showMore(true);
            const auto edit = [&](const char* name, const char* value) {
                auto* e = settings->findChild<QLineEdit*>(QLatin1String(name));
                ASSERT_TRUE(e) << name;
                e->setText(QLatin1String(value));
            };
            // Paired fields get different values (2048/1024, 7/3, 2500/3000, 11/13, 300/200), so
            // two fields swapped on the way to the port would fail the comparison.
            edit("ODCRECEIVEBUFFERSIZE", "2048");
            edit("ODCTRANSMITBUFFERSIZE", "1024");
            edit("ODCREADTIMEOUTMULTIPLIER", "7");
            edit("ODCREADTIMEOUTCONSTANT", "2500");
            edit("ODCWRITETIMEOUTMULTIPLIER", "3");
            edit("ODCWRITETIMEOUTCONSTANT", "3000");
            edit("ODCXONCHAR", "11");
            edit("ODCXONLIM", "300");
            edit("ODCXOFFCHAR", "13");
            edit("ODCXOFFLIM", "200");
            settings->findChild<QComboBox*>("ODCREADINTERVALTIMEOUT")->setEditText("0");
            auto* mode = settings->findChild<QComboBox*>("ODCSERIALMESSAGEMODE");
            // Chosen by the entry's data, not its position, so the order of the list does not
            // matter.
            mode->setCurrentIndex(mode->findData(1));
            settings->findChild<QCheckBox*>("ODCDCBFLAGS_2048")->setChecked(true);  // discard null bytes
            EXPECT_TRUE(settings->pshSave());
            // A dialog still open after saving would keep configButton() from returning.
            if (settings->isVisible()) settings->reject();
        });
        dialog.configButton();

        // The driver holds what was saved ...
        ASSERT_TRUE(dialog.vario());
        const SerialParameters* p = dialog.vario()->serialParameters();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->receiveBufferSize, 2048);
        EXPECT_EQ(p->readIntervalTimeout, 0);
        EXPECT_TRUE(p->serialMessageMode);
        EXPECT_TRUE(p->dcbFlags & dcb::kNullStrip);

        // ... and the next connect opens the port with it.
        dialog.begin();
        ASSERT_TRUE(dialog.connectedState());
        // The cast yields null for any other device class, so the checks below run only on a real
        // Serial.
        auto* port = dynamic_cast<Serial*>(dialog.vario()->serialDevice().get());
        ASSERT_TRUE(port);
        EXPECT_TRUE(port->isOpen());
        EXPECT_EQ(port->receiveBufferSize(), 2048u);
        EXPECT_EQ(port->transmitBufferSize(), 1024u);
        EXPECT_TRUE(globalSerialMessageMode());
        const CommTimeouts& t = port->timeouts();
        EXPECT_EQ(t.readIntervalTimeout, 0u);
        EXPECT_EQ(t.readTimeoutMultiplier, 7u);
        EXPECT_EQ(t.readTimeoutConstant, 2500u);
        EXPECT_EQ(t.writeTimeoutMultiplier, 3u);
        EXPECT_EQ(t.writeTimeoutConstant, 3000u);
        // The text "11" is read as decimal: a hexadecimal reading would give 17 here.
        EXPECT_EQ(port->xonChar(), 11);
        EXPECT_EQ(port->xonLim(), 300);
        EXPECT_EQ(port->xoffChar(), 13);
        EXPECT_EQ(port->xoffLim(), 200);
        EXPECT_TRUE(port->flags() & dcb::kNullStrip);
    }
    // The second connect switched this global on, and it would outlive the dialog and reach later
    // tests.
    setGlobalSerialMessageMode(false);
    setCurrentConfig(nullptr);
    DriverRegistry::instance().remove(QStringLiteral("H39ROUNDTRIP"));
    // The path is changed before the reload; the other way round, this test's file would be read
    // again.
    setRegistryFile({});
    reloadRegistry();
}

}  // namespace
}  // namespace vs
