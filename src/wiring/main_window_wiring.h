#pragma once
// The main window as the program makes it at start-up, and what the core reports to it by
// itself: the memory summary for its status line.
//
//   host.createShell = [&dialogs](vs::App& app) { return vs::createMainWindow(app, dialogs); };

namespace vs {

class App;
class QtUiServices;
class SdiLogbuch;

// The main window with the program's panes and the other window families' windows and
// commands; closing it ends the program's event loop. It owns the program's dialogs.
SdiLogbuch* createMainWindow(App& app, QtUiServices& dialogs);

void installMemoryInfo(SdiLogbuch& window);

}  // namespace vs
