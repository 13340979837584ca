// The online update check against a local server with canned lists.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "foundation/file_copy.h"
#include "foundation/hashes.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "local_http_server.h"
#include "online/download.h"
#include "online/download_server.h"
#include "persistence/object_writer.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"
#include "mainwindow/download_list_dialog.h"
#include "mainwindow/version_check.h"

namespace vs::test {

namespace {

// Sends the items through the program's own serializer and back off the disk, so the server hands
// out the format the check reads. Each call overwrites the same list.xml; that does no harm
// because the bytes are read back before the next call.
QByteArray itemList(const QVariantList& items) {
    const QString file = tempDirectory() + "list.xml";
    EXPECT_TRUE(arrayToXmlSerializedFile(items, file, true, false, false, 1, false, true));
    return file2String(file);
}

// There is a slash after %download% but none after %datadir%: "a.pdf" is requested as
// "/downloads/a.pdf" and installed as dataDir() + "a.pdf". The description repeats the name
// because the fixture's tick list is matched against descriptions.
std::shared_ptr<DownloadNewer> newer(const QString& name, bool optional, bool suggested) {
    auto item = std::make_shared<DownloadNewer>();
    item->fullUrl = "%download%/" + name;
    item->localFile = "%datadir%" + name;
    item->description = name;
    item->optional = optional;
    item->suggested = suggested;
    return item;
}

}  // namespace

// Tests fill update, lists and files, then run the check. The server's handler reads these members
// at each request, so they can still be changed after SetUp, up to the moment of the request.
class VersionCheck : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        registerOnlineClasses();
        setVersionText("1.8.067");
        // Tests that look at the request targets hash this same literal again, so the two must
        // change together.
        setDownloadCheckValue("0123456789abcdefghijkl");
        // The address comes from the running local server. The part "/downloads" returns in each
        // target the handler compares and in the keys of files.
        downloadServer().downloadUrl = server.url("/downloads");
        // The subfolder lists start as valid but empty arrays. A missing key would be answered
        // with 404 instead, so a test that only cares about the main list need not touch them.
        lists["/OVERLAYS"] = "<SERIALIZEDARRAY></SERIALIZEDARRAY>";
        lists["/HGT.ZIP"] = "<SERIALIZEDARRAY></SERIALIZEDARRAY>";
        lists["/managed/SRTM"] = "<SERIALIZEDARRAY></SERIALIZEDARRAY>";
        server.handler = [this](const QByteArray& target) {
            const QString t = QString::fromLatin1(target);
            if (t.startsWith("/downloads/updateinfo.php?")) return answer(update);
            if (t.startsWith("/downloads/downloadinfo.php?subdir=")) {
                // Cuts the folder out of the query: "...?subdir=HGT.ZIP&hash=..." becomes
                // "HGT.ZIP&hash=..." after the first equals sign, then "HGT.ZIP" before the
                // ampersand. With a slash in front it is the key into lists.
                const QString subdir = t.section('=', 1).section('&', 0, 0);
                return answer(lists.value("/" + subdir));
            }
            // The whole target must match a key, any query included. A file that was not
            // registered falls through to the 404 below.
            if (files.contains(t)) {
                LocalHttpServer::Answer a = answer(files.value(t));
                a.pieceSize = pieceSize;
                return a;
            }
            return LocalHttpServer::Answer{404, "missing"};
        };
        // Takes the place of the modal list, which would wait for a click. The rows are copied
        // before their ticks are overwritten. Each tick is then set from tick alone, so a
        // preselected item that is not named there is unticked and not installed.
        setDownloadListDialog([this](QWidget*, QList<DownloadOffer>& rows) {
            offered = rows;
            for (DownloadOffer& row : rows) row.ticked = tick.contains(row.item->description);
            return !cancel;
        });
    }
    void TearDown() override {
        // The dialog function captures this fixture and is held outside it, as are the check value
        // and the server address. All are reset here so that nothing of this test reaches the next
        // one.
        setDownloadListDialog({});
        setDownloadCheckValue(QString());
        downloadServer() = DownloadServer();
        WindowFixture::TearDown();
    }
    static LocalHttpServer::Answer answer(const QByteArray& body) {
        // Null, not empty, decides: an unset update or an unknown folder gives a null array and so
        // 404, while an empty but non-null body would still go out with 200.
        return body.isNull() ? LocalHttpServer::Answer{404, "missing"} : LocalHttpServer::Answer{200, body};
    }

    LocalHttpServer server;
    // Stays null until a test sets it, so by default the main request fails.
    QByteArray update;
    // Keyed by a slash and the folder name, as in "/HGT.ZIP", whereas files is keyed by the full
    // request target.
    QHash<QString, QByteArray> lists;
    QHash<QString, QByteArray> files;
    qsizetype pieceSize = 0;  // files go out in pieces of this size when positive
    QList<DownloadOffer> offered;
    QStringList tick;
    bool cancel = false;
};

