// The printable flight list: the layouts offered, the flights each keeps, "out.xml" with its
// counts in the bytes its declaration names, and every installed layout and a user's own
// turned into a page, shown, and printed into a file.

#include <QPrinter>
#include <QTextDocument>

#include "app/debug_flags.h"
#include "app/language.h"
#include "foundation/paths.h"
#include "logbook/flight_set.h"
#include "ui/html_dialog.h"
#include "window_fixture.h"
#include "mainwindow/print_layouts.h"
#include "mainwindow/print_statistics.h"

namespace vs {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrintStatistics : public test::WindowFixture {
protected:
    FlightPtr flight(int day, int minutes, const QString& startArt = "F") {
        const FlightPtr f = addFlight(QDate(2024, 5, day));
        f->setTimeLand(QTime(10, 0).addSecs(minutes * 60).toString("hh:mm"));
        f->setMinutes(minutes);
        f->setStartArt(startArt);
        return f;
    }
    static QString between(const QString& text, const QString& tag) {
        const qsizetype from = text.indexOf("<" + tag + ">");
        const qsizetype to = text.indexOf("</" + tag + ">");
        if (from < 0 || to < 0) return "<missing>";
        return text.mid(from + tag.size() + 2, to - from - tag.size() - 2);
    }
};

TEST_F(PrintStatistics, LayoutsOfferedAndTheFlightsEachKeeps) {
    const QString folder = dataDir();
    ASSERT_TRUE(test::writeFile(folder + "Outline.xsl", "x"));
    ASSERT_TRUE(test::writeFile(folder + "Tandem.xsl", "x"));
    const QStringList layouts = printLayouts(folder);
    ASSERT_EQ(layouts.size(), 6);
    EXPECT_EQ(layouts.at(0), pdbTxt(12016));
    EXPECT_EQ(layouts.at(5), "Tandem");
    EXPECT_EQ(printStylesheet(6, layouts), "Tandem.xsl");
    EXPECT_EQ(printStylesheet(3, layouts), "out2.xsl");
    EXPECT_EQ(printStylesheet(5, layouts), "out4.xsl");

    const FlightPtr five = flight(1, 5);
    const FlightPtr six = flight(2, 6);
    six->setTandem(true);
    const QList<FlightPtr> both = {five, six};
    EXPECT_EQ(printFilter(4, both, QDate(2024, 6, 1)), QList<FlightPtr>{six});
    EXPECT_EQ(printFilter(5, both, QDate(2024, 6, 1)), QList<FlightPtr>{six});
    EXPECT_EQ(printFilter(3, both, QDate(2024, 6, 1)), QList<FlightPtr>{six});
    EXPECT_EQ(printFilter(1, both, QDate(2024, 6, 1)), both);
}

TEST_F(PrintStatistics, TheXmlCountsInItsDeclaredBytes) {
    PrintInput input;
    input.title = "Tandem";
    input.stylesheet = "Tandem.xsl";
    input.source = "Volatiscriptor 1.0 /x/Flugbuch.XML";
    input.flights = {flight(1, 30, "W"), flight(2, 60), flight(3, 3), flight(4, 200)};
    input.flights[0]->setRemarks("Wind & Wetter <stark>");
    input.flights[1]->setArea(QString::fromUtf8("Jöchl ☀"));
    input.logbookCount = 9;
    input.filter = "AREA = \"A&B\" < 3";
    input.today = QDate(2024, 6, 1);
    const QByteArray bytes = printXml(input);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                 "<?xml-stylesheet type=\"text/xsl\" href=\"Tandem.xsl\" ?>\r\n"));
    const QString text = QString::fromLatin1(bytes);
    EXPECT_EQ(between(text, "titel"), "Tandem");
    EXPECT_EQ(between(text, "anzahl"), "4 / 9");
    EXPECT_EQ(between(text, "anzahllang"), "3");   // 30 counts as long
    EXPECT_EQ(between(text, "anzahl1h"), "2");     // 30 is not an hour
    EXPECT_EQ(between(text, "anzahlkurz"), "1");   // 3 counts as short
    EXPECT_EQ(between(text, "anzahlWinde"), "1 ( 25.0 %)");
    EXPECT_EQ(between(text, "anzahlHang"), "3 ( 75.0 %)");
    EXPECT_EQ(between(text, "stand"), "01.06.2024");
    EXPECT_EQ(between(text, "stunden"), "4:53");
    // Each flight carries its own number, whatever its place in the selection.
    const qsizetype first = text.indexOf("<lfdnr>1</lfdnr>");
    const qsizetype last = text.indexOf("<lfdnr>4</lfdnr>");
    EXPECT_TRUE(first > 0 && last > first);
    EXPECT_TRUE(text.contains("Wind &amp; Wetter &lt;stark&gt;"));
    // Latin-1 as declared; the sun is a character reference.
    EXPECT_TRUE(bytes.contains("J\xf6" "chl &#9728;"));
    EXPECT_EQ(between(text, "filter"), "AREA = \"A&amp;B\" &lt; 3");
    // A property that is 0, empty or false gives no element; true gives "Ja".
    EXPECT_FALSE(text.contains("<aussen>"));

    // Every reader takes it: the page of a user's layout shows the characters.
    const QString folder = program.path();
    ASSERT_TRUE(test::writeFile(folder + "Tandem.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"html\" encoding=\"UTF-8\"/><xsl:template match=\"/\"><p>"
        "<xsl:value-of select=\"flightlist/flight[lfdnr=2]/area\"/>|<xsl:value-of select=\"flightlist/filter\"/>"
        "</p></xsl:template></xsl:stylesheet>"));
    QString error;
    const QByteArray page = renderPrintXml(bytes, folder, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(QString::fromUtf8(page).contains(QString::fromUtf8("Jöchl ☀|AREA = \"A&amp;B\" &lt; 3")))
        << page.constData();
}

