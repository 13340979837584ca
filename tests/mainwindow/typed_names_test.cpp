// Names typed into the program's own save dialog: a new logbook is made under the name as
// typed or refused with a word why, and a logbook's ZIP archive finds the archive of that name
// whatever the letter case of its ending. Save As and the exports of the logbook and of the
// places window write a name as typed, dots, hyphens and the letter case of its ending kept;
// only a missing ending is added.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "foundation/texts.h"
#include "ui/choice_dialog.h"
#include "ui/qt_ui_services.h"
#include "app/config.h"
#include "dialogs/places/dlg_locations.h"
#include "places_window_fixture.h"
#include "window_fixture.h"

namespace vs {
namespace {

// Answers the real dialogs as they come up: each save dialog takes the next name (none left:
// cancelled); each box keeps its text and takes the next answer (none left: Yes, or its one
// button); a choice takes its preselected entry. With VS_SHOTS set, each box is grabbed there.
class Answerer {
public:
    Answerer(QString shot, QStringList names, QList<QMessageBox::StandardButton> answers)
        : shot_(std::move(shot)), names_(std::move(names)), answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    QStringList boxes;
    QStringList proposed;  // what each file dialog offered
    int saveDialogs = 0;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answered_.contains(modal)) return;
        answered_.append(modal);
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            ++saveDialogs;
            if (names_.isEmpty()) {
                QTimer::singleShot(0, files, &QFileDialog::reject);
                return;
            }
            // An empty name takes the name the dialog offers.
            const QString name = names_.takeFirst();
            proposed << files->selectedFiles().value(0);
            if (!name.isEmpty()) files->selectFile(name);
            // As the Save button does it.
            QTimer::singleShot(0, files, [files] { QMetaObject::invokeMethod(files, "accept"); });
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            const QString shots = qEnvironmentVariable("VS_SHOTS");
            if (!shots.isEmpty()) box->grab().save(shots + QStringLiteral("/%1_%2.png").arg(shot_).arg(boxes.size()));
            QAbstractButton* button = answers_.isEmpty() ? nullptr : box->button(answers_.takeFirst());
            if (!button) button = box->button(QMessageBox::Yes);
            if (!button) button = box->buttons().value(0);
            QTimer::singleShot(0, button, &QAbstractButton::click);
        } else if (auto* choice = qobject_cast<DlgAuswahl*>(modal)) {
            QTimer::singleShot(0, choice, [choice] { choice->pshOk(); });
        }
    }

    QString shot_;
    QStringList names_;
    QList<QMessageBox::StandardButton> answers_;
    QList<QPointer<QWidget>> answered_;
    QTimer timer_;
};

class TypedNames : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        setUiServices(&real);
    }
    void TearDown() override {
        setUiServices(&ui);
        test::WindowFixture::TearDown();
    }
    QStringList dataFiles() const {
        return QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QtUiServices real;
};