// The program is served third yet must be offered first; the others keep their served order, and
// the subfolder's item comes last. Of the three PDFs only a.pdf, optional and not suggested,
// starts unticked: b.pdf is suggested and c.pdf is not optional.
TEST_F(VersionCheck, TheProgramComesFirstPreselectionFollowsTheItemsAndTickedItemsAreInstalled) {
    auto program = std::make_shared<DownloadProgram>();
    program->fullUrl = "%download%/Volatiscriptor-1.9.000.bin";
    program->localFile = "%datadir%update/volatiscriptor-1.9.000";
    program->description = "program";
    program->version = "1.9.000";
    update = itemList({makeObject(newer("a.pdf", true, false)), makeObject(newer("b.pdf", true, true)),
                       makeObject(program), makeObject(newer("c.pdf", false, false))});
    auto overlay = std::make_shared<DownloadNewer>();
    // A bare name in a subfolder list is fetched from that folder, here as
    // "/downloads/OVERLAYS/Alps.LOC".
    overlay->fullUrl = "Alps.LOC";
    overlay->localFile = "%datadir%OVERLAYS/Alps.LOC";
    overlay->description = "Alps";
    // The installed file must carry this time stamp afterwards, not the time of the download.
    overlay->forceTimestamp = "20240101120000";
    lists["/OVERLAYS"] = itemList({makeObject(overlay)});
    files["/downloads/OVERLAYS/Alps.LOC"] = QByteArray(5000, 'x');
    tick = {"Alps"};

    window->runCommand("CheckForOnlineUpdate");
    QStringList names;
    QList<bool> preselected;
    for (const DownloadOffer& row : offered) {
        names << row.item->description;
        preselected << row.ticked;
    }
    // offered holds the rows as the dialog received them, before the user's ticks.
    EXPECT_EQ(names, (QStringList{"program", "a.pdf", "b.pdf", "c.pdf", "Alps"}));
    EXPECT_EQ(preselected, (QList<bool>{true, false, true, true, true}));

    EXPECT_EQ(fileSize(dataDir() + "OVERLAYS/Alps.LOC"), 5000);
    EXPECT_EQ(fileTimeStamp(dataDir() + "OVERLAYS/Alps.LOC"), "20240101120000");
    // The program was preselected but is not in tick, so it must not be downloaded.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "update/volatiscriptor-1.9.000"));
    // Every list request carries the digest of the check value.
    const QString hash = "hash=" + mcHexMd5("0123456789abcdefghijkl").toLower();
    // One request for the main list and three for the subfolders make four; the download of
    // Alps.LOC may add to them.
    ASSERT_GE(server.targets.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QString::fromLatin1(server.targets.at(i)).endsWith(hash)) << server.targets.at(i).constData();
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(VersionCheck, NoUsableAnswerAndNothingNewAreToldOnlyWhenAsked) {
    // The service answers with an error: told when asked, silent at start.
    window->checkForOnlineUpdate(true);  // at start
    EXPECT_TRUE(ui.boxes.isEmpty());
    window->runCommand("CheckForOnlineUpdate");
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12039)});
    // One request for each of the two checks.
    EXPECT_EQ(server.targets.size(), 2);  // no subfolder lists after a failed first answer

    // Nothing newer: the program item of this very version is dropped, the question switches
    // the automatic check on.
    auto same = std::make_shared<DownloadProgram>();
    same->fullUrl = "%download%/same.bin";
    same->localFile = "%datadir%same.bin";
    same->version = "1.8.067";
    update = itemList({makeObject(same)});
    // The box of the failed check is removed so that the next comparison sees the second answer
    // alone.
    ui.boxes.clear();
    // The automatic check has to be off for the question to be added to the message. The scripted
    // Yes then turns it on.
    currentConfig()->autoUpdateCheck = false;
    ui.answers = {mb::kIdYes};
    window->runCommand("CheckForOnlineUpdate");
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(12040, "1.8.067") + "\r\n" + pdbTxt(12042)});
    EXPECT_TRUE(currentConfig()->autoUpdateCheck);
    ui.boxes.clear();
    checkForOnlineUpdate(*window, true);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// Of four items two remain. N47E011 is on disk from 2020, older than its 2024 stamp, and n48e011
