// The port settings dialog: what a pilot sets (port, speed, character format, handshake, the
// DTR and RTS lines) shown from the record and read back into it, the fields it does not
// show kept, the port choice, Reset, and a file or port that cannot be saved keeping the
// dialog open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "grab.h"
#include "test_support.h"

namespace vs {
namespace {

QComboBox* comboNamed(QDialog& d, const char* name) { return d.findChild<QComboBox*>(QLatin1String(name)); }
QCheckBox* tickNamed(QDialog& d, const char* name) { return d.findChild<QCheckBox*>(QLatin1String(name)); }

TEST(SerialParametersDialog, ThePilotsSettingsMapTheRecordBothWaysAndKeepTheRest) {
    loadLanguage("ENG");
    auto record = SerialParameters::create();
    record->baudRate = 57600;
    record->dataBits = 7;
    record->parity = 2;
    record->stopBits = 1;
    record->dcbFlags = dcb::kBinary | dcb::kOutX | dcb::kInX | dcb::kDtrHandshake | (1 << 15);
    record->readIntervalTimeout = 100;
    record->serialMessageMode = true;
    record->xonLim = 4096;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(record);
    dialog.setSerialParametersDefault(SerialParameters::create());
    EXPECT_EQ(comboNamed(dialog, "ODCBAUDRATE")->currentText(), "57600");
    EXPECT_EQ(comboNamed(dialog, "ODCDATABITS")->currentText(), "7");
    EXPECT_EQ(comboNamed(dialog, "ODCPARITY")->currentText(), pdbTxt(96512));
    EXPECT_EQ(comboNamed(dialog, "ODCSTOPBITS")->currentText(), "1.5");
    EXPECT_EQ(comboNamed(dialog, "ODCHANDSHAKE")->currentText(), pdbTxt(96515));
    EXPECT_TRUE(tickNamed(dialog, "ODCDTR")->isChecked());
    EXPECT_FALSE(tickNamed(dialog, "ODCRTS")->isChecked());
    EXPECT_EQ(comboNamed(dialog, "ODCPARITY1")->currentText(), pdbTxt(96510));
    EXPECT_FALSE(comboNamed(dialog, "ODCPARITY1")->isEnabled());
    EXPECT_FALSE(tickNamed(dialog, "ODCDTR1")->isEnabled());

    comboNamed(dialog, "ODCBAUDRATE")->setEditText("19200");
    comboNamed(dialog, "ODCPARITY")->setCurrentIndex(0);
    comboNamed(dialog, "ODCSTOPBITS")->setCurrentIndex(2);
    comboNamed(dialog, "ODCHANDSHAKE")->setCurrentIndex(comboNamed(dialog, "ODCHANDSHAKE")->findText(pdbTxt(96514)));
    EXPECT_FALSE(tickNamed(dialog, "ODCRTS")->isEnabled());  // the handshake drives RTS
    tickNamed(dialog, "ODCDTR")->setChecked(false);
    const SerialParametersPtr read = dialog.serialParameters();
    EXPECT_EQ(read, record);
    EXPECT_EQ(read->baudRate, 19200);
    EXPECT_EQ(read->parity, 0);
    EXPECT_EQ(read->stopBits, 2);
    EXPECT_EQ(read->dcbFlags, dcb::kBinary | dcb::kOutCts | dcb::kRtsHandshake);  // bit 15 and up gone
    EXPECT_EQ(read->readIntervalTimeout, 100);
    EXPECT_TRUE(read->serialMessageMode);
    EXPECT_EQ(read->xonLim, 4096);

    // Each handshake and line as a flag word shows it and gives it back.
    const struct {
        quint32 flags;
        int handshake;
        bool dtr, rts;
    } cases[] = {
        {0, 96513, false, false},
        {dcb::kOutCts | dcb::kRtsHandshake, 96514, false, true},
        {dcb::kOutX | dcb::kInX | dcb::kDtrEnable, 96515, true, false},
        {dcb::kOutX | dcb::kRtsEnable, 96515, false, true},
        {dcb::kDtrEnable | dcb::kRtsEnable, 96513, true, true},
    };
    for (const auto& c : cases) {
        record->dcbFlags = c.flags;
        dialog.setSerialParameters(record);
        EXPECT_EQ(comboNamed(dialog, "ODCHANDSHAKE")->currentText(), pdbTxt(c.handshake)) << c.flags;
        EXPECT_EQ(tickNamed(dialog, "ODCDTR")->isChecked(), c.dtr) << c.flags;
        EXPECT_EQ(tickNamed(dialog, "ODCRTS")->isChecked(), c.rts) << c.flags;
        EXPECT_EQ(dialog.serialParameters()->dcbFlags, c.flags);
    }
}

TEST(SerialParametersDialog, ThePortIsChosenFromTheMachinesPortsOrTyped) {
    loadLanguage("ENG");
    test::TempProgramFolder program;
    setRegistryFile(program.file("registry.ini"));
    reloadRegistry();
    test::ScriptedUi ui;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(SerialParameters::create());
    dialog.setSerialParametersDefault(SerialParameters::create());
    EXPECT_TRUE(comboNamed(dialog, "ODCPORT")->isHidden());  // no serial port of ours: no port line
    dialog.setPortChoice("H54CLASS", {{"/dev/ttyUSB0", "PROLIFICSERIAL0"}, {"/dev/ttyACM1", "USBSER1"}},
                         "/dev/ttyUSB0", QString());
    QComboBox* port = comboNamed(dialog, "ODCPORT");
    EXPECT_FALSE(port->isHidden());
    ASSERT_EQ(port->count(), 3);
    EXPECT_EQ(port->currentText(), pdbTxt1(96508, "/dev/ttyUSB0"));
    EXPECT_EQ(port->itemText(2), "/dev/ttyACM1  (USBSER1)");
    EXPECT_EQ(comboNamed(dialog, "ODCPORT1")->currentText(), pdbTxt1(96508, "/dev/ttyUSB0"));
    EXPECT_EQ(dialog.chosenPort(), "");
    port->setCurrentIndex(2);
    EXPECT_EQ(dialog.chosenPort(), "/dev/ttyACM1");
    // Typed: anything but a device path is refused, and nothing is saved.
    port->setEditText("COM1");
    EXPECT_FALSE(dialog.pshSave());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(96520, "COM1"));
    EXPECT_EQ(chosenPort("H54CLASS"), "");
    port->setEditText("/dev/pts/7");
    EXPECT_TRUE(dialog.pshSave());
    EXPECT_EQ(chosenPort("H54CLASS"), "/dev/pts/7");
    // Opened again on a port that is not plugged in now: it stays the choice.
    DlgSerialParameters again;
    again.setSerialParameters(SerialParameters::create());
    again.setPortChoice("H54CLASS", {}, QString(), chosenPort("H54CLASS"));
    EXPECT_EQ(comboNamed(again, "ODCPORT")->itemText(0), pdbTxt(96509));
    EXPECT_EQ(again.chosenPort(), "/dev/pts/7");
    setRegistryFile({});
    reloadRegistry();
}

TEST(SerialParametersDialog, ResetEditsACopyOfTheDefaultsAndSaveWritesTheFile) {
    QTemporaryDir dir;
    auto record = SerialParameters::create();
    record->baudRate = 4800;
    auto defaults = SerialParameters::create();
    defaults->baudRate = 57600;
    defaults->readTimeoutConstant = 2500;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(record);
    dialog.setSerialParametersDefault(defaults);
    dialog.setFileName(dir.filePath("ConfigPROBE.XML"));
    dialog.pshReset();
    EXPECT_EQ(comboNamed(dialog, "ODCBAUDRATE")->currentText(), "57600");
    comboNamed(dialog, "ODCDATABITS")->setCurrentIndex(1);
    ASSERT_TRUE(dialog.pshSave());
    EXPECT_TRUE(dialog.change());
    EXPECT_EQ(record->baudRate, 4800);  // the record given stays as it was
    const SerialParametersPtr saved = loadSerialParametersFile(dir.filePath("ConfigPROBE.XML"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->baudRate, 57600);
    EXPECT_EQ(saved->dataBits, 7);
    EXPECT_EQ(saved->readTimeoutConstant, 2500);
    EXPECT_EQ(defaults->dataBits, 8);
}

TEST(SerialParametersDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
    loadLanguage("ENG");
    test::ScriptedUi ui;
    QTemporaryDir dir;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(SerialParameters::create());
    dialog.setSerialParametersDefault(SerialParameters::create());
    const QString path = dir.filePath("missing/folder/ConfigPROBE.XML");
    dialog.setFileName(path);
    dialog.show();
    EXPECT_FALSE(dialog.pshSave());
    EXPECT_FALSE(dialog.change());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(14373, path));
}

// Every caption is the pilot's language; no platform name is left.
TEST(SerialParametersDialog, TheDialogSpeaksThePilotsLanguage) {
    for (const char* language : {"GER", "ENG", "FRA"}) {
        loadLanguage(language);
        DlgSerialParameters dialog;
        dialog.setSerialParameters(SerialParameters::create());
        dialog.setSerialParametersDefault(SerialParameters::create());
        dialog.setFileName("/home/pilot/.local/share/volatiscriptor/ConfigIQBASIC.XML");
        dialog.setPortChoice("IQBASIC", {{"/dev/ttyUSB0", "PROLIFICSERIAL0"}}, "/dev/ttyUSB0", QString());
        QStringList shown;
        for (const QLabel* l : dialog.findChildren<QLabel*>()) shown << l->text();
        for (const QPushButton* b : dialog.findChildren<QPushButton*>()) shown << b->text();
        for (const QCheckBox* b : dialog.findChildren<QCheckBox*>()) shown << b->text();
        for (const int text : {14370, 14371, 96501, 96502, 96503, 96504, 96505, 96506, 96507, 96516, 96517, 96518,
                               96519, 96521})
            EXPECT_TRUE(shown.contains(pdbTxt(text))) << language << " " << text;
        for (const char* platform : {"DCB", "Handflow", "InterThread", "StopBits", "Reset", "Save/Apply"})
            EXPECT_FALSE(shown.join('|').contains(QLatin1String(platform))) << language << " " << platform;
        dialog.show();
        test::grabIfAsked(dialog, QStringLiteral("port_settings_") + QLatin1String(language));
    }
    loadLanguage("ENG");
}

}  // namespace
}  // namespace vs