// "Tour.2023.XML" is the logbook Tour.2023, not Tour; a name with nothing before the ending
// or one that begins with a dot is refused by name and the dialog comes back.
TEST_F(TypedNames, ANewLogbookTakesTheNameAsTypedOrSaysWhyNot) {
    const QStringList before = dataFiles();
    const QStringList refused = {"..XML", ".XML", ".Tour.XML"};
    {
        Answerer refusing("new_logbook_refused", refused, {});
        window->runCommand("New");
        EXPECT_EQ(refusing.saveDialogs, 4);  // the last one cancelled
        QStringList expected;
        for (const QString& name : refused) expected << pdbTxt1(99080, name);
        EXPECT_EQ(refusing.boxes, expected) << refusing.boxes.join(" | ").toStdString();
    }
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(mainLogbuch(), logbook);

    for (const QString& typed : {QString("Tour.2023.XML"), QString("Alpen.2024")}) {
        SCOPED_TRACE(typed.toStdString());
        const QString name = typed.endsWith(".XML") ? typed.chopped(4) : typed;
        Answerer creating("new_logbook_created", {typed}, {});
        window->runCommand("New");
        EXPECT_TRUE(creating.boxes.isEmpty()) << creating.boxes.join(" | ").toStdString();
        EXPECT_EQ(mainLogbuch()->actualPath(), data(name + ".XML"));
        EXPECT_TRUE(QFileInfo(data(name)).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(data("Tour.XML")));
    EXPECT_FALSE(QFileInfo::exists(data("Alpen.XML")));
}

// An archive "Book.ZIP" is the one the pilot means by "Book" or "Book.zip": asked about once,
// and replaced on Yes; no second archive appears beside it.
TEST_F(TypedNames, TheZipExportSeesAnArchiveWhateverTheCaseOfItsEnding) {
    addFlight(QDate(2023, 5, 1), true);
    window->refreshBrowser();
    const QString archive = program.path() + "Book.ZIP";
    ASSERT_TRUE(test::writeFile(archive, "the pilot's old archive"));
    const QStringList folderBefore = QDir(program.path()).entryList(QDir::Files);

    {
        // No keeps it as it was.
        Answerer no("zip_kept", {program.path() + "Book.zip"}, {QMessageBox::No});
        window->runCommand("ExportAsZIP");
        EXPECT_EQ(no.boxes, QStringList({pdbTxt1(10074, archive)})) << no.boxes.join(" | ").toStdString();
        EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), folderBefore);
        EXPECT_EQ(QFile(archive).size(), qint64(sizeof("the pilot's old archive") - 1));
    }
    {
        // Yes replaces it, under its own name.
        Answerer yes("zip_replaced", {program.path() + "Book"}, {QMessageBox::Yes});
        window->runCommand("ExportAsZIP");
        ASSERT_EQ(yes.boxes.size(), 2) << yes.boxes.join(" | ").toStdString();
        EXPECT_EQ(yes.boxes.first(), pdbTxt1(10074, archive));
        EXPECT_TRUE(yes.boxes.last().endsWith(": " + archive)) << yes.boxes.last().toStdString();
        EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), folderBefore);
    }
    QFile written(archive);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(4) == QByteArray("PK\x03\x04", 4)) << "a ZIP archive now";
}

