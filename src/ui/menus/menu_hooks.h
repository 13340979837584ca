#pragma once
// How a window takes a menu of the program: as its menu bar, as its context menu, and its
// toolbar. Taking a menu also makes its shortcuts work while the window is active.

class QMainWindow;
class QWidget;

namespace vs {

class DlgBrowse;
class MyVoMenu;
class MyToolbar;

// The menu becomes the window's menu bar (a main window's own, else the top of the
// window's layout); null removes the window's menu bar. The menu must outlive the bar.
void installMenu(QWidget* window, MyVoMenu* menu);
// The menu becomes the widget's context menu (its first submenu pops up on a right click)
// and its shortcuts work while the widget's window is active.
void installContextMenu(QWidget* owner, MyVoMenu* menu);
// The menu's toolbar goes to the top of the window; null when the menu has none.
MyToolbar* installToolbar(QWidget* window, MyVoMenu* menu);
// The menu of a grid dialog: its context menu, on the grid as well, and its toolbar above
// the grid; the toolbar, or null when the menu has none.
MyToolbar* installGridDialogMenu(DlgBrowse& dialog, MyVoMenu* menu);

}  // namespace vs
