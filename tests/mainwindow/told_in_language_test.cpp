// What the program says, in the pilot's language and about what happened: the merge report's
// flight rows, a synchronisation that had nothing to copy, the archive's path in the ZIP and
// KMZ progress windows, and the country choice of the places window.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "../ui/ui_test_helpers.h"
#include "dialogs/import/sync_dialogs.h"
#include "dialogs/settings/country_code_dialog.h"
#include "foundation/icons_choice.h"
#include "foundation/named_globals.h"
#include "foundation/whole_file.h"
#include "logbook/logbook_sync.h"
#include "places_window_fixture.h"
#include "ui/html_dialog.h"
#include "windows/placeviews/location_list_adapter.h"
#include "wiring/dialog_wiring.h"

namespace vs {
namespace {

class ToldInLanguage : public test::PlacesWindowFixture {
protected:
    void afterPlacesClosed() override {
        window->switchToLanguage("ENGLISH");
        setConstants();
    }
    // The switch as the menu runs it.
    void switchTo(const char* language) {
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        setConstants();
        QCoreApplication::processEvents();
    }
    // The flights' logbook saved as the pilot left it.
    void saved() {
        ASSERT_TRUE(logbook->writeToFile({}, false));
        window->setChange(false);
    }
    // The text of the report windows open now, and the windows closed.
    static QString reportsShown() {
        QString text;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QList<DlgHtml*> reports = w->findChildren<DlgHtml*>();
            if (auto* own = qobject_cast<DlgHtml*>(w)) reports.append(own);
            for (DlgHtml* report : reports) {
                QTextDocument page;
                page.setHtml(QString::fromUtf8(file2String(report->shownPath())));
                text += page.toPlainText() + QLatin1Char('\n');
                report->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return text;
    }
};

// File › Open of another logbook of the data folder, "Take its flights into the open logbook":
// the report's row of each flight reads in the pilot's language.
TEST_F(ToldInLanguage, TheMergeReportsRowsSpeakThePilotsLanguage) {
    addFlight(QDate(2023, 1, 1));
    saved();
    const LogbuchPtr other = Logbuch::create();
    other->setActualPath(data("Fremd.XML"));
    const FlightPtr theirs = Flight::create();
    theirs->setFlightDate(QDate(2023, 6, 2));
    theirs->setTimeStart("12:10");
    theirs->setTimeLand("13:40");
    theirs->setId("20230602121013");
    theirs->setArea("Wank");
    theirs->setXcPunkte(18.71);
    theirs->setXcKm(12.48);
    theirs->setMaxA1(603);
    theirs->setUeberhoehung(345);
    other->addFlight(theirs, false, 0, true, true);
    ASSERT_TRUE(other->writeToFile({}, false));
    QDir().mkpath(data("Fremd"));

    const struct {
        const char* language;
        const char* row;
        QStringList foreign;
    } cases[] = {
        {"ENGLISH", "18.71 XC points, 12.48 km, max. 603 MSL, 345 m above take-off", {"XC-Punkte", "\u00DCBH", "ALT "}},
        {"GERMAN", "18.71 XC-Punkte, 12.48km, ALT 603 MSL, \u00DCBH 345 m", {"XC points", "above take-off"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        // The list of logbooks first, to find the other one's entry in it.
        ui.offers.clear();
        ui.choices = {0};
        window->runCommand("Open");
        ASSERT_FALSE(ui.offers.isEmpty());
        const qsizetype entry = ui.offers.first().choices.indexOf(
            QRegularExpression(QStringLiteral("^Fremd\\b.*"), QRegularExpression::CaseInsensitiveOption));
        ASSERT_GE(entry, 0) << ui.offers.first().choices.join(" | ").toStdString();
        ui.choices = {int(entry) + 1, 2};
        window->runCommand("Open");
        const QString report = reportsShown();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.row))) << report.toStdString();
        for (const QString& word : c.foreign) EXPECT_FALSE(report.contains(word)) << word.toStdString();
        window->setChange(false);
    }
}

// File › Synchronise…, the cloud folder: the first time copies the logbook there and says so;
// the next finds nothing to copy and says that, in the pilot's language.
TEST_F(ToldInLanguage, ASynchronisationWithNothingToCopySaysSo) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/Dropbox"));
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    setConstants();
    setSyncDifferenceDialog([](QList<SyncDifference>&, const QString&) { return true; });
    const auto synchronise = [this] {
        test::whenShown<DlgSync3>([](DlgSync3& d) {
            auto* cloud = d.findChild<QPushButton*>(QStringLiteral("pshDropbox"));
            ASSERT_TRUE(cloud && cloud->isEnabled());
            cloud->click();
        });
        window->runCommand("Sync");
    };

    addFlight(QDate(2024, 5, 1))->setIgc("2024-05-01.igc");
    ASSERT_TRUE(test::writeFile(data("Flugbuch/2024-05-01.igc"), test::igcFlight(QDate(2024, 5, 1), QTime(10, 0), 47.6, 11.5)));
    saved();
    synchronise();
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Dropbox/Volatiscriptor/DATA/Flugbuch.XML"));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt1(12207, data("SYNC.LOG")));

