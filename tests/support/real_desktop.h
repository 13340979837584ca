#pragma once
// A desktop with a real window manager, for the few tests about stacking and window frames:
// an X server (Xvfb) of a given screen size with openbox on it, started by the test and
// ended with it. VS_ON_KWIN_DESKTOP(screen) puts KDE's window manager there instead
// (kwin_x11 in a D-Bus session of its own, frames drawn by its Breeze style), for what must
// hold under both; VS_ON_XFWM4_DESKTOP(screen) Xfce's (xfwm4 --replace --compositor=off, in a
// D-Bus session of its own that starts xfconfd for its settings, XDG folders in a temporary
// folder of the run).
//
//   TEST_F(Stacking, ToolWindowsStayAboveTheMainWindow) {
//       VS_ON_REAL_DESKTOP(QSize(1600, 1000));
//       ... from here on the platform is xcb: frames, stacking and activation as on a desktop
//   }
//
// A test program runs offscreen and cannot change its platform: the macro starts the
// desktop, runs the same test once more in a process of its own on it and takes that run's
// result; the rest of the test runs only in that process. Without Xvfb or openbox the test
// is skipped and says why (scripts/install-deps installs both), unless VS_DESKTOP_TESTS is
// "required" (as scripts/test sets it): then it fails, so that a run without them never
// passes for one that ran them.
//
// VS_ON_BARE_X_SERVER(screen) leaves the window manager out: windows stay exactly where and
// as large as the program puts them (a window manager may pull a window back onto the
// screen), for what the program itself must keep in reach.

#include <QSize>
#include <QString>
#include <gtest/gtest.h>

namespace vs::test {

// TRUE in the process that runs a test on the real desktop.
bool onRealDesktop();
// The window manager that runs there: "openbox", "kwin", "xfwm4", or empty on a bare X server.
QString desktopWindowManager();

struct DesktopRun {
    enum Outcome { Skipped, Passed, Failed };
    Outcome outcome = Failed;
    QString message;  // why it was skipped, or the run's output
};

// Starts the desktop with a screen of that size (with or without its window manager) and
// runs the current test on it; a run that takes longer than the limit is ended and fails.
// The window manager is openbox, "kwin" or "xfwm4".
DesktopRun runOnRealDesktop(const QSize& screen, bool windowManager = true, int limitMs = 600000,
                            const QString& manager = QStringLiteral("openbox"));

}  // namespace vs::test

#define VS_ON_REAL_DESKTOP(screen) VS_ON_X_SERVER_(screen, true, "openbox")
#define VS_ON_KWIN_DESKTOP(screen) VS_ON_X_SERVER_(screen, true, "kwin")
#define VS_ON_XFWM4_DESKTOP(screen) VS_ON_X_SERVER_(screen, true, "xfwm4")
#define VS_ON_BARE_X_SERVER(screen) VS_ON_X_SERVER_(screen, false, "")
#define VS_ON_X_SERVER_(screen, windowManager, manager)                                             \
    if (!::vs::test::onRealDesktop()) {                                                             \
        const ::vs::test::DesktopRun desktopRun =                                                   \
            ::vs::test::runOnRealDesktop(screen, windowManager, 600000, QStringLiteral(manager));   \
        if (desktopRun.outcome == ::vs::test::DesktopRun::Skipped)                                  \
            GTEST_SKIP() << desktopRun.message.toStdString();                                       \
        if (desktopRun.outcome == ::vs::test::DesktopRun::Failed) FAIL() << desktopRun.message.toStdString(); \
        return;                                                                                     \
    }
