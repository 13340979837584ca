#include "wiring/dialog_wiring.h"

#include "dialogs/import/import_dialogs.h"
#include "dialogs/settings/settings_commands.h"
#include "mainwindow/main_window.h"

namespace vs {

void installDialogs() {
    installSettingsDialogs();
    installImportDialogs();
}

void installImportOptionsDialog(SdiLogbuch& window) { window.setIgcImportOptionsDialog(&askIgcImportDefaults); }

}  // namespace vs