// is missing. N46E011 from 2030 is newer than its stamp, and N45E011 has no stamp. N47E011 comes
// first although it was served after n48e011.
TEST_F(VersionCheck, SubfolderItemsAreFilteredAddressedAndSorted) {
    auto item = [](const QString& name, const QString& stamp) {
        auto d = std::make_shared<DownloadNewer>();
        d->fullUrl = name;
        d->localFile = "%datadir%HGT/" + name;
        d->forceTimestamp = stamp;
        return d;
    };
    ASSERT_TRUE(writeFile(dataDir() + "HGT/N47E011.zip", "old"));
    touchFile(dataDir() + "HGT/N47E011.zip", QDate(2020, 1, 1));
    ASSERT_TRUE(writeFile(dataDir() + "HGT/N46E011.zip", "current"));
    touchFile(dataDir() + "HGT/N46E011.zip", QDate(2030, 1, 1));
    lists["/HGT.ZIP"] = itemList({makeObject(item("n48e011.zip", "20240101000000")),
                                  makeObject(item("N47E011.zip", "20240101000000")),
                                  makeObject(item("N46E011.zip", "20240101000000")),
                                  makeObject(item("N45E011.zip", ""))});
    // {file} becomes the folder and name, "HGT.ZIP/N47E011.zip", and {params} the download
    // parameters computed for that same path.
    const QString tmpl = "getfile.php?file={file}&{params}";
    const auto result = getNewerDownloadsFromSubdir("HGT.ZIP", true, true, true, tmpl);
    ASSERT_EQ(result.size(), 2);
    EXPECT_TRUE(result.at(0)->localFile.endsWith("N47E011.zip"));
    EXPECT_TRUE(result.at(1)->localFile.endsWith("n48e011.zip"));
    EXPECT_EQ(result.at(0)->fullUrl, server.url("/downloads") + "/getfile.php?file=HGT.ZIP/N47E011.zip&" +
                                         downloadParams("HGT.ZIP/N47E011.zip"));
    EXPECT_FALSE(result.at(0)->optional);
    EXPECT_TRUE(result.at(0)->suggested);
    // Missing files are left out when not offered.
    EXPECT_EQ(getNewerDownloadsFromSubdir("HGT.ZIP", false, false, false, {}).size(), 1);
}

TEST_F(VersionCheck, OnlySecureAddressesOrTheLoopbackHostAreFetched) {
    const QList<std::pair<QString, bool>> cases{
        {"https://example.org/downloads/updateinfo.php", true},
        {"http://example.org/downloads", false},
        {"http://127.0.0.1:8080/downloads", true},
        {"http://localhost/downloads", true},
        {"ftp://example.org/x", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(isSecureOrLoopbackAddress(address), allowed) << address.toStdString();
    // Replaces the local address from SetUp; TearDown resets the server settings.
    downloadServer().downloadUrl = "http://example.org/downloads";
    window->runCommand("CheckForOnlineUpdate");
    EXPECT_TRUE(server.targets.isEmpty());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12039)});
}

