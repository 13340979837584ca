// Cut and paste in the main window's flight list: a flight cut and pasted is the same flight,
// with its identity, track files and contest result, also with a save between; a cut flight
// the clipboard lets go unpasted goes as a deleted one does (its track to its backup), also
// when another logbook is opened; its files are no orphans while it waits; a paste that the
// logbook cannot take says why.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <iostream>

#include "foundation/texts.h"
#include "logbook/flight_text.h"
#include "logbook/flight_reimport.h"
#include "logbook/logbuch.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "ui/html_dialog.h"
#include "box_shots.h"
#include "window_fixture.h"

namespace vs {
namespace {

class CutAndPaste : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
        window->resize(1200, 720);
        window->show();
    }
    FlightPtr dropFlight(const QString& name, const QDate& date) {
        window->drop({flightFile(name, date, QTime(10, 0))}, false);
        const int position = logbook->getFlightIndexByIgc(name);
        return position > 0 ? logbook->getFlight(position) : nullptr;
    }
    QString folder() const { return data("Flugbuch/"); }
    bool exists(const QString& name) const { return QFileInfo::exists(folder() + name); }
    bool save() { return LogbookFiles(logbookDocument()).save(true); }
    FlightPtr byId(const QString& id) const {
        const int at = logbook->getFlightIndexById(id);
        return at > 0 ? logbook->getFlight(at) : nullptr;
    }
    // What a flight is, as the logbook file holds it.
    static QString stored(const Flight& f) { return f.writeTo(); }
    void shot(const QString& name) const {
        const QString shots = qEnvironmentVariable("VS_SHOTS");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        window->grab().save(shots + "/" + name + ".png");
    }
};

TEST_F(CutAndPaste, AFlightCutAndPastedKeepsItsTrackFilesAndValues) {
    enum Between { kNothing, kSave, kLanguage, kImport };
    struct Case {
        const char* what;
        QString track;  // the IGC file dropped
        Between between;
    };
    QList<Case> cases{
        {"pasted at once", flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)), kNothing},
        {"saved between cut and paste", flightFile("b.igc", QDate(2023, 7, 18), QTime(10, 0)), kSave},
        {"the language switched between cut and paste", flightFile("c.igc", QDate(2023, 7, 22), QTime(10, 0)),
         kLanguage},
        {"another track imported between", flightFile("d.igc", QDate(2023, 7, 26), QTime(10, 0)), kImport},
    };
    const QString shared = QStringLiteral(VS_SHARED_DATA "/igc/napret.igc");
    if (QFileInfo::exists(shared)) cases.append({"a public track, saved between", shared, kSave});
    else std::cout << "[   INFO   ] " << shared.toStdString() << " not there: our own tracks only\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<FlightPtr> earlier = logbook->flights();
        window->drop({c.track}, false);
        FlightPtr a;
        for (const FlightPtr& f : logbook->flights())
            if (!earlier.contains(f)) a = f;
        ASSERT_TRUE(a);
        listPane()->gotoFlight(a);
        ASSERT_TRUE(listPane()->runCommand("PSHOPTIMIZE"));
        ASSERT_GT(a->xcKm(), 0);
        a->setRemarks("Thermals over the ridge");
        ASSERT_TRUE(save());
        const QString id = a->id();
        const QString igc = a->igc();
        const QString kml = a->kml();
        ASSERT_TRUE(exists(igc) && !kml.isEmpty() && exists(kml));
        const QString before = stored(*a);
        const int count = logbook->count();

        listPane()->gotoFlight(a);
        ui.boxes.clear();
        window->runCommand("pshFlugAusschneiden");
        EXPECT_TRUE(ui.boxes.isEmpty()) << "a cut asks nothing";
        EXPECT_EQ(logbook->count(), count - 1);
        EXPECT_FALSE(byId(id));
        if (c.between == kSave) {
            // The logbook file no longer holds it, the folder still does: it waits to be pasted.
            ASSERT_TRUE(save());
            EXPECT_TRUE(exists(igc) && exists(kml));
            EXPECT_FALSE(exists(ohneExt(igc) + ".IBK"));
        }
        // The list made anew in the other language keeps the clipboard.
        if (c.between == kLanguage) window->runCommand("Switch2GERMAN");
        if (c.between == kImport) window->importFiles({flightFile("other.igc", QDate(2023, 8, 2), QTime(9, 0))});
        const int withIt = logbook->count() + 1;
        window->runCommand("pshFlugEinfuegen");
        const FlightPtr back = byId(id);
        ASSERT_TRUE(back) << "the pasted flight has the cut one's identity";
        EXPECT_EQ(logbook->count(), withIt);
        EXPECT_EQ(listPane()->currentFlight(), back);
        EXPECT_EQ(stored(*back), before);
        if (c.between != kSave) shot(c.between == kLanguage ? "cut_pasted_GERMAN" : "cut_pasted_ENGLISH");

        ASSERT_TRUE(save());
        EXPECT_TRUE(exists(igc) && exists(kml));
        EXPECT_FALSE(exists(ohneExt(igc) + ".IBK"));
        EXPECT_FALSE(exists(ohneExt(kml) + ".KBK"));
        const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
        ASSERT_TRUE(onDisk);
        const int at = onDisk->getFlightIndexById(id);
        ASSERT_GT(at, 0);
        EXPECT_EQ(stored(*onDisk->getFlight(at)), before);

        // Pasted once more it is copied as any flight: the copy names no track.
        window->runCommand("pshFlugEinfuegen");
        EXPECT_EQ(logbook->count(), withIt + 1);
        const FlightPtr copy = listPane()->currentFlight();
        ASSERT_TRUE(copy && copy != back);
        EXPECT_TRUE(copy->igc().isEmpty());
        EXPECT_EQ(back->igc(), igc);
        listPane()->gotoFlight(copy);
        ui.answers = {mb::kIdYes};
        window->runCommand("pshFlugLoeschen");
        ASSERT_TRUE(save());
        EXPECT_TRUE(exists(igc));
    }
}

