#pragma once
// The main window's commands for other logbook programs' exports, printing and the
// barogram windows, registered with the window's other commands.

namespace vs {

class SdiLogbuch;

// IMPORTROLXTXT and IMPORTFLYCHARTTXT (menu and drop), PRINT, and the barogram windows
// (SHOWDLGBAROMODAL, SHOWDLGBAROMAPONLY).
void registerImportAndPrintCommands(SdiLogbuch& window);

}  // namespace vs
