// What the pilot reads names things as they are: logbooks by their files' names and one flight
// as one, small logbooks in kilobytes, the files a merged flight came without, the track of
// the flight waiting on the clipboard as its own; the French choice of the country codes in
// words that fit codes; the receiver test's and the country choice's titles whole, the test's
// instructions in its window; the chart and the map window told apart by their titles; and
// the help opened (and printed) in the pilot's language alone.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/application.h"
#include "dialogs/settings/country_code_dialog.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "mainwindow/flight_windows.h"
#include "document/logbook_files.h"
#include "ui/gui_utilities.h"
#include "ui/html_dialog.h"
#include "ui/menus/menu_object.h"
#include "ui/qt_ui_services.h"
#include "../ui/ui_test_helpers.h"
#include "windows/editors/baro_window.h"
#include "wiring/instrument_wiring.h"
#include "places_window_fixture.h"

namespace vs {
namespace {

constexpr int kTextCodesOnlyMissing = 97711;
constexpr int kTextKilobytes = 97717;
constexpr int kTextAddedWithoutFile = 97718;
constexpr int kTextCutFlightsFile = 97720;
constexpr int kTextReceiverNote = 97721;

class WordsRead : public test::PlacesWindowFixture {
protected:
    // A logbook of the data folder with flights of those days, its flight folder beside it.
    void logbookFile(const QString& name, int flights) {
        auto book = Logbuch::create();
        for (int day = 1; day <= flights; ++day) {
            auto f = Flight::create();
            f->setFlightDate(QDate(2022, 6, day));
            f->setTimeStart("10:00");
            f->setTimeLand("11:00");
            f->setId(QStringLiteral("202206%1").arg(day, 2, 10, QLatin1Char('0')) + "10001100");
            book->addFlight(f, false, 0, true, true);
        }
        ASSERT_TRUE(book->writeToFile(data(name + ".XML"), false));
        QDir().mkpath(data(name));
    }
    static QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The shown modal window, handed to the check once it is up, then closed.
    static void whileModal(const std::function<void(QWidget*)>& check) {
        QTimer::singleShot(0, [check] {
            QWidget* modal = QApplication::activeModalWidget();
            check(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
    }
};

// File > Open lists the logbooks as their files name them, one flight as one, a small one in
// kilobytes; the question about the one chosen names it so too; so does the question before a
// Save As over an existing file.
TEST_F(WordsRead, LogbooksAreNamedAsTheirFilesAre) {
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    ui.choices = {1};
    window->runCommand("SaveForced");
    ASSERT_NO_FATAL_FAILURE(logbookFile("Zweit", 1));
    ASSERT_NO_FATAL_FAILURE(logbookFile("JahrKopie", 2));
    ui.offers.clear();
    ui.choices = {0};
    window->runCommand("Open");
    ASSERT_FALSE(ui.offers.isEmpty());
    const QStringList listed = ui.offers[0].choices;
    const auto entry = [&](const QString& name) {
        for (const QString& c : listed)
            if (c.startsWith(name + " (")) return c;
        return QString();
    };
    EXPECT_TRUE(entry("Zweit").startsWith("Zweit (1 " + pdbTxt(10043) + ", ")) << listed.join(" | ").toStdString();
    EXPECT_TRUE(entry("Zweit").endsWith(" " + pdbTxt(kTextKilobytes) + ")")) << entry("Zweit").toStdString();
    EXPECT_TRUE(entry("JahrKopie").startsWith("JahrKopie (2 " + pdbTxt(10044) + ", ")) << listed.join(" | ").toStdString();
    for (const QString& c : listed) EXPECT_FALSE(c.contains(" 0 " + pdbTxt(98903))) << c.toStdString();

    // Chosen while the open logbook has flights: open it or take its flights?
    ui.offers.clear();
    ui.choices = {static_cast<int>(listed.indexOf(entry("Zweit"))) + 1, 0};
    window->runCommand("Open");
    ASSERT_EQ(ui.offers.size(), 2);
    EXPECT_EQ(ui.offers[1].prompt, properPdbTxt(10038) + " Zweit");

    // Save As onto "Years.XML", which exists.
    ASSERT_NO_FATAL_FAILURE(logbookFile("Years", 1));
    ui.boxes.clear();
    ui.fileNames = {data("Years.XML")};
    ui.answers = {mb::kIdNo};
    ui.choices = {0};
    window->runCommand("SaveAs");
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(10074, "Years"));
}

// A flight taken from another logbook whose track was not found but whose KML came along: the
// report names the file that is missing, not "its files".
TEST_F(WordsRead, TheMergeReportNamesTheFileThatWasNotFound) {
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    ui.choices = {1};
    window->runCommand("SaveForced");
    const QString elsewhere = program.path() + "elsewhere/";
    auto other = Logbuch::create();
    auto f = Flight::create();
    f->setFlightDate(QDate(2022, 6, 1));
    f->setTimeStart("10:00");
    f->setTimeLand("11:00");
    f->setId("2022060110001100");
    f->setIgc("b.IGC");
    f->setKml("b.KML");
    other->addFlight(f, false, 0, true, true);
    ASSERT_TRUE(other->writeToFile(elsewhere + "Other.XML", false));
    ASSERT_TRUE(test::writeFile(elsewhere + "Other/b.KML", "<kml/>"));
    ui.fileNames = {elsewhere + "Other.XML"};
    ui.choices = {static_cast<int>(listLogbooks(dataDir()).size()) + 1, 2};  // another file; take its flights
    window->runCommand("Open");
    ASSERT_EQ(mainLogbuch()->count(), 2);
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch/b.KML"))) << "the KML came along";
    QString shown;
    for (DlgHtml* page : window->findChildren<DlgHtml*>())
        if (page->isVisible()) shown = read(page->shownPath());
    EXPECT_TRUE(shown.contains(pdbTxt1(kTextAddedWithoutFile, "b.IGC").toHtmlEscaped())) << shown.toStdString();
    EXPECT_FALSE(shown.contains("b.KML")) << "the KML is no missing file";
    for (DlgHtml* page : window->findChildren<DlgHtml*>()) delete page;
}

// The cut flight's track imported again while the flight waits on the clipboard: the question
// names the file as that flight's, not as one that belongs to no flight.
TEST_F(WordsRead, TheCutFlightsTrackIsNamedAsItsOwn) {
    const QString track = flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0));
    window->drop({track}, false);
    ASSERT_EQ(logbook->count(), 1);
    ui.choices = {1};
    window->runCommand("SaveForced");
    listPane()->gotoFlight(logbook->getFlight(1));
    window->runCommand("pshFlugAusschneiden");
    ASSERT_EQ(logbook->count(), 0);
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->drop({track}, false);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(kTextCutFlightsFile))) << ui.boxes[0].text.toStdString();
}