TEST_F(VersionCheck, ShortAnswersAreJudgedAndTransfersFollowed) {
    // An empty verdict means the answer is taken as content. The marker ">440" counts in a short
    // answer such as "<b>>440</b>" but not behind 600 other characters, and the word "error" alone
    // is not enough.
    const QList<std::pair<QString, QString>> cases{
        {"ERROR 440: no such file", "(ERROR 440)"},
        {"Parse error: syntax", "(440 not found)"},
        {"<html>Die Datei will nicht angezeigt werden</html>", "(440 not found)"},
        {QString(600, 'x') + ">440", ""},
        {"<b>>440</b>", "(440 not found)"},
        {"error but no marker", ""},
        {"N47E011 tile bytes", ""},
    };
    for (const auto& [answer, judged] : cases)
        EXPECT_EQ(downloadError(answer), judged) << answer.left(40).toStdString();

    TransferProgress transfer;
    EXPECT_EQ(transfer.downloadText(), pdbTxt(12036));
    transfer.setDownloadText("Alps");
    transfer.downloadSize(12000);
    transfer.downloadSize(12000);  // the same transfer: no second window
    EXPECT_TRUE(transfer.advance(QByteArray(2500, 'x')));
    EXPECT_TRUE(transfer.advance(QByteArray(100, 'x')));
    // The total matches the two pieces, 2500 + 100. Each piece also made one progress step, hence
    // two steps below.
    transfer.downloadComplete(2600, {});
    EXPECT_EQ(transfer.bytes(), 2600);
    EXPECT_EQ(ui.progressSteps.size(), 2);
}

// The progress window handles events while it opens: chunks that arrive then count in the
// window and in the bytes received.
TEST_F(VersionCheck, ChunksArrivingWhileTheWindowOpensAreShown) {
    // Feeds three chunks from inside startProgress, before the caller has got its window back. The
    // transfer must therefore cope with advance() while it has no window yet. The pointer has to
    // be set before downloadSize() is called.
    struct ChunksWhileOpening : ScriptedUi {
        TransferProgress* transfer = nullptr;
        std::unique_ptr<Progress> startProgress(const ProgressSpec& spec) override {
            for (int k = 0; k < 3; ++k) transfer->advance(QByteArray(HttpClient::kChunkSize, 'x'));
            return ScriptedUi::startProgress(spec);
        }
    } opening;
    TransferProgress transfer;
    opening.transfer = &transfer;
    setUiServices(&opening);
    transfer.downloadSize(10 * HttpClient::kChunkSize);
    EXPECT_TRUE(transfer.advance(QByteArray(HttpClient::kChunkSize, 'x')));
    transfer.downloadComplete(4 * HttpClient::kChunkSize, {});
    // Switched back before opening goes out of scope, so that the services never point to a
    // destroyed object.
    setUiServices(&ui);
    EXPECT_EQ(transfer.bytes(), 4 * HttpClient::kChunkSize);
    // The three early chunks in one step, then the fourth.
    EXPECT_EQ(opening.progressSteps, QStringList({"3", ""}));
    EXPECT_EQ(opening.cancelOffers, 1);
}

// The real progress windows, with the boxes recorded by the fixture's scripted services.
class WindowsWithRecordedBoxes : public QtUiServices {
public:
    // Keeps only a reference, so the recording services must outlive this object. Just messageBox
    // is redirected; a real box would wait for a click that nobody makes.
    explicit WindowsWithRecordedBoxes(UiServices& boxes) : boxes_(boxes) {}
    int messageBox(const QString& text, const QString& caption, int style) override {
        return boxes_.messageBox(text, caption, style);
    }

private:
    UiServices& boxes_;
};

