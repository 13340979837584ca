#pragma once
// The entry points through which the main window opens the dialogs of this folder.
//
//   // start-up: the logbook's difference list
//   vs::installImportDialogs();
//   // the main window's IGC imports ask with the defaults dialog
//   mainWindow->setIgcImportOptionsDialog(&vs::askIgcImportDefaults);
//
//   // IMPORTIGCS by address (IgcImportHost::openAddressDialog)
//   vs::openAddressDialog(mainWindow, online, [](const QStringList& files) {
//       IgcImportArguments args;
//       args.files = files;
//       args.autoCommit = currentConfig()->downloadAutoImport;
//       importIgcs(*mainWindow, args);
//   });
//
//   // SYNC
//   vs::DlgSync3 dialog(mainWindow, {synchDropbox, synchPath, synchUsb});
//   dialog.exec();

#include "dialogs/import/address_dialog.h"
#include "dialogs/import/igc_import_dialog.h"
#include "dialogs/import/sync_dialogs.h"

namespace vs {

// Installs the synchronisation's difference list (DLGSYNC3DIFF) for the logbook.
void installImportDialogs();

}  // namespace vs