// Data > Determine country codes: "only where missing" in the words of codes, in French not the
// altitudes' feminine "elles".
TEST_F(WordsRead, TheCountryCodesChoiceSpeaksOfCodes) {
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    for (const char* language : {"FRENCH", "GERMAN", "ENGLISH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QLatin1String(language));
        ui.offers.clear();
        ui.choices = {0};
        d->runCommand(QStringLiteral("RefreshCountryCodes"));
        ASSERT_EQ(ui.offers.size(), 1);
        EXPECT_EQ(ui.offers[0].choices.value(0), pdbTxt(kTextCodesOnlyMissing));
        if (QLatin1String(language) == QLatin1String("FRENCH")) {
            EXPECT_EQ(ui.offers[0].choices.value(0), QString::fromUtf8("Seulement là où ils manquent"));
        }
    }
}

// The XC planner's entry of the Edit menu and its tip name it in the pilot's language, not by
// the program's inner name; a box that asks nothing offers to stop showing it, a question to
// stop asking it.
TEST_F(WordsRead, TheXcPlannerIsNamedAndANoticeIsNoQuestion) {
    for (const char* language : {"FRENCH", "GERMAN", "ENGLISH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QLatin1String(language));
        QAction* planner = nullptr;
        for (const auto& [name, number] : window->menu()->itemList())
            if (name.compare(QLatin1String("pshROZuriziz"), Qt::CaseInsensitive) == 0) planner = window->menu()->action(number);
        ASSERT_TRUE(planner);
        EXPECT_EQ(planner->text().remove('&'), pdbTxt(40636).remove('&'));
        EXPECT_FALSE(planner->text().contains("ROZ"));
        EXPECT_FALSE(planner->toolTip().contains("ROZ"));
    }
    QtUiServices real;
    real.setOwner(window);
    setUiServices(&real);
    QStringList ticks;
    for (const int style : {mb::kOk, mb::kYesNo}) {
        test::whenShown<QMessageBox>([&ticks](QMessageBox& box) {
            ticks << (box.checkBox() ? box.checkBox()->text() : QString());
            box.button(box.buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
        });
        askWithDontShowAgain(QStringLiteral("Probe"), QStringLiteral("Probe"), style, mb::kIdOk, QStringLiteral("probe"));
    }
    setUiServices(&ui);
    EXPECT_EQ(ticks, QStringList({pdbTxt(99180), pdbTxt(90001)}));
}

// The receiver test's window is titled by its name, its instructions in the window; the
// country choice's title fits its window; in each language.
TEST_F(WordsRead, TitlesFitTheirWindowsAndInstructionsStandInTheWindow) {
    installReadDevice(*window);
    installCountryCodeDialog();
    window->show();
    window->runCommand("EditLocations");
    DlgLocations* places = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(places);
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QLatin1String(language));
        bool seen = false;
        whileModal([&](QWidget* modal) {
            ASSERT_TRUE(modal);
            seen = true;
            EXPECT_EQ(modal->windowTitle(), pdbTxt(40381));
            EXPECT_LE(titleBarWidth(*modal), modal->width()) << modal->windowTitle().toStdString();
            auto* note = modal->findChild<QLabel*>(QStringLiteral("RECEIVERTESTNOTE"));
            ASSERT_TRUE(note);
            EXPECT_EQ(note->text(), pdbTxt(kTextReceiverNote));
            EXPECT_TRUE(note->isVisible());
        });
        window->runCommand("ReceiverTest");
        EXPECT_TRUE(seen);

        seen = false;
        whileModal([&](QWidget* modal) {
            ASSERT_TRUE(modal);
            seen = true;
            EXPECT_EQ(modal->windowTitle(), pdbTxt(14127));
            EXPECT_LE(titleBarWidth(*modal), modal->width()) << modal->windowTitle().toStdString();
        });
        places->runCommand(QStringLiteral("SetCountryCode"));
        EXPECT_TRUE(seen);
    }
}

// The chart window and the map window of a flight carry titles of their own.
TEST_F(WordsRead, TheChartAndTheMapWindowAreToldApartByTheirTitles) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->getFlight(1);
    showBaro(*window, flight, false, false);
    showBaro(*window, flight, true, false);
    BaroWindow* chart = BaroWindow::instance(false);
    BaroWindow* map = BaroWindow::instance(true);
    ASSERT_TRUE(chart && map);
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QLatin1String(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_NE(chart->windowTitle(), map->windowTitle());
        EXPECT_EQ(chart->windowTitle(), pdbTxt(103) + ": " + BaroWindow::captionOf(*flight));
        EXPECT_EQ(map->windowTitle(), pdbTxt(104) + ": " + BaroWindow::captionOf(*flight));
    }
    delete chart;
    delete map;
}