TEST_F(PrintStatistics, BothSectionsGiveTheSameFlightTime) {
    PrintInput input;
    input.stylesheet = "out.xsl";
    input.flights = {flight(1, 296), flight(2, 290), flight(3, 295)};
    input.logbookCount = 3;
    input.today = QDate(2024, 6, 1);
    const QString text = QString::fromLatin1(printXml(input));
    EXPECT_EQ(between(text, "stunden"), "14:41");
    EXPECT_EQ(between(text, "hours2"), "14:41 h");
    EXPECT_EQ(between(text, "hours1"), "4:56 h");
}

TEST_F(PrintStatistics, AStylesheetThatWritesFilesOrIsBrokenIsRefused) {
    const QString folder = program.path();
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                           "<?xml-stylesheet type=\"text/xsl\" href=\"w.xsl\" ?>\r\n<flightlist/>\r\n";
    ASSERT_TRUE(test::writeFile(folder + "w.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
        " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
        "<xsl:template match=\"/\"><exsl:document href=\"" + folder.toUtf8() + "written.txt\">x</exsl:document>"
        "<p>page</p></xsl:template></xsl:stylesheet>"));
    QString error;
    EXPECT_TRUE(renderPrintXml(xml, folder, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "written.txt"));

    // A layout made of local parts still loads them.
    ASSERT_TRUE(test::writeFile(folder + "part.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><p>from the part</p></xsl:template></xsl:stylesheet>"));
    ASSERT_TRUE(test::writeFile(folder + "w.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:import href=\"part.xsl\"/></xsl:stylesheet>"));
    EXPECT_TRUE(renderPrintXml(xml, folder, error).contains("from the part")) << error.toStdString();

    ASSERT_TRUE(test::writeFile(folder + "w.xsl", "<xsl:stylesheet broken"));
    EXPECT_TRUE(renderPrintXml(xml, folder, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PrintStatistics, EveryInstalledLayoutRendersAndPrintsIntoAFile) {
    for (int day = 1; day <= 3; ++day) flight(day, 10 * day).get()->setWing("Mentor 7");
    installPrintLayouts(program.path());
    PrintInput input;
    input.flights = logbook->flights();
    input.today = QDate(2024, 6, 1);
    for (const PrintLayoutFile& layout : installedPrintLayouts()) {
        input.title = layout.name;
        input.stylesheet = layout.name;
        QString error;
        const QByteArray page = renderPrintXml(printXml(input), program.path(), error);
        ASSERT_FALSE(page.isEmpty()) << layout.name.toStdString() << error.toStdString();
        EXPECT_TRUE(page.contains("Mentor 7")) << layout.name.toStdString();

        QTextDocument document;
        document.setHtml(QString::fromUtf8(page));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = program.path() + layout.name + ".pdf";
        printer.setOutputFileName(pdf);
        document.print(&printer);
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << layout.name.toStdString();
    }
}

TEST_F(PrintStatistics, TheInstalledLayoutsSpeakThePilotsLanguage) {
    flight(1, 30).get()->setWing("Mentor 7");
    installPrintLayouts(program.path());
    PrintInput input;
    input.flights = logbook->flights();
    input.today = QDate(2024, 6, 1);
    input.stylesheet = "out.xsl";
    const struct {
        const char* language;
        QStringList shown;
    } cases[] = {
        {"GERMAN", {"Startplatz", "Ger&#228;t", "Statistik", "Summen"}},
        {"FRENCH", {"Site de d&#233;collage", "Aile", "Statistiques", "Totaux"}},
        {"ENGLISH", {"Take-off site", "Glider", "Statistics", "Outlandings", "Totals"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(setLanguage(c.language));
        QString error;
        const QString page = QString::fromUtf8(renderPrintXml(printXml(input), program.path(), error));
        ASSERT_FALSE(page.isEmpty()) << error.toStdString();
        QTextDocument document;
        document.setHtml(page);
        const QString text = document.toPlainText();
        for (const QString& caption : c.shown) {
            QTextDocument one;
            one.setHtml(caption);
            EXPECT_TRUE(text.contains(one.toPlainText())) << caption.toStdString();
        }
        if (QLatin1String(c.language) != QLatin1String("GERMAN")) {
            EXPECT_FALSE(text.contains("Startplatz"));
        }
    }
}

TEST_F(PrintStatistics, TheCommandWritesShowsAndKeepsTheUsersLayouts) {
    flight(1, 45)->setArea("Brauneck");
    flight(2, 4)->setArea("Wank");
    ASSERT_TRUE(test::writeFile(dataDir() + "out3.xsl", "changed by the user"));
    ui.choices = {1, 1};
    window->show();
    const QString caption = window->windowTitle();
    window->runCommand("Print");
    ASSERT_EQ(ui.offers.size(), 2);
    EXPECT_EQ(ui.offers.at(1).choices.size(), 5);
    EXPECT_TRUE(QFile::exists(dataDir() + "out.xsl"));
    EXPECT_EQ(readAll(dataDir() + "out3.xsl"), "changed by the user");
    const QList<DlgHtml*> shown = window->findChildren<DlgHtml*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(window->windowTitle(), caption);
    QCoreApplication::processEvents();
    const QImage grab = shown.first()->grab().toImage();
    if (qEnvironmentVariableIsSet("VS_GRAB_DIR"))
        grab.save(qEnvironmentVariable("VS_GRAB_DIR") + "/print_window.png");
    delete shown.first();
    EXPECT_EQ(window->windowTitle(), caption);

    // The pages (as the compact list) keep the 45-minute flight only; no flight left shows the
    // message.
    ui.choices = {1, 5};
    window->runCommand("Print");
    ASSERT_EQ(window->findChildren<DlgHtml*>().size(), 1);
    const QByteArray compact = readAll(window->findChildren<DlgHtml*>().first()->shownPath());
    EXPECT_TRUE(compact.contains("Brauneck"));
    EXPECT_FALSE(compact.contains("Wank"));
    qDeleteAll(window->findChildren<DlgHtml*>());
    ui.boxes.clear();
    flight(3, 2);
    ui.choices = {1, 3};
    window->runCommand("Print");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.at(0).text, pdbTxt(10058));
}

TEST_F(PrintStatistics, ThePrintTestShowsThePageAgainWhileAskedTo) {
    flight(1, 45)->setArea("Brauneck");
    runFlags().printTrace = true;
    ui.choices = {1, 1};
    ui.answers = {mb::kIdYes, mb::kIdNo};
    window->runCommand("Print");
    runFlags().printTrace = false;
    EXPECT_EQ(window->findChildren<DlgHtml*>().size(), 2);
    EXPECT_TRUE(ui.answers.empty());
    qDeleteAll(window->findChildren<DlgHtml*>());
}

// The printout shows the numbers the flight list shows, also for two flights of one day and
// take-off time, which the logbook orders among themselves as it likes.
TEST_F(PrintStatistics, EachRowCarriesTheFlightsOwnNumber) {
    const QStringList wings = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int i = 0; i < wings.size(); ++i) {
        auto f = Flight::create();
        f->setFlightDate(QDate(2024, 5, i < 2 ? 1 : 2));
        f->setTimeStart("10:00");
        f->setTimeLand(QTime(10, 30 + i).toString("hh:mm"));
        f->setMinutes(30 + i);
        f->setId(f->flightDate().toString("yyyyMMdd") + "1000" + f->timeLand().remove(':'));
        f->setWing(wings[i]);
        ASSERT_GT(logbook->addFlight(f, false, 0, true, true), 0);
    }
    ui.choices = {1, 1};
    window->runCommand("Print");
    const QList<DlgHtml*> shown = window->findChildren<DlgHtml*>();
    ASSERT_EQ(shown.size(), 1);
    const QString page = QString::fromUtf8(readAll(shown.first()->shownPath()));
    int rows = 0;
    for (const QString& row : page.split("<tr>")) {
        for (const FlightPtr& f : logbook->flights()) {
            if (!row.contains("<td>" + f->wing() + "</td>")) continue;
            ++rows;
            // The first cell is the number.
            EXPECT_TRUE(row.trimmed().startsWith("<td>" + QString::number(f->index()) + "</td>"))
                << f->wing().toStdString() << ": " << row.left(40).toStdString();
        }
    }
    EXPECT_EQ(rows, 4);
    if (qEnvironmentVariableIsSet("VS_GRAB_DIR")) {
        QCoreApplication::processEvents();
        shown.first()->grab().save(qEnvironmentVariable("VS_GRAB_DIR") + "/print_own_numbers.png");
    }
    qDeleteAll(shown);
}

// Nothing of a printout stays: the print file is never written and the page lives in the
// program's temporary folder only while its window is open, also when the print test shows it
// again and again.
TEST_F(PrintStatistics, APrintoutLeavesNoFileBehind) {
    flight(1, 45)->setArea("Brauneck");
    installPrintLayouts(dataDir());
    const QStringList before = QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    runFlags().printTrace = true;
    ui.choices = {1, 1};
    ui.answers = {mb::kIdYes, mb::kIdNo};
    window->runCommand("Print");
    runFlags().printTrace = false;
    const QList<DlgHtml*> shown = window->findChildren<DlgHtml*>();
    ASSERT_EQ(shown.size(), 2);
    QStringList pages;
    for (DlgHtml* dialog : shown) {
        pages << dialog->shownPath();
        EXPECT_TRUE(pages.last().startsWith(tempDirectory())) << pages.last().toStdString();
        EXPECT_TRUE(readAll(pages.last()).contains("Brauneck"));
    }
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    for (DlgHtml* dialog : shown) dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->findChildren<DlgHtml*>().isEmpty());
    for (const QString& page : pages) EXPECT_FALSE(QFile::exists(page)) << page.toStdString();
}

// The page cannot be written into the program's temporary folder: the pilot reads where and
// why, instead of a print command that does nothing.
TEST_F(PrintStatistics, APageThatCannotBeWrittenIsTold) {
    flight(1, 45)->setArea("Brauneck");
    ui.choices = {1, 1};
    {
        test::BlockedTemporaryFolder blocked;
        window->runCommand("Print");
    }
    EXPECT_TRUE(window->findChildren<DlgHtml*>().isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, properPdbTxt(10066));
    const QString prefix = pdbTxt2(99459, "%1", "%2").section("%1", 0, 0);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(prefix + QDir::toNativeSeparators(tempDirectory())))
        << ui.boxes[0].text.toStdString();
    // Written again, the page shows.
    ui.boxes.clear();
    ui.choices = {1, 1};
    window->runCommand("Print");
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(window->findChildren<DlgHtml*>().size(), 1);
    qDeleteAll(window->findChildren<DlgHtml*>());
}

}  // namespace
}  // namespace vs
