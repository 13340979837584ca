// Windows that keep downloads, and the tracks map's single instance, through the main window:
// the address dialog's downloads survive an IGC import and a new tracks map until the pilot
// imports them, and its folder goes with it; the receiver test is a tracks dialog of its own
// name, so the tracks map stays the one the map command finds.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "app/config.h"
#include "dialogs/import/address_dialog.h"
#include "dialogs/import/tracks_dialog.h"
#include "foundation/download_folders.h"
#include "local_http_server.h"
#include "document/igc_import.h"
#include "window_fixture.h"
#include "wiring/instrument_wiring.h"

namespace vs {
namespace {

using DownloadFolders = test::WindowFixture;

TEST_F(DownloadFolders, AnAddressDialogsDownloadsOutliveAnImportAndANewMap) {
    const QByteArray igc = test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57);
    test::LocalHttpServer server;
    server.handler = [igc](const QByteArray&) { return test::LocalHttpServer::Answer{200, igc}; };
    // What an earlier run left loose in TMP~ goes at the next clearing.
    ASSERT_TRUE(test::writeFile(downloadsRoot() + "left over.igc", "x"));

    window->openAddressDialog();
    DlgFileList* dialog = window->findChild<DlgFileList*>();
    ASSERT_TRUE(dialog);
    const QString folder = dialog->downloadFolder();
    EXPECT_TRUE(folder.startsWith(downloadsRoot()));
    EXPECT_NE(folder, downloadsRoot());
    ASSERT_TRUE(dialog->getIgc(server.url("/flights/kept.igc")));
    const QString download = dialog->fileName().value(0);
    EXPECT_EQ(download, folder + "kept.igc");

    // Meanwhile another flight comes in from a file, and a tracks map opens.
    IgcImportArguments args;
    args.files = {flightFile("other.igc", QDate(2023, 7, 20), QTime(11, 0))};
    args.autoCommit = true;
    ASSERT_EQ(window->importIgcs(args).added.size(), 1);
    delete DlgTracks::open(window, 600, 600);
    EXPECT_FALSE(QFile::exists(downloadsRoot() + "left over.igc"));
    ASSERT_TRUE(QFile::exists(download));

    currentConfig()->downloadAutoImport = true;
    dialog->okButton()->click();
    EXPECT_EQ(logbook->count(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->findChild<DlgFileList*>());
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(DownloadFolders, TheReceiverTestLeavesTheTracksMapTheOneOpen) {
    installReadDevice(*window);  // as the program starts: the instrument commands and the receiver test
    DlgTracks* map = DlgTracks::open(window, 600, 600);
    ASSERT_EQ(DlgTracks::instance(), map);
    DlgTracks* shown = nullptr;
    DlgTracks* receiver = nullptr;
    DlgTracks* mapMeanwhile = nullptr;
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<DlgTracks*>(QApplication::activeModalWidget());
        receiver = DlgTracks::instance(QStringLiteral("DLGFANET"));
        mapMeanwhile = DlgTracks::instance();
        if (shown) shown->done(0);
    });
    window->runCommand("ReceiverTest");
    ASSERT_TRUE(shown);
    EXPECT_EQ(receiver, shown);
    EXPECT_EQ(mapMeanwhile, map);
    EXPECT_EQ(DlgTracks::instance(), map);
    EXPECT_EQ(DlgTracks::instance(QStringLiteral("DLGFANET")), nullptr);
    delete map;
    EXPECT_EQ(DlgTracks::instance(), nullptr);
}

}  // namespace
}  // namespace vs
