// The system report and its HTML form, and the change log shown once per installed
// version.

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QFile>

#include "app/application.h"
#include "app/stand_ins.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "instruments/transport/port_list.h"
#include "../ui/ui_test_helpers.h"
#include "window_fixture.h"
#include "ui/html_dialog.h"
#include "ui/menus/menu_object.h"
#include "mainwindow/system_info.h"

namespace vs {
namespace {

class SystemInfo : public test::WindowFixture {};

class TwoPorts : public SerialPortProvider {
public:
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
    EXPECT_TRUE(report.endsWith("Vario/GPS (last successful read):\r\nFlytec 6030 / 4711\r\n"));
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
    ASSERT_TRUE(test::writeFile(last, "<p>old</p>"));  // same size: already seen
    EXPECT_FALSE(changeLog(window));
    ASSERT_TRUE(test::writeFile(log, "<p>newer</p>"));
    // Asked once the pilot has closed the window.
    const auto readAndClose = [this] {
        for (DlgHtml* d : window->findChildren<DlgHtml*>())
            if (d->isVisible()) d->close();
        QCoreApplication::sendPostedEvents();
    };
    ui.answers = {mb::kIdYes};  // show again next time
    EXPECT_TRUE(changeLog(window));
    readAndClose();
    EXPECT_TRUE(QFileInfo::exists(log));
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(changeLog(window));
    EXPECT_TRUE(QFileInfo::exists(log));
    readAndClose();
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_FALSE(changeLog(window));
    EXPECT_EQ(ui.boxes.size(), 2);
}

// The change log the build puts beside the program, in the three languages, shown once from
// the window's command until the pilot dismisses it.
TEST_F(SystemInfo, TheShippedChangeLogShowsUntilDismissed) {
    QFile shipped(QStringLiteral(VS_BUILD_DIR "/whatsnew.htm"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "the build makes whatsnew.htm";
    const QByteArray html = shipped.readAll();
    for (const QByteArray& part : {QByteArray("id=\"de\""), QByteArray("id=\"en\""),
                                   QByteArray("id=\"fr\""), versionText().toUtf8()})
        EXPECT_TRUE(html.contains(part)) << part.toStdString();
    EXPECT_FALSE(html.contains('@'));
    const QString log = programFolder() + "whatsnew.htm";
    ASSERT_TRUE(test::writeFile(log, html));

    window->show();
    ui.answers = {mb::kIdNo};
    window->runCommand("ChangeLog");
    DlgHtml* shown = nullptr;
    for (DlgHtml* d : window->findChildren<DlgHtml*>())
        if (d->isVisible()) shown = d;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), pdbTxt(12190));
    QTemporaryDir dir;
    EXPECT_FALSE(test::grabToPng(shown, dir.path(), "whatsnew").isNull());
    // The question comes once the pilot has closed the change log, not over it.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ui.boxes.isEmpty());
    shown->close();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12188)});
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_TRUE(QFileInfo::exists(programFolder() + "whatsnew.last.htm"));
    window->runCommand("ChangeLog");
    EXPECT_EQ(ui.boxes.size(), 1);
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

// ? › System information names the instrument read last in the pilot's language.
TEST_F(SystemInfo, TheReportWindowNamesTheLastInstrumentInThePilotsLanguage) {
    currentConfig()->deviceInfoString = "Flytec 6030 / 4711";
    window->show();
    const struct {
        const char* language;
        const char* heading;
    } cases[] = {{"GERMAN", "Vario/GPS (zuletzt erfolgreich gelesen):"},
                 {"FRENCH", "Vario/GPS (dernière lecture réussie) :"},
                 {"ENGLISH", "Vario/GPS (last successful read):"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(c.language)));
        ASSERT_TRUE(window->runCommand("ShowSysInfo"));
        DlgHtml* shown = nullptr;
        for (DlgHtml* d : window->findChildren<DlgHtml*>())
            if (d->isVisible()) shown = d;
        ASSERT_TRUE(shown);
        QFile page(shown->shownPath());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        const QString lines = QString::fromUtf8(c.heading).toHtmlEscaped().replace(' ', "&nbsp;") +
                              "<br>Flytec&nbsp;6030&nbsp;/&nbsp;4711<br>";
        EXPECT_TRUE(html.contains(lines)) << html.toStdString();
        delete shown;
    }
}