// Let go unpasted (another cut, a new flight, the end of the run), a cut flight's track goes
// to its backup as a deleted one's does: at once when the logbook was saved without it,
// else with the next save; the logbook given up unsaved keeps it where its file names it.
TEST_F(CutAndPaste, ACutFlightNeverPastedGoesAsADeletedOneDoes) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    const FlightPtr b = dropFlight("b.igc", QDate(2023, 7, 15));
    const FlightPtr c = dropFlight("c.igc", QDate(2023, 7, 16));
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(save());

    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_TRUE(save());
    EXPECT_TRUE(exists("a.igc"));
    // Another cut lets the first go, once the pilot was told: the file was saved without it,
    // so its track goes now.
    listPane()->gotoFlight(b);
    ui.answers = {mb::kIdYes};
    window->runCommand("pshFlugAusschneiden");
    EXPECT_FALSE(exists("a.igc"));
    EXPECT_TRUE(exists("a.IBK"));
    EXPECT_TRUE(exists("b.igc"));
    // A new flight empties the clipboard: b goes with the next save.
    ui.answers = {mb::kIdYes};
    window->runCommand("pshFlugNeu");
    EXPECT_TRUE(exists("b.igc"));
    ASSERT_TRUE(save());
    EXPECT_FALSE(exists("b.igc"));
    EXPECT_TRUE(exists("b.IBK"));

    // Cut, saved, and the run ends without a paste.
    listPane()->gotoFlight(c);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_TRUE(save());
    EXPECT_TRUE(exists("c.igc"));
    delete window;
    window = nullptr;
    EXPECT_FALSE(exists("c.igc"));
    EXPECT_TRUE(exists("c.IBK"));
}

TEST_F(CutAndPaste, ACutFlightOfALogbookEndedUnsavedKeepsItsTrack) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    ASSERT_TRUE(a);
    ASSERT_TRUE(save());
    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    delete window;
    window = nullptr;
    EXPECT_TRUE(exists("a.igc"));
    EXPECT_FALSE(exists("a.IBK"));
    const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count(), 1);
}

