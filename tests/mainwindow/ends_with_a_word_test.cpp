// Commands that end as the pilot left them and say what they did: Escape in the question
// which flights to show in Google Earth ends without a box; the KMZ export asked for the
// airspaces says when none lay near the tracks; the import takes every file typed into its
// dialog's name field; Escape on "Show this news again?" leaves the news to come again.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "airspace/airspace.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "mainwindow/system_info.h"
#include "ui/choice_dialog.h"
#include "ui/html_dialog.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"
#include "../ui/ui_test_helpers.h"

namespace vs {
namespace {

// The program's real boxes while it stands: each box that comes up is noted with its text
// and grabbed into "<folder>/<name>_<n>.png", then answered with the key given, which is also
// what the choice of flights gets; the test's recording boxes come back after it.
class RealBoxes {
public:
    RealBoxes(QWidget* owner, UiServices& recording, QString folder, Qt::Key key)
        : recording_(recording), folder_(std::move(folder)) {
        real_.setOwner(owner);
        setUiServices(&real_);
        QObject::connect(&answerer_, &QTimer::timeout, [this, key] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            if (modal == pressed_) {
                // Still up: on a busy machine it came on the screen after the key, which it
                // rightly refused. The key goes again.
                QTest::qWait(200);
                if (pressed_ && pressed_->isVisible()) QTest::keyClick(pressed_.data(), key);
                return;
            }
            if (modal == answered_) return;
            answered_ = modal;
            QTest::qWait(300);  // laid out, painted and read: a box takes no key in its first moments
            if (qobject_cast<QFileDialog*>(modal)) {
                // The file the test names, typed as the pilot types it.
                if (auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    edit->setText(file);
                    QTest::keyClick(edit, Qt::Key_Return);
                }
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                buttons << box->buttons().size();
            } else if (qobject_cast<DlgAuswahl*>(modal)) {
                choices << modal->windowTitle();
            } else {
                return;
            }
            modal->grab().save(folder_ + "/" + name + "_" + QString::number(++shot_) + ".png");
            pressed_ = modal;
            QTest::keyClick(modal, key);
        });
        answerer_.start(100);
    }
    ~RealBoxes() {
        answerer_.stop();
        setUiServices(&recording_);
    }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    QString name = QStringLiteral("box");
    QString file;          // the answer of a file dialog
    QStringList texts;     // the message boxes shown
    QList<int> buttons;    // their number of buttons
    QStringList choices;   // the choices of flights shown

private:
    UiServices& recording_;
    QString folder_;
    QtUiServices real_;
    QTimer answerer_;
    QPointer<QWidget> answered_;
    QPointer<QWidget> pressed_;  // the box the key went to
    int shot_ = 0;
};

class EndsWithAWord : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        setUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        setDefaultProgramQuery([](const QString&) -> std::optional<QString> { return QStringLiteral("marble.desktop"); });
        shots = qEnvironmentVariable("VS_SHOTS");
        if (shots.isEmpty()) shots = scratch.path();
        QDir().mkpath(shots);
    }
    void TearDown() override {
        setDefaultProgramQuery({});
        setUrlOpener({});
        test::WindowFixture::TearDown();
    }
    QStringList opened;
    QTemporaryDir scratch;
    QString shots;
};

// Escape in the choice of flights ends the command; it told "There are no KML files for the
// chosen flights" although each flight had one.
TEST_F(EndsWithAWord, EscapeInTheChoiceOfFlightsForGoogleEarthEndsWithoutABox) {
    window->importFiles({flightFile("2023-07-14.igc", QDate(2023, 7, 14), QTime(10, 0)),
                         flightFile("2023-07-15.igc", QDate(2023, 7, 15), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 2);
    for (const FlightPtr& f : logbook->flights()) ASSERT_FALSE(f->kml().isEmpty());
    window->show();
    window->refreshBrowser();
    {
        RealBoxes boxes(window, ui, shots, Qt::Key_Escape);
        boxes.name = QStringLiteral("google_earth_escape");
        window->runCommand("StartKML");
        EXPECT_EQ(boxes.choices, QStringList{pdbTxt(10055)}) << "the choice of flights came up";
        EXPECT_EQ(boxes.texts, QStringList()) << "no box after Escape";
    }
    EXPECT_TRUE(opened.isEmpty());

    // Chosen, the files are offered; one file in number with its word.
    logbook->flights().removeFirst();
    window->refreshBrowser();
    ui.boxes.clear();
    ui.choices = {1};
    ui.answers = {mb::kIdYes};
    window->runCommand("StartKML");
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(97401)});
    EXPECT_EQ(opened.size(), 1);

    // An empty logbook has no file to show, and says so without asking which flights.
    logbook->flights().clear();
    window->refreshBrowser();
    ui.boxes.clear();
    ui.offers.clear();
    window->runCommand("StartKML");
    EXPECT_TRUE(ui.offers.isEmpty());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12075)});
}

