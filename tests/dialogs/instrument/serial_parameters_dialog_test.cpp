// The port settings dialog: what a pilot sets (port, speed, character format, handshake, the
// DTR and RTS lines) and, behind "More settings", every other field of the record, shown
// from the record and read back into it; the port choice, Reset, and a file, port or number
// that cannot be saved keeping the dialog open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "grab.h"
#include "test_support.h"

namespace vs {
namespace {

// Finds a child at any depth by its object name, and gives null when no child of that type carries
// it. Callers use the result at once, so a renamed control in the dialog has to be renamed here
// too.
QComboBox* comboNamed(QDialog& d, const char* name) { return d.findChild<QComboBox*>(QLatin1String(name)); }
QCheckBox* tickNamed(QDialog& d, const char* name) { return d.findChild<QCheckBox*>(QLatin1String(name)); }

// Goes once through the whole cycle: a record is shown, the controls are edited, and the same
// record is read back. Fields the test does not touch, such as the read interval and the XON
// limit, must come through unchanged.
TEST(SerialParametersDialog, ThePilotsSettingsMapTheRecordBothWays) {
    loadLanguage("ENG");
    auto record = SerialParameters::create();
    record->baudRate = 57600;
    record->dataBits = 7;
    record->parity = 2;
    // Stored as a code, not a count: 1 is shown as "1.5", and picking index 2 further down stores
    // 2.
    record->stopBits = 1;
    // Bit 15 lies above the fifteen flags that have a tick box (bits 0 to 14), so it is set here
    // to see that reading back drops it.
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
    // Names ending in "1" belong to the column of defaults. It was filled from a fresh record, so
    // it shows that record's parity and not the 2 set above, and it stays disabled.
    EXPECT_EQ(comboNamed(dialog, "ODCPARITY1")->currentText(), pdbTxt(96510));
    EXPECT_FALSE(comboNamed(dialog, "ODCPARITY1")->isEnabled());
    EXPECT_FALSE(tickNamed(dialog, "ODCDTR1")->isEnabled());

    comboNamed(dialog, "ODCBAUDRATE")->setEditText("19200");
    comboNamed(dialog, "ODCPARITY")->setCurrentIndex(0);
    comboNamed(dialog, "ODCSTOPBITS")->setCurrentIndex(2);
    // Looked up by its text, so the order of the handshake list does not matter. This choice takes
    // out the two XON/XOFF bits and puts in the CTS and RTS handshake bits.
    comboNamed(dialog, "ODCHANDSHAKE")->setCurrentIndex(comboNamed(dialog, "ODCHANDSHAKE")->findText(pdbTxt(96514)));
    EXPECT_FALSE(tickNamed(dialog, "ODCRTS")->isEnabled());  // the handshake drives RTS
    // The record came in with the DTR handshake bit and not the plain enable bit. Unticking has to
    // clear that one as well, which is why the expected word below holds no DTR bit.
    tickNamed(dialog, "ODCDTR")->setChecked(false);
    const SerialParametersPtr read = dialog.serialParameters();
    // Compares the pointers: reading back writes into the record that was handed in and returns
    // that same object, so whoever shares it sees the edits.
    EXPECT_EQ(read, record);
    EXPECT_EQ(read->baudRate, 19200);
    EXPECT_EQ(read->parity, 0);
    EXPECT_EQ(read->stopBits, 2);
    // From the starting word only the binary bit is left. Both XON/XOFF bits went with the old
    // handshake and the DTR bit with its tick, while the CTS and RTS bits came with the new
    // handshake.
    EXPECT_EQ(read->dcbFlags, dcb::kBinary | dcb::kOutCts | dcb::kRtsHandshake);  // bit 15 and up gone
    EXPECT_EQ(read->readIntervalTimeout, 100);
    EXPECT_TRUE(read->serialMessageMode);
    EXPECT_EQ(read->xonLim, 4096);

    // Each handshake and line as a flag word shows it and gives it back.
    const struct {
        quint32 flags;
        // The number of the text the handshake box must show, not an index into its list.
        int handshake;
        bool dtr, rts;
    } cases[] = {
        {0, 96513, false, false},
        {dcb::kOutCts | dcb::kRtsHandshake, 96514, false, true},
        {dcb::kOutX | dcb::kInX | dcb::kDtrEnable, 96515, true, false},
        {dcb::kOutX | dcb::kRtsEnable, 96515, false, true},
        {dcb::kDtrEnable | dcb::kRtsEnable, 96513, true, true},
    };
    // The record is changed behind the dialog's back, so it must be set again for the controls to
    // follow. Reading back without an edit must then return exactly the same word: in the fourth
    // case output XON/XOFF alone already shows as 96515, yet the input bit must not be added.
    for (const auto& c : cases) {
        record->dcbFlags = c.flags;
        dialog.setSerialParameters(record);
        EXPECT_EQ(comboNamed(dialog, "ODCHANDSHAKE")->currentText(), pdbTxt(c.handshake)) << c.flags;
        EXPECT_EQ(tickNamed(dialog, "ODCDTR")->isChecked(), c.dtr) << c.flags;
        EXPECT_EQ(tickNamed(dialog, "ODCRTS")->isChecked(), c.rts) << c.flags;
        EXPECT_EQ(dialog.serialParameters()->dcbFlags, c.flags);
    }
}

// Follows the port from the list to the registry and back into a second dialog. The registry is
// moved to a temporary file first, so that saving a choice leaves the user's own settings alone.
TEST(SerialParametersDialog, ThePortIsChosenFromTheMachinesPortsOrTyped) {
    loadLanguage("ENG");
    test::TempProgramFolder program;
    setRegistryFile(program.file("registry.ini"));
    reloadRegistry();
    // Collects the message boxes in ui.boxes, so the refusal below can be checked by its count and
    // text.
    test::ScriptedUi ui;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(SerialParameters::create());
    dialog.setSerialParametersDefault(SerialParameters::create());
    // The dialog is not shown in this test, so isVisible() would be false for any child.
    // isHidden() asks for the control's own state, which setPortChoice() changes.
    EXPECT_TRUE(comboNamed(dialog, "ODCPORT")->isHidden());  // no serial port of ours: no port line
    // The arguments are the key the choice is stored under, the machine's ports as device and
    // token, the port found automatically, and the port chosen earlier, here none.
    dialog.setPortChoice("H54CLASS", {{"/dev/ttyUSB0", "PROLIFICSERIAL0"}, {"/dev/ttyACM1", "USBSER1"}},
                         "/dev/ttyUSB0", QString());
    QComboBox* port = comboNamed(dialog, "ODCPORT");
    EXPECT_FALSE(port->isHidden());
    // Index 0 is the automatic entry that names the port found, and the two ports of the machine
    // follow it, so /dev/ttyACM1 is at index 2.
    ASSERT_EQ(port->count(), 3);
    EXPECT_EQ(port->currentText(), pdbTxt1(96508, "/dev/ttyUSB0"));
    EXPECT_EQ(port->itemText(2), "/dev/ttyACM1  (USBSER1)");
    EXPECT_EQ(comboNamed(dialog, "ODCPORT1")->currentText(), pdbTxt1(96508, "/dev/ttyUSB0"));
    // While the automatic entry stands there is no chosen port, even though its caption names
    // /dev/ttyUSB0.
    EXPECT_EQ(dialog.chosenPort(), "");
    port->setCurrentIndex(2);
    // Only the device path comes back; the token in brackets belongs to the caption.
    EXPECT_EQ(dialog.chosenPort(), "/dev/ttyACM1");
    // Typed: anything but a device path is refused, and nothing is saved.
    port->setEditText("COM1");
    EXPECT_FALSE(dialog.pshSave());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(96520, "COM1"));
    EXPECT_EQ(chosenPort("H54CLASS"), "");
    port->setEditText("/dev/pts/7");
    // A typed path need not be in the list. No file name was set on this dialog, so here the save
    // succeeds by storing the port alone.
    EXPECT_TRUE(dialog.pshSave());
    EXPECT_EQ(chosenPort("H54CLASS"), "/dev/pts/7");
    // Opened again on a port that is not plugged in now: it stays the choice.
    DlgSerialParameters again;
    again.setSerialParameters(SerialParameters::create());
    // With no ports and none found, the automatic entry changes from text 96508, which names a
    // device, to 96509. The stored path is handed in as the earlier choice.
    again.setPortChoice("H54CLASS", {}, QString(), chosenPort("H54CLASS"));
    EXPECT_EQ(comboNamed(again, "ODCPORT")->itemText(0), pdbTxt(96509));
    EXPECT_EQ(again.chosenPort(), "/dev/pts/7");
    // The registry is shared by the whole test program, so it is put back before the temporary
    // folder goes and later tests do not read this one's choice.
    setRegistryFile({});
    reloadRegistry();
}

// Three records are involved: the one given, the defaults, and the copy that Reset puts in place
// of the first. Edits after Reset must reach only the copy and the file.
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
    // The list runs 8, 7, 6, 5, so index 1 means 7 data bits.
    comboNamed(dialog, "ODCDATABITS")->setCurrentIndex(1);
    ASSERT_TRUE(dialog.pshSave());
    // Tells the caller that something was saved; after a failed save it stays false.
    EXPECT_TRUE(dialog.change());
    EXPECT_EQ(record->baudRate, 4800);  // the record given stays as it was
    const SerialParametersPtr saved = loadSerialParametersFile(dir.filePath("ConfigPROBE.XML"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->baudRate, 57600);
    EXPECT_EQ(saved->dataBits, 7);
    // Not touched in the dialog, so this value can only have come into the file through the copied
    // defaults.
    EXPECT_EQ(saved->readTimeoutConstant, 2500);
    // Had Reset handed out the defaults themselves, the 7 chosen above would show up here.
    EXPECT_EQ(defaults->dataBits, 8);
}

// Every character size a port takes, 5 to 8 data bits, is offered, shown as the record has
// it and saved as it was shown or chosen.
TEST(SerialParametersDialog, EveryDataBitsSizeIsOfferedShownAndSaved) {
    loadLanguage("ENG");
    QTemporaryDir dir;
    const QString file = dir.filePath("ConfigPROBE.XML");
    // Saves and returns the data bits as the file holds them. An unreadable file gives -1, which
    // matches none of the sizes, so the test fails with a plain message instead of following a
    // null pointer.
    const auto saved = [&](DlgSerialParameters& dialog) {
        EXPECT_TRUE(dialog.pshSave());
        const SerialParametersPtr p = loadSerialParametersFile(file);
        return p ? p->dataBits : -1;
    };
    // Each size is tried in two ways: the first dialog saves a record that already has it, without
    // an edit, and the second starts from a fresh record and picks it from the list.
    for (const int bits : {5, 6, 7, 8}) {
        SCOPED_TRACE(bits);
        auto record = SerialParameters::create();
        record->dataBits = bits;
        DlgSerialParameters kept;
        kept.setSerialParameters(record);
        kept.setSerialParametersDefault(SerialParameters::create());
        kept.setFileName(file);
        QComboBox* box = comboNamed(kept, "ODCDATABITS");
        QStringList offered;
        for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
        // The order counts as well as the content, because the Reset test picks 7 by its index.
        EXPECT_EQ(offered, (QStringList{"8", "7", "6", "5"}));
        EXPECT_EQ(box->currentText(), QString::number(bits));
        if (bits == 6) test::grabIfAsked(kept, QStringLiteral("port_settings_6_data_bits"));
        EXPECT_EQ(saved(kept), bits);

        DlgSerialParameters chosen;
        chosen.setSerialParameters(SerialParameters::create());
        chosen.setSerialParametersDefault(SerialParameters::create());
        chosen.setFileName(file);
        box = comboNamed(chosen, "ODCDATABITS");
        // Found by text, so this half does not depend on the order checked above.
        box->setCurrentIndex(box->findText(QString::number(bits)));
        EXPECT_EQ(saved(chosen), bits);
    }
}

// A failed write must leave three signs: pshSave() returns false, change() stays false, and the
// dialog remains open with one message that names the path.
TEST(SerialParametersDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
    loadLanguage("ENG");
    test::ScriptedUi ui;
    QTemporaryDir dir;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(SerialParameters::create());
    dialog.setSerialParametersDefault(SerialParameters::create());
    // The temporary folder exists but the two folders below it do not, and saving does not create
    // them, so the write must fail.
    const QString path = dir.filePath("missing/folder/ConfigPROBE.XML");
    dialog.setFileName(path);
    // Shown first, because otherwise isVisible() would be false below whatever the save did.
    dialog.show();
    EXPECT_FALSE(dialog.pshSave());
    EXPECT_FALSE(dialog.change());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(14373, path));
}

