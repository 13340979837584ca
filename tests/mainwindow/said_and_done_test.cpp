// Commands say what they did or why they did nothing: the IGC import names the files that
// are odd but still flights, and Cancel in the overlay dialog takes back what it brought in.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QTimer>
#include <iostream>

#include "airspace/overlay_manager.h"
#include "app/application.h"
#include "dialogs/import/tracks_dialog.h"
#include "foundation/shell.h"
#include "foundation/whole_file.h"
#include "online/download_server.h"
#include "wiring/instrument_wiring.h"
#include "wiring/place_wiring.h"
#include "dialogs/places/dlg_overlays.h"
#include "dialogs/places/places_entry.h"
#include "tracks/g_record.h"
#include "tracks/igc_reader.h"
#include "tracks/igc_records.h"
#include "window_fixture.h"
#include "../ui/ui_test_helpers.h"

namespace vs {
namespace {

// Clicks the overlay dialog's OK or Cancel button.
void endOverlays(DlgOverlays& dialog, bool ok) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == (ok ? QStringLiteral("OK") : pdbTxt(10076))) return b->click();
    ADD_FAILURE() << "no button";
    dialog.reject();
}

class SaidAndDone : public test::WindowFixture {
protected:
    QString incoming(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        return path;
    }
    // The import's summary box, empty when none was shown.
    QString summary() const {
        for (const test::ShownBox& box : ui.boxes)
            if (box.caption == pdbTxt(10070)) return box.text;
        return {};
    }
};

// A file as this program writes it: its A record, the track, its L records and the four G
// lines over all of that.
QByteArray ownFile(const QDate& date) {
    QString text = QString::fromLatin1(test::igcFlight(date, QTime(11, 0), 47.68, 11.57));
    text.replace(QStringLiteral("AXXXVST flight"), QStringLiteral("AXQM Volatiscriptor 1.8"));
    text += QStringLiteral("LXQM\r\n");
    for (const QString& g : makeGRecords(text)) text += g + QStringLiteral("\r\n");
    return text.toLatin1();
}

// Sixteen fixes a second apart: a track, but not a minute of flight.
QByteArray sixteenFixes(const QDate& date) {
    QByteArray text = "AXXXVST short\r\nHFDTE" + date.toString("ddMMyy").toLatin1() + "\r\n";
    for (int s = 0; s < 16; ++s)
        text += makeBRecord(47.68 + s * 0.0001, 11.57, 900 + 3 * s, QTime(12, 0).addSecs(s).toString("hh:mm:ss"),
                            "A", 880 + 3 * s)
                    .toLatin1() +
                "\r\n";
    return text;
}

TEST_F(SaidAndDone, OddFilesAreNamedInTheSummaryAndStillImported) {
    const QByteArray own = ownFile(QDate(2023, 7, 1));
    // Another of its files with one fix's altitude changed after it was signed.
    QByteArray changed = ownFile(QDate(2023, 7, 2));
    const qsizetype fix = changed.indexOf("\r\nB", changed.size() / 2) + 2;
    ASSERT_GT(fix, 2);
    changed[fix + 25] = char(changed[fix + 25] == '9' ? '8' : changed[fix + 25] + 1);
    // A logger's file that grew a fix after its signature.
    QByteArray grown = test::igcFlight(QDate(2023, 7, 3), QTime(11, 0), 47.68, 11.57) + "G5A3C9F0E\r\n" +
                       makeBRecord(47.7, 11.6, 900, "13:00:00", "A", 880).toLatin1() + "\r\n";
    struct Case {
        QString name;
        QByteArray text;
        QString note;  // empty: nothing to say
    };
    const QList<Case> cases = {
        {"own.igc", own, {}},
        {"changed.igc", changed, pdbTxt(99214)},
        {"grown.igc", grown, pdbTxt(99214)},
        {"short.igc", sixteenFixes(QDate(2023, 7, 4)), pdbTxt1(99215, "16")},
        {"plain.igc", test::igcFlight(QDate(2023, 7, 5), QTime(11, 0), 47.68, 11.57), {}},
    };
    QStringList files;
    for (const Case& c : cases) files << incoming(c.name, c.text);
    ASSERT_TRUE(gRecordHolds(own));

    currentConfig()->igcAutoImport = true;
    window->importFiles(files);
    EXPECT_EQ(logbook->count(), cases.size()) << "odd files are flights all the same";
    const QString text = summary();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(pdbTxt(99213))) << text.toStdString();
    const auto noteOf = [&text](const QString& name) {
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(name + QStringLiteral(": "))) return line.mid(name.size() + 2);
        return QString();
    };
    for (const Case& c : cases) {
        EXPECT_EQ(noteOf(c.name), c.note) << c.name.toStdString();
    }
    if (!qEnvironmentVariableIsEmpty("VS_SHOTS")) {
        // The summary as the pilot reads it.
        QMessageBox box(QMessageBox::Information, pdbTxt(10070), text);
        box.show();
        test::grabToPng(&box, qEnvironmentVariable("VS_SHOTS"), "igc-import-summary");
    }
}

