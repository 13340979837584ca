// Opening flights by address: an address copied before the dialog opened is fetched too,
// an IGC answer is kept and listed once, an HTML page is refused with a note, the tracks
// dialog leaves the downloads alone, OK hands the files to the import, and offline the
// clipboard is never read.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>

#include "dialogs/import/address_dialog.h"
#include "dialogs/import/tracks_dialog.h"
#include "import_fixture.h"
#include "local_http_server.h"

namespace vs {
namespace {

const QByteArray kDownloadedIgc =
    "AXXXABC\r\nHFDTE150623\r\nHFPLTPILOTINCHARGE:Anna\r\nB1101355206343N00006198WA0058700558\r\n";

class AddressDialogTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        server.handler = [](const QByteArray& target) {
            if (target.endsWith("flight.igc") || target.endsWith("before.igc"))
                return test::LocalHttpServer::Answer{200, kDownloadedIgc};
            return test::LocalHttpServer::Answer{
                200, "<html><body>Sorry, this flight does not exist. HFDTE</body></html>"};
        };
        // Copied before the dialog opens.
        QGuiApplication::clipboard()->setText(server.url("/tracks/before.igc"));
    }
    void copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    test::LocalHttpServer server;
};

TEST_F(AddressDialogTest, DownloadsCopiedIgcFilesOnceAndImportsThem) {
    QStringList imported;
    bool called = false;
    DlgFileList d(nullptr, true, [&](const QStringList& files) {
        imported = files;
        called = true;
    });
    EXPECT_TRUE(d.timerRunning());
    // The address the pilot copied before opening the dialog is taken at the first tick.
    d.checkClipboard();
    ASSERT_EQ(d.fileName().size(), 1);
    EXPECT_EQ(d.fileName().at(0), d.downloadFolder() + "before.igc");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    copy(server.url("/tracks/flight.igc"));
    d.checkClipboard();
    ASSERT_EQ(d.fileName().size(), 2);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(d.fileName().at(1), d.downloadFolder() + "flight.igc");
    QFile f(d.fileName().at(1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kDownloadedIgc);
    EXPECT_TRUE(d.windowTitle().startsWith("2 "));

    // The same address again: taken off the clipboard, not fetched again.
    copy(server.url("/tracks/flight.igc"));
    d.checkClipboard();
    EXPECT_EQ(server.targets.size(), 2);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // The map of tracks opened and closed meanwhile keeps its hands off the downloads.
    delete new DlgTracks(nullptr, 900, 640);
    for (const QString& file : d.fileName()) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

    // Not an address: left on the clipboard.
    copy("just some words");
    d.checkClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "just some words");

    d.okButton()->click();
    EXPECT_TRUE(called);
    EXPECT_EQ(imported, d.fileName());
    for (const QString& file : imported) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(AddressDialogTest, AnHtmlPageIsRefusedWithANote) {
    copy(server.url("/missing/error.igc"));
    DlgFileList d(nullptr, true, {});
    d.checkClipboard();
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_TRUE(d.fileName().isEmpty());
    ASSERT_EQ(d.refused().size(), 1);
    EXPECT_FALSE(QFile::exists(d.downloadFolder() + "error.igc"));
}

TEST_F(AddressDialogTest, OfflineNothingIsReadCancelImportsNothing) {
    bool called = false;
    DlgFileList d(nullptr, false, [&](const QStringList&) { called = true; });
    EXPECT_FALSE(d.timerRunning());

    d.cancelButton()->click();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vs