// Every caption is the pilot's language; no platform name is left.
TEST(SerialParametersDialog, TheDialogSpeaksThePilotsLanguage) {
    // A new dialog is built after each language is loaded, so its captions and the pdbTxt() texts
    // they are compared with are in the same language.
    for (const char* language : {"GER", "ENG", "FRA"}) {
        loadLanguage(language);
        DlgSerialParameters dialog;
        dialog.setSerialParameters(SerialParameters::create());
        dialog.setSerialParametersDefault(SerialParameters::create());
        // Only a name to show: this test does not save, so nothing is written there.
        dialog.setFileName("/home/pilot/.local/share/volatiscriptor/ConfigIQBASIC.XML");
        dialog.setPortChoice("IQBASIC", {{"/dev/ttyUSB0", "PROLIFICSERIAL0"}}, "/dev/ttyUSB0", QString());
        QStringList shown;
        // findChildren() also returns hidden children, so the controls behind "More settings" are
        // gathered although that part is still closed.
        for (const QLabel* l : dialog.findChildren<QLabel*>()) shown << l->text();
        for (const QPushButton* b : dialog.findChildren<QPushButton*>()) shown << b->text();
        for (const QCheckBox* b : dialog.findChildren<QCheckBox*>()) shown << b->text();
        for (const QToolButton* b : dialog.findChildren<QToolButton*>()) shown << b->text();
        for (const QComboBox* c : dialog.findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
        QList<int> texts{14370, 14371, 96501, 96502, 96503, 96504, 96505, 96506, 96507, 96516, 96517, 96518, 96519, 96521};
        for (int text = 98600; text <= 98633; ++text) texts << text;
        // A text counts as shown when one label, button, tick or list entry equals it exactly,
        // whichever control that is.
        for (const int text : texts) EXPECT_TRUE(shown.contains(pdbTxt(text))) << language << " " << text;
        for (const char* platform : {"DCB", "Handflow", "InterThread", "StopBits", "Reset", "Save/Apply",
                                     "VOSendMessage", "PostMessage", "OutCTS", "Xoff TX", "Null Strip"})
            EXPECT_FALSE(shown.join('|').contains(QLatin1String(platform))) << language << " " << platform;
        dialog.show();
        test::grabIfAsked(dialog, QStringLiteral("port_settings_") + QLatin1String(language));
        dialog.showMore(true);
        test::grabIfAsked(dialog, QStringLiteral("port_settings_more_") + QLatin1String(language));
    }
    loadLanguage("ENG");
}

// Every field of the record has a control in each column, named after the field; the
// defaults cannot be edited; what the pilot enters comes back in the record and its file.
TEST(SerialParametersDialog, EveryFieldHasAControlInEachColumnAndComesBack) {
    // Runs in four steps: every control exists in both columns, the record's values are shown,
    // edits are saved into record and file, and last the handshake, line and read interval rules
    // are tried on the same dialog.
    loadLanguage("ENG");
    QTemporaryDir dir;
    auto record = SerialParameters::create();
    record->baudRate = 57600;
    record->receiveBufferSize = 2048;
    record->transmitBufferSize = 1024;
    record->serialMessageMode = true;
    record->readIntervalTimeout = 0;
    record->readTimeoutMultiplier = 20;
    record->readTimeoutConstant = 3000;
    record->writeTimeoutMultiplier = 5;
    record->writeTimeoutConstant = 1500;
    record->xoffChar = 13;
    record->xoffLim = 100;
    record->xonChar = 11;
    record->xonLim = 200;
    record->dcbFlags = dcb::kBinary | dcb::kOutX | dcb::kNullStrip | dcb::kAbortOnError;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(record);
    dialog.setSerialParametersDefault(SerialParameters::create());
    dialog.setFileName(dir.filePath("ConfigPROBE.XML"));
    for (const char* field : {"BAUDRATE", "DATABITS", "PARITY", "STOPBITS", "RECEIVEBUFFERSIZE",
                              "TRANSMITBUFFERSIZE", "SERIALMESSAGEMODE", "READINTERVALTIMEOUT",
                              "READTIMEOUTMULTIPLIER", "READTIMEOUTCONSTANT", "WRITETIMEOUTMULTIPLIER",
                              "WRITETIMEOUTCONSTANT", "XOFFCHAR", "XOFFLIM", "XONCHAR", "XONLIM"}) {
        // Looked up as a plain QWidget because some of these fields are combo boxes and others are
        // line edits.
        auto* left = dialog.findChild<QWidget*>(QStringLiteral("ODC") + QLatin1String(field));
        auto* right = dialog.findChild<QWidget*>(QStringLiteral("ODC") + QLatin1String(field) + '1');
        ASSERT_TRUE(left && right) << field;
        EXPECT_TRUE(left->isEnabled()) << field;
        EXPECT_FALSE(right->isEnabled()) << field;
    }
    const auto line = [&](const char* name) { return dialog.findChild<QLineEdit*>(QLatin1String(name)); };
    // The tick boxes are named after the flag's decimal value: bit 5 is "ODCDCBFLAGS_32", and its
    // twin among the defaults is "ODCDCBFLAGS_321".
    const auto flag = [&](quint32 value, const char* column = "") {
        return dialog.findChild<QCheckBox*>(QStringLiteral("ODCDCBFLAGS_") + QString::number(value) +
                                            QLatin1String(column));
    };
    for (int bit = 0; bit < 15; ++bit) {
        ASSERT_TRUE(flag(1u << bit) && flag(1u << bit, "1")) << bit;
        // The mask leaves the bit's own value, 2048 for bit 11, so it is turned into a bool before
        // it is compared with the tick.
        EXPECT_EQ(flag(1u << bit)->isChecked(), bool(record->dcbFlags & (1u << bit))) << bit;
        EXPECT_FALSE(flag(1u << bit, "1")->isEnabled());
    }
    EXPECT_EQ(line("ODCRECEIVEBUFFERSIZE")->text(), "2048");
    EXPECT_EQ(line("ODCRECEIVEBUFFERSIZE1")->text(), "4096");
    EXPECT_EQ(line("ODCREADTIMEOUTCONSTANT")->text(), "3000");
    EXPECT_EQ(line("ODCXONCHAR")->text(), "11");
    EXPECT_EQ(comboNamed(dialog, "ODCREADINTERVALTIMEOUT")->currentText(), "0");
    // The defaults hold the largest 32-bit value here, which the box shows as -1.
    EXPECT_EQ(comboNamed(dialog, "ODCREADINTERVALTIMEOUT1")->currentText(), "-1");
    EXPECT_EQ(comboNamed(dialog, "ODCSERIALMESSAGEMODE")->currentText(), pdbTxt(98616));
    EXPECT_EQ(comboNamed(dialog, "ODCSERIALMESSAGEMODE1")->currentText(), pdbTxt(98617));

    // The pilot changes each of them.
    line("ODCRECEIVEBUFFERSIZE")->setText("8192");
    line("ODCTRANSMITBUFFERSIZE")->setText("512");
    line("ODCREADTIMEOUTMULTIPLIER")->setText("0");
    // The top of the unsigned 32-bit range. It must come back as a positive number, so the field
    // has to be wider than a signed 32-bit one.
    line("ODCREADTIMEOUTCONSTANT")->setText("4294967295");
    line("ODCWRITETIMEOUTMULTIPLIER")->setText("1");
    line("ODCWRITETIMEOUTCONSTANT")->setText("250");
    line("ODCXOFFCHAR")->setText("19");
    line("ODCXOFFLIM")->setText("65535");
    line("ODCXONCHAR")->setText("17");
    line("ODCXONLIM")->setText("0");
    comboNamed(dialog, "ODCREADINTERVALTIMEOUT")->setEditText("-1");
    // Index 1 is the entry for false, text 98617, which the defaults column showed above.
    comboNamed(dialog, "ODCSERIALMESSAGEMODE")->setCurrentIndex(1);
    // All fifteen flags are cleared first, so that the one ticked next is the whole word.
    for (int bit = 0; bit < 15; ++bit) flag(1u << bit)->setChecked(false);
    flag(dcb::kDtrHandshake)->setChecked(true);  // "DTR control, high bit" alone
    EXPECT_TRUE(tickNamed(dialog, "ODCDTR")->isChecked());  // the summary follows the flags
    // With neither CTS nor XON/XOFF bits left, the handshake falls back to the same text as a flag
    // word of 0.
    EXPECT_EQ(comboNamed(dialog, "ODCHANDSHAKE")->currentText(), pdbTxt(96513));
    ASSERT_TRUE(dialog.pshSave());
    // Without a Reset, saving writes into the record that was given, so the test can check its own
    // pointer from here on.
    EXPECT_EQ(record->receiveBufferSize, 8192);
    EXPECT_EQ(record->transmitBufferSize, 512);
    EXPECT_EQ(record->readTimeoutMultiplier, 0);
    EXPECT_EQ(record->readTimeoutConstant, 4294967295LL);
    EXPECT_EQ(record->writeTimeoutMultiplier, 1);
    EXPECT_EQ(record->writeTimeoutConstant, 250);
    EXPECT_EQ(record->xoffChar, 19);
    EXPECT_EQ(record->xoffLim, 65535);
    EXPECT_EQ(record->xonChar, 17);
    EXPECT_EQ(record->xonLim, 0);
    EXPECT_EQ(record->readIntervalTimeout, 4294967295LL);
    EXPECT_FALSE(record->serialMessageMode);
    // Bit 5 alone, 1 << 5 = 32. The DTR summary followed the flag without adding the plain enable
    // bit to it.
    EXPECT_EQ(record->dcbFlags, 32);
    const SerialParametersPtr saved = loadSerialParametersFile(dir.filePath("ConfigPROBE.XML"));
    ASSERT_TRUE(saved);
    // Compares the contents, since the loaded record is a separate object: the file must carry
    // each value that equality looks at.
    EXPECT_TRUE(*saved == *record);

    // Handshake and lines set the flags they stand for.
    comboNamed(dialog, "ODCHANDSHAKE")->setCurrentIndex(comboNamed(dialog, "ODCHANDSHAKE")->findText(pdbTxt(96515)));
    EXPECT_TRUE(flag(dcb::kOutX)->isChecked());
    // Choosing the handshake sets both directions, whereas a word with only the output bit is
    // enough to show it.
    EXPECT_TRUE(flag(dcb::kInX)->isChecked());
    tickNamed(dialog, "ODCDTR")->setChecked(false);
    EXPECT_FALSE(flag(dcb::kDtrHandshake)->isChecked());

    // The read interval: 0 and -1 offered, any other value kept as it is.
    const struct {
        qint64 stored;
        const char* shown;
    } intervals[] = {{0, "0"}, {4294967295LL, "-1"}, {100, "100"}};
    // Nothing is edited between showing and reading, so -1 must turn back into 4294967295, and
    // 100, which the list does not offer, must survive as the box's own text.
    for (const auto& c : intervals) {
        record->readIntervalTimeout = c.stored;
        dialog.setSerialParameters(record);
        EXPECT_EQ(comboNamed(dialog, "ODCREADINTERVALTIMEOUT")->currentText(), c.shown);
        EXPECT_EQ(dialog.serialParameters()->readIntervalTimeout, c.stored);
    }
}

// A number out of its field's range is refused with its name and range; the part that
// holds it opens, and nothing is saved.
TEST(SerialParametersDialog, ANumberOutOfRangeIsRefused) {
    loadLanguage("ENG");
    test::ScriptedUi ui;
    QTemporaryDir dir;
    // Each case breaks one limit: 300 is above 255, 8 is below 16, and 4294967296 is one more than
    // the largest value. An empty field is refused too and not taken as 0. The label is the number
    // of the field's caption, which the message repeats with both limits.
    const struct {
        const char* field;
        const char* value;
        int label;
        const char *minimum, *maximum;
    } cases[] = {
        {"ODCXONCHAR", "300", 98611, "0", "255"},
        {"ODCXOFFLIM", "70000", 98614, "0", "65535"},
        {"ODCRECEIVEBUFFERSIZE", "8", 98602, "16", "999999"},
        {"ODCREADTIMEOUTCONSTANT", "4294967296", 98607, "0", "4294967295"},
        {"ODCWRITETIMEOUTCONSTANT", "", 98609, "0", "4294967295"},
    };
    // Every case gets a new dialog, because a refusal opens the "More settings" part and the next
    // case has to begin with it closed.
    for (const auto& c : cases) {
        auto record = SerialParameters::create();
        DlgSerialParameters dialog;
        dialog.setSerialParameters(record);
        dialog.setSerialParametersDefault(SerialParameters::create());
        dialog.setFileName(dir.filePath("ConfigPROBE.XML"));
        EXPECT_FALSE(dialog.moreShown());
        dialog.findChild<QLineEdit*>(QLatin1String(c.field))->setText(QLatin1String(c.value));
        // The message list is shared by all cases, so it is emptied for the count below to cover
        // this save alone.
        ui.boxes.clear();
        EXPECT_FALSE(dialog.pshSave()) << c.field;
        EXPECT_FALSE(dialog.change());
        EXPECT_TRUE(dialog.moreShown());
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, pdbTxt3(98634, pdbTxt(c.label), c.minimum, c.maximum));
        // The folder is shared as well, so a file written by any case up to this one would be
        // noticed.
        EXPECT_FALSE(QFile::exists(dir.filePath("ConfigPROBE.XML")));
        // Equal to a fresh record: the range is checked before anything is taken over, so a
        // refusal does not leave the record half changed.
        EXPECT_TRUE(*record == *SerialParameters::create());
    }
}

