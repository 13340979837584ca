// Opening flights by address from the main window: the real address dialog, owned by the
// window, not the "not implemented" box.

#include "dialogs/import/address_dialog.h"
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

}  // namespace
}  // namespace vs
