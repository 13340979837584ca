// The serial settings dialog: the combo boxes' mappings both ways, the flag bits, Reset, and
// a settings file that cannot be written keeping the dialog open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/texts.h"
#include "grab.h"
#include "test_support.h"

namespace vs {
namespace {

TEST(SerialParametersDialog, ColumnsMapTheRecordBothWays) {
    auto record = SerialParameters::create();
    record->parity = 2;
    record->readIntervalTimeout = 0xFFFFFFFFLL;
    record->serialMessageMode = true;
    record->dcbFlags = (1 << 15) | 1;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(record);
    dialog.setSerialParametersDefault(SerialParameters::create());
    EXPECT_EQ(dialog.findChild<QComboBox*>("ODCPARITY")->currentText(), "E");
    EXPECT_EQ(dialog.findChild<QComboBox*>("ODCREADINTERVALTIMEOUT")->currentText(), "-1");
    EXPECT_EQ(dialog.findChild<QComboBox*>("ODCSERIALMESSAGEMODE")->currentText(), "VOSendMessage");
    EXPECT_FALSE(dialog.findChild<QComboBox*>("ODCPARITY1")->isEnabled());

    dialog.findChild<QComboBox*>("ODCSERIALMESSAGEMODE")->setCurrentText("PostMessage");
    dialog.findChild<QComboBox*>("ODCREADINTERVALTIMEOUT")->setCurrentText("0");
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->setChecked(false);
    dialog.findChild<QCheckBox*>("ODCDCBFLAGS_32")->setChecked(true);
    dialog.findChild<QLineEdit*>("ODCXONLIM")->setText("4096");
    const SerialParametersPtr read = dialog.serialParameters();
    EXPECT_EQ(read, record);
    EXPECT_FALSE(read->serialMessageMode);
    EXPECT_EQ(read->readIntervalTimeout, 0);
    EXPECT_EQ(read->dcbFlags, 32);  // bits 15 and up are gone
    EXPECT_EQ(read->xonLim, 4096);

    // A read interval of 100 shows -1 and comes back as the maximum; parity 3 as none.
    record->readIntervalTimeout = 100;
    record->parity = 3;
    dialog.setSerialParameters(record);
    const SerialParametersPtr again = dialog.serialParameters();
    EXPECT_EQ(again->readIntervalTimeout, 0xFFFFFFFFLL);
    EXPECT_EQ(again->parity, 0);
}

TEST(SerialParametersDialog, ResetEditsACopyOfTheDefaultsAndSaveWritesTheFile) {
    QTemporaryDir dir;
    auto record = SerialParameters::create();
    record->baudRate = 4800;
    auto defaults = SerialParameters::create();
    defaults->baudRate = 57600;
    DlgSerialParameters dialog;
    dialog.setSerialParameters(record);
    dialog.setSerialParametersDefault(defaults);
    dialog.setFileName(dir.filePath("ConfigPROBE.XML"));
    dialog.pshReset();
    dialog.show();
    test::grabIfAsked(dialog, QStringLiteral("serial_parameters"));
    dialog.findChild<QLineEdit*>("ODCREADTIMEOUTCONSTANT")->setText("2500");
    ASSERT_TRUE(dialog.pshSave());
    EXPECT_TRUE(dialog.change());
    EXPECT_EQ(record->baudRate, 4800);  // the record given stays as it was
    const SerialParametersPtr saved = loadSerialParametersFile(dir.filePath("ConfigPROBE.XML"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->baudRate, 57600);
    EXPECT_EQ(saved->readTimeoutConstant, 2500);
    EXPECT_EQ(defaults->readTimeoutConstant, 1000);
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

}  // namespace
}  // namespace vs
