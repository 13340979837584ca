#include "dialogs/import/import_dialogs.h"

namespace vs {

void installImportDialogs() {
    installSyncDifferenceDialog();
}

}  // namespace vs
