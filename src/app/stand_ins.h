#pragma once
// What start-up needs of subsystems that are not built yet: the main window, the place
// list, the overlay manager, the optimiser and the help display. Each is the least that
// start-up and shut-down call; the subsystem's own class takes its place later.

#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QVariantList>

#include "persistence/persistent.h"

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

// The place list, stored as "Locations.XML" in the data folder (class LOCATIONLIST).
// Places of classes this build does not know are not read.
class PlaceListStandIn : public SerializableBusinessObject {
public:
    VS_PERSISTENT(PlaceListStandIn)

    QVariantList locations;         // LOCATIONS
    QVariantList autoAddFlightIds;  // AUTOADDFLIGHTIDS

    int count() const { return static_cast<int>(locations.size()); }
    QString fullPath() const { return fullPath_; }
    void setFullPath(const QString& path) { fullPath_ = path; }
    // CLEAR: with noNameOnly only the places without a name go (here: those not read).
    void clear(bool noNameOnly);
    // GETOVERLAYS: attaches the overlays; the stand-in has none.
    void getOverlays() {}
    std::optional<QString> asString() const override { return QStringLiteral("LOCATIONLIST"); }

private:
    QString fullPath_;
};

// The overlay manager: created empty at start-up; initialize() scans the overlay folder.
class OverlayManagerStandIn {
public:
    void initialize(Progress* /*progress*/, const QElapsedTimer& /*started*/) {}
};

// The contest optimiser object that start-up keeps for the run.
class OptimizerStandIn {};

// The help display of the main window: the help file and its kind.
struct HelpDisplayStandIn {
    QString helpFile;
    bool htmlHelp = false;
};

// Copies an unreadable user file beside itself under a dated name, so that no later write
// destroys it: path + ".unreadable-yyyyMMdd-HHmmss". Answers that name; empty when the copy
// failed.
QString keepUnreadableAside(const QString& path);

}  // namespace vs
