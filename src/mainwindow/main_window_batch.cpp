// One operation over a set of flights: contest optimisation, contest points recalculated
// from the stored results, and the airspace test.

#include <QFileInfo>

#include "foundation/message_boxes.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_airspaces.h"
#include "logbook/flight_files.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "ui/menus/command_registry.h"

namespace vs {

namespace {

// "The contest optimisation was stopped after %1 of %2 flights; the others are as they were."
constexpr int kTextOptimisationStopped = 99951;
// "The airspace check was stopped after %1 of %2 flights; the others are as they were."
constexpr int kTextAirspaceCheckStopped = 99952;

// A stop the pilot gave, by the box's cancel or the main window's close, is said with how far
// the command came; it is no error.
void tellStopped(int text, qsizetype done, qsizetype all, const QString& caption) {
    zulMessageBox(pdbTxt2(text, QString::number(done), QString::number(all)), caption);
}

// The list's ticks stay as the pilot set them while a command works through them and moves
// the list's cursor afterwards.
class MarkerChangeSuspension {
public:
    explicit MarkerChangeSuspension(FlightListPane* list) : list_(list) {
        if (list_) list_->suspendMarkerChange();
    }
    ~MarkerChangeSuspension() {
        if (list_) list_->resetMarkerChange();
    }
    MarkerChangeSuspension(const MarkerChangeSuspension&) = delete;
    MarkerChangeSuspension& operator=(const MarkerChangeSuspension&) = delete;

private:
    FlightListPane* list_;
};

}  // namespace

QList<FlightPtr> withIgcFile(const QList<FlightPtr>& flights) {
    QList<FlightPtr> kept;
    for (const FlightPtr& f : flights)
        if (f && !f->igc().isEmpty() && QFileInfo(igcFullPath(*f)).isFile()) kept.append(f);
    return kept;
}

void SdiLogbuch::optimizeFlightSet(const std::optional<QList<FlightPtr>>& set, bool force) {
    VS_SCOPE("SDILOGBUCH:_OPTIMIZEFLIGHTSET");
    // Other windows ask for it outside any command of the main window.
    const WorkInHand work;
    if (!checkActualLogbuch()) return;
    const QList<FlightPtr> flights = set ? *set : withIgcFile(visibleAndCheckedFlights());
    if (flights.isEmpty()) return;
    MarkerChangeSuspension keepTicks(browser_.get());
    ProgressSpec spec;
    spec.caption = pdbTxt(12154);
    spec.lines = {pdbTxt1(12153, QString::number(flights.size())) + QLatin1Char(' ') + pdbTxt(10026)};
    spec.steps = flights.size() + 2;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    progress->enableCancel(true);
    quint32 number = 0;
    qsizetype done = 0;
    try {
        // A cancel keeps the results of the flights done so far.
        for (qsizetype i = flights.size() - 1; i >= 0 && !progress->cancelled(); --i) {
            optimize(*flights[i], force, progress.get(), ++number, QString());
            testAirspaces(*flights[i], false);
            ++done;
        }
    } catch (...) {
        // The flights done so far keep their results; the list shows them below.
        VS_TRACE(QStringLiteral("optimisation ended early"));
    }
    const bool stopped = progress->cancelled() && done < flights.size();
    progress->end();
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    refreshBrowser(true);
    if (current && browser_) browser_->gotoFlight(current);
    showNewContestValues();
    if (stopped) tellStopped(kTextOptimisationStopped, done, flights.size(), spec.caption);
}

void SdiLogbuch::showNewContestValues() {
    // The editor's flight may have new values while it stays the list's current one.
    if (!editor_) return;
    if (const FlightPtr shown = editor_->flight()) editor_->showFlightValues(*shown, contestValueProperties());
}

void SdiLogbuch::optimizeAll() {
    VS_SCOPE("SDILOGBUCH:OPTIMIZEALL");
    if (!checkActualLogbuch()) return;
    const bool force = ctrlPressed();
    const FlightSet set = getSelectedFlights(pdbTxt1(12113, pdbTxt(force ? 12114 : 12115)), true,
                                             true, false, true);
    optimizeFlightSet(withIgcFile(set.flights()), force);
}

void SdiLogbuch::recalcPointsAll() {
    VS_SCOPE("SDILOGBUCH:RECALCPOINTSALL");
    if (!checkActualLogbuch()) return;
    MarkerChangeSuspension keepTicks(browser_.get());
    const QList<FlightPtr> flights =
        withIgcFile(getSelectedFlights(pdbTxt(12152), true, true, false, true).flights());
    if (flights.isEmpty()) return;
    for (const FlightPtr& f : flights) updateXcPunkte(*f);
    refreshBrowser(true);
    if (browser_) browser_->gotoFlight(flights.last());
    showNewContestValues();
}

void SdiLogbuch::testAirspacesOfMarked() {
    VS_SCOPE("SDILOGBUCH:TESTAIRSPACES");
    const QList<FlightPtr> flights = visibleAndCheckedFlights();
    if (flights.isEmpty()) return;
    if (!airspacesToTestOrOffered()) {
        zulMessageBox(pdbTxt(95507), pdbTxt(11013));
        return;
    }
    ProgressSpec spec;
    spec.lines = {pdbTxt(11013) + QStringLiteral("...")};
    spec.steps = flights.size();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    progress->enableCancel(true);
    qsizetype done = 0;
    for (qsizetype i = flights.size() - 1; i >= 0 && !progress->cancelled(); --i) {
        progress->update(infoZeile(*flights[i]));
        testAirspaces(*flights[i], false);
        ++done;
    }
    const bool stopped = progress->cancelled() && done < flights.size();
    progress->end();
    refreshBrowser(true);
    if (stopped) tellStopped(kTextAirspaceCheckStopped, done, flights.size(), pdbTxt(11013));
}

}  // namespace vs