// Tools › Remove orphaned IGCs offers the files no flight owns. A flight taken out of the
// list still owns its files while the clipboard holds it cut (saved meanwhile or not) and
// while the logbook file on the disk still names it: neither's files are offered, a file of
// nobody's is. The cut flight pasted afterwards comes back with its track; the deleted one
// is where the unsaved logbook file names it.
TEST_F(CutAndPaste, TheFilesOfAFlightTakenOutAreNoOrphans) {
    struct Case {
        const char* what;
        const char* command;
        bool saveBetween;
    };
    const QList<Case> cases{
        {"cut", "pshFlugAusschneiden", false},
        {"cut, and the logbook saved", "pshFlugAusschneiden", true},
        {"deleted, the logbook not saved yet", "pshFlugLoeschen", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const FlightPtr f = dropFlight(QStringLiteral("o%1.igc").arg(n), QDate(2023, 7, 10 + n));
        ASSERT_TRUE(f);
        ASSERT_TRUE(save());
        const QString id = f->id();
        const QString igc = f->igc();
        const QString kml = f->kml();
        const QString picture = id + ".01.jpg";
        const QString stray = QStringLiteral("stray%1.igc").arg(n);
        ASSERT_TRUE(test::writeFile(folder() + picture, "picture"));
        ASSERT_TRUE(test::writeFile(folder() + stray, "nobody's"));
        ASSERT_TRUE(exists(igc) && !kml.isEmpty() && exists(kml));

        listPane()->gotoFlight(f);
        ui.answers = {mb::kIdYes};
        window->runCommand(QLatin1String(c.command));
        ASSERT_FALSE(byId(id));
        if (c.saveBetween) {
            ASSERT_TRUE(save());
        }

        QString offered;
        QTimer::singleShot(0, [&offered] {
            auto* page = qobject_cast<DlgHtml*>(QApplication::activeModalWidget());
            if (!page) return;
            QFile shown(page->shownPath());
            if (shown.open(QIODevice::ReadOnly)) offered = QString::fromUtf8(shown.readAll());
            page->okButton()->click();
        });
        window->runCommand("RemoveOrphandedIGCs");
        ASSERT_FALSE(offered.isEmpty()) << "no list of orphans shown";
        EXPECT_TRUE(offered.contains(stray, Qt::CaseInsensitive));
        for (const QString& own : {igc, kml, picture})
            EXPECT_FALSE(offered.contains(own, Qt::CaseInsensitive)) << own.toStdString() << " offered";
        EXPECT_FALSE(exists(stray));
        for (const QString& own : {igc, kml, picture}) EXPECT_TRUE(exists(own)) << own.toStdString();

        if (QLatin1String(c.command) == QLatin1String("pshFlugAusschneiden")) {
            window->runCommand("pshFlugEinfuegen");
            const FlightPtr back = byId(id);
            ASSERT_TRUE(back) << "not pasted";
            EXPECT_EQ(back->igc(), igc);
        } else {
            const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
            ASSERT_TRUE(onDisk);
            EXPECT_GT(onDisk->getFlightIndexById(id), 0);
        }
        ASSERT_TRUE(save());
    }
}

// Another logbook opened while a cut flight waits to be pasted: the cut flight goes as one
// deleted from its own logbook (its track to its backup when that logbook is saved as the
// other opens; where the file on the disk names it when it is given up unsaved), and the
// paste brings nothing into the other logbook. A copied flight still pastes there as a copy.
TEST_F(CutAndPaste, ACutFlightStaysWithItsLogbook) {
    struct Case {
        const char* what;
        const char* command;  // how the flight went to the clipboard
        int saveAnswer;       // to "save the changes?" as the other logbook opens
    };
    const QList<Case> cases{
        {"cut, its logbook saved", "pshFlugAusschneiden", mb::kIdYes},
        {"cut, its logbook given up unsaved", "pshFlugAusschneiden", mb::kIdNo},
        {"copied", "pshFlugKopieren", mb::kIdNo},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        // Two logbooks of the data folder; the first one open.
        const QString first = QStringLiteral("First%1").arg(n);
        const QString other = QStringLiteral("Other%1").arg(n);
        for (const QString& name : {first, other}) {
            const LogbuchPtr made = Logbuch::create();
            made->setActualPath(data(name + ".XML"));
            ASSERT_TRUE(made->writeToFile({}, false));
            QDir().mkpath(data(name));
        }
        ui.choices = {1};  // open it
        LogbookFiles(logbookDocument()).openXml(data(first + ".XML"), false);
        ASSERT_EQ(mainLogbuch()->actualPath(), data(first + ".XML"));
        window->drop({flightFile("w.igc", QDate(2023, 8, n), QTime(10, 0))}, false);
        ASSERT_EQ(mainLogbuch()->count(), 1);
        const FlightPtr f = mainLogbuch()->getFlight(1);
        const QString igc = data(first + "/") + f->igc();
        ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
        ASSERT_TRUE(QFileInfo::exists(igc));

        listPane()->gotoFlight(f);
        window->runCommand(QLatin1String(c.command));
        const bool cut = QLatin1String(c.command) == QLatin1String("pshFlugAusschneiden");
        ASSERT_EQ(mainLogbuch()->count(), cut ? 0 : 1);
        // One question names the cut flight beside the changes; a copied one is none of them.
        ui.answers = {c.saveAnswer};
        ui.choices = {1};
        LogbookFiles(logbookDocument()).openXml(data(other + ".XML"), false);
        ASSERT_EQ(mainLogbuch()->actualPath(), data(other + ".XML"));

        ui.boxes.clear();
        window->runCommand("pshFlugEinfuegen");
        EXPECT_EQ(mainLogbuch()->count(), cut ? 0 : 1);
        if (!cut) {
            EXPECT_TRUE(mainLogbuch()->getFlight(1)->igc().isEmpty()) << "a copy names no track";
            EXPECT_TRUE(QFileInfo::exists(igc));
            continue;
        }
        const LogbuchPtr onDisk = Logbuch::readFile(data(first + ".XML"));
        ASSERT_TRUE(onDisk);
        const bool saved = c.saveAnswer == mb::kIdYes;
        EXPECT_EQ(onDisk->count(), saved ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(igc), !saved) << "its track where its logbook file names it";
        EXPECT_EQ(QFileInfo::exists(ohneExt(igc) + ".IBK"), saved) << "its track kept as its backup";
        // The program ends: nothing of the first logbook moves any more.
        delete window;
        window = nullptr;
        EXPECT_EQ(QFileInfo::exists(igc), !saved);
        window = new SdiLogbuch(panes);
        window->refreshMenu(true);
    }
}

// Every step that lets go of a cut flight not pasted yet names it first: another cut, a copy,
// a new flight, another logbook opened, the end of the program. No keeps it on the clipboard
// and the step is not taken: the paste brings it back whole. Yes takes the step, and the flight
// goes as a deleted one does.
TEST_F(CutAndPaste, ACutFlightIsNamedBeforeItIsGivenUp) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    const FlightPtr b = dropFlight("b.igc", QDate(2023, 7, 15));
    ASSERT_TRUE(a && b);
    const QString id = a->id();
    const QString igc = a->igc();
    ASSERT_TRUE(save());
    const LogbuchPtr other = Logbuch::create();
    other->setActualPath(data("Other.XML"));
    ASSERT_TRUE(other->writeToFile({}, false));
    QDir().mkpath(data("Other"));
    struct Step {
        const char* what;
        std::function<void()> take;
        std::function<bool()> taken;
    };
    // The steps in the list ask about it alone; leaving the logbook asks the one question,
    // whose Cancel (also Escape) keeps it.
    const QList<Step> steps{
        {"another cut", [&] { listPane()->gotoFlight(b); window->runCommand("pshFlugAusschneiden"); },
         [&] { return !byId(b->id()); }},
        {"a copy", [&] { listPane()->gotoFlight(b); window->runCommand("pshFlugKopieren"); },
         [&] { return listPane()->flightInBuffer() && listPane()->flightInBuffer()->id() == b->id(); }},
        {"a new flight", [&] { window->runCommand("pshFlugNeu"); }, [&] { return logbook->count() == 2; }},
        {"another logbook", [&] {
             ui.choices = {1};
             LogbookFiles(logbookDocument()).openXml(data("Other.XML"), false);
         },
         [&] { return mainLogbuch()->actualPath() == data("Other.XML"); }},
        {"the end of the program", [&] { window->close(); }, [&] { return !window->isVisible(); }},
    };
    window->show();
    const QString told = pdbTxt1(97604, infoZeile(*a));
    const QString named = pdbTxt1(97106, infoZeile(*a));
    const auto cutA = [&] {
        listPane()->gotoFlight(byId(id));
        window->runCommand("pshFlugAusschneiden");
        ASSERT_FALSE(byId(id));
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(mainLogbuch(), logbook);
        cutA();
        const int count = logbook->count();
        // No, or Cancel where the logbook is left: the step is not taken, and the flight pastes
        // back whole.
        const bool leaving = QByteArray(step.what).startsWith("another logbook") ||
                             QByteArray(step.what).startsWith("the end");
        ui.boxes.clear();
        ui.answers = leaving ? std::deque<int>{mb::kIdCancel} : std::deque<int>{mb::kIdNo};
        step.take();
        ASSERT_FALSE(ui.boxes.isEmpty()) << "given up without a word";
        if (leaving) EXPECT_TRUE(ui.boxes[0].text.contains(named)) << ui.boxes[0].text.toStdString();
        else EXPECT_EQ(ui.boxes[0].text, told);
        EXPECT_FALSE(step.taken());
        EXPECT_EQ(logbook->count(), count);
        EXPECT_EQ(mainLogbuch(), logbook);
        EXPECT_TRUE(window->isVisible());
        window->runCommand("pshFlugEinfuegen");
        const FlightPtr back = byId(id);
        ASSERT_TRUE(back) << "lost from the clipboard";
        EXPECT_EQ(back->igc(), igc);
    }
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
        cutA();
        test::boxInEachLanguage(
            window, shots, "cut_flight_given_up", QMessageBox::No,
            [this](const QString& language) { window->runCommand("Switch2" + language); },
            [this] { window->runCommand("pshFlugNeu"); });
        window->runCommand("pshFlugEinfuegen");
        ASSERT_TRUE(byId(id));
    }

    // Yes to another cut: the second flight is on the clipboard, the first went as a deleted
    // one (its track to its backup, the logbook saved without it).
    cutA();
    ASSERT_TRUE(save());
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    listPane()->gotoFlight(b);
    window->runCommand("pshFlugAusschneiden");
    EXPECT_EQ(ui.boxTexts(), QStringList{told});
    EXPECT_FALSE(byId(b->id()));
    EXPECT_FALSE(exists(igc));
    EXPECT_TRUE(exists(ohneExt(igc) + ".IBK"));
    window->runCommand("pshFlugEinfuegen");
    EXPECT_TRUE(byId(b->id()));
    EXPECT_FALSE(byId(id));
    // Ended without saving, with b cut again and the logbook saved without it: it goes too,
    // as the question said.
    listPane()->gotoFlight(byId(b->id()));
    const QString bTrack = b->igc();
    window->runCommand("pshFlugAusschneiden");
    ASSERT_TRUE(save());
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(window->close());
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt1(97106, "@").section('@', 0, 0)));
    delete window;
    window = nullptr;
    EXPECT_FALSE(exists(bTrack));
}