// The program's own help page, from the Help menu, in the HTML window over the main window.
TEST_F(SystemInfo, HelpOpensTheHelpPageFromTheMenuOrSaysItIsMissing) {
    const auto triggerHelp = [this] {
        for (const auto& [event, number] : window->menu()->itemList())
            if (event == "HELP") window->menu()->action(number)->trigger();
    };
    const auto shown = [this]() -> DlgHtml* {
        for (DlgHtml* d : window->findChildren<DlgHtml*>())
            if (d->isVisible()) return d;
        return nullptr;
    };
    QFile page(QStringLiteral(VS_SOURCE_DIR "/../resources/help/LB.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    // One page in the three languages, each with the topics a pilot looks for.
    for (const char* topic : {"id=\"HelpIndex\"", "id=\"de-import\"", "id=\"en-places\"",
                              "id=\"fr-settings\"", "id=\"en-device\"", "id=\"de-list\""})
        EXPECT_TRUE(html.contains(topic)) << topic;
    ASSERT_TRUE(test::writeFile(helpFilePath(), html));

    window->show();
    triggerHelp();
    DlgHtml* help = shown();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), pdbTxt(40383));
    // It opens at the part of the pilot's language, in a page of that part.
    EXPECT_EQ(help->shownPath(), QDir(tempDirectory()).filePath("help-en.html") + "#en");
    EXPECT_TRUE(ui.boxes.isEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(test::grabToPng(help, dir.path(), "help_window").isNull());
    delete help;
    window->switchToLanguage("FRENCH");
    triggerHelp();
    help = shown();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), "Aide");
    EXPECT_EQ(help->shownPath(), QDir(tempDirectory()).filePath("help-fr.html") + "#fr");
    delete help;
    window->switchToLanguage("ENGLISH");

    ASSERT_TRUE(QFile::remove(helpFilePath()));
    triggerHelp();
    EXPECT_FALSE(shown());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(12270, helpFilePath())});
}

// The text of that number in the source's table of a language ("GER", "ENG", "FRA").
QString tableText(const QString& language, int number) {
    QFile table(QStringLiteral(VS_SOURCE_DIR "/../resources/lang/LB.") + language);
    if (!table.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = QByteArray::number(number) + '\t';
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.startsWith(key)) return QString::fromUtf8(line.mid(key.size())).trimmed();
    return {};
}

// Each language's part of the help names the settings pages as the settings window shows
// them, how airspaces are loaded and checked, and the buttons of the question at the end.
TEST(HelpPage, NamesWhatTheProgramShows) {
    QFile page(QStringLiteral(VS_SOURCE_DIR "/../resources/help/LB.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const struct {
        const char* language;
        const char* from;
        const char* to;
    } parts[] = {{"GER", "id=\"de\"", "id=\"en\""}, {"ENG", "id=\"en\"", "id=\"fr\""},
                 {"FRA", "id=\"fr\"", "</body>"}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.language);
        const qsizetype from = html.indexOf(QLatin1String(part.from));
        const qsizetype to = html.indexOf(QLatin1String(part.to), from);
        ASSERT_TRUE(from >= 0 && to > from);
        const QString text = html.mid(from, to - from).simplified();
        for (int number : {93901, 93902, 93903, 93904, 93905, 93906, 93907, 94051, 11013, 40551,
                           95000, 95001}) {
            const QString shown = tableText(part.language, number);
            ASSERT_FALSE(shown.isEmpty()) << number;
            EXPECT_TRUE(text.contains(shown)) << number << " " << shown.toStdString();
        }
        EXPECT_TRUE(text.contains("OpenAir"));
    }
    // No page of the settings is called so.
    EXPECT_FALSE(html.contains("Sprache, Gerät und Anschluss"));
}

}  // namespace
}  // namespace vs
