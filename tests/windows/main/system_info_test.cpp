// The system report and its HTML form, and the change log shown once per installed
// version.

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QFile>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "instruments/transport/port_list.h"
#include "../../ui/ui_test_helpers.h"
#include "window_fixture.h"
#include "windows/main/system_info.h"

namespace vs {
namespace {

// Compares exact pieces of the report while a replaceable provider decides which serial ports
// exist, and drives the change log through files written to the program folder and answers queued
// in ui.answers. The provider and the configuration are shared state that a test sets before it
// asks for the report. The provider objects are locals of the test, so the provider is reset
// before they go out of scope.
class SystemInfo : public test::WindowFixture {};

class TwoPorts : public SerialPortProvider {
public:
    // Returns USB1 before USB0 on purpose: the report is expected to list USB0 first, which shows
    // that it sorts the names.
    QList<SerialPortEntry> ports() const override {
        SerialPortEntry a, b;
        a.portName = "/dev/ttyUSB1";
        b.portName = "/dev/ttyUSB0";
        return {a, b};
    }
};

class NoPorts : public SerialPortProvider {
public:
    QList<SerialPortEntry> ports() const override { return {}; }
};

TEST_F(SystemInfo, TheReportHoldsItsHeadingsEvenWithoutSticks) {
    currentConfig()->vario = "Flytec 6030";
    currentConfig()->comPort = "Com1";  // a stored name of another system
    currentConfig()->deviceInfoString = "Flytec 6030 / 4711";
    TwoPorts two;
    setSerialPortProvider(&two);
    const QString report = getSystemInfo();
    EXPECT_TRUE(report.startsWith("\r\nver:"));
    EXPECT_TRUE(report.contains("\r\nva :Flytec 6030 / /dev/ttyUSB0, /dev/ttyUSB1\r\n")) << report.toStdString();
    NoPorts none;
    setSerialPortProvider(&none);
    EXPECT_TRUE(getSystemInfo().contains("\r\nva :Flytec 6030 / " + pdbTxt(49201) + "\r\n"));
    setSerialPortProvider(nullptr);
    EXPECT_TRUE(report.contains("\r\nUSB-Drives:"));
    EXPECT_TRUE(report.contains("\r\nUSB-Devices:"));
    EXPECT_TRUE(report.endsWith("Vario/GPS (last successfull read):\r\nFlytec 6030 / 4711\r\n"));
    // The leading line break becomes one br tag, and the two spaces become two nbsp entities,
    // since HTML would collapse them into one.
    const QString html = systemInfoHtml("\r\nver:1.8  13.12.2026");
    EXPECT_EQ(html, "<Font face=\"Lucida Console\"><br>ver:1.8&nbsp;&nbsp;13.12.2026</font>");
    // A device's own text shows as text.
    EXPECT_EQ(systemInfoHtml("<b>&"), "<Font face=\"Lucida Console\">&lt;b&gt;&amp;</font>");
}

TEST_F(SystemInfo, TheChangeLogIsShownUntilDismissed) {
    const QString log = programFolder() + "whatsnew.htm";
    const QString last = programFolder() + "whatsnew.last.htm";
    EXPECT_FALSE(changeLog(window));  // none installed
    ASSERT_TRUE(test::writeFile(log, "<p>new</p>"));
    // Both texts are 10 bytes long and differ in content, so false here shows that size decides.
    // "<p>newer</p>" has 12 bytes and counts as new.
    ASSERT_TRUE(test::writeFile(last, "<p>old</p>"));  // same size: already seen
    EXPECT_FALSE(changeLog(window));
    ASSERT_TRUE(test::writeFile(log, "<p>newer</p>"));
    ui.answers = {mb::kIdYes};  // show again next time
    EXPECT_TRUE(changeLog(window));
    EXPECT_TRUE(QFileInfo::exists(log));
    // Answering No removes the log, so the following call finds nothing to show and returns false.
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(changeLog(window));
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_FALSE(changeLog(window));
    // The shown logs remain as children of the window. findChildren returns its own list, so
    // deleting them does not disturb the loop.
    for (QDialog* d : window->findChildren<QDialog*>()) delete d;
}

TEST_F(SystemInfo, TheReportWindowCoversTheMainWindow) {
    window->show();
    window->runCommand("ShowSysInfo");
    QDialog* shown = nullptr;
    for (QDialog* d : window->findChildren<QDialog*>())
        if (d->isVisible()) shown = d;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), "Info");
    QTemporaryDir dir;
    const QImage image = test::grabToPng(shown, dir.path(), "system_info");
    EXPECT_FALSE(image.isNull());
    delete shown;
}

}  // namespace
}  // namespace vs