// The cut flight imported again before the paste: the logbook holds it once, and the paste
// says so instead of doing nothing without a word. The flight imported anew keeps its track.
TEST_F(CutAndPaste, APasteOfAFlightTheLogbookHoldsAgainSaysWhy) {
    const QString track = flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0));
    window->drop({track}, false);
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr a = logbook->getFlight(1);
    ASSERT_TRUE(save());
    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_EQ(logbook->count(), 0);
    // The file in the flight folder is kept as a backup, and the track imported anew.
    ui.answers = {mb::kIdYes};
    window->drop({track}, false);
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr again = logbook->getFlight(1);
    ASSERT_EQ(again->id(), a->id());

    ui.boxes.clear();
    window->runCommand("pshFlugEinfuegen");
    EXPECT_EQ(logbook->count(), 1);
    ASSERT_EQ(ui.boxes.size(), 1) << "nothing said";
    EXPECT_EQ(ui.boxes[0].text, pdbTxt2(99975, QString::number(again->index()), flightReference(*again)));
    ASSERT_TRUE(save());
    EXPECT_TRUE(exists(again->igc()));
    // Let go at the end of the run, the cut flight takes nothing of the one imported anew.
    delete window;
    window = nullptr;
    EXPECT_TRUE(exists(again->igc()));
}

