#pragma once
// DLGTRACKS: a set of flights on one map (tracks, take-off and landing places, thermals,
// the places and airspaces near them) above a row of buttons, modeless and resizable; at
// most one at a time. This build draws on the program's own map pane.
//
//   DlgTracks* d = DlgTracks::instance();
//   if (!d) d = DlgTracks::open(mainWindow, width, height);   // shown, deleted on close
//   d->map().thermalLimits = ...; d->setModus(1);
//   d->addFlightSet(marked, true, trackPointsFor(modus, marked.size()), quiet, modus == 5);

#include <QList>
#include <QPointer>

#include "dialogs/import/flight_set_map.h"
#include "ui/dialog_window.h"
#include "windows/display/display_canvas.h"

class QPushButton;

namespace vs {

class DlgTracks;

// The own map pane over the dialog's lists.
class TracksMapPane : public DisplayCanvas {
    Q_OBJECT
public:
    explicit TracksMapPane(DlgTracks* dialog);
    QList<LocationPtr>* locations() override;
    const QList<AirspacePtr>* airspaces() const override;
    std::optional<QList<FlightPtr>> tracks() const override;

private:
    DlgTracks* dialog_;
};

class DlgTracks : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit DlgTracks(QWidget* owner = nullptr, int width = 0, int height = 0);
    ~DlgTracks() override;

    // The open dialog (the named global DLGTRACKS); null when none.
    static DlgTracks* instance();
    // Creates, shows and answers the one dialog (deleted when it closes).
    static DlgTracks* open(QWidget* owner, int width, int height);

    // The main window's track points for n flights in a mode.
    static int trackPointsFor(int modus, int flights);

    FlightSetMap& map() { return map_; }
    int modus() const { return modus_; }
    // Sets the mode and the display switches that follow from it.
    void setModus(int modus);
    void addFlightSet(const QList<FlightPtr>& flights, bool replace, int trackPoints, bool quiet,
                      bool noBarogram);
    void updateCaptions();

    // The row from right to left: "+IGC", "+Referenz", copy thermals, hard copy, OK.
    QList<QPushButton*> buttons() const { return buttons_; }
    TracksMapPane* mapPane() const { return pane_; }
    QList<LocationPtr>& shownLocations() { return shownLocations_; }
    const QList<AirspacePtr>& shownAirspaces() const { return shownAirspaces_; }
    const QList<FlightPtr>& shownTracks() const { return map_.tracks(); }

    // PSHHARDCOPY: the dialog's picture to the clipboard, and as a JPEG to the pictures of
    // the flight list's current flight (the main window answers it; none: clipboard only).
    void pshHardCopy();
    static void setCurrentFlightLookup(std::function<FlightPtr()> lookup);

    // _ADDIGC: the files become reference flights (stored copies used when present) and
    // are added to what the map shows. The reader is the import's IGC reader, which the
    // main window installs (setReferenceIgcReader).
    void addIgc(const QStringList& files);
    static void setReferenceIgcReader(std::function<FlightPtr(const QString&)> reader);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void adjust();
    void mapShown(const QList<TracksMapObject>& objects);

    FlightSetMap map_;
    int modus_ = 1;
    TracksMapPane* pane_;
    QPushButton* ok_;
    QList<QPushButton*> buttons_;
    QPushButton* copyThermals_ = nullptr;
    QList<LocationPtr> shownLocations_;
    QList<AirspacePtr> shownAirspaces_;
};

}  // namespace vs