// The KMZ archive asked to hold the airspaces: where none lies near the tracks its box says
// so, in place of a plain "created"; with one near, the archive holds it.
TEST_F(EndsWithAWord, TheKmzExportSaysWhenNoAirspaceLayNearTheTracks) {
    window->importFiles({flightFile("2023-07-14.igc", QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57)});
    ASSERT_EQ(logbook->count(), 1);
    window->refreshBrowser();
    const auto airspace = [this](const QString& name, double lat, double lon) {
        auto a = std::make_shared<Airspace>();
        a->name = name;
        a->setKlasse("CTR");
        a->setFloor("GND");
        a->setCeiling("FL100");
        for (const auto& [dLat, dLon] : {std::pair{-0.02, -0.02}, {-0.02, 0.03}, {0.02, 0.03}, {0.02, -0.02}})
            a->addPoint(std::make_shared<AirspacePoint>(lat + dLat, lon + dLon));
        places->locations.append(a);
    };
    airspace("Far away", 45.0, 7.0);
    const QString archive = program.path() + "tour.kmz";
    const QString unpacked = program.path() + "tour.kml";
    const auto exportAsked = [&] {
        QFile::remove(archive);
        ui.boxes.clear();
        ui.fileNames = {archive};
        ui.choices = {1};
        ui.answers = {mb::kIdYes};  // the airspaces as well
        window->runCommand("ExportAsKML");
        EXPECT_TRUE(unzipSingleFile(archive, unpacked));
        QFile file(unpacked);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    QString kml = exportAsked();
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt(12098), pdbTxt1(97400, archive)}));
    EXPECT_FALSE(kml.contains("Far away"));
    {
        // As the pilot reads it: the question answered with Return (Yes), then the report.
        window->show();
        QFile::remove(archive);
        ui.fileNames = {archive};
        ui.choices = {1};
        RealBoxes boxes(window, ui, shots, Qt::Key_Return);
        boxes.name = QStringLiteral("kmz_without_airspaces");
        boxes.file = archive;
        window->runCommand("ExportAsKML");
        EXPECT_EQ(boxes.texts, QStringList({pdbTxt(12098), pdbTxt1(97400, archive)}));
    }

    airspace("Hausberg", 47.69, 11.58);
    kml = exportAsked();
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt(12098), pdbTxt1(12099, archive)}));
    EXPECT_TRUE(kml.contains("Hausberg"));
    EXPECT_FALSE(kml.contains("Far away"));
}

// Two files typed into the import dialog's name field, the first in quotes as Qt writes it
// after a click in the list and the second typed after it: both are imported. Qt's dialog
// took the first and dropped the second without a word.
TEST_F(EndsWithAWord, EveryFileTypedIntoTheImportDialogIsImported) {
    const QString first = flightFile("first.igc", QDate(2023, 7, 14), QTime(10, 0));
    const QString second = flightFile("second.igc", QDate(2023, 7, 15), QTime(10, 0));
    currentConfig()->igcAutoImport = false;  // the files are chosen in the dialog
    currentConfig()->igcPath = QFileInfo(first).absolutePath();
    window->show();
    QString shown;
    test::whenShown<QFileDialog>([&shown](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        shown = dialog.directory().absolutePath();
        QTest::qWait(200);  // the folder read
        edit->setFocus();
        edit->setText(QStringLiteral("\"first.igc\" second.igc"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    window->runCommand("ImportIGCs");
    EXPECT_EQ(shown, QFileInfo(first).absolutePath());
    QStringList imported;
    for (const FlightPtr& f : logbook->flights()) imported << f->flightDate().toString(Qt::ISODate);
    imported.sort();
    EXPECT_EQ(imported, QStringList({"2023-07-14", "2023-07-15"}));
}

// The news shown once after an update asks whether to show it again: Escape (or the box's
// close) is no answer and leaves the news to come at the next start, where it was taken as
// No and the news went for good. No still puts it away.
TEST_F(EndsWithAWord, EscapeOnShowTheNewsAgainLeavesItToComeAgain) {
    const QString log = programFolder() + "whatsnew.htm";
    ASSERT_TRUE(test::writeFile(log, "<p>Neu in dieser Version</p>"));
    window->show();
    const auto readAndClose = [this] {
        for (DlgHtml* d : window->findChildren<DlgHtml*>())
            if (d->isVisible()) d->close();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    {
        RealBoxes boxes(window, ui, shots, Qt::Key_Escape);
        boxes.name = QStringLiteral("news_again_escape");
        ASSERT_TRUE(changeLog(window));
        readAndClose();
        EXPECT_EQ(boxes.texts, QStringList{pdbTxt(12188)});
        EXPECT_EQ(boxes.buttons, QList<int>{3}) << "Yes, No and Cancel";
    }
    EXPECT_TRUE(QFileInfo::exists(log)) << "shown again at the next start";
    EXPECT_TRUE(changeLog(window)) << "and it comes again";
    ui.answers = {mb::kIdNo};
    readAndClose();
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_FALSE(changeLog(window));
}

}  // namespace
}  // namespace vs
