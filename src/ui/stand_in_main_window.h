#pragma once
// The main window until the main-window subsystem brings the real one: an empty Qt main
// window with the program's caption, which start-up shows and whose closing ends the run.

#include <QMainWindow>

#include "app/stand_ins.h"

namespace vs {

class StandInMainWindow : public QMainWindow, public ShellWindow {
public:
    StandInMainWindow();

    QObject* windowObject() override { return this; }
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    void adjustSize() override;
    void setSize(const QSize& size) override { resize(size); }
    QSize size() const override { return QMainWindow::size(); }
    void winCentre() override;
    void show() override { QMainWindow::show(); }
};

}  // namespace vs