// The logbook saved under another name while a cut flight waits: its files go along into the
// new flight folder as the logbook's flights' do. Pasted, it comes back there with its track;
// never pasted, its copies there go as a deleted flight's, and the old folder keeps what the
// old file names.
TEST_F(CutAndPaste, ACutFlightGoesAlongWhenTheLogbookIsSavedUnderAnotherName) {
    for (const bool pasted : {true, false}) {
        SCOPED_TRACE(pasted ? "pasted" : "never pasted");
        const QString name = pasted ? QStringLiteral("Second") : QStringLiteral("Third");
        const FlightPtr a = dropFlight(name + ".igc", QDate(2023, 7, pasted ? 14 : 15));
        ASSERT_TRUE(a);
        ASSERT_TRUE(save());
        const QString id = a->id();
        const QString igc = a->igc();
        const QString kml = a->kml();
        const QString before = stored(*a);
        const QString oldFolder = mainLogbuch()->extDataDir();
        listPane()->gotoFlight(a);
        window->runCommand("pshFlugAusschneiden");
        ui.fileNames = {data(name + ".XML")};
        window->runCommand("SaveAs");
        ASSERT_EQ(mainLogbuch()->actualPath(), data(name + ".XML"));
        const QString newFolder = data(name + "/");
        for (const QString& file : {igc, kml}) {
            EXPECT_TRUE(QFileInfo::exists(newFolder + file)) << file.toStdString() << " not carried along";
            EXPECT_TRUE(QFileInfo::exists(oldFolder + file)) << file.toStdString();
        }
        if (pasted) {
            window->runCommand("pshFlugEinfuegen");
            const FlightPtr back = byId(id);
            ASSERT_TRUE(back) << "not pasted";
            EXPECT_EQ(stored(*back), before);
            ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
            EXPECT_TRUE(QFileInfo::exists(newFolder + igc) && QFileInfo::exists(newFolder + kml));
            EXPECT_FALSE(QFileInfo::exists(newFolder + ohneExt(igc) + ".IBK"));
        } else {
            delete window;
            window = nullptr;
            EXPECT_FALSE(QFileInfo::exists(newFolder + igc));
            EXPECT_TRUE(QFileInfo::exists(newFolder + ohneExt(igc) + ".IBK"));
            EXPECT_TRUE(QFileInfo::exists(oldFolder + igc)) << "the old folder keeps it";
        }
    }
}

