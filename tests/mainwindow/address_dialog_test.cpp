// Opening flights by address from the main window: the real address dialog, owned by the
// window, not the "not implemented" box; an address the pilot copied before opening it is
// fetched at its first tick and OK imports the flight.

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "../ui/ui_test_helpers.h"

#include "app/config.h"
#include "dialogs/import/address_dialog.h"
#include "local_http_server.h"
#include "window_fixture.h"

namespace vs {
namespace {

using AddressDialog = test::WindowFixture;

TEST_F(AddressDialog, TheMainWindowOpensTheAddressDialog) {
    ui.boxes.clear();
    window->openAddressDialog();
    const QList<DlgFileList*> dialogs = window->findChildren<DlgFileList*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(dialogs.first()->fileName().isEmpty());
    dialogs.first()->pshFileListCancel();
}

TEST_F(AddressDialog, AnAddressCopiedBeforehandIsFetchedAndImported) {
    const QByteArray igc = test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57);
    test::LocalHttpServer server;
    server.handler = [igc](const QByteArray&) { return test::LocalHttpServer::Answer{200, igc}; };
    currentConfig()->noPing = true;  // online without asking the network
    currentConfig()->downloadAutoImport = true;
    QGuiApplication::clipboard()->setText(server.url("/flights/copied.igc"));

    window->openAddressDialog();
    DlgFileList* dialog = window->findChild<DlgFileList*>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->timerRunning());
    // The clipboard timer's first tick (the guard only ends a broken run).
    QElapsedTimer guard;
    guard.start();
    while (dialog->fileName().isEmpty() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(dialog->fileName().size(), 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    QTemporaryDir shots;
    test::grabToPng(dialog, shots.path(), "address_dialog_copied_before");

    dialog->okButton()->click();
    ASSERT_EQ(logbook->count(), 1);
    EXPECT_EQ(logbook->flights().first()->flightDate(), QDate(2023, 7, 14));
}

}  // namespace
}  // namespace vs