// The public files broken on purpose, where the data folder has them: each is named; the
// whole ones carry no G record note.
TEST_F(SaidAndDone, PublicBrokenFilesAreNamedAndWholeOnesAreNot) {
    const QString root = QStringLiteral(VS_SHARED_DATA);
    if (!QFileInfo(root).isDir()) GTEST_SKIP() << root.toStdString() << " absent";
    QMap<QString, QString> found;
    for (QDirIterator it(root, {"*.igc", "*.IGC"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        found.insert(QFileInfo(path).fileName(), path);
    }
    for (const QString whole : {"napret.igc", "example.igc", "skytraxx21-2023-04-15.igc",
                                "xctrack-2020-09-04.igc", "20241007TZN.igc"}) {
        if (found.contains(whole)) {
            EXPECT_TRUE(gRecordHolds(file2String(found[whole]))) << whole.toStdString();
        }
    }
    QStringList broken;
    for (const QString name : {"corrupt_igc.igc", "MaxPunkte_manipulated.igc", "only_14_fixes.igc"})
        if (found.contains(name)) broken << found[name];
    if (broken.isEmpty()) GTEST_SKIP() << "the broken public files are absent: the own fixtures stand for them";
    currentConfig()->igcAutoImport = true;
    window->importFiles(broken);
    const QString text = summary();
    for (const QString& file : broken)
        EXPECT_TRUE(text.contains(QFileInfo(file).fileName())) << text.toStdString();
}

// Each command tells what it did, or why it did nothing.
TEST_F(SaidAndDone, EachCommandSaysWhatItDidOrWhyNot) {
    App app;
    installPlaceCommands(*window, app);
    installReadDevice(*window);
    setUrlOpener([](const QUrl&) { return false; });  // no program for KML files
    struct Restore {
        ~Restore() { setUrlOpener({}); }
    } restore;
    currentConfig()->igcAutoImport = true;
    window->importFiles({flightFile("2023-07-14-XXX-1.IGC", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const QString kml = QDir::toNativeSeparators(data("Flugbuch/2023-07-14-XXX-1.KML"));
    ASSERT_TRUE(QFileInfo::exists(kml));
    const QString notBackup = program.path() + "notes.XML";
    ASSERT_TRUE(test::writeFile(notBackup, "<notes>no flights here</notes>"));
    const qsizetype placesBefore = places->locations.size();

    struct Case {
        const char* command;
        std::function<void()> prepare;
        std::function<QString()> told;  // the last box's text
    };
    const QList<Case> cases = {
        {"StartKML", [this] { ui.choices = {1}; ui.answers = {mb::kIdYes}; },
         [&] { return pdbTxt2(49230, "KML", kml); }},
        {"ShowSitesInGoogleEarth", [this] { ui.choices = {1}; }, [] { return QString(); }},
        {"AllKMLfromIGC", [] {}, [] { return pdbTxt1(99232, "1"); }},
        {"getEditableIGCstringsFromBackup", [&, this] { ui.fileNames = {notBackup}; },
         [&] { return pdbTxt1(99231, QDir::toNativeSeparators(notBackup)); }},
        {"ClearLogs", [] {}, [] { return pdbTxt(99233); }},
        {"CheckForOnlineUpdate", [] { downloadServer().downloadUrl.clear(); }, [] { return pdbTxt(99235); }},
        {"RefreshLocationDataFromFlight", [this] { ui.choices = {1}; },
         [&] {
             return pdbTxt1(99230, QString::number(places->locations.size() - placesBefore)) + "\n" +
                    fluegeVerarbeitet(1).trimmed();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ui.boxes.clear();
        c.prepare();
        window->refreshBrowser();
        window->runCommand(c.command);
        const QString expected = c.told();
        if (QString(c.command) == "ShowSitesInGoogleEarth") {
            // The sites went to a file of their own that nothing could show.
            ASSERT_FALSE(ui.boxes.isEmpty());
            EXPECT_TRUE(ui.boxes.last().text.startsWith(pdbTxt2(49230, "KML", QString()).left(20)));
            continue;
        }
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_EQ(ui.boxes.last().text, expected);
    }

    // The receiver test says what its empty map is for, and that no receiver answered.
    QString title;
    QString note;
    test::whenShown<DlgTracks>([&](DlgTracks& dialog) {
        title = dialog.windowTitle();
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("RECEIVERTESTNOTE"))) note = label->text();
        if (!qEnvironmentVariableIsEmpty("VS_SHOTS"))
            test::grabToPng(&dialog, qEnvironmentVariable("VS_SHOTS"), "receiver-test");
        ui.boxes.clear();
        if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pshCopyThermals"))) button->click();
        dialog.done(0);
    });
    window->runCommand("ReceiverTest");
    EXPECT_EQ(title, pdbTxt(40381));
    EXPECT_EQ(note, pdbTxt(97721));
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(99237));
}

// An overlay brought in by the dialog goes again when the pilot cancels: its file and its
// row; one there before stays. OK keeps a new one.
TEST_F(SaidAndDone, CancelInTheOverlayDialogTakesBackWhatItBroughtIn) {
    const QString folder = dataDir() + "OVERLAYS/";
    const QByteArray cup = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                           "\"Wank\",WANK,DE,4730.444N,01108.592E,1755.0m,1,,,,\r\n";
    ASSERT_TRUE(test::writeFile(folder + "alps.cup", cup));
    overlaySettings() = OverlaySettings();
    OverlayManager manager;
    QElapsedTimer started;
    started.start();
    manager.initialize(nullptr, started);
    manager.initializeAllOverlays();
    ASSERT_EQ(manager.overlays().size(), 1);
    const QString added = incoming("tirol.cup", cup);
    const auto names = [&manager] {
        QStringList list;
        for (const OverlayEntryPtr& e : manager.overlays()) list << OverlayManager::overlayOf(e)->file();
        return list;
    };

    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        OverlayEntries entries = manager.overlays();
        const OverlayEntries given = entries;
        test::whenShown<DlgOverlays>([&](DlgOverlays& dialog) {
            EXPECT_TRUE(dialog.importFile(added));
            EXPECT_EQ(dialog.entries().size(), 2);
            if (!ok && !qEnvironmentVariableIsEmpty("VS_SHOTS"))
                test::grabToPng(&dialog, qEnvironmentVariable("VS_SHOTS"), "overlays-before-cancel");
            endOverlays(dialog, ok);
        });
        EXPECT_EQ(selectOverlaysDialog(window, manager, entries), ok);
        if (ok) {
            EXPECT_EQ(names(), QStringList({"ALPS.CUP", "TIROL.CUP"}));
            EXPECT_TRUE(QFileInfo::exists(folder + "tirol.cup"));
            EXPECT_EQ(entries.size(), 2);
        } else {
            EXPECT_EQ(names(), QStringList({"ALPS.CUP"}));
            EXPECT_FALSE(QFileInfo::exists(folder + "tirol.cup"));
            EXPECT_TRUE(QFileInfo::exists(folder + "alps.cup"));
            EXPECT_EQ(entries, given);
        }
    }
    // Brought in again over the kept one and cancelled: the file that was there stays.
    OverlayEntries entries = manager.overlays();
    ui.answers = {mb::kIdYes};
    test::whenShown<DlgOverlays>([&](DlgOverlays& dialog) {
        dialog.importFile(added);
        endOverlays(dialog, false);
    });
    selectOverlaysDialog(window, manager, entries);
    EXPECT_EQ(names(), QStringList({"ALPS.CUP", "TIROL.CUP"}));
    EXPECT_TRUE(QFileInfo::exists(folder + "tirol.cup"));
}

}  // namespace
}  // namespace vs
