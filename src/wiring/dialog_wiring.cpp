#include "wiring/dialog_wiring.h"

#include "dialogs/import/import_dialogs.h"
#include "dialogs/settings/settings_commands.h"

namespace vs {

void installDialogs() {
    installSettingsDialogs();
    setIgcImportOptionsDialog(installImportDialogs());
}

}  // namespace vs