// Saved without the cut flight before it goes along under another name, the old logbook file no
// longer names its track: the old folder keeps it as a deleted flight's backup, not as a file of
// no flight.
TEST_F(CutAndPaste, ACutFlightSavedWithoutBeforeTheSaveAsLeavesOnlyItsBackupBehind) {
    const FlightPtr a = dropFlight("Fourth.igc", QDate(2023, 7, 16));
    ASSERT_TRUE(a);
    ASSERT_TRUE(save());
    const QString id = a->id();
    const QString igc = a->igc();
    const QString oldFolder = mainLogbuch()->extDataDir();
    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_TRUE(save());
    ASSERT_TRUE(QFileInfo::exists(oldFolder + igc)) << "it waits on the clipboard";
    ui.fileNames = {data("Fourth.XML")};
    window->runCommand("SaveAs");
    ASSERT_EQ(mainLogbuch()->actualPath(), data("Fourth.XML"));
    EXPECT_FALSE(QFileInfo::exists(oldFolder + igc)) << "a file of no flight of the old logbook";
    EXPECT_TRUE(QFileInfo::exists(oldFolder + ohneExt(igc) + ".IBK"));
    window->runCommand("pshFlugEinfuegen");
    const FlightPtr back = byId(id);
    ASSERT_TRUE(back);
    EXPECT_TRUE(QFileInfo::exists(data("Fourth/") + back->igc()));
}


// The logbook saved under another name while a cut flight waits, the flight pasted there and cut
// again, given up, and the program ended without saving: the new logbook file, written while the
// flight was cut, never held it, and the copies that came along for it go with what was not
// saved. The old folder keeps what the old file names.
TEST_F(CutAndPaste, TheCopiesOfACutFlightGoWhenItsNewLogbookIsGivenUpUnsaved) {
    const FlightPtr a = dropFlight("Fourth.igc", QDate(2023, 7, 16));
    ASSERT_TRUE(a);
    ASSERT_TRUE(save());
    const QString id = a->id();
    const QString igc = a->igc();
    const QString kml = a->kml();
    const QString oldFolder = mainLogbuch()->extDataDir();
    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    ui.fileNames = {data("Fourth.XML")};
    window->runCommand("SaveAs");
    ASSERT_EQ(mainLogbuch()->actualPath(), data("Fourth.XML"));
    const QString newFolder = data("Fourth/");
    ASSERT_TRUE(QFileInfo::exists(newFolder + igc));
    window->runCommand("pshFlugEinfuegen");
    ASSERT_TRUE(byId(id)) << "not pasted";
    listPane()->gotoFlight(byId(id));
    window->runCommand("pshFlugAusschneiden");
    ui.answers = {mb::kIdYes};  // give it up for a new flight
    window->runCommand("pshFlugNeu");
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};  // end without saving
    EXPECT_TRUE(window->close());
    delete window;
    window = nullptr;
    const LogbuchPtr onDisk = Logbuch::readFile(data("Fourth.XML"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->getFlightIndexById(id), 0);
    for (const QString& file : {igc, kml}) {
        EXPECT_FALSE(QFileInfo::exists(newFolder + file)) << file.toStdString() << ": a file of no flight of its logbook";
        EXPECT_TRUE(QFileInfo::exists(oldFolder + file)) << file.toStdString() << ": the old logbook names it";
    }
}

}  // namespace
}  // namespace vs
