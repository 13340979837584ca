// Reference flights chosen in the browser and fetched: rows newest first, coloured by their
// stored copies, typed filters from Ctrl+double-clicks, deleting rows with exactly their
// files; the tracks dialog takes chosen rows from the store or downloads them by flight
// number, refuses answers that are no IGC file, and watches the clipboard only while on top.

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

#include "app/reference_flights.h"
#include "dialogs/import/reference_browser.h"
#include "dialogs/import/reference_store.h"
#include "dialogs/import/tracks_dialog.h"
#include "foundation/scrambler.h"
#include "foundation/texts.h"
#include "ui/gui_utilities.h"
#include "import_fixture.h"
#include "ui/menus/menu_object.h"
#include "local_http_server.h"
#include "online/online_settings.h"
#include "windows/placeviews/place_clipboard.h"

namespace vs {
namespace {

// Serves both as the server's good answer and as the content of dropped files.
const QByteArray kIgc =
    "AXCTABC\r\nHFDTE150623\r\nHFPLTPILOTINCHARGE:Anna\r\n"
    "B1101355206343N00006198WA0058700558\r\nGABCDEF\r\n";

// The order of the values matters, as the browser's rows are read by the kRef column constants.
// The distance goes in twice: a km of 45 gives 67.5 and 45. The id comes last, scrambled or plain
// as the caller passes it.
QVariantList row(QDate date, const QString& pilot, const QString& dauer, double km,
                 const QString& id) {
    return {date, pilot, "Brauneck", "?", dauer, 0, "", km * 1.5, km, id};
}

// Each test starts with three listed flights and a reader that makes flights without opening a
// file. The reader, the online state and the browser runner are static hooks of DlgTracks, so they
// outlive a dialog and have to be taken back after the test.
class ReferenceBrowserTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        registerLogbookClasses();
        setupDhvReferenceFlights();
        // Deliberately not in date order: 2019, 2021, 2020. The browser shows them as TRACK,
        // 222222, 111111, and the row numbers in the tests count in that shown order. Two ids are
        // scrambled, TRACK is plain.
        referenceFlights() = QVariantList{
            QVariant(row(QDate(2019, 5, 1), "Anna", "01:10", 12.5, scrambleReferenceId("111111"))),
            QVariant(row(QDate(2021, 7, 4), "Bert", "02:35", 80, "TRACK")),
            QVariant(row(QDate(2020, 1, 2), "Anna", "03:00", 45, scrambleReferenceId("222222")))};
        // onlineSettings() hands out the shared object, which some tests point at a local server;
        // TearDown puts this copy back.
        saved_ = onlineSettings();
        read.clear();
        DlgTracks::setReferenceIgcReader([this](const QString& path) {
            read << path;
            auto f = Flight::create();
            // The path is already in the list, so the first flight ends in 1201 and the second in
            // 1202. With equal ids the map would let the second replace the first, and the counts
            // of flights would be wrong.
            f->setId(QString::number(2023061511001200LL + read.size()));
            return f;
        });
    }
    // The hooks go first, because they capture this fixture or variables of a finished test and
    // must not be called later. The base comes last, as it takes the settings and texts away.
    void TearDown() override {
        DlgTracks::setReferenceIgcReader({});
        DlgTracks::setOnlineState({});
        DlgTracks::setBrowserRunner({});
        onlineSettings() = saved_;
        referenceFlights().clear();
        ImportFixture::TearDown();
    }
    // Creates no folder, so REFERENCES must exist by the time it is called. A failed ASSERT leaves
    // only this helper; the test itself runs on.
    static void store(const QString& name, const QByteArray& text) {
        QFile f(dataDir() + "REFERENCES/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Reads through the proxy, so it gives only the rows the filter lets pass, in shown order and
    // with their ids as listed, scrambled ones included.
    static QStringList shownIds(DlgReferenceFlights& b) {
        QStringList ids;
        for (int r = 0; r < b.proxy()->rowCount(); ++r)
            ids << b.proxy()->index(r, kRefId).data().toString();
        return ids;
    }
    OnlineSettings saved_;
    QStringList read;
};

TEST_F(ReferenceBrowserTest, RowsNewestFirstWithTheStateOfTheirStoredCopies) {
    // The file of TRACK bears the listed id itself, that of 222222 the number behind the scrambled
    // id, and 111111 has none. The copy without _XCKM leads to state 1, the one with it to state
    // 2.
    store("TRACK.XML", "<o/>");
    store("222222.XML", "<o><_XCKM>45</_XCKM></o>");
    DlgReferenceFlights b;
    EXPECT_EQ(DlgReferenceFlights::instance(), &b);
    EXPECT_EQ(b.windowTitle(), "3 DHV references");
    ASSERT_EQ(b.data().size(), 3);
    EXPECT_EQ(b.data()[0].value(kRefDate).toDate(), QDate(2021, 7, 4));
    EXPECT_EQ(b.data()[1].value(kRefDate).toDate(), QDate(2020, 1, 2));
    EXPECT_EQ(b.data()[2].value(kRefDate).toDate(), QDate(2019, 5, 1));
    // By the stored id, by the unscrambled id, and none.
    EXPECT_EQ(b.data()[0].value(kRefState).toInt(), 1);
    EXPECT_EQ(b.data()[1].value(kRefState).toInt(), 2);
    EXPECT_EQ(b.data()[2].value(kRefState).toInt(), 0);
    // The browser works on a copy.
    EXPECT_EQ(referenceFlights().first().toList().value(kRefState).toInt(), 0);
    EXPECT_TRUE(b.browser()->isColumnHidden(kRefId));
    // Runs only when VS_GRAB_DIR names a folder, and then leaves a picture of the browser there;
    // an ordinary run never shows the window.
    if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty()) {
        b.resize(647, 300);
        b.show();
        b.grab().save(dir + "/browser.png");
    }

    b.pshOkOptimize();
    EXPECT_FALSE(b.cancelled());
    EXPECT_TRUE(b.optimize());
}

TEST_F(ReferenceBrowserTest, FilterTermsAreTypedAndNarrowStepByStep) {
    struct Case {
        int column;
        QVariant value;
        ReferenceFilterTerm::Op op;
        QVariant expected;
    };
    // The pilot's name holds a quote and operators and must come through unchanged, as a value and
    // not as part of an expression. Numbers get a margin of 0.1 that keeps the clicked row in: 45
    // asks for at least 44.9. A negative number turns the comparison round: -3 asks for at most
    // -2.9.
    const QList<Case> cases = {
        {kRefDauer, "02:35", ReferenceFilterTerm::AtLeast, "02:35"},
        {kRefPilot, "O'Brien') .or. .t.", ReferenceFilterTerm::Equal, "O'Brien') .or. .t."},
        {kRefKm, 45.0, ReferenceFilterTerm::AtLeast, 44.9},
        {kRefXc, -3.0, ReferenceFilterTerm::AtMost, -2.9},
        {kRefDate, QDate(2020, 1, 2), ReferenceFilterTerm::Equal, QDate(2020, 1, 2)}};
    for (const Case& c : cases) {
        const ReferenceFilterTerm t = referenceFilterTermFor(c.column, c.value);
        EXPECT_EQ(t.op, c.op) << c.column;
        // Taking 0.1 from 45 need not give exactly the double written as 44.9, so numbers are
        // compared with a tolerance and the other types exactly.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(t.value.toDouble(), c.expected.toDouble(), 1e-9);
        else
            EXPECT_EQ(t.value, c.expected) << c.column;
    }

    DlgReferenceFlights b;
    // The last argument stands for the Ctrl key: with it, the clicked value is added to the filter
    // as a further term.
    b.cellDoubleClick(kRefPilot, "Anna", true);
    EXPECT_EQ(shownIds(b).size(), 2);
    EXPECT_EQ(b.windowTitle(), "3 DHV references, filtered");
    // Of Anna's 12.5 and 45 km only 45 reaches 44.9. Bert's 80 would reach it too but stays
    // hidden, so a row has to meet all the terms.
    b.cellDoubleClick(kRefKm, 45.0, true);
    EXPECT_EQ(shownIds(b), QStringList{scrambleReferenceId("222222")});
    EXPECT_EQ(b.windowTitle(), "3 DHV references, filtered");
    b.cellDoubleClick(kRefDate, QDate(2020, 1, 2), false);  // the date column keeps it
    EXPECT_EQ(shownIds(b).size(), 1);
    // Without Ctrl the whole filter goes, not just the pilot's term: were the distance still asked
    // for, only the rows of 45 and 80 km would show, two instead of three.
    b.cellDoubleClick(kRefPilot, "Anna", false);
    EXPECT_EQ(shownIds(b).size(), 3);
    EXPECT_EQ(b.windowTitle(), "3 DHV references");
}

TEST_F(ReferenceBrowserTest, DeletingRemovesRowsAndExactlyTheirFiles) {
    store("TRACK.XML", "<o/>");
    store("111111.XML", "<o/>");
    store("111111.IGC", "keep");
    store("other.XML", "<o/>");
    DlgReferenceFlights b;
    // Shown rows 0 and 2 are TRACK and 111111; the one between them, 222222, has to survive.
    b.browser()->selectionModel()->select(
        b.proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    b.browser()->selectionModel()->select(
        b.proxy()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The answer is queued beforehand, because the question is put and answered inside pshDel.
    ui.answers.push_back(6);  // yes
    b.pshDel();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes.front().text.contains("2"));
    ASSERT_EQ(referenceFlights().size(), 1);
    EXPECT_EQ(referenceFlights().first().toList().value(kRefId).toString(),
              scrambleReferenceId("222222"));
    // A row's file is its .XML, found by the plain or the unscrambled id. The .IGC of the same
    // number and the .XML that belongs to no row stay.
    EXPECT_FALSE(QFile::exists(dataDir() + "REFERENCES/TRACK.XML"));
    EXPECT_FALSE(QFile::exists(dataDir() + "REFERENCES/111111.XML"));
    EXPECT_TRUE(QFile::exists(dataDir() + "REFERENCES/111111.IGC"));
    EXPECT_TRUE(QFile::exists(dataDir() + "REFERENCES/other.XML"));
    // Deleting also writes the shortened list to its file.
    EXPECT_TRUE(QFile::exists(referenceFlightsFileName()));
    EXPECT_EQ(b.windowTitle(), "1 DHV references");

    ui.answers.push_back(6);
    // Deleting all empties the folder completely, including 111111.IGC and other.XML, which the
    // deletion of single rows has spared.
    b.pshDelAll();
    EXPECT_TRUE(referenceFlights().isEmpty());
    EXPECT_TRUE(QDir(dataDir() + "REFERENCES").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(b.windowTitle(), "0 DHV references");
}

// A dropped "Track.igc" is stored as Track.XML under the id TRACK: the browser finds it
// through the id, the row shows its stored copy, is taken from it and deletes it.
TEST_F(ReferenceBrowserTest, AStoredCopyIsFoundThroughItsIdWhateverItsLetterCase) {
    QTemporaryDir dir;
    QFile igc(dir.path() + "/Track.igc");
    ASSERT_TRUE(igc.open(QIODevice::WriteOnly));
    igc.write(kIgc);
    igc.close();
    {
        // The braces end this dialog before the lookups, so what they find comes from the folder
        // and the list, not from an open dialog.
        DlgTracks d;
        d.addIgc({igc.fileName()});
    }
    ASSERT_TRUE(QFile::exists(dataDir() + "REFERENCES/Track.XML"));
    // The id is in capitals and the file is not, yet the path returned has the file's own
    // spelling.
    EXPECT_EQ(referenceFilesOf("TRACK"), QStringList{dataDir() + "REFERENCES/Track.XML"});
    // Only the base name of the path counts: neither its folder nor its .IGC ending takes part in
    // the search.
    EXPECT_EQ(referenceFileOf("/elsewhere/TRACK.IGC"), dataDir() + "REFERENCES/Track.XML");
    {
        DlgReferenceFlights b;
        EXPECT_EQ(b.data()[0].value(kRefId).toString(), "TRACK");
        EXPECT_EQ(b.data()[0].value(kRefState).toInt(), 1);
    }
    // Chosen in the browser: the stored copy, no download.
    read.clear();
    // Takes the place of the user in the browser: marks the newest row, which is TRACK, and
    // presses OK.
    DlgTracks::setBrowserRunner([](DlgReferenceFlights& b) {
        b.browser()->selectionModel()->select(
            b.proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        b.pshOk();
    });
    DlgTracks again;
    again.pshGetReferenceIgc();
    // The reader was not called, yet the map has a flight: it was loaded from the stored .XML.
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(again.map().flightSet().count(), 1);
    DlgReferenceFlights b;
    b.browser()->selectionModel()->select(
        b.proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui.answers.push_back(6);  // yes
    b.pshDel();
    EXPECT_FALSE(QFile::exists(dataDir() + "REFERENCES/Track.XML"));
}

TEST_F(ReferenceBrowserTest, ItsMenuIsTheGridsContextMenuAndItsToolbar) {
    DlgReferenceFlights b;
    ASSERT_TRUE(b.menu());
    QStringList captions;
    for (QAction* a : b.menu()->popupMenu()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{pdbTxt(40640), pdbTxt(14020)}));
    EXPECT_EQ(b.browser()->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* toolbar = qobject_cast<QToolBar*>(b.toolBar());
    ASSERT_TRUE(toolbar);
    QStringList buttons;
    QAction* del = nullptr;
    QAction* delAll = nullptr;
    // Separators and hidden actions are no buttons to the user. Names are put in capitals because
    // their letter case is not relied on, here or in the two comparisons.
    for (QAction* a : toolbar->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        buttons << a->objectName().toUpper();
        if (a->objectName().compare(QLatin1String("pshDel"), Qt::CaseInsensitive) == 0) del = a;
        if (a->objectName().compare(QLatin1String("pshDelAll"), Qt::CaseInsensitive) == 0) delAll = a;
    }
    EXPECT_EQ(buttons, (QStringList{"PSHDELALL", "PSHDEL"}));
    // Deleting all shows a picture of deleting, not of a new document.
    ASSERT_TRUE(delAll);
    // QIcon has no comparison of its own, so both icons are drawn at 16 by 16 and compared as
    // images.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); };
    EXPECT_EQ(picture(delAll->icon()), picture(QIcon(holeBitmap(QStringLiteral("bmpDeleteAll"), true))));
    EXPECT_NE(picture(delAll->icon()), picture(QIcon(holeBitmap(QStringLiteral("bmpNeu"), true))));
    // The grid gives the toolbar its height: it starts below it.
    EXPECT_GE(b.browser()->geometry().top(), toolbar->geometry().bottom());
    // The toolbar's delete reaches the dialog: the marked row, answered no, stays.
    b.browser()->selectionModel()->select(b.proxy()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(del);
    // 7 answers no. The one box proves that the button reached the dialog, the three rows left
    // prove that the answer was obeyed.
    ui.answers.push_back(7);
    del->trigger();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(referenceFlights().size(), 3);
}

// Dropped files: one progress over two steps a file, the name as it begins and the
// flight's line once it is read, then the map's own; an empty drop opens none.
TEST_F(ReferenceBrowserTest, DroppedFilesShowTwoProgressStepsEach) {
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"333333.igc", "444444.igc"}) {
        files << dir.filePath(QString::fromLatin1(name));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kIgc);
    }
    DlgTracks d;
    // Cleared after the dialog is built, so that the counts below begin with the drops.
    ui.progressSpecs.clear();
    ui.progressSteps.clear();
    d.addIgc({});
    EXPECT_TRUE(ui.progressSpecs.isEmpty());
    d.addIgc(files);
    // The files' progress, then the map's: a step per flight, then the places nearby.
    ASSERT_EQ(ui.progressSpecs.size(), 2);
    // Two files of two steps each make 4.
    EXPECT_EQ(ui.progressSpecs[0].steps, 4);
    EXPECT_EQ(ui.progressSpecs[0].lines, QStringList{pdbTxt1(13507, "2")});
    EXPECT_EQ(ui.progressSpecs[1].lines, QStringList{pdbTxt1(13507, "2/2")});
    // 4 steps for the files, 2 for the flights on the map and 1 for the places nearby make 7, so
    // the last has index 6.
    ASSERT_EQ(ui.progressSteps.size(), 7) << ui.progressSteps.join('|').toStdString();
    EXPECT_EQ(ui.progressSteps[6], pdbTxt(95501));
    EXPECT_EQ(ui.progressSteps[0], "333333");
    // Only the beginning is compared, as the flight's own line follows the colon.
    EXPECT_TRUE(ui.progressSteps[1].startsWith("333333: ")) << ui.progressSteps[1].toStdString();
    EXPECT_EQ(ui.progressSteps[2], "444444");
    EXPECT_TRUE(ui.progressSteps[3].startsWith("444444: "));
    EXPECT_EQ(d.map().flightSet().count(), 2);
}

TEST_F(ReferenceBrowserTest, ChosenRowsComeFromTheStoreOrAreDownloadedByNumber) {
    test::LocalHttpServer server;
    QStringList asked;
    // Notes each request, so that asked tells what was really fetched, and has a flight only for
    // 222222.
    server.handler = [&asked](const QByteArray& target) {
        asked << QString::fromLatin1(target);
        if (target.contains("flightID=222222")) return test::LocalHttpServer::Answer{200, kIgc};
        // The page contains HFDTE on purpose: the word alone must not make an answer pass for an
        // IGC file.
        return test::LocalHttpServer::Answer{200, "<html>no such flight HFDTE</html>"};
    };
    const QUrl base(server.url("/"));
    // Built from the port alone, without the closing slash that the server's base address has.
    onlineSettings().contestDownloadHost =
        QStringLiteral("http://127.0.0.1:%1").arg(base.port());
    onlineSettings().contestCheckPrefix = "pre";
    onlineSettings().contestCheckSuffix = "post";
    // The hook refers to this variable, so setting it to true later puts the dialogs online
    // without a new hook.
    bool online = false;
    DlgTracks::setOnlineState([&online] { return online; });
    // Marks all three rows, so one press of OK covers a stored copy, a good download and a refused
    // one.
    DlgTracks::setBrowserRunner([](DlgReferenceFlights& b) {
        for (int r = 0; r < 3; ++r)
            b.browser()->selectionModel()->select(
                b.proxy()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        b.pshOk();
    });
    {
        DlgTracks d;
        EXPECT_FALSE(d.downloadTimerActive());
        // Offline: one box for both downloads, nothing fetched.
        d.pshGetReferenceIgc();
        EXPECT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes.front().text, "Offline!");
        EXPECT_TRUE(asked.isEmpty());
    }
    online = true;
    // The mere presence of this file keeps TRACK from being fetched, although its content gives no
    // flight.
    store("TRACK.XML", "not a flight");
    DlgTracks d;
    EXPECT_TRUE(d.downloadTimerActive());
    ui.boxes.clear();
    d.pshGetReferenceIgc();
    // 222222 is an IGC file; 111111 answers a page, kept as .err and reported; TRACK is
    // taken from the store (which here does not load) and never fetched.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFile::exists(d.downloadFolder() + "222222.IGC"));
    EXPECT_TRUE(QFile::exists(d.downloadFolder() + "111111.err"));
    EXPECT_FALSE(QFile::exists(d.downloadFolder() + "111111.IGC"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes.front().text.contains("111111.err"));
    EXPECT_EQ(ui.boxes.front().caption, "IGC download");
    // Only the good download is handed to the reader; the refused page never gets that far, which
    // leaves one flight on the map.
    EXPECT_EQ(read, QStringList{d.downloadFolder() + "222222.IGC"});
    EXPECT_EQ(d.map().flightSet().count(), 1);
    // The download is kept in the store as .XML, and this copy is what spares 222222 a second
    // request below.
    EXPECT_TRUE(QFile::exists(dataDir() + "REFERENCES/222222.XML"));
    // The row was listed already: no second one.
    EXPECT_EQ(referenceFlights().size(), 3);

    // Again: the stored copy, no download.
    d.pshGetReferenceIgc();
    EXPECT_EQ(asked.size(), 3);  // only 111111 again
}

TEST_F(ReferenceBrowserTest, TheClipboardIsWatchedOnlyOnTopAndCopiesOnlyNewAddresses) {
    test::LocalHttpServer server;
    int fetched = 0;
    // Counts the requests, so that an address merely dropped can be told from one that was
    // fetched.
    server.handler = [&fetched](const QByteArray&) {
        ++fetched;
        return test::LocalHttpServer::Answer{200, kIgc};
    };
    DlgTracks::setOnlineState([] { return true; });
    DlgTracks d;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(server.url("/Flight.igc"));
    // Until the dialog is activated a check neither fetches nor clears: the address stays for
    // other programs.
    d.checkClipboard();  // not on top
    EXPECT_EQ(fetched, 0);
    EXPECT_FALSE(clipboard->text().isEmpty());

    d.activated();  // an address copied before is dropped
    EXPECT_TRUE(d.topMost());
    EXPECT_TRUE(clipboard->text().isEmpty());
    // A bare number, even with a blank after it, is dropped on activation as an address is, while
    // an ordinary word like the one below stays.
    clipboard->setText("4711 ");
    d.activated();
    EXPECT_TRUE(clipboard->text().isEmpty());
    clipboard->setText("Brauneck");
    d.activated();
    EXPECT_EQ(clipboard->text(), "Brauneck");
    d.checkClipboard();
    EXPECT_EQ(clipboard->text(), "Brauneck");

    // The same address as the one dropped above. Dropping it did not mark it as known, so copying
    // it again fetches it.
    clipboard->setText(server.url("/Flight.igc"));
    d.checkClipboard();
    EXPECT_EQ(fetched, 1);
    EXPECT_TRUE(clipboard->text().isEmpty());
    EXPECT_EQ(d.map().flightSet().count(), 1);
    EXPECT_TRUE(QFile::exists(dataDir() + "REFERENCES/Flight.XML"));

    // The thermals button hands over the dialog's own list.
    d.pshCopyThermals();
    EXPECT_EQ(placeClipboard(), d.map().thermalList());
}

TEST_F(ReferenceBrowserTest, AFlightListPageIsMergedAndTheBrowserOpens) {
    // VS_TEST_DATA has to be a string literal, since it is joined to the path when compiling.
    QFile page(QStringLiteral(VS_TEST_DATA "/online/flight_list.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    test::LocalHttpServer server;
    server.handler = [&html](const QByteArray&) { return test::LocalHttpServer::Answer{200, html}; };
    // The copied list address must begin with this host; pointing it at the local server also
    // keeps the request on this machine.
    onlineSettings().contestHost =
        QStringLiteral("http://127.0.0.1:%1").arg(QUrl(server.url("/")).port());
    DlgTracks::setOnlineState([] { return true; });
    int opened = 0;
    DlgTracks d;
    // Set after d exists, because the runner uses it to check the clipboard while the browser is
    // open.
    DlgTracks::setBrowserRunner([&opened, &d](DlgReferenceFlights& b) {
        ++opened;
        // The three flights of SetUp and three new ones from the page.
        EXPECT_EQ(b.windowTitle(), "6 DHV references");
        // While the browser is open the clipboard is left alone.
        QGuiApplication::clipboard()->setText("http://127.0.0.1:1/x.igc");
        d.checkClipboard();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1:1/x.igc");
        // Emptied by hand, as the open browser kept the check from doing it and the test expects
        // an empty clipboard afterwards.
        QGuiApplication::clipboard()->clear();
        // Closes the browser without a choice, so no flight is fetched after the list.
        b.reject();
    });
    d.activated();
    const QString address = onlineSettings().contestHost +
                            "/xc/modules/leonardo/index.php?name=leonardo&op=list_flights&year=2019";
    QGuiApplication::clipboard()->setText(address);
    d.checkClipboard();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(referenceFlights().size(), 6);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    // A missing file would give an invalid time, so the check at the end shows that the first
    // merge did write the list.
    const QDateTime written = QFileInfo(referenceFlightsFileName()).lastModified();

    // All known now: the browser opens all the same, the list is not written again.
    QFile::remove(referenceFlightsFileName());
    QGuiApplication::clipboard()->setText(address);
    d.checkClipboard();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(referenceFlights().size(), 6);
    EXPECT_FALSE(QFile::exists(referenceFlightsFileName()));
    EXPECT_TRUE(written.isValid());
}

}  // namespace
}  // namespace vs