// The usual settings come first; the rest waits behind "More settings".
TEST(SerialParametersDialog, TheRestOpensBehindMoreSettings) {
    loadLanguage("ENG");
    DlgSerialParameters dialog;
    dialog.setSerialParameters(SerialParameters::create());
    dialog.setSerialParametersDefault(SerialParameters::create());
    // Without a port choice the port line stays hidden, and its position could not be compared
    // below.
    dialog.setPortChoice("IQBASIC", {{"/dev/ttyUSB0", "PROLIFICSERIAL0"}}, "/dev/ttyUSB0", QString());
    // The dialog must be on screen for isVisible() to mean anything, and for the layout to have
    // given the controls their positions.
    dialog.show();
    auto* more = dialog.findChild<QToolButton*>("MORESETTINGS");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), pdbTxt(98600));
    EXPECT_FALSE(dialog.moreShown());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("ODCXONCHAR")->isVisible());
    // y() counts from the parent widget, so these comparisons hold only while the controls
    // compared have the same parent.
    const auto top = [&](const char* name) { return dialog.findChild<QWidget*>(QLatin1String(name))->y(); };
    EXPECT_LT(top("ODCPORT"), top("ODCBAUDRATE"));
    EXPECT_LT(top("ODCBAUDRATE"), top("ODCHANDSHAKE"));
    // Taken while the part is closed, to see that the dialog grows for the extra controls instead
    // of squeezing them into the old height.
    const int closedHeight = dialog.height();
    more->click();
    EXPECT_TRUE(dialog.moreShown());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("ODCXONCHAR")->isVisible());
    EXPECT_GT(dialog.height(), closedHeight);
    more->click();
    EXPECT_FALSE(dialog.moreShown());
}

}  // namespace
}  // namespace vs