// ? > Help opens the pilot's language alone, so that printing it prints that language, with
// the links to the other languages' pages.
TEST_F(WordsRead, TheHelpShowsAndPrintsThePilotsLanguageAlone) {
    QFile page(QStringLiteral(VS_SOURCE_DIR "/../resources/help/LB.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    ASSERT_TRUE(test::writeFile(helpFilePath(), page.readAll()));
    window->show();
    const struct {
        const char* language;
        const char* own;
        QStringList others;
    } cases[] = {{"GERMAN", "de", {"en", "fr"}}, {"ENGLISH", "en", {"de", "fr"}}, {"FRENCH", "fr", {"de", "en"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->switchToLanguage(QLatin1String(c.language));
        window->runCommand("Help");
        DlgHtml* help = nullptr;
        for (DlgHtml* d : window->findChildren<DlgHtml*>())
            if (d->isVisible()) help = d;
        ASSERT_TRUE(help);
        const QString shownPath = help->shownPath();
        EXPECT_TRUE(shownPath.endsWith(QStringLiteral("#") + QLatin1String(c.own))) << shownPath.toStdString();
        const QString html = read(shownPath.section('#', 0, 0));
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"") + QLatin1String(c.own) + "\"")) << shownPath.toStdString();
        for (const QString& other : c.others) {
            EXPECT_FALSE(html.contains("<h2 id=\"" + other + "\"")) << other.toStdString();
            EXPECT_TRUE(html.contains("href=\"help-" + other + ".html#" + other + "\"")) << other.toStdString();
        }
        delete help;
    }
    window->switchToLanguage(QStringLiteral("ENGLISH"));
}

}  // namespace
}  // namespace vs
