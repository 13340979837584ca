#include "ui/stand_in_main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/window_manager.h"

namespace vs {

StandInMainWindow::StandInMainWindow() {
    setObjectName(QStringLiteral("SHELL"));
    // The registry of open dialogs, docking and snapping of tool windows.
    new WindowManager(this);
}

void StandInMainWindow::adjustSize() {
    // The size a new settings object gives the main window.
    resize(1010, 700);
}

void StandInMainWindow::winCentre() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace vs