// The pilot presses Cancel while an update downloads: the transfer stops at once and
// nothing of it is kept. VS_GRAB_DIR names a folder for a picture of the pressed window.
TEST_F(VersionCheck, CancelInTheDownloadWindowStopsTheTransferAndKeepsNothing) {
    update = itemList({makeObject(newer("alps.pdf", true, true))});
    // A thousand chunks, so a step count of 100 is a tenth of the way and leaves plenty of
    // transfer to stop.
    const qsizetype size = 1000 * HttpClient::kChunkSize;
    files["/downloads/alps.pdf"] = QByteArray(size, 'x');
    // Over a slow line, as from the real server: on loopback the whole file could arrive
    // while the window opens.
    pieceSize = 10 * HttpClient::kChunkSize;
    tick = {"alps.pdf"};
    WindowsWithRecordedBoxes services(ui);
    setUiServices(&services);

    // Also serves as the flag for "not pressed yet": any value from 0 up keeps pressCancel from
    // pressing again.
    qint64 stepAtCancel = -1;
    // The pilot presses Cancel once the transfer is well under way. The dialog is followed from
    // its showing on through its progress bar, not by a timer: the transfer can run inside a
    // timer's turn of the event loop, when no other timer fires.
    QPointer<DlgProcess> followed;
    auto pressCancel = [&] {
        DlgProcess* d = followed;
        if (!d || stepAtCancel >= 0 || !d->isVisible() || !d->cancelButton()->isVisible() ||
            d->step() < 100)
            return;
        // Set before the button is touched, because handling the press can move the progress bar
        // and call this function again.
        stepAtCancel = d->step();
        // Press and release are sent apart so that the picture can be taken while the button is
        // down. The release completes the click.
        QTest::mousePress(d->cancelButton(), Qt::LeftButton);
        if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty())
            d->grab().save(dir + "/download_cancel.png");
        QTest::mouseRelease(d->cancelButton(), Qt::LeftButton);
    };
    // Every progress dialog that shows is followed, docked ones too.
    struct ShowWatch : QObject {
        std::function<void(DlgProcess*)> shown;
        // Installed on the application, it sees the events of all its objects in this thread.
        // Returning false lets each event go on to its receiver, so watching changes nothing.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show)
                if (auto* d = qobject_cast<DlgProcess*>(o)) shown(d);
            return false;
        }
    } watch;
    watch.shown = [&](DlgProcess* d) {
        // A dialog shown a second time must not be connected twice.
        if (d == followed) return;
        followed = d;
        // With the dialog as context, the connection ends when the dialog is destroyed, and
        // followed turns null by itself.
        QObject::connect(d->progressBar(), &QProgressBar::valueChanged, d, pressCancel);
    };
    qApp->installEventFilter(&watch);
    window->runCommand("CheckForOnlineUpdate");
    qApp->removeEventFilter(&watch);
    setUiServices(&ui);

    ASSERT_GE(stepAtCancel, 100) << "the download window never offered cancel";
    // Fewer than 1000 steps shows that the transfer was still running when Cancel was pressed.
    EXPECT_LT(stepAtCancel, size / HttpClient::kChunkSize);
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "alps.pdf"));
    // The wildcard and the hidden files also catch a partial download left under a longer or
    // hidden name.
    EXPECT_EQ(QDir(dataDir()).entryList({"*alps*"}, QDir::Files | QDir::Hidden), QStringList());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(kDownloadInterrupted)) << ui.boxes[0].text.toStdString();
}

TEST_F(VersionCheck, TheOfferListShowsOneTickPerItemAndCancelInstallsNothing) {
    update = itemList({makeObject(newer("a.pdf", true, false)), makeObject(newer("b.pdf", false, false))});
    // Removes the fixture's function so that the program's real list dialog opens.
    setDownloadListDialog({});
    // The list shows after the service answered: look for it until it is there, read its
    // rows, tick one more, then cancel.
    QStringList rows;
    // runCommand does not return while the modal list is open, so the dialog has to be worked from
    // a timer that fires inside its event loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<DlgDownloadList*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before the dialog is used, so that events handled meanwhile cannot start a
        // second round.
        poll.stop();
        QAbstractItemModel* model = dialog->browser()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows << model->index(i, 1).data().toString() +
                        (model->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? " +" : " -");
        dialog->grab().save(QDir::tempPath() + "/vs_download_list.png");
        // Ticks a.pdf just before Cancel, so both rows are ticked and the missing files below can
        // only be due to the Cancel.
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        dialog->cancelButton()->click();
    });
    poll.start();
    window->runCommand("CheckForOnlineUpdate");
    EXPECT_EQ(rows, (QStringList{"a.pdf -", "b.pdf +"}));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "a.pdf"));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "b.pdf"));
    // The main list and three subfolder lists; no file was requested.
    EXPECT_EQ(server.targets.size(), 4);

    // OK, and only OK, hands the ticks the pilot changed back into the rows.
    QList<DownloadOffer> offers = {{newer("a.pdf", true, false), false}, {newer("b.pdf", false, false), true}};
    DlgDownloadList dialog(window, offers);
    QAbstractItemModel* model = dialog.browser()->model();
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // The model holds its own ticks: a.pdf is ticked there by now, while the caller's row is
    // unchanged until OK is clicked.
    EXPECT_FALSE(offers[0].ticked);
    dialog.okButton()->click();
    EXPECT_TRUE(offers[0].ticked);
    EXPECT_FALSE(offers[1].ticked);
}

}  // namespace vs::test
