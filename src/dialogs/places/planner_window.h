#pragma once
// DLGROZURIZIZ: the program's XC planner page in a window of its own, one at a time (the
// named global "DLGROZURIZIZ"). The main window and the places dialog open it. The planner
// is a page on the program's web server: without a connection, or without an address of
// that server, the window says so instead of staying blank.
//
//   showPlannerWindow(plannerAddress() + "?getgpx=Volatiscriptor", area, online);
//
// User-interface thread only.

#include <QRect>
#include <QString>

class QWidget;

namespace vs {

class DlgHtml;

// Shows the address in the planner window (made over the area, at least 800 x 600, when
// there is none yet) and brings it forward. A web address is shown only while online. Made
// for the main window (mainWindow), it is as large as the area but placed where it leaves the
// main window's menu and tool bars in sight.
DlgHtml* showPlannerWindow(const QString& address, const QRect& area, bool online, QWidget* mainWindow = nullptr);
// The open planner window; null when none.
DlgHtml* plannerWindow();

}  // namespace vs
