#pragma once
// The dialogs that lower layers open through a hook: the synchronisation's difference list
// and the settings' country picker; and the IGC import's defaults dialog over the main
// window's imports.
//
//   vs::installDialogs();                      // at start-up
//   vs::installImportOptionsDialog(*window);   // once the main window is made

namespace vs {

class SdiLogbuch;

void installDialogs();
void installImportOptionsDialog(SdiLogbuch& window);

}  // namespace vs