// Save As, the logbook's export, its ZIP and the CSV list of flights: "Tour.2023" is no name
// with the ending ".2023".
TEST_F(TypedNames, SaveAsAndTheLogbookExportsWriteTheNameAsTyped) {
    addFlight(QDate(2023, 5, 1), true);
    window->refreshBrowser();
    const QString out = program.path();
    const struct {
        const char* command;
        QString typed;
        QString written;
        QString notWritten;
    } cases[] = {
        {"ExportAs", out + "Export.2023", out + "Export.2023.XML", out + "Export.XML"},
        {"ExportAs", out + "Export-Ost.xml", out + "Export-Ost.xml", out + "Export-Ost.XML"},
        {"ExportAsZIP", out + "Archiv.2023", out + "Archiv.2023.zip", out + "Archiv.zip"},
        {"ExportAsCSV", out + "Liste.2023", out + "Liste.2023.csv", out + "Liste.csv"},
        {"ExportAsCSV", out + "Liste-Ost.CSV", out + "Liste-Ost.CSV", out + "Liste-Ost.csv"},
        {"SaveAs", data("Tour.2023"), data("Tour.2023.XML"), data("Tour.XML")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Answerer answer("typed_" + QFileInfo(c.written).fileName(), {c.typed}, {});
        window->runCommand(QString::fromLatin1(c.command));
        EXPECT_TRUE(QFileInfo::exists(c.written)) << answer.boxes.join(" | ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.notWritten));
        EXPECT_TRUE(answer.boxes.last().contains(c.written)) << answer.boxes.join(" | ").toStdString();
    }
    EXPECT_EQ(mainLogbuch()->actualPath(), data("Tour.2023.XML"));
}

// The places window's exports through the program's own dialogs.
class TypedPlaceNames : public test::PlacesWindowFixture {
protected:
    void SetUp() override {
        test::PlacesWindowFixture::SetUp();
        setUiServices(&real);
    }
    void TearDown() override {
        setUiServices(&ui);
        test::PlacesWindowFixture::TearDown();
    }
    // The places window of a file the main window opened.
    DlgLocations* open(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        window->importFiles({path});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
    // The command with the target of that kind offered first, the name typed (empty: the
    // one offered); what the dialog offered.
    QString exportAs(DlgLocations& d, const char* command, int kind, const QString& typed) {
        currentConfig()->lastLocationExportMode = qint16(kind);
        Answerer answer(QStringLiteral("places_typed"), {typed}, {});
        d.runCommand(QString::fromLatin1(command));
        EXPECT_FALSE(answer.boxes.isEmpty());
        return answer.proposed.value(0);
    }
    QtUiServices real;
};

// A list read from "Airspace-X.txt" is offered and written as "Airspace-X.txt"; "si_clean.TXT"
// and "ownD_saved.XML" are written so, "Tour.2023" gets its ending.
TEST_F(TypedPlaceNames, APlaceExportIsWrittenUnderTheNameAsTyped) {
    const QByteArray square = "DP 47:00:00 N 011:00:00 E\nDP 47:05:00 N 011:00:00 E\nDP 47:05:00 N 011:05:00 E\n";
    DlgLocations* d = open("Airspace-X.txt", "AC D\nAN Innsbruck D\nAL GND\nAH FL95\n" + square +
                                                 "AC CTR\nAN Innsbruck CTR\nAL GND\nAH 6000ft\n" + square);
    ASSERT_TRUE(d);
    constexpr int kAirspaceFile = 10, kXml = 1, kCup = 4;
    const QString offered = exportAs(*d, "SaveAllAsAirspaces", kAirspaceFile, QString());
    EXPECT_EQ(QFileInfo(offered).fileName(), "Airspace-X.txt");
    EXPECT_TRUE(QFileInfo::exists(offered));
    const QString folder = QFileInfo(offered).path() + "/";
    EXPECT_FALSE(QFileInfo::exists(folder + "AirspaceX.txt"));

    exportAs(*d, "SaveAllAsAirspaces", kAirspaceFile, folder + "si_clean.TXT");
    EXPECT_TRUE(QFileInfo::exists(folder + "si_clean.TXT"));
    EXPECT_FALSE(QFileInfo::exists(folder + "si_clean.txt"));
    exportAs(*d, "SaveAllAsAirspaces", kXml, folder + "ownD_saved.XML");
    EXPECT_TRUE(QFileInfo::exists(folder + "ownD_saved.XML"));
    EXPECT_FALSE(QFileInfo::exists(folder + "ownD_saved.xml"));

    delete d;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QByteArray header = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
    DlgLocations* cup = open("Alps-Nord.cup", header + "\"Kampenwand\",\"KAM\",DE,4745.000N,01221.000E,1460.0m,1,,,,\r\n"
                                                       "\"Hochfelln\",\"HFE\",DE,4745.800N,01234.000E,1670.0m,1,,,,\r\n");
    ASSERT_TRUE(cup);
    EXPECT_EQ(QFileInfo(exportAs(*cup, "SaveAllAsWaypoints", kCup, folder + "Tour.2023")).fileName(), "Alps-Nord.cup");
    EXPECT_TRUE(QFileInfo::exists(folder + "Tour.2023.cup"));
    EXPECT_FALSE(QFileInfo::exists(folder + "Tour.cup"));
    exportAs(*cup, "SaveAllAsWaypoints", kXml, folder + "Tour.2023");
    EXPECT_TRUE(QFileInfo::exists(folder + "Tour.2023.xml"));
}

}  // namespace
}  // namespace vs
