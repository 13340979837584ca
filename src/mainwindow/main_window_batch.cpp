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
#include "places/location_list.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "ui/menus/command_registry.h"

namespace vs {

namespace {

// "The contest optimisation was stopped after %1 of %2 flights; the others are as they were."
constexpr int kTextOptimisationStopped = 99951;
// "The airspace check was stopped after %1 of %2 flights; the others are as they were."
constexpr int kTextAirspaceCheckStopped = 99952;
// "No flight is marked. ..."
constexpr int kTextNoFlightMarked = 97701;
// "%1 flights were checked against %2: none of them entered an airspace."
constexpr int kTextNoneEntered = 97702;
// "... %3 of them entered an airspace, ..."
constexpr int kTextSomeEntered = 97703;
// "%1 of the marked flights have no track and were not checked."
constexpr int kTextNotChecked = 97704;
// "The %1 chosen flights have their contest result already ..."
constexpr int kTextAllOptimisedAlready = 97705;
// "None of the %1 chosen flights was optimised: %2."
constexpr int kTextNoneOptimised = 97706;
// "Only the airspaces of the classes R, GP, CTR, TMZ and A to D are checked: %1 of the %2 ..."
constexpr int kTextClassesChecked = 97403;
// "1 flight was checked against %2: it entered no airspace."
constexpr int kTextOneNoneEntered = 97404;
// "1 flight was checked against %2: it entered an airspace; ..."
constexpr int kTextOneEntered = 97405;
// "%1 flights were checked against %2: 1 of them entered an airspace; ..."
constexpr int kTextOneOfThemEntered = 97406;
// "1 airspace", "%1 airspaces"
constexpr int kTextOneAirspace = 97407;
constexpr int kTextAirspaces = 97408;
// "1 of the marked flights has no track and was not checked."
constexpr int kTextOneNotChecked = 97409;
// "The chosen flight has its contest result already ..."
constexpr int kTextOneOptimisedAlready = 97410;
// "The chosen flight was not optimised: it gave no result."
constexpr int kTextOneGaveNoResult = 97411;
// "1 has its contest result already", "%1 have their contest result already"
constexpr int kTextOneKept = 97412;
constexpr int kTextKept = 97413;
// "1 gave no result", "%1 gave no result"
constexpr int kTextOneWithout = 97414;
constexpr int kTextWithout = 97415;
// "1 flight is optimised."
constexpr int kTextOneOptimising = 97416;
// The stops of a command on one flight, and after one of several.
constexpr int kTextOptimisationOfOneStopped = 97417;
constexpr int kTextAirspaceCheckOfOneStopped = 97418;
constexpr int kTextOptimisationStoppedAfterOne = 97419;
constexpr int kTextAirspaceCheckStoppedAfterOne = 97420;

struct StopTexts {
    int ofOne;      // the command had one flight
    int afterOne;   // stopped after the first of several
    int afterMany;  // stopped after %1 of %2
};
constexpr StopTexts kOptimisationStopped{kTextOptimisationOfOneStopped, kTextOptimisationStoppedAfterOne,
                                         kTextOptimisationStopped};
constexpr StopTexts kAirspaceCheckStopped{kTextAirspaceCheckOfOneStopped, kTextAirspaceCheckStoppedAfterOne,
                                          kTextAirspaceCheckStopped};

// A stop the pilot gave, by the box's cancel or the main window's close, is said with how far
// the command came; it is no error.
void tellStopped(const StopTexts& texts, qsizetype done, qsizetype all, const QString& caption) {
    const QString told = all == 1    ? pdbTxt(texts.ofOne)
                         : done == 1 ? pdbTxt1(texts.afterOne, QString::number(all))
                                     : pdbTxt2(texts.afterMany, QString::number(done), QString::number(all));
    zulMessageBox(told, caption);
}

// "1 airspace", "383 airspaces".
QString airspaceCount(qsizetype count) {
    return count == 1 ? pdbTxt(kTextOneAirspace) : pdbTxt1(kTextAirspaces, QString::number(count));
}

// What the airspace check found, in number with its counts.
QString checkResult(qsizetype checked, qsizetype entered, qsizetype airspaces) {
    const QString against = airspaceCount(airspaces);
    const QString flights = QString::number(checked);
    if (entered == 0)
        return checked == 1 ? pdbTxt1(kTextOneNoneEntered, against) : pdbTxt2(kTextNoneEntered, flights, against);
    if (checked == 1) return pdbTxt1(kTextOneEntered, against);
    if (entered == 1) return pdbTxt2(kTextOneOfThemEntered, flights, against);
    return pdbTxt3(kTextSomeEntered, flights, against, QString::number(entered));
}

// The airspaces the place list and its overlays switched on hold, of every class.
qsizetype allAirspaces() {
    const LocationListPtr places = LocationList::globalList();
    if (!places) return 0;
    qsizetype count = 0;
    for (const LocationPtr& p : places->extendedLocations(true, false))
        if (p && p->isAirspace()) ++count;
    return count;
}

// Why no optimisation brought a new result, in number with its counts.
QString noneOptimised(qsizetype all, qsizetype kept) {
    if (all == 1) return pdbTxt(kept == 1 ? kTextOneOptimisedAlready : kTextOneGaveNoResult);
    if (kept == all) return pdbTxt1(kTextAllOptimisedAlready, QString::number(all));
    const qsizetype without = all - kept;
    QStringList why;
    if (kept > 0) why << (kept == 1 ? pdbTxt(kTextOneKept) : pdbTxt1(kTextKept, QString::number(kept)));
    why << (without == 1 ? pdbTxt(kTextOneWithout) : pdbTxt1(kTextWithout, QString::number(without)));
    return pdbTxt2(kTextNoneOptimised, QString::number(all), why.join(QStringLiteral(", ")));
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
    optimizeFlights(flights, force);
}

SdiLogbuch::OptimisationRun SdiLogbuch::optimizeFlights(const QList<FlightPtr>& flights, bool force) {
    OptimisationRun run;
    MarkerChangeSuspension keepTicks(browser_.get());
    ProgressSpec spec;
    spec.caption = pdbTxt(12154);
    spec.lines = {(flights.size() == 1 ? pdbTxt(kTextOneOptimising) : pdbTxt1(12153, QString::number(flights.size()))) +
                  QLatin1Char(' ') + pdbTxt(10026)};
    spec.steps = flights.size() + 2;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    progress->enableCancel(true);
    quint32 number = 0;
    qsizetype done = 0;
    try {
        // A cancel keeps the results of the flights done so far.
        for (qsizetype i = flights.size() - 1; i >= 0 && !progress->cancelled(); --i) {
            const bool hadResult = !force && flights[i]->optimizedIgc();
            if (optimize(*flights[i], force, progress.get(), ++number, QString()) > 0) ++run.optimised;
            else if (hadResult) ++run.kept;
            testAirspaces(*flights[i], false);
            ++done;
        }
    } catch (...) {
        // The flights done so far keep their results; the list shows them below.
        VS_TRACE(QStringLiteral("optimisation ended early"));
    }
    run.stopped = progress->cancelled() && done < flights.size();
    progress->end();
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    refreshBrowser(true);
    if (current && browser_) browser_->gotoFlight(current);
    showNewContestValues();
    if (run.stopped) tellStopped(kOptimisationStopped, done, flights.size(), spec.caption);
    return run;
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
    if (set.count() == 0) return;
    const WorkInHand work;
    const QList<FlightPtr> flights = withIgcFile(set.flights());
    const QString caption = pdbTxt(12154);
    if (flights.isEmpty()) {
        zulMessageBox(pdbTxt(12102), caption);
        return;
    }
    const OptimisationRun run = optimizeFlights(flights, force);
    // A run that brought no new result says why: the list looks as it did before.
    if (run.stopped || run.optimised > 0) return;
    zulMessageBox(noneOptimised(flights.size(), run.kept), caption);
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
    if (flights.isEmpty()) {
        zulMessageBox(pdbTxt(kTextNoFlightMarked), pdbTxt(11013));
        return;
    }
    if (!airspacesToTestOrOffered()) {
        zulMessageBox(pdbTxt(95507), pdbTxt(11013));
        return;
    }
    const QList<FlightPtr> tracked = withIgcFile(flights);
    ProgressSpec spec;
    spec.lines = {pdbTxt(11013) + QStringLiteral("...")};
    spec.steps = flights.size();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    progress->enableCancel(true);
    qsizetype done = 0;
    qsizetype entered = 0;
    for (qsizetype i = flights.size() - 1; i >= 0 && !progress->cancelled(); --i) {
        progress->update(infoZeile(*flights[i]));
        if (testAirspaces(*flights[i], false)) ++entered;
        ++done;
    }
    const bool stopped = progress->cancelled() && done < flights.size();
    progress->end();
    refreshBrowser(true);
    if (stopped) {
        tellStopped(kAirspaceCheckStopped, done, flights.size(), pdbTxt(11013));
        return;
    }
    // What the check found, also when it found nothing: the list's crosses may lie out of sight.
    const qsizetype airspaces = countAirspacesToTest();
    QString told = checkResult(tracked.size(), entered, airspaces);
    // The status bar counts the place list's airspaces of every class: the pilot hears why
    // fewer were checked.
    if (const qsizetype all = allAirspaces(); airspaces < all)
        told += QStringLiteral("\r\n\r\n") + pdbTxt2(kTextClassesChecked, QString::number(airspaces), QString::number(all));
    if (const qsizetype untracked = flights.size() - tracked.size(); untracked > 0)
        told += QStringLiteral("\r\n\r\n") +
                (untracked == 1 ? pdbTxt(kTextOneNotChecked) : pdbTxt1(kTextNotChecked, QString::number(untracked)));
    zulMessageBox(told, pdbTxt(11013));
}

}  // namespace vs