    const struct {
        const char* language;
        const char* said;
    } cases[] = {
        {"ENGLISH", "Synchronisation done: no file needed copying."},
        {"GERMAN", "Synchronisation beendet: keine Datei musste kopiert werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        ui.boxes.clear();
        synchronise();
        ASSERT_EQ(ui.boxes.size(), 1) << ui.boxTexts().join(" | ").toStdString();
        EXPECT_EQ(ui.boxes.first().text.toStdString(), c.said);
        EXPECT_EQ(ui.boxes.first().caption, pdbTxt(12208));
    }

    setSyncDifferenceDialog({});
    qputenv("HOME", homeBefore);
    setConstants();
}

// File › Export as ZIP and as KMZ: the progress window names the archive by its path as it
// is, not in capitals, which on this system would name a path that does not exist.
TEST_F(ToldInLanguage, TheArchivesProgressShowsItsPathAsItIs) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    saved();
    const QString folder = program.path() + "Sicherungen/";
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* command;
        const char* file;
    } exports[] = {{"ExportAsZIP", "Fl\u00FCge-Mai.zip"}, {"ExportAsKML", "Fl\u00FCge-Mai.kmz"}};
    for (const char* language : {"ENGLISH", "GERMAN"}) {
        switchTo(language);
        for (const auto& e : exports) {
            SCOPED_TRACE(std::string(language) + " " + e.command);
            const QString archive = folder + QString::fromUtf8(e.file);
            QFile::remove(archive);
            ui.progressSpecs.clear();
            ui.fileNames = {archive};
            ui.choices = {1};
            window->runCommand(QLatin1String(e.command));
            ASSERT_TRUE(QFileInfo::exists(archive));
            QStringList archiveLines;
            for (const ProgressSpec& spec : std::as_const(ui.progressSpecs))
                if (spec.lines.value(0) == pdbTxt(20009)) archiveLines << spec.lines.value(1);
            EXPECT_EQ(archiveLines, QStringList{archive + " -"});
        }
    }
}

// Places › Choose the country code… on a place coded GER: the choice opens on its country,
// offers countries only (no entry with empty brackets), and OK does what was chosen, or says
// why it changes nothing.
TEST_F(ToldInLanguage, TheCountryChoiceOpensOnThePlacesCountryAndOkDoesWhatWasChosen) {
    installDialogs();  // as the program does at start
    const QString path = program.path() + "incoming/wank.cup";
    ASSERT_TRUE(test::writeFile(path, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                      "\"Wank\",\"WANK\",GER,4730.000N,01108.000E,1780.0m,1,,,,\r\n"
                                      "\"Koessen\",\"KOES\",AUT,4739.600N,01224.000E,930.0m,1,,,,\r\n"));
    DlgLocations* d = openPlaceFile(path, false);
    ASSERT_TRUE(d);
    d->show();
    LocationListAdapter* adapter = d->mainListAdapter();
    int wankRow = 0;
    for (int row = 1; row <= 2; ++row)
        if (adapter->getItemValue(row) && adapter->getItemValue(row)->name == "Wank") wankRow = row;
    ASSERT_GT(wankRow, 0);
    const LocationPtr wank = adapter->getItemValue(wankRow);
    ASSERT_EQ(wank->countryCode, "GER");

    const struct {
        const char* language;
        const char* germany;
        const char* austria;
    } cases[] = {{"ENGLISH", "Germany  (GER)", "Austria  (AUT)"}, {"GERMAN", "Deutschland  (GER)", "\u00D6sterreich  (AUT)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switchTo(c.language);
        wank->countryCode = "GER";
        adapter->setCurrentItemNo(wankRow);
        adapter->clearSelection();
        adapter->selectItem(wankRow);

        // Opened on Germany, and OK as it stands: the place is German already, and is told so.
        QString preselected;
        QStringList emptyBrackets;
        ui.boxes.clear();
        test::whenShown<DlgSetCountryCode>([&](DlgSetCountryCode& chooser) {
            if (QListWidgetItem* current = chooser.list()->currentItem()) preselected = current->text();
            for (int i = 0; i < chooser.list()->count(); ++i)
                if (chooser.list()->item(i)->text().contains("()")) emptyBrackets << chooser.list()->item(i)->text();
            test::press(chooser, QDialogButtonBox::Ok);
        });
        d->runCommand(QStringLiteral("SetCountryCode"));
        EXPECT_EQ(preselected.toStdString(), QString::fromUtf8(c.germany).toStdString());
        EXPECT_EQ(emptyBrackets.join(" | ").toStdString(), "");
        EXPECT_EQ(wank->countryCode, "GER");
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes.first().text, pdbTxt1(99783, "GER"));

        // A filter that hides every country: OK asks for one and the choice stays open; then
        // Austria chosen, and OK gives it to the place.
        ui.boxes.clear();
        bool stayedOpen = false;
        test::whenShown<DlgSetCountryCode>([&](DlgSetCountryCode& chooser) {
            chooser.filterEdit()->setText("zzzz");
            test::press(chooser, QDialogButtonBox::Ok);
            stayedOpen = chooser.isVisible();
            chooser.filterEdit()->clear();
            const QList<QListWidgetItem*> austria =
                chooser.list()->findItems(QString::fromUtf8(c.austria), Qt::MatchExactly);
            if (austria.size() == 1) chooser.list()->setCurrentItem(austria.first());
            test::press(chooser, QDialogButtonBox::Ok);
        });
        d->runCommand(QStringLiteral("SetCountryCode"));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(99784)});
        EXPECT_EQ(wank->countryCode, "AUT");
        EXPECT_TRUE(d->listUnsaved());
    }
}

}  // namespace
}  // namespace vs
