#pragma once
// What start-up needs of subsystems that are not built yet: the main window, the optimiser
// and the help display. Each is the least that start-up and shut-down call; the subsystem's
// own class takes its place later.

#include <QElapsedTimer>
#include <QSize>
#include <QString>

class QObject;

namespace vs {

class Progress;

// The main window as start-up drives it. Every operation but windowObject() defaults to
// doing nothing. Header-only, so that a window of the user-interface layer can implement it.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // The window as a QObject: start-up stores it as the named global SHELL, which
    // destroys it at shut-down.
    virtual QObject* windowObject() = 0;
    // SETCAPTION with the caption start-up composes (program, version, logbook).
    virtual void setCaption(const QString& /*caption*/) {}
    virtual void setFarben() {}
    virtual void adjustSize() {}
    virtual void setSize(const QSize& /*size*/) {}
    virtual QSize size() const { return QSize(); }
    virtual void winCentre() {}
    virtual void show() {}
    virtual void expandToolbar() {}
    // GOTOP on the data server of the flight list.
    virtual void browserGoTop() {}
    virtual void refreshMenu() {}
    virtual void checkForOnlineUpdate(bool /*atStart*/) {}
    virtual void importLocationList(const QString& /*path*/) {}
    virtual void changeLog() {}
    virtual void restoreLayout() {}
};

// The contest optimiser object that start-up keeps for the run.
class OptimizerStandIn {};

// The program's help: an HTML page of the program folder, in German, English and French.
QString helpFilePath();

// The help display of the main window: the help file and its kind.
struct HelpDisplayStandIn {
    QString helpFile;
    bool htmlHelp = false;
};

}  // namespace vs
