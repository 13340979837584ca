#include "dialogs/import/import_dialogs.h"

namespace vs {

IgcImportOptionsDialog installImportDialogs() {
    installSyncDifferenceDialog();
    return &askIgcImportDefaults;
}

}  // namespace vs
